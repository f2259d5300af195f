#include "extensions/graph/UnitGraph.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "extensions/graph/LineChart.h"
#include "platform/Cp1250Text.h"
#include "platform/EmfWriter.h"
#include "platform/SaveFileDialog.h"

namespace vxgraph {

using quilo::FromCp1250;

namespace {

std::vector<TFormGraph *> gWindows;

constexpr int kOuterWidth = 696, kOuterHeight = 480, kLeft = 700, kTop = 110;

// The designed place and outer size, kept on the available screen: on a screen narrower than
// the design the window ran off the edge and lost its axis labels. A screen smaller than the
// window gets it whole, shrunk to the screen.
QRect DesignedFrame() {
  QRect frame(kLeft, kTop, kOuterWidth, kOuterHeight);
  const QScreen *screen = QGuiApplication::screenAt(frame.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return frame;
  const QRect area = screen->availableGeometry();
  frame.setSize(frame.size().boundedTo(area.size()));
  frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
  frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
  return frame;
}

}  // namespace

void (*OnChartWindowClosed)(TFormGraph *) = nullptr;

const std::vector<TFormGraph *> &ChartWindows() { return gWindows; }

TFormGraph::TFormGraph() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormGraph"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Chart = new LineChart(this);
  layout->addWidget(Chart, 1);
  pnMain = new QWidget(this);
  pnMain->setObjectName(QStringLiteral("pnMain"));
  pnMain->setFixedHeight(41);
  layout->addWidget(pnMain);
  BitBtn1 = new QPushButton(QStringLiteral("Zapisz"), pnMain);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("Kopiuj do schowka"), pnMain);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  FitButtons();
  QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  QObject::connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  // Outer size 696 x 480 at (700, 110) where the screen holds it; the frame, once known, is
  // taken off the client size.
  const QRect frame = DesignedFrame();
  outer_ = frame.size();
  resize(outer_);
  move(frame.topLeft());
  SetCaption("VX Graph");
  gWindows.push_back(this);
}

TFormGraph::~TFormGraph() {
  gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
}

void TFormGraph::FitButtons() {
  // The designed places and sizes (16,8 75 x 25 and 96,8 105 x 25), widened where the face that
  // stands in for the designed one needs more room for a button's text with its usual margins.
  const auto wanted = [](QPushButton *b, int designed) {
    const QStyle *style = b->style();
    const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    const QFontMetricsF metrics(b->font());
    return std::max(designed, int(std::ceil(metrics.horizontalAdvance(b->text()))) + margins);
  };
  BitBtn1->setGeometry(16, 8, wanted(BitBtn1, 75), 25);
  BitBtn2->setGeometry(std::max(96, BitBtn1->geometry().right() + 6), 8, wanted(BitBtn2, 105), 25);
}

void TFormGraph::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange && BitBtn2) FitButtons();
}

void TFormGraph::SetCaption(const std::string &cp1250) {
  caption_ = cp1250;
  setWindowTitle(FromCp1250(cp1250));
}

void TFormGraph::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (placed_) return;
  placed_ = true;
  const QRect frame = frameGeometry(), client = geometry();
  const int dw = frame.width() - client.width(), dh = frame.height() - client.height();
  if (dw > 0 || dh > 0) resize(outer_.width() - dw, outer_.height() - dh);
}

void TFormGraph::closeEvent(QCloseEvent *e) {
  e->accept();
  if (closing_) return;
  closing_ = true;
  if (OnChartWindowClosed) OnChartWindowClosed(this);
  // Freed from the event loop; the library frees any window still waiting when it shuts down.
  deleteLater();
}

void TFormGraph::SetStayOnTop(bool on) {
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) show();
}

bool TFormGraph::SaveChart(const QString &chosen, int filterIndex) {
  QString name = chosen;
  const QSize size = Chart->size();
  if (filterIndex == 2) {
    if (!name.toUpper().contains(QStringLiteral(".EMF"))) name += QStringLiteral(".emf");
    return quilo::WriteEmfFile(name, size, [this, size](QPainter &p) { Chart->PaintChart(p, QRect(QPoint(0, 0), size)); });
  }
  if (!name.toUpper().contains(QStringLiteral(".BMP"))) name += QStringLiteral(".bmp");
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    Chart->PaintChart(p, image.rect());
  }
  return image.save(name, "BMP");
}

void TFormGraph::BitBtn1Click() {
  SetStayOnTop(false);
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  quilo::SetUpSaveDialog(dialog, QStringLiteral("Bitmap (*.Bmp)|*.bmp|ClipArt (Emf.*)|*.emf"));
  const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  SetStayOnTop(true);
  if (!confirmed) return;
  // A failure while saving is not reported.
  SaveChart(dialog.selectedFiles().front(), quilo::SelectedFilterIndex(dialog));
}

void TFormGraph::BitBtn2Click() {
  // The clipboard gets the chart as SVG and as a picture.
  const QSize size = Chart->size();
  QByteArray svg;
  {
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter p(&generator);
    Chart->PaintChart(p, QRect(QPoint(0, 0), size));
  }
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    Chart->PaintChart(p, image.rect());
  }
  auto *data = new QMimeData;
  data->setData(QStringLiteral("image/svg+xml"), svg);
  data->setImageData(image);
  QApplication::clipboard()->setMimeData(data);
}

}  // namespace vxgraph
