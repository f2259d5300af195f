// The extension manager on real libraries: two probes that log loading, starting, shutting down
// and unloading, one whose hooks all throw and one without entry points.
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <iterator>
#include <memory>

#include "exthost/ExtensionList.h"
#include "language/ExtensionModules.h"
#include "platform/ProgramFolder.h"
#include "tests/workbench/extensions/ManagerTestSupport.h"
#include "workbench/extensions/ExtensionManager.h"

namespace quilo::test {
namespace {

// Each test builds its own host and manager. The folder must be filled before Open, because the
// host reads the list file, and the manager adds entries for the folder's files when it is
// constructed.
class ExtensionManagerTest : public ExtensionFolderFixture {
 protected:
  void TearDown() override {
    // The manager goes first because it was built on the host; then the host's libraries are
    // unloaded before the host itself is destroyed.
    manager_.reset();
    if (host_) host_->UnloadExtensions();
    host_.reset();
    ExtensionFolderFixture::TearDown();
  }

  // The usual folder: ProbeA enabled in the list, ProbeB, Throwing and Empty without records,
  // and files the manager must not list.
  void StandardFolder() {
    for (const char *f : {"ProbeA.so", "ProbeB.so", "Throwing.so", "Empty.so"}) Install(f);
    // A non-library file and a folder with the library suffix; neither may appear in the list.
    WriteBytes("Extensions/readme.txt", {'x'});
    fs::create_directories(File("Extensions/folder.so"));
    // Only ProbeA has a record, so the manager adds entries for the other three.
    WriteList({{"ProbeA.so", true}});
  }

  // Starts the run's extensions as the main window does, then opens the manager.
  TPlugInMGR &Open() {
    // The host is built on the program folder and loads the list file's libraries before the
    // manager is built on it; a second call replaces both.
    host_ = std::make_unique<ExtensionHost>(ProgramFolder());
    host_->LoadExtensions();
    manager_ = std::make_unique<TPlugInMGR>(*host_);
    return *manager_;
  }

