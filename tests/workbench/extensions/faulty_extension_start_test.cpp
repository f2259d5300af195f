// An enabled library that crashes the real program while it is started or finished: the next
// start leaves it switched off (its tick cleared in the list file) and says so, naming it; the
// start after that is an ordinary one.
#include <QProcess>
#include <memory>

#include "exthost/ExtensionList.h"
#include "tests/support/CaseNames.h"
#include "tests/workbench/QuietMainWindow.h"
#include "tests/workbench/extensions/ManagerTestSupport.h"
#include "workbench/mainwindow/Startup.h"

namespace quilo::test {
namespace {

struct FaultyStart {
  const char *name;
  const char *library;
  const char *when;  // the words of the message
};
void PrintTo(const FaultyStart &c, std::ostream *os) { *os << c.name; }

class FaultyExtensionStart : public ExtensionFolderFixture, public ::testing::WithParamInterface<FaultyStart> {
 protected:
  void TearDown() override {
    if (w) w->FormDestroy();
    w.reset();
    main = nullptr;
    ExtensionFolderFixture::TearDown();
  }

  // The program itself, in the release-file mode: it makes its windows, starts the extensions and
  // ends by itself, finishing them.
  QProcess::ExitStatus RunTheProgram() {
    QProcess quilo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILO_PROGRAM_DIR", QString::fromStdString(dir_.string()));
    for (const char *xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
      env.insert(xdg, QString::fromStdString(File("home")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    quilo.setProcessEnvironment(env);
    quilo.start(QString::fromUtf8(QUILO_BIN_DIR "/Quilo"), {"/wersja"});
    EXPECT_TRUE(quilo.waitForStarted());
    EXPECT_TRUE(quilo.waitForFinished(60000)) << "the program did not end";
    if (quilo.exitStatus() == QProcess::NormalExit) {
      EXPECT_EQ(quilo.exitCode(), 0);
    }
    return quilo.exitStatus();
  }

  std::unique_ptr<QuietMain> w;
};

TEST_P(FaultyExtensionStart, TheNextStartLeavesItSwitchedOffAndSaysSo) {
  Install("ProbeA.so");
  fs::copy_file(FaultyLibrary(GetParam().library), File("Extensions/Faulty.so"));
  WriteList({{"ProbeA.so", true}, {"Faulty.so", true}});

  EXPECT_EQ(RunTheProgram(), QProcess::CrashExit);
  EXPECT_TRUE(Exists(kExtensionStartRecordName));
  TakeLog();

  // The next start, in the real main window.
  CommandLineArguments() = {};
  SetReleaseFileMode(false);
  w = MakeMainWindow(true);
  EXPECT_EQ(presenter.Texts(),
            (Lines{std::string("Information|The extension \"Faulty.so name\" (Faulty.so) ended the program while it "
                               "was being ") +
                   GetParam().when + ", so it has been switched off. You can switch it on again in the extension "
                   "manager."}));
  EXPECT_EQ(ListRecords(), (Lines{"ProbeA.so:on", "Faulty.so:off"}));
  EXPECT_EQ(TakeLog(), (Lines{"A load", "A start"})) << "the other library starts as ever";
  ASSERT_EQ(w->Extensions()->ExtensionList.size(), 1u);
  EXPECT_FALSE(Exists(kExtensionStartRecordName));
  w->FormDestroy();
  w.reset();
  main = nullptr;
  TakeLog();

  // The start after that is an ordinary one: no message (the program would wait for it), a
  // normal end.
  EXPECT_EQ(RunTheProgram(), QProcess::NormalExit);
  EXPECT_EQ(TakeLog(), (Lines{"A load", "A start", "A end", "A unload"}));
  EXPECT_EQ(ListRecords(), (Lines{"ProbeA.so:on", "Faulty.so:off"}));
}

INSTANTIATE_TEST_SUITE_P(Libraries, FaultyExtensionStart,
                         ::testing::Values(FaultyStart{"CrashOnLoad", "CrashOnLoad.so", "started"},
                                           FaultyStart{"CrashInStart", "CrashInStart.so", "started"},
                                           FaultyStart{"CrashInEnd", "CrashInEnd.so", "finished"}),
                         ByName());

}  // namespace
}  // namespace quilo::test
