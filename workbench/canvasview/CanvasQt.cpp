/*
 * Plays recorded flowchart pictures onto a QPainter and measures text for the recording. Windows
 * font names are mapped to Qt families, and TQtTextMetrics caches per-font metrics and per-line
 * widths. PlayPicture maps document coordinates through an offset and scale and skips commands
 * that lie outside the visible area. It sets pen and brush only when they change. When
 * TShapeStamps::Begin accepts the painter, small one-pixel-pen shapes are copied into the image's
 * memory from cached pixel stamps. CommandExtent and AddPictureExtent give the document-unit
 * bounds of the same commands.
 */
#include "workbench/canvasview/CanvasQt.h"

#include <QFontInfo>
#include <QPolygon>
#include <array>
#include <cmath>
#include <cstring>

#include "language/text/Cp1250.h"
#include "workbench/services/Pictures.h"

namespace quilo {

// Example: "Arial CE" becomes "arial ce", then "arial", then Liberation Sans. An unknown name is
// returned from the original text converted from code page 1250, without its suffix stripped.
QString MapFontFamily(const std::string &windowsName) {
  std::string n = LowerAscii(windowsName);
  // The central-European variants are the same faces.
  for (const char *suffix : {" ce", " cyr", " baltic", " greek", " tur"}) {
    const std::string s = suffix;
    // The strict size test keeps a name that is only a suffix from becoming empty, and the break
    // strips at most one suffix.
    if (n.size() > s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0) {
      n.resize(n.size() - s.size());
      break;
    }
  }
  if (n == "arial" || n == "tahoma" || n == "ms sans serif" || n == "verdana" || n == "helvetica" ||
      n == "microsoft sans serif" || n == "segoe ui")
    return QStringLiteral("Liberation Sans");
  if (n == "courier new" || n == "courier" || n == "lucida console" || n == "consolas")
    return QStringLiteral("Liberation Mono");
  if (n == "times new roman" || n == "times") return QStringLiteral("Liberation Serif");
  return FromCp1250(windowsName);
}

// The family Qt actually resolves for the mapped name, which may differ from the name asked for
// when that face is not installed.
QString DrawnFontFamily(const std::string &windowsName) {
  return QFontInfo(QFont(MapFontFamily(windowsName))).family();
}

// Keeps the stored Windows name when the user picks the family it already resolves to (compared
// case-insensitively), so re-choosing the same face does not replace "Arial" with a Qt family
// name.
std::string ChosenFontName(const std::string &stored, const QString &chosenFamily) {
  if (chosenFamily.compare(DrawnFontFamily(stored), Qt::CaseInsensitive) == 0) return stored;
  return ToCp1250(chosenFamily);
}

QFont MakeQFont(const TFontState &font, double scale) {
  QFont f(MapFontFamily(font.Name));
  // The pixel size does not depend on the screen.
  const int32_t px = FontPixelSize(font);
  // The pixel size is scaled and rounded, with a floor of one pixel, so tiny zoom levels still get
  // a valid font.
  const int scaled = static_cast<int>(std::lround(static_cast<double>(px) * scale));
  f.setPixelSize(scaled < 1 ? 1 : scaled);
  f.setStyleStrategy(QFont::PreferMatch);
  if (font.Bold) f.setBold(true);
  return f;
}

// Entries are matched on name, size and boldness only. Last short-cuts repeated lookups of one
// font. Entries are held through unique_ptr so Last and returned references stay valid when the
// vector grows.
TQtTextMetrics::Entry &TQtTextMetrics::Find(const TFontState &font) {
  if (Last && Last->Size == font.Size && Last->Bold == font.Bold && Last->Name == font.Name) return *Last;
  for (auto &e : Entries)
    if (e->Size == font.Size && e->Bold == font.Bold && e->Name == font.Name) return *(Last = e.get());
  QFont f = MakeQFont(font);
  QFontMetrics fm(f);
  Entries.push_back(std::unique_ptr<Entry>(new Entry{font.Name, font.Size, font.Bold, f, fm, fm.height(), {}}));
  return *(Last = Entries.back().get());
}

int32_t TQtTextMetrics::LineWidth(const TFontState &font, const std::string &line) {
  return LineWidthOf(font, line);
}

int32_t TQtTextMetrics::LineWidthOf(const TFontState &font, std::string_view line) {
  Entry &e = Find(font);
  // Widths are cached per font entry, keyed by the line text.
  auto it = e.Widths.find(line);
  if (it != e.Widths.end()) return it->second;
  const int32_t w = e.Metrics.horizontalAdvance(FromCp1250(line));
  // The cache is emptied once it passes 100000 lines, which bounds memory for documents with many
  // distinct texts.
  if (e.Widths.size() > 100000) e.Widths.clear();
  e.Widths.emplace(line, w);
  return w;
}

int32_t TQtTextMetrics::LineHeight(const TFontState &font) { return Find(font).Height; }

// A single metrics cache, built on the first call and shared by every caller.
TQtTextMetrics &SharedTextMetrics() {
  static TQtTextMetrics metrics;
  return metrics;
}

namespace {

// std::lround without the library call: halves away from zero.
inline long RoundHalfAway(double v) {
  // Values outside the int32 range, and NaN (for which both comparisons fail), go to std::lround.
  if (!(v > -2147483647.0 && v < 2147483647.0)) return std::lround(v);
  // Example: 2.5 gives t 2 and rest 0.5, so 3. Example: -2.5 truncates to t -2 with rest -0.5, so
  // -3.
  const long t = static_cast<long>(v);
  const double rest = v - static_cast<double>(t);  // exact: t is v without its fraction
  if (rest >= 0.5) return t + 1;
  if (rest <= -0.5) return t - 1;
  return t;
}

// Width of the pen in pixels: at least one.
int PenPixels(const TPenState &pen, double scale) {
  const double w = pen.Width * scale;
  // Example: width 1 at scale 0.5 is 0.5, so 1 pixel. Width 3 at scale 0.5 is 1.5, which rounds to
  // 2.
  return w < 1 ? 1 : static_cast<int>(RoundHalfAway(w));
}

QPen MakePen(const TPenState &pen, double scale) {
  QPen p(ToQColor(pen.Color));
  p.setWidth(PenPixels(pen, scale));
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  // A dotted pen alternates one unit on and one unit off.
  if (pen.Style == TPenStyle::Dot) p.setDashPattern({1.0, 1.0});
  return p;
}

}  // namespace

// Reads the key eight bytes at a time through memcpy, so no alignment is needed, then mixes the
// remaining bytes one at a time.
size_t TShapeStamps::KeyHash::operator()(std::string_view key) const {
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ key.size();
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    uint64_t v;
    std::memcpy(&v, key.data() + i, 8);
    h = (h ^ v) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
  }
  for (; i < key.size(); ++i) h = (h ^ static_cast<uint8_t>(key[i])) * 0x100000001B3ULL;
  return static_cast<size_t>(h ^ (h >> 29));
}

