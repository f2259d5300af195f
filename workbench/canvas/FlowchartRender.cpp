#include "workbench/canvas/FlowchartRender.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace quilo {

void MeasureExtents(TCanvasState &m) {
  m.DocWidth = 0;
  m.DocHeight = 0;
  const TBlockArray &b = m.Bloki;
  if (b.empty()) return;
  int32_t minX = b[0].X, minY = b[0].Y, maxX = b[0].X + b[0].Width, maxY = b[0].Y + b[0].Height;
  for (const Tobj &o : b) {
    minX = std::min(minX, o.X);
    minY = std::min(minY, o.Y);
    maxX = std::max(maxX, o.X + o.Width);
    maxY = std::max(maxY, o.Y + o.Height);
  }
  m.DocMinX = minX;
  m.DocMinY = minY;
  m.DocMaxX = maxX;
  m.DocMaxY = maxY;
  m.DocWidth = std::abs(maxX - minX);
  m.DocHeight = std::abs(maxY - minY);
}

namespace {

constexpr int32_t kNoPicture = -1;
constexpr int32_t Place(TMiniPicture picture) { return static_cast<int32_t>(picture); }

// A key over the values that a drawing is made of.
class TDrawingKey {
 public:
  void Add(uint64_t v) {
    H = (H ^ v) * 0x9E3779B97F4A7C15ULL;
    H ^= H >> 29;
  }
  void Add(int32_t a, int32_t b) {
    Add((static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b));
  }
  uint64_t H = 0xCBF29CE484222325ULL;
};

// Keys of the measured texts: the text, its font and the measurer.
class TTextSizeKeys {
 public:
  explicit TTextSizeKeys(const TTextMetrics &metrics) : Metrics(&metrics) {}
  uint64_t Of(std::string_view text, const TFontState &font) {
    // Neighbouring blocks mostly share their font.
    if (!Known || !(Size == font.Size && Bold == font.Bold && Name == font.Name)) {
      Known = true;
      Name = font.Name;
      Size = font.Size;
      Bold = font.Bold;
      TDrawingKey k;
      k.Add(std::hash<std::string_view>{}(Name));
      k.Add(Size, Bold ? 1 : 0);
      k.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Metrics)));
      FontKey = k.H;
    }
    TDrawingKey k;
    k.H = FontKey;
    k.Add(std::hash<std::string_view>{}(text));
    return k.H | 1;  // 0 stands for "never measured"
  }

 private:
  const TTextMetrics *Metrics;
  std::string Name;
  int32_t Size = 0;
  bool Bold = false;
  bool Known = false;
  uint64_t FontKey = 0;
};

// The canvas font of a block's style, its name copied only when it differs.
void SetFont(TFontState &font, const TObjStyl &style) {
  if (font.Name != style.NazwaCzcionki) font.Name = style.NazwaCzcionki;
  font.Size = style.RozmiarCzcionki;
  font.Color = style.KolorTekstu;
  font.Bold = false;
}

TIntPoint RoundPoint(double x, double y) { return {Round32(x), Round32(y)}; }

