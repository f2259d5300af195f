// The File menu's printing and picture export of the active flowchart.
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
#include <stdexcept>

#include "platform/Cp1250Text.h"
#include "platform/SaveFileDialog.h"
#include "workbench/canvas/FlowchartRender.h"
#include "workbench/canvas/PrintPlacement.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/documents/PrintAndExport.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/services/SystemClipboard.h"

namespace quilo {

namespace {

// Pairs of description and pattern separated by bars; Eksportujdopliku1Click treats filter index 2
// (the second pair) as JPEG and writes EMF for any other index.
constexpr const char *kExportFilter = "*.emf|*.emf|*.jpg|*.jpg";

// Printing and exporting change nothing in the document, so they leave its change mark alone.
class KeepChangeMark {
 public:
  // The flag's value is taken at construction and written back by the destructor, so every exit
  // path, whether an early return or an exception, restores it.
  explicit KeepChangeMark(bool &mark) : mark_(mark), kept_(mark) {}
  ~KeepChangeMark() { mark_ = kept_; }

 private:
  // A reference, so the guard must not outlive the flag it restores.
  bool &mark_;
  bool kept_;
};

// Gives an empty string when no document is active; the stored name is CP1250 and is converted
// here.
QString ActiveName(Tmain &window) {
  const TOtwartePliki *doc = window.Documents.ActiveRecord();
  return doc ? FromCp1250(doc->Name) : QString();
}

}  // namespace

// The dialog edits the shared MainPrinter in place, so the paper and margins chosen here are what
// Drukuj1Click reads later; its result is ignored.
void Tmain::Ustawieniadrukarki1Click() {
  QPageSetupDialog ps(&MainPrinter(), this);
  ps.setObjectName("ps");
  RunModal(ps);
}

void Tmain::Drukuj1Click() {
  TFlowchartCanvas *canvas = MainCanvas();
  if (!canvas || !Documents.ActiveRecord()) return;
  KeepChangeMark keep(DocumentModified);
  Documents.CurrentBlock = -1;
  // The extents must be current before printing, because PlacePrint below sizes the print from
  // DocWidth and DocHeight.
  Documents.ComputeDocumentExtents();
  canvas->RenderDocument(rmDocument);

  QPrinter &printer = MainPrinter();
  QPrintDialog pd(&printer, this);
  pd.setObjectName("pd");
  if (RunModal(pd) != QDialog::Accepted) return;

  // Set only after painter.begin succeeds, so the handler aborts only a job that actually started.
  bool begun = false;
  try {
    // The painter works in sheet coordinates; the printable area (inside the printer's margins)
    // gives the offsets the placement keeps clear.
    printer.setFullPage(true);
    // The full-page printer has no margins of its own, so a copy of the layout in standard mode is
    // used to get the margin-bounded paint rectangle. If the paper rect starts at 0 and the paint
    // rect at 100 device pixels, OffsetLeft is 100.
    QPageLayout printable = printer.pageLayout();
    printable.setMode(QPageLayout::StandardMode);
    const QRect paper = printable.fullRectPixels(printer.resolution());
    const QRect page = printable.paintRectPixels(printer.resolution());
    TPrinterQuantities q;
    q.DpiX = printer.logicalDpiX();
    q.DpiY = printer.logicalDpiY();
    q.PaperWidth = paper.width();
    q.PaperHeight = paper.height();
    q.OffsetLeft = page.left() - paper.left();
    q.OffsetTop = page.top() - paper.top();
    // A non-positive resolution or paper size is handled like any other printing failure, through
    // the message in the handler.
    if (q.DpiX <= 0 || q.DpiY <= 0 || q.PaperWidth <= 0 || q.PaperHeight <= 0) throw std::runtime_error("printer");
    // The placement's Centered flag chooses the status text below.
    const TPrintPlacement place = PlacePrint(q, Documents.DocWidth, Documents.DocHeight);
    printer.setDocName(QString(kProgramTitle) + " - " + ActiveName(*this));
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("print job");
    begun = true;
    StatusPanel0->setText(place.Centered ? "Document has been centered." : "Document has been rescaled.");
    const TPicture &picture = canvas->DocumentPicture();
    // The scale maps the picture onto the placed size: a picture 1000 units wide placed 3000
    // pixels wide gives sx 3.0. An empty dimension keeps the scale at 1.0 and avoids a division by
    // zero.
    const double sx = picture.Width > 0 ? double(place.Width) / picture.Width : 1.0;
    const double sy = picture.Height > 0 ? double(place.Height) / picture.Height : 1.0;
    PlayPicture(painter, picture, place.X, place.Y, sx, sy);
    // A failed end is treated as an error, so the started job is aborted.
    if (!painter.end()) throw std::runtime_error("print job");
  } catch (...) {
    // A job that began is given up, so no half page is left waiting at the printer.
    if (begun) printer.abort();
    ShowInfoMessage("Printing error", "Check printer settings and try again.");
  }
}

void Tmain::Eksportuj1Click() {
  TFlowchartCanvas *canvas = MainCanvas();
  if (!canvas || !Documents.ActiveRecord()) return;
  KeepChangeMark keep(DocumentModified);
  Documents.ComputeDocumentExtents();
  // An oversized document is refused before any rendering, and the clipboard is left untouched.
  if (Documents.DocWidth > kMaxExportSide || Documents.DocHeight > kMaxExportSide) {
    ShowInfoMessage("Error", "Export to clipboard did not succeed.");
    return;
  }
  canvas->RenderDocument(rmDocument);
  const TPicture &picture = canvas->DocumentPicture();
  const int w = Documents.DocWidth, h = Documents.DocHeight;
  const QByteArray emf = PictureEmf(picture, w, h);
  // Three forms go onto the clipboard: the canvas image, a callback that replays the picture at
  // 1:1, and the EMF bytes.
  PutPictureOnClipboard(
      canvas->PictureImage(), [&picture](QPainter &p) { PlayPicture(p, picture, 0, 0, 1.0, 1.0); }, emf);
  // Switches the canvas back to screen rendering after the document-mode render used for the
  // export.
  canvas->RenderDocument(rmScreen);
}

void Tmain::Eksportujdopliku1Click() {
  TFlowchartCanvas *canvas = MainCanvas();
  if (!canvas || !Documents.ActiveRecord()) return;
  QFileDialog sd2(this);
  sd2.setObjectName("sd2");
  SetUpSaveDialog(sd2, kExportFilter, "Export to file");
  sd2.selectFile(ActiveName(*this));
  // Asked below once the extension is on the name, as Save as does.
  sd2.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (RunModal(sd2) != QDialog::Accepted || sd2.selectedFiles().isEmpty()) return;
  const int filter = SelectedFilterIndex(sd2);
  // The chosen name is completed with the extension for the selected filter before the overwrite
  // check.
  const QString name = ExportFileName(sd2.selectedFiles().first(), filter);
  bool exists = false;
  // If existence cannot be determined, the file is assumed to exist, so the user is still asked
  // before it is replaced.
  if (!FileExists(QFile::encodeName(name).toStdString(), exists)) exists = true;
  if (exists && !AskReplaceFile(QFileInfo(name).fileName())) return;

  KeepChangeMark keep(DocumentModified);
  bool written = false;
  try {
    Documents.ComputeDocumentExtents();
    canvas->RenderDocument(rmDocument);
    const TPicture &picture = canvas->DocumentPicture();
    QByteArray bytes;
    if (filter == 2) {
      const QImage image = DoubleSizeImage(picture, Documents.DocWidth, Documents.DocHeight);
      // A null image leaves the bytes empty, which ends in the failure message below.
      if (!image.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        // A failed encode clears the buffer, so partly encoded data is never written.
        if (!writer.write(image)) bytes.clear();
      }
    } else {
      bytes = PictureEmf(picture, Documents.DocWidth, Documents.DocHeight);
    }
    if (!bytes.isEmpty()) {
      // Written beside the target and renamed, so a failure leaves no partial or empty file.
      QSaveFile out(name);
      written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    }
  } catch (...) {
    // Any exception during rendering or writing counts as a failed export.
    written = false;
  }
  if (!written)
    ShowInfoMessage("Error", ToCp1250("File export attempt: " + name + " did not succeed."));
}

}  // namespace quilo
