// Mouse editing: press, move and release, linking, placing, rubber band, group move and tools.
#include <gtest/gtest.h>

#include "tests/workbench/CanvasTestState.h"
#include "tests/workbench/CanvasTestApp.h"
#include "workbench/canvas/CanvasEditor.h"
#include "workbench/canvasview/CanvasQt.h"

namespace quilo {
namespace {

// Reports the algorithm as running on every query; once installed with SetAnalysis it makes the
// editor refuse mouse edits and text changes, as EditingIsRefusedWhileTheAlgorithmRuns checks.
struct RunningAnalysis : TAnalysisOverlay {
  bool Running() const override { return true; }
};

class EditorTest : public ::testing::Test {
 protected:
  // Every hook only records what it got, into Log, Messages, Status or AlignEnabled, so the tests
  // can assert which hooks fired, how often and in what order.
  void SetUp() override {
    EnsureCanvasTestApp();
    auto log = [this](const std::string &s) { Log.push_back(s); };
    // Without LayoutOnRender a redraw is only logged; with it the document is recorded into a
    // throwaway picture, which is what lets a freshly placed block grow past its first 25 x 25
    // size.
    editor.Hooks.Render = [this, log](uint8_t mode) {
      log("render " + std::to_string(mode));
      if (!LayoutOnRender) return;
      TPicture pic;
      TRenderContext ctx{store, editor.State, memory, anchor, switches, editor.GetAnalysis(), nullptr};
      RecordDocument(ctx, mode, pic, SharedTextMetrics());
    };
    editor.Hooks.ComputeDocumentExtents = [this, log] {
      log("extents");
      MeasureExtents(store);
    };
    editor.Hooks.ComputeExtentsKeepMark = [log] { log("extents keep"); };
    editor.Hooks.PushUndoSnapshot = [log] { log("push"); };
    editor.Hooks.ShowMessage = [this](const std::string &s) { Messages.push_back(s); };
    editor.Hooks.SetStatusText = [this](const std::string &s) { Status = s; };
    editor.Hooks.RefuseEditing = [log] { log("refuse"); };
    editor.Hooks.ShowBlockEditor = [log](uint8_t kind, const std::string &, uint8_t) {
      log("editor " + std::to_string(kind));
    };
    editor.Hooks.SetAlignEnabled = [this](bool on) { AlignEnabled = on; };
    editor.Hooks.PopupContextMenu = [log](TIntPoint p) {
      log("popup " + std::to_string(p.X) + "," + std::to_string(p.Y));
    };
    // The returned GutterAccepts decides whether the click is taken as a breakpoint toggle; when
    // true the editor neither selects nor snapshots, as GutterClickIsHandedToTheBreakpoints shows.
    editor.Hooks.ToggleBreakpointAt = [this](int32_t x, int32_t y, int32_t block) {
      Log.push_back("gutter " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(block));
      return GutterAccepts;
    };
  }

  // Returns the new block's index in Bloki; the single-space text matches the text a placed block
  // gets, so SetSelectedBlockText tests start from zero line breaks.
  int32_t Add(int32_t kind, int32_t x, int32_t y, int32_t w = 60, int32_t h = 40) {
    Tobj b;
    b.Kind = kind;
    b.X = x, b.Y = y, b.Width = w, b.Height = h;
    b.Kod = " ";
    b.Styl = {0xFFFFFF, 0, 0, 0, 0, 0, "Arial CE", 10};
    store.Bloki.push_back(b);
    return static_cast<int32_t>(store.Bloki.size()) - 1;
  }

  // Press and release at one point with no move in between, so the editor sees a click and never
  // starts a drag.
  void Click(int32_t x, int32_t y, bool ctrl = false, bool shift = false, TMouseButton b = TMouseButton::Left) {
    editor.MouseDown(b, ctrl, shift, x, y);
    editor.MouseUp(b, ctrl, shift, x, y);
  }

  // One intermediate move at the integer midpoint, e.g. (120 + 170) / 2 = 145, so a drag is seen
  // as several moves but still ends in a single release.
  void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, TMouseButton b = TMouseButton::Left) {
    editor.MouseDown(b, false, false, x0, y0);
    editor.MouseMove(false, false, (x0 + x1) / 2, (y0 + y1) / 2);
    editor.MouseMove(false, false, x1, y1);
    editor.MouseUp(b, false, false, x1, y1);
  }