void DrawShape(TRenderContext &ctx, TCanvasRecorder &c, const Tobj &b, int32_t i, int32_t x, int32_t y,
               int32_t w, int32_t h) {
  switch (b.Kind) {
    case bkStart:
    case bkKoniec:
      c.RoundRect(x, y, x + w, y + h, 30);
      break;
    case bkPrzetwarzanie:
      c.Rectangle(x, y, x + w, y + h);
      break;
    case bkWarunek: {
      c.Polygon({{x, y}, {x + w, y}, {x + w + h / 2, y + h / 2}, {x + w, y + h}, {x, y + h}, {x - h / 2, y + h / 2}});
      SetFont(c.Font, b.Styl);
      c.Brush.Clear = true;
      // Labels too small to read are not even measured.
      if (c.TextShown()) {
        const int32_t th = c.LineHeight();
        const std::string_view left = b.NoYes == 1 ? "No" : "Yes";
        const std::string_view right = b.NoYes == 1 ? "Yes" : "No";
        c.TextOut(x - c.TextWidth(left) - h / 2, y + h / 2 - th - 3, left);
        c.TextOut(x + w + 1 + h / 2, y + h / 2 - th - 3, right);
      }
      if (i == ctx.Model.CurrentBlock) {
        c.Font.Color = clBlue;
        c.Brush = {b.Styl.KolorWypelnienia, false};
        if (c.TextShown()) {
          c.TextOut(x - c.TextWidth("Ctrl") - h / 2, y + h / 2, "Ctrl");
          c.TextOut(x + w + 1 + h / 2, y + h / 2, "Shift");
        }
        c.Font.Color = clBlack;
      }
      break;
    }
    case bkWezel:
      if (ctx.Switches.ShowNodes) {
        const TBrushState brush = c.Brush;
        c.Brush = {clWhite, false};
        c.RoundRect(x, y, x + w, y + h, 30);
        c.Brush.Clear = true;
        c.RoundRect(x, y, x + w, y + h, 30);
        c.Brush = brush;
        c.Pen.Color = clGray;
        c.Polyline({{x + 3, y + 3}, {x + w - 3, y + h - 3}});
        c.Polyline({{x + 3, y + h - 3}, {x + w - 3, y + 3}});
      }
      break;
    case bkWeWY:
      c.Polygon({{x, y + h}, {x + w - 15, y + h}, {x + w, y}, {x + 15, y}});
      break;
    case bkNotatka:
      c.Pen.Color = i == ctx.Model.CurrentBlock ? clBlue : clSilver;
      c.RoundRect(x, y, x + w, y + h, 20);
      break;
    default:
      if (b.Kind > bkNotatka) {
        c.Pen.Color = clSilver;
        c.RoundRect(x, y, x + w, y + h, 5);
      }
      break;
  }
}

}  // namespace

void DrawArrowHead(TCanvasRecorder &c, uint8_t style, double x1, double y1, double x2, double y2,
                   int32_t gridSize) {
  const TArrowHead a = ComputeArrowHead(x1, y1, x2, y2, gridSize);
  if (!a.Visible) return;
  c.Pen.Style = TPenStyle::Solid;
  c.Brush.Clear = false;
  if (style == kLinkStyleNote) {
    c.Pen.Style = TPenStyle::Dot;
    c.Brush = {clGray, true};
  }
  c.Polyline({RoundPoint(a.From.X, a.From.Y), RoundPoint(a.Base.X, a.Base.Y)});
  c.Pen.Style = TPenStyle::Solid;
  c.Brush.Clear = false;
  if (style == kLinkStyleNote) c.Brush.Color = clNoteArrow;
  const TColor penColor = c.Pen.Color;
  const std::array<TIntPoint, 4> head = {RoundPoint(a.Tip.X, a.Tip.Y), RoundPoint(a.Corner1.X, a.Corner1.Y),
                                         RoundPoint(a.Corner2.X, a.Corner2.Y), RoundPoint(a.Tip.X, a.Tip.Y)};
  c.Pen.Color = clGray;
  c.Pen.Width = 2;
  c.Polygon(head.data(), head.size());
  c.Pen.Width = 1;
  c.Pen.Color = penColor;
  c.Polygon(head.data(), head.size());
}

TLinkEnds DrawnLinkEnds(const Tobj &b, bool second, const Tobj &t, bool showNodes) {
  TLinkEnds e = ComputeLinkEndpoints(b.X, b.Y, b.Width, b.Height, t.X, t.Y, t.Width, t.Height, t.Kind, b.Kind,
                                     showNodes);
  if (b.Kind == bkWarunek) {
    e.X1 = second ? b.X + b.Width + b.Height / 2 : b.X - b.Height / 2;
    e.Y1 = b.Y + b.Height / 2;
  }
  if (t.Kind == bkWarunek) {
    e.X2 = t.X + t.Width / 2;
    e.Y2 = t.Y;
  }
  return e;
}

