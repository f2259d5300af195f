// Recording of the flowchart picture and its replay onto pixels at zoom 100 %.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "tests/workbench/CanvasTestState.h"
#include "tests/workbench/CanvasTestApp.h"
#include "workbench/canvas/CanvasAnalysis.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvas/FlowchartRender.h"
#include "workbench/document/WorkbenchState.h"

namespace quilo {
namespace {

// Stands in for the analysis overlay with plain vectors, so a test can set the program counter,
// the command list, errors, warnings and the chosen items directly before a render. Each indexed
// getter reads straight from its vector, so the indexes a test selects must stay below the
// matching count.
struct FakeAnalysis : TAnalysisOverlay {
  struct Cmd {
    int32_t Block, Line;
  };
  std::vector<Cmd> Commands;
  std::vector<std::pair<int32_t, int32_t>> Errors, Warnings;  // block, command
  // Pc starts at kProgramEnded, so no run highlight is drawn until a test sets it; the selections
  // start at -1, the value left in tests that choose no error, warning or command.
  int32_t Pc = kProgramEnded, SelError = -1, SelWarning = -1, SelCommand = -1;
  bool BpSelected = false;
  int32_t BpBlock = -1, BpLine = 0;
  int32_t ProgramCounter() const override { return Pc; }
  int32_t CommandCount() const override { return static_cast<int32_t>(Commands.size()); }
  int32_t CommandBlock(int32_t i) const override { return Commands[static_cast<size_t>(i)].Block; }
  int32_t CommandLine(int32_t i) const override { return Commands[static_cast<size_t>(i)].Line; }
  int32_t ErrorCount() const override { return static_cast<int32_t>(Errors.size()); }
  int32_t ErrorBlock(int32_t i) const override { return Errors[static_cast<size_t>(i)].first; }
  int32_t ErrorCommand(int32_t i) const override { return Errors[static_cast<size_t>(i)].second; }
  int32_t WarningCount() const override { return static_cast<int32_t>(Warnings.size()); }
  int32_t WarningBlock(int32_t i) const override { return Warnings[static_cast<size_t>(i)].first; }
  int32_t WarningCommand(int32_t i) const override { return Warnings[static_cast<size_t>(i)].second; }
  int32_t SelectedError() const override { return SelError; }
  int32_t SelectedWarning() const override { return SelWarning; }
  int32_t SelectedCommand() const override { return SelCommand; }
  bool BreakPointSelected() const override { return BpSelected; }
  int32_t SelectedBreakPointBlock() const override { return BpBlock; }
  int32_t SelectedBreakPointLine() const override { return BpLine; }
};

// Holds every part of the render context as a field, so a test can change blocks, switches, editor
// state or analysis between calls to Render. The render memory lives as long as the fixture, which
// is what carries kept text sizes and the last line height from one render to the next.
class RenderTest : public ::testing::Test {
 protected:
  // The application has to exist before fonts are measured or anything is painted.
  void SetUp() override { EnsureCanvasTestApp(); }

  // Returns a reference to the last element of Bloki; a later push_back may reallocate, so tests
  // use the reference at once, as in setting a font size right after adding. NoYes is 1 and the 25
  // x 25 size is only a start: measured kinds replace it on the first render.
  Tobj &Add(int32_t kind, int32_t x, int32_t y, const std::string &text = " ", int32_t w = 25, int32_t h = 25) {
    Tobj b;
    b.Kind = kind;
    b.X = x;
    b.Y = y;
    b.Width = w;
    b.Height = h;
    b.Kod = text;
    b.NoYes = 1;
    b.Styl = {0xFFFFFF, 0x000000, 0x000000, 0, 0, 0, "Arial CE", 10};
    store.Bloki.push_back(b);
    return store.Bloki.back();
  }

  // Extents are measured before each recording so DocMinX and DocMinY match the current blocks. A
  // recording can resize blocks whose text changed, so a test that needs settled sizes calls
  // Render once, discards the result, and renders again.
  TPicture Render(uint8_t mode = rmScreen) {
    MeasureExtents(store);
    TPicture pic;
    TRenderContext ctx{store, editor, memory, anchor, switches, analysis, clipboard};
    RecordDocument(ctx, mode, pic, SharedTextMetrics());
    return pic;
  }

