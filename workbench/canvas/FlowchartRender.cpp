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
  Tobj &b = (ctx.Model.Bloki)[static_cast<size_t>(index)];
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
  const Tobj &b = (ctx.Model.Bloki)[static_cast<size_t>(index)];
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

namespace {

// What the compiled program marks on the flowchart (block -1 and line 0: nothing): the program
// counter, the selected error, warning and command, and the selected breakpoint.
struct TProgramMarks {
  int32_t PcBlock = -1, PcLine = 0;
  int32_t ErrorBlock = -1, ErrorLine = 0;
  int32_t WarningBlock = -1, WarningLine = 0;
  int32_t CommandBlock = -1, CommandLine = 0;
  int32_t BreakBlock = -1, BreakLine = 0;
};

TProgramMarks AskProgramMarks(const TAnalysisOverlay &an) {
  // An error that names no command stands at the first line.
  auto commandLine = [&](int32_t cmd) { return (cmd >= 0 && cmd < an.CommandCount()) ? an.CommandLine(cmd) : 1; };
  TProgramMarks m;
  const int32_t pc = an.ProgramCounter();
  if (pc >= 0 && pc < an.CommandCount()) {
    m.PcBlock = an.CommandBlock(pc);
    m.PcLine = an.CommandLine(pc);
  }
  const int32_t se = an.SelectedError();
  if (se >= 0 && se < an.ErrorCount()) {
    m.ErrorBlock = an.ErrorBlock(se);
    m.ErrorLine = commandLine(an.ErrorCommand(se));
  }
  const int32_t sw = an.SelectedWarning();
  if (sw >= 0 && sw < an.WarningCount()) {
    m.WarningBlock = an.WarningBlock(sw);
    m.WarningLine = commandLine(an.WarningCommand(sw));
  }
  const int32_t sc = an.SelectedCommand();
  if (sc >= 0 && sc < an.CommandCount()) {
    m.CommandBlock = an.CommandBlock(sc);
    m.CommandLine = an.CommandLine(sc);
  }
  if (an.BreakPointSelected()) {
    m.BreakBlock = an.SelectedBreakPointBlock();
    m.BreakLine = an.SelectedBreakPointLine();
  }
  return m;
}

// Where a block was laid out on the picture: its place and size before its text settled it.
struct TBlockPlace {
  int32_t X = 0, Y = 0, W = 0, H = 0;
};

// The picture of the program's mark beside a block (a TMiniPicture, or kNoPicture: none).
struct TBlockMark {
  int32_t Image = kNoPicture;
  int32_t X = 0, Y = 0;
};

// A block's text as drawn, measured and placed (Shown false: the block has no text).
struct TBlockText {
  bool Shown = false;
  std::string_view Text;
  int32_t Width = 0, Height = 0;
  uint64_t Key = 0;
  TIntPoint At;
};

// One record of the document: the blocks with their links, then the drag frame, the selection
// frame and the breakpoint marks over them. Every part adds what it draws to the drawing's key.
class TDocumentRecord {
 public:
  TDocumentRecord(TRenderContext &ctx, uint8_t mode, TPicture &picture, TTextMetrics &metrics, TRecordScope *scope)
      : Ctx(ctx),
        M(ctx.Model),
        Blocks(ctx.Model.Bloki),
        Mode(mode),
        Whole(mode == rmDocument || mode == rmSelection),
        Scope(scope),
        Only(scope && !Whole ? scope->Only : nullptr),
        Picture(picture),
        Metrics(metrics),
        C(picture, metrics),
        OffX(Whole ? ctx.Model.DocMinX : 0),
        OffY(Whole ? ctx.Model.DocMinY : 0) {
    if (scope) {
      C.TextScale = scope->TextScale;
      C.MinTextPixels = scope->MinTextPixels;
    }
    Key.Add(Whole ? 1 : 0, ctx.Editor.Dragging);
    Key.Add(OffX, OffY);
    Key.Add(M.CurrentBlock, M.MultiSelection);
    Key.Add(M.GridSize, (ctx.Switches.ShowNodes ? 1 : 0) | (ctx.Switches.SimpleLinks ? 2 : 0));
  }

  // True when a block got a new size.
  bool RecordBlocks();
  void RecordDragFrame();
  void RecordSelectionFrame();
  void RecordBreakpointMarks();
  uint64_t DrawingKey() const { return Key.H; }

