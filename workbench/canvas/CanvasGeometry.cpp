/*
 * Pure geometry for the flowchart editor, working only on its arguments and rounding halves to
 * even through RoundToEven and Round32 throughout. Document and screen coordinates map through a
 * per-axis offset and a zoom percentage. Hit tests, band selection and alignment read the block
 * array, and only SelectByBand and the two Align functions change it. Link drawing runs in order:
 * ComputeLinkEndpoints picks where a link touches its two blocks, RouteLink bends the path between
 * those ends, and ComputeArrowHead shapes the head on the last segment. The remaining functions
 * size block text, locate breakpoint gutters and marks, and lay out and click the navigator.
 */
#include "workbench/canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quilo {

// Non-finite input gives 0, and values past about ±9.2e18 clamp to the int64 limits so the cast
// below stays in range. Examples: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2.
int64_t RoundToEven(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > 9.2e18) return INT64_MAX;
  if (v < -9.2e18) return INT64_MIN;
  // floor(v), without the library call.
  int64_t r = static_cast<int64_t>(v);
  // The cast truncates toward zero, so a negative fraction needs one step down: -2.5 casts to -2,
  // which is above v, so r becomes -3.
  if (static_cast<double>(r) > v) --r;
  const double diff = v - static_cast<double>(r);
  if (diff > 0.5 || (diff == 0.5 && (r % 2 != 0))) ++r;
  return r;
}

// Example: offset -40 at zoom 150 gives -60.
int32_t ScreenOrigin(int32_t offset, double zoomPercent) {
  return Round32(static_cast<double>(offset) * zoomPercent / 100.0);
}

double DocToScreen(int32_t offset, double zoomPercent, double p) {
  return ScreenOrigin(offset, zoomPercent) + p * zoomPercent / 100.0;
}

// Zoom 0 returns 0 instead of dividing. Example: pixel 100, offset 20, zoom 200 gives origin 40,
// then 60 / 200 * 100 = 30, and DocToScreen(20, 200, 30) gives 100 back.
int32_t ScreenToDoc(int32_t pixel, int32_t offset, double zoomPercent) {
  if (zoomPercent == 0) return 0;
  return Round32(static_cast<double>(pixel - ScreenOrigin(offset, zoomPercent)) / zoomPercent * 100.0);
}

// Division truncates toward zero, so negatives snap upward: -7 on grid 5 gives -5, while 7 gives
// 5.
int32_t SnapToGrid(int32_t v, int32_t grid) {
  if (grid < 2) return v;
  return (v / grid) * grid;
}

// Edges are excluded, a later index overrides an earlier hit, so the highest-indexed block under
// the point wins. Sums are widened to 64 bits so X + Width cannot overflow.
int32_t HitTestBlock(const TBlockArray &blocks, int32_t x, int32_t y) {
  int32_t hit = -1;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Tobj &b = blocks[i];
    const int64_t bx = b.X, by = b.Y, bw = b.Width, bh = b.Height;
    bool inside;
    // A condition is accepted 15 px beyond each side, a helper node 3 px all round.
    if (b.Kind == bkWarunek)
      inside = bx - 15 < x && x < bx + bw + 15 && by < y && y < by + bh;
    else
      inside = bx < x && x < bx + bw && by < y && y < by + bh;
    if (!inside && b.Kind == bkWezel)
      inside = bx - 3 < x && x < bx + bw + 3 && by - 3 < y && y < by + bh + 3;
    if (inside) hit = static_cast<int32_t>(i);
  }
  return hit;
}