  // The pointers point into pic.Commands and are only valid while that picture lives; they keep
  // the recorded order.
  std::vector<const TPictureCommand *> Find(const TPicture &pic, TCmd kind) {
    std::vector<const TPictureCommand *> r;
    for (const auto &c : pic.Commands)
      if (c.Kind == kind) r.push_back(&c);
    return r;
  }

  // A text command keeps its string in pic.Texts at index First; the first match is returned, or
  // nullptr when no text command carries that string.
  const TPictureCommand *FindText(const TPicture &pic, const std::string &text) {
    for (const auto &c : pic.Commands)
      if (c.Kind == TCmd::Text && pic.Texts[c.First] == text) return &c;
    return nullptr;
  }

  // Measures with the same shared metrics the renderer uses, so the expected sizes match exactly
  // whatever fonts the machine provides.
  int32_t Width(const std::string &text, int32_t size = 10) {
    return SharedTextMetrics().LineWidth({"Arial CE", size, 0}, text);
  }
  int32_t Height(int32_t size = 10) { return SharedTextMetrics().LineHeight({"Arial CE", size, 0}); }

  test::TTestCanvasState store;
  TEditorState editor;
  TRenderMemory memory;
  TTextAnchor anchor;
  TViewSwitches switches;
  FakeAnalysis analysis;
  std::function<bool(int32_t)> clipboard;
};

// The workbench state is the canvas state: the drawing takes the blocks and view from it and
// the breakpoint marks from the record of its active document.
TEST_F(RenderTest, TheWorkbenchStateIsDrawnWithItsActiveDocumentsBreakpoints) {
  // Each call to Nowy1Click opens one more document, which gives two records, each with its own
  // breakpoints.
  TWorkbenchState ws;
  ws.Nowy1Click();
  ws.Nowy1Click();
  ASSERT_EQ(ws.OtwartePliki.size(), 2u);
  ws.OtwartePliki[0].BreakPoints = MakeBreakPointArray({TBreakPoint{0, 1, false}});
  ws.OtwartePliki[1].BreakPoints = MakeBreakPointArray({TBreakPoint{0, 1, true}, TBreakPoint{0, 2, true}});
  Add(bkPrzetwarzanie, 100, 50, "a := 1\r\nb := 2");
  // Add writes into the fixture's store, so the blocks are copied into the workbench state that is
  // drawn here.
  ws.Bloki = store.Bloki;
  auto marks = [&] {
    MeasureExtents(ws);
    TPicture pic;
    TRenderContext ctx{ws, editor, memory, anchor, switches, analysis, clipboard};
    RecordDocument(ctx, rmScreen, pic, SharedTextMetrics());
    std::vector<int32_t> places;
    // For an image command, E holds the picture id; the ids are gathered in drawing order.
    for (const TPictureCommand *c : Find(pic, TCmd::Image)) places.push_back(c->E);
    return places;
  };
  const int32_t on = static_cast<int32_t>(TMiniPicture::BlockBreakpointEnabled);
  const int32_t off = static_cast<int32_t>(TMiniPicture::BlockBreakpointDisabled);
  // ActiveDocument counts from 1: 2 picks OtwartePliki[1] with its two enabled marks, 1 picks
  // OtwartePliki[0] with its one disabled mark, and 0 picks no document, so no marks are drawn.
  ASSERT_EQ(ws.ActiveDocument, 2);
  EXPECT_EQ(marks(), (std::vector<int32_t>{on, on}));
  ws.ActiveDocument = 1;
  EXPECT_EQ(marks(), (std::vector<int32_t>{off}));
  ws.ActiveDocument = 0;
  EXPECT_TRUE(marks().empty());
}

TEST_F(RenderTest, WindowsFontsMapToMetricCompatibleFaces) {
  // Windows face names resolve to faces with the same metrics, which keeps measured widths stable
  // across platforms.
  EXPECT_EQ(QFontInfo(MakeQFont({"Arial CE", 10, 0})).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(MakeQFont({"Courier New", 10, 0})).family(), "Liberation Mono");
  // 10 points at 96 pixels per inch, whatever the screen.
  EXPECT_EQ(MakeQFont({"Arial", 10, 0}).pixelSize(), 13);
  // 8 * 96 / 72 = 10.67 rounds to 11, just as 10 points gives 13.33, rounded to 13.
  EXPECT_EQ(MakeQFont({"Arial", 8, 0}).pixelSize(), 11);
}

TEST_F(RenderTest, ProcessingBlockTakesItsSizeFromTheText) {
  Add(bkPrzetwarzanie, 100, 50, "x := 1");
  TPicture pic = Render();
  const Tobj &b = store.Bloki[0];
  // A processing block is its text width plus 40 and one line height plus 30.
  EXPECT_EQ(b.Width, Width("x := 1") + 40);
  EXPECT_EQ(b.Height, Height() + 30);
  // Drawn twice in the pass that settled the size: first as placed, then at its new size.
  auto rects = Find(pic, TCmd::Rectangle);
  ASSERT_EQ(rects.size(), 2u);
  // C is the right coordinate: the first rectangle still has its placed width, 100 + 25 = 125.
  EXPECT_EQ(rects[0]->C, 125);
  EXPECT_EQ(rects[1]->C, 100 + b.Width);
  const TPictureCommand *t = FindText(pic, "x := 1");
  ASSERT_NE(t, nullptr);
  // The text starts half of the padding in: 100 + 20 = 120 and 50 + 15 = 65.
  EXPECT_EQ(t->A, 120);
  EXPECT_EQ(t->B, 65);
  // The next render draws it once and keeps the size.
  pic = Render();
  EXPECT_EQ(Find(pic, TCmd::Rectangle).size(), 1u);
  EXPECT_EQ(store.Bloki[0].Width, Width("x := 1") + 40);
}

// The sizes of the texts are kept between renders, block by block: a changed text, font or kind
// is measured anew.
TEST_F(RenderTest, KeptTextSizesFollowTheTextTheFontAndTheKind) {
  Add(bkPrzetwarzanie, 0, 0, "x");
  Render();
  // Kept so the last step can show that going back to the first text, font and kind measures again
  // and gives the same width.
  const int32_t first = store.Bloki[0].Width;
  store.Bloki[0].Kod = "x := a longer line";
  Render();
  EXPECT_EQ(store.Bloki[0].Width, Width("x := a longer line") + 40);
  store.Bloki[0].Styl.RozmiarCzcionki = 20;
  Render();
  EXPECT_EQ(store.Bloki[0].Width, Width("x := a longer line", 20) + 40);
  EXPECT_EQ(store.Bloki[0].Height, Height(20) + 30);
  store.Bloki[0].Kind = bkNotatka;
  Render();
  // A note pads its text by only 10.
  EXPECT_EQ(store.Bloki[0].Width, Width("x := a longer line", 20) + 10);
  store.Bloki[0].Kind = bkPrzetwarzanie;
  store.Bloki[0].Kod = "x";
  store.Bloki[0].Styl.RozmiarCzcionki = 10;
  Render();
  EXPECT_EQ(store.Bloki[0].Width, first);
}

TEST_F(RenderTest, StartAndEndBlocksIgnoreTheirTextAndHaveEvenWidth) {
  Add(bkStart, 0, 0, "whatever");
  Add(bkKoniec, 0, 200, " ");
  TPicture pic = Render();
  for (int k = 0; k < 2; ++k) {
    const std::string label = k == 0 ? "Start" : "Stop";
    int32_t w = Width(label) + 30, h = Height() + 30;
    // An odd width is made even by adding one, and the height grows with it: a width of 31 becomes
    // 32 and the height goes up by one as well.
    if (w % 2) ++w, ++h;
    EXPECT_EQ(store.Bloki[static_cast<size_t>(k)].Width, w) << label;
    EXPECT_EQ(store.Bloki[static_cast<size_t>(k)].Height, h) << label;
    EXPECT_NE(FindText(pic, label), nullptr);
  }
  // Start and end blocks draw their fixed label, never the block's own text.
  EXPECT_EQ(FindText(pic, "whatever"), nullptr);
}

TEST_F(RenderTest, OtherKindsSizes) {
  Add(bkWarunek, 100, 0, "a > b\r\nc");
  Add(bkNotatka, 300, 0, "note");
  Add(bkWezel, 500, 0, " ", 40, 40);
  Add(bkWeWY, 100, 200, "READ a");
  Add(9, 300, 200, "?", 70, 33);
  Render();
  // A condition is as wide as its widest line, with no padding, and as tall as its lines plus 13.
  EXPECT_EQ(store.Bloki[0].Width, std::max(Width("a > b"), Width("c")));
  EXPECT_EQ(store.Bloki[0].Height, 2 * Height() + 13);
  EXPECT_EQ(store.Bloki[1].Width, Width("note", 10) + 10);
  // A node is 15 x 15 whatever size it was placed with.
  EXPECT_EQ(store.Bloki[2].Width, 15);
  EXPECT_EQ(store.Bloki[2].Height, 15);
  EXPECT_EQ(store.Bloki[3].Width, Width("READ a") + 40);
  EXPECT_EQ(store.Bloki[4].Width, 70);  // unknown kinds keep their size
  EXPECT_EQ(store.Bloki[4].Height, 33);
}

TEST_F(RenderTest, PrefixCharactersAreNotMeasured) {
  Add(bkPrzetwarzanie, 0, 0, "a&&b&c");
  Render();
  // A doubled ampersand is measured as one and a single one is dropped, so "a&&b&c" is measured as
  // "a&bc".
  EXPECT_EQ(store.Bloki[0].Width, Width("a&bc") + 40);
}

TEST_F(RenderTest, AnchorKeepsTheEditedBlockCentred) {
  Add(bkPrzetwarzanie, 100, 100, "a", 200, 60);
  Add(bkWarunek, 400, 100, "a", 200, 60);
  // The anchor holds the edited block's earlier box (100, 100, 200 x 60) and the block's index, 0.
  anchor = {100, 100, 200, 60, 0};
  Render();
  const Tobj &b = store.Bloki[0];
  // The processing block is re-centred on the old box's centre (200, 130), whatever its new size.
  EXPECT_EQ(b.X, 100 + 100 - b.Width / 2);
  EXPECT_EQ(b.Y, 100 + 30 - b.Height / 2);
  anchor.AnchorBlock = 1;
  anchor.AnchorX = 400;
  Render();
  EXPECT_EQ(store.Bloki[1].X, 400);  // a condition grows to the right and down
  EXPECT_EQ(store.Bloki[1].Y, 100);
}

TEST_F(RenderTest, RunHighlightAndOverlayImage) {
  Add(bkPrzetwarzanie, 100, 50, "a := 1\r\nb := 2");
  Render();
  analysis.Commands = {{0, 1}, {0, 2}};
  analysis.Pc = 1;
  TPicture pic = Render();
  auto rects = Find(pic, TCmd::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0]->Pen.Color, clGreen);
  EXPECT_EQ(rects[0]->Pen.Width, 2);
  auto images = Find(pic, TCmd::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->E, static_cast<int32_t>(TMiniPicture::BlockRunsNext));
  // The arrow stands 4 in from the block's left edge and one line height below the first line's
  // position, 50 + 16.
  EXPECT_EQ(images[0]->A, 104);
  EXPECT_EQ(images[0]->B, 50 + 16 + memory.LineHeight);
  // In a document picture the run highlight turns black.
  pic = Render(rmDocument);
  EXPECT_EQ(Find(pic, TCmd::Rectangle)[0]->Pen.Color, clBlack);
}

TEST_F(RenderTest, ChosenErrorAndWarningOutlines) {
  Add(bkWarunek, 100, 50, "a > 1");
  Add(bkWeWY, 100, 200, "READ a");
  Render();
  analysis.Commands = {{0, 1}, {1, 1}};
  analysis.Errors = {{0, 0}};
  analysis.Warnings = {{1, -1}};
  analysis.SelError = 0;
  analysis.SelWarning = 0;
  TPicture pic = Render(rmDocument);
  auto polys = Find(pic, TCmd::Polygon);
  ASSERT_GE(polys.size(), 2u);
  // Unlike the run highlight, the chosen error keeps its red outline in the document picture.
  EXPECT_EQ(polys[0]->Pen.Color, clRed);  // stays in the document picture
  EXPECT_EQ(polys[0]->Pen.Width, 2);
  auto images = Find(pic, TCmd::Image);
  ASSERT_EQ(images.size(), 2u);
  const int32_t lh = memory.LineHeight;
  EXPECT_EQ(images[0]->E, static_cast<int32_t>(TMiniPicture::BlockError));
  // The document picture is shifted by the extents' minimum, so positions subtract DocMinX and
  // DocMinY; the error mark sits to the left of the text, 4 - 13 from the block's edge.
  EXPECT_EQ(images[0]->A, 100 - store.DocMinX + 4 - 13);
  EXPECT_EQ(images[0]->B, 50 - store.DocMinY + 15 - 6);
  // A warning without a command stands at line 1.
  EXPECT_EQ(images[1]->E, static_cast<int32_t>(TMiniPicture::BlockWarning));
  // The warning mark stands on the other side of the block, 4 + 7 across and 15 + 1 down.
  EXPECT_EQ(images[1]->A, 100 - store.DocMinX + 4 + 7);
  EXPECT_EQ(images[1]->B, 200 - store.DocMinY + 15 + 1);
  (void)lh;
}

TEST_F(RenderTest, LineHeightIsMeasuredInThePreviousBlocksFont) {
  // The first block uses 20 points and the second the default 10, so the two lines measure at
  // different heights.
  Add(bkPrzetwarzanie, 0, 0, "a").Styl.RozmiarCzcionki = 20;
  Add(bkPrzetwarzanie, 0, 200, "b");
  Render();  // sizes settle (a block whose size changed measures again in its own font)
  Render();
  EXPECT_EQ(memory.LineHeight, Height(20));
}

TEST_F(RenderTest, SelectionMarksOnlyOnScreen) {
  Add(bkPrzetwarzanie, 100, 50, "a");
  store.CurrentBlock = 0;
  Render();
  TPicture pic = Render();
  const Tobj &b = store.Bloki[0];
  auto fills = Find(pic, TCmd::FillRect);
  // One handle per corner, each reaching 3 pixels to either side: for X = 100 that is 97 to 103.
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0]->A, 97);
  EXPECT_EQ(fills[0]->C, 103);
  EXPECT_EQ(fills[2]->A, 100 + b.Width - 3);
  EXPECT_EQ(fills[2]->D, 50 + b.Height + 3);
  // On screen, the current block's outline is blue.
  EXPECT_EQ(Find(pic, TCmd::Rectangle)[0]->Pen.Color, clBlue);
  // Mode 5: shifted to (0, 0), black outline, no marks.
  pic = Render(rmDocument);
  EXPECT_TRUE(Find(pic, TCmd::FillRect).empty());
  auto r = Find(pic, TCmd::Rectangle);
  // In document mode the block at (100, 50) lands at (0, 0) because it sets the extents' minimum.
  EXPECT_EQ(r[0]->A, 0);
  EXPECT_EQ(r[0]->B, 0);
  EXPECT_EQ(r[0]->Pen.Color, clBlack);
}

