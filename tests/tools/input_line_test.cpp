// The lines quilo-run's reads take: their ends, and the longest text a value may hold as the
// bound of a line, with reading stopped where a line passes it. The runner is driven in-process
// here, so that a small text limit stands for the real one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/language/ProgramHarness.h"
#include "tests/support/CaseNames.h"
#include "tests/tools/RunnerProcess.h"
#include "tools/quilo-run/InputLine.h"
#include "tools/quilo-run/RunnerCommands.h"

namespace quilo {
namespace {

using runner::ReadInputLine;
using runner::TInputLine;

struct LineCase {
  const char *name;
  std::string input;
  size_t limit;
  std::vector<std::pair<TInputLine, std::string>> reads;  // up to the first that is no line
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

constexpr TInputLine kLine = TInputLine::Line, kEnd = TInputLine::End, kTooLong = TInputLine::TooLong;
constexpr size_t kChunkAndMore = 200000;  // longer than what one pass of the reader takes

const std::vector<LineCase> kLineCases = {
    {"EndsAndEmptyLines", "a\r\nbc\n\nlast", 8, {{kLine, "a"}, {kLine, "bc"}, {kLine, ""}, {kLine, "last"}, {kEnd, ""}}},
    {"NoInput", "", 8, {{kEnd, ""}}},
    {"AtTheLimit", "abcd\nx\n", 4, {{kLine, "abcd"}, {kLine, "x"}, {kEnd, ""}}},
    {"AtTheLimitWithACarriageReturn", "abcd\r\n", 4, {{kLine, "abcd"}, {kEnd, ""}}},
    {"AtTheLimitAtTheInputsEnd", "abcd", 4, {{kLine, "abcd"}, {kEnd, ""}}},
    {"OnePast", "abcde\nx\n", 4, {{kTooLong, ""}}},
    {"OnePastWithACarriageReturn", "abcde\r\n", 4, {{kTooLong, ""}}},
    {"OnePastAtTheInputsEnd", "abcde", 4, {{kTooLong, ""}}},
    {"ACarriageReturnThatIsPartOfTheLine", "abcd\r\r\n", 4, {{kTooLong, ""}}},
    {"LongerThanOnePass", std::string(kChunkAndMore, 'x') + "\n", kChunkAndMore,
     {{kLine, std::string(kChunkAndMore, 'x')}, {kEnd, ""}}},
    {"LongerThanOnePassAndOnePast", std::string(kChunkAndMore + 1, 'x'), kChunkAndMore, {{kTooLong, ""}}},
};

class InputLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(InputLines, AreReadUpToTheirLimit) {
  const LineCase &c = GetParam();
  std::istringstream in(c.input);
  for (const auto &[result, text] : c.reads) {
    std::string line = "left over";
    EXPECT_EQ(ReadInputLine(in, c.limit, line), result) << text.substr(0, 20);
    EXPECT_EQ(line, text);
  }
}

INSTANTIATE_TEST_SUITE_P(Reads, InputLines, ::testing::ValuesIn(kLineCases), quilo::test::ByName());

TEST(InputLine, ReadingStopsJustPastTheLimit) {
  const std::string input = std::string(1000000, 'x') + "\nnext\n";
  std::istringstream in(input);
  std::string line;
  EXPECT_EQ(ReadInputLine(in, 16, line), kTooLong);
  // The limit, a possible CR and the byte that shows the line is longer.
  EXPECT_EQ(static_cast<size_t>(in.rdbuf()->in_avail()), input.size() - 18);
}

class RunnerReads : public test::RunnerTest {};

// A read whose line passes the longest text a value may hold fails as that read's run-time error,
// whether its variable would take the answer as a list or as a text, and reads no further.
TEST_F(RunnerReads, ALinePastTheTextLimitIsTheReadsOutOfMemory) {
  const testing_support::SmallTextLimit limit(16);
  struct {
    const char *body;
    std::string input;
    int status;
    const char *out, *err;
  } cases[] = {
      {"read a[1]\r\nwrite Length(a[1])", std::string(16, 'x') + "\r\n", 0, "Length(a[1]) = 16\n", ""},
      {"read a[1]\r\nwrite 1", std::string(17, 'x') + "\n", 2, "", "Error: Out of memory.1 Line 1\n"},
      {"read a\r\nwrite 1", std::string(1000000, 'x'), 2, "", "Error: Out of memory.1 Line 1\n"},
  };
  for (const auto &c : cases) {
    runner::RunOptions options;
    options.document = WriteStraightProgram(c.body);
    std::istringstream in(c.input);
    std::ostringstream out, err;
    EXPECT_EQ(runner::RunDocument(options, in, out, err), c.status) << c.body;
    EXPECT_EQ(out.str(), c.out) << c.body;
    EXPECT_EQ(err.str(), c.err) << c.body;
    const size_t taken = c.input.size() - static_cast<size_t>(in.rdbuf()->in_avail());
    EXPECT_LE(taken, 18u) << c.body;
  }
}

}  // namespace
}  // namespace quilo
