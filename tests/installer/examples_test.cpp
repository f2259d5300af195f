// Every example document that the installer ships compiles and runs to its end in quilo-run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/installer/CabinetBuilder.h"
#include "workbench/canvas/FlowchartBuilder.h"
#include "workbench/canvas/FlowchartRender.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;

// Staged program folder: passed to quilo-run as "--program-dir", and the tests read documents from
// its Examples folder and look for VXLogo.so in its Extensions folder.
const std::string kStage = std::string(QUILO_PACKAGE_DIR) + "/stage";

// Result of one quilo-run: status stays -1 when the child did not exit normally, so any test
// expecting 0 then fails.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// quilo-run on a document, with the staged program folder for the extensions.
Outcome RunExample(const std::string &document, const char *option = nullptr) {
  // One folder per test process, named by pid, reused by every run in the process and removed
  // before RunExample returns.
  const fs::path dir = fs::temp_directory_path() / ("quilo-example-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string out = (dir / "out").string(), err = (dir / "err").string();
  const std::string runner = std::string(QUILO_BIN_DIR) + "/quilo-run";
  const pid_t pid = fork();
  if (pid == 0) {
    // The child reads nothing and its output goes to files the parent reads after waitpid; exit
    // code 126 means a redirect failed, 127 below means execl itself failed.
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
  // A child killed by a signal has no exit code, so it is reported as -1.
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

// Lets gtest name a failing case by its document path instead of dumping the struct's bytes.
void PrintTo(const Example &e, std::ostream *os) { *os << e.document; }

class ExampleTest : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleTest, RunsToItsEnd) {
  if (!QUILO_HAVE_PACKAGE) GTEST_SKIP() << "the examples are staged only with the package";
  const std::string document = kStage + "/Examples/" + GetParam().document;
  ASSERT_TRUE(fs::exists(document)) << document;
  // The document carries the program's version text.
  EXPECT_NE(test::ReadFile(document).find(QUILO_VERSION), std::string::npos);
  // rfind with position 0 is a starts-with test: only documents under "VXLogo/" take this branch.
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
  // Guards the substr below: with output shorter than the tail, size() - tail.size() would wrap
  // around and substr would throw.
  ASSERT_GE(o.out.size(), tail.size()) << o.out;
  EXPECT_EQ(o.out.substr(o.out.size() - tail.size()), tail) << o.out;
}

// A link is drawn straight (the program starts with "Simple links" on): the blocks stand so
// that no link runs through a block other than its two ends, and no two blocks overlap.
TEST_P(ExampleTest, NoLinkRunsThroughAnotherBlock) {
  if (!QUILO_HAVE_PACKAGE) GTEST_SKIP() << "the examples are staged only with the package";
  TBlockArray blocks;
  ASSERT_TRUE(ReadAlgorithmFile(kStage + "/Examples/" + GetParam().document, blocks, TLegacyStyleSettings{},
                                [](const std::string &, const std::string &) {}));
  // kMargin shrinks every footprint by 3 on each side, so a link that only grazes a block's edge
  // or ends on its border is not counted as running through it.
  constexpr int32_t kCharWidth = 7, kMargin = 3;
  auto inside = [&](const Tobj &b, double x, double y) {
    const TFootprint f = BlockFootprint(b, kCharWidth);
    return x > f.Left + kMargin && x < f.Right - kMargin && y > f.Top + kMargin && y < f.Bottom - kMargin;
  };
  const int32_t n = static_cast<int32_t>(blocks.size());
  for (int32_t i = 0; i < n; ++i) {
    const Tobj &a = blocks[static_cast<size_t>(i)];
    const TFootprint fa = BlockFootprint(a, kCharWidth);
    for (int32_t j = i + 1; j < n; ++j) {
      const TFootprint fb = BlockFootprint(blocks[static_cast<size_t>(j)], kCharWidth);
      // Two boxes are disjoint when one lies wholly left, right, above or below the other; shared
      // edges pass because the comparisons use <=.
      EXPECT_TRUE(fa.Right <= fb.Left || fb.Right <= fa.Left || fa.Bottom <= fb.Top || fb.Bottom <= fa.Top)
          << "blocks " << i << " and " << j << " overlap";
    }
    for (int second = 0; second < 2; ++second) {
      const int32_t target = second ? a.Link2 : a.Link1;
      // Link values outside the block array, such as a negative one, mean no drawn link and are
      // skipped.
      if (target < 0 || target >= n) continue;
      const TLinkEnds e = DrawnLinkEnds(a, second == 1, blocks[static_cast<size_t>(target)], true);
      const double length = std::hypot(e.X2 - e.X1, e.Y2 - e.Y1);
      for (int32_t k = 0; k < n; ++k) {
        if (k == i || k == target) continue;
        // Samples the segment at unit steps: a link of length 50 is tested at 51 points, t = 0
        // through 50.
        for (double t = 0; t <= length; t += 1) {
          const double x = e.X1 + (e.X2 - e.X1) * t / length, y = e.Y1 + (e.Y2 - e.Y1) * t / length;
          if (inside(blocks[static_cast<size_t>(k)], x, y)) {
            ADD_FAILURE() << "the link from block " << i << " to block " << target << " runs through block " << k;
            // Stops after the first hit so block k is reported once for this link, and moves on to
            // the next block.
            break;
          }
        }
      }
    }
  }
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
      // Test names keep only letters and digits before the ".alg" suffix, so "Lessons/Lesson 1 -
      // Loops.alg" becomes "LessonsLesson1Loops".
      std::string name;
      for (const char *p = info.param.document; *p && std::string(p) != ".alg"; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
}  // namespace quilo