TEST_F(RenderTest, ConditionLabelsAndCurrentHints) {
  Tobj &c = Add(bkWarunek, 200, 100, "a");
  // NoYes 0 puts Yes on the left.
  c.NoYes = 0;
  store.CurrentBlock = 0;
  Render();
  TPicture pic = Render();
  const Tobj &b = store.Bloki[0];
  const int32_t th = Height();
  const TPictureCommand *yes = FindText(pic, "Yes");
  const TPictureCommand *no = FindText(pic, "No");
  ASSERT_TRUE(yes && no);
  // The left point of a condition lies half its height beyond the box, and the label ends there, 3
  // pixels above the middle line.
  EXPECT_EQ(yes->A, 200 - Width("Yes") - b.Height / 2);  // NoYes 0: Yes on the left
  EXPECT_EQ(yes->B, 100 + b.Height / 2 - th - 3);
  EXPECT_EQ(no->A, 200 + b.Width + 1 + b.Height / 2);
  EXPECT_TRUE(yes->Brush.Clear);
  // The current condition gets Ctrl and Shift hints; Ctrl uses a blue font over an opaque
  // background.
  const TPictureCommand *ctrl = FindText(pic, "Ctrl");
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(pic.Fonts[static_cast<size_t>(ctrl->Font)].Color, clBlue);
  EXPECT_FALSE(ctrl->Brush.Clear);
  EXPECT_NE(FindText(pic, "Shift"), nullptr);
}

