// quilo-run whose standard input cannot be read or whose standard output cannot be written: the
// failure is no success, it ends with status 5 and the system's reason on standard error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CaseNames.h"
#include "tests/tools/RunnerProcess.h"

namespace quilo {
namespace {

using test::RunResult;

struct StreamCase {
  const char *name;
  const char *body;  // a straight program, or none
  std::vector<std::string> options;
  const char *input;   // shell redirection; "<FOLDER" is the test's folder
  const char *output;  // shell redirection
  int status;
  int error;         // the reason on standard error, 0 for none
  bool reading;      // a read failed, else a write
};

void PrintTo(const StreamCase &c, std::ostream *os) { *os << c.name; }

class StandardStreams : public test::RunnerTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StandardStreams, FailWithTheSystemsReason) {
  const StreamCase &c = GetParam();
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::vector<std::string> args = c.options;
  if (c.body) args.push_back(WriteStraightProgram(c.body));
  for (std::string &a : args)
    if (a == "DOCUMENT") a = WriteStraightProgram("x:=1");
  const std::string input = std::string(c.input) == "<FOLDER" ? "<" + test::Quote(dir) : c.input;
  const RunResult r = RunRedirected(args, input, c.output);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (!c.error) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.err, std::string("Error: ") + (c.reading ? "reading standard input" : "writing standard output") +
                         " failed: " + std::strerror(c.error) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardStreams,
    ::testing::Values(
        StreamCase{"InputClosed", "read a\r\nwrite a", {}, "<&-", ">/dev/null", 5, EBADF, true},
        StreamCase{"InputAFolder", "read a\r\nwrite a", {}, "<FOLDER", ">/dev/null", 5, EISDIR, true},
        StreamCase{"OutputFull", "write 1", {}, "</dev/null", ">/dev/full", 5, ENOSPC, false},
        StreamCase{"OutputClosed", "write 1", {}, "</dev/null", ">&-", 5, EBADF, false},
        StreamCase{"ListingOutputFull", "x:=1", {"--listing"}, "</dev/null", ">/dev/full", 5, ENOSPC, false},
        StreamCase{"VarsOutputFull", "x:=1", {"--vars"}, "</dev/null", ">/dev/full", 5, ENOSPC, false},
        StreamCase{"EvalOutputClosed", nullptr, {"--eval", "1+2"}, "</dev/null", ">&-", 5, EBADF, false},
        StreamCase{"TreeOutputFull", nullptr, {"--tree", "1+2"}, "</dev/null", ">/dev/full", 5, ENOSPC, false},
        StreamCase{"DumpOutputFull", nullptr, {"--dump", "DOCUMENT"}, "</dev/null", ">/dev/full", 5, ENOSPC, false},
        StreamCase{"HelpOutputClosed", nullptr, {"--help"}, "</dev/null", ">&-", 5, EBADF, false},
        // Nothing read and nothing written: nothing failed.
        StreamCase{"NeitherUsed", "x:=1", {}, "<&-", ">&-", 0, 0, false}),
    quilo::test::ByName());

}  // namespace
}  // namespace quilo