 private:
  bool InClipboard(int32_t k) const { return Ctx.IsInClipboard ? Ctx.IsInClipboard(k) : false; }
  TBlockMark Outline(const Tobj &b, int32_t i, const TBlockPlace &at, const TProgramMarks &marks);
  TBlockText MeasureText(const Tobj &b, int32_t i, const TBlockPlace &at, TTextSizeKeys &textKeys);
  bool Settle(int32_t i, const TBlockText &text);
  std::array<int32_t, 2> LinkTargets(const Tobj &b) const;
  void AddToKey(const Tobj &b, int32_t i, const TBlockPlace &at, const TBlockMark &mark, const TBlockText &text,
                const std::array<int32_t, 2> &targets);
  bool OnScreen(const Tobj &b, const TBlockPlace &at, const TBlockMark &mark, const TBlockText &text,
                const std::array<int32_t, 2> &targets);
  void DrawBlock(const Tobj &b, int32_t i, const TBlockPlace &at, const TBlockMark &mark, const TBlockText &text);
  void DrawLinks(const Tobj &b, int32_t i, const std::array<int32_t, 2> &targets);
  void FlushWhenFull();

  TRenderContext &Ctx;
  TCanvasState &M;
  TBlockArray &Blocks;
  const uint8_t Mode;
  const bool Whole;
  TRecordScope *const Scope;
  const TIntRect *const Only;
  TPicture &Picture;
  TTextMetrics &Metrics;
  TCanvasRecorder C;
  const int32_t OffX, OffY;
  TDrawingKey Key;
};

bool TDocumentRecord::RecordBlocks() {
  std::vector<TTextSizeMemo> &memo = Ctx.Memory.TextSizes;
  if (memo.size() < Blocks.size()) memo.resize(Blocks.size());
  // A record of everything holds a few commands for each block.
  if (!Only && !Scope && Picture.Commands.capacity() < Blocks.size() * 4) Picture.Commands.reserve(Blocks.size() * 4);

  // Asked once: what the program marks does not change while the picture is made.
  const TProgramMarks marks = AskProgramMarks(Ctx.Analysis);
  Key.Add(marks.PcBlock, marks.PcLine);
  Key.Add(marks.ErrorBlock, marks.ErrorLine);
  Key.Add(marks.WarningBlock, marks.WarningLine);
  Key.Add(marks.CommandBlock, marks.CommandLine);
  Key.Add(marks.BreakBlock, marks.BreakLine);

  bool resized = false;
  TTextSizeKeys textKeys(Metrics);
  int32_t again = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(Blocks.size());) {
    const Tobj &laid = Blocks[static_cast<size_t>(i)];
    const TBlockPlace at{laid.X - OffX, laid.Y - OffY, laid.Width, laid.Height};
    const TBlockMark mark = Outline(laid, i, at, marks);
    if (Mode == rmSelection && !InClipboard(i)) {
      ++i;
      again = 0;
      continue;
    }
    // The whole drawing of the block is worked out before any of it is recorded, so that a
    // block that the screen does not show costs no more than its layout.
    const TBlockText text = MeasureText(laid, i, at, textKeys);
    const bool changed = Settle(i, text);
    const Tobj &b = Blocks[static_cast<size_t>(i)];
    const std::array<int32_t, 2> targets = LinkTargets(b);
    AddToKey(b, i, at, mark, text, targets);
    if (OnScreen(b, at, mark, text, targets)) {
      DrawBlock(b, i, at, mark, text);
      DrawLinks(b, i, targets);
    }

    resized = resized || changed;
    // A block whose size changed is drawn again over its first drawing (once more at most).
    if (changed && again < 2) {
      ++again;
    } else {
      ++i;
      again = 0;
    }
    FlushWhenFull();
  }
  return resized;
}