TEST_F(RenderTest, LinksWithConditionOverridesAndArrowHeads) {
  Add(bkWarunek, 200, 100, "a", 40, 30);
  Add(bkPrzetwarzanie, 0, 300, "b", 80, 40);
  Add(bkWarunek, 300, 300, "c", 40, 30);
  Render();
  store.Bloki[0].Link1 = 1;
  store.Bloki[0].Link2 = 2;
  store.GridSize = 1;
  TPicture pic = Render();
  const Tobj &c0 = store.Bloki[0], &t2 = store.Bloki[2];
  // The arrow's line starts at the condition's left point; the head outlines follow (gray halo, then black).
  auto lines = Find(pic, TCmd::Polyline);
  ASSERT_GE(lines.size(), 2u);
  const TIntPoint s1 = pic.Points[lines[0]->First];
  // The first link leaves from the condition's left point, half its height to the left of the box,
  // at mid-height.
  EXPECT_EQ(s1, (TIntPoint{200 - c0.Height / 2, 100 + c0.Height / 2}));
  const TIntPoint s2 = pic.Points[lines[1]->First];
  EXPECT_EQ(s2, (TIntPoint{200 + c0.Width + c0.Height / 2, 100 + c0.Height / 2}));
  auto heads = Find(pic, TCmd::Polygon);
  // Three condition shapes drawn... find the heads by their gray halo.
  std::vector<const TPictureCommand *> halo;
  for (auto *h : heads)
    if (h->Pen.Color == clGray && h->Pen.Width == 2) halo.push_back(h);
  ASSERT_EQ(halo.size(), 2u);
  // The second link ends at the middle of the target condition's top edge.
  EXPECT_EQ(pic.Points[halo[1]->First], (TIntPoint{300 + t2.Width / 2, 300}));
  EXPECT_EQ(halo[1]->Brush.Color, clBlack);
}

