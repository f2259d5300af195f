/*
 * Drives the workbench main window through its start-up and closing paths and checks what it
 * builds. RecordingMain overrides the hooks that other subsystems fill, so each one appends a step
 * name to a shared Log. Some hooks also call through to Tmain, so settings, extensions and the
 * window layout still take effect. MainWindowTest installs a fake dialog presenter for each test.
 * It either builds a window directly with MakeMain or runs the whole program through RunProgram
 * with a factory that returns a RecordingMain. Tests then compare the joined step list, files in
 * the program folder, the global main pointer and widget state.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QShortcutEvent>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

#include "WorkbenchTestSupport.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/services/VersionInfo.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo {
namespace {

using test::ProgramFolderFixture;

// Ordered step names gathered by RecordingMain; tests compare the joined text against one expected
// sequence, so the order of hooks matters.
struct Log {
  std::vector<std::string> steps;
  std::string Joined() const {
    std::string s;
    // A comma goes before every entry except the first; e.g. {"A","B"} gives "A,B", and an empty
    // list gives "".
    for (const auto &x : steps) s += (s.empty() ? "" : ",") + x;
    return s;
  }
};

// Records the steps of start-up and closing that other subsystems fill.
class RecordingMain : public Tmain {
 public:
  // Keeps a reference, so the Log must outlive the window; the fixture passes its own log_ member,
  // which lives as long as the test.
  explicit RecordingMain(Log &log) : log_(log) {}
  // Records without calling the base, so Tmain's own run controller step does not run here.
  void CreateRunController() override { log_.steps.push_back("CreateRunController"); }
  void LoadSettings() override {
    // Calls the base after recording so the real settings load still happens.
    log_.steps.push_back("LoadSettings");
    Tmain::LoadSettings();
  }
  // Formats "Statistic:action/data" and appends "!" when force is set; e.g. ("New user",
  // "Registration", false) gives "Statistic:New user/Registration", as the start-up tests expect.
  // Nothing is sent.
  void SendUsageStatistic(const QString &action, const QString &data, bool force) override {
    log_.steps.push_back("Statistic:" + action.toStdString() + "/" + data.toStdString() + (force ? "!" : ""));
  }
  // Only records; the release-switch test checks that this step is absent from its log.
  void StartUpdateCheck() override { log_.steps.push_back("StartUpdateCheck"); }
  void ResetClipboard() override { log_.steps.push_back("ResetClipboard"); }
  void LoadExtensions() override {
    log_.steps.push_back("LoadExtensions");
    Tmain::LoadExtensions();
  }
  void UnloadExtensions() override {
    log_.steps.push_back("UnloadExtensions");
    Tmain::UnloadExtensions();
  }
  // Records only, so no tool windows are created in these tests.
  void CreateToolWindows() override { log_.steps.push_back("CreateToolWindows"); }
  // Calls through so Tmain's own layout handling still runs after the step is logged.
  void LoadWindowLayout() override {
    log_.steps.push_back("LoadWindowLayout");
    Tmain::LoadWindowLayout();
  }
  void SaveWindowLayout() override {
    log_.steps.push_back("SaveWindowLayout");
    Tmain::SaveWindowLayout();
  }
  // Logs only the file name so the expected text does not depend on the temporary folder; e.g.
  // ".../first.alg" gives "Open:first.alg". No file is opened.
  void OpenAlgorithmFile(const QString &path) override {
    log_.steps.push_back("Open:" + QFileInfo(path).fileName().toStdString());
  }
  void UpdateDocumentTitle() override { log_.steps.push_back("UpdateDocumentTitle"); }
  void ShowStartupAbout() override { log_.steps.push_back("About"); }
  // Logs the URL as "Help:<url>" in place of navigating the browser.
  void NavigateHelpPage(const QString &url) override { log_.steps.push_back("Help:" + url.toStdString()); }
  // Tests set inputMode and console to steer FormShortCut without a real console.
  bool ConsoleInputMode() const override { return inputMode; }
  QWidget *ConsoleEdit() const override { return console; }

  bool inputMode = false;
  // nullptr makes ConsoleEdit report no console widget.
  QWidget *console = nullptr;

 private:
  Log &log_;
};

// Resolves the /proc/self/exe link to this test binary's path, so version info is read from the
// running executable; this only works where /proc exists.
std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

using CountingPresenter = test::FakePresenter;

class MainWindowTest : public ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    // Keeps the presenter that was installed before so TearDown can restore it; messages raised
    // while a window is made land in presenter_.shown.
    previous_ = SetDialogPresenter(&presenter_);
  }
  void TearDown() override {
    SetDialogPresenter(previous_);
    ProgramFolderFixture::TearDown();
  }
  // Builds a window the way start-up does, without an event loop. It sets the global command-line
  // arguments, turns release-file mode off, points VersionInfo at this binary, sets the global
  // main and then calls FormCreate.
  std::unique_ptr<RecordingMain> MakeMain(const QStringList &args = {}) {
    CommandLineArguments() = args;
    SetReleaseFileMode(false);
    // Static, so the binary is read once and the pointer stored in VersionInfo stays valid after
    // MakeMain returns.
    static TVersionInfo info(SelfPath());
    VersionInfo = &info;
    auto w = std::make_unique<RecordingMain>(log_);
    // The global main now refers to the window that the caller owns through the returned pointer.
    main = w.get();
    w->FormCreate();
    return w;
  }
  // Runs the whole program with these arguments and returns its exit code; the factory gives
  // RunProgram a RecordingMain that shares log_.
  int Run(const QStringList &args) {
    return RunProgram(args, [this] { return new RecordingMain(log_); });
  }

  Log log_;
  CountingPresenter presenter_;
  DialogPresenter *previous_ = nullptr;
};

// The expected log has no StartUpdateCheck and no SaveWindowLayout, and the release file must hold
// the version text.
TEST_F(MainWindowTest, ReleaseSwitchWritesTheVersionAndEndsAfterStartingEverythingButTheVersionCheck) {
  EXPECT_EQ(Run({"/wersja"}), 0);
  const std::vector<uint8_t> release = Bytes("release");
  EXPECT_EQ(std::string(release.begin(), release.end()), "1.1.2.8");
  EXPECT_EQ(log_.Joined(),
            "CreateRunController,LoadSettings,Statistic:New user/Registration,ResetClipboard,LoadExtensions,"
            "CreateToolWindows,LoadWindowLayout,UpdateDocumentTitle,UnloadExtensions");
  // The first start writes the empty layout file; nothing closes the window through the user.
  EXPECT_EQ(Bytes("vxview.dat"), (std::vector<uint8_t>{0, 0}));
  // After Run returns, the global main is null again.
  EXPECT_EQ(main, nullptr);
}

// With the real modal dialog, the registry message appears while the window is made; the switch
// must still end the run with 0 and write the release file under a 5000 watchdog.
TEST_F(MainWindowTest, ReleaseSwitchEndsAlsoAfterAModalMessageDuringStartUp) {
  WriteBytes("blocker", {1});
  SetRegistryFolder(dir_ / "blocker" / "inside");  // the registry message is shown while the window is made
  SetDialogPresenter(nullptr);                      // the real modal dialog
  test::LoopWatchdog watchdog(5000);
  EXPECT_EQ(Run({"/wersja"}), 0);
  EXPECT_FALSE(watchdog.Stop());
  EXPECT_TRUE(Exists("release"));
}

// A program folder that does not exist makes Run return 1 with an empty log, so no window hook
// ran.
TEST_F(MainWindowTest, ReleaseFileThatCannotBeWrittenEndsTheProgramBeforeAnyWindow) {
  SetProgramFolder((dir_ / "missing").string());
  EXPECT_EQ(Run({"/wersja"}), 1);
  EXPECT_EQ(log_.Joined(), "");
}

// The close is queued with a zero timer, so it runs once the event loop starts. Only first.alg is
// written, and the expected log opens just that file.
TEST_F(MainWindowTest, NormalStartOpensTheCommandLineFileAndClosingSavesTheLayout) {
  WriteBytes("first.alg", {1});
  QTimer::singleShot(0, [] { main->close(); });
  EXPECT_EQ(Run({QString::fromStdString(File("first.alg")), QString::fromStdString(File("second.alg"))}), 0);
  EXPECT_EQ(log_.Joined(),
            "CreateRunController,LoadSettings,Statistic:New user/Registration,StartUpdateCheck,ResetClipboard,"
            "LoadExtensions,CreateToolWindows,LoadWindowLayout,Open:first.alg,UpdateDocumentTitle,SaveWindowLayout,"
            "UnloadExtensions");
  EXPECT_FALSE(Exists("release"));
}

// Matching of the switch is case-sensitive: "/WERSJA" writes no release file and does not skip the
// update check, and it produces no "Open:" step.
TEST_F(MainWindowTest, SwitchInCapitalsIsAnArgumentLikeAnyOther) {
  QTimer::singleShot(0, [] { main->close(); });
  EXPECT_EQ(Run({"/WERSJA"}), 0);
  EXPECT_FALSE(Exists("release"));
  EXPECT_EQ(log_.Joined().find("Open:"), std::string::npos);
  EXPECT_NE(log_.Joined().find("StartUpdateCheck"), std::string::npos);
}

// The inner block destroys the first window before the second is made. The 16-letter id, with
// letters from 'A' to 'X', must come back unchanged. The second start logs no statistic and shows
// no message.
TEST_F(MainWindowTest, UserIdIsMadeOnceAndKept) {
  QString first;
  {
    auto w = MakeMain();
    first = w->UserId;
  }
  ASSERT_EQ(first.size(), 16);
  for (QChar c : first) EXPECT_TRUE(c >= 'A' && c <= 'X') << first.toStdString();
  log_.steps.clear();
  auto again = MakeMain();
  EXPECT_EQ(again->UserId, first);
  EXPECT_EQ(log_.Joined().find("Statistic:"), std::string::npos);
  EXPECT_TRUE(presenter_.shown.empty());
}

// The registry path runs through a regular file, so writing fails. Exactly one message with one Ok
// button appears, and RegistryDisabled is set.
TEST_F(MainWindowTest, RegistryErrorIsReportedOnceAndSwitchesTheRegistryOff) {
  WriteBytes("blocker", {1});
  SetRegistryFolder(dir_ / "blocker" / "inside");  // a file stands where the folder should be
  auto w = MakeMain();
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Caption, "Registry access error");
  EXPECT_EQ(presenter_.shown[0].Text,
            "You do not hale sufficient privileges to write to the registry, therefore some program settings "
            "Cannot be saved. This Is not required for the program to work.");
  ASSERT_EQ(presenter_.shown[0].Buttons.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Buttons[0].second, "Ok");
  EXPECT_TRUE(w->RegistryDisabled);
  EXPECT_EQ(w->UserId.size(), 16);  // made anew at each start

  // While disabled, writes return false and reads clear the value; "kept" becomes "".
  EXPECT_FALSE(w->WriteRegistryValue("Information", "Brak"));
  QString value = "kept";
  w->ReadRegistryValue("Information", value);
  EXPECT_EQ(value, "");
  // The start-up timer handler must not report the registry error a second time.
  w->startUPtimerTimer();
  EXPECT_EQ(presenter_.shown.size(), 1u);
}

TEST_F(MainWindowTest, StartupInfoShowsTheAboutWindowUnlessTheRegistrySaysBrak) {
  struct Case {
    const char *information;
    bool about;
  };
  // nullptr leaves the value unwritten. The about window shows for a missing or empty value and
  // not for "Brak" or any other text. Help follows in every case.
  for (const Case &c : {Case{nullptr, true}, Case{"", true}, Case{"Brak", false}, Case{"anything", false}}) {
    auto w = MakeMain();
    if (c.information) w->WriteRegistryValue("Information", c.information);
    log_.steps.clear();
    w->startUPtimerTimer();
    const std::string help = "Help:file://" + ProgramFolder() + "Help/Helph.htm";
    EXPECT_EQ(log_.Joined(), c.about ? "About," + help : help) << (c.information ? c.information : "(missing)");
    // The handler stops its own timer, so it runs once per start.
    EXPECT_FALSE(w->startUPtimer->isActive());
  }
}

// A plain Tmain is used so the real NavigateHelpPage runs and sets the browser's source; main is
// cleared before w goes out of scope.
TEST_F(MainWindowTest, HelpPageIsNavigatedInEveryCase) {
  Tmain w;
  main = &w;
  w.WriteRegistryValue("Information", "Brak");
  w.startUPtimerTimer();
  EXPECT_EQ(w.WebBrowserHelp->source(),
            QUrl(QString::fromStdString("file://" + ProgramFolder() + "Help/Helph.htm")));
  main = nullptr;
}

TEST_F(MainWindowTest, ShowingStartsTheStartupTimerOnce) {
  auto w = MakeMain();
  EXPECT_FALSE(w->startUPtimer->isActive());
  // The timer has a 100 ms interval and stays idle after FormCreate; show is what starts it.
  EXPECT_EQ(w->startUPtimer->interval(), 100);
  w->show();
  EXPECT_TRUE(w->startUPtimer->isActive());
}

TEST_F(MainWindowTest, StateAfterCreation) {
  auto w = MakeMain();
  EXPECT_EQ(w->VersionLabel, "1.1.2.8 beta");
  EXPECT_EQ(w->Documents.ZoomPercent, 100.0);
  EXPECT_FALSE(w->DocumentModified);
  EXPECT_EQ(ApplicationTitle(), "Quilo - design and analysis of algorithm");
  EXPECT_EQ(w->windowTitle(), "Quilo - design and analysis of algorithm");
  QStringList zoom;
  for (int i = 0; i < w->tbComboBoxLupa->count(); ++i) zoom << w->tbComboBoxLupa->itemText(i);
  EXPECT_EQ(zoom, QStringList({"10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "Adapt"}));
  // Index 4 is "100%", matching the ZoomPercent of 100.0 checked above.
  EXPECT_EQ(w->tbComboBoxLupa->currentIndex(), 4);
  ASSERT_EQ(w->ListBox1->count(), 4);
  EXPECT_EQ(w->ListBox1->item(3)->text(), "Aluminum");
  ASSERT_NE(FilesRootNode, nullptr);
  // The files tree's first top-level item is the global FilesRootNode.
  EXPECT_EQ(w->TreeViewListaPlikow->topLevelItem(0), FilesRootNode);
  EXPECT_EQ(FilesRootNode->text(0), "All files");
  EXPECT_TRUE(w->WebHost.isEmpty());
}

// Each action is found by object name. Its shortcut is compared through QKeySequence::toString, so
// "" means none. In the table, only new, open, quit, highlight, configuration, help, about and
// website start enabled.
TEST_F(MainWindowTest, ActionsCarryTheirNamesCaptionsAndShortcuts) {
  auto w = MakeMain();
  struct Expect {
    const char *name, *caption, *shortcut;
    bool enabled;
  };
  const Expect table[] = {
      {"ActionNowySchemat", "New schema", "Ctrl+N", true},
      {"ActionOtworzPlik", "Open", "Ctrl+O", true},
      {"ActionZapiszPlik", "Save", "Ctrl+S", false},
      {"ActionZapiszJako", "Save as ...", "", false},
      {"ActionZamknijPlikZAlgorytmem", "Close", "", false},
      {"ActionZamknijProgram", "Quit", "Ctrl+Q", true},
      {"ActionKopiuj", "Copy", "Ctrl+C", false},
      {"ActionWytnij", "Cut", "Ctrl+X", false},
      {"ActionWklej", "Paste", "Ctrl+V", false},
      {"ActionUsunPolaczenia", "Remove connections", "Ctrl+D", false},
      {"ActionCofnij", "Undo", "Ctrl+Z", false},
      {"ActionPrzesunObszarRoboczy", "Move the work area", "Ctrl+1", false},
      {"ActionWybieranie", "Block selection and moving", "Ctrl+2", false},
      {"ActionBlokRozpoczynajacy", "Program start block", "Ctrl+3", false},
      {"ActionBlokKonczacy", "Program ending block", "Ctrl+4", false},
      {"ActionBlokPrzetwarzaniaDanych", "Data processing block", "Ctrl+5", false},
      {"ActionBlokWarunkowy", "&Conditional block", "Ctrl+6", false},
      {"ActionBlokWejsciaWyjscia", "Input / output block", "Ctrl+7", false},
      {"ActionBlokWezelPomocniczy", "Helper node", "Ctrl+8", false},
      {"ActionBlokNotaOpis", "Note/Description", "Ctrl+9", false},
      {"ActionWyrownajPionowo", "Align vertical centers", "Ctrl+[", false},
      {"ActionWyrownajPoziomo", "Align horizontal centers", "Ctrl+]", false},
      {"ActionKompiluj", "Compile algorithm", "Ctrl+F9", false},
      {"ActionUruchom", "Run algorithm", "F9", false},
      {"ActionUruchomKrokPoKroku", "Step over algorithm", "F4", false},
      {"ActionWstrzymaj", "Pause", "F12", false},
      {"ActionWznowWykonywanie", "Resume execution", "F11", false},
      {"ActionNastepnaInstrukcja", "Ne&xt instruction", "F8", false},
      {"ActionNastepnyBlok", "Next block", "F6", false},
      {"ActionNastepnaMikroInstrukcja", "Next micro in&struction", "F7", false},
      {"ActionZakonczWykonywanie", "End algorithm execution", "F2", false},
      {"ActionPodswietlaj", "Highlight blocks", "", true},
      {"ActionKonfiguracja", "Configuration", "", true},
      {"ActionPomoc", "Help", "F1", true},
      {"ActionOProgramie", "About ...", "", true},
      {"ActionWWW", "Program website", "", true},
      {"ActionEksportujDoSchowka", "Export to clipboard", "", false},
      {"ActionEksportujDoPliku", "Export to file", "", false},
      {"ActionUstawieniaDrukarki", "Printer settings", "", false},
      {"ActionDrukuj", "Print", "", false},
  };
  for (const Expect &e : table) {
    auto *a = w->findChild<QAction *>(e.name);
    ASSERT_NE(a, nullptr) << e.name;
    EXPECT_EQ(a->text().toStdString(), e.caption) << e.name;
    EXPECT_EQ(a->shortcut().toString().toStdString(), e.shortcut) << e.name;
    EXPECT_EQ(a->isEnabled(), e.enabled) << e.name;
  }
  // These three actions start checked.
  EXPECT_TRUE(w->ActionWybieranie->isChecked());
  EXPECT_TRUE(w->ActionLamana->isChecked());
  EXPECT_TRUE(w->ActionWezel->isChecked());
  EXPECT_EQ(w->ActionKompiluj->property("category").toString(), "Run");
  EXPECT_EQ(w->ActionPodswietlaj->property("category").toString(), "View");
  EXPECT_EQ(w->ActionKonfiguracja->property("category").toString(), "Options");
}

TEST_F(MainWindowTest, MenusToolbarsPanelsAndStatusBarCarryTheirNames) {
  auto w = MakeMain();
  for (const char *menu : {"mmPlik", "mmEdycja", "mmOpcje", "mmPomoc", "mmWidok", "mmUruchom"})
    EXPECT_NE(w->findChild<QMenu *>(menu), nullptr) << menu;
  EXPECT_EQ(w->mmOpcje->actions().value(0)->text(), "&Configuration");
  const std::pair<const char *, const char *> bars[] = {{"toolbarPasekStandardowy", "Standard toolbar"},
                                                        {"toolbarPasekWidoku", "View toolbar"},
                                                        {"toolbarPasekUruchamianie", "Execution and analysis toolbar"},
                                                        {"toolMainMenu", "Main menu"}};
  // Every toolbar sits in the dock named "DockTop".
  for (auto [name, caption] : bars) {
    auto *tb = w->findChild<QToolBar *>(name);
    ASSERT_NE(tb, nullptr) << name;
    EXPECT_EQ(tb->windowTitle(), caption);
    EXPECT_EQ(w->Docks().Window(name)->DockName(), "DockTop") << name;
  }
  const std::tuple<const char *, const char *, const char *> panels[] = {
      {"dpWykazPlikow", "List of open files", "mdLeft"},     {"dpNavigator", "Navigator", "mdLeft"},
      {"dpListaZmiennych", "List of variables", "mdLeft"},   {"dpPomoc", "Interactive help", "mdRight"},
      {"dpKonwersjaSystemow", "Numeric conversion", "mdRight"}, {"dpCode", "Source code", "mdRight"},
      {"dpNarzedzia", "Algorithm analysis tools", "mdInternalBottom"}};
  for (auto [name, caption, dock] : panels) {
    auto *p = w->findChild<QDockWidget *>(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->windowTitle(), caption);
    EXPECT_EQ(w->Docks().Window(name)->DockName(), dock) << name;
  }
  EXPECT_NE(w->findChild<QWidget *>("StatusBarMain"), nullptr);
  // The width of 265 is checked on StatusPanel1's parent widget, not on the label itself.
  EXPECT_EQ(w->StatusPanel1->parentWidget()->width(), 265);
  EXPECT_EQ(w->StatusPanel2->width(), 145);
  EXPECT_TRUE(w->StatusPanel2->toolTip().startsWith("Tryb projektowania - Umożliwia"));
  // The tooltip must have eight lines, that is, seven line breaks.
  EXPECT_EQ(w->StatusPanel2->toolTip().split('\n').size(), 8);
  // The delay spin box accepts 20 to 15000 and starts at 50.
  EXPECT_EQ(w->spinEditOpoznieniePods->minimum(), 20);
  EXPECT_EQ(w->spinEditOpoznieniePods->maximum(), 15000);
  EXPECT_EQ(w->spinEditOpoznieniePods->value(), 50);
  // The update timer has a 5000 ms interval and is not started by creation.
  EXPECT_EQ(w->Aktualizacja->interval(), 5000);
  EXPECT_FALSE(w->Aktualizacja->isActive());
}

// The first character picks the image index and is stripped: '!' gives 0, '@' gives 1, '>' gives 2
// and '#' gives 10. Any other text, including "", gives -1 and is shown whole.
TEST_F(MainWindowTest, StatusMessagesChooseTheirIconByTheFirstCharacter) {
  auto w = MakeMain();
  const std::tuple<const char *, int, const char *> cases[] = {
      {"!Errors during compilation.", 0, "Errors during compilation."},
      {"@x", 1, "x"},
      {">Algorithm running.", 2, "Algorithm running."},
      {"#Breakpoint.", 10, "Breakpoint."},
      {"Algorithm completed.", -1, "Algorithm completed."},
      {"", -1, ""}};
  for (auto [msg, image, text] : cases) {
    w->ShowStatusMessage(msg);
    EXPECT_EQ(w->StatusPanel1Icon->property("ImageIndex").toInt(), image) << msg;
    EXPECT_EQ(w->StatusPanel1->text(), text) << msg;
  }
  w->ShowAnalysisMode();
  EXPECT_EQ(w->StatusPanel2->text(), "Analysis mode");
  w->ShowDesignMode();
  EXPECT_EQ(w->StatusPanel2->text(), "Design mode");
}

TEST_F(MainWindowTest, ShortcutFilterFollowsTheConsoleDataEntry) {
  auto w = MakeMain();
  struct Case {
    QKeySequence key;
    bool inputMode, consoleFocused, handled;
  };
  // The last field tells whether the shortcut is swallowed. In input mode, Ctrl+S is swallowed
  // whether or not the console has focus; outside input mode it passes. F2 passes only when the
  // console has focus in input mode.
  const Case cases[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_S), true, false, true},
      {QKeySequence(Qt::CTRL | Qt::Key_S), true, true, true},
      {QKeySequence(Qt::CTRL | Qt::Key_S), false, true, false},
      {QKeySequence(Qt::ALT | Qt::Key_F), true, true, true},
      {QKeySequence(Qt::Key_F2), true, true, false},  // F-keys still work while typing in the console
      {QKeySequence(Qt::Key_F2), true, false, true},
      {QKeySequence(Qt::Key_F2), false, false, false},
  };
  QLineEdit console;
  w->console = &console;
  for (const Case &c : cases) {
    w->inputMode = c.inputMode;
    // A null console makes ConsoleEdit return nullptr, which stands for an unfocused console.
    w->console = c.consoleFocused ? &console : nullptr;
    if (c.consoleFocused) {
      console.show();
      console.activateWindow();
      // Focus needs an active window, so the console is shown and activated first; the ASSERT
      // stops the case if focus was not taken.
      QApplication::setActiveWindow(&console);
      console.setFocus();
      ASSERT_TRUE(console.hasFocus());
    }
    // handled starts opposite to the expected value, so a FormShortCut that leaves it untouched
    // fails the check.
    bool handled = !c.handled;
    w->FormShortCut(c.key, handled);
    EXPECT_EQ(handled, c.handled) << c.key.toString().toStdString() << " " << c.inputMode << c.consoleFocused;
  }

  // A swallowed shortcut never reaches the action.
  int triggered = 0;
  // Ctrl+N is sent straight to the action twice. The input-mode send is swallowed, so only the
  // send with inputMode false counts, giving 1.
  QObject::connect(w->ActionNowySchemat, &QAction::triggered, [&] { ++triggered; });
  w->console = nullptr;
  for (bool inputMode : {true, false}) {
    w->inputMode = inputMode;
    QShortcutEvent event(QKeySequence(Qt::CTRL | Qt::Key_N), 0);
    QCoreApplication::sendEvent(w->ActionNowySchemat, &event);
  }
  EXPECT_EQ(triggered, 1);
}

// Reads version strings from this binary: GetValue(2) and "FileVersion" give the version, and an
// unknown name or index 10 gives "". For a missing file, Available is false, GetString gives "N/A"
// and GetValue gives "".
TEST(VersionInfoTest, CompiledInStringsOfAnExistingFile) {
  const TVersionInfo info(SelfPath());
  EXPECT_TRUE(info.Available);
  EXPECT_EQ(info.Translation, "040904E2");
  EXPECT_EQ(info.GetValue(2), "1.1.2.8");
  EXPECT_EQ(info.GetString("FileVersion"), "1.1.2.8");
  EXPECT_EQ(info.GetString("NoSuchName"), "");
  EXPECT_EQ(info.GetValue(10), "");

  const TVersionInfo missing("/nonexistent/program");
  EXPECT_FALSE(missing.Available);
  EXPECT_EQ(missing.GetString("FileVersion"), "N/A");
  EXPECT_EQ(missing.GetValue(2), "");
}

}  // namespace
}  // namespace quilo
