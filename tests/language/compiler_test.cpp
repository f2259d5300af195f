/*
 * Checks how TKompilatorVX, driven through Harness, turns a list of flowchart blocks into linked
 * commands. It covers the start and end rules, splitting a block's text into statements with
 * positions, joining condition lines, linking exits, storing command texts, collecting errors and
 * starting afresh on each compilation. Each test builds blocks with Block or Straight, compiles
 * them, and reads Rozkazy, Bledy and the error listing. Some tests then Reset and run with Uruchom
 * to check a variable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CaseNames.h"
#include "language/DecimalSeparator.h"
#include "language/KompilatorVX.h"
#include "tests/language/ProgramHarness.h"

namespace quilo {
namespace {

using testing_support::Block;
using testing_support::Harness;
using testing_support::Straight;

// A document refused by the start and end checks, with the single listed error it should produce.
struct StartEndCase {
  const char *name;
  TBlockArray blocks;
  const char *item;
};

// ctest names a case by the error it expects, so the name reads the same in every run.
void PrintTo(const StartEndCase &c, std::ostream *os) { *os << test::Quoted(c.item); }

class StartEndChecks : public ::testing::TestWithParam<StartEndCase> {};

// A failed start or end check leaves no commands and reports one error tied to no command. The
// number after each message in ListErrors is the block index, here -1.
TEST_P(StartEndChecks, RefuseTheDocumentWithOneError) {
  Harness h;
  EXPECT_FALSE(h.Compile(GetParam().blocks));
  EXPECT_TRUE(h.k.Rozkazy.empty());
  ASSERT_EQ(h.k.Bledy.size(), 1u);
  EXPECT_EQ(h.k.Bledy[0].CommandIndex, -1);
  EXPECT_EQ(h.k.ListErrors(), std::vector<std::string>{GetParam().item});
}

INSTANTIATE_TEST_SUITE_P(
    Documents, StartEndChecks,
    ::testing::Values(
        StartEndCase{"NoStart", {Block(bkKoniec, " ")}, "Error: Algorithm start block not present.-1"},
        StartEndCase{"NoStartNoEnd", {Block(bkPrzetwarzanie, "x:=1")}, "Error: Algorithm start block not present.-1"},
        StartEndCase{"TwoStarts",
                     {Block(bkStart, " ", 2), Block(bkStart, " ", 2), Block(bkKoniec, " ")},
                     "Error: Too many start blocks. The algorithm should have only one start block.-1"},
        StartEndCase{"NoEnd", {Block(bkStart, " ")}, "Error: Algorithm end block not present.-1"}),
    quilo::test::ByName());

TEST(Compiler, StartAndEndOnlyGiveTwoLinkedCommands) {
  Harness h;
  // The end block first: the start block's commands still come first.
  ASSERT_TRUE(h.Compile({Block(bkKoniec, " "), Block(bkStart, " ", 0)}));
  ASSERT_EQ(h.k.CommandCount(), 2);
  // Command 0 is block 1 and leads to command 1, which is block 0 and ends the run with Next -1.
  EXPECT_EQ(h.k.Rozkazy[0].BlockIndex, 1);
  EXPECT_EQ(h.k.Rozkazy[0].Next, 1);
  EXPECT_EQ(h.k.Rozkazy[1].BlockIndex, 0);
  EXPECT_EQ(h.k.Rozkazy[1].Next, -1);
  EXPECT_EQ(h.k.ProgramCounter, 0);
}

// The expected text, line and column of each statement split from one processing block.
struct SplitCase {
  const char *kod;
  std::vector<std::string> texts;
  std::vector<int32_t> lines;
  std::vector<int32_t> columns;
};

void PrintTo(const SplitCase &c, std::ostream *os) { *os << test::Quoted(c.kod); }

class StatementSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StatementSplitting, GivesCommandsWithLinesAndColumns) {
  Harness h;
  ASSERT_TRUE(h.Compile(Straight(GetParam().kod))) << GetParam().kod;
  std::vector<std::string> texts;
  std::vector<int32_t> lines, columns;
  for (const Trozkaz &c : h.k.Rozkazy) {
    // Straight places the statements in block 1; the start and end commands are skipped.
    if (c.BlockIndex != 1) continue;
    texts.push_back(std::string(c.Text()));
    lines.push_back(c.Line);
    columns.push_back(c.Column);
    EXPECT_EQ(c.Length, static_cast<int32_t>(c.Text().size()));
  }
  EXPECT_EQ(texts, GetParam().texts);
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(columns, GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StatementSplitting,
    ::testing::Values(SplitCase{"a:=1;b:=2", {"a:=1", "b:=2"}, {1, 1}, {1, 5}},
                      SplitCase{"a:=1;b:=2;", {"a:=1", "b:=2"}, {1, 1}, {1, 6}},
                      SplitCase{"a:=1;", {"a:=1"}, {1}, {1}},
                      SplitCase{"a:=1\r\n", {"a:=1"}, {1}, {1}},
                      SplitCase{"a:=1\r\n\r\n", {"a:=1", ""}, {1, 2}, {1, 6}},
                      SplitCase{"a:=1\r\n b:=2", {"a:=1", " b:=2"}, {1, 2}, {1, 5}},
                      SplitCase{"x:=1", {"x:=1"}, {1}, {0}}));

// The list of commands is allocated once at the program's size, and the texts lie one after
// another in the program's CommandTexts; each compilation starts both afresh (one compiler for
// all cases, larger programs first).
TEST(Compiler, CommandsAndTheirTextsAreStoredAtTheProgramsSize) {
  // Each case lists every command's text in list order. Start and end give " ", a condition's
  // lines are joined with and, a note gives nothing, and "x:=1;;" gives x:=1 followed by one empty
  // statement.
  struct {
    TBlockArray blocks;
    std::vector<std::string> texts;  // of every command, in the order of the list
  } cases[] = {
      {{Block(bkStart, " ", 1), Block(bkWarunek, "a>0\r\nb>0\r\nc>0", 2, 3), Block(bkPrzetwarzanie, "x:=1;;", 3),
        Block(bkNotatka, "not;a;command"), Block(bkKoniec, " ")},
       {" ", "(a>0) and (b>0) and (c>0)", "x:=1", "", " "}},
      {Straight("a_long_name := a_long_name + 1;b:=2"), {" ", "a_long_name := a_long_name + 1", "b:=2", " "}},
      {Straight("a:=1\r\n\r\n"), {" ", "a:=1", "", " "}},
      {Straight(";"), {" ", "", " "}},
      {Straight("\r\n"), {" ", "", " "}},
      {Straight(""), {" ", " "}},  // the block without commands fails the compilation
      {Straight("x:=1"), {" ", "x:=1", " "}},
  };
  Harness h;
  for (const auto &c : cases) {
    // The return value is ignored, so even a failed compilation must leave the list and the texts
    // consistent.
    h.Compile(c.blocks);
    std::vector<std::string> texts;
    size_t total = 0;
    for (const Trozkaz &command : h.k.Rozkazy) {
      texts.push_back(std::string(command.Text()));
      // Each command's TextAt is the sum of the lengths before it, so the texts lie back to back
      // with nothing between them.
      EXPECT_EQ(command.TextAt, total) << texts.back();
      total += static_cast<size_t>(command.Length);
    }
    EXPECT_EQ(texts, c.texts);
    // Capacity equal to size shows the list was reserved at the program's size rather than grown.
    EXPECT_EQ(h.k.Rozkazy.capacity(), h.k.Rozkazy.size()) << c.texts[1];
    EXPECT_EQ(h.k.CommandTexts.size(), total) << c.texts[1];
  }
  // Clear releases both the texts and the list's storage.
  h.k.Clear();
  EXPECT_TRUE(h.k.CommandTexts.empty());
  EXPECT_EQ(h.k.Rozkazy.capacity(), 0u);
}

TEST(Compiler, ConditionLinesAreJoinedWithAnd) {
  struct {
    const char *kod, *condition;
  } cases[] = {{"  a>0 \t", "a>0"},
               {"a>0\r\nb>0", "(a>0) and (b>0)"},
               {"a>0\r\n", "(a>0) and ()"}};
  // Surrounding blanks and tabs are trimmed. When there are several lines, each is wrapped in
  // brackets and joined with and, so a trailing CRLF adds an empty "()".
  for (const auto &c : cases) {
    Harness h;
    h.Compile({Block(bkStart, " ", 1), Block(bkWarunek, c.kod, 2, 2), Block(bkKoniec, " ")});
    ASSERT_EQ(h.k.CommandCount(), 3) << c.kod;
    const Trozkaz &cond = h.k.Rozkazy[1];
    EXPECT_EQ(cond.Text(), c.condition);
    EXPECT_EQ(cond.Line, 1);
    EXPECT_EQ(cond.Column, 1);
    EXPECT_EQ(cond.Length, static_cast<int32_t>(std::string(c.condition).size()));
  }
}

TEST(Compiler, ABlockWithoutCommandsStopsAtOnce) {
  Harness h;
  // An empty processing block stops the compilation at once. It gives one error tied to block 1
  // and to no command, and the harness records the stop and error events in this order.
  EXPECT_FALSE(h.Compile({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "", 2), Block(bkKoniec, " ")}));
  ASSERT_EQ(h.k.Bledy.size(), 1u);
  EXPECT_EQ(h.k.Bledy[0].Message, "Syntax error - instruction not found.");
  EXPECT_EQ(h.k.Bledy[0].CommandIndex, -1);
  EXPECT_EQ(h.k.Bledy[0].BlockIndex, 1);
  EXPECT_EQ(h.events, (std::vector<std::string>{"ksStopped", "ksError", "skStop"}));
  EXPECT_EQ(h.k.ListErrors(), std::vector<std::string>{"Error: Syntax error - instruction not found.1"});
}

TEST(Compiler, LinksFollowTheExitsOfAConditionByNoYes) {
  // Block 2 is the condition; Link1 -> block 3, Link2 -> block 4.
  for (uint8_t noYes : {0, 1}) {
    Harness h;
    ASSERT_TRUE(h.Compile({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1", 2),
                           Block(bkWarunek, "x>0", 3, 4, noYes), Block(bkPrzetwarzanie, "y:=1", 5),
                           Block(bkPrzetwarzanie, "y:=2", 5), Block(bkKoniec, " ")}));
    // Each block compiles to one command, so command i is block i. Since x>0 holds, the run takes
    // Jump: to y:=1 when noYes is 0, and to y:=2 when it is 1.
    const Trozkaz &cond = h.k.Rozkazy[2];
    if (noYes == 0) {
      EXPECT_EQ(cond.Jump, 3);
      EXPECT_EQ(cond.Next, 4);
    } else {
      EXPECT_EQ(cond.Next, 3);
      EXPECT_EQ(cond.Jump, 4);
    }
    h.k.Reset();
    h.k.Uruchom();
    EXPECT_EQ(h.Text("y"), noYes == 0 ? "1" : "2") << int(noYes);
  }
}

TEST(Compiler, NotesAreNeverCompiledAndLinksToNothingEndTheRun) {
  Harness h;
  ASSERT_TRUE(h.Compile({Block(bkStart, " ", 1), Block(bkNotatka, "", 1), Block(bkPrzetwarzanie, "x:=1", 77),
                         Block(bkKoniec, " ")}));
  // Only start, x:=1 and end compile; the note gets no command.
  EXPECT_EQ(h.k.CommandCount(), 3);
  for (const Trozkaz &c : h.k.Rozkazy) EXPECT_NE(c.BlockIndex, 1);
  EXPECT_EQ(h.k.Rozkazy[0].Next, -1);  // the start block leads to a note
  EXPECT_EQ(h.k.Rozkazy[1].Next, -1);  // block 77 does not exist
}

TEST(Compiler, CompileErrorsAccumulate) {
  Harness h;
  // Every line of the block is compiled even after an earlier one fails, and each error names
  // block 1 and its line.
  EXPECT_FALSE(h.Compile({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=(1\r\ny:=Foo(2)\r\nz:=SIN(1)", 2),
                          Block(bkKoniec, " ")}));
  EXPECT_EQ(h.k.ListErrors(), (std::vector<std::string>{"Error: Brackets do not match1 Line 1",
                                                        "Error: Unknown function name:Foo1 Line 2"}));
  // The line whose brackets failed keeps no tree, while the unknown call still gets a tree with
  // FunctionId -1.
  EXPECT_EQ(h.k.Rozkazy[1].Tree(), nullptr);
  const TwrTree *call = h.k.Rozkazy[2].Tree()->Right();
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->FunctionId, -1);
  const TwrTree *sin = h.k.Rozkazy[3].Tree()->Right();
  ASSERT_NE(sin, nullptr);
  EXPECT_EQ(sin->FunctionId, 27);
}

TEST(Compiler, LiteralsAreReadAndABadOneIsASyntaxError) {
  // The separator is set to ',' first, yet after compiling it reads '.', and both 0.5 and .5 read
  // as reals printed with four decimals.
  SetDecimalSeparator(',');
  Harness h;
  ASSERT_TRUE(h.Compile(Straight("a:=0.5;b:=.5;c:=TRUE;d:=true")));
  EXPECT_EQ(DecimalSeparator(), '.');
  h.k.Reset();
  h.k.Uruchom();
  EXPECT_EQ(h.Text("a"), "0.5000");
  EXPECT_EQ(h.Text("b"), "0.5000");
  TParseErrorInfo info;
  std::string errors;
  // TRUE and true give equal values.
  EXPECT_TRUE(h.k.EvaluateExpression("c == d", info, errors, true).Bool());

  Harness bad;
  EXPECT_FALSE(bad.Compile(Straight("a:=1.2.;b:=+-5")));
  EXPECT_EQ(bad.k.ListErrors(), std::vector<std::string>{"Error: Syntax error. 1 Line 1"});
}

TEST(Compiler, AnUnrecognisedKindCompilesLikeProcessingWithoutAListingRow) {
  Harness h;
  // Kind 42 is no listed block kind, yet its statement compiles and runs; ListProgram shows only
  // the start and end rows.
  ASSERT_TRUE(h.Compile({Block(bkStart, " ", 1), Block(42, "x:=3", 2), Block(bkKoniec, " ")}));
  EXPECT_EQ(h.k.ListProgram(), (std::vector<std::string>{"Start from line 1", "Quit"}));
  h.k.Reset();
  h.k.Uruchom();
  EXPECT_EQ(h.Text("x"), "3");
}

TEST(Compiler, ANewCompilationReplacesEverything) {
  Harness h;
  // A failed compilation followed by a good one leaves no errors and none of the first program's
  // variables.
  EXPECT_FALSE(h.Compile(Straight("x:=Foo(1)")));
  ASSERT_TRUE(h.Compile(Straight("y:=1")));
  EXPECT_TRUE(h.k.Bledy.empty());
  EXPECT_EQ(h.k.FindVariable("x"), -1);
  EXPECT_NE(h.k.FindVariable("y"), -1);
  EXPECT_EQ(h.k.CommandCount(), 3);
}

}  // namespace
}  // namespace quilo