TLinkEnds ComputeLinkEndpoints(int32_t sX, int32_t sY, int32_t sW, int32_t sH, int32_t dX, int32_t dY,
                               int32_t dW, int32_t dH, int32_t targetKind, int32_t sourceKind,
                               bool showNodes) {
  // With nodes hidden, a helper node shrinks to a 1 x 1 point at its centre so links meet there.
  if (!showNodes) {
    if (sourceKind == bkWezel) {
      sX += sW / 2;
      sY += sH / 2;
      sW = 1;
      sH = 1;
    }
    if (targetKind == bkWezel) {
      dX += dW / 2;
      dY += dH / 2;
      dW = 1;
      dH = 1;
    }
  }
  // The tests run in order and later ones override, so vertical relations beat horizontal ones.
  // Example: source (0,0,10,10) and target (50,50,10,10) are first Right, then Below, giving ends
  // (5,10) and (55,50).
  enum { Overlap, Left, Right, Above, Below } rel = Overlap;
  if (sX > dX + dW) rel = Left;
  if (dX > sX + sW) rel = Right;
  if (sY > dY + dH) rel = Above;
  if (sY + sH < dY) rel = Below;

  TLinkEnds e;
  switch (rel) {
    case Overlap:
      e = {sX + sW / 2, sY + sH / 2, dX + dW / 2, dY + dH / 2};
      break;
    case Left:
      e = {sX, sY + sH / 2, dX + dW, dY + dH / 2};
      // Input/output ends move 7 px inward from the bounding rectangle's side.
      if (sourceKind == bkWeWY) e.X1 = sX + 7;
      if (targetKind == bkWeWY) e.X2 = dX + dW - 7;
      break;
    case Right:
      e = {sX + sW, sY + sH / 2, dX, dY + dH / 2};
      if (sourceKind == bkWeWY) e.X1 = sX + sW - 7;
      if (targetKind == bkWeWY) e.X2 = dX + 7;
      break;
    case Above:
      e = {sX + sW / 2, sY, dX + dW / 2, dY + dH};
      break;
    case Below:
      e = {sX + sW / 2, sY + sH, dX + dW / 2, dY};
      break;
  }
  return e;
}

// A simple link is straight with an empty Polyline. Otherwise the route is three orthogonal
// segments that bend halfway along the longer axis. Example: (0,0) to (10,40) has dx < dy, so midY
// is 20, the path is (0,0),(0,20),(10,20),(10,40), and the arrow runs from (10,20).
TLinkRoute RouteLink(double x1, double y1, double x2, double y2, bool simpleLinks) {
  TLinkRoute r;
  if (simpleLinks) {
    r.ArrowFrom = {x1, y1};
    r.ArrowTo = {x2, y2};
    return r;
  }
  const double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
  const double midX = std::min(x1, x2) + dx / 2, midY = std::min(y1, y2) + dy / 2;
  if (dx < dy) {
    r.Polyline = {{x1, y1}, {x1, midY}, {x2, midY}, {x2, y2}};
    r.ArrowFrom = {x2, midY};
  } else {
    r.Polyline = {{x1, y1}, {midX, y1}, {midX, y2}, {x2, y2}};
    r.ArrowFrom = {midX, y2};
  }
  r.ArrowTo = {x2, y2};
  return r;
}

// With a grid, a line whose off-axis difference is at most the grid size is straightened onto the
// axis first. The base lies 6 px back from the tip and the corners 3 px to either side of it; a
// zero-length line stays invisible.
TArrowHead ComputeArrowHead(double x1, double y1, double x2, double y2, int32_t gridSize) {
  TArrowHead a;
  if (gridSize > 1) {
    if (std::fabs(x2 - x1) < std::fabs(y2 - y1)) {
      if (std::fabs(x2 - x1) <= gridSize) x2 = x1;
    } else if (std::fabs(y2 - y1) <= gridSize) {
      y2 = y1;
    }
  }
  const double vx = x2 - x1, vy = y2 - y1;
  const double len = std::sqrt(vx * vx + vy * vy);
  if (len == 0) return a;
  const double bx = x2 - 6 * vx / len, by = y2 - 6 * vy / len;
  a.From = {x1, y1};
  a.Tip = {x2, y2};
  a.Base = {bx, by};
  if (y2 == y1) {
    a.Corner1 = {bx, by - 3};
    a.Corner2 = {bx, by + 3};
  } else {
    // Perpendicular through the base crossed with the circle of radius 3 around it.
    const double m = -(vx / vy);
    const double c = m * bx - by;
    const double qa = m * m + 1;
    const double qb = 2 * bx + 2 * m * c + 2 * m * by;
    const double qc = bx * bx + c * c + 2 * by * c + by * by - 9;
    const double disc = qb * qb - 4 * qa * qc;
    if (!(disc > 0)) return a;
    const double root = std::sqrt(disc);
    const double cx1 = (qb - root) / (2 * qa), cx2 = (qb + root) / (2 * qa);
    a.Corner1 = {cx1, m * cx1 - c};
    a.Corner2 = {cx2, m * cx2 - c};
  }
  a.Visible = true;
  return a;
}

