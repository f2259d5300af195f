#include "extensions/graph/LineChart.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vxgraph {

namespace {

// Colours of the look (Windows colour values are grays here, the same in both byte orders).
const QColor kWhite(255, 255, 255);
const QColor kSeriesColor(255, 0, 0);
const QColor kAxisColor(0, 0, 0);
const QColor kGridColor(0xDF, 0xDF, 0xDF);        // left, right, top and depth axes
const QColor kDefaultGridColor(0x80, 0x80, 0x80); // the bottom axis keeps the default (gray, dotted)
const QColor kMinorTickColor(0xDF, 0xDF, 0xDF);
const QColor kInnerTickColor(0xE6, 0xE6, 0xE6);
const QColor kOuterTickColor(0xE8, 0xE8, 0xE8);
const QColor kLeftLabelColor(0, 0, 255);
const QColor kBottomLabelColor(0, 0, 0);
constexpr int kOuterTick = 4, kInnerTick = 4, kMinorTick = 3, kMinorCount = 3;
constexpr int kLabelGap = 10;  // pixels at least between two labels of an axis
constexpr int kRepaintMs = 40;
constexpr int kZoomSteps = 8, kZoomStepMs = 15;

QFont AxisFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(11);
  return f;
}

// A "nice" label step (1, 2 or 5 times a power of ten) giving at most maxLabels labels over span.
double LabelStep(double span, int maxLabels) {
  if (!(span > 0) || !std::isfinite(span)) return 1;
  maxLabels = std::max(1, maxLabels);
  const double raw = span / maxLabels;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * mag >= raw) return m * mag;
  return 10 * mag;
}

// The next coarser nice step after step (1, 2, 5, 10, ...); infinite past the largest double.
double CoarserStep(double step) {
  const double mag = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  for (double m : {2.0, 5.0, 10.0})
    if (m * mag > step * (1 + 1e-9)) return m * mag;
  return 20 * mag;
}

QString LabelText(double v, double step) {
  if (std::abs(v) < step * 1e-9) v = 0;
  int decimals = 0;
  if (step < 1) decimals = std::min(12, int(std::ceil(-std::log10(step) - 1e-9)));
  QString s = QString::number(v, 'f', decimals);
  if (std::abs(v) >= 1e15 || (std::abs(v) > 0 && std::abs(v) < 1e-12)) s = QString::number(v, 'g', 6);
  return s;
}

// Where v lies from lo (0) to hi (1). A span beyond the largest double (from -1e308 to 1e308) is
// measured in halves, which always fit.
double Fraction(double v, double lo, double hi) {
  double part = v - lo, whole = hi - lo;
  if (!std::isfinite(part) || !std::isfinite(whole)) {
    part = v / 2 - lo / 2;
    whole = hi / 2 - lo / 2;
  }
  return part / whole;
}

// The value at fraction f from lo (0) to hi (1), the inverse of Fraction.
double ValueAt(double f, double lo, double hi) {
  const double whole = hi - lo, limit = std::numeric_limits<double>::max();
  const double v = std::isfinite(whole) ? lo + f * whole : 2 * (lo / 2 + f * (hi / 2 - lo / 2));
  return std::clamp(v, -limit, limit);
}

// The span of a range as a label step sees it; the step is scaled back by the same factor.
double StepOver(double lo, double hi, int maxLabels) {
  if (std::isfinite(hi - lo)) return LabelStep(hi - lo, maxLabels);
  return LabelStep(hi / 2 - lo / 2, maxLabels) * 2;
}

// Multiples of step (shifted by phase steps) from lo to hi, at most limit of them.
std::vector<double> Multiples(double lo, double hi, double step, double phase, int limit = 1000) {
  std::vector<double> v;
  if (!(step > 0) || !std::isfinite(step)) return v;
  const double first = std::ceil(lo / step - phase - 1e-9) + phase;  // in steps
  for (int i = 0; i < limit; ++i) {
    const double value = (first + i) * step;  // never i * step alone, which may overflow
    if (!std::isfinite(value) || value > hi + step * 1e-9) break;
    if (!v.empty() && value == v.back()) break;  // the step is below the values' precision
    v.push_back(value);
  }
  return v;
}

