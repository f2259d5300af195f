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

QString LabelText(double v, double step) {
  if (std::abs(v) < step * 1e-9) v = 0;
  int decimals = 0;
  if (step < 1) decimals = std::min(12, int(std::ceil(-std::log10(step) - 1e-9)));
  QString s = QString::number(v, 'f', decimals);
  if (std::abs(v) >= 1e15 || (std::abs(v) > 0 && std::abs(v) < 1e-12)) s = QString::number(v, 'g', 6);
  return s;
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

LineChart::Range LineChart::AutoRangeX() const {
  if (points_.Empty()) return {0, 1};
  Range r{points_.MinX(), points_.MaxX()};
  if (r.min == r.max) {
    r.min -= 1;
    r.max += 1;
  }
  return r;
}

LineChart::Range LineChart::AutoRangeY() const {
  if (points_.Empty()) return {0, 1};
  Range r{points_.MinY(), points_.MaxY()};
  if (r.min == r.max) {
    r.min -= 1;
    r.max += 1;
  }
  return r;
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
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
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
  const double sx = plot.width() / (l.x.max - l.x.min);
  const double sy = plot.height() / (l.y.max - l.y.min);
  const auto px = [&](double x) { return plot.left() + (x - l.x.min) * sx; };
  const auto py = [&](double y) { return plot.bottom() - (y - l.y.min) * sy; };
  const QFont font = AxisFont();
  const QFontMetrics fm(font);
  p.setFont(font);

  // Label steps from the room the labels need.
  const double yStep = LabelStep(l.y.max - l.y.min, std::max(1, plot.height() / (fm.height() * 2)));
  const int widest = std::max(fm.horizontalAdvance(LabelText(l.x.min, 1)), fm.horizontalAdvance(LabelText(l.x.max, 1)));
  const double xStep = LabelStep(l.x.max - l.x.min, std::max(1, plot.width() / (widest + 24)));
  const auto steps = [](const Range &r, double step, double offset) {
    std::vector<double> v;
    const double first = std::ceil((r.min - offset) / step - 1e-9) * step + offset;
    for (int i = 0; i < 1000; ++i) {
      const double value = first + i * step;
      if (value > r.max + step * 1e-9) break;
      v.push_back(value);
    }
    return v;
  };
  const std::vector<double> yLabels = steps(l.y, yStep, 0);
  const std::vector<double> xLabels = steps(l.x, xStep, 0);
  const int axisX = plot.left() + plot.width() / 2;  // the left axis crosses at 50 % of the width

  // Grids: the bottom axis' at its labels, the left axis' centred between its labels.
  p.setPen(QPen(kDefaultGridColor, 0, Qt::DotLine));
  for (double x : xLabels) {
    const int gx = int(std::lround(px(x)));
    p.drawLine(gx, plot.top(), gx, plot.bottom());
  }
  p.setPen(QPen(kGridColor, 0, Qt::SolidLine));
  for (double y : steps(l.y, yStep, yStep / 2)) {
    const int gy = int(std::lround(py(y)));
    if (gy >= plot.top() && gy <= plot.bottom()) p.drawLine(plot.left(), gy, plot.right(), gy);
  }

  // The series, sorted by X; runs of points inside one pixel column are drawn as their first,
  // lowest, highest and last point, which looks the same and keeps big series fast.
  const std::vector<QPointF> &pts = points_.Points();
  if (!pts.empty()) {
    QPolygonF line;
    line.reserve(qsizetype(std::min<size_t>(pts.size(), size_t(plot.width()) * 4 + 8)));
    const bool decimate = pts.size() > size_t(plot.width()) * 4;
    size_t i = 0;
    while (i < pts.size()) {
      const double x = px(pts[i].x());
      if (!decimate) {
        line << QPointF(x, py(pts[i].y()));
        ++i;
        continue;
      }
      const double column = std::floor(x);
      size_t j = i;
      double lo = pts[i].y(), hi = pts[i].y();
      while (j + 1 < pts.size() && std::floor(px(pts[j + 1].x())) == column) {
        ++j;
        lo = std::min(lo, pts[j].y());
        hi = std::max(hi, pts[j].y());
      }
      line << QPointF(x, py(pts[i].y()));
      if (j > i) {
        line << QPointF(x, py(lo)) << QPointF(x, py(hi)) << QPointF(px(pts[j].x()), py(pts[j].y()));
      }
      i = j + 1;
    }
    p.save();
    p.setClipRect(plot.adjusted(0, 0, 1, 1));
    p.setPen(QPen(kSeriesColor, 0, Qt::SolidLine));
    if (line.size() == 1) p.drawPoint(line.front());
    else p.drawPolyline(line);
    p.restore();
  }

  // Axes.
  p.setPen(QPen(kAxisColor, 0));
  p.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
  p.drawLine(axisX, plot.top(), axisX, plot.bottom());

  // Left axis: outer, inner and minor ticks, blue labels to the left of the axis.
  for (size_t k = 0; k < yLabels.size(); ++k) {
    const int y = int(std::lround(py(yLabels[k])));
    p.setPen(QPen(kOuterTickColor, 0));
    p.drawLine(axisX - kOuterTick, y, axisX - 1, y);
    p.setPen(QPen(kInnerTickColor, 0));
    p.drawLine(axisX + 1, y, axisX + kInnerTick, y);
  }
  p.setPen(QPen(kMinorTickColor, 0));
  for (double v : steps(l.y, yStep / (kMinorCount + 1), 0)) {
    const double r = std::fmod(std::abs(v / yStep), 1.0);
    if (r < 1e-6 || r > 1 - 1e-6) continue;  // a label tick, not a minor one
    const int y = int(std::lround(py(v)));
    p.drawLine(axisX - kMinorTick, y, axisX - 1, y);
  }
  p.setPen(kLeftLabelColor);
  for (double v : yLabels) {
    const QString text = LabelText(v, yStep);
    const int y = int(std::lround(py(v)));
    const int w = fm.horizontalAdvance(text);
    p.drawText(QPoint(axisX - kOuterTick - 2 - w, y + (fm.ascent() - fm.descent()) / 2), text);
  }

  // Bottom axis: ticks and labels below the plot.
  p.setPen(QPen(kDefaultGridColor, 0));
  for (double x : xLabels) {
    const int gx = int(std::lround(px(x)));
    p.drawLine(gx, plot.bottom() + 1, gx, plot.bottom() + kOuterTick);
  }
  p.setPen(kBottomLabelColor);
  for (double x : xLabels) {
    const QString text = LabelText(x, xStep);
    const int gx = int(std::lround(px(x)));
    const int w = fm.horizontalAdvance(text);
    p.drawText(QPoint(gx - w / 2, plot.bottom() + kOuterTick + 1 + fm.ascent()), text);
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
    const double x = l.x.min + (at.x() - l.plot.left()) * (l.x.max - l.x.min) / l.plot.width();
    auto it = std::lower_bound(pts.begin(), pts.end(), x, [](const QPointF &p, double v) { return p.x() < v; });
    for (auto c : {it, it == pts.begin() ? it : it - 1}) {
      if (c == pts.end()) continue;
      const double cy = l.plot.bottom() - (c->y() - l.y.min) * l.plot.height() / (l.y.max - l.y.min);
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
    const auto xAt = [&](int x) { return l.x.min + (x - l.plot.left()) * (l.x.max - l.x.min) / l.plot.width(); };
    const auto yAt = [&](int y) { return l.y.min + (l.plot.bottom() - y) * (l.y.max - l.y.min) / l.plot.height(); };
    StartZoom({xAt(r.left()), xAt(r.right())}, {yAt(r.bottom()), yAt(r.top())}, false);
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
