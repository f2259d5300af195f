/*
 * Tests the compiler's listings and immediate evaluation through the Harness helper, which
 * compiles or prepares flowcharts built from Block, Straight and Loop descriptions. ListErrors
 * gives errors first, then warnings, each with its block and line. It lists at most
 * kMaxListedWarnings warnings and ends with a line counting the rest. ListProgram and
 * ListProgramRow give one row per listed command; DescribeWord, FindCommand and GetCommandSpan map
 * words and block lines to descriptions and commands. EvaluateExpression runs one text against the
 * live program state and returns errors as text, leaving Bledy empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "tests/language/ProgramHarness.h"

namespace quilo {
namespace {

using namespace testing_support;
using V = std::vector<std::string>;

TEST(Listings, ErrorsThenWarningsEachWithItsBlockAndLine) {
  Harness h;
  EXPECT_FALSE(h.Compile({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "Suma:=1", 2),
                          Block(bkPrzetwarzanie, "a:=1\r\nsuma:=2\r\ny:=Foo(1)", 3),
                          Block(bkPrzetwarzanie, "suma:=3", 4), Block(bkKoniec, " ")}));
  EXPECT_TRUE(h.k.HasErrors());
  const std::string similar =
      "A variable with a similar name already exists \"suma\", o nazwie \"Suma\". Because variable name is case sensitive";
  EXPECT_EQ(h.k.ListErrors(), (V{"Error: Unknown function name:Foo2 Line 3", "Warning: " + similar + "2 Line 2",
                                 "Warning: " + similar + "3 Line 1"}));
}

// Spelling n of "abcdefg": the letters whose bit is set in n upper case.
std::string Spelling(int n) {
  std::string name = "abcdefg";
  for (size_t bit = 0; bit < name.size(); ++bit)
    if (n & (1 << bit)) name[bit] = static_cast<char>(name[bit] - 32);
  return name;
}

// The first `count` spellings, one statement each: the use of spelling n warns once for each of
// the n spellings declared before it.
std::string Spellings(int count) {
  std::string body;
  // Statements are joined by \r\n, with none before the first, so statement n sits on line n + 1.
  for (int n = 0; n < count; ++n) body += (n ? "\r\n" : "") + Spelling(n) + ":=1";
  return body;
}

TEST(Listings, WarningListKeepsItsFirstThousandEntriesAndCountsTheRest) {
  Harness h;
  // Spelling n warns n times, so 47 spellings give 0 + 1 + ... + 46 = 1081 warnings: 1000 are kept
  // and 81 are only counted, making 1001 list items with the count line.
  ASSERT_TRUE(h.Compile(Straight(Spellings(47))));  // 46 * 47 / 2 = 1081 warnings
  EXPECT_EQ(h.k.Ostrzezenia.size(), TKompilatorVX::kMaxListedWarnings);
  std::vector<std::string> items = h.k.ListErrors();
  ASSERT_EQ(items.size(), 1001u);
  EXPECT_EQ(items.back(), "Warning: 81 more warnings are not listed.");
  // 990 warnings for the first 45 spellings, then the tenth of the 46th.
  EXPECT_EQ(items[999].rfind("Warning: A variable with a similar name already exists \"" + Spelling(45) +
                                 "\", o nazwie \"" + Spelling(9) + "\"",
                             0),
            0u)
      << items[999];

  // A reset annotates again: the same list, not a longer count.
  h.k.Reset();
  // Reset annotates the program again without adding to the count, so the list is unchanged.
  EXPECT_EQ(h.k.ListErrors(), items);

  // Exactly at the bound nothing is left out.
  ASSERT_TRUE(h.Compile(Straight(Spellings(45) + "\r\n" + Spelling(10) + ":=2")));  // 990 + 10
  EXPECT_EQ(h.k.Ostrzezenia.size(), 1000u);
  EXPECT_EQ(h.k.WarningsNotListed, 0);
  EXPECT_EQ(h.k.ListErrors().size(), 1000u);

  // A new compilation starts a new count.
  ASSERT_TRUE(h.Compile(Straight("x:=1;X:=2")));
  EXPECT_EQ(h.k.ListErrors().size(), 1u);
}

TEST(Listings, ImmediateEvaluationGetsAWarningLineForEverySimilarName) {
  Harness h;
  // Prepare alone is enough for EvaluateExpression to see the declared spellings.
  ASSERT_TRUE(h.Prepare(Straight(Spellings(47))));
  std::string errors;
  TParseErrorInfo info;
  // "abcdefG" is Spelling(64), not among those declared, so it resembles all 47, and no cap
  // applies to this text.
  h.k.EvaluateExpression("abcdefG", info, errors, true);
  // One line for each of the 47 spellings declared before it.
  size_t lines = 0;
  // The search restarts one past each match so every "Warning: " is counted once.
  for (size_t p = errors.find("Warning: "); p != std::string::npos; p = errors.find("Warning: ", p + 1)) ++lines;
  EXPECT_EQ(lines, 47u);
}

TEST(Listings, ProgramRowsByBlockKind) {
  Harness h;
  ASSERT_TRUE(h.Compile(Straight("x:=1")));
  EXPECT_FALSE(h.k.HasErrors());
  EXPECT_EQ(h.k.ListProgram(), (V{"Start from line 1", "Executex:=1 then jump to line 2", "Quit"}));

  ASSERT_TRUE(h.Compile({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, " ", 2), Block(bkWezel, " ", 3),
                         Block(bkWeWY, "write 1", 4), Block(bkWarunek, "x>0", 6, 5),
                         Block(bkPrzetwarzanie, " y:=1", 7), Block(bkWarunek, " ", 7, 7),
                         Block(bkKoniec, " ")}));
  EXPECT_EQ(h.k.ListProgram(), (V{"Start from line 1", "No command, Jump to line 2", "Node, jump to line 3",
                                  "Conditional blockjump to line 4",
                                  "If x>0 then jump to line 5 otherwise jump to line 6",
                                  "Execute y:=1 then jump to line 7", "No command, Jump to line7", "Quit"}));
  // ShowPseudocode returns a fixed text here.
  EXPECT_EQ(h.k.ShowPseudocode(), "Pseudocode not available");
}

// The listing draws its rows one at a time: each command's row is the listing's, and a command of
// a kind with no row (a damaged document's block) gives none.
TEST(Listings, ProgramRowOfEachCommand) {
  Harness h;
  // There are 8 commands: the start, two from the kind-9 block, the condition, one per line of the
  // three-line block (two of them empty) and the end; the two kind-9 commands have no row, which
  // leaves six.
  ASSERT_TRUE(h.Compile({Block(bkStart, " ", 1), Block(9, "a:=1\r\nb:=2", 2), Block(bkWarunek, "x>0", 3, 4),
                         Block(bkPrzetwarzanie, "\r\n\r\ny:=1", 4), Block(bkKoniec, " ")}));
  ASSERT_EQ(h.k.CommandCount(), 8);
  V rows;
  std::string row = "left from before";
  for (int32_t i = 0; i < h.k.CommandCount(); ++i) {
    const bool listed = h.k.ListProgramRow(i, row);
    EXPECT_EQ(listed, h.k.Rozkazy[i].BlockKind != 9) << i;
    if (listed)
      rows.push_back(row);
    else
      EXPECT_EQ(row, "") << i;
  }
  EXPECT_EQ(rows, h.k.ListProgram());
  EXPECT_EQ(rows, (V{"Start from line 1", "If x>0 then jump to line 7 otherwise jump to line 4",
                     "Execute then jump to line 5", "Execute then jump to line 6", "Executey:=1 then jump to line 7",
                     "Quit"}));
  for (const int32_t outside : {-1, h.k.CommandCount()}) {
    row = "x";
    // Indexes outside the commands also return false and clear the row.
    EXPECT_FALSE(h.k.ListProgramRow(outside, row));
    EXPECT_EQ(row, "");
  }
}

TEST(Listings, DescribeWord) {
  Harness h;
  ASSERT_TRUE(h.Compile(Straight("x:=1")));
  struct {
    const char *word;
    bool known;
    const char *description;
  } cases[] = {
      {"sin", true, " - Function: Returns Sin of the given angle\r\rEx: a := Sin( angle )"},
      {"dim", true, " - Array and table size defining keyword"},
      {"Read", true, " - Input block defining keyword (data entry)"},
      {"WRITE", true, " - Output block defining keyword (data display)"},
      {"set", true, " - Table data entry keyword"},
      {"struct", true, " - Structure declaration keyword"},
      {"x", false, ""},
      {"nothing", false, ""},
  };
  // Keywords and functions are described case-insensitively; plain variables and unknown words
  // give false and an empty description.
  for (const auto &c : cases) {
    std::string d = "stale";
    EXPECT_EQ(h.k.DescribeWord(c.word, d), c.known) << c.word;
    EXPECT_EQ(d, c.description) << c.word;
  }
  // Once sin is a program variable, the word is no longer described as a function.
  ASSERT_TRUE(h.Compile(Straight("sin:=1")));
  std::string d;
  EXPECT_FALSE(h.k.DescribeWord("sin", d));
  EXPECT_EQ(d, "");
}

TEST(Listings, CommandsOfABlockLine) {
  Harness h;
  ASSERT_TRUE(h.Compile({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "a:=1;b:=2\r\nc:=3;d:=4;", 2),
                         Block(bkKoniec, " ")}));
  struct {
    int32_t block, line, command, column, length;
  } cases[] = {
      {1, 1, 1, 1, 10},    // a:=1;b:=2 and the line break after it
      {1, 2, 3, 11, 10},   // c:=3;d:=4; (the separator included)
      {1, 3, -1, -1, 0},
      {0, 1, 0, 0, 2},     // the start block's " " without a separator
      {5, 1, -1, -1, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(h.k.FindCommand(c.block, c.line), c.command) << c.block << ":" << c.line;
    int32_t column = 99, length = 99;
    h.k.GetCommandSpan(c.block, c.line, column, length);
    EXPECT_EQ(column, c.column) << c.block << ":" << c.line;
    EXPECT_EQ(length, c.length) << c.block << ":" << c.line;
  }
}

TEST(ImmediateEvaluation, ResultsAndErrorTexts) {
  Harness h;
  struct {
    const char *text;
    bool autoDeclare;
    const char *value;  // the value as written text
    const char *errors;
  } cases[] = {
      {"1+2", true, "3", ""},
      {"(1+2", true, "Error!", "Error: Brackets do not match"},
      {"7/2", true, "3.5", ""},
      {"Foo(1)", true, "Error!", "Error: Unknown function name:Foo"},
      {"1 div 0", true, "Error!", "Error: Division by zero."},
      {"q+1", false, "Error!", "Error: Variable q\" nie jest zadeklarowana!"},
      {"'a'+'b'", true, "ab", ""},
  };
  for (const auto &c : cases) {
    TParseErrorInfo info;
    // The starting value 7 shows which runs set Failed: a bracket mismatch leaves it alone, and
    // every other row clears it to 0.
    info.Failed = 7;
    std::string errors = "stale";
    const Variant v = h.k.EvaluateExpression(c.text, info, errors, c.autoDeclare);
    // Among reals only 3.5 is told apart; any other real would show as "?".
    const std::string text = v.IsText() ? v.Text() : v.IsInt() ? std::to_string(v.Int())
                             : v.IsReal() && v.Real() == 3.5 ? "3.5" : "?";
    EXPECT_EQ(text, c.value) << c.text;
    EXPECT_EQ(errors, c.errors) << c.text;
    if (std::string(c.text) == "(1+2")
      EXPECT_EQ(info.Failed, 7) << "left unchanged";
    else
      EXPECT_EQ(info.Failed, 0) << c.text;
    // Whatever the outcome, EvaluateExpression puts the mode flags back and leaves no collected
    // texts or Bledy entries behind.
    EXPECT_FALSE(h.k.ExpressionMode);
    EXPECT_TRUE(h.k.AutoDeclare);
    EXPECT_TRUE(h.k.ExpressionErrors.empty());
    EXPECT_TRUE(h.k.Bledy.empty());
  }
}

TEST(ImmediateEvaluation, WorksOnTheLiveProgram) {
  Harness h;
  h.Prepare(Loop("i:=0;s:=0", "i<4", "i:=i+1;s:=s+i"), {});
  h.k.NastepnyBlok();
  h.k.NastepnyBlok();
  h.k.NastepnyBlok();
  h.k.NastepnyBlok();  // one turn of the loop: i = 1, s = 1
  TParseErrorInfo info;
  std::string errors;
  EXPECT_EQ(h.k.EvaluateExpression("s*10+i", info, errors, false).Int(), 11);
  const int changes = h.variableEvents;
  // An assignment made by evaluation raises variable-change events like one made by the program.
  EXPECT_EQ(h.k.EvaluateExpression("s:=100", info, errors, false).Int(), 100);
  EXPECT_GT(h.variableEvents, changes);
  // WRITE goes to the output handler, and the evaluation itself returns an empty value.
  EXPECT_EQ(h.k.EvaluateExpression("write s", info, errors, false).Type(), VarType::Empty);
  EXPECT_EQ(h.output, V{"s = 100"});
  EXPECT_EQ(h.k.EvaluateExpression("t:=5", info, errors, true).Int(), 5);  // declared on the spot
  EXPECT_NE(h.k.FindVariable("t"), -1);
  h.k.Uruchom();
  EXPECT_EQ(h.Text("s"), "109");  // 100 + 2 + 3 + 4

  // A run-time error of an evaluation ends the compiled program but records no entry.
  h.Prepare(Loop("i:=0", "i<4", "i:=i+1"), {});
  h.k.NastepnyBlok();
  EXPECT_EQ(h.k.EvaluateExpression("1 div 0", info, errors, true).Text(), "Error!");
  EXPECT_TRUE(h.k.IsFinished());
  EXPECT_TRUE(h.k.Bledy.empty());
}

TEST(ImmediateEvaluation, AnIncrementIsAppliedOnce) {
  Harness h;
  TParseErrorInfo info;
  std::string errors;
  h.k.EvaluateExpression("x:=5", info, errors, true);
  // x++ returns the old 5 and stores 6 exactly once, so the next read sees 6 and --x then gives 5.
  EXPECT_EQ(h.k.EvaluateExpression("x++", info, errors, true).Int(), 5);
  EXPECT_EQ(h.k.EvaluateExpression("x", info, errors, true).Int(), 6);
  EXPECT_EQ(h.k.EvaluateExpression("--x", info, errors, true).Int(), 5);
}

}  // namespace
}  // namespace quilo
