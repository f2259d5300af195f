// The program ended from outside while documents hold unsaved edits: TERM, HUP and INT write their
// recovery copies and end it in order, whatever it is doing; after a crash in an extension's
// function the next start offers the edits. The program runs in a child process: its main routine
// with the edits scripted in (quilo_session_driver), or the program itself.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QProcess>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "language/PlugInEntry.h"
#include "tests/support/Blocks.h"
#include "tests/support/CaseNames.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/FileBytes.h"

namespace quilo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kLimitMs = 60000;  // a busy machine; no test comes near it

class EndedFromOutside : public AppFolderFixture {
 protected:
  void SetUp() override {
    AppFolderFixture::SetUp();
    fs::create_directories(File("program"));
  }
  std::string StateFolder() const { return File("state-home/Quilo/"); }

  // start -> a processing block -> end, or a processing block that a condition sends back to
  // itself on both of its exits.
  std::string Document(const std::string &name, const std::string &statement, bool endless = false) {
    const BlockBuilder look = Block(bkStart).Sized(80, 40);
    TBlockArray blocks = {look.Of(bkStart, " ").Linked(1).At(0, 0), look.Of(bkPrzetwarzanie, statement).Linked(2).At(0, 60)};
    if (endless) blocks.push_back(look.Of(bkWarunek, "i > 0").Linked(1, 1).At(0, 120));
    blocks.push_back(look.Of(bkKoniec, " ").At(0, 180));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodeAlgorithm(blocks, "1.1.0.0", bytes, nullptr));
    EXPECT_TRUE(ReplaceFileBytes(File(name), bytes));
    return File(name);
  }
  // The statement of a document's processing block, "?" when there is no such file.
  std::string Statement(const std::string &path) const {
    std::vector<uint8_t> bytes;
    TBlockArray blocks;
    if (!ReadFileBytes(path, bytes) || !DecodeSnapshot(bytes, blocks) || blocks.size() < 2) return "?";
    return blocks[1].Kod;
  }
  // The crashing library in the program's "Extensions", listed enabled.
  void InstallCrashExtension() {
    fs::create_directories(File("program/Extensions"));
    fs::copy_file(QUILO_CRASH_EXTENSION, File("program/Extensions/Crash.so"));
    TPlugInEntry entry;
    entry.Name.Assign("Crash");
    entry.FileName.Assign("Crash.so");
    entry.Enabled = 1;
    unsigned char record[kPlugInEntrySize];
    PlugInEntryToBytes(entry, record);
    std::ofstream(File("program/vxdllin.dat"), std::ios::binary).write(reinterpret_cast<const char *>(record), sizeof record);
  }

  // Starts the program (the driver in a mode, with documents) and waits until it is ready.
  void Start(QProcess &program, const QString &executable, const QStringList &args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUILO_PROGRAM_DIR", QString::fromStdString(File("program")));
    env.insert("XDG_STATE_HOME", QString::fromStdString(File("state-home")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(File("config")));
    env.insert("HOME", QString::fromStdString(File("home")));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(dir_.string()));
    program.setChildProcessModifier([] {
      // As from a terminal: the three signals at their defaults; a crash leaves no core file.
      for (int s : {SIGTERM, SIGHUP, SIGINT}) std::signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      rlimit core{0, 0};
      setrlimit(RLIMIT_CORE, &core);
    });
    program.start(executable, args);
    ASSERT_TRUE(program.waitForStarted(kLimitMs));
  }
  // Reads the program's output until the line, or its end.
  bool WaitForLine(QProcess &program, const QByteArray &line) {
    while (!output_.contains(line + "\n")) {
      if (!program.waitForReadyRead(kLimitMs)) return false;
      output_ += program.readAllStandardOutput();
    }
    return true;
  }
  void StartDriver(QProcess &program, const QString &mode, const std::vector<std::string> &documents) {
    QStringList args{mode};
    for (const std::string &d : documents) args << QString::fromStdString(d);
    Start(program, QUILO_SESSION_DRIVER, args);
    ASSERT_TRUE(WaitForLine(program, "ready")) << program.readAllStandardError().toStdString();
  }
  // Its error output is kept in `errors_`.
  void EndsNormallyWith(QProcess &program, int code) {
    const bool ended = program.waitForFinished(kLimitMs);
    errors_ = program.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << errors_;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors_;
    EXPECT_EQ(program.exitCode(), code) << errors_;
  }
  // The copies the program keeps while it runs are gone.
  int KeptCopies() const {
    int n = 0;
    std::error_code ec;
    for (const auto &entry : fs::recursive_directory_iterator(StateFolder() + "sessions", ec))
      n += entry.path().extension() == ".alg";
    return n;
  }

  QByteArray output_;
  std::string errors_;
};