TEST_F(RenderTest, NoteLinkIsDottedWithALightHead) {
  Add(bkNotatka, 0, 0, "n");
  Add(bkPrzetwarzanie, 0, 200, "p");
  store.Bloki[0].Link1 = 1;
  Render();
  TPicture pic = Render();
  auto lines = Find(pic, TCmd::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->Pen.Style, TPenStyle::Dot);
  auto heads = Find(pic, TCmd::Polygon);
  ASSERT_EQ(heads.size(), 2u);
  // The note's head is filled in the light note colour; the second polygon is the black outline of
  // width 1 drawn over it.
  EXPECT_EQ(heads[0]->Brush.Color, clNoteArrow);
  EXPECT_EQ(heads[1]->Pen.Color, clBlack);
  EXPECT_EQ(heads[1]->Pen.Width, 1);
  // With three-segment routes the solid route comes first; only the last part is dotted.
  switches.SimpleLinks = false;
  pic = Render();
  lines = Find(pic, TCmd::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->Pen.Style, TPenStyle::Solid);
  // Four points make the three-segment route.
  EXPECT_EQ(lines[0]->Count, 4u);
  EXPECT_EQ(lines[1]->Pen.Style, TPenStyle::Dot);
}

TEST_F(RenderTest, OutOfRangeLinksAndHiddenNodesDrawNothing) {
  // Link1 points at index 7, which is past the two blocks.
  Add(bkPrzetwarzanie, 0, 0, "p").Link1 = 7;
  Add(bkWezel, 0, 200);
  switches.ShowNodes = false;
  Render();
  TPicture pic = Render();
  EXPECT_TRUE(Find(pic, TCmd::Polyline).empty());
  // With nodes hidden the node draws no round rectangle at all.
  EXPECT_EQ(Find(pic, TCmd::RoundRect).size(), 0u);
  switches.ShowNodes = true;
  pic = Render();
  EXPECT_EQ(Find(pic, TCmd::RoundRect).size(), 2u);  // outlined twice
  EXPECT_EQ(Find(pic, TCmd::Polyline).size(), 2u);   // the gray cross
}