  Lines ListLines() const {
    Lines out;
    for (int i = 0; i < manager_->listaRozszerzen->count(); ++i) {
      const QListWidgetItem *item = manager_->listaRozszerzen->item(i);
      // Each line is its text plus " [x]" or " [ ]" for the check box, e.g. "ProbeA.so [x]".
      out.push_back(item->text().toStdString() + (item->checkState() == Qt::Checked ? " [x]" : " [ ]"));
    }
    return out;
  }
  int Row(const char *file) const {
    // Lines are matched by the manager's file name for the row, not by the shown text.
    for (int i = 0; i < manager_->listaRozszerzen->count(); ++i)
      if (manager_->LineFileName(i) == file) return i;
    // A missing file fails the test but still returns -1, so the test goes on.
    ADD_FAILURE() << file << " is not listed";
    return -1;
  }
  void Select(const char *file) { manager_->listaRozszerzen->setCurrentRow(Row(file)); }
  // The user clicks the line's box.
  void Tick(const char *file, bool on) {
    // Setting the check state is what a click on the box does, so the manager reacts to the item
    // change as it would to a user.
    manager_->listaRozszerzen->item(Row(file))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  TPlugInEntry *Entry(const char *file) {
    for (TPlugInEntry &e : host_->ExtensionList)
      if (e.FileName.Text() == file) return &e;
    return nullptr;
  }
  // Import through the manager's button; the open dialog answers with path.
  void Import(const std::string &path) {
    // The import dialog is replaced by a function that returns the given path; an empty path
    // stands for a cancelled dialog.
    manager_->ChooseImportFile = [path] { return QString::fromStdString(path); };
    manager_->btnDodaj->click();
  }

  std::unique_ptr<ExtensionHost> host_;
  std::unique_ptr<TPlugInMGR> manager_;
};

TEST_F(ExtensionManagerTest, WindowHasItsControlsAndTexts) {
  StandardFolder();
  TPlugInMGR &m = Open();
  // The global PlugInMGR points at the open manager and goes back to null once it is destroyed.
  EXPECT_EQ(PlugInMGR, &m);
  EXPECT_EQ(m.windowTitle(), "Extension manager");
  EXPECT_EQ(m.size(), QSize(720, 379));
  const struct {
    const char *name, *text;
  } texts[] = {{"Label1", "Available extensions"},
               {"Label2", "Additional extension information"},
               {"Label3", "Functions exported by extension:"},
               {"btnDodaj", "Import extension"},
               {"btnNoweRozszerzenie", "New extension creator"},
               {"btnAnuluj", "Cancel"},
               {"btnZastosuj", "Ok"}};
  for (const auto &t : texts) {
    QWidget *w = m.findChild<QWidget *>(t.name);
    ASSERT_NE(w, nullptr) << t.name;
    const QString text = w->property("text").toString();
    EXPECT_EQ(text.toStdString(), t.text) << t.name;
  }
  for (const char *name : {"listaRozszerzen", "reDodatkoweInformacje", "RichEditFunkcje", "FileListBox"})
    EXPECT_NE(m.findChild<QWidget *>(name), nullptr) << name;
  // FileListBox exists but is hidden; the listing test reads the sorted file names from it.
  EXPECT_FALSE(m.FileListBox->isVisibleTo(&m));
  EXPECT_TRUE(m.reDodatkoweInformacje->isReadOnly());
  EXPECT_EQ(m.listaRozszerzen->geometry(), QRect(8, 24, 201, 145));
  EXPECT_EQ(m.RichEditFunkcje->geometry(), QRect(232, 152, 473, 177));
  manager_.reset();
  EXPECT_EQ(PlugInMGR, nullptr);
}

TEST_F(ExtensionManagerTest, ListsTheLibraryFilesTickedByTheirEntriesAndLoadsNewOnesWithoutStarting) {
  StandardFolder();
  // A second ProbeB copy with an upper-case suffix tests both the suffix match and the case-blind
  // sort, which puts "aaa.SO" first.
  Install("ProbeB.so", "aaa.SO");  // the suffix in any case; sorted without regard to case
  Open();
  EXPECT_EQ(TakeLog(), (Lines{"A load", "A start", "B load", "B load"}))
      << "ProbeA started from the list; ProbeB and its copy loaded for their names only";
  // Five lines: the four libraries and the copy. readme.txt and the folder named folder.so are
  // left out.
  EXPECT_EQ(ListLines(), (Lines{"aaa.SO [ ]", "Empty.so [ ]", "ProbeA.so [x]", "ProbeB.so [ ]", "Throwing.so [ ]"}));
  ASSERT_EQ(manager_->FileListBox->count(), 5);
  EXPECT_EQ(manager_->FileListBox->item(0)->text(), "aaa.SO");

  // New entries at the end of the list, not enabled, named by their libraries, loaded.
  ASSERT_EQ(host_->ExtensionList.size(), 5u);
  // The list file's record keeps first place, and the manager's new entries follow it.
  EXPECT_EQ(host_->ExtensionList[0].FileName.Text(), "ProbeA.so");
  const TPlugInEntry *b = Entry("ProbeB.so");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Enabled, 0);
  // The name and description come from the library itself, since ProbeB had no record.
  EXPECT_EQ(b->Name.Text(), "Probe B");
  EXPECT_EQ(b->Description.Text(), "Pr\xF3" "bna biblioteka B\r\nDruga linia");
  EXPECT_NE(b->Handle, 0u);
  // ProbeB is loaded to read its details but not started, which matches the log having no "B
  // start".
  EXPECT_FALSE(IsExtensionModuleStarted(b->Handle));
  const TPlugInEntry *empty = Entry("Empty.so");
  ASSERT_NE(empty, nullptr);
  // A library without entry points still gets an entry, with an empty name.
  EXPECT_EQ(empty->Name.Text(), "");
  EXPECT_EQ(Entry("Throwing.so")->Name.Text(), "Throwing");