// Example: start text 41 x 12 gives 71 x 42; the odd width bumps both sides to 72 x 43. Unknown
// kinds keep their stored size.
TBlockSize BlockSizeForText(int32_t kind, int32_t tw, int32_t th, int32_t storedWidth,
                            int32_t storedHeight) {
  switch (kind) {
    case bkWezel:
      return {15, 15};
    case bkStart:
    case bkKoniec: {
      TBlockSize s{tw + 30, th + 30};
      if (s.Width % 2 != 0) {
        ++s.Width;
        ++s.Height;
      }
      return s;
    }
    case bkWarunek:
      return {tw, th + 13};
    case bkPrzetwarzanie:
    case bkWeWY:
      return {tw + 40, th + 30};
    case bkNotatka:
      return {tw + 10, th + 10};
    default:
      return {storedWidth, storedHeight};
  }
}

TIntPoint BlockTextOrigin(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t tw,
                          int32_t th) {
  // The insets match the padding in BlockSizeForText: processing adds 40 and 30, so the text sits
  // 20 in and 15 down.
  switch (kind) {
    case bkStart:
    case bkKoniec:
      return {x + w / 2 - tw / 2, y + h / 2 - th / 2};
    case bkWarunek:
      return {x, y + 7};
    case bkPrzetwarzanie:
    case bkWeWY:
      return {x + 20, y + 15};
    default:
      return {x + 5, y + 5};
  }
}

int32_t BreakpointGutterLine(const Tobj &b, int32_t x, int32_t y, int32_t lh) {
  if (lh <= 0 || y < b.Y || y > b.Y + b.Height) return 0;
  const int32_t right = b.X + b.Width;
  int32_t textTop = 0;
  switch (b.Kind) {
    case bkPrzetwarzanie:
      if (x < right - GutterWidth - 10 || x > right) return 0;
      textTop = b.Y + 15;
      break;
    case bkWarunek:
      if (x < right - GutterWidth + 9 || x > right + 15) return 0;
      textTop = b.Y + 7;
      break;
    case bkWeWY:
      if (x < right - GutterWidth || x > right) return 0;
      textTop = b.Y + 15;
      break;
    default:
      return 0;
  }
  // The line is the one drawn under the press, measured from where the text starts.
  if (y < textTop) return 0;
  const int32_t line = (y - textTop) / lh + 1;
  // A condition is one command on its first line: a mark on a later line would never stop a run.
  if (b.Kind == bkWarunek) return line == 1 ? 1 : 0;
  // Lines of Kod are separated by '\r'.
  const int32_t lines = static_cast<int32_t>(std::count(b.Kod.begin(), b.Kod.end(), '\r')) + 1;
  return line <= lines ? line : 0;
}

TIntPoint BreakpointMarkPosition(const Tobj &b, int32_t line, int32_t lh) {
  switch (b.Kind) {
    case bkWarunek:
      return {b.X + b.Width - 4, b.Y + 9 + (line - 1) * lh};
    case bkWeWY: {
      // The mark follows the slanted right edge.
      double shift = 0;
      if (b.Height != 0) shift = 15.0 / (static_cast<double>(b.Height) / lh) * line;
      return {b.X + b.Width - 14 - Round32(shift), b.Y + 15 + (line - 1) * lh};
    }
    default:
      return {b.X + b.Width - 14, b.Y + 15 + (line - 1) * lh + lh / 2 - 6};
  }
}

