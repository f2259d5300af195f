// The chart of a chart window: one red line series whose points are joined in the order of their
// X values, a left axis crossing the plot at half its width and a bottom axis, both scaled to the
// data. Drawn with QPainter, so the same routine paints the window, a bitmap and a metafile.
#pragma once

#include <QPointF>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <vector>

class QPainter;

namespace vxgraph {

// Points kept in ascending X. Additions go to an unsorted tail that is sorted and merged in one
// pass when the points are next needed, so n additions cost O(n log n), not O(n^2). Equal X values
// keep the order in which they were added.
class SortedPoints {
 public:
  void Add(double x, double y);
  void Clear();
  const std::vector<QPointF> &Points() const;  // merges the tail first
  size_t Count() const { return sorted_.size() + pending_.size(); }
  bool Empty() const { return Count() == 0; }
  double MinX() const { return minX_; }
  double MaxX() const { return maxX_; }
  double MinY() const { return minY_; }
  double MaxY() const { return maxY_; }

 private:
  mutable std::vector<QPointF> sorted_;
  mutable std::vector<QPointF> pending_;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

// The chart widget ("Chart") with its series ("SerieMain").
class LineChart : public QWidget {
 public:
  explicit LineChart(QWidget *parent = nullptr);

  // The series: points are added without a label, in the series' colour.
  void AddPoint(double x, double y);
  void ClearSeries();
  const SortedPoints &Series() const { return points_; }
  QString SeriesTitle() const { return QStringLiteral("SerieMain"); }

  // Paints the whole chart into rect (the window, a bitmap or a metafile).
  void PaintChart(QPainter &p, const QRect &rect) const;

 protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

 private:
  struct Range {
    double min = 0, max = 1;
  };
  struct Layout {
    QRect plot;  // inside the margins, above the bottom axis' labels
    Range x, y;
  };
  Layout ComputeLayout(const QRect &rect) const;
  static Range AutoRange(double min, double max);
  Range AutoRangeX() const;
  Range AutoRangeY() const;
  void ScheduleRepaint();
  void StartZoom(Range x, Range y, bool automatic);
  void AnimateStep();

  SortedPoints points_;
  // Repaints are coalesced: many additions between two frames give one repaint.
  QTimer repaintTimer_;

  // Zoom by dragging a rectangle (left button): down-right zooms in, up-left goes back to the
  // automatic ranges; the change is animated.
  bool zoomed_ = false;
  Range zoomX_, zoomY_;
  bool dragging_ = false;
  QPoint dragFrom_, dragTo_;
  QTimer zoomTimer_;
  int zoomStep_ = 0;
  Range animFromX_, animFromY_, animToX_, animToY_;
  bool animToAutomatic_ = false;
  bool animating_ = false;
};

}  // namespace vxgraph