struct AxisLabel {
  double value;
  QString text;
  QRect box;  // where the text is drawn
};

struct AxisLabels {
  std::vector<AxisLabel> labels;
  double step;
};

// The labels of an axis: from the step first tried, the finest nice step whose labels, measured
// as they are drawn and placed by place(value, text), keep at least gap pixels apart. Should no
// step do, a label that would still meet the one before it is left out.
template <typename Place>
AxisLabels ChooseLabels(double lo, double hi, double step, bool horizontal, int gap, Place place) {
  const auto apart = [horizontal, gap](const QRect &a, const QRect &b) {
    return horizontal ? (a.right() + gap < b.left() || b.right() + gap < a.left())
                      : (a.bottom() + gap < b.top() || b.bottom() + gap < a.top());
  };
  std::vector<AxisLabel> labels;
  double tried = step;
  for (int attempt = 0; attempt < 64 && std::isfinite(step); ++attempt, step = CoarserStep(step)) {
    tried = step;
    labels.clear();
    for (double v : Multiples(lo, hi, step, 0)) {
      const QString text = LabelText(v, step);
      labels.push_back({v, text, place(v, text)});
    }
    bool fits = true;
    for (size_t k = 1; k < labels.size() && fits; ++k) fits = apart(labels[k - 1].box, labels[k].box);
    if (fits) return {labels, step};
  }
  std::vector<AxisLabel> kept;
  for (const AxisLabel &l : labels)
    if (kept.empty() || apart(kept.back().box, l.box)) kept.push_back(l);
  return {kept, tried};
}

// The parts of a polyline inside box, each its own polyline: points far outside never reach the
// painter, whose devices work in 32-bit coordinates.
std::vector<QPolygonF> ClipPolyline(const QPolygonF &line, const QRectF &box) {
  std::vector<QPolygonF> parts;
  QPolygonF current;
  const auto finish = [&] {
    if (current.size() > 1) parts.push_back(current);
    current.clear();
  };
  for (qsizetype i = 0; i + 1 < line.size(); ++i) {
    const QPointF a = line[i], b = line[i + 1];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    bool visible = true;
    const auto edge = [&](double p, double q) {  // Liang-Barsky: p t <= q
      if (p == 0) {
        if (q < 0) visible = false;
      } else if (p < 0) {
        t0 = std::max(t0, q / p);
      } else {
        t1 = std::min(t1, q / p);
      }
    };
    edge(-dx, a.x() - box.left());
    edge(dx, box.right() - a.x());
    edge(-dy, a.y() - box.top());
    edge(dy, box.bottom() - a.y());
    if (!visible || t0 > t1) {
      finish();
      continue;
    }
    const QPointF from = t0 > 0 ? QPointF(a.x() + t0 * dx, a.y() + t0 * dy) : a;
    const QPointF to = t1 < 1 ? QPointF(a.x() + t1 * dx, a.y() + t1 * dy) : b;
    if (t0 > 0 || current.isEmpty()) {
      finish();
      current << from;
    }
    current << to;
    if (t1 < 1) finish();
  }
  finish();
  return parts;
}

}  // namespace

void SortedPoints::Add(double x, double y) {
  if (Empty()) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
  } else {
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  pending_.emplace_back(x, y);
}

void SortedPoints::Clear() {
  sorted_.clear();
  pending_.clear();
  minX_ = maxX_ = minY_ = maxY_ = 0;
}

const std::vector<QPointF> &SortedPoints::Points() const {
  if (!pending_.empty()) {
    const auto byX = [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); };
    std::stable_sort(pending_.begin(), pending_.end(), byX);
    const auto middle = sorted_.size();
    sorted_.insert(sorted_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    if (middle > 0) std::inplace_merge(sorted_.begin(), sorted_.begin() + std::ptrdiff_t(middle), sorted_.end(), byX);
  }
  return sorted_;
}

LineChart::LineChart(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Chart"));
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  repaintTimer_.setSingleShot(true);
  repaintTimer_.setInterval(kRepaintMs);
  QObject::connect(&repaintTimer_, &QTimer::timeout, this, [this] { update(); });
  zoomTimer_.setInterval(kZoomStepMs);
  QObject::connect(&zoomTimer_, &QTimer::timeout, this, [this] { AnimateStep(); });
}

