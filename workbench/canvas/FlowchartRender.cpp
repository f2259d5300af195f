#include "workbench/canvas/FlowchartRender.h"

#include <algorithm>
#include <cstdlib>

namespace quilo {

TCanvasModel TCanvasStore::Bind() {
  TCanvasModel m;
  m.Bloki = &Bloki;
  m.ActiveDocument = &ActiveDocument;
  m.DocumentResetting = &DocumentResetting;
  m.CurrentBlock = &CurrentBlock;
  m.MultiSelection = &MultiSelection;
  m.SelectionCount = &SelectionCount;
  m.SelectionLeft = &SelectionLeft;
  m.SelectionTop = &SelectionTop;
  m.SelectionRight = &SelectionRight;
  m.SelectionBottom = &SelectionBottom;
  m.EditTool = &EditTool;
  m.GridSize = &GridSize;
  m.OffsetX = &OffsetX;
  m.OffsetY = &OffsetY;
  m.ZoomPercent = &ZoomPercent;
  m.DocMinX = &DocMinX;
  m.DocMaxX = &DocMaxX;
  m.DocMinY = &DocMinY;
  m.DocMaxY = &DocMaxY;
  m.DocWidth = &DocWidth;
  m.DocHeight = &DocHeight;
  m.BreakPoints = [this] { return BreakPoints; };
  return m;
}

void MeasureExtents(const TCanvasModel &m) {
  *m.DocWidth = 0;
  *m.DocHeight = 0;
  const TBlockArray &b = *m.Bloki;
  if (b.empty()) return;
  int32_t minX = b[0].X, minY = b[0].Y, maxX = b[0].X + b[0].Width, maxY = b[0].Y + b[0].Height;
  for (const Tobj &o : b) {
    minX = std::min(minX, o.X);
    minY = std::min(minY, o.Y);
    maxX = std::max(maxX, o.X + o.Width);
    maxY = std::max(maxY, o.Y + o.Height);
  }
  *m.DocMinX = minX;
  *m.DocMinY = minY;
  *m.DocMaxX = maxX;
  *m.DocMaxY = maxY;
  *m.DocWidth = std::abs(maxX - minX);
  *m.DocHeight = std::abs(maxY - minY);
}

namespace {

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
      c.Font = {b.Styl.NazwaCzcionki, b.Styl.RozmiarCzcionki, b.Styl.KolorTekstu};
      c.Brush.Clear = true;
      const int32_t th = c.LineHeight();
      const std::string left = b.NoYes == 1 ? "No" : "Yes";
      const std::string right = b.NoYes == 1 ? "Yes" : "No";
      c.TextOut(x - c.TextWidth(left) - h / 2, y + h / 2 - th - 3, left);
      c.TextOut(x + w + 1 + h / 2, y + h / 2 - th - 3, right);
      if (i == *ctx.Model.CurrentBlock) {
        c.Font.Color = clBlue;
        c.Brush = {b.Styl.KolorWypelnienia, false};
        c.TextOut(x - c.TextWidth("Ctrl") - h / 2, y + h / 2, "Ctrl");
        c.TextOut(x + w + 1 + h / 2, y + h / 2, "Shift");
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
      c.Pen.Color = i == *ctx.Model.CurrentBlock ? clBlue : clSilver;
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
  const std::vector<TIntPoint> head = {RoundPoint(a.Tip.X, a.Tip.Y), RoundPoint(a.Corner1.X, a.Corner1.Y),
                                       RoundPoint(a.Corner2.X, a.Corner2.Y), RoundPoint(a.Tip.X, a.Tip.Y)};
  c.Pen.Color = clGray;
  c.Pen.Width = 2;
  c.Polygon(head);
  c.Pen.Width = 1;
  c.Pen.Color = penColor;
  c.Polygon(head);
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

int32_t LayoutBlockText(TRenderContext &ctx, uint8_t, TCanvasRecorder &c, int32_t index, int32_t x,
                        int32_t y, int32_t w, int32_t h, int32_t kind, const std::string &text,
                        int32_t &newHeight) {
  TBlockArray &blocks = *ctx.Model.Bloki;
  Tobj &b = blocks[static_cast<size_t>(index)];
  if (kind == bkWezel) {
    newHeight = 15;
    return 15;
  }
  if (kind < bkStart) {
    newHeight = b.Height;
    return b.Width;
  }
  std::string shown = text;
  if (kind == bkStart) shown = "Start";
  if (kind == bkKoniec) shown = "Stop";
  if (kind > bkNotatka) shown = "Block is not handled\rin this program version.";
  const int32_t tw = c.TextWidth(shown), th = c.TextHeight(shown);
  if (kind == bkStart || kind == bkKoniec) c.Brush.Clear = true;
  const TIntPoint at = BlockTextOrigin(kind, x, y, w, h, tw, th);
  c.TextOut(at.X, at.Y, shown);
  const TBlockSize size = BlockSizeForText(kind, tw, th, b.Width, b.Height);
  newHeight = size.Height;
  if (kind != bkWarunek) {
    const TTextAnchor &a = ctx.Anchor;
    if (size.Width != b.Width && a.AnchorX != -1 && a.AnchorBlock == index)
      b.X = a.AnchorX + a.AnchorWidth / 2 - size.Width / 2;
    if (size.Height != b.Height && a.AnchorY != -1 && a.AnchorBlock == index)
      b.Y = a.AnchorY + a.AnchorHeight / 2 - size.Height / 2;
  }
  return size.Width;
}

bool RecordDocument(TRenderContext &ctx, uint8_t mode, TPicture &picture, TTextMetrics &metrics) {
  bool resized = false;
  const TCanvasModel &m = ctx.Model;
  TBlockArray &blocks = *m.Bloki;
  const TAnalysisOverlay &an = ctx.Analysis;
  const bool whole = mode == rmDocument || mode == rmSelection;
  const int32_t gridSize = *m.GridSize;

  picture.Clear();
  picture.Width = *m.DocWidth;
  picture.Height = *m.DocHeight;
  TCanvasRecorder c(picture, metrics);
  const int32_t offX = whole ? *m.DocMinX : 0, offY = whole ? *m.DocMinY : 0;
  auto inClipboard = [&](int32_t k) { return ctx.IsInClipboard ? ctx.IsInClipboard(k) : false; };

  if (ctx.Editor.Dragging != 1) {
    int32_t again = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(blocks.size());) {
      const int32_t n = static_cast<int32_t>(blocks.size());
      {
        const Tobj &b = blocks[static_cast<size_t>(i)];
        c.Pen = {b.Styl.KolorObrysu, 1, TPenStyle::Solid, TPenMode::Copy};
        c.Brush = {b.Styl.KolorWypelnienia, false};
      }
      const Tobj &b0 = blocks[static_cast<size_t>(i)];
      const int32_t x = b0.X - offX, y = b0.Y - offY, w = b0.Width, h = b0.Height, kind = b0.Kind;
      int32_t line = 0;

      const int32_t pc = an.ProgramCounter();
      if (pc >= 0 && pc < an.CommandCount() && an.CommandBlock(pc) == i) {
        c.Pen.Color = clGreen;
        c.Pen.Width = 2;
        line = an.CommandLine(pc);
      }
      if (i == *m.CurrentBlock) c.Pen.Color = clBlue;
      if (b0.Selected) c.Pen.Color = clBlue;
      if (whole) c.Pen.Color = clBlack;

      int32_t image = -1;
      int32_t imgX = 0, imgY = 0;
      if (kind == bkPrzetwarzanie || kind == bkWarunek || kind == bkWeWY) {
        auto commandLine = [&](int32_t cmd) {
          // An error that names no command stands at the first line.
          return (cmd >= 0 && cmd < an.CommandCount()) ? an.CommandLine(cmd) : 1;
        };
        if (line != 0) image = 3;
        const int32_t se = an.SelectedError();
        if (se != -1 && se >= 0 && se < an.ErrorCount() && an.ErrorBlock(se) == i) {
          c.Pen.Color = clRed;
          c.Pen.Width = 2;
          image = 7;
          line = commandLine(an.ErrorCommand(se));
        }
        const int32_t sw = an.SelectedWarning();
        if (sw != -1 && sw >= 0 && sw < an.WarningCount() && an.WarningBlock(sw) == i) {
          c.Pen.Color = clHighlight;
          c.Pen.Width = 2;
          image = 2;
          line = commandLine(an.WarningCommand(sw));
        }
        const int32_t sc = an.SelectedCommand();
        if (sc != -1 && sc >= 0 && sc < an.CommandCount() && an.CommandBlock(sc) == i) {
          c.Pen.Color = clHighlight;
          c.Pen.Width = 2;
          image = 4;
          line = an.CommandLine(sc);
        }
        if (an.BreakPointSelected() && an.SelectedBreakPointBlock() == i) {
          c.Pen.Color = clHighlight;
          c.Pen.Width = 2;
          image = 4;
          line = an.SelectedBreakPointLine();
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

      DrawShape(ctx, c, b0, i, x, y, w, h);

      if (!whole && i == *m.CurrentBlock && *m.MultiSelection != 1) {
        const TBrushState brush = c.Brush;
        c.Brush = {clBlue, false};
        for (const TIntPoint &p : {TIntPoint{x, y}, TIntPoint{x + w, y}, TIntPoint{x + w, y + h}, TIntPoint{x, y + h}})
          c.FillRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
        c.Brush = brush;
      }

      if (image != -1) {
        if (kind == bkWarunek)
          c.DrawImage(image, imgX - 13, imgY - 6);
        else if (kind == bkWeWY)
          c.DrawImage(image, imgX + 7, imgY + 1);
        else
          c.DrawImage(image, imgX, imgY + 1);
      }

      c.Pen.Width = 1;
      c.Pen.Color = clBlack;
      {
        const Tobj &b = blocks[static_cast<size_t>(i)];
        c.Font = {b.Styl.NazwaCzcionki, b.Styl.RozmiarCzcionki, b.Styl.KolorTekstu};
      }
      int32_t newHeight = 0;
      const std::string text = blocks[static_cast<size_t>(i)].Kod;
      const int32_t newWidth = LayoutBlockText(ctx, mode, c, i, x, y, w, h, kind, text, newHeight);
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
      c.Pen = {clBlack, 1, TPenStyle::Solid, TPenMode::Copy};
      c.Brush = {clBlack, false};
      const uint8_t style = b.Kind == bkNotatka ? kLinkStyleNote : 0;
      for (int k = 0; k < 2; ++k) {
        const int32_t target = k == 0 ? b.Link1 : b.Link2;
        if (target < 0 || target >= n) continue;
        if (mode == rmSelection && !inClipboard(target)) continue;
        const TLinkEnds e =
            DrawnLinkEnds(b, k == 1, blocks[static_cast<size_t>(target)], ctx.Switches.ShowNodes);
        DrawLink(c, style, i, e.X1 - offX, e.Y1 - offY, e.X2 - offX, e.Y2 - offY, target, ctx.Switches.SimpleLinks,
                 gridSize);
      }
      c.Brush = {clWhite, false};

      resized = resized || changed;
      // A block whose size changed is drawn again over its first drawing (once more at most).
      if (changed && again < 2) {
        ++again;
      } else {
        ++i;
        again = 0;
      }
    }
  }

  TEditorState &ed = ctx.Editor;
  if (ed.PressState != kPressNone && ed.Dragging == 1) {
    c.Pen.Style = (mode != rmScreen && *m.CurrentBlock == -1) ? TPenStyle::Dot : TPenStyle::Solid;
    c.Pen.Mode = TPenMode::Not;
    c.Pen.Width = 1;
    c.Brush.Clear = true;
    TRenderMemory &mem = ctx.Memory;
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

  if (!whole && *m.MultiSelection == 1) {
    const TSelectionFrame f =
        ComputeSelectionFrame(*m.SelectionLeft, *m.SelectionTop, *m.SelectionRight, *m.SelectionBottom);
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

  if (!(m.DocumentResetting && *m.DocumentResetting) && !whole && *m.ActiveDocument > 0 && m.BreakPoints) {
    const TBreakPointArray bps = m.BreakPoints();
    if (bps) {
      for (const TBreakPoint &bp : *bps) {
        if (bp.BlockIndex < 0 || bp.BlockIndex >= static_cast<int32_t>(blocks.size())) continue;
        const TIntPoint p =
            BreakpointMarkPosition(blocks[static_cast<size_t>(bp.BlockIndex)], bp.Line, ctx.Memory.LineHeight);
        c.DrawImage(bp.Enabled ? 8 : 9, p.X, p.Y);
      }
    }
  }
  return resized;
}

}  // namespace quilo