struct SignalCase {
  const char *name;
  int signal;
};

class EndingSignal : public EndedFromOutside, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndingSignal, WritesTheRecoveryCopiesOfTheEditedDocumentsAndEndsInOrder) {
  const std::string a = Document("a.alg", "x:=1"), b = Document("b.alg", "x:=2");
  // A private document's copy is as private as the document.
  fs::permissions(a, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(b, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  QProcess program;
  StartDriver(program, "idle", {a, b});
  ::kill(program.processId(), GetParam().signal);
  EndsNormallyWith(program, 128 + GetParam().signal);
  EXPECT_EQ(Statement(File("a.recovered.alg")), "x:=1\r\ny:=2");
  EXPECT_EQ(Statement(File("b.recovered.alg")), "x:=2\r\ny:=2");
  EXPECT_EQ(fs::status(File("a.recovered.alg")).permissions(), fs::status(a).permissions());
  EXPECT_EQ(fs::status(File("b.recovered.alg")).permissions(), fs::status(b).permissions());
  EXPECT_EQ(Statement(a), "x:=1") << "the documents themselves stay as they were";
  const std::string &err = errors_;
  EXPECT_NE(err.find("Documents with unsaved changes were written to:\n" + File("a.recovered.alg") + " (from " + a +
                     ")\n" + File("b.recovered.alg") + " (from " + b + ")"),
            std::string::npos)
      << err;
  EXPECT_EQ(KeptCopies(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SignalCase{"TERM", SIGTERM}, SignalCase{"HUP", SIGHUP},
                                           SignalCase{"INT", SIGINT}),
                         ByName());

struct BusyCase {
  const char *name;
  const char *mode;
  bool endless;
};

class EndingWhileBusy : public EndedFromOutside, public ::testing::WithParamInterface<BusyCase> {};

// Neither a modal window nor a running algorithm keeps the program from ending.
TEST_P(EndingWhileBusy, TermStillWritesTheCopiesAndEnds) {
  const std::string a = Document("a.alg", "x:=1"), loop = Document("loop.alg", "i:=1", GetParam().endless);
  QProcess program;
  StartDriver(program, GetParam().mode, {a, loop});
  ::kill(program.processId(), SIGTERM);
  EndsNormallyWith(program, 128 + SIGTERM);
  EXPECT_EQ(Statement(File("a.recovered.alg")), "x:=1\r\ny:=2");
  EXPECT_EQ(Statement(File("loop.recovered.alg")), "i:=1\r\ny:=2");
}

INSTANTIATE_TEST_SUITE_P(States, EndingWhileBusy,
                         ::testing::Values(BusyCase{"ModalWindow", "modal", false},
                                           BusyCase{"RunningAlgorithm", "run", true}),
                         ByName());

struct SignalPair {
  const char *name;
  int first, second;
};

class TwoSignals : public EndedFromOutside, public ::testing::WithParamInterface<SignalPair> {};

// A terminal and a desktop session closing at once: the second signal does not cut short the
// ordered end that the first began.
TEST_P(TwoSignals, TheSecondDoesNotCutTheOrderedEndShort) {
  const std::string a = Document("a.alg", "x:=1"), b = Document("b.alg", "x:=2");
  QProcess program;
  StartDriver(program, "idle", {a, b});
  ::kill(program.processId(), GetParam().first);
  ::kill(program.processId(), GetParam().second);
  const bool ended = program.waitForFinished(kLimitMs);
  errors_ = program.readAllStandardError().toStdString();
  ASSERT_TRUE(ended);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors_;
  // Sent at once, either may be delivered first.
  EXPECT_TRUE(program.exitCode() == 128 + GetParam().first || program.exitCode() == 128 + GetParam().second)
      << program.exitCode();
  EXPECT_EQ(Statement(File("a.recovered.alg")), "x:=1\r\ny:=2");
  EXPECT_EQ(Statement(File("b.recovered.alg")), "x:=2\r\ny:=2");
  EXPECT_NE(errors_.find("Documents with unsaved changes were written to:"), std::string::npos) << errors_;
  EXPECT_EQ(KeptCopies(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TwoSignals,
                         ::testing::Values(SignalPair{"HupThenTerm", SIGHUP, SIGTERM},
                                           SignalPair{"TermThenHup", SIGTERM, SIGHUP},
                                           SignalPair{"IntThenTerm", SIGINT, SIGTERM}),
                         ByName());

struct QuestionCase {
  const char *name;
  const char *mode;
  int signal;
};

class SignalDuringAQuestion : public EndedFromOutside, public ::testing::WithParamInterface<QuestionCase> {};

// The question the signal took away reads as No, and the program still ends with the signal.
TEST_P(SignalDuringAQuestion, EndsWithTheSignalsStatusAndWritesTheCopies) {
  const std::string a = Document("a.alg", "x:=1");
  QProcess program;
  StartDriver(program, GetParam().mode, {a});
  ::kill(program.processId(), GetParam().signal);
  EndsNormallyWith(program, 128 + GetParam().signal);
  EXPECT_EQ(Statement(File("a.recovered.alg")), "x:=1\r\ny:=2");
  EXPECT_EQ(Statement(a), "x:=1");
}

INSTANTIATE_TEST_SUITE_P(Questions, SignalDuringAQuestion,
                         ::testing::Values(QuestionCase{"QuitTerm", "quit", SIGTERM},
                                           QuestionCase{"QuitHup", "quit", SIGHUP},
                                           QuestionCase{"CloseTerm", "close", SIGTERM}),
                         ByName());

// The loop never turns again, so the ordered end the signal asks for never comes: once its limit
// (shortened to a second for the test) is over, the signal ends the program at once.
TEST_F(EndedFromOutside, AnOrderedEndThatDoesNotFinishInTimeEndsAtOnce) {
  QProcess program;
  StartDriver(program, "stuck", {Document("a.alg", "x:=1")});
  ::kill(program.processId(), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(kLimitMs));
  EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
}

// The list of copies for the next start cannot be written where it was (a folder stands there
// now): the copies written beside the documents are named all the same.
TEST_F(EndedFromOutside, TheNextStartNamesTheCopiesThatASignalWroteWhenTheirListIsBlocked) {
  const std::string a = Document("a.alg", "x:=1");
  QProcess first;
  StartDriver(first, "idle", {a});
  std::string live;
  for (const auto &entry : fs::directory_iterator(StateFolder() + "sessions"))
    if (entry.is_directory()) live = entry.path().string();
  ASSERT_FALSE(live.empty());
  fs::remove(live + "/announced");
  fs::create_directory(live + "/announced");
  ::kill(first.processId(), SIGTERM);
  EndsNormallyWith(first, 128 + SIGTERM);
  output_.clear();
  QProcess next;
  StartDriver(next, "idle", {});
  EXPECT_TRUE(output_.contains(
      QByteArray::fromStdString("message Recovery copies|Documents with unsaved changes were written to:|" +
                                File("a.recovered.alg") + " (from " + a + ")\n")))
      << output_.toStdString();
  ::kill(next.processId(), SIGTERM);
  EndsNormallyWith(next, 128 + SIGTERM);
}

TEST_F(EndedFromOutside, TheNextStartNamesTheCopiesThatASignalWrote) {
  QProcess first;
  StartDriver(first, "idle", {Document("a.alg", "x:=1")});
  ::kill(first.processId(), SIGTERM);
  EndsNormallyWith(first, 128 + SIGTERM);
  output_.clear();
  QProcess next;
  StartDriver(next, "idle", {});
  EXPECT_TRUE(output_.contains(
      QByteArray::fromStdString("message Recovery copies|Documents with unsaved changes were written to:|" +
                                File("a.recovered.alg") + " (from " + File("a.alg") + ")\n")))
      << output_.toStdString();
  ::kill(next.processId(), SIGTERM);
  EndsNormallyWith(next, 128 + SIGTERM);
}

// The program itself, with nothing edited: TERM ends it in order.
TEST_F(EndedFromOutside, TheProgramEndsInOrderOnTerm) {
  fs::copy_file(std::string(QUILO_BIN_DIR) + "/Quilo", File("program/Quilo"));
  QProcess program;
  Start(program, QString::fromStdString(File("program/Quilo")), {QString::fromStdString(Document("a.alg", "x:=1"))});
  // Its kept copies' folder shows that the window is made and the loop is near.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(StateFolder() + "sessions") && !fs::is_empty(StateFolder() + "sessions"); },
                      kLimitMs));
  ::kill(program.processId(), SIGTERM);
  EndsNormallyWith(program, 128 + SIGTERM);
  EXPECT_FALSE(Exists("a.recovered.alg")) << "nothing was edited";
  EXPECT_TRUE(fs::is_empty(StateFolder() + "sessions")) << "its folder and lock are gone";
}

// Three edited documents, two of them of the same name, and an extension's function that writes
// through a null pointer: the edits kept a moment before the crash are offered at the next start,
// each with the document it was made from.
TEST_F(EndedFromOutside, AfterACrashInAnExtensionTheNextStartOffersEveryEditedDocument) {
  InstallCrashExtension();
  fs::create_directories(File("math"));
  fs::create_directories(File("physics"));
  const std::string math = Document("math/lesson.alg", "x:=1"), physics = Document("physics/lesson.alg", "x:=2"),
                    boom = Document("boom.alg", "x:=Boom()");
  QProcess crashing;
  StartDriver(crashing, "boom", {math, physics, boom});
  ASSERT_TRUE(crashing.waitForFinished(kLimitMs));
  ASSERT_EQ(crashing.exitStatus(), QProcess::CrashExit) << crashing.readAllStandardError().toStdString();
  EXPECT_EQ(Statement(math), "x:=1");

  output_.clear();
  QProcess next;
  StartDriver(next, "idle", {});
  const std::string kept = StateFolder() + "recovery/";
  EXPECT_TRUE(output_.contains(QByteArray::fromStdString(
      "message Recovery copies|Documents with unsaved changes were written to:|" + kept + "lesson.recovered.alg (from " +
      math + ")|" + kept + "lesson.recovered-2.alg (from " + physics + ")|" + kept + "boom.recovered.alg (from " +
      boom + ")\n")))
      << output_.toStdString();
  EXPECT_EQ(Statement(kept + "lesson.recovered.alg"), "x:=1\r\ny:=2");
  EXPECT_EQ(Statement(kept + "lesson.recovered-2.alg"), "x:=2\r\ny:=2");
  EXPECT_EQ(Statement(kept + "boom.recovered.alg"), "x:=Boom()\r\ny:=2");
  ::kill(next.processId(), SIGTERM);
  EndsNormallyWith(next, 128 + SIGTERM);
}

}  // namespace
}  // namespace quilo::test