void LineChart::AddPoint(double x, double y) {
  points_.Add(x, y);
  ScheduleRepaint();
}

void LineChart::ClearSeries() {
  points_.Clear();
  ScheduleRepaint();
}

void LineChart::ScheduleRepaint() {
  if (!repaintTimer_.isActive()) repaintTimer_.start();
}

LineChart::Range LineChart::AutoRange(double min, double max) {
  if (min != max) return {min, max};
  // One value: a span of 2 around it, or one wide enough to tell the ends apart far from 0.
  const double d = std::max(1.0, std::abs(min) * 0x1p-50), limit = std::numeric_limits<double>::max();
  return {std::max(min - d, -limit), std::min(min + d, limit)};
}

LineChart::Range LineChart::AutoRangeX() const {
  return points_.Empty() ? Range{0, 1} : AutoRange(points_.MinX(), points_.MaxX());
}

LineChart::Range LineChart::AutoRangeY() const {
  return points_.Empty() ? Range{0, 1} : AutoRange(points_.MinY(), points_.MaxY());
}

LineChart::Layout LineChart::ComputeLayout(const QRect &rect) const {
  Layout l;
  // Margins in percent of the chart: 2 top, 1 bottom, 1 left, 2 right.
  const int top = rect.top() + int(rect.height() * 0.02);
  const int bottom = rect.bottom() - int(rect.height() * 0.01);
  const int left = rect.left() + int(rect.width() * 0.01);
  const int right = rect.right() - int(rect.width() * 0.02);
  const QFontMetrics fm(AxisFont());
  const int labels = fm.height() + kOuterTick + 2;
  l.plot = QRect(QPoint(left, top), QPoint(right, std::max(top + 1, bottom - labels)));
  if (animating_) {
    const double t = double(zoomStep_) / kZoomSteps;
    const auto mix = [t](double a, double b) { return ValueAt(t, a, b); };
    const Range toX = animToAutomatic_ ? AutoRangeX() : animToX_;
    const Range toY = animToAutomatic_ ? AutoRangeY() : animToY_;
    l.x = {mix(animFromX_.min, toX.min), mix(animFromX_.max, toX.max)};
    l.y = {mix(animFromY_.min, toY.min), mix(animFromY_.max, toY.max)};
  } else if (zoomed_) {
    l.x = zoomX_;
    l.y = zoomY_;
  } else {
    l.x = AutoRangeX();
    l.y = AutoRangeY();
  }
  return l;
}

