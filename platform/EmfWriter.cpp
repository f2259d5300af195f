/*
 * Records QPainter drawing as little-endian Enhanced Metafile records held in memory.
 * EmfPaintDevice owns an EmfPaintEngine, and QPainter drives it in a fixed order: begin, then
 * updateState and the draw calls, then end. Each draw call maps coordinates through the current
 * transform into device pixels. It creates and selects pen, brush and font objects only when their
 * dirty flags call for it, then appends its records to out_ through Emit. end adds the end-of-file
 * record and builds the header, which needs the final byte and record counts, then stores header
 * plus records in file_, which data() returns.
 */
#include "platform/EmfWriter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSaveFile>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/WindowsColor.h"

namespace quilo {

namespace {

// Record types.
enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_EOF = 14, EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_INTERSECTCLIPRECT = 30,
  EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
  EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
};
constexpr uint32_t kStockNullBrush = 0x80000005, kStockNullPen = 0x80000008;
// Object slots: two per kind, so a new object is selected before the old one is deleted.
constexpr uint32_t kPenSlot = 1, kBrushSlot = 3, kFontSlot = 5, kHandles = 7;
// One resolution used three ways: converting point sizes to pixels, sizing the header frame, and
// answering the device metrics.
constexpr int kDpi = 96;

// Builds one record. The constructor writes the type and a zero size word, and each writer appends
// little-endian bytes. Done then pads the record to a multiple of four and patches bytes 4 to 7
// with the padded length.
class Record {
 public:
  explicit Record(uint32_t type) { U32(type); U32(0); }
  Record &U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(char((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Record &I32(int32_t v) { return U32(uint32_t(v)); }
  Record &U16(uint16_t v) {
    bytes_.push_back(char(v & 0xFF));
    bytes_.push_back(char(v >> 8));
    return *this;
  }
  Record &F32(float f) {
    uint32_t v;
    static_assert(sizeof v == sizeof f);
    std::memcpy(&v, &f, sizeof v);
    return U32(v);
  }
  Record &Bytes(const char *p, size_t n) {
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
  }
  // QRect's right and bottom are inclusive, so QRect(0, 0, 10, 5) writes 0, 0, 9, 4.
  Record &Rect(const QRect &r) { return I32(r.left()).I32(r.top()).I32(r.right()).I32(r.bottom()); }
  void Pad() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  size_t size() const { return bytes_.size(); }
  // Fills in the size and returns the bytes.
  const std::vector<char> &Done() {
    Pad();
    const uint32_t n = uint32_t(bytes_.size());
    for (int i = 0; i < 4; ++i) bytes_[4 + i] = char((n >> (8 * i)) & 0xFF);
    return bytes_;
  }

 private:
  std::vector<char> bytes_;
};

// Rounds to the nearest integer and limits the result to plus or minus 0x3FFFFFFF, so 2.5 gives 3
// and 1e12 gives 0x3FFFFFFF; NaN and infinities become 0.
int32_t Clamp32(double v) {
  if (!std::isfinite(v)) return 0;
  return int32_t(std::clamp(std::lround(v), -0x3FFFFFFFL, 0x3FFFFFFFL));
}

}  // namespace

class EmfPaintEngine : public QPaintEngine {
 public:
  explicit EmfPaintEngine(QSize size) : QPaintEngine(AllFeatures), size_(size) {}

  // Resets every cache, so a later begin on the same engine starts a fresh file and re-creates
  // each object before its first use. Mapping mode, transparent background and baseline text
  // alignment are set once here for the whole file.
  bool begin(QPaintDevice *) override {
    out_.clear();
    records_ = 0;
    maxHandles_ = kHandles;
    penSlot_ = brushSlot_ = fontSlot_ = 0;
    penDirty_ = brushDirty_ = fontDirty_ = true;
    textColor_ = 0xFFFFFFFF;
    Emit(Record(EMR_SETMAPMODE).U32(1));    // MM_TEXT
    Emit(Record(EMR_SETBKMODE).U32(1));     // TRANSPARENT
    Emit(Record(EMR_SETTEXTALIGN).U32(24)); // TA_BASELINE | TA_LEFT
    setActive(true);
    return true;
  }

  // The header needs the total size and the record count, so it is built only after the last
  // record and then placed in front of them.
  bool end() override {
    Emit(Record(EMR_EOF).U32(0).U32(16).U32(20));
    file_ = Header();
    file_.append(out_);
    out_.clear();
    setActive(false);
    return true;
  }

  Type type() const override { return QPaintEngine::User; }

  // Pen, brush and font changes are only stored here; their objects are emitted later, when a draw
  // call needs them.
  void updateState(const QPaintEngineState &state) override {
    const DirtyFlags f = state.state();
    if (f & DirtyPen) {
      pen_ = state.pen();
      penDirty_ = true;
    }
    if (f & DirtyBrush) {
      brush_ = state.brush();
      brushDirty_ = true;
    }
    if (f & DirtyFont) {
      font_ = state.font();
      fontDirty_ = true;
    }
    // The transform is updated before the clip below, so a clip that arrives together with a new
    // transform is mapped by that new transform.
    if (f & DirtyTransform) transform_ = state.transform();
    // Only the bounding box of the new clip is recorded, not its exact shape.
    if (f & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled)) {
      // Back to no clip, then the bounding box of the new clip in device pixels.
      Emit(Record(EMR_EXTSELECTCLIPRGN).U32(0).U32(5));  // RGN_COPY with no region
      if (state.isClipEnabled() && state.clipOperation() != Qt::NoClip) {
        QRect box;
        if (f & DirtyClipPath) box = state.clipPath().boundingRect().toAlignedRect();
        else box = state.clipRegion().boundingRect();
        box = transform_.mapRect(QRectF(box)).toAlignedRect();
        // The clip record takes exclusive right and bottom edges, hence the +1 on QRect's
        // inclusive ones.
        Emit(Record(EMR_INTERSECTCLIPRECT).I32(box.left()).I32(box.top()).I32(box.right() + 1).I32(box.bottom() + 1));
      }
    }
  }

  // Points are mapped to device pixels and clamped before any record is written. A polyline
  // without a pen draws nothing. For a polygon, SelectPen and SelectBrush select the null stock
  // objects when the pen or brush is off.
  void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override {
    if (count <= 0) return;
    std::vector<QPoint> pts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const QPointF p = transform_.map(points[i]);
      pts[size_t(i)] = QPoint(Clamp32(p.x()), Clamp32(p.y()));
    }
    if (mode == PolylineMode) {
      if (pen_.style() == Qt::NoPen) return;
      SelectPen(false);
      Poly(EMR_POLYLINE, pts);
    } else {
      SelectPen(false);
      SelectBrush(false);
      Poly(EMR_POLYGON, pts);
    }
  }