TEST_F(RenderTest, ClipboardModeDrawsOnlyItsBlocksAndLinks) {
  Add(bkPrzetwarzanie, 0, 0, "a").Link1 = 1;
  Add(bkPrzetwarzanie, 0, 200, "b").Link1 = 2;
  Add(bkPrzetwarzanie, 0, 400, "c");
  Render();
  // Only blocks 0 and 1 are in the selection, so the link from b to c is left out and just one
  // polyline remains.
  clipboard = [](int32_t i) { return i <= 1; };
  TPicture pic = Render(rmSelection);
  EXPECT_EQ(Find(pic, TCmd::Rectangle).size(), 2u);
  EXPECT_EQ(Find(pic, TCmd::Polyline).size(), 1u);
  EXPECT_EQ(FindText(pic, "c"), nullptr);
}

TEST_F(RenderTest, DragDrawsOnlyTheInvertingRectangle) {
  Add(bkPrzetwarzanie, 0, 0, "a");
  Render();
  editor.PressState = 1;
  editor.Dragging = 1;
  editor.TrackRect = {10, 10, 50, 40};
  TPicture pic = Render();
  auto rects = Find(pic, TCmd::Rectangle);
  ASSERT_EQ(rects.size(), 1u);
  // The pen inverts the pixels under it, so drawing the same rectangle again erases it.
  EXPECT_EQ(rects[0]->Pen.Mode, TPenMode::Not);
  EXPECT_TRUE(rects[0]->Brush.Clear);
  // The render memory remembers the drawn rectangle so the next render can erase it.
  EXPECT_EQ(memory.LastTrackValid, 1);
  editor.TrackRect = {20, 20, 60, 50};
  pic = Render();
  rects = Find(pic, TCmd::Rectangle);
  // The old rectangle is drawn again with the inverting pen to erase it before the new one is
  // drawn.
  ASSERT_EQ(rects.size(), 2u);  // the old one erased, the new one drawn
  EXPECT_EQ(rects[0]->A, 10);
  EXPECT_EQ(rects[1]->A, 20);
  EXPECT_EQ(rects[1]->Pen.Style, TPenStyle::Solid);
  // Dotted in the other modes when no block is held.
  pic = Render(rmScreenRunning);
  // The second rectangle is the new one, which is dotted in this mode.
  EXPECT_EQ(Find(pic, TCmd::Rectangle)[1]->Pen.Style, TPenStyle::Dot);
}

