// Reading a library in the checking program: what it reads from a sound library, and how a
// library that crashes or hangs there is refused while this process goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TestLibraries.h"
#include "exthost/ExtensionCheck.h"
#include "language/ExtensionModules.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer catches the fault itself and ends the program with status 1.
const std::string kCrashed = "it ended the checking program without an answer (exit status 1)";
#else
const std::string kCrashed = "it crashed the checking program (Segmentation fault)";
#endif
const std::string kFaultyDescription = "Fails where it was built to fail";

TEST(ExtensionCheck, TheCheckingProgramReadsWhatTheManagerReadsAndRefusesFaultyLibraries) {
  const fs::path text = fs::temp_directory_path() / ("quilo-check-" + std::to_string(::getpid()) + ".so");
  std::ofstream(text) << "not a library";
  const struct {
    std::string library;
    std::chrono::milliseconds timeout;
    std::string problem, name, description;
    int functions;
    std::string firstFunction = "";
  } cases[] = {
      // The name in code page 1250 bytes, unchanged.
      {testing::TestLibrary("QuiloTestExt.so"), kExtensionCheckTimeout, "",
       "Pr\xF3" "bne \xB9\xEA\xB3\x9C\xBF\x9F\xE6\xF1", "Rozszerzenie testowe\r\nDruga linia", 12, "Echo"},
      {testing::TestLibrary("QuiloBareExt.so"), kExtensionCheckTimeout, "", "", "", 0},
      // Neither the start nor the end hook runs for a check.
      {testing::TestLibrary("CrashInStart.so"), kExtensionCheckTimeout, "", "Faulty", kFaultyDescription, 1, "Awaria"},
      {testing::TestLibrary("CrashInEnd.so"), kExtensionCheckTimeout, "", "Faulty", kFaultyDescription, 1, "Awaria"},
      {testing::TestLibrary("CrashOnLoad.so"), kExtensionCheckTimeout, kCrashed, "", "", 0},
      {testing::TestLibrary("CrashInName.so"), kExtensionCheckTimeout, kCrashed, "", "", 0},
      {testing::TestLibrary("HangInName.so"), 300ms, "it did not finish within 300 milliseconds", "", "", 0},
  };
  const int loaded = LoadedExtensionModuleCount();
  for (const auto &c : cases) {
    const ExtensionCheckResult r = CheckExtensionApart(c.library, c.timeout);
    EXPECT_EQ(r.Problem, c.problem) << c.library;
    EXPECT_EQ(r.Name, c.name) << c.library;
    EXPECT_EQ(r.Description, c.description) << c.library;
    EXPECT_EQ(r.Functions, c.functions) << c.library;
    // The names and descriptions of the functions come along.
    EXPECT_EQ(r.FunctionList.size(), size_t(c.functions)) << c.library;
    EXPECT_EQ(r.FunctionList.empty() ? "" : r.FunctionList[0].first, c.firstFunction) << c.library;
  }
  EXPECT_EQ(LoadedExtensionModuleCount(), loaded) << "nothing is loaded here";

  // The program's own reasons, as the loader gives them.
  EXPECT_NE(CheckExtensionApart(text).Problem.find("ELF"), std::string::npos) << CheckExtensionApart(text).Problem;
  EXPECT_NE(CheckExtensionApart(text.string() + ".missing").Problem.find("No such file"), std::string::npos);
  fs::remove(text);

  const ExtensionCheckResult none =
      CheckExtensionApart(testing::TestLibrary("QuiloTestExt.so"), 1s, "/nonexistent/check");
  EXPECT_EQ(none.Problem, "the checking program /nonexistent/check cannot be started: No such file or directory");
}

// The child of pid, or 0.
pid_t ChildOf(pid_t pid) {
  for (const fs::directory_entry &e : fs::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string text;
    std::getline(in, text);
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 1));
    std::string state;
    long parent = 0;
    if (fields >> state >> parent && parent == pid) return pid_t(std::stol(e.path().filename().string()));
  }
  return 0;
}

// Whether the process runs (a zombie has ended).
bool Runs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text) || text.rfind(')') == std::string::npos) return false;
  const char state = text[text.rfind(')') + 2];
  return state != 'Z' && state != 'X';
}

// A workbench killed while a library hangs in the checking program takes that program along.
TEST(ExtensionCheck, TheCheckingProgramEndsWithTheProgramThatStartedIt) {
  const pid_t workbench = ::fork();
  if (workbench == 0) {
    CheckExtensionApart(testing::TestLibrary("HangInName.so"), std::chrono::minutes(1));
    ::_exit(0);
  }
  ASSERT_GT(workbench, 0);
  pid_t checker = 0;
  for (auto until = std::chrono::steady_clock::now() + 5s; !checker && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(5ms))
    checker = ChildOf(workbench);
  ::kill(workbench, SIGKILL);
  ::waitpid(workbench, nullptr, 0);
  ASSERT_NE(checker, 0) << "the checking program did not start";
  bool ended = false;
  for (auto until = std::chrono::steady_clock::now() + 3s; !ended && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(5ms))
    ended = !Runs(checker);
  EXPECT_TRUE(ended) << "the checking program " << checker << " outlived the workbench";
  if (!ended) ::kill(checker, SIGKILL);
}

TEST(ExtensionCheck, OnlyAWholeAnswerIsTaken) {
  using namespace std::string_literals;
  ExtensionCheckResult r;
  ASSERT_TRUE(ParseExtensionCheckAnswer(ExtensionCheckAnswer({"", "N\xEA", "Opis\r\n", 7, {}}), r));
  EXPECT_EQ(r.Name, "N\xEA");
  EXPECT_EQ(r.Description, "Opis\r\n");
  EXPECT_EQ(r.Functions, 7);
  EXPECT_TRUE(r.FunctionList.empty());
  // The functions' names and descriptions follow, at most as many as the count.
  const std::vector<std::pair<std::string, std::string>> list = {{"F\xEA", "Opis\r\nfunkcji"}, {"G", ""}};
  ASSERT_TRUE(ParseExtensionCheckAnswer(ExtensionCheckAnswer({"", "N", "O", 3, list}), r));
  EXPECT_EQ(r.Functions, 3);
  EXPECT_EQ(r.FunctionList, list);
  for (const std::string &answer : {""s, "N\0O\0"s, "N\0O\0x\0"s, "N\0O\0" "1\0more"s, "N\0O\0" "1"s, "N\0O\0\0"s,
                                    "N\0O\0" "65537\0"s, "N\0O\0" "1\0\0"s, "N\0O\0" "1\0F\0"s,
                                    "N\0O\0" "1\0F\0d\0G\0e\0"s})
    EXPECT_FALSE(ParseExtensionCheckAnswer(answer, r)) << answer;
}

}  // namespace
}  // namespace quilo
