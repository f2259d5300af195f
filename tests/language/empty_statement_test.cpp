// Empty statements: every empty line of a block is a command, so a document may hold millions of
// them. Each keeps no tree, no text and no decoded block of its own, and still runs, steps and
// stops at a breakpoint as a command does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/KompilatorVX.h"
#include "tests/language/ProgramHarness.h"
#include "tests/support/HeapInUse.h"

namespace quilo {
namespace {

using testing_support::Harness;
using testing_support::Straight;

constexpr int kEmptyLines = 20000;

std::string Flood(int lines) {
  std::string text = "x:=1";
  for (int i = 0; i < lines; ++i) text += "\r\n";
  return text + "y:=2;;  ;";
}

using test::HeapInUse;
using test::kHeapIsCounted;

TEST(EmptyStatements, KeepNoTreeNoTextAndNoBlockOfTheirOwn) {
  Harness h;
  malloc_trim(0);
  const size_t before = HeapInUse();
  ASSERT_TRUE(h.Compile(Straight(Flood(kEmptyLines))));
  const size_t compiled = HeapInUse();
  // start, x:=1, the lines after it, y:=2, an empty statement and one of blanks, end
  ASSERT_EQ(h.k.CommandCount(), kEmptyLines + 5);
  int empty = 0, withNodes = 0;
  for (const Trozkaz &c : h.k.Rozkazy) {
    const std::string_view text = c.Text();
    if (text.find_first_not_of(' ') != std::string_view::npos) {
      EXPECT_NE(c.Tree(), nullptr) << text;
      continue;
    }
    ++empty;
    if (!c.Nodes.empty()) ++withNodes;
  }
  EXPECT_EQ(empty, kEmptyLines + 3);  // the blanks of start and end too
  EXPECT_EQ(withNodes, 0);
  EXPECT_EQ(h.k.CommandTexts, " x:=1y:=2   ");
  EXPECT_EQ(h.k.TreeChunks.ChunkCount(), 1u);  // the two assignments' nodes

  h.k.Reset();
  h.k.OnStep = nullptr;  // a recorded event per command would cost more than the commands
  const size_t reset = HeapInUse();
  h.k.Uruchom();
  EXPECT_TRUE(h.k.IsFinished());
  EXPECT_FALSE(h.k.HasErrors());
  EXPECT_EQ(h.Text("y"), "2");
  if (kHeapIsCounted) {
    // The command itself and nothing beside it; a run decodes an empty command into nothing.
    EXPECT_LT(compiled - before, kEmptyLines * (sizeof(Trozkaz) + 8));
    EXPECT_LT(HeapInUse() - reset, size_t{kEmptyLines});
  }
}

TEST(EmptyStatements, StepAndStopAsCommands) {
  Harness h;
  // The breakpoint on the second empty line of the block (its line 3).
  ASSERT_TRUE(h.Prepare(Straight("x:=1\r\n\r\n\r\nx:=2"), {TBreakPoint{1, 3}}));
  h.k.Uruchom();
  ASSERT_EQ(h.k.ProgramCounter, 3);
  EXPECT_EQ(h.k.Rozkazy[3].Line, 3);
  EXPECT_EQ(h.Text("x"), "1");
  // One micro-step passes an empty command, as one instruction does.
  h.events.clear();
  EXPECT_TRUE(h.k.NastepnaMikroInstrukcja());
  EXPECT_EQ(h.k.ProgramCounter, 4);
  EXPECT_EQ(h.StepsOnly(), std::vector<std::string>{"skMicroInstruction"});
  EXPECT_EQ(h.k.CurrentMicroNode(), h.k.Rozkazy[4].Nodes.back());
  EXPECT_TRUE(h.k.NastepnaInstrukcja());
  EXPECT_EQ(h.Text("x"), "2");
  EXPECT_TRUE(h.k.NastepnyBlok());
  EXPECT_TRUE(h.k.IsFinished());
}

}  // namespace
}  // namespace quilo
