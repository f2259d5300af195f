// The extension manager in the whole main window: opened from the Options menu, "Ok" writes the
// list and rebuilds the block editor's Insert menu, "Cancel" keeps the file but the run's list
// changes, and the project generator opens from the manager.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "exthost/ExtensionList.h"
#include "exthost/ExtensionProject.h"
#include "language/BlockRecords.h"
#include "tests/workbench/extensions/ManagerTestSupport.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/extensions/ExtensionCreator.h"
#include "workbench/extensions/ExtensionManager.h"
#include "workbench/run/RunController.h"

namespace quilo::test {
namespace {

// Every test starts from the same state: ProbeA and ProbeB sit in the folder, only ProbeA is
// ticked in the list, and the whole main window is open.
class ManagerInMainWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Install("ProbeA.so");
    Install("ProbeB.so");
    WriteList({{"ProbeA.so", true}});
    OpenMainWindow();
    // InsertedExtensions reads the Insert menu through tools, so without the panel every later
    // check would dereference null.
    ASSERT_NE(tools, nullptr);
  }

  // Names of the Insert menu's extension submenus, and the functions of each.
  Lines InsertedExtensions() const {
    Lines out;
    // The third Insert entry is taken as the extensions submenu; each output line is an entry's
    // text and a colon, then its function names each after a space; an entry with no submenu gives
    // just its text and the colon.
    QMenu *extensions = tools->InsertMenu->actions().at(2)->menu();
    for (QAction *ext : extensions->actions()) {
      std::string line = ext->text().toStdString() + ":";
      if (ext->menu())
        for (QAction *f : ext->menu()->actions()) line += " " + f->text().toStdString();
      out.push_back(line);
    }
    return out;
  }
  // Lines are matched by file name, not by row, because the manager lists files alphabetically, so
  // adding libraries shifts rows; an unknown name ticks nothing.
  static void TickLine(TPlugInMGR &m, const char *file, bool on) {
    for (int i = 0; i < m.listaRozszerzen->count(); ++i)
      if (m.LineFileName(i) == file) m.listaRozszerzen->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
};

TEST_F(ManagerInMainWindowTest, OptionsMenuOpensTheManagerAndOkRebuildsTheInsertMenu) {
  EXPECT_EQ(w->ActionMenagerRozszerzen->objectName(), "ActionMenagerRozszerzen");
  EXPECT_EQ(w->ActionMenagerRozszerzen->text(), "Extension manager");
  EXPECT_EQ(w->ActionMenagerRozszerzen->property("category").toString(), "Options");
  QAction *entry = ManagerMenuEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "&Manage extensions");
  EXPECT_EQ(w->mmOpcje->actions().indexOf(entry), 1) << "right after Configuration";
  // The entry keeps the name its record has until the library is read again.
  EXPECT_EQ(InsertedExtensions(), (Lines{" ProbeA.so name  : SondaA PodwojA"}));

  // Counts how many times the manager was shown, so a second or missing dialog fails the test.
  int shown = 0;
  // answer stands in for the modal run: it receives the open dialog and returns what its run would
  // have returned.
  answer = [&](QDialog &d) {
    auto *m = qobject_cast<TPlugInMGR *>(&d);
    EXPECT_NE(m, nullptr);
    if (!m) return int(QDialog::Rejected);
    ++shown;
    // PlugInMGR points at the manager only while it is open; after the run it is null again.
    EXPECT_EQ(PlugInMGR, m);
    EXPECT_EQ(m->parentWidget(), w.get());
    EXPECT_EQ(m->listaRozszerzen->count(), 2);
    TickLine(*m, "ProbeB.so", true);
    // Clicking Ok closes the dialog and sets its result, which becomes the run's answer.
    m->btnZastosuj->click();
    return m->result();
  };
  entry->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(PlugInMGR, nullptr);
  EXPECT_EQ(ListRecords(), (Lines{"ProbeA.so:on", "ProbeB.so:on"}));
  EXPECT_EQ(InsertedExtensions(), (Lines{" ProbeA.so name  : SondaA PodwojA", " Probe B  : SondaB PodwojB"}));
  EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ManagerInMainWindowTest, CancelKeepsTheFileButTheRunNoLongerUsesAnUntickedLibrary) {
  // Three blocks, start, process and end, linked 0→1→2 with -1 ending the chain and no second
  // links; the middle one calls PodwojA from ProbeA.
  TBlockArray blocks(3);
  for (int i = 0; i < 3; ++i) {
    blocks[size_t(i)].Kind = i == 0 ? bkStart : i == 1 ? bkPrzetwarzanie : bkKoniec;
    blocks[size_t(i)].Kod = i == 1 ? "x:=PodwojA(21)" : " ";
    blocks[size_t(i)].Link1 = i < 2 ? i + 1 : -1;
    blocks[size_t(i)].Link2 = -1;
    blocks[size_t(i)].X = 100;
    blocks[size_t(i)].Y = 20 + 90 * i;
    blocks[size_t(i)].Width = 120;
    blocks[size_t(i)].Height = 60;
  }
  ASSERT_TRUE(WriteAlgorithmFile(File("double.alg"), blocks, "1.1.0.0"));
  w->OpenAlgorithmFile(QString::fromStdString(File("double.alg")));
  ASSERT_NE(run, nullptr);
  w->ActionKompiluj->trigger();
  // The first compile must succeed, so the later failure can only come from unticking ProbeA.
  ASSERT_FALSE(run->Model.CompileFailed()) << w->StatusPanel1->text().toStdString();

  // A snapshot of the list file, compared after Cancel to prove that not a byte was written.
  const std::vector<uint8_t> before = Bytes("vxdllin.dat");
  TakeLog();
  answer = [&](QDialog &d) {
    auto &m = static_cast<TPlugInMGR &>(d);
    TickLine(m, "ProbeA.so", false);
    m.btnAnuluj->click();
    return m.result();
  };
  w->ActionMenagerRozszerzen->trigger();
  EXPECT_EQ(TakeLog(), (Lines{"B load", "B unload", "B load", "A load", "A unload", "A end", "A unload"}))
      << "ProbeB read in the checking program, then here; ProbeA's functions listed in the checking program";
  EXPECT_EQ(Bytes("vxdllin.dat"), before);
  // Compiling again, with the file untouched, now fails: Cancel still dropped ProbeA from the
  // run's list.
  w->ActionKompiluj->trigger();
  EXPECT_TRUE(run->Model.CompileFailed()) << "PodwojA is gone for this run";
}

