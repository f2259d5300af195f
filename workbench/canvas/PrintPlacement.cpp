/*
 * Turns the document's size, counted at 72 units per inch, into printer pixels and places it on
 * the sheet. When both sides fit inside the printable area, it is centred at that size. Otherwise
 * it is scaled down by the smaller of the width and height ratios and then centred.
 */
#include "workbench/canvas/PrintPlacement.h"

#include <algorithm>
#include <cmath>

namespace quilo {

namespace {
// Nearest whole number, halves to the even neighbour.
int32_t R(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
}  // namespace

TPrintPlacement PlacePrint(const TPrinterQuantities &printer, int32_t docWidth, int32_t docHeight) {
  const double printW = double(docWidth) * printer.DpiX / 72.0;
  const double printH = double(docHeight) * printer.DpiY / 72.0;
  const int32_t availW = printer.PaperWidth - 2 * printer.OffsetLeft;
  const int32_t availH = printer.PaperHeight - 2 * printer.OffsetTop;
  TPrintPlacement place;
  if (availW >= printW && availH >= printH) {
    place.Width = R(printW);
    place.Height = R(printH);
    place.X = printer.OffsetLeft + R(availW / 2.0 - printW / 2.0);
    place.Y = printer.OffsetTop + R(availH / 2.0 - printH / 2.0);
    return place;
  }
  // A zero printed side gets ratio 1 so it cannot win the minimum. For example, printed 2000 x
  // 1000 in a 1000 x 800 area gives ratios 0.5 and 0.8, so the scale is 0.5 and the result is 1000
  // x 500.
  const double scale = std::min(printW > 0 ? availW / printW : 1.0, printH > 0 ? availH / printH : 1.0);
  place.Centered = false;
  place.Width = R(printW * scale);
  place.Height = R(printH * scale);
  // Integer halves here, unlike the rounded halves of the centred case, so the two branches can
  // differ by a pixel.
  place.X = printer.OffsetLeft + availW / 2 - place.Width / 2;
  place.Y = printer.OffsetTop + availH / 2 - place.Height / 2;
  return place;
}

}  // namespace quilo