// Stamping writes straight into image memory at device coordinates. It is therefore allowed only
// on a 32-bit RGB or ARGB QImage with no clip and no transform, which the direct writes would
// otherwise ignore. Bits is cleared first, so a refusal also disables Draw.
bool TShapeStamps::Begin(QPainter &painter) {
  Bits = nullptr;
  QPaintDevice *device = painter.device();
  if (!device || device->devType() != QInternal::Image || painter.hasClipping() || !painter.transform().isIdentity())
    return false;
  QImage &image = *static_cast<QImage *>(device);
  const QImage::Format format = image.format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied &&
      format != QImage::Format_ARGB32)
    return false;
  Bits = image.bits();
  Stride = image.bytesPerLine();
  Width = image.width();
  Height = image.height();
  return Bits != nullptr;
}

bool TShapeStamps::Draw(const TPictureCommand &c, const QRect &rect, const QPolygon &polygon, double penScale,
                        double radiusX, double radiusY) {
  // False tells the caller to draw the shape through the painter. Only solid, copying pens
  // qualify, because a stamp overwrites pixels rather than combining them.
  if (!Bits || c.Pen.Mode != TPenMode::Copy || c.Pen.Style != TPenStyle::Solid) return false;
  const bool points = c.Kind == TCmd::Polygon || c.Kind == TCmd::Polyline;
  const QRect box = points ? polygon.boundingRect() : rect;
  constexpr int kLargest = 32;
  if (box.width() > kLargest || box.height() > kLargest) return false;
  // A one-pixel pen is drawn in whole pixels, wherever the shape stands; a wider pen's outline is
  // worked out in fractions that the shape's place can change.
  const int penPixels = PenPixels(c.Pen, penScale);
  if (penPixels != 1) return false;
  // The pen stands out of the shape by half its width; a shape whole inside the image sets the
  // same pixels wherever it stands, one cut by the edge might not.
  const int pad = penPixels + 2;
  if (box.left() - pad < 0 || box.top() - pad < 0 || box.right() + pad >= Width || box.bottom() + pad >= Height)
    return false;

  // The shape's key: its kind, pen and brush, and its points from the box's corner.
  constexpr int kMostPoints = 16;
  if (points && polygon.size() > kMostPoints) return false;
  // The key array holds four header words plus up to 32 coordinate words. A rectangle needs 6
  // words, or 10 with the two radii.
  uint32_t key[6 + 2 * kMostPoints];
  int n = 0;
  key[n++] = static_cast<uint32_t>(c.Kind);
  key[n++] = c.Pen.Color;
  key[n++] = static_cast<uint32_t>(penPixels);
  // A polyline is not filled: its brush does not matter.
  key[n++] = c.Brush.Clear || c.Kind == TCmd::Polyline ? 0xFFFFFFFFu : c.Brush.Color;
  if (points) {
    for (const QPoint &p : polygon) {
      key[n++] = static_cast<uint32_t>(p.x() - box.left());
      key[n++] = static_cast<uint32_t>(p.y() - box.top());
    }
  } else {
    key[n++] = static_cast<uint32_t>(rect.width());
    key[n++] = static_cast<uint32_t>(rect.height());
    if (c.Kind == TCmd::RoundRect) {
      // Each radius is stored as its raw double bits, taking two key words.
      std::memcpy(key + n, &radiusX, sizeof radiusX);
      std::memcpy(key + n + 2, &radiusY, sizeof radiusY);
      n += 4;
    }
  }
  const std::string_view keyView(reinterpret_cast<const char *>(key), static_cast<size_t>(n) * sizeof key[0]);
  auto it = Stamps.find(keyView);
  // On a miss, the shape is drawn once, without antialiasing, into a transparent image, shifted so
  // the box's corner sits at pad. Every touched pixel is then recorded relative to the box corner.
  if (it == Stamps.end()) {
    // The stamp cache is emptied past 50000 shapes to bound memory.
    if (Stamps.size() > 50000) Stamps.clear();
    Stamp stamp;
    QImage shape(box.width() + 2 * pad + 1, box.height() + 2 * pad + 1, QImage::Format_ARGB32_Premultiplied);
    shape.fill(0);
    {
      QPainter p(&shape);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(MakePen(c.Pen, penScale));
      if (c.Brush.Clear)
        p.setBrush(Qt::NoBrush);
      else
        p.setBrush(ToQColor(c.Brush.Color));
      const QPoint shift(pad - box.left(), pad - box.top());
      if (c.Kind == TCmd::Polygon)
        p.drawPolygon(polygon.translated(shift));
      else if (c.Kind == TCmd::Polyline)
        p.drawPolyline(polygon.translated(shift));
      else if (c.Kind == TCmd::RoundRect)
        p.drawRoundedRect(rect.translated(shift), radiusX, radiusY);
      else
        p.drawRect(rect.translated(shift));
    }
    for (int y = 0; y < shape.height(); ++y) {
      const QRgb *line = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
      for (int x = 0; x < shape.width(); ++x) {
        const int alpha = qAlpha(line[x]);
        if (alpha == 0) continue;
        // A partly transparent pixel could not be copied exactly. Its stamp is kept but always
        // refused, so that shape is always drawn by the painter.
        if (alpha != 255) stamp.Usable = false;
        stamp.Pixels.emplace_back(QPoint(x - pad, y - pad), line[x]);
      }
    }
    it = Stamps.emplace(std::string(keyView), std::move(stamp)).first;
  }
  if (!it->second.Usable) return false;
  // The stored colours are written straight over the image's rows, without passing through the
  // painter.
  for (const auto &[at, color] : it->second.Pixels)
    reinterpret_cast<QRgb *>(Bits + (box.top() + at.y()) * Stride)[box.left() + at.x()] = color;
  return true;
}