  // Opening again adds nothing: every file has its entry now.
  manager_.reset();
  // A second manager on the same host finds an entry for every file, so it adds none and loads
  // nothing.
  manager_ = std::make_unique<TPlugInMGR>(*host_);
  EXPECT_EQ(host_->ExtensionList.size(), 5u);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ExtensionManagerTest, SelectingALineShowsNameDescriptionAndFunctions) {
  StandardFolder();
  TPlugInMGR &m = Open();
  Select("ProbeB.so");  // unticked but loaded: its functions show
  // The name is a bold blue paragraph, and the CR LF in the description splits it into two black
  // paragraphs.
  EXPECT_EQ(Paragraphs(m.reDodatkoweInformacje),
            (Lines{"Probe B [b] #0000ff", "Próbna biblioteka B #000000", "Druga linia #000000"}));
  // Each function gives a bold dark grey name, a black description and an empty paragraph after
  // it.
  EXPECT_EQ(Paragraphs(m.RichEditFunkcje), (Lines{"SondaB [b] #363636", "Zwraca znacznik biblioteki #000000", "",
                                                  "PodwojB [b] #363636", "Podwaja liczbę #000000", ""}));

  Select("Throwing.so");
  EXPECT_EQ(Paragraphs(m.reDodatkoweInformacje), (Lines{"Throwing [b] #0000ff", "Every hook throws #000000"}));
  EXPECT_EQ(Paragraphs(m.RichEditFunkcje), (Lines{"Rzuc [b] #363636", "Rzuca wyjątek #000000", ""}));

  Select("Empty.so");  // loads, but has nothing to tell
  // Empty.so shows no text at all, not even empty paragraphs with colours.
  EXPECT_EQ(m.reDodatkoweInformacje->toPlainText().toStdString(), "");
  EXPECT_EQ(m.RichEditFunkcje->toPlainText().toStdString(), "");

  // A library that is not loaded shows no functions.
  Tick("ProbeB.so", true);
  Tick("ProbeB.so", false);
  // Selecting another line first makes the selection change, so ProbeB's details are drawn again.
  Select("ProbeA.so");
  Select("ProbeB.so");
  EXPECT_EQ(m.RichEditFunkcje->toPlainText().toStdString(), "");
  EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ExtensionManagerTest, UntickingShutsAStartedLibraryDownBeforeReleaseAndTickingLoadsItAfreshUnstarted) {
  StandardFolder();
  Open();
  // The log from opening is dropped, so only what the ticks cause is compared.
  TakeLog();
  Tick("ProbeA.so", false);
  // A started library has its shutdown hook run before it is released.
  EXPECT_EQ(TakeLog(), (Lines{"A end", "A unload"}));
  EXPECT_EQ(Entry("ProbeA.so")->Enabled, 0);
  EXPECT_EQ(Entry("ProbeA.so")->Handle, 0u);
  EXPECT_EQ(manager_->listaRozszerzen->currentRow(), Row("ProbeA.so")) << "the clicked line is the selected one";

  Tick("ProbeA.so", true);
  EXPECT_EQ(TakeLog(), (Lines{"A load"})) << "loaded afresh, started only at the next program start";
  EXPECT_EQ(Entry("ProbeA.so")->Enabled, 1);
  EXPECT_NE(Entry("ProbeA.so")->Handle, 0u);
  EXPECT_EQ(Entry("ProbeA.so")->Name.Text(), "Probe A") << "name re-read from the library";

  // A library that was never started is released without its shutdown hook.
  Tick("ProbeB.so", true);
  // Ticking a loaded but unstarted library releases it and loads it again; there is no "B end"
  // because it was never started.
  EXPECT_EQ(TakeLog(), (Lines{"B unload", "B load"}));
  Tick("ProbeB.so", false);
  EXPECT_EQ(TakeLog(), (Lines{"B unload"}));

  // Hooks that throw change nothing for the host.
  Tick("Throwing.so", true);
  Tick("Throwing.so", false);
  // Hooks that throw neither keep the library loaded nor produce a notice.
  EXPECT_EQ(Entry("Throwing.so")->Handle, 0u);
  EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ExtensionManagerTest, ALineWithoutEntryGivesTheRemovedMessages) {
  StandardFolder();
  TPlugInMGR &m = Open();
  Select("ProbeA.so");
  // The libraries are released and the list emptied under the open manager, so ProbeB's line has
  // no entry.
  host_->UnloadExtensions();
  host_->ExtensionList.clear();  // as after a list file that failed to save
  // Selecting a line that has no entry clears the details and gives the first notice; ticking it
  // gives the second.
  Select("ProbeB.so");
  EXPECT_EQ(m.reDodatkoweInformacje->toPlainText(), "");
  Tick("ProbeB.so", true);
  EXPECT_EQ(ListLines()[size_t(Row("ProbeB.so"))], "ProbeB.so [ ]") << "the tick is taken back";
  EXPECT_EQ(presenter.Texts(), (Lines{"Information|The library has been removed from the extension directory!",
                                      "Information|The library has been removed from the extensions directory!"}));
}

TEST_F(ExtensionManagerTest, OkWritesTheListAndCancelWritesNothing) {
  StandardFolder();
  {
    TPlugInMGR &m = Open();
    // The file's bytes before any change, used to show that Cancel leaves them alone.
    const std::vector<uint8_t> before = Bytes("vxdllin.dat");
    Tick("ProbeA.so", false);
    Tick("ProbeB.so", true);
    // Cancel writes no list but undoes nothing in the host: ProbeA stays disabled and unloaded.
    m.btnAnuluj->click();
    EXPECT_EQ(m.result(), QDialog::Rejected);
    EXPECT_EQ(Bytes("vxdllin.dat"), before);
    // For this run the changes stay.
    EXPECT_EQ(Entry("ProbeA.so")->Enabled, 0);
    EXPECT_EQ(Entry("ProbeA.so")->Handle, 0u);
  }
  TPlugInMGR &m = Open();  // from the unchanged file
  // The new host reads the unchanged file, so ProbeA is ticked again and ProbeB is not.
  EXPECT_EQ(ListLines(), (Lines{"Empty.so [ ]", "ProbeA.so [x]", "ProbeB.so [ ]", "Throwing.so [ ]"}));
  Tick("ProbeB.so", true);
  m.btnZastosuj->click();
  EXPECT_EQ(m.result(), QDialog::Accepted);
  EXPECT_EQ(ListRecords(), (Lines{"ProbeA.so:on", "Empty.so:off", "ProbeB.so:on", "Throwing.so:off"}))
      << "every entry in list order: the file's, then the ones the manager added";
  // Four entries make exactly four fixed-size records, with nothing after them.
  EXPECT_EQ(Bytes("vxdllin.dat").size(), 4 * kPlugInEntrySize);
  // ProbeB's saved record carries the name read from the library.
  EXPECT_EQ(ReadList()[2].Name.Text(), "Probe B");
}

TEST_F(ExtensionManagerTest, ImportOfANewLibraryListsItUntickedAndDisablesCancel) {
  StandardFolder();
  TPlugInMGR &m = Open();
  Tick("ProbeB.so", true);  // not saved: lost when the import rebuilds the list from the file
  TakeLog();
  fs::create_directories(File("elsewhere"));
  // The imported file is a ProbeB copy under a new name, so its log lines carry the tag B.
  fs::copy_file(TestLibrary("ProbeB.so"), File("elsewhere/Imported.so"));
  Import(File("elsewhere/Imported.so"));

  EXPECT_TRUE(presenter.shown.empty()) << "no question for a new name";
  // The file is copied into the Extensions folder byte for byte.
  EXPECT_EQ(Bytes("Extensions/Imported.so"), Bytes("elsewhere/Imported.so"));
  EXPECT_EQ(TakeLog(), (Lines{"B load", "B unload", "A end", "A unload", "B end", "B unload", "A load", "A start",
                              "B load", "B load"}))
      << "the chosen file checked; every library shut down and released, the list file's enabled ones loaded and "
         "started, the rest read";
  // Imported.so is listed unticked, and ProbeB's unsaved tick is gone.
  EXPECT_EQ(ListLines(),
            (Lines{"Empty.so [ ]", "Imported.so [ ]", "ProbeA.so [x]", "ProbeB.so [ ]", "Throwing.so [ ]"}));
  EXPECT_FALSE(m.btnAnuluj->isEnabled());
  // Esc is Cancel, which is off now.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Esc is sent as a key press; a result of 0 means the window was not rejected.
  QCoreApplication::sendEvent(&m, &esc);
  EXPECT_EQ(m.result(), 0);

  // After the tick and Ok, Imported.so is saved as enabled, placed after the list file's own
  // records.
  Tick("Imported.so", true);
  m.btnZastosuj->click();
  EXPECT_EQ(ListRecords(),
            (Lines{"ProbeA.so:on", "Empty.so:off", "Imported.so:on", "ProbeB.so:off", "Throwing.so:off"}));
  // The third record is Imported.so, whose library is a B probe, so its saved name is "Probe B".
  EXPECT_EQ(ReadList()[2].Name.Text(), "Probe B");
  // No file name containing ".import-" may remain in the folder after the import.
  for (const auto &f : fs::directory_iterator(File("Extensions")))
    EXPECT_EQ(f.path().filename().string().find(".import-"), std::string::npos) << "no temporary file stays";
}

TEST_F(ExtensionManagerTest, ImportUnderAnInstalledNameAsksAndNoChangesNothing) {
  StandardFolder();
  TPlugInMGR &m = Open();
  TakeLog();
  fs::create_directories(File("elsewhere"));
  fs::copy_file(TestLibrary("ProbeB.so"), File("elsewhere/ProbeA.so"));
  const std::vector<uint8_t> before = Bytes("Extensions/ProbeA.so");

  // The replace question will be answered No.
  presenter.answers = {drNo};
  Import(File("elsewhere/ProbeA.so"));
  ASSERT_EQ(presenter.shown.size(), 1u);
  // The question is a two-button confirmation whose first button is Yes.
  const MessageDialogRequest &q = presenter.shown[0];
  EXPECT_EQ(q.Caption, "Import");
  EXPECT_EQ(q.Text,
            "An extension under the same name has already been installed in the program. Do you wish to substitute "
            "the chosen file for it?");
  EXPECT_EQ(q.Icon, DialogIcon::Confirmation);
  ASSERT_EQ(q.Buttons.size(), 2u);
  EXPECT_EQ(q.Buttons[0].first, DialogButton::Yes);
  // Answering No leaves the installed file as it was.
  EXPECT_EQ(Bytes("Extensions/ProbeA.so"), before);
  EXPECT_EQ(TakeLog(), (Lines{"B load", "B unload"})) << "only the chosen file was checked";
  // Cancel stays enabled because nothing was reloaded.
  EXPECT_TRUE(m.btnAnuluj->isEnabled());

  // This time Yes replaces the file and rebuilds the host from the list file.
  presenter.answers = {drYes};
  Import(File("elsewhere/ProbeA.so"));
  EXPECT_EQ(Bytes("Extensions/ProbeA.so"), Bytes("elsewhere/ProbeA.so"));
  // The file named ProbeA.so is now a B probe: loaded and started as the list's enabled entry.
  EXPECT_EQ(TakeLog(), (Lines{"B load", "B unload", "A end", "A unload", "B end", "B unload", "B load", "B start",
                              "B load"}));
  EXPECT_EQ(Entry("ProbeA.so")->Name.Text(), "ProbeA.so name") << "the record as the list file has it";
  EXPECT_FALSE(m.btnAnuluj->isEnabled());
}

TEST_F(ExtensionManagerTest, AFileThatIsNoExtensionLibraryIsRefusedAndChangesNothing) {
  StandardFolder();
  TPlugInMGR &m = Open();
  // An unsaved tick that a refused import must keep.
  Tick("ProbeB.so", true);
  TakeLog();
  fs::create_directories(File("elsewhere"));
  // A few text bytes under a library name; they cannot be loaded as a library.
  WriteBytes("elsewhere/Text.so", {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  fs::copy_file(TestLibrary("Empty.so"), File("elsewhere/Bare.so"));
  fs::copy_file(TestLibrary("Empty.so"), File("elsewhere/ProbeA.so"));  // would replace a library
  const Lines lines = ListLines();
  const size_t entries = host_->ExtensionList.size();
  const std::vector<uint8_t> probeA = Bytes("Extensions/ProbeA.so");

  // All three get the same kind of one-button notice. For ProbeA.so this shows the library check
  // runs before the replace question, which never appears.
  for (const char *file : {"Text.so", "Bare.so", "ProbeA.so"}) {
    presenter.shown.clear();
    Import(File(std::string("elsewhere/") + file));
    ASSERT_EQ(presenter.shown.size(), 1u) << file;
    EXPECT_EQ(presenter.shown[0].Caption, "Import");
    EXPECT_EQ(presenter.shown[0].Buttons.size(), 1u) << "a notice, not the replace question";
    EXPECT_EQ(presenter.shown[0].Text.rfind("The chosen file is not a Quilo extension library: ", 0), 0u)
        << presenter.shown[0].Text;
  }
  EXPECT_FALSE(fs::exists(File("Extensions/Text.so")));
  EXPECT_FALSE(fs::exists(File("Extensions/Bare.so")));
  EXPECT_EQ(Bytes("Extensions/ProbeA.so"), probeA);
  EXPECT_TRUE(TakeLog().empty()) << "nothing was released or loaded";
  EXPECT_EQ(ListLines(), lines);
  EXPECT_EQ(host_->ExtensionList.size(), entries);
  EXPECT_EQ(Entry("ProbeB.so")->Enabled, 1) << "the unsaved tick stays";
  EXPECT_TRUE(m.btnAnuluj->isEnabled());
}

// Working libraries under names the list could never show: refused before anything is copied
// or released, with the reason.
TEST_F(ExtensionManagerTest, ALibraryTheListCouldNeverShowIsRefusedWithTheReason) {
  StandardFolder();
  TPlugInMGR &m = Open();
  TakeLog();
  fs::create_directories(File("elsewhere"));
  const Lines lines = ListLines();
  const size_t entries = host_->ExtensionList.size();
  // The first name's bytes are ones code page 1250 cannot write, the second ends in ".1", and the
  // third is 252 + 3 = 255 characters long.
  const struct {
    std::string file, reason;
  } cases[] = {{"\xE4\xB8\xAD\xE6\x96\x87.so", "its name holds characters that code page 1250 cannot write."},
               {"Probe.so.1", "its name does not end in \".so\"."},
               {std::string(252, 'n') + ".so", "its name is longer than 254 characters."}};
  for (const auto &c : cases) {
    fs::copy_file(TestLibrary("ProbeB.so"), File("elsewhere/" + c.file));
    presenter.shown.clear();
    Import(File("elsewhere/" + c.file));
    ASSERT_EQ(presenter.shown.size(), 1u) << c.file;
    EXPECT_EQ(presenter.shown[0].Caption, "Import");
    // Notices are held in code page 1250 and converted to UTF-8 for the comparison.
    EXPECT_EQ(Cp1250ToUtf8(presenter.shown[0].Text), "The chosen file cannot be imported: " + c.reason);
    EXPECT_FALSE(fs::exists(File("Extensions/" + c.file))) << c.file;
  }
  // Six entries: the four libraries, readme.txt and the folder named folder.so.
  EXPECT_EQ(std::distance(fs::directory_iterator(File("Extensions")), fs::directory_iterator()), 6)
      << "no staged copy left behind either";
  EXPECT_TRUE(TakeLog().empty()) << "nothing was released or loaded";
  EXPECT_EQ(ListLines(), lines);
  EXPECT_EQ(host_->ExtensionList.size(), entries);
  EXPECT_TRUE(m.btnAnuluj->isEnabled());
}

// Libraries that crash while they load or name themselves are read in the checking program: the
// workbench goes on, nothing is copied, and the usual refusal says why.
TEST_F(ExtensionManagerTest, ALibraryThatCrashesWhileItIsReadIsRefusedAndTheWorkbenchGoesOn) {
  StandardFolder();
  TPlugInMGR &m = Open();
  TakeLog();
  const Lines lines = ListLines();
  const size_t entries = host_->ExtensionList.size();
  const std::vector<uint8_t> list = Bytes("vxdllin.dat");
  for (const char *file : {"CrashOnLoad.so", "CrashInName.so"}) {
    presenter.shown.clear();
    // The faulty libraries are imported straight from their build folder.
    Import(FaultyLibrary(file));
    ASSERT_EQ(presenter.shown.size(), 1u) << file;
    EXPECT_EQ(presenter.shown[0].Caption, "Import");
    EXPECT_EQ(presenter.shown[0].Buttons.size(), 1u);
    // kCrashedWhileRead holds the reason, which differs between sanitizer builds and other builds.
    EXPECT_EQ(presenter.shown[0].Text, "The chosen file is not a Quilo extension library: " + kCrashedWhileRead);
    EXPECT_FALSE(fs::exists(File(std::string("Extensions/") + file))) << file;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(File("Extensions")), fs::directory_iterator()), 6)
      << "no staged copy left behind either";
  EXPECT_TRUE(TakeLog().empty()) << "nothing was released or loaded";
  EXPECT_EQ(ListLines(), lines);
  EXPECT_EQ(host_->ExtensionList.size(), entries);
  // The list file is also unchanged.
  EXPECT_EQ(Bytes("vxdllin.dat"), list);
  EXPECT_TRUE(m.btnAnuluj->isEnabled());

  // A library that only crashes when it is started passes: the manager never starts it.
  Import(FaultyLibrary("CrashInStart.so"));
  EXPECT_TRUE(fs::exists(File("Extensions/CrashInStart.so")));
  // It sorts first among the file names.
  EXPECT_EQ(ListLines()[0], "CrashInStart.so [ ]");
}

// With the workbench's check the functions of a line are read by the checking program: a ticked
// library that crashes while it lists them leaves the workbench running, and the manager says why,
// as an import refusal does.
TEST_F(ExtensionManagerTest, TheFunctionsOfALineAreListedByTheCheckingProgram) {
  // This folder is set up by hand instead of through StandardFolder.
  Install("ProbeA.so");
  // A library that crashes only while listing its functions, installed as Ticked.so and enabled in
  // the list.
  fs::copy_file(FaultyLibrary("CrashInList.so"), File("Extensions/Ticked.so"));
  WriteList({{"ProbeA.so", true}, {"Ticked.so", true}});
  host_ = std::make_unique<ExtensionHost>(ProgramFolder());
  // With this set, the host reads function lists in the checking program instead of in the
  // workbench.
  host_->CheckBeforeReading = true;
  host_->LoadExtensions();  // Ticked.so loads and starts: only its function list crashes
  manager_ = std::make_unique<TPlugInMGR>(*host_);
  TPlugInMGR &m = *manager_;
  EXPECT_EQ(ListLines(), (Lines{"ProbeA.so [x]", "Ticked.so [x]"}));
  TakeLog();

  // Selecting the line reads its functions in the checking program, which crashes; the notice
  // names the file, and no functions are shown.
  Select("Ticked.so");
  EXPECT_EQ(presenter.Texts(),
            (Lines{"Information|The library Ticked.so is not a Quilo extension library: " + kCrashedWhileRead}));
  EXPECT_EQ(m.RichEditFunkcje->toPlainText().toStdString(), "");
  presenter.shown.clear();
  Select("ProbeA.so");
  EXPECT_EQ(Paragraphs(m.RichEditFunkcje), (Lines{"SondaA [b] #363636", "Zwraca znacznik biblioteki #000000", "",
                                                  "PodwojA [b] #363636", "Podwaja liczbę #000000", ""}));
  // Listing ProbeA's functions loads and releases a copy in the checking program, whose probe
  // writes to the same log.
  EXPECT_EQ(TakeLog(), (Lines{"A load", "A unload"})) << "read in the checking program";
  EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ExtensionManagerTest, CancelledOpenDialogDoesNothing) {
  StandardFolder();
  TPlugInMGR &m = Open();
  TakeLog();
  // The empty path stands for a cancelled dialog.
  Import("");
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_TRUE(m.btnAnuluj->isEnabled());
}

TEST_F(ExtensionManagerTest, AFailedSaveIsToldAndKeepsTheOldFile) {
  StandardFolder();
  TPlugInMGR &m = Open();
  const std::vector<uint8_t> before = Bytes("vxdllin.dat");
  fs::create_directories(File("vxdllin.dat.tmp/x"));  // the temporary file cannot be made
  Tick("ProbeB.so", true);
  // Ok still accepts and closes; the failure appears as one notice that names the list file.
  m.btnZastosuj->click();
  EXPECT_EQ(m.result(), QDialog::Accepted);
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].Caption, "Information");
  EXPECT_NE(presenter.shown[0].Text.find("vxdllin.dat"), std::string::npos) << presenter.shown[0].Text;
  // The old list file keeps its bytes.
  EXPECT_EQ(Bytes("vxdllin.dat"), before);
}

}  // namespace
}  // namespace quilo::test
