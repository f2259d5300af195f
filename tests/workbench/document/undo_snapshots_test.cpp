/*
 * Tests undo snapshots on TWorkbenchState, using a host that counts calls to
 * DiscardCompiledProgram. Each test opens a document with Nowy1Click, edits Bloki, and pushes
 * snapshots onto the active document's UndoStack in OtwartePliki. It then checks the blocks,
 * DocumentModified and the discard counts after pushes, undos, document switches and clears.
 * Nowy1Click records the new document as its first snapshot, so one Change leaves two entries.
 */
#include <gtest/gtest.h>

#include "WorkbenchTestHost.h"

namespace quilo::test {
namespace {

class CountingHost : public ScriptedHost {
 public:
  // discards counts every call, and discardsAlways counts only calls with onlyWhenCompiled false;
  // tests zero them just before the step they check.
  int discards = 0, discardsAlways = 0;
  void DiscardCompiledProgram(bool onlyWhenCompiled) override {
    ++discards;
    if (!onlyWhenCompiled) ++discardsAlways;
  }
};

class UndoSnapshots : public ::testing::Test {
 protected:
  CountingHost host;
  TWorkbenchState ws{&host};

  // Change k: one more block whose text records k.
  void Change(int k) {
    // Each block sits at x k*10 with its own text, so every push sees a changed document and
    // records it.
    ws.Bloki.push_back(kDocBlock.Text("change " + std::to_string(k)).At(k * 10, 0));
    // An ASSERT in a void helper ends only the helper; the test goes on after a failed push.
    ASSERT_TRUE(ws.PushUndoSnapshot());
  }
};

TEST_F(UndoSnapshots, StackKeepsTwentyEntries) {
  ws.Nowy1Click();
  for (int k = 1; k <= 25; ++k) Change(k);
  // The initial snapshot plus 25 changes makes 26 pushes, and the stack is capped at UndoDepth
  // entries, dropping the oldest.
  EXPECT_EQ(ws.OtwartePliki[0].UndoStack.size(), static_cast<size_t>(UndoDepth));
  // The newest entry is the current state, and each undo drops it and restores the one below. So
  // 19 undos walk from 25 blocks down to 6, the oldest state kept.
  for (int i = 0; i < 19; ++i) ws.UndoLastChange();
  ASSERT_EQ(ws.Bloki.size(), 6u);
  EXPECT_EQ(ws.Bloki.back().Kod, "change 6");
  EXPECT_EQ(ws.OtwartePliki[0].UndoStack.size(), 1u);
  // With a single entry left there is nothing earlier to restore, so the blocks stay at six.
  ws.UndoLastChange();
  EXPECT_EQ(ws.Bloki.size(), 6u);
}

// A press and release that moved, linked and typed nothing (a selection is no part of a document)
// records nothing: the compiled program stays and the mark is left as it was.
TEST_F(UndoSnapshots, APushOfAnUnchangedDocumentRecordsNothing) {
  ws.Nowy1Click();
  EXPECT_FALSE(ws.DocumentModified) << "the first snapshot is the document as made";
  Change(1);
  EXPECT_TRUE(ws.DocumentModified);
  ws.DocumentModified = false;
  host.discards = 0;
  // Selected and CurrentBlock are not compared, so this push finds the newest entry equal and
  // returns false without discarding or marking.
  ws.Bloki[0].Selected = true;
  ws.CurrentBlock = 0;
  EXPECT_FALSE(ws.PushUndoSnapshot());
  EXPECT_EQ(ws.OtwartePliki[0].UndoStack.size(), 2u);
  EXPECT_EQ(host.discards, 0);
  EXPECT_FALSE(ws.DocumentModified);
  // Moving a block by 5 is a real change, so the push records it, discards once and sets the mark.
  ws.Bloki[0].X += 5;
  EXPECT_TRUE(ws.PushUndoSnapshot());
  EXPECT_EQ(host.discards, 1);
  EXPECT_TRUE(ws.DocumentModified);
}

TEST_F(UndoSnapshots, UndoRestoresTheEarlierStateAndClearsTheSelection) {
  ws.Nowy1Click();
  Change(1);
  ws.Bloki[0].Selected = true;
  ws.MultiSelection = 1;
  // OffsetX is view state: undo keeps it, while selection state is cleared.
  ws.OffsetX = 77;
  ws.DocumentModified = false;
  host.discards = 0;
  ws.UndoLastChange();
  EXPECT_TRUE(ws.Bloki.empty());
  EXPECT_EQ(ws.MultiSelection, 0);
  EXPECT_EQ(ws.OffsetX, 77);
  EXPECT_TRUE(ws.DocumentModified) << "undo changes the document";
  EXPECT_EQ(host.discards, 1);
}

TEST_F(UndoSnapshots, UndoAfterPasteRemovesThePastedBlocks) {
  ws.Nowy1Click();
  ws.Bloki = {kDocBlock.Text("a"), kDocBlock.Text("b")};
  ws.PushUndoSnapshot();
  ws.Bloki[0].Selected = ws.Bloki[1].Selected = true;
  ws.MultiSelection = 1;
  ws.CopySelection();
  // The paste records its own snapshot, so one undo returns to the two blocks pushed before the
  // copy.
  ws.ActionWklejExecute();
  ASSERT_EQ(ws.Bloki.size(), 4u);
  ws.UndoLastChange();
  EXPECT_EQ(ws.Bloki.size(), 2u);
  EXPECT_EQ(ws.MultiSelection, 0);
  EXPECT_FALSE(ws.Bloki[0].Selected);
}

TEST_F(UndoSnapshots, SwitchingGoesThroughTheNewestSnapshot) {
  ws.Nowy1Click();
  Change(1);
  // This block is never pushed, and switching away and back restores the newest snapshot, so it is
  // lost.
  ws.Bloki.push_back(kDocBlock.Text("not recorded"));
  ws.Nowy1Click();
  Change(2);
  // ActivateDocument(1) brings back the first document, OtwartePliki[0].
  ws.ActivateDocument(1);
  ASSERT_EQ(ws.Bloki.size(), 1u);
  EXPECT_EQ(ws.Bloki[0].Kod, "change 1");
  ws.ActivateDocument(2);
  ASSERT_EQ(ws.Bloki.size(), 1u);
  EXPECT_EQ(ws.Bloki[0].Kod, "change 2");
  // Undo works on the document switched to, not on the one left.
  ws.UndoLastChange();
  EXPECT_TRUE(ws.Bloki.empty());
  ws.ActivateDocument(1);
  EXPECT_EQ(ws.Bloki.size(), 1u);
}

TEST_F(UndoSnapshots, FailedPushLeavesTheNewestEntryIntact) {
  ws.Nowy1Click();
  Change(1);
  const std::vector<TSnapshot> before = ws.OtwartePliki[0].UndoStack;
  // A text this long makes the snapshot fail; the host logs it in snapshotFailures, and the stack
  // and compiled program stay untouched.
  ws.Bloki[0].Kod = std::string(70000, 'y');
  host.discards = 0;
  EXPECT_FALSE(ws.PushUndoSnapshot());
  EXPECT_EQ(ws.OtwartePliki[0].UndoStack, before);
  EXPECT_EQ(host.snapshotFailures.size(), 1u);
  EXPECT_EQ(host.discards, 0);
  // Leaving and returning restores the newest entry, which still holds "change 1" rather than the
  // long text.
  ws.Nowy1Click();
  ws.ActivateDocument(1);
  ASSERT_EQ(ws.Bloki.size(), 1u);
  EXPECT_EQ(ws.Bloki[0].Kod, "change 1");
}

TEST_F(UndoSnapshots, PushDiscardsTheCompiledProgram) {
  ws.Nowy1Click();
  host.discards = host.discardsAlways = 0;
  Change(1);
  EXPECT_EQ(host.discards, 1);
  // A push discards with onlyWhenCompiled true.
  EXPECT_EQ(host.discardsAlways, 0);
}

TEST_F(UndoSnapshots, BreakpointsOfBlocksTakenAwayByUndoAreDropped) {
  ws.Nowy1Click();
  Change(1);
  Change(2);
  // Undo back to one block takes block 1 away, so only the breakpoint on block 0 survives.
  ws.OtwartePliki[0].BreakPoints = MakeBreakPointArray({{0, 1}, {1, 1}});
  ws.UndoLastChange();
  ASSERT_EQ(ws.OtwartePliki[0].BreakPoints->size(), 1u);
  EXPECT_EQ(ws.OtwartePliki[0].BreakPoints->at(0).BlockIndex, 0);
}

TEST_F(UndoSnapshots, ClearUndoEmptiesOnlyTheActiveStack) {
  ws.Nowy1Click();
  Change(1);
  ws.Nowy1Click();
  // Only the second document, just made and active, is cleared; the first keeps its initial
  // snapshot and change 1.
  ws.ClearUndo();
  EXPECT_TRUE(ws.OtwartePliki[1].UndoStack.empty());
  EXPECT_EQ(ws.OtwartePliki[0].UndoStack.size(), 2u);
}

}  // namespace
}  // namespace quilo::test