void LineChart::PaintChart(QPainter &p, const QRect &rect) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(rect, kWhite);
  const Layout l = ComputeLayout(rect);
  const QRect &plot = l.plot;
  // Far outside a zoomed range a point may lie beyond any double's reach: kept finite.
  const auto px = [&](double x) {
    return std::clamp(plot.left() + Fraction(x, l.x.min, l.x.max) * plot.width(), -1e300, 1e300);
  };
  const auto py = [&](double y) {
    return std::clamp(plot.bottom() - Fraction(y, l.y.min, l.y.max) * plot.height(), -1e300, 1e300);
  };
  // Ticks, grid lines and labels stand at values inside the ranges, so near the plot.
  const auto pixel = [](double v) { return std::isnan(v) ? 0 : int(std::lround(std::clamp(v, -1e6, 1e6))); };
  const QFont font = AxisFont();
  const QFontMetrics fm(font);
  const QFontMetricsF exact(font);
  const auto width = [&exact](const QString &text) { return int(std::ceil(exact.horizontalAdvance(text))); };
  p.setFont(font);
  const int axisX = plot.left() + plot.width() / 2;  // the left axis crosses at 50 % of the width
  const int bottomLabelsTop = plot.bottom() + kOuterTick + 1;

  // Labels are measured and placed as they are drawn: the left axis' right-aligned before its
  // outer ticks and centred on their values, the bottom axis' centred under theirs; both kept
  // inside the chart, the left ones above the bottom ones.
  const auto placeLeft = [&](double v, const QString &text) {
    const int w = width(text), h = fm.height();
    const int x = std::max(rect.left(), axisX - kOuterTick - 2 - w);
    const int y = std::max(rect.top(), std::min(pixel(py(v)) - h / 2, bottomLabelsTop - 1 - h));
    return QRect(x, y, w, h);
  };
  const auto placeBottom = [&](double v, const QString &text) {
    const int w = width(text);
    const int x = std::max(rect.left(), std::min(pixel(px(v)) - w / 2, rect.right() + 1 - w));
    return QRect(x, bottomLabelsTop, w, fm.height());
  };
  const double firstYStep = StepOver(l.y.min, l.y.max, std::max(1, plot.height() / (fm.height() * 2)));
  const AxisLabels left = ChooseLabels(l.y.min, l.y.max, firstYStep, false, 2, placeLeft);
  const double firstXStep = StepOver(l.x.min, l.x.max, std::max(1, plot.width() / 24));
  const AxisLabels bottom = ChooseLabels(l.x.min, l.x.max, firstXStep, true, kLabelGap, placeBottom);

  // Grids: the bottom axis' at its labels, the left axis' centred between its labels.
  p.setPen(QPen(kDefaultGridColor, 0, Qt::DotLine));
  for (const AxisLabel &label : bottom.labels) {
    const int gx = pixel(px(label.value));
    p.drawLine(gx, plot.top(), gx, plot.bottom());
  }
  p.setPen(QPen(kGridColor, 0, Qt::SolidLine));
  for (double y : Multiples(l.y.min, l.y.max, left.step, 0.5)) {
    const int gy = pixel(py(y));
    if (gy >= plot.top() && gy <= plot.bottom()) p.drawLine(plot.left(), gy, plot.right(), gy);
  }

  // Axes.
  p.setPen(QPen(kAxisColor, 0));
  p.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
  p.drawLine(axisX, plot.top(), axisX, plot.bottom());

  // Left axis: outer, inner and minor ticks, blue labels.
  for (const AxisLabel &label : left.labels) {
    const int y = pixel(py(label.value));
    p.setPen(QPen(kOuterTickColor, 0));
    p.drawLine(axisX - kOuterTick, y, axisX - 1, y);
    p.setPen(QPen(kInnerTickColor, 0));
    p.drawLine(axisX + 1, y, axisX + kInnerTick, y);
  }
  p.setPen(QPen(kMinorTickColor, 0));
  for (double v : Multiples(l.y.min, l.y.max, left.step / (kMinorCount + 1), 0)) {
    const double r = std::fmod(std::abs(v / left.step), 1.0);
    if (r < 1e-6 || r > 1 - 1e-6) continue;  // a label tick, not a minor one
    const int y = pixel(py(v));
    p.drawLine(axisX - kMinorTick, y, axisX - 1, y);
  }
  p.setPen(kLeftLabelColor);
  for (const AxisLabel &label : left.labels) p.drawText(label.box.left(), label.box.top() + fm.ascent(), label.text);

  // Bottom axis: ticks and labels below the plot.
  p.setPen(QPen(kDefaultGridColor, 0));
  for (const AxisLabel &label : bottom.labels) {
    const int gx = pixel(px(label.value));
    p.drawLine(gx, plot.bottom() + 1, gx, plot.bottom() + kOuterTick);
  }
  p.setPen(kBottomLabelColor);
  for (const AxisLabel &label : bottom.labels) p.drawText(label.box.left(), label.box.top() + fm.ascent(), label.text);

  // The series, sorted by X, over the axes and the grid. A dense series is drawn column by
  // column: the points falling into one pixel column as its first, lowest, highest and last
  // point, all in that column, which looks the same, keeps big series fast and leaves no column
  // out.
  const std::vector<QPointF> &pts = points_.Points();
  if (!pts.empty()) {
    QPolygonF line;
    line.reserve(qsizetype(std::min<size_t>(pts.size(), size_t(plot.width()) * 4 + 8)));
    if (pts.size() <= size_t(plot.width()) * 4) {
      for (const QPointF &pt : pts) line << QPointF(px(pt.x()), py(pt.y()));
    } else {
      size_t i = 0;
      while (i < pts.size()) {
        const double column = std::floor(px(pts[i].x()));
        size_t j = i;
        double lo = pts[i].y(), hi = pts[i].y();
        while (j + 1 < pts.size() && std::floor(px(pts[j + 1].x())) == column) {
          ++j;
          lo = std::min(lo, pts[j].y());
          hi = std::max(hi, pts[j].y());
        }
        line << QPointF(column, py(pts[i].y()));
        if (j > i) line << QPointF(column, py(lo)) << QPointF(column, py(hi)) << QPointF(column, py(pts[j].y()));
        i = j + 1;
      }
    }
    const QRect area = plot.adjusted(0, 0, 1, 1);
    p.save();
    p.setClipRect(area);
    p.setPen(QPen(kSeriesColor, 0, Qt::SolidLine));
    const QRectF box(area.left(), area.top(), area.width() - 1, area.height() - 1);
    if (line.size() == 1) {
      if (box.contains(line.front())) p.drawPoint(line.front());
    } else {
      for (const QPolygonF &part : ClipPolyline(line, box)) p.drawPolyline(part);
    }
    p.restore();
  }

  // The zoom rectangle while dragging.
  if (dragging_) {
    p.setPen(QPen(kAxisColor, 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(dragFrom_, dragTo_).normalized());
  }
  p.restore();
}