// The block's outline pen and brush, and the program's mark beside it.
TBlockMark TDocumentRecord::Outline(const Tobj &b, int32_t i, const TBlockPlace &at, const TProgramMarks &marks) {
  C.Pen = {b.Styl.KolorObrysu, 1, TPenStyle::Solid, TPenMode::Copy};
  C.Brush = {b.Styl.KolorWypelnienia, false};
  int32_t line = 0;
  if (marks.PcBlock == i) {
    C.Pen.Color = clGreen;
    C.Pen.Width = 2;
    line = marks.PcLine;
  }
  if (i == M.CurrentBlock) C.Pen.Color = clBlue;
  if (b.Selected) C.Pen.Color = clBlue;
  if (Whole) C.Pen.Color = clBlack;

  TBlockMark mark;
  const int32_t kind = b.Kind;
  if (kind != bkPrzetwarzanie && kind != bkWarunek && kind != bkWeWY) return mark;
  if (line != 0) mark.Image = Place(TMiniPicture::BlockRunsNext);
  // Later marks win: error, warning, the selected command, the selected breakpoint.
  auto emphasize = [&](TColor color, TMiniPicture image, int32_t markLine) {
    C.Pen.Color = color;
    C.Pen.Width = 2;
    mark.Image = Place(image);
    line = markLine;
  };
  if (marks.ErrorBlock == i) emphasize(clRed, TMiniPicture::BlockError, marks.ErrorLine);
  if (marks.WarningBlock == i) emphasize(clHighlight, TMiniPicture::BlockWarning, marks.WarningLine);
  if (marks.CommandBlock == i) emphasize(clHighlight, TMiniPicture::BlockChosenCommand, marks.CommandLine);
  if (marks.BreakBlock == i) emphasize(clHighlight, TMiniPicture::BlockChosenCommand, marks.BreakLine);
  Ctx.Memory.LineHeight = C.TextHeight("jT");
  mark.X = at.X + 4;
  mark.Y = at.Y + 15 + (line - 1) * Ctx.Memory.LineHeight;
  if (mark.Image != kNoPicture) {
    if (kind == bkWarunek) {
      mark.X -= 13;
      mark.Y -= 6;
    } else if (kind == bkWeWY) {
      mark.X += 7;
      mark.Y += 1;
    } else {
      mark.Y += 1;
    }
  }
  return mark;
}

// The block's text in its font, measured only when text or font changed since the last record.
TBlockText TDocumentRecord::MeasureText(const Tobj &b, int32_t i, const TBlockPlace &at, TTextSizeKeys &textKeys) {
  SetFont(C.Font, b.Styl);
  TBlockText t;
  const int32_t kind = b.Kind;
  if (kind < bkStart || kind == bkWezel) return t;
  t.Shown = true;
  t.Text = ShownText(kind, b.Kod);
  t.Key = textKeys.Of(t.Text, C.Font);
  TTextSizeMemo &memo = Ctx.Memory.TextSizes[static_cast<size_t>(i)];
  if (memo.Key != t.Key) memo = {t.Key, C.TextWidth(t.Text), C.TextHeight(t.Text)};
  t.Width = memo.Width;
  t.Height = memo.Height;
  t.At = BlockTextOrigin(kind, at.X, at.Y, at.W, at.H, t.Width, t.Height);
  return t;
}

// Gives the block the size its text asks for; true when the size changed.
bool TDocumentRecord::Settle(int32_t i, const TBlockText &text) {
  Tobj &b = Blocks[static_cast<size_t>(i)];
  const int32_t kind = b.Kind;
  int32_t newWidth, newHeight;
  if (kind == bkWezel) {
    newWidth = newHeight = 15;
  } else if (kind < bkStart) {
    newWidth = b.Width;
    newHeight = b.Height;
  } else {
    const TBlockSize size = SettleBlockText(Ctx, i, kind, text.Width, text.Height);
    newWidth = size.Width;
    newHeight = size.Height;
  }
  bool changed = false;
  if (newWidth != b.Width) {
    b.Width = newWidth;
    b.Height = newHeight;
    changed = true;
  }
  if (newHeight != b.Height) {
    b.Height = newHeight;
    changed = true;
  }
  return changed;
}

// The blocks that the block's two links reach and that this record draws (-1: none).
std::array<int32_t, 2> TDocumentRecord::LinkTargets(const Tobj &b) const {
  std::array<int32_t, 2> targets = {-1, -1};
  const int32_t n = static_cast<int32_t>(Blocks.size());
  for (size_t k = 0; k < 2; ++k) {
    const int32_t target = k == 0 ? b.Link1 : b.Link2;
    if (target < 0 || target >= n) continue;
    if (Mode == rmSelection && !InClipboard(target)) continue;
    targets[k] = target;
  }
  return targets;
}

// A link's ends come from the two blocks' places, which the key holds in their own turns.
void TDocumentRecord::AddToKey(const Tobj &b, int32_t i, const TBlockPlace &at, const TBlockMark &mark,
                               const TBlockText &text, const std::array<int32_t, 2> &targets) {
  Key.Add(i, b.Kind);
  Key.Add(at.X, at.Y);
  Key.Add(at.W, at.H);
  Key.Add(static_cast<int32_t>(C.Pen.Color), C.Pen.Width);
  Key.Add(static_cast<int32_t>(C.Brush.Color), b.NoYes);
  Key.Add(mark.Image, static_cast<int32_t>(C.Font.Color));
  Key.Add(mark.X, mark.Y);
  Key.Add(text.Key);
  Key.Add(b.X, b.Y);
  Key.Add(b.Width, b.Height);
  Key.Add(targets[0], targets[1]);
}

