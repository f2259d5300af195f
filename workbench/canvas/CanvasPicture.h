// A small canvas in the manner of the original drawing API (current pen, brush and font, GDI
// pixel conventions), and the picture that records it: drawing commands in document units that
// are replayed scaled onto the screen, the navigator, the printer or an export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "language/BlockRecords.h"
#include "workbench/canvas/CanvasGeometry.h"
#include "workbench/canvas/MiniPictures.h"

namespace quilo {

enum class TPenStyle : uint8_t { Solid, Dot };
enum class TPenMode : uint8_t { Copy, Not };

struct TPenState {
  TColor Color = 0x000000;
  int32_t Width = 1;
  TPenStyle Style = TPenStyle::Solid;
  TPenMode Mode = TPenMode::Copy;
  bool operator==(const TPenState &) const = default;
};

struct TBrushState {
  TColor Color = 0xFFFFFF;
  bool Clear = false;
  bool operator==(const TBrushState &) const = default;
};

struct TFontState {
  std::string Name = "Arial";  // a Windows font name; mapped to an installed face when drawn
  int32_t Size = 8;            // points at 96 pixels per inch
  TColor Color = 0x000000;
  bool Bold = false;
  bool operator==(const TFontState &) const = default;
};

// Height of the font's em in pixels: points at 96 pixels per inch (MulDiv(size, 96, 72)).
inline int32_t FontPixelSize(const TFontState &font) {
  const int64_t size = font.Size < 0 ? -static_cast<int64_t>(font.Size) : font.Size;
  return static_cast<int32_t>((size * 96 + 36) / 72);
}

// Text measuring for the canvas; the Qt one caches fonts and widths.
class TTextMetrics {
 public:
  virtual ~TTextMetrics() = default;
  // Width of one line as drawn (prefix characters removed).
  virtual int32_t LineWidth(const TFontState &font, const std::string &line) = 0;
  // The same for a line inside a longer text; a measurer that caches widths looks it up in place.
  virtual int32_t LineWidthOf(const TFontState &font, std::string_view line) {
    return LineWidth(font, std::string(line));
  }
  // Height of one line of the font (ascent plus descent).
  virtual int32_t LineHeight(const TFontState &font) = 0;
};

// Text with "&" prefixes as the Windows text routine shows it: "&&" is one "&", "&x" underlines x.
std::string StripPrefixes(const std::string &text);
// Lines of a block text, split at CR LF (or a lone CR or LF).
std::vector<std::string> SplitTextLines(const std::string &text);

enum class TCmd : uint8_t {
  Rectangle,   // A..D: left, top, right, bottom (right and bottom exclusive)
  RoundRect,   // A..D, E: corner ellipse size
  Polygon,     // points
  Polyline,    // points; the last pixel is left out
  FillRect,    // A..D with the brush colour
  Text,        // A, B: top-left; Text; multi-line, prefixes shown
  Image,       // A, B: top-left; E: a TMiniPicture
};

struct TPictureCommand {
  TCmd Kind = TCmd::Rectangle;
  TPenState Pen;
  TBrushState Brush;
  int32_t A = 0, B = 0, C = 0, D = 0, E = 0;
  uint32_t First = 0, Count = 0;  // points, or the text index
  int32_t Font = -1;              // index into the picture's fonts
};

struct TPicture {
  int32_t Width = 0;   // nominal size in document units
  int32_t Height = 0;
  std::vector<TPictureCommand> Commands;
  std::vector<TIntPoint> Points;
  std::vector<std::string> Texts;  // code page 1250
  std::vector<TFontState> Fonts;
  std::vector<int32_t> TextLineHeights;  // line height of each text command's font, in document units
  void Clear() {
    Commands.clear();
    Points.clear();
    Texts.clear();
    Fonts.clear();
    TextLineHeights.clear();
  }
};

// The drawing surface of the renderer: state in the manner of a canvas, every shape recorded.
class TCanvasRecorder {
 public:
  TCanvasRecorder(TPicture &picture, TTextMetrics &metrics) : Picture(picture), Metrics(metrics) {}

  TPenState Pen;
  TBrushState Brush;
  TFontState Font;

  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b);
  void RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner);
  void Polygon(const TIntPoint *points, size_t count);
  void Polygon(std::initializer_list<TIntPoint> points) { Polygon(points.begin(), points.size()); }
  void Polygon(const std::vector<TIntPoint> &points) { Polygon(points.data(), points.size()); }
  void Polyline(const TIntPoint *points, size_t count);
  void Polyline(std::initializer_list<TIntPoint> points) { Polyline(points.begin(), points.size()); }
  void Polyline(const std::vector<TIntPoint> &points) { Polyline(points.data(), points.size()); }
  void FillRect(int32_t l, int32_t t, int32_t r, int32_t b);
  // Single or several lines at (x, y), background from the brush (none when clear).
  void TextOut(int32_t x, int32_t y, std::string_view text);
  // The same for a text whose size was measured in the current font.
  void TextOut(int32_t x, int32_t y, std::string_view text, int32_t width, int32_t height);
  void DrawImage(TMiniPicture picture, int32_t x, int32_t y);

  int32_t TextWidth(std::string_view text);   // widest line
  int32_t TextHeight(std::string_view text);  // lines times the line height
  int32_t LineHeight() { return Metrics.LineHeight(Font); }

  // Texts whose font would be played smaller than MinTextPixels pixels at TextScale are left
  // out: nobody could read them (0: every text is kept).
  double TextScale = 1.0;
  int32_t MinTextPixels = 0;
  bool TextShown() const {
    return MinTextPixels <= 0 || FontPixelSize(Font) * TextScale >= MinTextPixels - 0.5;
  }
  // The picture was emptied by its reader: fonts are added to it again.
  void PictureCleared() { LastFont = -1; }

  TPicture &Picture;
  TTextMetrics &Metrics;

 private:
  TPictureCommand &Add(TCmd kind);
  int32_t FontIndex();
  int32_t LastFont = -1;
  std::string Scratch;  // a line without its prefix characters
};

}  // namespace quilo
