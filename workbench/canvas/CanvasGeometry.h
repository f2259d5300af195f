// Geometry of the flowchart editor: screen mapping, snapping, hit tests, link routes, arrow
// heads, selection and the navigator. Plain values only, so it is tested without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "language/BlockRecords.h"

namespace quilo {

struct TIntPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TIntPoint &) const = default;
};

struct TIntRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TIntRect &) const = default;
};

struct TRealPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TRealPoint &) const = default;
};

// Nearest integer, halves to even (the rounding of the whole workbench).
int64_t RoundToEven(double v);
inline int32_t Round32(double v) {
  const int64_t r = RoundToEven(v);
  return r > INT32_MAX ? INT32_MAX : (r < INT32_MIN ? INT32_MIN : static_cast<int32_t>(r));
}

// Screen position of a document coordinate: Round(offset * Z / 100) + p * Z / 100.
double DocToScreen(int32_t offset, double zoomPercent, double p);
// Screen origin of document point 0 along one axis.
int32_t ScreenOrigin(int32_t offset, double zoomPercent);
// Inverse of DocToScreen, as the mouse handlers use it.
int32_t ScreenToDoc(int32_t pixel, int32_t offset, double zoomPercent);
// v div grid * grid; a grid below 2 leaves v alone.
int32_t SnapToGrid(int32_t v, int32_t grid);

// Index of the topmost block under the point, -1 none.
int32_t HitTestBlock(const TBlockArray &blocks, int32_t x, int32_t y);

struct TLinkEnds {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const TLinkEnds &) const = default;
};

// Where a link leaves its source rectangle and enters its target rectangle.
TLinkEnds ComputeLinkEndpoints(int32_t sX, int32_t sY, int32_t sW, int32_t sH, int32_t dX, int32_t dY,
                               int32_t dW, int32_t dH, int32_t targetKind, int32_t sourceKind,
                               bool showNodes);

// The solid part of a link and the segment that ends in the arrow head.
struct TLinkRoute {
  std::vector<TRealPoint> Polyline;  // empty for a straight link
  TRealPoint ArrowFrom;
  TRealPoint ArrowTo;
};
TLinkRoute RouteLink(double x1, double y1, double x2, double y2, bool simpleLinks);

constexpr int32_t kLinkStyleNote = 7;

struct TArrowHead {
  bool Visible = false;
  TRealPoint From;   // start of the line
  TRealPoint Base;   // where the line ends and the head begins
  TRealPoint Tip;    // after straightening
  TRealPoint Corner1, Corner2;
};
TArrowHead ComputeArrowHead(double x1, double y1, double x2, double y2, int32_t gridSize);

// Size that the text of a block asks for (tw, th: the text's measured width and height).
struct TBlockSize {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const TBlockSize &) const = default;
};
TBlockSize BlockSizeForText(int32_t kind, int32_t tw, int32_t th, int32_t storedWidth,
                            int32_t storedHeight);
// Top-left corner of the text of a block drawn in (x, y, w, h).
TIntPoint BlockTextOrigin(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t tw,
                          int32_t th);

// Breakpoint mark position on a block (lineHeight = the last measured text line height).
TIntPoint BreakpointMarkPosition(const Tobj &block, int32_t line, int32_t lineHeight);

// Width of the breakpoint gutter at the right of processing, condition and input/output blocks.
inline constexpr int32_t GutterWidth = 15;
// The text line (1-based) drawn under a press at (x, y) in the block's gutter; 0 when the press
// misses the gutter, the block has none, no line is drawn there or nothing has been drawn yet
// (lineHeight 0). On a condition only line 1 counts.
int32_t BreakpointGutterLine(const Tobj &block, int32_t x, int32_t y, int32_t lineHeight);

// The outline pieces of the multi-selection frame.
struct TSelectionFrame {
  std::vector<std::vector<TIntPoint>> Solid;  // four corner polylines
  std::vector<std::pair<TIntPoint, TIntPoint>> Dotted;  // eight dotted runs
  std::vector<TIntPoint> Squares;  // centres of the four squares
};
TSelectionFrame ComputeSelectionFrame(int32_t l, int32_t t, int32_t r, int32_t b);

// Rubber band: flags the blocks with a corner strictly inside the (normalised) band.
struct TBandResult {
  int32_t Count = 0;
  TIntRect Box;
  int32_t LastSelected = -1;
};
TBandResult SelectByBand(TBlockArray &blocks, TIntRect band);

void AlignVerticalCenters(TBlockArray &blocks, int32_t selLeft, int32_t selRight);
void AlignHorizontalCenters(TBlockArray &blocks, int32_t selTop, int32_t selBottom);

// Navigator miniature of the document (170 x 120 box).
struct TNavigatorLayout {
  bool Valid = false;  // false for an empty document: keep the old picture
  double Scale = 0;
  double NavW = 0, NavH = 0;
  TIntRect PictureRect;  // where the document picture is stretched
  TIntRect Frame;        // grey frame
  int32_t BoxWidth = 0, BoxHeight = 0;  // zoom window and paint box size
  TIntRect Visible;      // visible-area rectangle, clamped
};
TNavigatorLayout ComputeNavigator(int32_t docWidth, int32_t docHeight, int32_t docMinX,
                                  int32_t docMinY, int32_t offsetX, int32_t offsetY,
                                  double zoomPercent, int32_t areaWidth, int32_t areaHeight);

// New view offset for a click at (x, y) of the navigator box; false when nothing is to change.
bool NavigatorClickOffset(int32_t x, int32_t y, int32_t boxWidth, int32_t boxHeight,
                          int32_t docMinX, int32_t docMaxX, int32_t docMinY, int32_t docMaxY,
                          double zoomPercent, int32_t areaWidth, int32_t areaHeight,
                          int32_t &offsetX, int32_t &offsetY);

// "Adapt": the zoom that fits the document into the area.
double AdaptZoom(int32_t areaWidth, int32_t areaHeight, int32_t docWidth, int32_t docHeight);
// Offset after choosing a fixed percentage: reference div 2 - N(size * Z / 100) div 2 - N(min * Z / 100).
int32_t PercentZoomOffset(int32_t reference, int32_t docSize, int32_t docMin, double zoomPercent);

}  // namespace quilo