  bool Logged(const std::string &s) const { return std::find(Log.begin(), Log.end(), s) != Log.end(); }

  test::TTestCanvasState store;
  TRenderMemory memory;
  TViewSwitches switches;
  TTextAnchor anchor;
  // Declared after store, memory and switches, so those members are already constructed when the
  // editor receives them.
  TCanvasEditor editor{store, memory, switches};
  std::vector<std::string> Log, Messages;
  // A value no hook writes, so a test can tell whether SetStatusText ever ran.
  std::string Status = "unset";
  bool AlignEnabled = false;
  bool GutterAccepts = false;
  bool LayoutOnRender = false;  // let the redraw settle block sizes from their texts
};

TEST_F(EditorTest, CtrlClickLinksTheCurrentBlockToTheClickedOne) {
  const int32_t a = Add(bkPrzetwarzanie, 100, 100), b = Add(bkPrzetwarzanie, 100, 300),
                c = Add(bkPrzetwarzanie, 100, 500);
  // Grid 1 leaves the click points unsnapped, so each click lands inside the intended 60 x 40
  // block.
  store.GridSize = 1;
  Click(120, 120);
  EXPECT_EQ(store.CurrentBlock, a);
  EXPECT_EQ(Status, kStatusLink);
  Click(120, 320, true);
  EXPECT_EQ(store.Bloki[a].Link1, b);
  EXPECT_EQ(store.CurrentBlock, b);
  Click(120, 520, true);
  EXPECT_EQ(store.Bloki[b].Link1, c);
  EXPECT_EQ(store.CurrentBlock, c);
  // Ctrl-click on the current block clears its first link.
  Click(120, 320);
  Click(120, 320, true);
  EXPECT_EQ(store.Bloki[b].Link1, -1);
  // Clearing b's link leaves the link from a to b untouched.
  EXPECT_EQ(store.Bloki[a].Link1, b);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(EditorTest, LinkRefusals) {
  const int32_t a = Add(bkPrzetwarzanie, 100, 100), b = Add(bkPrzetwarzanie, 100, 300),
                n = Add(bkNotatka, 400, 100), cond = Add(bkWarunek, 400, 300);
  store.GridSize = 1;
  store.Bloki[a].Link1 = b;
  store.CurrentBlock = b;
  // With a -> b already set and b current, a Ctrl press on a would join the pair from both ends,
  // so the editor refuses it at once on the press.
  editor.MouseDown(TMouseButton::Left, true, false, 120, 120);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], kMsgBothEnds);
  EXPECT_EQ(store.Bloki[b].Link1, -1);
  EXPECT_EQ(store.CurrentBlock, a);  // still becomes current
  // The refused press leaves no press state, so the following release neither drags nor links.
  EXPECT_EQ(editor.State.PressState, 0);
  editor.MouseUp(TMouseButton::Left, true, false, 120, 120);

  Messages.clear();
  Click(120, 320, false, true);  // Shift while a processing block is current
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], kMsgNotConditional);

  Messages.clear();
  Click(420, 120, true);  // Ctrl on a note
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], kMsgNoteLink);
  EXPECT_EQ(store.Bloki[b].Link1, -1);
  EXPECT_EQ(store.CurrentBlock, n);
  // A note as the current block links with Ctrl; clicking a condition from a note says "Description".
  Click(420, 320, true);
  EXPECT_EQ(store.Bloki[n].Link1, cond);
  EXPECT_EQ(Status, "Description");
  // Shift from the current condition, then Shift on itself clears the second link.
  Click(120, 120, false, true);
  EXPECT_EQ(store.Bloki[cond].Link2, a);
  Click(420, 320);
  Click(420, 320, false, true);
  EXPECT_EQ(store.Bloki[cond].Link2, -1);
  EXPECT_EQ(Status, kStatusConditionLink);
}

