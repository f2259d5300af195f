// An enabled library that crashes the real program while it is started (loaded, started, asked
// for its functions by the Insert menu) or finished, or that never comes back from its finish:
// the next start leaves it switched off (its tick cleared in the list file) and says so, naming
// it; the start after that is an ordinary one. And two programs started together leave a healthy
// library alone.
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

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
  bool crashes;      // or ends by itself, with status 0
};
void PrintTo(const FaultyStart &c, std::ostream *os) { *os << c.name; }

class ProgramStarts : public ExtensionFolderFixture {
 protected:
  void TearDown() override {
    if (w) w->FormDestroy();
    w.reset();
    main = nullptr;
    ExtensionFolderFixture::TearDown();
  }

  // The program itself, in the release-file mode: it makes its windows, starts the extensions and
  // ends by itself, finishing them.
  void StartTheProgram(QProcess &quilo) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILO_PROGRAM_DIR", QString::fromStdString(dir_.string()));
    for (const char *xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
      env.insert(xdg, QString::fromStdString(File("home")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    quilo.setProcessEnvironment(env);
    quilo.start(QString::fromUtf8(QUILO_BIN_DIR "/Quilo"), {"/wersja"});
    EXPECT_TRUE(quilo.waitForStarted());
  }
  QProcess::ExitStatus EndOf(QProcess &quilo) {
    if (!quilo.waitForFinished(30000)) {
      ADD_FAILURE() << "the program did not end";
      quilo.kill();
      quilo.waitForFinished();
    }
    if (quilo.exitStatus() == QProcess::NormalExit) {
      EXPECT_EQ(quilo.exitCode(), 0);
    }
    return quilo.exitStatus();
  }
  QProcess::ExitStatus RunTheProgram() {
    QProcess quilo;
    StartTheProgram(quilo);
    return EndOf(quilo);
  }

  std::unique_ptr<QuietMain> w;
};

class FaultyExtensionStart : public ProgramStarts, public ::testing::WithParamInterface<FaultyStart> {};

TEST_P(FaultyExtensionStart, TheNextStartLeavesItSwitchedOffAndSaysSo) {
  Install("ProbeA.so");
  fs::copy_file(FaultyLibrary(GetParam().library), File("Extensions/Faulty.so"));
  WriteList({{"ProbeA.so", true}, {"Faulty.so", true}});

  EXPECT_EQ(RunTheProgram(), GetParam().crashes ? QProcess::CrashExit : QProcess::NormalExit);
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
                         ::testing::Values(FaultyStart{"CrashOnLoad", "CrashOnLoad.so", "started", true},
                                           FaultyStart{"CrashInStart", "CrashInStart.so", "started", true},
                                           // The Insert menu and the completion list read it.
                                           FaultyStart{"CrashInList", "CrashInList.so", "started", true},
                                           FaultyStart{"CrashInEnd", "CrashInEnd.so", "finished", true},
                                           // The end waits a few seconds for it, then ends anyway.
                                           FaultyStart{"HangInEnd", "HangInEnd.so", "finished", false}),
                         ByName());

// Two programs started together, as when two documents are opened at once from a file manager: the
// second finds the first still inside the start of a library that takes its time, and leaves that
// library switched on and the first program's record in place.
TEST_F(ProgramStarts, TwoProgramsStartedTogetherLeaveASlowLibrarySwitchedOn) {
  Install("ProbeA.so");
  fs::copy_file(FaultyLibrary("SlowInStart.so"), File("Extensions/Slow.so"));
  WriteList({{"ProbeA.so", true}, {"Slow.so", true}});

  QProcess first, second;
  StartTheProgram(first);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the first is inside Slow.so's start
  StartTheProgram(second);
  EXPECT_EQ(EndOf(first), QProcess::NormalExit);
  EXPECT_EQ(EndOf(second), QProcess::NormalExit);
  EXPECT_EQ(ListRecords(), (Lines{"ProbeA.so:on", "Slow.so:on"}));
  EXPECT_FALSE(Exists(kExtensionStartRecordName));
  const Lines log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "A start"), 2) << "both programs started the other library";
}

}  // namespace
}  // namespace quilo::test
