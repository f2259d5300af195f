/*
 * Exercises the workbench's internal block clipboard: each test fills ws.Bloki directly, marks a
 * selection or a current block, runs Copy, Cut, Paste or Remove connections and checks the links,
 * breakpoints, selection and host state left behind. ScriptedHost records questions, notices and
 * whether Paste and the selection actions are enabled, and answers yes/no prompts from queues the
 * test fills first. Links are block indexes and pasted copies go after the existing blocks, so a
 * link between copies grows by the old block count. The tests expect Paste to ask about links
 * leaving the copied set only when pasting into the document the blocks came from.
 */
#include <gtest/gtest.h>

#include <set>

#include "WorkbenchTestHost.h"
#include "workbench/document/RecoveryCopies.h"

namespace quilo::test {
namespace {

// Paste must show this text exactly once per paste, however many copied links leave the copy.
constexpr const char *kOutsideQuestion =
    "Some blocks contain bindings to blocks that haven't been selected. Do you wish to remove those bindings?";

class InternalClipboard : public ::testing::Test {
 protected:
  ScriptedHost host;
  TWorkbenchState ws{&host};

  // Each test starts with one new empty document, document 1; the tests that count documents build
  // on it.
  void SetUp() override { ws.Nowy1Click(); }

  void Select(std::initializer_list<int> indexes) {
    ws.ClearSelection();
    for (int i : indexes) ws.Bloki[static_cast<size_t>(i)].Selected = true;
    ws.MultiSelection = 1;
  }
  // Which block (by its text) a link names, "-" for none.
  std::string Target(int32_t link) const {
    // Negative links and indexes past the end both read as no block.
    if (link < 0 || link >= static_cast<int32_t>(ws.Bloki.size())) return "-";
    return ws.Bloki[static_cast<size_t>(link)].Kod;
  }
};

TEST_F(InternalClipboard, CutRenumbersLinksAndBreakpoints) {
  ws.Bloki = {kDocBlock.Text("b0").Linked(1), kDocBlock.Text("b1").Linked(2), kDocBlock.Text("b2").Linked(3),
              kDocBlock.Of(bkWarunek, "b3").Linked(4, 2), kDocBlock.Text("b4")};
  ws.PushUndoSnapshot();
  // Pairs are (block, line). Cutting block 2 drops {2,1} and {2,2}, moves {3,1} to {2,1} and {4,2}
  // to {3,2}, and keeps {0,1}, order unchanged.
  ws.OtwartePliki[0].BreakPoints = MakeBreakPointArray({{2, 1}, {3, 1}, {4, 2}, {2, 2}, {0, 1}});
  ws.CurrentBlock = 2;
  ws.ActionWytnijExecute();

  ASSERT_EQ(ws.Bloki.size(), 4u);
  EXPECT_EQ(ws.Bloki[2].Kod, "b3");
  EXPECT_EQ(ws.Bloki[3].Kod, "b4");
  EXPECT_EQ(ws.Bloki[1].Link1, -1);  // named the removed block
  // b3 now sits at 2; its Link1 was 4 and moved down with b4, while its Link2 named the cut block.
  EXPECT_EQ(ws.Bloki[2].Link1, 3);
  EXPECT_EQ(ws.Bloki[2].Link2, -1);
  EXPECT_EQ(ws.Bloki[0].Link1, 1);
  std::vector<std::pair<int32_t, int32_t>> bps;
  for (const TBreakPoint &bp : *ws.OtwartePliki[0].BreakPoints) bps.push_back({bp.BlockIndex, bp.Line});
  EXPECT_EQ(bps, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {3, 2}, {0, 1}}));

  // Cut is expected to leave the internal clipboard empty, Paste and the selection actions
  // disabled and no current block.
  EXPECT_TRUE(ws.Schowek.empty());
  EXPECT_FALSE(host.pasteEnabled);
  EXPECT_FALSE(host.selectionEnabled);
  EXPECT_EQ(ws.CurrentBlock, -1);
  EXPECT_EQ(ws.OtwartePliki[0].UndoStack.size(), 3u);
}

