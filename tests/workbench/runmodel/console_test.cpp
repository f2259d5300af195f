/*
 * Checks the console model on its own, against one compiler instance. When no read waits, a typed
 * line is evaluated at once. Older and Newer walk back and forth through the command history,
 * which keeps a bounded number of lines. A waiting read takes the typed line as its answer instead
 * of evaluating it. The console is built on the fixture's TKompilatorVX, so names that
 * EvaluateImmediately declares in k are seen by later console lines. Enter returns false when it
 * evaluated the line and true when a read took it.
 */
#include <gtest/gtest.h>

#include <string>

#include "workbench/runmodel/Console.h"

namespace quilo::test {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  // k is declared before console because members are built in declaration order, and console is
  // constructed on k.
  TKompilatorVX k;
  TConsole console{k};

  // What Enter shows for a line typed while no read waits.
  std::string Shown(const std::string &line) {
    // Seeded with a marker, so a case where Enter writes nothing shows up as untouched.
    std::string shown = "untouched";
    EXPECT_FALSE(console.Enter(line, shown)) << line;
    return shown;
  }
};

TEST_F(ConsoleTest, ImmediateEvaluationShowsTheResultOrTheErrors) {
  const struct {
    const char *line, *shown;
  } cases[] = {
      {"2+3", "Result = 5"},
      {"'abc'", "Result = abc"},
      {"''", "Executed."},
      {"' \xC2\xA0'", "Executed."},                     // only blanks, the no-break space too
      {"'\xC4\x85\xC5\x82'", "Result = \xC4\x85\xC5\x82"},  // "ął" through code page 1250 and back
      {"' a '", "Result =  a "},                        // a result keeps its blanks
  };
  for (const auto &c : cases) EXPECT_EQ(Shown(c.line), c.shown) << c.line;

  EXPECT_EQ(Shown("("), "Error: Brackets do not match");
  // EvaluateImmediately keeps the errors apart from the value; on a failed evaluation ValueText
  // stays empty.
  const TImmediateResult raw = EvaluateImmediately(k, "(", false);
  EXPECT_EQ(raw.Errors, "Error: Brackets do not match");
  EXPECT_TRUE(raw.ValueText.empty());

  // The console declares nothing by itself; the runner's evaluation does.
  EXPECT_NE(Shown("undeclared1 + 1").rfind("Result", 0), 0u);
  // With true, as the runner passes it, the assignment declares undeclared2 in k, so the console
  // can read it afterwards: 4 * 2 gives 8.
  EXPECT_TRUE(EvaluateImmediately(k, "undeclared2 := 4", true).Errors.empty());
  EXPECT_EQ(Shown("undeclared2 * 2"), "Result = 8");
}

TEST_F(ConsoleTest, HistoryWalksBackAndForthAndKeepsTheLastTwenty) {
  EXPECT_EQ(console.Older(), nullptr) << "an empty history shows nothing";
  EXPECT_EQ(console.Newer(), nullptr);
  std::string shown;
  console.Enter("1", shown);
  ASSERT_NE(console.Older(), nullptr);
  EXPECT_EQ(*console.Older(), "1") << "the oldest entry stays";
  EXPECT_EQ(console.Newer(), nullptr) << "past the newest: the line stays";
  console.Enter("2", shown);
  console.Enter("3", shown);
  EXPECT_EQ(*console.Older(), "2") << "the walk starts after the newest but one";
  EXPECT_EQ(*console.Older(), "1");
  EXPECT_EQ(*console.Newer(), "2");
  EXPECT_EQ(*console.Newer(), "3");
  EXPECT_EQ(console.Newer(), nullptr);
  // After walking back to 1 and forward past 3, the index is 3, one past the last of the three
  // entries.
  EXPECT_EQ(console.HistoryIndex(), 3);

  // The 3 entries plus 25 pushes make 28 lines, more than the limit; the oldest drop out, so
  // twenty remain, running from 5 to 24.
  for (int i = 0; i < 25; ++i) console.PushHistory(std::to_string(i));
  ASSERT_EQ(console.History().size(), static_cast<size_t>(MaxConsoleHistory));
  EXPECT_EQ(console.History().front(), "5");
  EXPECT_EQ(console.History().back(), "24");
  EXPECT_EQ(console.HistoryIndex(), MaxConsoleHistory) << "once full, the walk starts after the newest";
  EXPECT_EQ(*console.Older(), "24");

  console.ClearHistory();
  EXPECT_TRUE(console.History().empty());
  EXPECT_EQ(console.HistoryIndex(), 0);
}

TEST_F(ConsoleTest, AWaitingReadTakesTheLineAsItsAnswerWithoutEvaluatingIt) {
  console.Prompt = kConsoleInputPrompt;
  console.InputMode = true;
  EXPECT_TRUE(console.CaretAtPrompt(1));
  EXPECT_FALSE(console.CaretAtPrompt(2));
  std::string shown = "untouched";
  EXPECT_TRUE(console.Enter("x\xC5\x82:=5", shown));  // "xł:=5"
  EXPECT_EQ(shown, "untouched");
  EXPECT_EQ(console.Answer, "x\xB3:=5") << "the answer is code page 1250";
  EXPECT_EQ(console.History().back(), "x\xC5\x82:=5") << "the history keeps what was typed";
  EXPECT_EQ(console.Prompt, kConsolePrompt);
  EXPECT_TRUE(console.InputMode) << "the caller ends the read";
  // EndInput reports true only when it ends a waiting read; after that, Enter evaluates lines
  // again and returns false.
  EXPECT_TRUE(console.EndInput());
  EXPECT_FALSE(console.EndInput());
  EXPECT_FALSE(console.Enter("1", shown));

  // Esc cancels a waiting read with an empty answer and does nothing otherwise.
  console.Answer = "old";
  EXPECT_FALSE(console.CancelInput());
  EXPECT_EQ(console.Answer, "old");
  console.InputMode = true;
  // With a read waiting, Esc ends it and empties the answer.
  EXPECT_TRUE(console.CancelInput());
  EXPECT_EQ(console.Answer, "");
}

}  // namespace
}  // namespace quilo::test