// Whether anything the block draws, its links included, meets the part of the document shown.
bool TDocumentRecord::OnScreen(const Tobj &b, const TBlockPlace &at, const TBlockMark &mark, const TBlockText &text,
                               const std::array<int32_t, 2> &targets) {
  if (!Only) return true;
  const int64_t x = at.X, y = at.Y, w = at.W, h = at.H;
  TBounds r;
  // The shape with its outline, the corner squares and a condition's exit labels.
  r.Add(x, y, x + w, y + h, 4);
  if (b.Kind == bkWarunek) {
    const int64_t half = std::abs(at.H / 2), labels = 5 * static_cast<int64_t>(C.LineHeight()) + 4;
    r.Add(x - half - labels, y + at.H / 2 - labels, x + w + 1 + half + labels, y + at.H / 2 + labels, 4);
  }
  if (text.Shown)
    r.Add(text.At.X, text.At.Y, static_cast<int64_t>(text.At.X) + text.Width,
          static_cast<int64_t>(text.At.Y) + text.Height, 4);
  if (mark.Image != kNoPicture) r.Add(mark.X, mark.Y, static_cast<int64_t>(mark.X) + 16, static_cast<int64_t>(mark.Y) + 16, 4);
  if (r.Meets(*Only)) return true;
  // A link leaves and enters its blocks' rectangles, or a condition's side points, and its route
  // and head stay between its ends.
  for (const int32_t target : targets) {
    if (target < 0) continue;
    const Tobj &t = Blocks[static_cast<size_t>(target)];
    TBounds l;
    l.Add(static_cast<int64_t>(b.X) - OffX, static_cast<int64_t>(b.Y) - OffY,
          static_cast<int64_t>(b.X) - OffX + b.Width, static_cast<int64_t>(b.Y) - OffY + b.Height,
          std::abs(b.Height / 2) + 12);
    l.Add(static_cast<int64_t>(t.X) - OffX, static_cast<int64_t>(t.Y) - OffY,
          static_cast<int64_t>(t.X) - OffX + t.Width, static_cast<int64_t>(t.Y) - OffY + t.Height,
          std::abs(t.Height / 2) + 12);
    if (l.Meets(*Only)) return true;
  }
  return false;
}

// The block's shape, its corner squares while it is the one block selected, the program's mark
// and the text.
void TDocumentRecord::DrawBlock(const Tobj &b, int32_t i, const TBlockPlace &at, const TBlockMark &mark,
                                const TBlockText &text) {
  DrawShape(Ctx, C, b, i, at.X, at.Y, at.W, at.H);

  if (!Whole && i == M.CurrentBlock && M.MultiSelection != 1) {
    const TBrushState brush = C.Brush;
    C.Brush = {clBlue, false};
    for (const TIntPoint &p : {TIntPoint{at.X, at.Y}, TIntPoint{at.X + at.W, at.Y}, TIntPoint{at.X + at.W, at.Y + at.H},
                               TIntPoint{at.X, at.Y + at.H}})
      C.FillRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
    C.Brush = brush;
  }

  if (mark.Image != kNoPicture) C.DrawImage(static_cast<TMiniPicture>(mark.Image), mark.X, mark.Y);

  C.Pen.Width = 1;
  C.Pen.Color = clBlack;
  SetFont(C.Font, b.Styl);
  if (text.Shown) {
    if (b.Kind == bkStart || b.Kind == bkKoniec) C.Brush.Clear = true;
    C.TextOut(text.At.X, text.At.Y, text.Text, text.Width, text.Height);
  }
}

// The block's links with their arrow heads, from its settled size.
void TDocumentRecord::DrawLinks(const Tobj &b, int32_t i, const std::array<int32_t, 2> &targets) {
  C.Pen = {clBlack, 1, TPenStyle::Solid, TPenMode::Copy};
  C.Brush = {clBlack, false};
  const uint8_t style = b.Kind == bkNotatka ? kLinkStyleNote : 0;
  for (size_t k = 0; k < 2; ++k) {
    if (targets[k] < 0) continue;
    const TLinkEnds e = DrawnLinkEnds(b, k == 1, Blocks[static_cast<size_t>(targets[k])], Ctx.Switches.ShowNodes);
    DrawLink(C, style, i, e.X1 - OffX, e.Y1 - OffY, e.X2 - OffX, e.Y2 - OffY, targets[k], Ctx.Switches.SimpleLinks,
             M.GridSize);
  }
  C.Brush = {clWhite, false};
}