TEST_F(EditorTest, ClickAndMoveRecordsOneSnapshotPerRelease) {
  Add(bkPrzetwarzanie, 100, 100);
  store.GridSize = 5;
  Click(120, 120);
  EXPECT_TRUE(Logged("push"));
  EXPECT_TRUE(Logged("editor 3"));
  Log.clear();
  // With grid 5, dragging from (120,120) to (170,150) moves the block by (50,30), from (100,100)
  // to (150,130); two moves still give only one snapshot at the release.
  Drag(120, 120, 170, 150);
  const Tobj &b = store.Bloki[0];
  EXPECT_EQ(b.X, 150);
  EXPECT_EQ(b.Y, 130);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "push"), 1);
  EXPECT_EQ(editor.State.PressState, 0);
  EXPECT_EQ(editor.State.Dragging, 0);
  // After the release every tracking flag is back to zero, ready for the next press.
  EXPECT_EQ(memory.LastTrackValid, 0);
}

TEST_F(EditorTest, GridSnapsPressPixelsAndReleasePoints) {
  store.GridSize = 5;
  store.EditTool = bkPrzetwarzanie;
  LayoutOnRender = true;
  // Grid 5 snaps the press point towards zero, 13 -> 10 and 17 -> 15, while PressPixel keeps the
  // raw pixel.
  editor.MouseDown(TMouseButton::Left, false, false, 13, 17);
  EXPECT_EQ(editor.State.PressPoint, (TIntPoint{10, 15}));
  EXPECT_EQ(editor.State.PressPixel, (TIntPoint{13, 17}));
  editor.MouseUp(TMouseButton::Left, false, false, 13, 17);
  ASSERT_EQ(store.Bloki.size(), 1u);
  // A click with a placing tool places a 25 x 25 block at the press; the redraw then sizes it.
  EXPECT_EQ(store.Bloki[0].X, 10);
  EXPECT_EQ(store.Bloki[0].Y, 15);
  EXPECT_GT(store.Bloki[0].Width, 25);
  // A placing tool is used for a single block; afterwards the select tool is back.
  EXPECT_EQ(store.EditTool, kToolSelect);
}

TEST_F(EditorTest, PlacedBlocksTakeTheirDefaults) {
  editor.NewBlockStyle = {0x123456, 0x654321, "Tahoma", 12};
  store.GridSize = 1;
  store.EditTool = bkWarunek;
  // A drag with a placing tool still places exactly one block, as the later size check of 2 shows.
  Drag(100, 100, 200, 105);
  store.EditTool = bkNotatka;
  Click(300, 300);
  ASSERT_EQ(store.Bloki.size(), 2u);
  const Tobj &c = store.Bloki[0];
  EXPECT_EQ(c.Kind, bkWarunek);
  EXPECT_EQ(c.Link1, -1);
  EXPECT_EQ(c.Link2, -1);
  EXPECT_EQ(c.NoYes, 1);
  EXPECT_EQ(c.Kod, " ");
  EXPECT_EQ(c.Styl.KolorWypelnienia, 0x123456u);
  EXPECT_EQ(c.Styl.KolorObrysu, 0x654321u);
  // Fill and outline come from NewBlockStyle, but the text colour is left at 0.
  EXPECT_EQ(c.Styl.KolorTekstu, 0u);
  EXPECT_EQ(c.Styl.NazwaCzcionki, "Tahoma");
  EXPECT_EQ(c.Styl.RozmiarCzcionki, 12);
  const Tobj &n = store.Bloki[1];
  // A note ignores NewBlockStyle and takes its own text, font, size and fill.
  EXPECT_EQ(n.Kod, "[Write description]");
  EXPECT_EQ(n.Styl.NazwaCzcionki, "Arial Ce");
  EXPECT_EQ(n.Styl.RozmiarCzcionki, 11);
  EXPECT_EQ(n.Styl.KolorWypelnienia, 0xE6FFEAu);
  // Placing does not make the new block current.
  EXPECT_EQ(store.CurrentBlock, -1);
  // Extents, redraw, then the snapshot.
  const auto ext = std::find(Log.begin(), Log.end(), "extents");
  const auto push = std::find(Log.begin(), Log.end(), "push");
  ASSERT_NE(push, Log.end());
  EXPECT_LT(ext, push);
  EXPECT_EQ(*(push - 1), "render 0");
}