TSelectionFrame ComputeSelectionFrame(int32_t L, int32_t T, int32_t R, int32_t B) {
  // a and b are the frame's height and width capped at 15, and they set the arm lengths; the
  // outline sits 3 px outside L, T, R, B.
  const int32_t a = std::min(std::abs(B - T), 15);
  const int32_t b = std::min(std::abs(R - L), 15);
  TSelectionFrame f;
  f.Solid = {{{L - 3, T + b}, {L - 3, T - 3}, {L + a, T - 3}},
             {{R - a, T - 3}, {R + 3, T - 3}, {R + 3, T + b}},
             {{R - b, B + 3}, {R + 3, B + 3}, {R + 3, B - b}},
             {{L - 3, B - b}, {L - 3, B + 3}, {L + a, B + 3}}};
  f.Dotted = {{{L + a, T - 3}, {L + a + 15, T - 3}}, {{R - a, T - 3}, {R - a - 15, T - 3}},
              {{L - 3, T + b}, {L - 3, T + b + 15}}, {{L - 3, B - b}, {L - 3, B - b - 15}},
              {{R + 3, T + b}, {R + 3, T + b + 15}}, {{R + 3, B - b}, {R + 3, B - b - 15}},
              {{L + a, B + 3}, {L + a + 15, B + 3}}, {{R - a, B + 3}, {R - a - 15, B + 3}}};
  f.Squares = {{L, T}, {R, B}, {R, T}, {L, B}};
  return f;
}

// Every block is reset: a block is selected when any corner lies strictly inside the band and
// cleared otherwise. Box is the union of the selected rectangles, and LastSelected is the highest
// selected index.
TBandResult SelectByBand(TBlockArray &blocks, TIntRect band) {
  if (band.Left > band.Right) std::swap(band.Left, band.Right);
  if (band.Top > band.Bottom) std::swap(band.Top, band.Bottom);
  auto inside = [&](int64_t x, int64_t y) {
    return band.Left < x && x < band.Right && band.Top < y && y < band.Bottom;
  };
  TBandResult r;
  for (size_t i = 0; i < blocks.size(); ++i) {
    Tobj &b = blocks[i];
    const int64_t x0 = b.X, y0 = b.Y, x1 = x0 + b.Width, y1 = y0 + b.Height;
    if (inside(x0, y0) || inside(x1, y1) || inside(x1, y0) || inside(x0, y1)) {
      b.Selected = true;
      const TIntRect br{b.X, b.Y, b.X + b.Width, b.Y + b.Height};
      if (r.Count == 0) {
        r.Box = br;
      } else {
        r.Box.Left = std::min(r.Box.Left, br.Left);
        r.Box.Top = std::min(r.Box.Top, br.Top);
        r.Box.Right = std::max(r.Box.Right, br.Right);
        r.Box.Bottom = std::max(r.Box.Bottom, br.Bottom);
      }
      ++r.Count;
      r.LastSelected = static_cast<int32_t>(i);
    } else {
      b.Selected = false;
    }
  }
  return r;
}

void AlignVerticalCenters(TBlockArray &blocks, int32_t selLeft, int32_t selRight) {
  // Example: selLeft 100 and selRight 300 give c 200, so a selected block 50 wide gets X 175.
  const int32_t c = selLeft + std::abs(selRight - selLeft) / 2;
  for (Tobj &b : blocks)
    if (b.Selected) b.X = c - b.Width / 2;
}

void AlignHorizontalCenters(TBlockArray &blocks, int32_t selTop, int32_t selBottom) {
  const int32_t c = selTop + std::abs(selBottom - selTop) / 2;
  for (Tobj &b : blocks)
    if (b.Selected) b.Y = c - b.Height / 2;
}