void LineChart::paintEvent(QPaintEvent *) {
  QPainter p(this);
  PaintChart(p, rect());
}

void LineChart::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragFrom_ = dragTo_ = e->position().toPoint();
}

void LineChart::mouseMoveEvent(QMouseEvent *e) {
  const QPoint at = e->position().toPoint();
  if (dragging_) {
    dragTo_ = at;
    update();
    return;
  }
  // Cross-hair cursor over the series' line.
  const Layout l = ComputeLayout(rect());
  const std::vector<QPointF> &pts = points_.Points();
  bool near = false;
  if (!pts.empty() && l.plot.contains(at)) {
    const double x = ValueAt(double(at.x() - l.plot.left()) / l.plot.width(), l.x.min, l.x.max);
    auto it = std::lower_bound(pts.begin(), pts.end(), x, [](const QPointF &p, double v) { return p.x() < v; });
    for (auto c : {it, it == pts.begin() ? it : it - 1}) {
      if (c == pts.end()) continue;
      const double cy = l.plot.bottom() - Fraction(c->y(), l.y.min, l.y.max) * l.plot.height();
      if (std::abs(cy - at.y()) <= 3) near = true;
    }
  }
  setCursor(near ? Qt::CrossCursor : Qt::ArrowCursor);
}

void LineChart::mouseReleaseEvent(QMouseEvent *e) {
  if (!dragging_ || e->button() != Qt::LeftButton) return;
  dragging_ = false;
  dragTo_ = e->position().toPoint();
  const QRect r = QRect(dragFrom_, dragTo_).normalized();
  const Layout l = ComputeLayout(rect());
  if (dragTo_.x() < dragFrom_.x() || dragTo_.y() < dragFrom_.y()) {
    StartZoom({}, {}, true);
  } else if (r.width() > 3 && r.height() > 3 && l.plot.width() > 0 && l.plot.height() > 0) {
    const auto xAt = [&](int x) { return ValueAt(double(x - l.plot.left()) / l.plot.width(), l.x.min, l.x.max); };
    const auto yAt = [&](int y) { return ValueAt(double(l.plot.bottom() - y) / l.plot.height(), l.y.min, l.y.max); };
    const Range x{xAt(r.left()), xAt(r.right())}, y{yAt(r.bottom()), yAt(r.top())};
    if (x.min < x.max && y.min < y.max) StartZoom(x, y, false);  // else too fine for a double
  }
  update();
}

void LineChart::StartZoom(Range x, Range y, bool automatic) {
  const Layout now = ComputeLayout(rect());
  animFromX_ = now.x;
  animFromY_ = now.y;
  animToX_ = x;
  animToY_ = y;
  animToAutomatic_ = automatic;
  animating_ = true;
  zoomStep_ = 0;
  zoomTimer_.start();
}

void LineChart::AnimateStep() {
  if (++zoomStep_ >= kZoomSteps) {
    zoomTimer_.stop();
    animating_ = false;
    zoomed_ = !animToAutomatic_;
    zoomX_ = animToX_;
    zoomY_ = animToY_;
  }
  update();
}

}  // namespace vxgraph