TEST_F(RenderTest, MultiSelectionFrameAndBreakpointMarks) {
  Add(bkPrzetwarzanie, 100, 100, "a");
  Add(bkWeWY, 100, 300, "b");
  store.MultiSelection = 1;
  store.SelectionLeft = 100, store.SelectionTop = 100, store.SelectionRight = 300, store.SelectionBottom = 400;
  // The breakpoint on block 9 points past the two blocks.
  store.BreakPoints = MakeBreakPointArray({{0, 1, true, false, "1", false}, {1, 2, false, false, "1", false}, {9, 1}});
  Render();
  TPicture pic = Render();
  auto lines = Find(pic, TCmd::Polyline);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0]->Pen.Color, clBlue);
  EXPECT_EQ(lines[4]->Pen.Style, TPenStyle::Dot);
  auto images = Find(pic, TCmd::Image);
  ASSERT_EQ(images.size(), 2u);  // the breakpoint of a missing block is skipped
  EXPECT_EQ(images[0]->E, static_cast<int32_t>(TMiniPicture::BlockBreakpointEnabled));
  const TIntPoint m0 = BreakpointMarkPosition(store.Bloki[0], 1, memory.LineHeight);
  EXPECT_EQ(images[0]->A, m0.X);
  EXPECT_EQ(images[0]->B, m0.Y);
  EXPECT_EQ(images[1]->E, static_cast<int32_t>(TMiniPicture::BlockBreakpointDisabled));
  // None in the document picture, none while the document resets, none without a document.
  EXPECT_TRUE(Find(Render(rmDocument), TCmd::Image).empty());
  // A document in the middle of a reset shows no breakpoint marks.
  store.DocumentResetting = true;
  EXPECT_TRUE(Find(Render(), TCmd::Image).empty());
}