TNavigatorLayout ComputeNavigator(int32_t docWidth, int32_t docHeight, int32_t docMinX,
                                  int32_t docMinY, int32_t offsetX, int32_t offsetY,
                                  double z, int32_t areaWidth, int32_t areaHeight) {
  TNavigatorLayout n;
  const double wz = docWidth * z / 100.0, hz = docHeight * z / 100.0;
  const double sx = wz / 170.0, sy = hz / 120.0;
  // The larger ratio keeps the picture inside 170 x 120. Example: a 1700 x 600 document at zoom
  // 100 gives sx 10 and sy 5, so s is 10 and the picture is 170 x 60. An empty document gives s 0
  // and Valid stays false.
  const double s = sx > sy ? sx : sy;
  if (!(s > 0)) return n;
  n.Valid = true;
  n.Scale = s;
  n.NavW = wz / s;
  n.NavH = hz / s;
  const double minXs = docMinX * z / 100.0 / s, minYs = docMinY * z / 100.0 / s;
  n.PictureRect = {-Round32(minXs), -Round32(minYs), Round32(n.NavW - minXs), Round32(n.NavH - minYs)};
  n.Frame = {0, 0, Round32(n.NavW) + 1, Round32(n.NavH) + 1};
  n.BoxWidth = Round32(n.NavW + 2);
  n.BoxHeight = Round32(n.NavH + 2);
  // The view offset is converted to navigator units and shifted by the document minimum; the
  // clamps then keep the rectangle within 2 and the box size minus 1.
  const double l = -(offsetX * z / 100.0) / s - minXs;
  const double t = -(offsetY * z / 100.0) / s - minYs;
  n.Visible = {Round32(l), Round32(t), Round32(areaWidth / s + l), Round32(areaHeight / s + t)};
  n.Visible.Left = std::max(n.Visible.Left, 2);
  n.Visible.Top = std::max(n.Visible.Top, 2);
  n.Visible.Right = std::min(n.Visible.Right, n.BoxWidth - 1);
  n.Visible.Bottom = std::min(n.Visible.Bottom, n.BoxHeight - 1);
  return n;
}

bool NavigatorClickOffset(int32_t x, int32_t y, int32_t boxWidth, int32_t boxHeight,
                          int32_t docMinX, int32_t docMaxX, int32_t docMinY, int32_t docMaxY,
                          double z, int32_t areaWidth, int32_t areaHeight, int32_t &offsetX,
                          int32_t &offsetY) {
  const int64_t spanX = std::llabs(static_cast<int64_t>(docMaxX) - docMinX);
  const int64_t spanY = std::llabs(static_cast<int64_t>(docMaxY) - docMinY);
  if (spanX == 0 || boxWidth == 0 || z == 0) return false;
  // hw is half the visible area width in navigator units, so the click becomes the centre of the
  // view. Products are formed in 64 bits before the division.
  const int64_t hw = RoundToEven(areaWidth / z * 100.0 * boxWidth / static_cast<double>(spanX)) / 2;
  offsetX = static_cast<int32_t>(-(spanX * (x - hw)) / boxWidth - docMinX);
  // A document without height keeps its vertical offset rather than dividing by zero.
  if (spanY != 0 && boxHeight != 0) {
    const int64_t hh = RoundToEven(areaHeight / z * 100.0 * boxHeight / static_cast<double>(spanY)) / 2;
    offsetY = static_cast<int32_t>(-(spanY * (y - hh)) / boxHeight - docMinY);
  }
  return true;
}

double AdaptZoom(int32_t areaWidth, int32_t areaHeight, int32_t docWidth, int32_t docHeight) {
  // The smaller of the two ratios makes both dimensions fit; the 64-bit multiply keeps areaWidth *
  // 100 from overflowing.
  const double qx = static_cast<double>(static_cast<int64_t>(areaWidth) * 100) / docWidth;
  const double qy = static_cast<double>(static_cast<int64_t>(areaHeight) * 100) / docHeight;
  return qx < qy ? qx : qy;
}

int32_t PercentZoomOffset(int32_t reference, int32_t docSize, int32_t docMin, double z) {
  // This centres the zoomed document. Example: reference 800, size 400, min 0 at zoom 100 gives
  // 400 - 200 - 0 = 200.
  return reference / 2 - Round32(docSize * z / 100.0) / 2 - Round32(docMin * z / 100.0);
}

}  // namespace quilo