  // Widens the integer points and reuses the floating-point overload.
  void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override {
    std::vector<QPointF> f(points, points + count);
    drawPolygon(f.data(), count, mode);
  }

  // The fill is written as device-space polygons drawn with the null pen, so its pieces get no
  // outlines. The outline is then drawn as separate polylines, one per subpath.
  void drawPath(const QPainterPath &path) override {
    if (brush_.style() != Qt::NoBrush) {
      SelectPen(true);
      SelectBrush(false);
      for (const QPolygonF &poly : path.toFillPolygons(transform_)) PolyF(EMR_POLYGON, poly);
      penDirty_ = true;
    }
    if (pen_.style() != Qt::NoPen) {
      SelectPen(false);
      for (const QPolygonF &poly : path.toSubpathPolygons(transform_)) PolyF(EMR_POLYLINE, poly);
    }
  }

  // Each rectangle becomes a convex polygon of its four corners, so under a rotating transform it
  // is recorded as a rotated quadrilateral.
  void drawRects(const QRectF *rects, int count) override {
    for (int i = 0; i < count; ++i) {
      const QRectF &r = rects[i];
      const QPointF pts[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
      drawPolygon(pts, 4, ConvexMode);
    }
  }

  // The font and the text colour are emitted only when they differ from the last ones recorded.
  void drawTextItem(const QPointF &p, const QTextItem &item) override {
    const QString text = item.text();
    if (text.isEmpty()) return;
    SelectFont(item.font());
    const uint32_t color = FromQColor(pen_.color());
    if (color != textColor_) {
      textColor_ = color;
      Emit(Record(EMR_SETTEXTCOLOR).U32(color));
    }
    const QPointF at = transform_.map(p);
    // The metrics are taken for device_, so they use its 96 dpi.
    const QFontMetricsF fm(item.font(), device_);
    const uint32_t n = uint32_t(text.size());
    // The string starts after the bytes written before it: 8 header, 16 bounds, 4 mode, 8 scales,
    // 8 reference point, 12 for count, offset and options, 16 rectangle and 4 dx offset, which
    // makes 76.
    const uint32_t offString = 76;
    // The UTF-16 string is padded to a multiple of four bytes: n = 3 needs 6 bytes, which round up
    // to 8, so the advances start at 84.
    const uint32_t offDx = offString + ((n * 2 + 3) & ~3u);
    // The bounds span the item's ascent above and descent below the baseline point, mapped into
    // device pixels.
    const QRect bounds = transform_.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()))
                             .toAlignedRect();
    Record r(EMR_EXTTEXTOUTW);
    r.Rect(bounds).U32(1).F32(0).F32(0);  // GM_COMPATIBLE, no scaling
    r.I32(Clamp32(at.x())).I32(Clamp32(at.y())).U32(n).U32(offString).U32(0);
    r.I32(0).I32(0).I32(-1).I32(-1);  // no clipping rectangle
    r.U32(offDx);
    for (QChar ch : text) r.U16(ch.unicode());
    r.Pad();
    // Advances that add up to the measured width, so the text ends where Qt ends it.
    double done = 0;
    int placed = 0;
    // Each advance is the rounded running total minus what has already been placed. Advances of
    // 6.4 give totals 6, 13 and 19, and so advances 6, 7 and 6, so rounding errors never add up.
    for (int i = 0; i < text.size(); ++i) {
      done += fm.horizontalAdvance(text.at(i));
      const int next = int(std::lround(done));
      r.I32(next - placed);
      placed = next;
    }
    Emit(r);
  }

