// Statements the parser cannot read: they fail the compilation and the immediate evaluation
// instead of running with a wrong value; the same characters in quotes still run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "tests/language/ProgramHarness.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

using testing_support::Block;
using testing_support::Harness;
using testing_support::Straight;

struct BadStatement {
  const char *name;
  std::string text;
};

void PrintTo(const BadStatement &c, std::ostream *os) { *os << c.name; }

const std::string kDeep = std::string(kMaxBracketNesting + 1, '(') + "a" + std::string(kMaxBracketNesting + 1, ')');

const BadStatement kBadStatements[] = {
    {"TextBeforeAGroup", "x := Sin (0.5)"},
    {"TextBeforeACall", "y := 2 Abs(1)"},
    {"TextAfterACall", "y := Abs(1)5"},
    {"TextAfterAnElement", "y := a[1] 5"},
    {"CallAfterACall", "y := f(1)(2)"},
    {"WriteSplitsACall", "write Abs(-5, 2)"},
    {"LaterWriteItem", "write 1, a[2"},
    {"ReadItem", "read x, a[1]5"},
    {"ElementNeverClosed", "y := a[1"},
    {"OpeningBracketAtTheEnd", "y := a["},
    {"UnaryAfterAnOperand", "x := a !b"},
    {"NotAfterAnOperand", "x := a not b"},
    {"GroupAfterAGroup", "x := (a)(b)"},
    {"NestedTooDeep", "x := " + kDeep},
};

class CompiledParseErrors : public ::testing::TestWithParam<BadStatement> {};

TEST_P(CompiledParseErrors, FailTheCompilationForThatCommand) {
  Harness h;
  // the bad statement is the second one of the block, so its line and command are checked
  EXPECT_FALSE(h.Compile(Straight("z := 1\r" + GetParam().text)));
  EXPECT_EQ(h.k.ListErrors(), std::vector<std::string>{"Error: Syntax error. 1 Line 2"});
  ASSERT_EQ(h.k.Bledy.size(), 1u);
  EXPECT_EQ(h.k.Bledy[0].CommandIndex, 2);
  EXPECT_EQ(h.k.Bledy[0].BlockIndex, 1);
  // nothing of it is left to run, and no variable "Blad" appears
  EXPECT_EQ(h.k.Rozkazy[2].Tree(), nullptr);
  EXPECT_TRUE(h.k.Rozkazy[2].Nodes.empty());
  EXPECT_EQ(h.k.FindVariable("Blad"), -1);
}

TEST_P(CompiledParseErrors, GiveErrorInImmediateEvaluation) {
  Harness h;
  TParseErrorInfo info;
  std::string errors;
  EXPECT_EQ(h.k.EvaluateExpression(GetParam().text, info, errors, true).Text(), "Error!");
  EXPECT_EQ(errors, "Error: Syntax error. ");
  EXPECT_EQ(h.k.FindVariable("Blad"), -1);
}

INSTANTIATE_TEST_SUITE_P(Statements, CompiledParseErrors, ::testing::ValuesIn(kBadStatements),
                         quilo::test::ByName());

TEST(ParseErrors, AConditionBlockThatDoesNotParseFailsToo) {
  Harness h;
  EXPECT_FALSE(h.Compile({Block(bkStart, " ", 1), Block(bkWarunek, "Sin (0.5) > 0", 2, 2), Block(bkKoniec, " ")}));
  EXPECT_EQ(h.k.ListErrors(), std::vector<std::string>{"Error: Syntax error. 1 Line 1"});
}

TEST(ParseErrors, EveryBadStatementIsListed) {
  Harness h;
  EXPECT_FALSE(h.Compile(Straight("x := Sin (0.5)\ry := 1\rwrite Abs(-5, 2)")));
  EXPECT_EQ(h.k.ListErrors(),
            (std::vector<std::string>{"Error: Syntax error. 1 Line 1", "Error: Syntax error. 1 Line 3"}));
}

TEST(ParseErrors, TheSameCharactersInQuotesRun) {
  Harness h;
  ASSERT_TRUE(h.Prepare(Straight("write 'Sin (0.5)'\rx := 'Abs(1)5' + '2 Abs(1)'\rwrite x, 'a !b'")));
  h.k.Uruchom();
  EXPECT_TRUE(h.k.Bledy.empty());
  EXPECT_EQ(h.output, (std::vector<std::string>{"'Sin (0.5)' = Sin (0.5)", "x = Abs(1)52 Abs(1)", "'a !b' = a !b"}));
  TParseErrorInfo info;
  std::string errors;
  EXPECT_EQ(h.k.EvaluateExpression("'Sin (0.5)'", info, errors, true).Text(), "Sin (0.5)");
  EXPECT_EQ(errors, "");
}

TEST(ParseErrors, WellFormedCallsAndElementsStillRun) {
  Harness h;
  ASSERT_TRUE(h.Prepare(Straight("dim a[3]\ra[1] := 4\rx := (Abs(-5)) + a[1] - -Abs(1) + Length('ab')\rwrite x, a[1]")));
  h.k.Uruchom();
  EXPECT_TRUE(h.k.Bledy.empty());
  EXPECT_EQ(h.output, (std::vector<std::string>{"x = 12.0000", "a[1] = 4"}));
}

// Such a condition was read as the call alone (true here); now it is an error that ends the run,
// never a stop.
TEST(ParseErrors, ABreakPointConditionThatDoesNotParseIsAnErrorNeverAStop) {
  Harness h;
  TBreakPoint bp;
  bp.BlockIndex = 1;
  bp.Line = 1;
  bp.Conditional = true;
  bp.Condition = "0 Abs(1)";
  ASSERT_TRUE(h.Prepare(Straight("x := 1"), {bp}));
  h.k.Uruchom();
  EXPECT_FALSE(h.k.BreakPointHit);
  ASSERT_EQ(h.k.Bledy.size(), 1u);
  EXPECT_EQ(h.k.Bledy[0].Message, "Breakpoint condition \"0 Abs(1)\": Syntax error. ");
  EXPECT_EQ(h.Text("x"), "?");
}

}  // namespace
}  // namespace quilo
