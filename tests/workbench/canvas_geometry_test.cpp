// Geometry of the flowchart editor: mapping, snapping, hit tests, link ends and arrows.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/Blocks.h"
#include "workbench/canvas/CanvasGeometry.h"

namespace quilo {
namespace {

using test::Block;

TEST(CanvasGeometry, RoundsHalvesToEven) {
  const struct {
    double v;
    int64_t r;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
  for (const auto &c : cases) EXPECT_EQ(RoundToEven(c.v), c.r) << c.v;
}

TEST(CanvasGeometry, MapsBetweenScreenAndDocument) {
  // Offset 5 at 50 %: the origin is Round(2.5) = 2.
  EXPECT_EQ(ScreenOrigin(5, 50), 2);
  EXPECT_DOUBLE_EQ(DocToScreen(5, 50, 100), 52);
  EXPECT_EQ(ScreenToDoc(52, 5, 50), 100);
  // Offset 7 at 150 %: origin Round(10.5) = 10; pixel 25 -> Round(15 / 1.5) = 10.
  EXPECT_EQ(ScreenOrigin(7, 150), 10);
  EXPECT_EQ(ScreenToDoc(25, 7, 150), 10);
  // (px - origin) / Z * 100 exactly between two units rounds to even: 5 / 200 * 100 = 2.5 -> 2.
  EXPECT_EQ(ScreenToDoc(5, 0, 200), 2);
  EXPECT_EQ(ScreenToDoc(7, 0, 200), 4);
}

TEST(CanvasGeometry, SnapsTowardsZero) {
  EXPECT_EQ(SnapToGrid(13, 5), 10);
  EXPECT_EQ(SnapToGrid(17, 5), 15);
  EXPECT_EQ(SnapToGrid(-7, 5), -5);
  EXPECT_EQ(SnapToGrid(13, 1), 13);
}

TEST(CanvasGeometry, HitTestIsStrictAndTakesTheLastBlock) {
  TBlockArray b = {Block(bkPrzetwarzanie).At(100, 100).Sized(50, 40), Block(bkPrzetwarzanie).At(120, 110).Sized(50, 40),
                   Block(bkWarunek).At(300, 100).Sized(60, 30), Block(bkWezel).At(500, 100).Sized(15, 15)};
  EXPECT_EQ(HitTestBlock(b, 100, 120), -1);  // on the edge
  EXPECT_EQ(HitTestBlock(b, 101, 101), 0);
  EXPECT_EQ(HitTestBlock(b, 130, 120), 1);  // overlap: the later block lies on top
  EXPECT_EQ(HitTestBlock(b, 286, 110), 2);  // 14 pixels left of a condition
  EXPECT_EQ(HitTestBlock(b, 285, 110), -1);
  EXPECT_EQ(HitTestBlock(b, 374, 110), 2);
  EXPECT_EQ(HitTestBlock(b, 375, 110), -1);
  EXPECT_EQ(HitTestBlock(b, 498, 98), 3);  // node: 3 pixels around
  EXPECT_EQ(HitTestBlock(b, 497, 98), -1);
  EXPECT_EQ(HitTestBlock(b, 517, 117), 3);
}

TEST(CanvasGeometry, LinkEndpointsFollowTheRelativePosition) {
  // Target below, overlapping horizontally.
  EXPECT_EQ(ComputeLinkEndpoints(100, 100, 80, 40, 110, 200, 60, 30, bkPrzetwarzanie, bkPrzetwarzanie, true),
            (TLinkEnds{140, 140, 140, 200}));
  // Target above and to the right: above wins.
  EXPECT_EQ(ComputeLinkEndpoints(100, 300, 80, 40, 400, 100, 60, 30, bkPrzetwarzanie, bkPrzetwarzanie, true),
            (TLinkEnds{140, 300, 430, 130}));
  // Target to the left, same height band; input/output insets on both ends.
  EXPECT_EQ(ComputeLinkEndpoints(300, 100, 80, 40, 100, 110, 60, 30, bkWeWY, bkWeWY, true),
            (TLinkEnds{307, 120, 153, 125}));
  // Target to the right.
  EXPECT_EQ(ComputeLinkEndpoints(100, 100, 80, 40, 300, 110, 60, 30, bkWeWY, bkPrzetwarzanie, true),
            (TLinkEnds{180, 120, 307, 125}));
  // Overlapping: centre to centre.
  EXPECT_EQ(ComputeLinkEndpoints(100, 100, 80, 40, 120, 110, 60, 30, bkPrzetwarzanie, bkPrzetwarzanie, true),
            (TLinkEnds{140, 120, 150, 125}));
  // Hidden nodes are points at their centre.
  EXPECT_EQ(ComputeLinkEndpoints(100, 100, 80, 40, 133, 200, 15, 15, bkWezel, bkPrzetwarzanie, false),
            (TLinkEnds{140, 140, 140, 207}));
  EXPECT_EQ(ComputeLinkEndpoints(133, 200, 15, 15, 100, 300, 80, 40, bkPrzetwarzanie, bkWezel, false),
            (TLinkEnds{140, 208, 140, 300}));
}

TEST(CanvasGeometry, RoutesThreeSegments) {
  // 40 across, 100 down: down 50, across 40, down 50.
  TLinkRoute r = RouteLink(100, 100, 140, 200, false);
  ASSERT_EQ(r.Polyline.size(), 4u);
  EXPECT_EQ(r.Polyline[1], (TRealPoint{100, 150}));
  EXPECT_EQ(r.Polyline[2], (TRealPoint{140, 150}));
  EXPECT_EQ(r.ArrowFrom, (TRealPoint{140, 150}));
  EXPECT_EQ(r.ArrowTo, (TRealPoint{140, 200}));
  // Mostly horizontal, ties included.
  r = RouteLink(200, 100, 100, 200, false);
  EXPECT_EQ(r.Polyline[1], (TRealPoint{150, 100}));
  EXPECT_EQ(r.Polyline[2], (TRealPoint{150, 200}));
  EXPECT_EQ(r.ArrowFrom, (TRealPoint{150, 200}));
  r = RouteLink(0, 0, 5, 8, true);
  EXPECT_TRUE(r.Polyline.empty());
  EXPECT_EQ(r.ArrowFrom, (TRealPoint{0, 0}));
}

TEST(CanvasGeometry, ArrowHeadCorners) {
  // Straight down: base 6 above the tip, corners 3 to each side.
  TArrowHead a = ComputeArrowHead(100, 100, 100, 200, 1);
  ASSERT_TRUE(a.Visible);
  EXPECT_EQ(a.Base, (TRealPoint{100, 194}));
  EXPECT_DOUBLE_EQ(a.Corner1.X, 97);
  EXPECT_DOUBLE_EQ(a.Corner2.X, 103);
  EXPECT_NEAR(a.Corner1.Y, 194, 1e-9);
  // Horizontal: the corners stand above and below the base.
  a = ComputeArrowHead(200, 50, 100, 50, 1);
  EXPECT_EQ(a.Base, (TRealPoint{106, 50}));
  EXPECT_EQ(a.Corner1, (TRealPoint{106, 47}));
  EXPECT_EQ(a.Corner2, (TRealPoint{106, 53}));
  // Diagonal: corners at distance 3 from the base, perpendicular to the segment, x1 < x2.
  a = ComputeArrowHead(0, 0, 60, 80, 1);
  EXPECT_NEAR(a.Base.X, 56.4, 1e-9);
  EXPECT_NEAR(a.Base.Y, 75.2, 1e-9);
  EXPECT_LT(a.Corner1.X, a.Corner2.X);
  EXPECT_NEAR(std::hypot(a.Corner1.X - a.Base.X, a.Corner1.Y - a.Base.Y), 3, 1e-9);
  EXPECT_NEAR((a.Corner1.X - a.Base.X) * 60 + (a.Corner1.Y - a.Base.Y) * 80, 0, 1e-9);
  // Coinciding ends draw nothing.
  EXPECT_FALSE(ComputeArrowHead(5, 5, 5, 5, 5).Visible);
}

TEST(CanvasGeometry, ArrowStraightensOnTheGrid) {
  // 3 pixels aside over 100 down with grid 5: drawn exactly vertical.
  TArrowHead a = ComputeArrowHead(100, 100, 103, 200, 5);
  EXPECT_EQ(a.Tip, (TRealPoint{100, 200}));
  a = ComputeArrowHead(100, 100, 103, 200, 1);
  EXPECT_EQ(a.Tip, (TRealPoint{103, 200}));
  a = ComputeArrowHead(100, 100, 200, 105, 5);
  EXPECT_EQ(a.Tip, (TRealPoint{200, 100}));
  a = ComputeArrowHead(100, 100, 200, 106, 5);
  EXPECT_EQ(a.Tip, (TRealPoint{200, 106}));
}

TEST(CanvasGeometry, BlockSizesFromText) {
  EXPECT_EQ(BlockSizeForText(bkStart, 27, 16, 0, 0), (TBlockSize{58, 47}));  // odd 57 grows
  EXPECT_EQ(BlockSizeForText(bkKoniec, 28, 16, 0, 0), (TBlockSize{58, 46}));
  EXPECT_EQ(BlockSizeForText(bkPrzetwarzanie, 50, 16, 0, 0), (TBlockSize{90, 46}));
  EXPECT_EQ(BlockSizeForText(bkWeWY, 50, 32, 0, 0), (TBlockSize{90, 62}));
  EXPECT_EQ(BlockSizeForText(bkWarunek, 50, 16, 0, 0), (TBlockSize{50, 29}));
  EXPECT_EQ(BlockSizeForText(bkNotatka, 50, 16, 0, 0), (TBlockSize{60, 26}));
  EXPECT_EQ(BlockSizeForText(bkWezel, 50, 16, 0, 0), (TBlockSize{15, 15}));
  EXPECT_EQ(BlockSizeForText(9, 50, 16, 70, 33), (TBlockSize{70, 33}));
  EXPECT_EQ(BlockTextOrigin(bkStart, 100, 100, 58, 46, 27, 16), (TIntPoint{116, 115}));
  EXPECT_EQ(BlockTextOrigin(bkWarunek, 100, 100, 58, 46, 27, 16), (TIntPoint{100, 107}));
  EXPECT_EQ(BlockTextOrigin(bkPrzetwarzanie, 100, 100, 58, 46, 27, 16), (TIntPoint{120, 115}));
  EXPECT_EQ(BlockTextOrigin(bkNotatka, 100, 100, 58, 46, 27, 16), (TIntPoint{105, 105}));
}

TEST(CanvasGeometry, BreakpointMarks) {
  EXPECT_EQ(BreakpointMarkPosition(Block(bkWarunek).At(100, 50).Sized(80, 40), 2, 16), (TIntPoint{176, 75}));
  EXPECT_EQ(BreakpointMarkPosition(Block(bkPrzetwarzanie).At(100, 50).Sized(80, 46), 1, 16), (TIntPoint{166, 67}));
  // Input/output: 15 / (48 / 16) * 2 = 10 pixels further left.
  EXPECT_EQ(BreakpointMarkPosition(Block(bkWeWY).At(100, 50).Sized(80, 48), 2, 16), (TIntPoint{156, 81}));
}

TEST(CanvasGeometry, RubberBandSelectsByStrictCorners) {
  TBlockArray b = {Block(bkPrzetwarzanie).At(100, 100).Sized(50, 40), Block(bkPrzetwarzanie).At(300, 100).Sized(50, 40),
                   Block(bkPrzetwarzanie).At(90, 300).Sized(50, 40)};
  b[2].Selected = true;
  // The band from bottom-right to top-left is normalised; the corner (150, 140) is inside.
  TBandResult r = SelectByBand(b, {400, 141, 149, 99});
  EXPECT_EQ(r.Count, 2);
  EXPECT_TRUE(b[0].Selected);
  EXPECT_TRUE(b[1].Selected);
  EXPECT_FALSE(b[2].Selected);
  EXPECT_EQ(r.Box, (TIntRect{100, 100, 350, 140}));
  // Touching only on the border selects nothing.
  r = SelectByBand(b, {150, 140, 300, 200});
  EXPECT_EQ(r.Count, 0);
}

TEST(CanvasGeometry, AlignsCentres) {
  TBlockArray b = {Block(bkPrzetwarzanie).At(0, 0).Sized(40, 20), Block(bkPrzetwarzanie).At(0, 50).Sized(60, 30),
                   Block(bkPrzetwarzanie).At(7, 7).Sized(60, 30)};
  b[0].Selected = b[1].Selected = true;
  AlignVerticalCenters(b, 100, 300);
  EXPECT_EQ(b[0].X, 180);
  EXPECT_EQ(b[1].X, 170);
  EXPECT_EQ(b[2].X, 7);
  AlignHorizontalCenters(b, 300, 100);  // |Bottom - Top| div 2 from the top value
  EXPECT_EQ(b[0].Y, 390);
  EXPECT_EQ(b[1].Y, 385);
}

TEST(CanvasGeometry, SelectionFrame) {
  const TSelectionFrame f = ComputeSelectionFrame(100, 100, 300, 110);
  ASSERT_EQ(f.Solid.size(), 4u);
  // a = min(10, 15), b = min(200, 15)
  EXPECT_EQ(f.Solid[0], (std::vector<TIntPoint>{{97, 115}, {97, 97}, {110, 97}}));
  EXPECT_EQ(f.Dotted[0].second, (TIntPoint{125, 97}));
  EXPECT_EQ(f.Squares[1], (TIntPoint{300, 110}));
}

TEST(CanvasGeometry, NavigatorMiniature) {
  // Twice as wide as high: 170 x 85 at any zoom.
  for (double z : {25.0, 100.0, 150.0}) {
    const TNavigatorLayout n = ComputeNavigator(1000, 500, 0, 0, 0, 0, z, 2000, 2000);
    ASSERT_TRUE(n.Valid);
    EXPECT_DOUBLE_EQ(n.NavW, 170);
    EXPECT_DOUBLE_EQ(n.NavH, 85);
    EXPECT_EQ(n.BoxWidth, 172);
    EXPECT_EQ(n.BoxHeight, 87);
    EXPECT_EQ(n.Frame, (TIntRect{0, 0, 171, 86}));
  }
  // An area larger than the document: clamped to the frame.
  TNavigatorLayout n = ComputeNavigator(1000, 500, 0, 0, 10, 10, 100, 2000, 2000);
  EXPECT_EQ(n.Visible.Left, 2);
  EXPECT_EQ(n.Visible.Top, 2);
  EXPECT_EQ(n.Visible.Right, 171);
  EXPECT_EQ(n.Visible.Bottom, 86);
  // Blocks from (200, 100): the picture is pulled left and up so they touch the edges.
  n = ComputeNavigator(1700, 1200, 200, 100, -200, -100, 100, 850, 600);
  EXPECT_DOUBLE_EQ(n.Scale, 10);
  EXPECT_EQ(n.PictureRect, (TIntRect{-20, -10, 150, 110}));
  EXPECT_EQ(n.Visible, (TIntRect{2, 2, 85, 60}));
  EXPECT_FALSE(ComputeNavigator(0, 0, 0, 0, 0, 0, 100, 800, 600).Valid);
}

TEST(CanvasGeometry, NavigatorClickCentresThePoint) {
  // Document 0..1700 x 0..1200 in a box of 172 x 122, area 850 x 600 at 100 %.
  int32_t ox = 0, oy = 0;
  ASSERT_TRUE(NavigatorClickOffset(86, 61, 172, 122, 0, 1700, 0, 1200, 100, 850, 600, ox, oy));
  // HW = N(850 * 172 / 1700) div 2 = 43; OffsetX = -(1700 * 43) div 172 = -425.
  EXPECT_EQ(ox, -425);
  EXPECT_EQ(oy, -(1200 * (61 - 30)) / 122);
  int32_t keepX = 7, keepY = 8;
  EXPECT_FALSE(NavigatorClickOffset(10, 10, 172, 122, 5, 5, 0, 100, 100, 850, 600, keepX, keepY));
  EXPECT_EQ(keepX, 7);
  // No height: the vertical offset stays.
  EXPECT_TRUE(NavigatorClickOffset(10, 10, 172, 122, 0, 100, 5, 5, 100, 850, 600, keepX, keepY));
  EXPECT_EQ(keepY, 8);
}

TEST(CanvasGeometry, ZoomAdaptAndPercent) {
  EXPECT_DOUBLE_EQ(AdaptZoom(800, 600, 1000, 500), 80);
  EXPECT_DOUBLE_EQ(AdaptZoom(800, 600, 400, 600), 100);
  // 1000 div 2 - N(300 * 1.5) div 2 - N(-20 * 1.5) = 500 - 225 + 30.
  EXPECT_EQ(PercentZoomOffset(1000, 300, -20, 150), 305);
  EXPECT_EQ(PercentZoomOffset(1001, 301, 10, 100), 500 - 150 - 10);
}

}  // namespace
}  // namespace quilo