  void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override {
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
  }

  // Cuts out the source part and converts it to 32-bit RGB; a null result, such as an empty
  // source, records nothing.
  void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override {
    const QImage src = image.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_RGB32);
    if (src.isNull()) return;
    const QRect dest = transform_.mapRect(r).toAlignedRect();
    const uint32_t w = uint32_t(src.width()), h = uint32_t(src.height());
    const uint32_t bitsSize = w * h * 4;
    Record rec(EMR_STRETCHDIBITS);
    rec.Rect(dest).I32(dest.left()).I32(dest.top()).I32(0).I32(0).I32(int32_t(w)).I32(int32_t(h));
    // The bitmap header sits after the bytes written before it: 8 header, 16 bounds, 24 positions
    // and sizes, 16 offsets and sizes, and 16 for usage, raster operation and destination size,
    // which makes 80. That header is 40 bytes, so the pixels start at 120.
    rec.U32(80).U32(40).U32(120).U32(bitsSize);  // header, bits right after it
    rec.U32(0).U32(0x00CC0020).I32(dest.width()).I32(dest.height());  // DIB_RGB_COLORS, SRCCOPY
    rec.U32(40).I32(int32_t(w)).I32(int32_t(h)).U16(1).U16(32).U32(0).U32(bitsSize).I32(3780).I32(3780).U32(0).U32(0);
    // The rows are written last to first because the header gives a positive height, which marks a
    // bottom-up bitmap.
    for (int y = int(h) - 1; y >= 0; --y) rec.Bytes(reinterpret_cast<const char *>(src.constScanLine(y)), w * 4);
    Emit(rec);
  }

  // Records the pixmap once, stretched over r; the offset argument is not used.
  void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &) override { drawPixmap(r, pm, QRectF(pm.rect())); }

  QByteArray file_;
  QPaintDevice *device_ = nullptr;

 private:
  // Done pads the record and sets its size, and records_ supplies the header's record count.
  void Emit(Record &r) {
    const auto &b = r.Done();
    out_.append(b.data(), qsizetype(b.size()));
    ++records_;
  }
  void Emit(Record &&r) { Emit(r); }

  void Poly(uint32_t type, const std::vector<QPoint> &pts) {
    QRect bounds;
    // Uniting one-pixel rectangles makes bounds the inclusive box around all points. pts is never
    // empty here, because both callers check for that.
    for (const QPoint &p : pts) bounds |= QRect(p, QSize(1, 1));
    Record r(type);
    r.Rect(bounds).U32(uint32_t(pts.size()));
    for (const QPoint &p : pts) r.I32(p.x()).I32(p.y());
    Emit(r);
  }
  void PolyF(uint32_t type, const QPolygonF &poly) {
    std::vector<QPoint> pts;
    pts.reserve(size_t(poly.size()));
    for (const QPointF &p : poly) pts.emplace_back(Clamp32(p.x()), Clamp32(p.y()));
    if (!pts.empty()) Poly(type, pts);
  }

  // none, or a NoPen pen, selects the null stock pen and marks the pen dirty, so the next real
  // draw creates and selects a pen again. Otherwise a pen is created only when dirty: it goes in
  // the current slot and is selected, then the slot toggles and the object in the other slot is
  // deleted.
  void SelectPen(bool none) {
    if (none || pen_.style() == Qt::NoPen) {
      Emit(Record(EMR_SELECTOBJECT).U32(kStockNullPen));
      penDirty_ = true;
      return;
    }
    if (!penDirty_) return;
    penDirty_ = false;
    uint32_t style = 0;  // PS_SOLID
    switch (pen_.style()) {
      case Qt::DashLine: style = 1; break;
      case Qt::DotLine: style = 2; break;
      case Qt::DashDotLine: style = 3; break;
      case Qt::DashDotDotLine: style = 4; break;
      default: break;
    }
    // The width scales by the square root of the transform's area factor. Width 1.5 under a 2x
    // scale gives determinant 4, factor 2 and width 3. Cosmetic pens and widths up to 1 are
    // written as 0.
    const double scale = std::sqrt(std::abs(transform_.determinant()));
    const int32_t width = pen_.isCosmetic() ? 0 : std::max(0, Clamp32(pen_.widthF() * scale));
    const uint32_t slot = kPenSlot + penSlot_;
    Emit(Record(EMR_CREATEPEN).U32(slot).U32(style).I32(width <= 1 ? 0 : width).I32(0).U32(FromQColor(pen_.color())));
    Emit(Record(EMR_SELECTOBJECT).U32(slot));
    penSlot_ ^= 1;
    Emit(Record(EMR_DELETEOBJECT).U32(kPenSlot + penSlot_));
  }

  // Uses the same two-slot scheme as SelectPen, and only the colour is recorded, as a solid brush.
  void SelectBrush(bool none) {
    if (none || brush_.style() == Qt::NoBrush) {
      Emit(Record(EMR_SELECTOBJECT).U32(kStockNullBrush));
      brushDirty_ = true;
      return;
    }
    if (!brushDirty_) return;
    brushDirty_ = false;
    const uint32_t slot = kBrushSlot + brushSlot_;
    Emit(Record(EMR_CREATEBRUSHINDIRECT).U32(slot).U32(0).U32(FromQColor(brush_.color())).U32(0));
    Emit(Record(EMR_SELECTOBJECT).U32(slot));
    brushSlot_ ^= 1;
    Emit(Record(EMR_DELETEOBJECT).U32(kBrushSlot + brushSlot_));
  }

  // Compares against the font of the last text item, not font_; fontDirty_ forces a new font on
  // the first call after begin or after a font change in the state.
  void SelectFont(const QFont &font) {
    if (!fontDirty_ && font == lastFont_) return;
    fontDirty_ = false;
    lastFont_ = font;
    const QFontInfo info(font);
    // Point sizes convert at 96 dpi, so 9 pt gives 12 px; the height is then written as a negative
    // number.
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kDpi / 72.0;
    const uint32_t slot = kFontSlot + fontSlot_;
    Record r(EMR_EXTCREATEFONTINDIRECTW);
    r.U32(slot);
    r.I32(-std::max(1, Clamp32(px))).I32(0).I32(0).I32(0).I32(font.bold() ? 700 : 400);
    const char flags[8] = {char(font.italic() ? 1 : 0), char(font.underline() ? 1 : 0), char(font.strikeOut() ? 1 : 0),
                           char(1) /* DEFAULT_CHARSET */, 0, 0, char(3) /* NONANTIALIASED */, 0};
    r.Bytes(flags, 8);
    // Takes at most 31 UTF-16 units of the resolved family and zero-fills to 32 units, so the name
    // always ends in a zero.
    const QString face = info.family().left(31);
    for (int i = 0; i < 32; ++i) r.U16(i < face.size() ? face.at(i).unicode() : 0);
    Emit(r);
    Emit(Record(EMR_SELECTOBJECT).U32(slot));
    fontSlot_ ^= 1;
    Emit(Record(EMR_DELETEOBJECT).U32(kFontSlot + fontSlot_));
  }

  QByteArray Header() const {
    const int w = std::max(1, size_.width()), h = std::max(1, size_.height());
    const QRect bounds(0, 0, w, h);
    // Frame in hundredths of a millimetre at 96 dpi; a 1920 x 1080 reference device of the same
    // resolution.
    const auto hmm = [](int px) { return int32_t(std::lround(px * 2540.0 / kDpi)); };
    Record r(EMR_HEADER);
    r.Rect(bounds).I32(0).I32(0).I32(hmm(w) - 1).I32(hmm(h) - 1);
    r.U32(0x464D4520).U32(0x10000);
    // 108 is the header's own size. It is added to the size of all other records, which out_
    // already holds at this point, the EOF record included.
    r.U32(uint32_t(108 + out_.size()));  // whole file
    // The +1 counts the header itself.
    r.U32(records_ + 1);
    r.U16(uint16_t(maxHandles_)).U16(0);
    r.U32(0).U32(0).U32(0);        // no description, no palette
    r.I32(1920).I32(1080);         // reference device in pixels
    r.I32(508).I32(286);           // and in millimetres
    r.U32(0).U32(0).U32(0);        // no pixel format, not OpenGL
    r.I32(508000).I32(285750);     // micrometres
    const auto &b = r.Done();
    return QByteArray(b.data(), qsizetype(b.size()));
  }

  QSize size_;
  QByteArray out_;
  uint32_t records_ = 0;
  uint32_t maxHandles_ = kHandles;
  uint32_t penSlot_ = 0, brushSlot_ = 0, fontSlot_ = 0;
  bool penDirty_ = true, brushDirty_ = true, fontDirty_ = true;
  uint32_t textColor_ = 0xFFFFFFFF;
  QPen pen_;
  QBrush brush_;
  QFont font_, lastFont_;
  QTransform transform_;
};