TEST_F(EditorTest, RubberBandSelectsAndEnablesAlignment) {
  Add(bkPrzetwarzanie, 100, 100, 40, 20);
  Add(bkPrzetwarzanie, 200, 200, 60, 30);
  Add(bkPrzetwarzanie, 600, 600, 60, 30);
  store.GridSize = 1;
  // The band (90,90)-(300,300) holds block 0 (100..140, 100..120) and block 1 (200..260,
  // 200..230), but not the block at 600; the box is therefore 100..260 across and ends at 230.
  Drag(90, 90, 300, 300);
  EXPECT_EQ(store.MultiSelection, 1);
  EXPECT_EQ(store.SelectionCount, 2);
  EXPECT_EQ(store.SelectionLeft, 100);
  EXPECT_EQ(store.SelectionBottom, 230);
  EXPECT_TRUE(AlignEnabled);
  // Each selected block's centre goes to the box's middle, (100 + 260) / 2 = 180, so X = 180 -
  // Width / 2; the unselected block keeps its place.
  editor.AlignVertical();
  EXPECT_EQ(store.Bloki[0].X, 100 + 80 - 20);
  EXPECT_EQ(store.Bloki[1].X, 100 + 80 - 30);
  EXPECT_EQ(store.Bloki[2].X, 600);
  // One block: it becomes current and the alignment is off.
  Drag(590, 590, 700, 700);
  EXPECT_EQ(store.MultiSelection, 0);
  EXPECT_EQ(store.CurrentBlock, 2);
  EXPECT_FALSE(AlignEnabled);
}

TEST_F(EditorTest, GroupMoveAndClicksInsideTheSelection) {
  Add(bkPrzetwarzanie, 100, 100, 40, 20);
  Add(bkPrzetwarzanie, 200, 200, 60, 30);
  store.GridSize = 1;
  Drag(90, 90, 300, 300);
  ASSERT_EQ(store.MultiSelection, 1);
  Log.clear();
  // Pressing inside the selection box moves the whole group by (20,30): block 0 to (120,130),
  // block 1 to (220,230), and the box's bottom from 230 to 260.
  Drag(150, 150, 170, 180);
  EXPECT_EQ(store.Bloki[0].X, 120);
  EXPECT_EQ(store.Bloki[0].Y, 130);
  EXPECT_EQ(store.Bloki[1].X, 220);
  EXPECT_EQ(store.SelectionLeft, 120);
  EXPECT_EQ(store.SelectionBottom, 260);
  EXPECT_EQ(store.MultiSelection, 1);
  // The group move, like a single move, records one snapshot.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "push"), 1);
  // A right click inside the box opens the context menu at the press pixel.
  Log.clear();
  Click(150, 150, false, false, TMouseButton::Right);
  EXPECT_TRUE(Logged("popup 150,150"));
  // A left click inside without moving runs a band from the box's corner to the click.
  Click(170, 170);
  EXPECT_EQ(store.MultiSelection, 0);
  EXPECT_EQ(store.CurrentBlock, 0);  // only the first block has a corner in (120,130)-(170,170)
}

TEST_F(EditorTest, PlacingToolInsideTheSelectionPlacesAtItsCorner) {
  Add(bkPrzetwarzanie, 100, 100, 40, 20);
  Add(bkPrzetwarzanie, 200, 200, 60, 30);
  store.GridSize = 1;
  Drag(90, 90, 300, 300);
  store.EditTool = bkPrzetwarzanie;
  // A click with a placing tool inside the selection box places at the box's top-left corner
  // (100,100), not at the click.
  Click(150, 150);
  ASSERT_EQ(store.Bloki.size(), 3u);
  EXPECT_EQ(store.Bloki[2].X, 100);
  EXPECT_EQ(store.Bloki[2].Y, 100);
}

TEST_F(EditorTest, GutterClickIsHandedToTheBreakpoints) {
  Add(bkPrzetwarzanie, 100, 100);
  store.GridSize = 1;
  GutterAccepts = true;
  // (150,120) lies inside block 0, so the hook gets the document point and block index 0.
  Click(150, 120);
  EXPECT_TRUE(Logged("gutter 150,120 0"));
  // The gutter gets the point under the pointer, not the one snapped to the grid.
  store.GridSize = 5;
  store.OffsetX = 3;
  Click(154, 124);
  // The x the hook gets is the pixel less the offset, 154 - 3 = 151, not snapped down to 150; y
  // 124 is likewise left unsnapped.
  EXPECT_TRUE(Logged("gutter 151,124 0"));
  EXPECT_EQ(store.CurrentBlock, -1);
  EXPECT_FALSE(Logged("push"));
  // An accepted gutter click does not select, does not snapshot and leaves no breakpoint flag
  // behind.
  EXPECT_FALSE(editor.State.BreakpointClicked);
}

