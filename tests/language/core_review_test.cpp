// Second look at the core's rules: parser positions, statement node lists, keyword steps,
// operators without operands, events and the built-in functions' conversion event.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "InterpreterFixture.h"
#include "ProgramHarness.h"
#include "language/ExpressionParser.h"

namespace quilo {
namespace {

using namespace testing_support;

using CoreReview = Interpreter;

TEST(CoreReviewParser, ErrorPositionCountsWithinTheSubExpression) {
  struct Case {
    const char *text;
    int32_t position, length;
  };
  const Case cases[] = {
      {"a !b", 3, 1},
      {"x := a !b", 4, 1},  // found while splitting " a !b"
      {"x := y not z", 4, 3},
  };
  for (const Case &c : cases) {
    TParseErrorInfo info;
    TwrTree *root = ParseExpression(c.text, info);
    FreeTree(root);
    EXPECT_EQ(info.Failed, 1) << c.text;
    EXPECT_EQ(info.Position, c.position) << c.text;
    EXPECT_EQ(info.Length, c.length) << c.text;
  }
}

TEST_F(CoreReview, StatementNodeLists) {
  TParseErrorInfo info;
  Trozkaz c(&k);
  c.ParseStatement("DIM a[2,3], b", info);
  ASSERT_EQ(c.Nodes.size(), 2u);
  EXPECT_EQ(c.Nodes[0]->Target(), "a");
  EXPECT_EQ(c.Nodes[1]->Target(), "b");  // taken from the end: b is dimensioned first
  EXPECT_EQ(c.Nodes[0]->Left(), c.Nodes[1]);
  EXPECT_EQ(c.Nodes[0]->Value.Text(), "[2,3]");
  EXPECT_EQ(c.Nodes[1]->Text, "[1]");

  c.ParseStatement("DIM = a[3]", info);
  ASSERT_NE(c.Tree(), nullptr);
  EXPECT_EQ(c.Tree()->Target(), "a");
  EXPECT_EQ(c.Tree()->Bounds(), "3");

  c.ParseStatement("DIM a[2]x", info);  // text after the bracket stays part of the name
  EXPECT_EQ(c.Tree()->Target(), "ax");

  c.ParseStatement("READ a, b", info);
  ASSERT_EQ(c.Nodes.size(), 4u);
  EXPECT_EQ(c.Nodes[0]->Token(), "read");
  EXPECT_EQ(c.Nodes[0]->Target(), "b");
  EXPECT_EQ(c.Nodes[1]->Text, "b");
  EXPECT_EQ(c.Nodes[2]->Target(), "a");
  EXPECT_EQ(c.Nodes[3]->Text, "a");
  EXPECT_EQ(c.Tree(), c.Nodes[0]);
  EXPECT_EQ(c.Tree()->Left(), c.Nodes[2]);
  EXPECT_EQ(c.Nodes[2]->Left(), nullptr);

  c.ParseStatement("WRITE a,,b", info);
  int items = 0;
  for (const TwrTree *n = c.Tree(); n; n = n->Left()) ++items;
  EXPECT_EQ(items, 3);
}

TEST_F(CoreReview, StatementParseReports) {
  TParseErrorInfo info;
  Trozkaz c(&k);
  c.ParseStatement("a !b", info);
  EXPECT_EQ(info.Failed, 1);
  c.ParseStatement("DIM a[2]", info);
  EXPECT_EQ(info.Failed, 0);
  EXPECT_EQ(info.Position, 0);
  EXPECT_EQ(info.Length, 0);
  c.ParseStatement("SET a := (1)", info);
  EXPECT_EQ(info.Failed, 0);
  EXPECT_EQ(info.Position, 0);
  // READ and WRITE report their first item, which is parsed last.
  c.ParseStatement("WRITE a !b, c", info);
  EXPECT_EQ(info.Failed, 1);
  c.ParseStatement("WRITE c, a !b", info);
  EXPECT_EQ(info.Failed, 0);
}

struct StepCase {
  std::vector<std::string> statements;
  const char *variable;
  const char *text;
  const char *errors;
  const char *warnings;
};

TEST_F(CoreReview, OperatorsAndTargets) {
  const std::vector<StepCase> cases = {
      // a dereference without any operand reads the missing side as 0; a blank is an operand
      {{"^", "y := 1"}, "y", "1", "", "Lack of argument for operator."},
      {{"y := ^"}, "y", "-64000", "", ""},
      // "~" computes nothing
      {{"x := ~5"}, "x", "?", "", ""},
      // the address of something that is no variable
      {{"p := @5"}, "p", "63999", "", ""},
      // an operator with two operands that lacks its left side; blanks before it are an operand
      {{"x := (* 2)"}, "x", "?", "Operator \"* wymaga dw\xF3" "ch argument\xF3w.", ""},
      {{"x := (^ 2)"}, "x", "?", "Operator \"^ wymaga dw\xF3" "ch argument\xF3w.", ""},
      {{"x := * 2"}, "x", "0", "", ""},
      // DIM empties the cells inside its bounds
      {{"b := 5", "DIM b"}, "b", "?", "", ""},
      // a value list with a line break in it
      {{"SET a := (1,\r\n2)"}, "a", "(1,2)", "", ""},
      // a structure target stores nothing anywhere
      {{"s.t := 5", "x := s"}, "x", "?", "", ""},
      // the text of an array is its first element's
      {{"SET a := ('abc', 'de')", "n := Length(a)"}, "n", "3", "", ""},
      {{"x := Str('abc')"}, "x", "?", "Incorrect type.", ""},
  };
  for (const StepCase &c : cases) {
    Run(c.statements);
    EXPECT_EQ(Var(c.variable), c.text) << c.statements.back();
    EXPECT_EQ(Errors(), c.errors) << c.statements.back();
    EXPECT_EQ(Warnings(), c.warnings) << c.statements.back();
  }
}

TEST_F(CoreReview, StructureAssignmentWithDynamicStructuresOff) {
  k.DynamicStructures = false;
  Run({"s.t := 5", "x := 1"});
  EXPECT_EQ(Errors(), "Structure out of bound error (dynamic structures are off)");
  EXPECT_EQ(Var("x"), "?");
}

TEST_F(CoreReview, VariableChangeEvents) {
  Load({"x := 1", "p := @x", "p^ := 7", "SET a := (1,2)", "DIM d[2]", "y := x++"});
  std::vector<std::pair<TObject *, int32_t>> seen;
  k.OnVariableChange = [&](TObject *sender, int32_t index) { seen.emplace_back(sender, index); };
  RunAll();
  const int32_t x = k.FindVariable("x"), p = k.FindVariable("p"), a = k.FindVariable("a"),
                y = k.FindVariable("y");
  using P = std::pair<TObject *, int32_t>;
  EXPECT_EQ(seen, (std::vector<P>{{&k.Rozkazy[0], x},
                                  {&k.Rozkazy[1], p},
                                  {&k.Rozkazy[2], -1},  // through an address: the whole table
                                  {&k.Rozkazy[3], a},
                                  {&k.Rozkazy[4], k.FindVariable("d")},
                                  {&k.Rozkazy[5], x},  // "++" inside the expression
                                  {&k.Rozkazy[5], y}}));
  EXPECT_EQ(Var("x"), "8");
}

TEST_F(CoreReview, ConversionEventOnlyAfterAResult) {
  std::vector<std::tuple<int32_t, int32_t, std::string>> seen;
  k.OnConversion = [&](TObject *, int32_t from, int32_t to, const std::string &text) {
    seen.emplace_back(from, to, text);
  };
  Run({"x := HexToDec('1', 2)"});
  EXPECT_EQ(Errors(), "Incorrect parameter countHexToDec\"");
  EXPECT_TRUE(seen.empty());
  Run({"x := DecToBin(5)", "y := DecToSystem(16, 255)", "z := OctToDec('17')", "w := BinToHex('1111')",
       "v := DecToOct('8')", "u := DecToHex('255')", "t := HexToBin('F')", "s := BinToDec('101')"});
  using E = std::tuple<int32_t, int32_t, std::string>;
  EXPECT_EQ(seen, (std::vector<E>{{10, 2, "5"}, {10, 16, "255"}, {8, 10, "17"}, {2, 16, "1111"},
                                  {10, 8, "8"}, {10, 16, "255"}, {16, 2, "F"}, {2, 10, "101"}}));
  ExpectTexts({{"x", "101"}, {"y", "FF"}, {"z", "15"}, {"w", "F"}, {"v", "10"}, {"u", "FF"}, {"t", "1111"}, {"s", "5"}});
}

TEST(CoreReviewBlocks, AnExitToNoBlockEndsTheRunLikeAnEndBlock) {
  using testing_support::Block;
  testing_support::Harness h;
  // The processing block leads nowhere; the end block is never reached.
  ASSERT_TRUE(h.Prepare({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1;y:=2", -1), Block(bkKoniec, " ")}));
  h.k.Uruchom();
  EXPECT_EQ(h.Text("x"), "1");
  EXPECT_EQ(h.Text("y"), "2");
  EXPECT_TRUE(h.k.IsFinished());
  EXPECT_TRUE(h.k.Bledy.empty());
  EXPECT_EQ(h.k.Rozkazy[2].Next, -1);  // y:=2 leads nowhere; the end block (command 3) never runs
}

}  // namespace
}  // namespace quilo