// Gives the command's bounds in document units. It is false for a polygon or polyline with no
// points or with points past the end of the point list. Every other kind uses its A to D corners,
// put in order.
bool CommandExtent(const TPicture &picture, const TPictureCommand &c, TIntRect &box) {
  switch (c.Kind) {
    case TCmd::Polygon:
    case TCmd::Polyline: {
      if (c.Count == 0 || c.First + c.Count > picture.Points.size()) return false;
      box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (uint32_t k = 0; k < c.Count; ++k) {
        const TIntPoint &pt = picture.Points[c.First + k];
        box.Left = std::min(box.Left, pt.X), box.Right = std::max(box.Right, pt.X);
        box.Top = std::min(box.Top, pt.Y), box.Bottom = std::max(box.Bottom, pt.Y);
      }
      return true;
    }
    case TCmd::Image:
      // The small pictures are 16 x 16.
      box = {c.A, c.B, c.A + 16, c.B + 16};
      return true;
    default:
      box = {std::min(c.A, c.C), std::min(c.B, c.D), std::max(c.A, c.C), std::max(c.B, c.D)};
      return true;
  }
}

// any says whether box already holds something: the first usable command replaces box, and later
// ones widen it. Callers can therefore gather bounds over several pictures.
void AddPictureExtent(const TPicture &picture, TIntRect &box, bool &any) {
  for (const TPictureCommand &c : picture.Commands) {
    TIntRect one;
    if (!CommandExtent(picture, c, one)) continue;
    if (!any) {
      box = one;
      any = true;
      continue;
    }
    box.Left = std::min(box.Left, one.Left), box.Top = std::min(box.Top, one.Top);
    box.Right = std::max(box.Right, one.Right), box.Bottom = std::max(box.Bottom, one.Bottom);
  }
}