TEST_F(RenderTest, EmptyDocumentGivesAnEmptyPicture) {
  // With no blocks there is nothing to record, not even the extents.
  EXPECT_TRUE(Render().Commands.empty());
}

TEST_F(RenderTest, PixelsAtFullZoomFollowTheGdiConventions) {
  Tobj &b = Add(bkPrzetwarzanie, 10, 20, "a");
  // Colours are stored with red in the low byte, so 0x0000FF is red and 0x00FF00 green.
  b.Styl.KolorObrysu = 0x0000FF;  // red in Windows order
  b.Styl.KolorWypelnienia = 0x00FF00;
  Render();
  TPicture pic = Render();
  const Tobj &r = store.Bloki[0];
  QImage img(300, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    // Played at origin (0, 0) and scale 1, one picture unit becomes one pixel.
    PlayPicture(p, pic, 0, 0, 1, 1);
  }
  EXPECT_EQ(img.pixelColor(10, 40), QColor(255, 0, 0));  // left edge
  EXPECT_EQ(img.pixelColor(10 + r.Width - 1, 40), QColor(255, 0, 0));  // right edge, last pixel inside
  // The right and bottom edges are excluded: the last outline pixel is at X + Width - 1.
  EXPECT_EQ(img.pixelColor(10 + r.Width, 40), QColor(Qt::white));       // GDI leaves the end out
  EXPECT_EQ(img.pixelColor(12, 20 + r.Height - 2), QColor(0, 255, 0));  // the fill
  EXPECT_EQ(img.pixelColor(12, 20 + r.Height), QColor(Qt::white));
}

TEST_F(RenderTest, CompilerOverlayReadsTheCompiler) {
  TKompilatorVX compiler;
  // The overlay answers from the compiler it is given; a fresh compiler has no errors and no
  // running program.
  TCompilerOverlay overlay(&compiler);
  EXPECT_TRUE(overlay.IsEmpty());
  EXPECT_FALSE(overlay.Running());
  EXPECT_EQ(overlay.ProgramCounter(), kProgramEnded);
  // The entry gives block 2 and command -1, as the two checks below read them back.
  compiler.Bledy.push_back({"e", -1, 2});
  compiler.SelectedError = 0;
  EXPECT_EQ(overlay.ErrorCount(), 1);
  EXPECT_EQ(overlay.ErrorBlock(0), 2);
  EXPECT_EQ(overlay.ErrorCommand(0), -1);
  // Asking for a command the compiler does not have gives block -1.
  EXPECT_EQ(overlay.CommandBlock(5), -1);  // no such command
  compiler.Running = true;
  EXPECT_TRUE(overlay.Running());
  // An overlay built without a compiler is never running.
  EXPECT_FALSE(TCompilerOverlay().Running());
}

}  // namespace
}  // namespace quilo