TEST_F(InternalClipboard, CutOfSeveralBlocksKeepsEveryRemainingLinkOnItsBlock) {
  const int n = 9;
  TBlockArray blocks;
  // Block i links to (4i+3) mod 9 and (7i+1) mod 9: b0 to b3 and b1, b2 to itself and b6, so links
  // point both ways and at their own block.
  for (int i = 0; i < n; ++i)
    blocks.push_back(kDocBlock.Text("b" + std::to_string(i)).Linked((i * 4 + 3) % n, (i * 7 + 1) % n));
  blocks[5].Link2 = 40;  // names no block: moves down like the others
  struct Case {
    int current;
    std::vector<int> selected;
  };
  // The current block may also carry the selection mark: it is then named twice and removed once.
  const Case cases[] = {{-1, {1, 3}}, {-1, {0, 8}}, {7, {}}, {4, {4, 6, 1}}, {2, {5}}, {-1, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const Case &c : cases) {
    ws.Bloki = blocks;
    ws.ClearSelection();
    for (int i : c.selected) ws.Bloki[static_cast<size_t>(i)].Selected = true;
    ws.MultiSelection = c.selected.empty() ? 0 : 1;
    ws.CurrentBlock = c.current;
    std::set<std::string> gone;
    for (int i : c.selected) gone.insert("b" + std::to_string(i));
    if (c.current >= 0) gone.insert("b" + std::to_string(c.current));

    ws.CopySelection();
    ws.DeleteSelection();
    ASSERT_EQ(ws.Bloki.size(), n - gone.size());
    for (const Tobj &b : ws.Bloki) {
      const Tobj &was = blocks[static_cast<size_t>(std::stoi(b.Kod.substr(1)))];
      EXPECT_FALSE(gone.count(b.Kod)) << b.Kod;
      for (auto [now, before] : {std::pair{b.Link1, was.Link1}, std::pair{b.Link2, was.Link2}}) {
        if (before >= n) {
          // Every removed index is below 40, so the stray link drops by the whole count: with b1
          // and b3 cut it becomes 38.
          EXPECT_EQ(now, before - static_cast<int32_t>(gone.size()));
          continue;
        }
        const std::string target = "b" + std::to_string(before);
        // With b1 and b3 cut, b0's links to b3 and b1 must read as none, and b2's link to b6 must
        // reach index 4, still b6.
        EXPECT_EQ(Target(now), gone.count(target) ? "-" : target) << b.Kod;
      }
    }
  }
}

// Pasted copies are expected 30 units right of and below the copied blocks: A at (10,20) comes
// back at (40,50).
TEST_F(InternalClipboard, PasteKeepsInnerLinksWithoutAQuestion) {
  ws.Bloki = {kDocBlock.Text("A").At(10, 20).Linked(1), kDocBlock.Text("B").At(10, 100)};
  Select({0, 1});
  ws.ActionKopiujExecute();
  EXPECT_TRUE(host.pasteEnabled);
  ws.ActionWklejExecute();
  ASSERT_EQ(ws.Bloki.size(), 4u);
  EXPECT_TRUE(host.yesNoAsked.empty());
  EXPECT_EQ(ws.Bloki[2].X, 40);
  EXPECT_EQ(ws.Bloki[2].Y, 50);
  // A's link to B (index 1) becomes 3: B's copy follows the two old blocks.
  EXPECT_EQ(ws.Bloki[2].Link1, 3);
  EXPECT_EQ(ws.MultiSelection, 1);
  EXPECT_EQ(ws.CurrentBlock, -1);
  EXPECT_EQ(ws.SelectionCount, 2);
  EXPECT_TRUE(ws.Bloki[2].Selected && ws.Bloki[3].Selected);
  EXPECT_EQ(ws.SelectionLeft, 40);
  EXPECT_EQ(ws.SelectionTop, 50);
  // Right 120 and bottom 170 are the far corner of B's copy at (40,130) if a block spans 80 by 40,
  // the size the extents test below measures.
  EXPECT_EQ(ws.SelectionRight, 120);
  EXPECT_EQ(ws.SelectionBottom, 170);
  // After the paste the first entry's SourceIndex names its copy, 2, not the original 0; the
  // second-paste test depends on it.
  EXPECT_EQ(ws.Schowek[0].SourceIndex, 2);
  EXPECT_EQ(ws.Schowek[0].Block.X, 10) << "entries keep the copied coordinates";
}

TEST_F(InternalClipboard, OutsideLinksAskOncePerPaste) {
  struct Case {
    std::vector<int> selected;
    int answer;
    std::vector<int32_t> links;  // Link1 of the pasted copies
  };
  const Case cases[] = {
      {{0}, mrYes, {-1}},
      {{0}, mrNo, {2}},
      {{0, 1}, mrNo, {2, 2}},
      {{0, 1}, mrYes, {-1, -1}},
  };
  for (const Case &c : cases) {
    ws.Bloki = {kDocBlock.Text("A").Linked(2), kDocBlock.Text("B").Linked(2), kDocBlock.Text("T")};
    ws.ClearSelection();
    if (c.selected.size() == 1)
      ws.CurrentBlock = c.selected[0];
    else
      Select({0, 1});
    ws.CopySelection();
    host.yesNoAsked.clear();
    host.yesNoAnswers = {c.answer};
    ws.ActionWklejExecute();
    ASSERT_EQ(host.yesNoAsked.size(), 1u);
    EXPECT_EQ(host.yesNoAsked[0].caption, "Information");
    EXPECT_EQ(host.yesNoAsked[0].text, kOutsideQuestion);
    // Copies go after A, B and T, so a kept link still reads 2 and names T; Yes clears it to -1.
    for (size_t i = 0; i < c.links.size(); ++i) EXPECT_EQ(ws.Bloki[3 + i].Link1, c.links[i]);
  }
  EXPECT_EQ(ws.CurrentBlock, -1);
}

TEST_F(InternalClipboard, PasteIntoAnotherDocumentDropsOutsideLinksSilently) {
  ws.Bloki = {kDocBlock.Text("A").Linked(2, 1), kDocBlock.Text("B").Linked(2), kDocBlock.Text("T")};
  ws.PushUndoSnapshot();
  Select({0, 1});
  ws.CopySelection();
  ws.Nowy1Click();
  EXPECT_TRUE(host.pasteEnabled) << "the clipboard survives the switch";
  ws.ActionWklejExecute();
  EXPECT_TRUE(host.yesNoAsked.empty());
  ASSERT_EQ(ws.Bloki.size(), 2u);
  EXPECT_EQ(ws.Bloki[0].Link1, -1);
  // The inner link is renumbered for the empty document, where B's copy lands at index 1.
  EXPECT_EQ(ws.Bloki[0].Link2, 1);
  EXPECT_EQ(ws.Bloki[1].Link1, -1);
}

TEST_F(InternalClipboard, SecondPasteTreatsLinksToTheFirstCopiesAsOutside) {
  ws.Bloki = {kDocBlock.Text("A").Linked(1), kDocBlock.Text("B")};
  Select({0, 1});
  ws.CopySelection();
  ws.ActionWklejExecute();
  EXPECT_TRUE(host.yesNoAsked.empty());
  host.yesNoAnswers = {mrNo};
  ws.ActionWklejExecute();
  EXPECT_EQ(host.yesNoAsked.size(), 1u);
  ASSERT_EQ(ws.Bloki.size(), 6u);
  EXPECT_EQ(ws.Bloki[4].X, ws.Bloki[2].X);
  // Entries now name the first copies, so A's link to the original B counts as outside and No
  // keeps it unchanged.
  EXPECT_EQ(ws.Bloki[4].Link1, 1) << "kept, still naming the original block";
}

TEST_F(InternalClipboard, SourceDocumentIsKnownAfterAnEarlierOneCloses) {
  ws.Nowy1Click();
  ws.Bloki = {kDocBlock.Text("A").Linked(1), kDocBlock.Text("T")};
  ws.PushUndoSnapshot();
  ws.CurrentBlock = 0;
  ws.CopySelection();
  ws.ActivateDocument(1);
  host.yesNoCancelAnswers = {mrNo};
  ASSERT_TRUE(ws.Zamknij1Click());
  ASSERT_EQ(ws.ActiveDocument, 1);
  EXPECT_EQ(ws.Bloki.size(), 2u);
  host.yesNoAnswers = {mrNo};
  ws.ActionWklejExecute();
  EXPECT_EQ(host.yesNoAsked.size(), 1u);
  EXPECT_EQ(ws.Bloki.back().Link1, 1);
}

// A place in the list of open documents would name whichever document moves into it:
// pasting there would keep outside links that point at unrelated blocks.
TEST_F(InternalClipboard, ADocumentTakingTheSourcesOldPlaceIsNotTheSource) {
  ws.Nowy1Click();
  ws.Nowy1Click();
  ws.Bloki = {kDocBlock.Text("A").Linked(1), kDocBlock.Text("T")};
  ws.PushUndoSnapshot();
  ws.CurrentBlock = 0;
  ws.CopySelection();
  ws.ActivateDocument(1);
  host.yesNoCancelAnswers = {mrNo};
  ASSERT_TRUE(ws.Zamknij1Click());
  // With document 1 closed the source sits at place 2, and the new document takes place 3, where
  // the source was when copied.
  ws.Nowy1Click();
  ASSERT_EQ(ws.ActiveDocument, 3);
  ASSERT_FALSE(ws.Schowek.empty());
  ws.ActionWklejExecute();
  EXPECT_TRUE(host.yesNoAsked.empty());
  ASSERT_EQ(ws.Bloki.size(), 1u);
  EXPECT_EQ(ws.Bloki.back().Link1, -1);
}

TEST_F(InternalClipboard, RemoveConnectionsClearsOnlyTheSelectedBlocksLinks) {
  // x links back to c: a link into the cleared block, which must survive.
  ws.Bloki = {kDocBlock.Of(bkWarunek, "c").Linked(1, 2), kDocBlock.Text("x").Linked(0), kDocBlock.Text("y")};
  ws.CurrentBlock = 0;
  ws.ActionKopiujExecute();
  ws.CurrentBlock = 0;
  ws.ActionUsunPolaczeniaExecute();
  EXPECT_EQ(ws.Bloki[0].Link1, -1);
  EXPECT_EQ(ws.Bloki[0].Link2, -1);
  EXPECT_EQ(ws.Bloki[1].Link1, 0);
  EXPECT_TRUE(ws.Schowek.empty());
}

TEST_F(InternalClipboard, ActionsFollowTheSelectionAndTheClipboard) {
  ws.Bloki = {kDocBlock.Text("a").At(5, 7), kDocBlock.Text("b").At(100, 200)};
  ws.UpdateClipboardActions();
  EXPECT_FALSE(host.pasteEnabled);
  EXPECT_FALSE(host.selectionEnabled);
  ws.CurrentBlock = 1;
  ws.DocumentModified = false;
  ws.ActionKopiujExecute();
  EXPECT_TRUE(host.pasteEnabled);
  EXPECT_TRUE(host.selectionEnabled);
  EXPECT_FALSE(ws.DocumentModified) << "Copy measures the document but changes nothing in it";
  EXPECT_EQ(ws.DocMinX, 5);
  // Measured alone, the clipboard holds only b: X from 100, 80 wide and 40 high.
  ws.ComputeClipboardExtents();
  EXPECT_EQ(ws.DocMinX, 100);
  EXPECT_EQ(ws.DocWidth, 80);
  EXPECT_EQ(ws.DocHeight, 40);
}

// Cut, Paste and Remove connections are edits: they mark the document, so Quit asks about it and
// the copies written when the program must end without asking include it.
TEST(ClipboardEdits, MarkTheDocumentAndGiveItARecoveryCopy) {
  // Each action runs through a member pointer on a fresh workbench opened from a file, so the
  // change mark starts clear.
  const std::pair<const char *, void (TWorkbenchState::*)()> actions[] = {
      {"Cut", &TWorkbenchState::ActionWytnijExecute},
      {"Paste", &TWorkbenchState::ActionWklejExecute},
      {"RemoveConnections", &TWorkbenchState::ActionUsunPolaczeniaExecute},
  };
  for (const auto &[name, act] : actions) {
    SCOPED_TRACE(name);
    TempDir dir;
    ScriptedHost host;
    TWorkbenchState ws{&host};
    const std::string path = dir.File("plan.alg");
    WriteDocument(path, {kDocBlock.Text("a").Linked(1), kDocBlock.Text("b").At(100, 90)});
    ASSERT_TRUE(ws.OpenAlgorithmFile(path));
    ws.CurrentBlock = 0;
    ws.ActionKopiujExecute();
    ASSERT_FALSE(ws.DocumentModified);
    (ws.*act)();
    EXPECT_TRUE(ws.DocumentModified);
    // A marked document opened from a file gets its copy beside that file, not in either folder
    // passed here.
    const std::vector<TRecoveryCopy> copies = WriteRecoveryCopies(ws, dir.File("elsewhere"), dir.File("fallback"));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Path, dir.File("plan.recovered.alg"));
  }
}

}  // namespace
}  // namespace quilo::test
