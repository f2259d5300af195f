/*
 * Lays out a picture of a base conversion by recording canvas commands into a TPicture through a
 * TLayout that lives for one Layout call. Render draws the background, checks the bases and the
 * digits, then picks one of three drawings: the repeated-division table for decimal to another
 * base, the positional expansion for another base to decimal, and binary digit groups for every
 * other pair. Any TInvalidInput or std::exception thrown on the way discards the partial picture,
 * and a fresh TLayout draws the invalid-input notice instead. PositionalExpansion runs twice,
 * first only measuring, so that the second pass can centre its lines.
 */
#include "workbench/conversion/ConversionDrawing.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>

#include "language/BaseConversion.h"

namespace quilo {

namespace {

// Outline colour of the arrow head in DrawArrow, drawn beneath the pen-coloured outline.
constexpr TColor kGrey = 0x808080;

// Digit value of one character as the conversion routines read it, or -1 for a character that
// is no digit at all.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Only upper-case letters are digits: 'B' is 11, while 'b' falls through to -1 and makes the
  // value invalid in every base.
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// True when each character is a digit below base, e.g. "1A" in base 16 but not in base 10; an
// empty string passes, since the loop has nothing to reject.
bool DigitsOfBase(std::string_view digits, int32_t base) {
  for (char c : digits) {
    const int v = DigitValue(c);
    if (v < 0 || v >= base) return false;
  }
  return true;
}

// A decimal integer of the 32-bit range with an optional sign; empty text reads 0.
std::optional<int32_t> ReadDecimal(std::string_view text) {
  if (text.empty()) return 0;
  size_t i = 0;
  bool negative = false;
  // A leading sign is consumed, and only '-' sets negative; a lone sign with no digits after it is
  // rejected on the next line.
  if (text[0] == '-' || text[0] == '+') negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
    // Stopping at INT32_MAX + 1 keeps the int64 accumulator from overflowing on long inputs while
    // still letting "-2147483648" through, whose magnitude is one above INT32_MAX.
    if (v > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  v = negative ? -v : v;
  // The loop's bound lets positive text reach one above the range, so "2147483648" gets here with
  // v = 2147483648 and is rejected.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Thrown by TLayout when the bases or the digits cannot be drawn; Layout catches it and draws the
// notice.
struct TInvalidInput {};

// One layout: the recorder and the steps of the picture.
class TLayout {
 public:
  // The recorder writes into picture; the brush starts clear, so text and outlines leave the
  // background showing.
  TLayout(const TConversionDrawing &d, TPicture &picture, TTextMetrics &metrics, int32_t w, int32_t h)
      : d_(d), c_(picture, metrics), w_(w), h_(h) {
    c_.Brush.Clear = true;
  }

  void Render() {
    const int32_t s = d_.PodstawaSystemuZrodlowa, t = d_.PodstawaSystemuDocelowa;
    Background();
    // The background is recorded before the bases are checked; Layout clears the picture before
    // drawing the notice, so nothing of it is kept on a throw.
    if (s < 2 || s > 36 || t < 2 || t > 36) throw TInvalidInput{};
    // Source 10 with another target gives the division table, target 10 with another source gives
    // the expansion, and anything else, 10 to 10 included, goes through binary groups.
    if (s == 10 && t != 10) {
      const std::optional<int32_t> value = ReadDecimal(d_.WartoscZrodlowa);
      if (!value) throw TInvalidInput{};
      DivisionTable(*value, t);
    } else {
      if (!DigitsOfBase(d_.WartoscZrodlowa, s)) throw TInvalidInput{};
      if (t == 10 && s != 10)
        ToDecimal(d_.WartoscZrodlowa, s);
      else
        ViaBinary(d_.WartoscZrodlowa, s, t);
    }
  }

  // The notice: the message on the first line, then the rejected text in the right-hand colour
  // followed by its source base in small print, e.g. "12G" then "(10)".
  void InvalidInput() {
    Background();
    Normal(d_.cfgTextColorLeft);
    int32_t x = 10;
    Piece(x, 15 + c_.TextHeight("R"), TConversionDrawing::kInvalidInput, d_.cfgFontSize, d_.cfgTextColorLeft);
    x = 10;
    const int32_t y = 20 + 2 * c_.TextHeight("R");
    Piece(x, y, d_.WartoscZrodlowa, d_.cfgFontSize, d_.cfgTextColorRight);
    Piece(x, y, "(" + std::to_string(d_.PodstawaSystemuZrodlowa) + ")", d_.cfgFontSmallSize, d_.cfgTextColorLeft);
  }

 private:
  // Fills the whole surface only when DrawBackGround is set, and restores the clear brush so later
  // text keeps a transparent background.
  void Background() {
    if (!d_.DrawBackGround) return;
    c_.Brush.Clear = false;
    c_.Brush.Color = d_.cfgBackgroundColor;
    c_.FillRect(0, 0, w_, h_);
    c_.Brush.Clear = true;
  }

  void Normal(TColor color) {
    c_.Font.Name = d_.cfgTextFontName;
    c_.Font.Size = d_.cfgFontSize;
    c_.Font.Color = color;
    c_.Font.Bold = false;
  }

  // Text and lines go through Out and Line so that the measuring pass of PositionalExpansion
  // advances x without recording anything.
  void Out(int32_t x, int32_t y, const std::string &text) {
    if (!measuring_) c_.TextOut(x, y, text);
  }

  // One piece of a line whose pieces share a bottom line at y; x moves past it.
  void Piece(int32_t &x, int32_t y, const std::string &text, int32_t size, TColor color) {
    c_.Font.Size = size;
    c_.Font.Color = color;
    c_.Font.Bold = false;
    // Subtracting this piece's own height bottom-aligns pieces of different font sizes, so a small
    // "(16)" sits on the same bottom line as the digits.
    Out(x, y - c_.TextHeight(text), text);
    x += c_.TextWidth(text);
  }

  // Width and Height leave the font size changed; callers set it again before drawing.
  int32_t Width(const std::string &text, int32_t size) {
    c_.Font.Size = size;
    return c_.TextWidth(text);
  }
  int32_t Height(const std::string &text, int32_t size) {
    c_.Font.Size = size;
    return c_.TextHeight(text);
  }

  void Line(TIntPoint a, TIntPoint b) {
    if (!measuring_) c_.Polyline({a, b});
  }

  // Each row shows value:base left of the centre line and the remainder right of it, remainders
  // collected least significant first. For 6 in base 2 the rows are 6:2 giving 0, 3:2 giving 1,
  // 1:2 giving 1, then a closing 0:2 row, and digits becomes "110" after the reverse.
  void DivisionTable(int32_t value, int32_t base) {
    const int32_t cx = w_ / 2, top = 0;
    c_.Font.Name = "Tahoma";
    c_.Font.Size = d_.cfgFontSize;
    c_.Font.Color = d_.cfgTextColorLeft;
    c_.Font.Bold = false;
    const int32_t hR = c_.TextHeight("R");
    c_.TextOut(cx + 10, top, d_.EnglishLabels ? "the rest" : "Reszta");
    c_.TextOut(cx + 10, top + hR - 2, d_.EnglishLabels ? "with division" : "z dzielenia");
    c_.Font.Name = d_.cfgTextFontName;
    const int32_t firstY = top + 2 * hR;
    int32_t y = firstY;
    const std::string b = std::to_string(base);
    const int32_t decimal = value;
    std::string digits;
    c_.Pen.Color = d_.cfgCenterLineColor;
    c_.Pen.Width = 1;
    auto leftCell = [&](const std::string &text) {
      c_.Font.Color = d_.cfgTextColorLeft;
      c_.Font.Bold = false;
      c_.TextOut(cx - 10 - c_.TextWidth(text), y, text);
      c_.Pen.Color = d_.cfgCenterLineColor;
      c_.Polyline({{cx, y}, {cx, y + d_.cfgLineHeight}});
    };
    // A value of 0 or below draws no rows and leaves digits empty; only the closing row follows.
    while (value > 0) {
      leftCell(std::to_string(value) + ":" + b);
      const int32_t r = value % base;
      // Remainders from 10 up become letters, and the right cell adds the number, e.g. 11 is drawn
      // as "B(11)".
      const char digit = static_cast<char>(r < 10 ? '0' + r : 'A' + r - 10);
      digits += digit;
      c_.Font.Color = d_.cfgTextColorRight;
      c_.Font.Bold = (d_.cfgTextStyleRight & fsBold) != 0;
      c_.TextOut(cx + 10, y, r < 10 ? std::string(1, digit) : std::string(1, digit) + "(" + std::to_string(r) + ")");
      value /= base;
      y += d_.cfgLineHeight;
    }
    leftCell("0:" + b);
    // The arrow runs from below the last row up to the first, the order in which the remainders
    // are read.
    DrawArrow({cx + 60, y + 6}, {cx + 60, firstY + 4});
    std::reverse(digits.begin(), digits.end());

    const std::string dec = std::to_string(decimal);
    const std::string suffix = "(" + b + ")";
    const int32_t yr = y + d_.cfgLineHeight + 35;
    const int32_t w1 = Width(dec + " = " + digits, d_.cfgFontSize);
    const int32_t w2 = Width("(10)" + suffix, d_.cfgFontSmallSize);
    // Centres the result line on cx using the summed widths of its large and small pieces.
    int32_t x = cx - (w1 / 2 + w2 / 2);
    Piece(x, yr, dec, d_.cfgFontSize, d_.cfgTextColorLeft);
    Piece(x, yr, "(10)", d_.cfgFontSmallSize, d_.cfgTextColorLeft);
    Piece(x, yr, " = ", d_.cfgFontSize, d_.cfgTextColorLeft);
    Piece(x, yr, digits, d_.cfgFontSize, d_.cfgTextColorRight);
    Piece(x, yr, suffix, d_.cfgFontSmallSize, d_.cfgTextColorLeft);
    // The expansion below expands the new digits back to the decimal value.
    PositionalExpansion({0, yr + 10, w_, h_ - 30}, digits, dec, base);
  }

  void ToDecimal(const std::string &digits, int32_t base) {
    Normal(d_.cfgTextColorLeft);
    const int32_t value = SystemToDec(digits, base);
    // The decimal value is computed once and printed only as the closing "= n(10)" of the
    // expansion.
    PositionalExpansion({0, 15, w_, h_}, digits, std::to_string(value), base);
  }

  // Pass 0 only measures, recording in widest the rightmost x reached before any wrap; pass 1
  // starts at the area's centre minus half of widest. Terms run from the last digit: "1A" in base
  // 16 gives 1A(16) = 16^0*A + 16^1*1 = 26(10).
  void PositionalExpansion(TDrawRect area, const std::string &digits, const std::string &decimal, int32_t base) {
    c_.Font.Name = d_.cfgTextFontName;
    c_.Font.Bold = false;
    int32_t widest = 0;
    for (int pass = 0; pass < 2; ++pass) {
      measuring_ = pass == 0;
      const int32_t lineHeight = Height(decimal, d_.cfgFontSize);
      const int32_t startX = measuring_ ? area.Left : (area.Left + area.Right) / 2 - widest / 2;
      int32_t x = startX, y = area.Top + lineHeight;
      // Before a term is drawn, it moves to a new line when its width would pass area.Right.
      auto wrap = [&](int32_t width) {
        widest = std::max(widest, x);
        if (area.Right - width < x) {
          x = startX;
          y += lineHeight;
        }
      };
      const std::string b = std::to_string(base);
      Piece(x, y, digits, d_.cfgFontSize, d_.cfgTextColorRight);
      Piece(x, y, "(" + b + ")", d_.cfgFontSmallSize, d_.cfgTextColorLeft);
      Piece(x, y, " = ", d_.cfgFontSize, d_.cfgTextColorLeft);
      const size_t n = digits.size();
      for (size_t k = 0; k < n; ++k) {
        const std::string digit(1, digits[n - 1 - k]);
        const std::string exponent = std::to_string(k);
        wrap(Width(b + exponent + "*" + digit + " + ", d_.cfgFontSize));
        Piece(x, y, b, d_.cfgFontSize, d_.cfgTextColorLeft);
        // The exponent is lifted by its own height plus a quarter of a small digit's height, so it
        // sits as a superscript after the base.
        const int32_t raise = Height(exponent, d_.cfgFontSize) + Height("1", d_.cfgFontSmallSize) / 4;
        c_.Font.Size = d_.cfgFontSmallSize;
        c_.Font.Color = d_.cfgTextColorLeft;
        Out(x, y - raise, exponent);
        x += c_.TextWidth(exponent);
        Piece(x, y, "*", d_.cfgFontSize, d_.cfgTextColorLeft);
        Piece(x, y, digit, d_.cfgFontSize, d_.cfgTextColorRight);
        if (k + 1 < n) Piece(x, y, " + ", d_.cfgFontSize, d_.cfgTextColorLeft);
      }
      wrap(Width(" = " + decimal + "(10)", d_.cfgFontSize));
      Piece(x, y, " = ", d_.cfgFontSize, d_.cfgTextColorLeft);
      Piece(x, y, decimal, d_.cfgFontSize, d_.cfgTextColorLeft);
      Piece(x, y, "(10)", d_.cfgFontSmallSize, d_.cfgTextColorLeft);
    }
    // Leaves measuring_ off so any later drawing in the same layout is recorded.
    measuring_ = false;
  }

  // Source and target are drawn 50 pixels apart, each over the same binary digits grouped by
  // round(log2(base)): 4 for 16, 3 for 8, 1 for 2, and 3 for 10 since log2 10 is about 3.32.
  void ViaBinary(const std::string &digits, int32_t s, int32_t t) {
    const std::string target = SystemToSystem(digits, s, t);
    const std::string bits = SystemToSystem(digits, s, 2);
    const TDrawRect area{10, 30, w_, h_ - 30};
    Normal(d_.cfgTextColorLeft);
    DrawBaseLabel(area, digits, s, " = ");
    TDrawRect lower = area;
    lower.Top += 50;
    DrawBaseLabel(lower, target, t, " = ");
    auto groupSize = [](int32_t base) {
      return std::max<int32_t>(1, static_cast<int32_t>(std::lround(std::log2(static_cast<double>(base)))));
    };
    DrawGroupedDigits(lower, bits, groupSize(t));
    DrawGroupedDigits(area, bits, groupSize(s));
  }

  // Draws digits, "(base)" and suffix bottom-aligned one line below the area's top, and returns
  // the x after the suffix.
  int32_t DrawBaseLabel(TDrawRect area, const std::string &digits, int32_t base, const std::string &suffix) {
    int32_t x = area.Left;
    const int32_t y = area.Top + Height(digits, d_.cfgFontSize);
    Piece(x, y, digits, d_.cfgFontSize, d_.cfgTextColorLeft);
    Piece(x, y, "(" + std::to_string(base) + ")", d_.cfgFontSmallSize, d_.cfgTextColorLeft);
    Piece(x, y, suffix, d_.cfgFontSize, d_.cfgTextColorLeft);
    return x;
  }

  // Right-aligned, digit spacing 4, no gap between groups, margin 10, group values read in
  // base 2, separators and values on, filled with '0' in front to whole groups.
  int32_t DrawGroupedDigits(TDrawRect area, std::string text, int32_t group) {
    constexpr int32_t spacing = 4, gap = 0, margin = 10;
    Normal(d_.cfgTextColorLeft);
    int32_t pads = 0;
    // Pads to whole groups, e.g. "101" with groups of 4 becomes "0101" with pads = 1.
    while (text.size() % static_cast<size_t>(group) != 0) {
      text.insert(text.begin(), '0');
      ++pads;
    }
    const int32_t len = static_cast<int32_t>(text.size());
    const int32_t width = c_.TextWidth(text) + len * spacing + (len / group) * gap;
    // Right-aligned a further 20 pixels in from area.Right; gap is 0, so it adds nothing to width
    // or x.
    int32_t x = area.Right - width - 20;
    const int32_t y = area.Top;
    const int32_t textHeight = c_.TextHeight(text);
    int32_t groupStart = x;
    std::string groupText;
    auto groupValue = [&] {
      const std::string v = std::to_string(SystemToDec(groupText, 2));
      c_.Font.Color = d_.cfgTextColorLeft;
      c_.TextOut((groupStart + x) / 2 - c_.TextWidth(v) / 2, y + textHeight, v);
    };
    for (int32_t i = 1; i <= len; ++i) {
      const std::string ch(1, text[static_cast<size_t>(i - 1)]);
      const int32_t chWidth = c_.TextWidth(ch);
      const int32_t chHeight = c_.TextHeight(ch);
      const int32_t shadeBottom = y + chHeight + margin + textHeight;
      // Every other character gets a shaded column reaching below the group values; adding pads
      // gives (pads + i) the parity of i - pads, so the shading falls on the same original digits
      // whatever the padding.
      if ((pads + i) % 2 == 0) {
        c_.Brush.Clear = false;
        c_.Brush.Color = d_.cfgGridVertColor;
        c_.FillRect(x - spacing / 2, y - margin, x + spacing / 2 + chWidth, shadeBottom);
        c_.Brush.Clear = true;
      }
      c_.Font.Color = d_.cfgTextColorLeft;
      c_.TextOut(x, y, ch);
      x += chWidth + spacing;
      groupText += ch;
      // A separator follows each full group except the last, with that group's binary value in
      // decimal centred beneath it, e.g. "0101" gives 5; the last group's value is drawn after the
      // loop.
      if (i % group == 0 && i != len) {
        const int32_t sx = x - 1 + gap / 2 - spacing / 2;
        c_.Pen.Color = d_.cfgSeparatorColor;
        c_.Pen.Width = 1;
        c_.Polyline({{sx, y - margin}, {sx, shadeBottom}});
        groupValue();
        groupText.clear();
        x += gap;
        groupStart = x;
      }
    }
    groupValue();
    return width;
  }

  // Equal ends would give a zero length and a division by zero below, so only the line is drawn.
  void DrawArrow(TIntPoint from, TIntPoint to) {
    const TColor pen = c_.Pen.Color;
    if (from == to) {
      c_.Polyline({from, to});
      return;
    }
    const double dx = to.X - from.X, dy = to.Y - from.Y;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    // The head's base lies 6 pixels back from the tip along the shaft, with its corners 3 pixels
    // to each side.
    const double bx = to.X - 6 * ux, by = to.Y - 6 * uy;
    auto pt = [](double x, double y) {
      return TIntPoint{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
    };
    const TIntPoint base = pt(bx, by);
    const std::vector<TIntPoint> head{to, pt(bx + 3 * nx, by + 3 * ny), pt(bx - 3 * nx, by - 3 * ny)};
    c_.Pen.Width = 1;
    c_.Polyline({from, base});
    // The head is filled black with a 2-pixel grey outline, then outlined again in the saved pen
    // colour at width 1 with a clear brush, and the full line is drawn last over both.
    c_.Brush.Clear = false;
    c_.Brush.Color = 0x000000;
    c_.Pen.Color = kGrey;
    c_.Pen.Width = 2;
    c_.Polygon(head);
    c_.Brush.Clear = true;
    c_.Pen.Color = pen;
    c_.Pen.Width = 1;
    c_.Polygon(head);
    c_.Polyline({from, to});
  }

  // Held by reference: a TLayout must not outlive the drawing it reads.
  const TConversionDrawing &d_;
  TCanvasRecorder c_;
  int32_t w_, h_;
  // Set only inside PositionalExpansion; while true, Out and Line record nothing.
  bool measuring_ = false;
};

}  // namespace

// The picture's size is set before layout; on a caught exception the partial commands are cleared
// and a new TLayout draws only the notice.
void TConversionDrawing::Layout(TPicture &picture, TTextMetrics &metrics, int32_t width, int32_t height) const {
  picture.Clear();
  picture.Width = width;
  picture.Height = height;
  bool invalid = false;
  try {
    TLayout(*this, picture, metrics, width, height).Render();
  } catch (const TInvalidInput &) {
    invalid = true;
  } catch (const std::exception &) {
    invalid = true;  // an overflow of the conversion routines, or no memory for the picture
  }
  if (!invalid) return;
  picture.Clear();
  TLayout(*this, picture, metrics, width, height).InvalidInput();
}

// Only 2, 8, 10 and 16 have names: (16, 2) gives "HexToBin", (10, 10) gives "DecToDec", and (10,
// 3) gives "Inny".
std::string TConversionDrawing::ConversionName(int32_t source, int32_t target) {
  auto name = [](int32_t base) -> const char * {
    switch (base) {
      case 2: return "Bin";
      case 8: return "Oct";
      case 10: return "Dec";
      case 16: return "Hex";
      default: return nullptr;
    }
  };
  const char *s = name(source), *t = name(target);
  if (!s || !t) return "Inny";
  return std::string(s) + "To" + t;
}

}  // namespace quilo
