// quilo-run with statements that do not parse: the compilation fails (exit status 1) with the
// error-list item of that command, --eval prints "Error!" with the message, --tree the partial
// tree and the error line; the same characters in quotes run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "language/text/Cp1250.h"
#include "tests/tools/RunnerProcess.h"
#include "workbench/document/AlgDocument.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

using test::RunResult;

struct BadText {
  const char *name;
  const char *statement;
};

void PrintTo(const BadText &c, std::ostream *os) { *os << c.name; }

const BadText kBadTexts[] = {
    {"TextBeforeAGroup", "x := Sin (0.5)"}, {"TextBeforeACall", "y := 2 Abs(1)"},
    {"TextAfterACall", "y := Abs(1)5"},     {"WriteSplitsACall", "write Abs(-5, 2)"},
    {"UnaryAfterAnOperand", "x := a !b"},   {"OpeningBracketAtTheEnd", "y := a["},
    {"ElementNeverClosed", "y := a[1"},     {"LetterWithAMarkerValue", "x := ű(1)"},
};

class RunnerParseErrors : public test::RunnerTest, public ::testing::WithParamInterface<BadText> {
 protected:
  std::string Program(const std::string &bodyUtf8) { return WriteStraightProgram(Utf8ToCp1250(bodyUtf8)); }
};

TEST_P(RunnerParseErrors, TheCompilationFails) {
  const RunResult r = Run({Program(std::string("write 1\r\n") + GetParam().statement)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");  // nothing ran
  EXPECT_EQ(r.err, "Error: Syntax error. 1 Line 2\n");
}

TEST_P(RunnerParseErrors, EvalPrintsTheError) {
  const RunResult r = Run({"--eval", GetParam().statement, "--eval", "1+1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Error!\nError: Syntax error. \n2\n");
}

INSTANTIATE_TEST_SUITE_P(Statements, RunnerParseErrors, ::testing::ValuesIn(kBadTexts),
                         quilo::test::ByName());

class RunnerQuotedTexts : public RunnerParseErrors {};

TEST_F(RunnerQuotedTexts, TheSameCharactersInQuotesRun) {
  const RunResult r = Run({Program("write 'Sin (0.5)', 'a !b'\r\nx := 'Abs(1)5' + 'ű(1)'\r\nwrite x")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "'Sin (0.5)' = Sin (0.5)\n'a !b' = a !b\nx = Abs(1)5ű(1)\n");
  const RunResult e = Run({"--eval", "'2 Abs(1)'"});
  EXPECT_EQ(e.out, "2 Abs(1)\n");
}

TEST_F(RunnerQuotedTexts, TreeShowsThePartialTreeAndTheError) {
  RunResult r = Run({"--tree", "y := 2 Abs(1)"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "(:= y (function Abs Blad))\nparse error at 2 length 1\n");
  r = Run({"--tree", "write Abs(-5, 2)"});
  EXPECT_EQ(r.out, "(write:2) (write:Abs(-5 _ (function Abs Blad)) 2)\nparse error at 4 length 1\n");
  // a later item that fails shows too, though the report is the first item's
  r = Run({"--tree", "write 1, a[2"});
  EXPECT_EQ(r.out, "(write:a[2 (write:1 _ 1) (array a Blad))\nparse error at 2 length 1\n");
  r = Run({"--tree", "űx := 1"});
  EXPECT_EQ(r.out, "(:= űx 1)\n");
}

}  // namespace
}  // namespace quilo
