#include "workbench/services/SystemClipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

namespace quilo {

void PutPictureOnClipboard(const QImage &image, const std::function<void(QPainter &)> &drawVector,
                           const QByteArray &emf) {
  auto *data = new QMimeData;
  data->setImageData(image);
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  {
    QSvgGenerator gen;
    gen.setOutputDevice(&svg);
    gen.setSize(image.size());
    gen.setViewBox(QRect(QPoint(0, 0), image.size()));
    QPainter p(&gen);  // ends before the buffer is read, so the SVG is complete
    p.fillRect(QRect(QPoint(0, 0), image.size()), Qt::white);
    drawVector(p);
  }
  data->setData("image/svg+xml", svg.data());
  if (!emf.isEmpty()) data->setData("image/x-emf", emf);
  QApplication::clipboard()->setMimeData(data);
}

}  // namespace quilo
