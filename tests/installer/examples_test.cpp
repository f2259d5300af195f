// Every example document that the installer ships compiles and runs to its end in quilo-run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/installer/CabinetBuilder.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;

const std::string kStage = std::string(QUILO_PACKAGE_DIR) + "/stage";

struct Outcome {
  int status = -1;
  std::string out, err;
};

// quilo-run on a document, with the staged program folder for the extensions.
Outcome RunExample(const std::string &document, const char *option = nullptr) {
  const fs::path dir = fs::temp_directory_path() / ("quilo-example-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string out = (dir / "out").string(), err = (dir / "err").string();
  const std::string runner = std::string(QUILO_BIN_DIR) + "/quilo-run";
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "r", stdin) || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
      _exit(126);
    if (option)
      execl(runner.c_str(), runner.c_str(), "--program-dir", kStage.c_str(), option, document.c_str(),
            static_cast<char *>(nullptr));
    else
      execl(runner.c_str(), runner.c_str(), "--program-dir", kStage.c_str(), document.c_str(),
            static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = test::ReadFile(out);
  o.err = test::ReadFile(err);
  fs::remove_all(dir);
  return o;
}

struct Example {
  const char *document;
  const char *lastLines;  // the end of what the run writes
};

void PrintTo(const Example &e, std::ostream *os) { *os << e.document; }

class ExampleTest : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleTest, RunsToItsEnd) {
  if (!QUILO_HAVE_PACKAGE) GTEST_SKIP() << "the examples are staged only with the package";
  const std::string document = kStage + "/Examples/" + GetParam().document;
  ASSERT_TRUE(fs::exists(document)) << document;
  // The document carries the program's version text.
  EXPECT_NE(test::ReadFile(document).find(QUILO_VERSION), std::string::npos);
  if (std::string(GetParam().document).rfind("VXLogo/", 0) == 0) {
    if (!fs::exists(kStage + "/Extensions/VXLogo.so"))
      GTEST_SKIP() << "VXLogo.so is not built yet (extensions/logo has no library target); "
                      "the turtle examples run once it is";
    // The turtle's names resolve against the shipped library: the document compiles.
    const Outcome compiled = RunExample(document, "--listing");
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    EXPECT_EQ(compiled.err, "");
    GTEST_SKIP() << "quilo-run has no window system, and VXLogo draws on a board window; the turtle "
                    "examples compile against VXLogo.so here and run in the main window's shipped-examples test";
  }
  const Outcome o = RunExample(document);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const std::string tail = GetParam().lastLines;
  ASSERT_GE(o.out.size(), tail.size()) << o.out;
  EXPECT_EQ(o.out.substr(o.out.size() - tail.size()), tail) << o.out;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ExampleTest,
    ::testing::Values(Example{"Sum and mean.alg", "s = 218\nmean = 27.2500\n"},
                      Example{"Bubble sort.alg", "a[i] = 5\na[i] = 7\na[i] = 14\na[i] = 23\na[i] = 32\n"
                                                 "a[i] = 34\na[i] = 41\na[i] = 62\n"},
                      Example{"Linear search.alg", "x = 32\ni = 4\n"},
                      Example{"Binary search.alg", "x = 52\nfound = 7\n"},
                      Example{"Base conversion.alg", "back = 2026\nsame = 2026\n"},
                      Example{"Greatest common divisor.alg", "a = 21\n"},
                      Example{"Lessons/Lesson 1 - Loops.alg", "i = 10\ns = 385\n"},
                      Example{"Lessons/Lesson 2 - Conditions.alg", "x = 3\n'positive' = positive\n"},
                      Example{"VXLogo/Spiral.alg", "i = 61\n"},
                      Example{"VXLogo/Star.alg", "i = 6\n"},
                      Example{"VXLogo/Flower.alg", "k = 13\n"}),
    [](const ::testing::TestParamInfo<Example> &info) {
      std::string name;
      for (const char *p = info.param.document; *p && std::string(p) != ".alg"; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
}  // namespace quilo