// Between two blocks, a picture that holds enough commands goes to the caller to be played.
void TDocumentRecord::FlushWhenFull() {
  if (Scope && Scope->Flush && Scope->FlushCommands > 0 && Picture.Commands.size() >= Scope->FlushCommands) {
    Scope->Flush(Picture);
    Picture.Clear();
    C.PictureCleared();
  }
}

// The frame a drag moves, drawn inverted over the frame it drew last.
void TDocumentRecord::RecordDragFrame() {
  TEditorState &ed = Ctx.Editor;
  if (ed.PressState == kPressNone || ed.Dragging != 1) return;
  C.Pen.Style = (Mode != rmScreen && M.CurrentBlock == -1) ? TPenStyle::Dot : TPenStyle::Solid;
  C.Pen.Mode = TPenMode::Not;
  C.Pen.Width = 1;
  C.Brush.Clear = true;
  TRenderMemory &mem = Ctx.Memory;
  Key.Add(Mode, M.CurrentBlock);
  Key.Add(ed.TrackRect.Left, ed.TrackRect.Top);
  Key.Add(ed.TrackRect.Right, ed.TrackRect.Bottom);
  if (mem.LastTrackValid == 1) {
    Key.Add(mem.LastTrackRect.Left, mem.LastTrackRect.Top);
    Key.Add(mem.LastTrackRect.Right, mem.LastTrackRect.Bottom);
    C.Rectangle(mem.LastTrackRect.Left - OffX, mem.LastTrackRect.Top - OffY, mem.LastTrackRect.Right - OffX,
                mem.LastTrackRect.Bottom - OffY);
  }
  C.Rectangle(ed.TrackRect.Left - OffX, ed.TrackRect.Top - OffY, ed.TrackRect.Right - OffX,
              ed.TrackRect.Bottom - OffY);
  mem.LastTrackRect = ed.TrackRect;
  mem.LastTrackValid = 1;
  C.Pen.Mode = TPenMode::Copy;
  C.Pen.Style = TPenStyle::Solid;
  C.Brush.Clear = false;
}

// The frame around a multi-selection, with its squares.
void TDocumentRecord::RecordSelectionFrame() {
  if (Whole || M.MultiSelection != 1) return;
  const TSelectionFrame f =
      ComputeSelectionFrame(M.SelectionLeft, M.SelectionTop, M.SelectionRight, M.SelectionBottom);
  Key.Add(M.SelectionLeft, M.SelectionTop);
  Key.Add(M.SelectionRight, M.SelectionBottom);
  C.Pen = {clBlue, 1, TPenStyle::Solid, TPenMode::Copy};
  C.Brush = {clWhite, false};
  for (const auto &pl : f.Solid) C.Polyline(pl);
  C.Pen.Style = TPenStyle::Dot;
  for (const auto &d : f.Dotted) C.Polyline({d.first, d.second});
  C.Pen.Style = TPenStyle::Solid;
  C.Brush.Color = clBlue;
  for (const TIntPoint &p : f.Squares) C.FillRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
  C.Brush.Color = clWhite;
}

// The active document's breakpoints at their lines, on the screen only.
void TDocumentRecord::RecordBreakpointMarks() {
  if (M.DocumentResetting || Whole || M.ActiveDocument <= 0) return;
  const TBreakPointArray bps = M.ActiveBreakPoints();
  if (!bps) return;
  for (const TBreakPoint &bp : *bps) {
    if (bp.BlockIndex < 0 || bp.BlockIndex >= static_cast<int32_t>(Blocks.size())) continue;
    const TIntPoint p =
        BreakpointMarkPosition(Blocks[static_cast<size_t>(bp.BlockIndex)], bp.Line, Ctx.Memory.LineHeight);
    const TMiniPicture mark =
        bp.Enabled ? TMiniPicture::BlockBreakpointEnabled : TMiniPicture::BlockBreakpointDisabled;
    C.DrawImage(mark, p.X, p.Y);
    Key.Add(p.X, p.Y);
    Key.Add(Place(mark), 0);
  }
}

}  // namespace

bool RecordDocument(TRenderContext &ctx, uint8_t mode, TPicture &picture, TTextMetrics &metrics,
                    TRecordScope *scope) {
  picture.Clear();
  picture.Width = ctx.Model.DocWidth;
  picture.Height = ctx.Model.DocHeight;
  TDocumentRecord record(ctx, mode, picture, metrics, scope);
  // While a drag is under way only the frame it moves is drawn.
  const bool resized = ctx.Editor.Dragging != 1 && record.RecordBlocks();
  record.RecordDragFrame();
  record.RecordSelectionFrame();
  record.RecordBreakpointMarks();
  if (scope) scope->Key = record.DrawingKey();
  return resized;
}

}  // namespace quilo