// Libraries already in the folder (put there by hand, or by an import that did not check) that
// crash while they load, name themselves or list their functions: the manager lists them as
// libraries that do not load, refuses to tick them, saying why, and the workbench goes on; "Ok"
// writes them off, so that no start crashes on them.
TEST_F(ManagerInMainWindowTest, LibrariesThatCrashWhenReadDoNotTakeTheManagerDown) {
  // Three crashing libraries next to the two probes give five rows, sorted by file name.
  for (const char *file : {"CrashOnLoad.so", "CrashInName.so", "CrashInList.so"})
    fs::copy_file(FaultyLibrary(file), File(std::string("Extensions/") + file));
  Lines lines;
  answer = [&](QDialog &d) {
    auto &m = static_cast<TPlugInMGR &>(d);
    // Selecting each row fills the information box; a library that crashed while read shows
    // nothing there.
    for (int i = 0; i < m.listaRozszerzen->count(); ++i) {
      m.listaRozszerzen->setCurrentRow(i);
      lines.push_back(m.LineFileName(i) + ": " + m.reDodatkoweInformacje->toPlainText().toStdString());
    }
    // Both ticks are refused, so only row 3, ProbeA, stays checked and ProbeB stays off.
    TickLine(m, "CrashInName.so", true);
    TickLine(m, "CrashInList.so", true);
    for (int i = 0; i < m.listaRozszerzen->count(); ++i)
      EXPECT_EQ(m.listaRozszerzen->item(i)->checkState(), i == 3 ? Qt::Checked : Qt::Unchecked) << i;
    m.btnZastosuj->click();
    return m.result();
  };
  w->ActionMenagerRozszerzen->trigger();
  EXPECT_EQ(lines, (Lines{"CrashInList.so: ", "CrashInName.so: ", "CrashOnLoad.so: ", "ProbeA.so: ProbeA.so name\n",
                          "ProbeB.so: Probe B\nPróbna biblioteka B\nDruga linia"}));
  // rfind at position 0 is a prefix test; every crashing entry must have handle 0, so none of them
  // stays loaded.
  for (const TPlugInEntry &e : w->Extensions()->ExtensionList) {
    if (e.FileName.Text().rfind("Crash", 0) == 0) {
      EXPECT_EQ(e.Handle, 0u) << e.FileName.Text();
    }
  }
  // After Ok the crashing libraries are recorded off, behind the ProbeA record that was already
  // there.
  EXPECT_EQ(ListRecords(),
            (Lines{"ProbeA.so:on", "CrashInList.so:off", "CrashInName.so:off", "CrashOnLoad.so:off", "ProbeB.so:off"}));
  // Only the two libraries that were ticked bring a message; CrashOnLoad was never ticked, so it
  // says nothing.
  const std::string why = " is not a Quilo extension library: " + kCrashedWhileRead;
  EXPECT_EQ(presenter.Texts(),
            (Lines{"Information|The library CrashInName.so" + why, "Information|The library CrashInList.so" + why}));
}

TEST_F(ManagerInMainWindowTest, NewExtensionCreatorOpensFromTheManager) {
  fs::create_directories(File("Creator/Extensions"));
  // The extension kit is copied next to the test files, so the generator builds the project from
  // it.
  fs::copy(fs::path(QUILO_BIN_DIR) / kExtensionKitFolder, File(kExtensionKitFolder), fs::copy_options::recursive);
  Lines seen;
  // One callback serves both dialogs: the manager's click on New extension opens the creator,
  // whose answer runs nested inside the manager's.
  answer = [&](QDialog &d) {
    if (auto *m = qobject_cast<TPlugInMGR *>(&d)) {
      seen.push_back("manager");
      m->btnNoweRozszerzenie->click();
      // Once the creator has closed, PlugInKreator is back to null before the manager goes on.
      EXPECT_EQ(PlugInKreator, nullptr) << "freed when it closed";
      m->btnAnuluj->click();
      return m->result();
    }
    auto *c = qobject_cast<TPlugInKreator *>(&d);
    EXPECT_NE(c, nullptr);
    if (!c) return int(QDialog::Rejected);
    seen.push_back("creator");
    EXPECT_EQ(PlugInKreator, c);
    EXPECT_NE(qobject_cast<TPlugInMGR *>(c->parentWidget()), nullptr);
    c->edNazwaPliku->setText("Made");
    c->edKatalog->setText(QString::fromStdString(File("made")));
    // BitBtn1 generates the project "Made" in the made folder; its CMakeLists.txt and the success
    // message are checked below.
    c->BitBtn1->click();
    return c->result();
  };
  ManagerMenuEntry()->trigger();
  EXPECT_EQ(seen, (Lines{"manager", "creator"}));
  EXPECT_TRUE(fs::exists(File("made/CMakeLists.txt")));
  EXPECT_EQ(presenter.Texts(), (Lines{"Information|An extension library project has been generated correctly."}));
}

}  // namespace
}  // namespace quilo::test
