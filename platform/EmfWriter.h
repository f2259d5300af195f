// Enhanced metafiles written by a QPainter: whatever is painted on an EmfPaintDevice is recorded
// as EMF records (pixels at 96 dpi, MM_TEXT), so one paint routine serves the screen, bitmaps and
// ".emf" files. Lines, polygons, rectangles, paths, text (as text, not glyph outlines) and images
// are recorded; gradients and alpha are not (solid colours only).
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

namespace quilo {

class EmfPaintEngine;

class EmfPaintDevice : public QPaintDevice {
 public:
  explicit EmfPaintDevice(QSize size);
  ~EmfPaintDevice() override;

  QPaintEngine *paintEngine() const override;
  // The whole file once the painter has ended (empty before).
  QByteArray data() const;
  QSize size() const { return size_; }

 protected:
  int metric(PaintDeviceMetric m) const override;

 private:
  QSize size_;
  std::unique_ptr<EmfPaintEngine> engine_;
};

// Paints a picture of the given size into an ".emf" file; false when painting or writing fails.
bool WriteEmfFile(const QString &fileName, QSize size, const std::function<void(QPainter &)> &paint);
// The same picture as EMF bytes.
QByteArray PaintEmf(QSize size, const std::function<void(QPainter &)> &paint);

}  // namespace quilo
