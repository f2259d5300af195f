/*
 * Pixel routines of the turtle board. ObrocBitmape maps each destination pixel back to one source
 * pixel. DrawLine clips by working out the range of its steps before it touches any pixel.
 * BorderFill fills one row span at a time from an explicit stack.
 */
#include "extensions/logo/UnitGfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vxlogo {

double RoundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  const double r = std::round(v);  // halves away from zero
  // A tie has a fraction of exactly 0.5. Rounding v/2 and doubling picks the even neighbour: 2.5
  // gives round(1.25) = 1, so 2; 3.5 gives round(1.75) = 2, so 4.
  if (std::abs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
  return r;
}

int32_t RoundToInt32(double v) {
  if (std::isnan(v)) return 0;
  const double r = RoundHalfEven(v);
  // The check is made on the rounded double before the cast, because converting an out-of-range
  // double to int32_t is undefined.
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return int32_t(r);
}

void ObrocBitmape(const QImage &source, QImage &dst, int px, int py, double angle) {
  const QImage src = source.format() == QImage::Format_RGB888 ? source : source.convertToFormat(QImage::Format_RGB888);
  const int w = src.width(), h = src.height();
  if (dst.size() != src.size() || dst.format() != QImage::Format_RGB888) dst = QImage(w, h, QImage::Format_RGB888);
  // The angle is negated because each destination pixel is mapped back into the source by the
  // inverse rotation.
  const double t = -angle * std::numbers::pi / 180.0;
  const double s = std::sin(t), c = std::cos(t);
  for (int y = h - 1; y >= 0; --y) {
    uchar *out = dst.scanLine(y);
    for (int x = w - 1; x >= 0; --x) {
      // Coordinates are doubled plus one, so pixel centres sit on odd numbers around the pivot. (u
      // - 1) / 2 undoes this: at angle 0, u = 2(x - px) + 1 and sx = x.
      const double dx = 2.0 * (x - px) + 1, dy = 2.0 * (y - py) + 1;
      const long u = long(RoundHalfEven(dx * c - dy * s));
      const long v = long(RoundHalfEven(dx * s + dy * c));
      const long sx = (u - 1) / 2 + px, sy = (v - 1) / 2 + py;  // truncating division
      uchar *o = out + 3 * x;
      if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
        const uchar *in = src.constScanLine(int(sy)) + 3 * sx;
        o[0] = in[0];
        o[1] = in[1];
        o[2] = in[2];
      } else {
        // White matches the picture's own background.
        o[0] = o[1] = o[2] = 0xFF;
      }
    }
  }
}

void DrawLine(QImage &image, int64_t x0, int64_t y0, int64_t x1, int64_t y1, QRgb color) {
  const int64_t w = image.width(), h = image.height();
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // From (0,0) to (3,1), steps is 3, so only i = 0, 1 and 2 are drawn.
  const int64_t steps = std::max(adx, ady);  // pixels 0 .. steps - 1; the end point is left out
  if (steps == 0 || w == 0 || h == 0) return;
  const bool xMajor = adx >= ady;
  const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int64_t majorStep = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
  const int64_t majorLimit = xMajor ? w : h, minorLimit = xMajor ? h : w;
  const int64_t dMajor = xMajor ? adx : ady, dMinor = xMajor ? ady : adx;
  // Steps whose major coordinate lies inside the image.
  int64_t first = 0, last = steps - 1;
  if (majorStep > 0) {
    // With major0 = -5 and a width of 10, first becomes 5 and last becomes at most 14. Ends far
    // outside the image cost nothing.
    first = std::max(first, -major0);
    last = std::min(last, majorLimit - 1 - major0);
  } else {
    first = std::max(first, major0 - (majorLimit - 1));
    last = std::min(last, major0);
  }
  const QRgb pixel = 0xFF000000u | color;
  for (int64_t i = first; i <= last; ++i) {
    // Minor offset: i * dMinor / dMajor rounded, halves away from the start.
    const __int128 num = __int128(2) * i * dMinor + dMajor;
    const int64_t off = int64_t(num / (__int128(2) * dMajor));
    const int64_t major = major0 + majorStep * i, minor = minor0 + minorStep * off;
    // The minor axis is not clipped in advance, so its outside pixels are skipped one by one.
    if (minor < 0 || minor >= minorLimit) continue;
    const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
    // The cast assumes 32 bits per pixel, as on the board.
    reinterpret_cast<QRgb *>(image.scanLine(int(y)))[x] = pixel;
  }
}

void BorderFill(QImage &image, int x, int y, QRgb fill, QRgb border) {
  const int w = image.width(), h = image.height();
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const QRgb b = border & 0xFFFFFF, f = 0xFF000000u | fill;
  const auto at = [&](int px, int py) -> QRgb & { return reinterpret_cast<QRgb *>(image.scanLine(py))[px]; };
  if ((at(x, y) & 0xFFFFFF) == b) return;
  // done stops revisits of filled pixels whose fill colour is not the border colour; without it
  // the fill would never end.
  std::vector<uint8_t> done(size_t(w) * size_t(h), 0);
  const auto open = [&](int px, int py) { return !done[size_t(py) * size_t(w) + size_t(px)] && (at(px, py) & 0xFFFFFF) != b; };
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!open(sx, sy)) continue;
    int l = sx, r = sx;
    while (l > 0 && open(l - 1, sy)) --l;
    while (r + 1 < w && open(r + 1, sy)) ++r;
    for (int i = l; i <= r; ++i) {
      at(i, sy) = f;
      done[size_t(sy) * size_t(w) + size_t(i)] = 1;
    }
    // One stack entry per run of open pixels in the rows above and below, not one per pixel.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool o = open(i, ny);
        if (o && !inRun) stack.emplace_back(i, ny);
        inRun = o;
      }
    }
  }
}

}  // namespace vxlogo
