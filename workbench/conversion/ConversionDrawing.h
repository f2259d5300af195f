// How a number is converted between two bases, drawn as a list of drawing commands: the
// repeated-division table (decimal to another base), the positional expansion (another base to
// decimal) and the binary digit groups (every other pair). Standard library and the canvas
// recorder only; the panel replays the picture.
#pragma once

#include <cstdint>
#include <string>

#include "workbench/canvas/CanvasPicture.h"

namespace quilo {

enum TFontStyleFlag : uint8_t { fsBold = 1 };

struct TDrawRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TConversionDrawing {
 public:
  virtual ~TConversionDrawing() = default;

  std::string WartoscZrodlowa = "7";  // code page 1250
  int32_t PodstawaSystemuZrodlowa = 10;
  int32_t PodstawaSystemuDocelowa = 2;
  bool DrawBackGround = true;
  TColor cfgBackgroundColor = 0xFFFFFF;
  TColor cfgCenterLineColor = 0x000000;
  int32_t cfgLineHeight = 17;
  TColor cfgTextColorLeft = 0x000000;
  TColor cfgTextColorRight = 0xFF0000;
  uint8_t cfgTextStyleRight = fsBold;
  std::string cfgTextFontName = "Courier New";
  int32_t cfgFontSize = 10;
  int32_t cfgFontSmallSize = 7;
  TColor cfgSeparatorColor = 0xFF0000;
  TColor cfgGridVertColor = 0xF8F8F8;
  bool EnglishLabels = false;

  // Lays the picture out for a surface of the given size; the picture is cleared first. Never
  // throws for what the fields hold: digits that are no number in their base, a value out of
  // range or a base outside 2..36 draw the invalid-input notice instead.
  void Layout(TPicture &picture, TTextMetrics &metrics, int32_t width, int32_t height) const;

  // "BinToDec" and the like for 2, 8, 10 and 16; "Inny" for any other pair.
  static std::string ConversionName(int32_t source, int32_t target);
  // The text drawn in place of a conversion that cannot be done.
  static constexpr const char *kInvalidInput = "Invalid input";
};

}  // namespace quilo