void PlayPicture(QPainter &painter, const TPicture &pic, double ox, double oy, double sx, double sy,
                 TShapeStamps *stamps) {
  // Device x is ox + x * sx, rounded half away from zero. Example: ox 10, sx 0.5 and x 5 give
  // 12.5, which becomes 13.
  auto mx = [&](int32_t x) { return static_cast<int>(RoundHalfAway(ox + x * sx)); };
  auto my = [&](int32_t y) { return static_cast<int>(RoundHalfAway(oy + y * sy)); };
  // GDI takes the corners in any order.
  auto box = [&](const TPictureCommand &c, int &l, int &t, int &r, int &b) {
    l = mx(c.A), t = my(c.B), r = mx(c.C), b = my(c.D);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
  };
  // Pens scale by the smaller of the two scales.
  const double penScale = std::min(sx, sy);
  painter.save();
  const bool stamping = stamps && stamps->Begin(painter);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  TPenState curPen{};
  TBrushState curBrush{};
  // first forces the pen and brush to be set on the next shape. curPen and curBrush skip repeated
  // set calls.
  bool first = true;
  int32_t curFont = -1;
  QFont font;
  QPolygon poly;
  auto applyState = [&](const TPictureCommand &c) {
    if (first || !(c.Pen == curPen)) {
      painter.setPen(MakePen(c.Pen, penScale));
      // NotDestination inverts pixels, so playing the same inverting shape twice restores them.
      painter.setCompositionMode(c.Pen.Mode == TPenMode::Not ? QPainter::RasterOp_NotDestination
                                                            : QPainter::CompositionMode_SourceOver);
      curPen = c.Pen;
    }
    if (first || !(c.Brush == curBrush)) {
      if (c.Brush.Clear)
        painter.setBrush(Qt::NoBrush);
      else
        painter.setBrush(ToQColor(c.Brush.Color));
      curBrush = c.Brush;
    }
    first = false;
  };
  auto points = [&](const TPictureCommand &c) {
    poly.resize(static_cast<int>(c.Count));
    for (uint32_t k = 0; k < c.Count && c.First + k < pic.Points.size(); ++k) {
      const TIntPoint &pt = pic.Points[c.First + k];
      poly[static_cast<int>(k)] = QPoint(mx(pt.X), my(pt.Y));
    }
  };
  // Commands wholly outside the device are skipped: a large document shows a small part.
  const QRect device = painter.device() ? QRect(0, 0, painter.device()->width(), painter.device()->height()) : QRect();
  // Without a device, visible is empty and no command is skipped.
  const QRect visible = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() & device : device;
  // The margin keeps pen width and rounding spill from culling a shape that still touches the
  // edge. A pen scale of 1 gives a 6-pixel margin.
  const int margin = 4 + static_cast<int>(std::ceil(2 * penScale));
  auto outside = [&](const TPictureCommand &c) {
    TIntRect box;
    if (!CommandExtent(pic, c, box)) return true;
    int x0 = mx(box.Left), y0 = my(box.Top), x1 = mx(box.Right), y1 = my(box.Bottom);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return x1 + margin < visible.left() || x0 - margin > visible.right() || y1 + margin < visible.top() ||
           y0 - margin > visible.bottom();
  };
  int ascent = 0;
  const TPictureCommand *last = nullptr;
  for (const TPictureCommand &c : pic.Commands) {
    const TPictureCommand *previous = last;
    last = &c;
    // An inverting rectangle must always be played, or the next one would not erase it.
    if (!visible.isEmpty() && c.Pen.Mode != TPenMode::Not && outside(c)) continue;
    switch (c.Kind) {
      case TCmd::Rectangle: {
        int l, t, r, b;
        box(c, l, t, r, b);
        // GDI leaves out the right and bottom edge.
        if (r - l >= 1 && b - t >= 1) {
          // Example: l 0 and r 10 give a QRect of width 9. With a one-pixel pen, Qt's outline
          // covers x 0 to 9, so pixel 10 stays untouched as GDI does.
          const QRect rect(l, t, r - l - 1, b - t - 1);
          if (stamping && stamps->Draw(c, rect, poly, penScale, 0, 0)) break;
          applyState(c);
          painter.drawRect(rect);
        }
        break;
      }
      case TCmd::RoundRect: {
        // An outline drawn again exactly on the one just drawn sets the same pixels.
        if (c.Brush.Clear && c.Pen.Mode == TPenMode::Copy && previous && previous->Kind == TCmd::RoundRect &&
            previous->Pen == c.Pen && previous->A == c.A && previous->B == c.B && previous->C == c.C &&
            previous->D == c.D && previous->E == c.E)
          break;
        int l, t, r, b;
        box(c, l, t, r, b);
        if (r - l >= 1 && b - t >= 1) {
          const QRect rect(l, t, r - l - 1, b - t - 1);
          // E is halved into a corner radius and scaled separately on each axis.
          if (stamping && stamps->Draw(c, rect, poly, penScale, c.E * sx / 2.0, c.E * sy / 2.0)) break;
          applyState(c);
          painter.drawRoundedRect(rect, c.E * sx / 2.0, c.E * sy / 2.0);
        }
        break;
      }
      case TCmd::Polygon:
        points(c);
        if (stamping && stamps->Draw(c, QRect(), poly, penScale, 0, 0)) break;
        applyState(c);
        painter.drawPolygon(poly);
        break;
      case TCmd::Polyline:
        points(c);
        if (stamping && stamps->Draw(c, QRect(), poly, penScale, 0, 0)) break;
        applyState(c);
        painter.drawPolyline(poly);
        break;
      case TCmd::FillRect: {
        int l, t, r, b;
        box(c, l, t, r, b);
        // Filling, unlike the outlines above, takes the full r - l by b - t pixels.
        if (r > l && b > t) painter.fillRect(QRect(l, t, r - l, b - t), ToQColor(c.Brush.Color));
        break;
      }
      case TCmd::Text: {
        // A text or font index out of range skips the command.
        if (c.First >= pic.Texts.size() || c.Font < 0 || static_cast<size_t>(c.Font) >= pic.Fonts.size()) break;
        const TFontState &fs = pic.Fonts[static_cast<size_t>(c.Font)];
        // The font is rebuilt only when the font index changes. Its height follows the vertical
        // scale, and its ascent places the baseline.
        if (c.Font != curFont) {
          font = MakeQFont(fs, sy);
          painter.setFont(font);
          ascent = QFontMetrics(font).ascent();
          curFont = c.Font;
        }
        // Text is always drawn in normal mode with the font's colour. Setting first makes the next
        // shape restore its own pen and mode.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        curPen.Mode = TPenMode::Copy;
        const int l = mx(c.A), t = my(c.B);
        if (!c.Brush.Clear) {
          const int r = mx(c.C), b = my(c.D);
          if (r > l && b > t) painter.fillRect(QRect(l, t, r - l, b - t), ToQColor(c.Brush.Color));
        }
        QPen textPen(ToQColor(fs.Color));
        painter.setPen(textPen);
        first = true;  // the pen must be set again for the next shape
        const double lh = pic.TextLineHeights[c.First] * sy;
        const std::vector<std::string> lines = SplitTextLines(pic.Texts[c.First]);
        for (size_t k = 0; k < lines.size(); ++k) {
          // Each line's top is rounded from the scaled line height on its own, so rounding does
          // not build up down the lines.
          const int top = static_cast<int>(std::lround(t + static_cast<double>(k) * lh));
          const QString line = FromCp1250(lines[k]);
          // Lines without '&' take the plain baseline call. Lines with '&' use mnemonic drawing,
          // which underlines the following character. A very wide, unclipped box keeps that call
          // from wrapping or cutting the line.
          if (!line.contains(u'&'))
            painter.drawText(QPoint(l, top + ascent), line);
          else
            painter.drawText(QRect(l, top, 1 << 20, std::max(1, static_cast<int>(std::lround(lh)) + 4)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip, line);
        }
        break;
      }
      case TCmd::Image: {
        const int l = mx(c.A), t = my(c.B);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        curPen.Mode = TPenMode::Copy;
        first = true;
        // E selects the small picture. It is drawn at its own size when unscaled, and otherwise
        // stretched over the scaled 16 x 16 box.
        const QImage &img = MiniPicture(static_cast<TMiniPicture>(c.E));
        if (sx == 1.0 && sy == 1.0)
          painter.drawImage(QPoint(l, t), img);
        else
          painter.drawImage(QRect(l, t, mx(c.A + 16) - l, my(c.B + 16) - t), img);
        break;
      }
    }
  }
  // Restores the pen, brush, font, composition mode and render hints that were saved on entry.
  painter.restore();
}

}  // namespace quilo