TEST_F(EditorTest, EditingIsRefusedWhileTheAlgorithmRuns) {
  Add(bkPrzetwarzanie, 100, 100);
  RunningAnalysis running;
  editor.SetAnalysis(&running);
  Click(120, 120);
  // Both the press and the release are refused, one RefuseEditing call each.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "refuse"), 2);
  EXPECT_EQ(store.CurrentBlock, -1);
  EXPECT_EQ(editor.State.PressState, 0);
  store.CurrentBlock = 0;
  // A text change is refused too, so the block keeps its single-space text.
  editor.SetSelectedBlockText("x");
  EXPECT_EQ(store.Bloki[0].Kod, " ");
}

TEST_F(EditorTest, PanMovesTheOffset) {
  store.EditTool = kToolPan;
  store.ZoomPercent = 50;
  store.GridSize = 1;
  editor.MouseDown(TMouseButton::Left, false, false, 100, 100);
  EXPECT_EQ(editor.State.Panning, 1);
  editor.MouseMove(false, false, 130, 90);
  // At 50 % a move of (+30,-10) pixels shifts the offset by the pixels divided by 0.5, giving
  // (60,-20).
  EXPECT_EQ(store.OffsetX, 60);
  EXPECT_EQ(store.OffsetY, -20);
  // While panning, the extents are recomputed through the hook that keeps the mark, not the full
  // one.
  EXPECT_TRUE(Logged("extents keep"));
  editor.MouseUp(TMouseButton::Left, false, false, 130, 90);
  EXPECT_EQ(editor.State.Panning, 0);
  EXPECT_EQ(store.EditTool, kToolPan);  // the pan tool stays
}

TEST_F(EditorTest, ToolsGridAndAccessors) {
  switches.ShowNodes = false;
  // Choosing the node tool turns node display on, so the nodes being placed can be seen.
  editor.SelectTool(bkWezel);
  EXPECT_TRUE(switches.ShowNodes);
  EXPECT_EQ(store.EditTool, bkWezel);
  EXPECT_EQ(editor.SetGridFromCaption("Without mesh"), 1);
  EXPECT_EQ(editor.SetGridFromCaption("15x15"), 15);
  // A caption that cannot be read as a grid gives 5; "Without mesh" gives 1, so no snapping.
  EXPECT_EQ(editor.SetGridFromCaption("bad"), 5);

  int32_t x, y, w, h, i;
  editor.GetSelectedBlockRect(x, y, w, h, i);
  // With no current block every output is -1.
  EXPECT_EQ(i, -1);
  EXPECT_EQ(x, -1);
  Add(bkWarunek, 10, 20, 30, 40);
  store.CurrentBlock = 0;
  editor.GetSelectedBlockRect(x, y, w, h, i);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h, i}), (std::vector<int32_t>{10, 20, 30, 40, 0}));
  editor.SetSelectedNoYes(0);
  EXPECT_EQ(store.Bloki[0].NoYes, 0);
  // Counts line breaks, not lines: two CR LF pairs give 2.
  EXPECT_EQ(TCanvasEditor::CountLines("a\r\nb\r\nc"), 2);

  // -2 is a value neither "no block" (-1) nor block 0 can take, so it shows whether the hook ran.
  int32_t deleted = -2;
  editor.Hooks.DeleteBlockBreakpoints = [&](int32_t b) { deleted = b; };
  editor.SetSelectedBlockText("a > 1");
  // The old single-space text and "a > 1" both have zero line breaks, so the block's breakpoints
  // are kept.
  EXPECT_EQ(deleted, -2);  // same number of lines: breakpoints stay
  editor.SetSelectedBlockText("a > 1\r\nb");
  // One added line break changes the count, so the current block's breakpoints are deleted before
  // the new text is stored.
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(store.Bloki[0].Kod, "a > 1\r\nb");
}

}  // namespace
}  // namespace quilo