void DrawLink(TCanvasRecorder &c, uint8_t style, int32_t, double x1, double y1, double x2, double y2,
              int32_t, bool simpleLinks, int32_t gridSize) {
  const TLinkRoute r = RouteLink(x1, y1, x2, y2, simpleLinks);
  if (!r.Polyline.empty()) {
    std::vector<TIntPoint> pts;
    pts.reserve(r.Polyline.size());
    for (const TRealPoint &p : r.Polyline) pts.push_back(RoundPoint(p.X, p.Y));
    c.Polyline(pts);
  }
  DrawArrowHead(c, style, r.ArrowFrom.X, r.ArrowFrom.Y, r.ArrowTo.X, r.ArrowTo.Y, gridSize);
}

namespace {

// What a block of this kind shows instead of, or as, its text.
std::string_view ShownText(int32_t kind, const std::string &text) {
  if (kind == bkStart) return "Start";
  if (kind == bkKoniec) return "Stop";
  if (kind > bkNotatka) return "Block is not handled\rin this program version.";
  return text;
}

// The size that a block's measured text asks for. A block whose text is being edited (the anchor
// names it) keeps its centre; a condition grows to the right and down.
TBlockSize SettleBlockText(TRenderContext &ctx, int32_t index, int32_t kind, int32_t tw, int32_t th) {
  Tobj &b = ctx.Model.Bloki[static_cast<size_t>(index)];
  const TBlockSize size = BlockSizeForText(kind, tw, th, b.Width, b.Height);
  if (kind != bkWarunek) {
    const TTextAnchor &a = ctx.Anchor;
    if (size.Width != b.Width && a.AnchorX != -1 && a.AnchorBlock == index)
      b.X = a.AnchorX + a.AnchorWidth / 2 - size.Width / 2;
    if (size.Height != b.Height && a.AnchorY != -1 && a.AnchorBlock == index)
      b.Y = a.AnchorY + a.AnchorHeight / 2 - size.Height / 2;
  }
  return size;
}

// Bounds of what one block draws, in document units.
struct TBounds {
  int64_t L = INT64_MAX, T = INT64_MAX, R = INT64_MIN, B = INT64_MIN;
  void Add(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t pad) {
    L = std::min(L, std::min(x0, x1) - pad);
    R = std::max(R, std::max(x0, x1) + pad);
    T = std::min(T, std::min(y0, y1) - pad);
    B = std::max(B, std::max(y0, y1) + pad);
  }
  bool Meets(const TIntRect &v) const { return L <= v.Right && R >= v.Left && T <= v.Bottom && B >= v.Top; }
};

}  // namespace

int32_t LayoutBlockText(TRenderContext &ctx, uint8_t, TCanvasRecorder &c, int32_t index, int32_t x,
                        int32_t y, int32_t w, int32_t h, int32_t kind, const std::string &text,
                        int32_t &newHeight) {
  const Tobj &b = ctx.Model.Bloki[static_cast<size_t>(index)];
  if (kind == bkWezel) {
    newHeight = 15;
    return 15;
  }
  if (kind < bkStart) {
    newHeight = b.Height;
    return b.Width;
  }
  const std::string_view shown = ShownText(kind, text);
  const int32_t tw = c.TextWidth(shown), th = c.TextHeight(shown);
  if (kind == bkStart || kind == bkKoniec) c.Brush.Clear = true;
  const TIntPoint at = BlockTextOrigin(kind, x, y, w, h, tw, th);
  c.TextOut(at.X, at.Y, shown);
  const TBlockSize size = SettleBlockText(ctx, index, kind, tw, th);
  newHeight = size.Height;
  return size.Width;
}