// The engine keeps a pointer back to this device for the font metrics in drawTextItem.
EmfPaintDevice::EmfPaintDevice(QSize size) : size_(size), engine_(std::make_unique<EmfPaintEngine>(size)) {
  engine_->device_ = this;
}

EmfPaintDevice::~EmfPaintDevice() = default;

QPaintEngine *EmfPaintDevice::paintEngine() const { return engine_.get(); }

// Empty until the first end; each later end replaces it.
QByteArray EmfPaintDevice::data() const { return engine_->file_; }

int EmfPaintDevice::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // Millimetres at 96 dpi, so 960 px gives 254 mm.
    case PdmWidthMM: return int(std::lround(size_.width() * 25.4 / kDpi));
    case PdmHeightMM: return int(std::lround(size_.height() * 25.4 / kDpi));
    case PdmNumColors: return 0x1000000;
    case PdmDepth: return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kDpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
  }
}

// The painter lives in its own scope, so end has written the file before data is read; a failed
// begin gives empty bytes.
QByteArray PaintEmf(QSize size, const std::function<void(QPainter &)> &paint) {
  EmfPaintDevice device(size);
  {
    QPainter painter;
    if (!painter.begin(&device)) return {};
    paint(painter);
    painter.end();
  }
  return device.data();
}

// Empty bytes count as failure. QSaveFile replaces the target only on a successful commit, so a
// failed write leaves the old file as it was.
bool WriteEmfFile(const QString &fileName, QSize size, const std::function<void(QPainter &)> &paint) {
  const QByteArray bytes = PaintEmf(size, paint);
  if (bytes.isEmpty()) return false;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) return false;
  return file.commit();
}

}  // namespace quilo
