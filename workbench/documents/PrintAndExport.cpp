/*
 * Produces the printing and export forms of a flowchart picture. It keeps one printer shared by
 * the print dialogs and builds a double-size raster image or an EMF byte array. Both are drawn by
 * replaying the TPicture with PlayPicture, scaled to the document size. It also adds the export
 * file name's extension.
 */
#include "workbench/documents/PrintAndExport.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <memory>

#include "platform/Cp1250Text.h"
#include "platform/EmfWriter.h"
#include "workbench/canvas/FlowchartRender.h"
#include "workbench/canvasview/CanvasQt.h"

namespace quilo {

QPrinter &MainPrinter() {
  // A function-local static is created on the first call and lasts until the program exits, so
  // settings carry across dialogs.
  static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer;
}

// Example: a 400x300 document of a 200x150 picture gives an 800x600 image with sx = sy = 4. A
// picture width or height of 0 falls back to a scale of 2.
QImage DoubleSizeImage(const TPicture &picture, int docWidth, int docHeight) {
  if (docWidth <= 0 || docHeight <= 0 || docWidth > kMaxExportSide || docHeight > kMaxExportSide) return {};
  QImage image(2 * docWidth, 2 * docHeight, QImage::Format_RGB888);
  if (image.isNull()) return {};
  image.fill(Qt::white);
  QPainter painter(&image);
  const double sx = picture.Width > 0 ? 2.0 * docWidth / picture.Width : 2.0;
  const double sy = picture.Height > 0 ? 2.0 * docHeight / picture.Height : 2.0;
  PlayPicture(painter, picture, 0, 0, sx, sy);
  painter.end();
  return image;
}

// Example: a 400-unit document width over a 200-unit picture gives sx = 2; a zero picture side
// gives a scale of 1.
QByteArray PictureEmf(const TPicture &picture, int docWidth, int docHeight) {
  if (docWidth <= 0 || docHeight <= 0) return {};
  const double sx = picture.Width > 0 ? double(docWidth) / picture.Width : 1.0;
  const double sy = picture.Height > 0 ? double(docHeight) / picture.Height : 1.0;
  return PaintEmf(QSize(docWidth, docHeight), [&](QPainter &p) { PlayPicture(p, picture, 0, 0, sx, sy); });
}

QString ExportFileName(const QString &name, int filterIndex) {
  // Filter 2 means JPEG and any other index means EMF. The test is a substring test, so "chart"
  // with filter 2 becomes "chart.jpg" while "Chart.JPG" and "plan.emf.old" are kept as given.
  const QString extension = filterIndex == 2 ? ".jpg" : ".emf";
  return name.toLower().contains(extension) ? name : name + extension;
}

}  // namespace quilo
