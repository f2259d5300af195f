// Where the flowchart goes on a printed page: centred at its printed size when it fits,
// otherwise scaled down to fit and centred.
#pragma once

#include <cstdint>

namespace quilo {

// The printer's measurements in printer pixels (and pixels per inch).
struct TPrinterQuantities {
  int32_t DpiX = 0, DpiY = 0;
  int32_t PaperWidth = 0, PaperHeight = 0;
  int32_t OffsetLeft = 0, OffsetTop = 0;  // of the printable area from the sheet's edges
};

struct TPrintPlacement {
  int32_t X = 0, Y = 0;  // from the sheet's top-left corner
  int32_t Width = 0, Height = 0;
  bool Centered = true;  // false: rescaled
};

// docWidth x docHeight in document units, counted at 72 per inch. The left and top offsets are
// taken as the margins on both sides. A picture too large is scaled by the smaller of the two
// ratios, so it always fits.
TPrintPlacement PlacePrint(const TPrinterQuantities &printer, int32_t docWidth, int32_t docHeight);

}  // namespace quilo