bool RecordDocument(TRenderContext &ctx, uint8_t mode, TPicture &picture, TTextMetrics &metrics,
                    TRecordScope *scope) {
  bool resized = false;
  TCanvasState &m = ctx.Model;
  TBlockArray &blocks = m.Bloki;
  const TAnalysisOverlay &an = ctx.Analysis;
  const bool whole = mode == rmDocument || mode == rmSelection;
  const int32_t gridSize = m.GridSize;
  const TIntRect *only = scope && !whole ? scope->Only : nullptr;

  picture.Clear();
  picture.Width = m.DocWidth;
  picture.Height = m.DocHeight;
  TCanvasRecorder c(picture, metrics);
  if (scope) {
    c.TextScale = scope->TextScale;
    c.MinTextPixels = scope->MinTextPixels;
  }
  const int32_t offX = whole ? m.DocMinX : 0, offY = whole ? m.DocMinY : 0;
  auto inClipboard = [&](int32_t k) { return ctx.IsInClipboard ? ctx.IsInClipboard(k) : false; };
  TDrawingKey key;
  key.Add(whole ? 1 : 0, ctx.Editor.Dragging);
  key.Add(offX, offY);
  key.Add(m.CurrentBlock, m.MultiSelection);
  key.Add(gridSize, (ctx.Switches.ShowNodes ? 1 : 0) | (ctx.Switches.SimpleLinks ? 2 : 0));

  if (ctx.Editor.Dragging != 1) {
    std::vector<TTextSizeMemo> &memo = ctx.Memory.TextSizes;
    if (memo.size() < blocks.size()) memo.resize(blocks.size());
    // A record of everything holds a few commands for each block.
    if (!only && !scope && picture.Commands.capacity() < blocks.size() * 4) picture.Commands.reserve(blocks.size() * 4);

    // What the compiled program marks, asked once: it does not change while the picture is made.
    auto commandLine = [&](int32_t cmd) {
      // An error that names no command stands at the first line.
      return (cmd >= 0 && cmd < an.CommandCount()) ? an.CommandLine(cmd) : 1;
    };
    const int32_t pc = an.ProgramCounter();
    const bool pcValid = pc >= 0 && pc < an.CommandCount();
    const int32_t pcBlock = pcValid ? an.CommandBlock(pc) : -1, pcLine = pcValid ? an.CommandLine(pc) : 0;
    const int32_t se = an.SelectedError();
    const bool seValid = se != -1 && se >= 0 && se < an.ErrorCount();
    const int32_t seBlock = seValid ? an.ErrorBlock(se) : -1, seLine = seValid ? commandLine(an.ErrorCommand(se)) : 0;
    const int32_t sw = an.SelectedWarning();
    const bool swValid = sw != -1 && sw >= 0 && sw < an.WarningCount();
    const int32_t swBlock = swValid ? an.WarningBlock(sw) : -1;
    const int32_t swLine = swValid ? commandLine(an.WarningCommand(sw)) : 0;
    const int32_t sc = an.SelectedCommand();
    const bool scValid = sc != -1 && sc >= 0 && sc < an.CommandCount();
    const int32_t scBlock = scValid ? an.CommandBlock(sc) : -1, scLine = scValid ? an.CommandLine(sc) : 0;
    const bool bpValid = an.BreakPointSelected();
    const int32_t bpBlock = bpValid ? an.SelectedBreakPointBlock() : -1;
    const int32_t bpLine = bpValid ? an.SelectedBreakPointLine() : 0;
    key.Add(pcBlock, pcLine);
    key.Add(seBlock, seLine);
    key.Add(swBlock, swLine);
    key.Add(scBlock, scLine);
    key.Add(bpBlock, bpLine);

    TTextSizeKeys textKeys(metrics);
    int32_t again = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(blocks.size());) {
      const int32_t n = static_cast<int32_t>(blocks.size());
      const Tobj &b0 = blocks[static_cast<size_t>(i)];
      c.Pen = {b0.Styl.KolorObrysu, 1, TPenStyle::Solid, TPenMode::Copy};
      c.Brush = {b0.Styl.KolorWypelnienia, false};
      const int32_t x = b0.X - offX, y = b0.Y - offY, w = b0.Width, h = b0.Height, kind = b0.Kind;
      int32_t line = 0;

      if (pcBlock == i) {
        c.Pen.Color = clGreen;
        c.Pen.Width = 2;
        line = pcLine;
      }
      if (i == m.CurrentBlock) c.Pen.Color = clBlue;
      if (b0.Selected) c.Pen.Color = clBlue;
      if (whole) c.Pen.Color = clBlack;

      int32_t image = kNoPicture;  // a TMiniPicture laid over the block
      int32_t imgX = 0, imgY = 0;
      if (kind == bkPrzetwarzanie || kind == bkWarunek || kind == bkWeWY) {
        if (line != 0) image = Place(TMiniPicture::BlockRunsNext);
        if (seBlock == i) {
          c.Pen.Color = clRed;
          c.Pen.Width = 2;
          image = Place(TMiniPicture::BlockError);
          line = seLine;
        }
        if (swBlock == i) {
          c.Pen.Color = clHighlight;
          c.Pen.Width = 2;
          image = Place(TMiniPicture::BlockWarning);
          line = swLine;
        }
        if (scBlock == i) {
          c.Pen.Color = clHighlight;
          c.Pen.Width = 2;
          image = Place(TMiniPicture::BlockChosenCommand);
          line = scLine;
        }
        if (bpBlock == i) {
          c.Pen.Color = clHighlight;
          c.Pen.Width = 2;
          image = Place(TMiniPicture::BlockChosenCommand);
          line = bpLine;
        }
        ctx.Memory.LineHeight = c.TextHeight("jT");
        imgX = x + 4;
        imgY = y + 15 + (line - 1) * ctx.Memory.LineHeight;
      }

      if (mode == rmSelection && !inClipboard(i)) {
        ++i;
        again = 0;
        continue;
      }
      if (image != kNoPicture) {
        if (kind == bkWarunek)
          imgX -= 13, imgY -= 6;
        else if (kind == bkWeWY)
          imgX += 7, imgY += 1;
        else
          imgY += 1;
      }

      // The whole drawing of the block is worked out before any of it is recorded, so that a
      // block that the screen does not show costs no more than its layout.
      SetFont(c.Font, b0.Styl);
      const bool hasText = kind >= bkStart && kind != bkWezel;
      std::string_view shown;
      int32_t tw = 0, th = 0;
      uint64_t textKey = 0;
      TIntPoint at;
      if (hasText) {
        shown = ShownText(kind, b0.Kod);
        textKey = textKeys.Of(shown, c.Font);
        TTextSizeMemo &t = memo[static_cast<size_t>(i)];
        if (t.Key != textKey) t = {textKey, c.TextWidth(shown), c.TextHeight(shown)};
        tw = t.Width;
        th = t.Height;
        at = BlockTextOrigin(kind, x, y, w, h, tw, th);
      }
      int32_t newWidth, newHeight;
      if (kind == bkWezel) {
        newWidth = newHeight = 15;
      } else if (kind < bkStart) {
        newWidth = b0.Width;
        newHeight = b0.Height;
      } else {
        const TBlockSize size = SettleBlockText(ctx, i, kind, tw, th);
        newWidth = size.Width;
        newHeight = size.Height;
      }
      bool changed = false;
      {
        Tobj &b = blocks[static_cast<size_t>(i)];
        if (newWidth != b.Width) {
          b.Width = newWidth;
          b.Height = newHeight;
          changed = true;
        }
        if (newHeight != b.Height) {
          b.Height = newHeight;
          changed = true;
        }
      }

      const Tobj &b = blocks[static_cast<size_t>(i)];
      int32_t targets[2] = {-1, -1};
      for (int k = 0; k < 2; ++k) {
        const int32_t target = k == 0 ? b.Link1 : b.Link2;
        if (target < 0 || target >= n) continue;
        if (mode == rmSelection && !inClipboard(target)) continue;
        targets[k] = target;
      }

      // A link's ends come from the two blocks' places, which the key holds in their own turns.
      key.Add(i, kind);
      key.Add(x, y);
      key.Add(w, h);
      key.Add(static_cast<int32_t>(c.Pen.Color), c.Pen.Width);
      key.Add(static_cast<int32_t>(c.Brush.Color), b.NoYes);
      key.Add(image, static_cast<int32_t>(c.Font.Color));
      key.Add(imgX, imgY);
      key.Add(textKey);
      key.Add(b.X, b.Y);
      key.Add(b.Width, b.Height);
      key.Add(targets[0], targets[1]);

      bool draw = true;
      if (only) {
        TBounds r;
        // The shape with its outline, the corner squares and a condition's exit labels.
        r.Add(x, y, static_cast<int64_t>(x) + w, static_cast<int64_t>(y) + h, 4);
        if (kind == bkWarunek) {
          const int64_t half = std::abs(h / 2), labels = 5 * static_cast<int64_t>(c.LineHeight()) + 4;
          r.Add(static_cast<int64_t>(x) - half - labels, static_cast<int64_t>(y) + h / 2 - labels,
                static_cast<int64_t>(x) + w + 1 + half + labels, static_cast<int64_t>(y) + h / 2 + labels, 4);
        }
        if (hasText) r.Add(at.X, at.Y, static_cast<int64_t>(at.X) + tw, static_cast<int64_t>(at.Y) + th, 4);
        if (image != kNoPicture)
          r.Add(imgX, imgY, static_cast<int64_t>(imgX) + 16, static_cast<int64_t>(imgY) + 16, 4);
        draw = r.Meets(*only);
        // A link leaves and enters its blocks' rectangles, or a condition's side points, and
        // its route and head stay between its ends.
        for (int k = 0; k < 2 && !draw; ++k) {
          if (targets[k] < 0) continue;
          const Tobj &t = blocks[static_cast<size_t>(targets[k])];
          TBounds l;
          l.Add(static_cast<int64_t>(b.X) - offX, static_cast<int64_t>(b.Y) - offY,
                static_cast<int64_t>(b.X) - offX + b.Width, static_cast<int64_t>(b.Y) - offY + b.Height,
                std::abs(b.Height / 2) + 12);
          l.Add(static_cast<int64_t>(t.X) - offX, static_cast<int64_t>(t.Y) - offY,
                static_cast<int64_t>(t.X) - offX + t.Width, static_cast<int64_t>(t.Y) - offY + t.Height,
                std::abs(t.Height / 2) + 12);
          draw = l.Meets(*only);
        }
      }

      if (draw) {
        DrawShape(ctx, c, b, i, x, y, w, h);

        if (!whole && i == m.CurrentBlock && m.MultiSelection != 1) {
          const TBrushState brush = c.Brush;
          c.Brush = {clBlue, false};
          for (const TIntPoint &p :
               {TIntPoint{x, y}, TIntPoint{x + w, y}, TIntPoint{x + w, y + h}, TIntPoint{x, y + h}})
            c.FillRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
          c.Brush = brush;
        }

        if (image != kNoPicture) c.DrawImage(static_cast<TMiniPicture>(image), imgX, imgY);

        c.Pen.Width = 1;
        c.Pen.Color = clBlack;
        SetFont(c.Font, b.Styl);
        if (hasText) {
          if (kind == bkStart || kind == bkKoniec) c.Brush.Clear = true;
          c.TextOut(at.X, at.Y, shown, tw, th);
        }

        c.Pen = {clBlack, 1, TPenStyle::Solid, TPenMode::Copy};
        c.Brush = {clBlack, false};
        const uint8_t style = b.Kind == bkNotatka ? kLinkStyleNote : 0;
        for (int k = 0; k < 2; ++k) {
          if (targets[k] < 0) continue;
          const TLinkEnds e =
              DrawnLinkEnds(b, k == 1, blocks[static_cast<size_t>(targets[k])], ctx.Switches.ShowNodes);
          DrawLink(c, style, i, e.X1 - offX, e.Y1 - offY, e.X2 - offX, e.Y2 - offY, targets[k],
                   ctx.Switches.SimpleLinks, gridSize);
        }
        c.Brush = {clWhite, false};
      }

      resized = resized || changed;
      // A block whose size changed is drawn again over its first drawing (once more at most).
      if (changed && again < 2) {
        ++again;
      } else {
        ++i;
        again = 0;
      }
      if (scope && scope->Flush && scope->FlushCommands > 0 && picture.Commands.size() >= scope->FlushCommands) {
        scope->Flush(picture);
        picture.Clear();
        c.PictureCleared();
      }
    }
  }

  TEditorState &ed = ctx.Editor;
  if (ed.PressState != kPressNone && ed.Dragging == 1) {
    c.Pen.Style = (mode != rmScreen && m.CurrentBlock == -1) ? TPenStyle::Dot : TPenStyle::Solid;
    c.Pen.Mode = TPenMode::Not;
    c.Pen.Width = 1;
    c.Brush.Clear = true;
    TRenderMemory &mem = ctx.Memory;
    key.Add(mode, m.CurrentBlock);
    key.Add(ed.TrackRect.Left, ed.TrackRect.Top);
    key.Add(ed.TrackRect.Right, ed.TrackRect.Bottom);
    if (mem.LastTrackValid == 1) {
      key.Add(mem.LastTrackRect.Left, mem.LastTrackRect.Top);
      key.Add(mem.LastTrackRect.Right, mem.LastTrackRect.Bottom);
    }
    if (mem.LastTrackValid == 1)
      c.Rectangle(mem.LastTrackRect.Left - offX, mem.LastTrackRect.Top - offY, mem.LastTrackRect.Right - offX,
                  mem.LastTrackRect.Bottom - offY);
    c.Rectangle(ed.TrackRect.Left - offX, ed.TrackRect.Top - offY, ed.TrackRect.Right - offX,
                ed.TrackRect.Bottom - offY);
    mem.LastTrackRect = ed.TrackRect;
    mem.LastTrackValid = 1;
    c.Pen.Mode = TPenMode::Copy;
    c.Pen.Style = TPenStyle::Solid;
    c.Brush.Clear = false;
  }

  if (!whole && m.MultiSelection == 1) {
    const TSelectionFrame f =
        ComputeSelectionFrame(m.SelectionLeft, m.SelectionTop, m.SelectionRight, m.SelectionBottom);
    key.Add(m.SelectionLeft, m.SelectionTop);
    key.Add(m.SelectionRight, m.SelectionBottom);
    c.Pen = {clBlue, 1, TPenStyle::Solid, TPenMode::Copy};
    c.Brush = {clWhite, false};
    for (const auto &pl : f.Solid) c.Polyline(pl);
    c.Pen.Style = TPenStyle::Dot;
    for (const auto &d : f.Dotted) c.Polyline({d.first, d.second});
    c.Pen.Style = TPenStyle::Solid;
    c.Brush.Color = clBlue;
    for (const TIntPoint &p : f.Squares) c.FillRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
    c.Brush.Color = clWhite;
  }

  if (!m.DocumentResetting && !whole && m.ActiveDocument > 0) {
    const TBreakPointArray bps = m.ActiveBreakPoints();
    if (bps) {
      for (const TBreakPoint &bp : *bps) {
        if (bp.BlockIndex < 0 || bp.BlockIndex >= static_cast<int32_t>(blocks.size())) continue;
        const TIntPoint p =
            BreakpointMarkPosition(blocks[static_cast<size_t>(bp.BlockIndex)], bp.Line, ctx.Memory.LineHeight);
        const TMiniPicture mark =
            bp.Enabled ? TMiniPicture::BlockBreakpointEnabled : TMiniPicture::BlockBreakpointDisabled;
        c.DrawImage(mark, p.X, p.Y);
        key.Add(p.X, p.Y);
        key.Add(Place(mark), 0);
      }
    }
  }
  if (scope) scope->Key = key.H;
  return resized;
}

}  // namespace quilo
