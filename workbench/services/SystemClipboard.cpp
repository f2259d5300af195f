/*
 * Builds a single clipboard offer that can hold a raster image, an SVG drawn by the caller's
 * callback, and optional enhanced-metafile bytes. Both public functions go through Offer: the
 * picture variant takes the SVG size from the image, and the drawing variant passes a null image
 * so only the vector formats are offered. QClipboard takes ownership of the QMimeData.
 */
#include "workbench/services/SystemClipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

namespace quilo {

namespace {

void Offer(const QImage &image, const QSize &size, const std::function<void(QPainter &)> &drawVector,
           const QByteArray &emf) {
  auto *data = new QMimeData;
  // PutDrawingOnClipboard passes a null QImage, so that offer gets no image data.
  if (!image.isNull()) data->setImageData(image);
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  {
    QSvgGenerator gen;
    gen.setOutputDevice(&svg);
    gen.setSize(size);
    // With the view box the same as the size, the callback's coordinates map one to one onto SVG
    // units.
    gen.setViewBox(QRect(QPoint(0, 0), size));
    QPainter p(&gen);  // ends before the buffer is read, so the SVG is complete
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    drawVector(p);
  }
  data->setData("image/svg+xml", svg.data());
  if (!emf.isEmpty()) data->setData("image/x-emf", emf);
  QApplication::clipboard()->setMimeData(data);
}

}  // namespace

void PutPictureOnClipboard(const QImage &image, const std::function<void(QPainter &)> &drawVector,
                           const QByteArray &emf) {
  Offer(image, image.size(), drawVector, emf);
}

void PutDrawingOnClipboard(const QSize &size, const std::function<void(QPainter &)> &drawVector,
                           const QByteArray &emf) {
  Offer(QImage(), size, drawVector, emf);
}

}  // namespace quilo
