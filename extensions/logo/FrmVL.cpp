#include "extensions/logo/FrmVL.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "extensions/logo/TurtlePictures.h"
#include "extensions/logo/UnitGfx.h"
#include "platform/SaveFileDialog.h"

namespace vxlogo {

namespace {
constexpr int kClientWidth = 550, kClientHeight = 400, kPanelHeight = 41;
}

TFormVL::TFormVL()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormVL"));
  setWindowTitle(QStringLiteral("Rozszerzenie - Vorlanix Logo"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(12);
  setFont(font);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(kClientWidth, kClientHeight);

  ImageMalyZolw = TurtlePicture(50, 25, 28);
  ImageDuzyZolw = TurtlePicture(80, 40, 44);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, kClientHeight - kPanelHeight, kClientWidth, kPanelHeight);
  Panel1->setAutoFillBackground(true);
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  Panel1->setPalette(pal);
  Shape1 = new QWidget(Panel1);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(0, 0, kClientWidth, 2);
  Shape1->setAutoFillBackground(true);
  QPalette gray = Shape1->palette();
  gray.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  Shape1->setPalette(gray);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 1, 130, 40);
  Image1->setPixmap(QPixmap::fromImage(BannerPicture()));
  // "Eksportuj grafikę"
  BitBtn1 = new QPushButton(QString::fromUtf8("Eksportuj grafik\xC4\x99"), Panel1);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(427, 8, 115, 25);
  QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  // The native window exists from the start, so the outer size (frame included where the system
  // reports one) is the same before and after the board is first shown.
  create();

  // FormCreate: the drawing has the window's outer size, the turned turtle starts 84 x 84.
  BitmapRysunku = QImage(OuterSize(), QImage::Format_RGB32);
  BitmapRysunku.fill(Qt::white);
  BitmapZolwia = QImage(84, 84, QImage::Format_RGB888);
  BitmapZolwia.fill(Qt::white);

  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(OuterSize().width() / 2, OuterSize().height() / 2));
  }
}

QSize TFormVL::OuterSize() const { return frameGeometry().size(); }

void TFormVL::Redraw() {
  if (isVisible()) update();
}

void TFormVL::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), BitmapRysunku);
  const bool small = TurtlePenDown;
  const QImage &picture = small ? ImageMalyZolw : ImageDuzyZolw;
  const int px = small ? 25 : 40, py = small ? 28 : 44;
  ObrocBitmape(picture, BitmapZolwia, px, py, TurtleHeading + 90);
  // AND with what is there: white leaves the drawing, the turtle darkens it.
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.drawImage(QPoint(TurtleX - px, TurtleY - py), BitmapZolwia.convertToFormat(QImage::Format_RGB32));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TFormVL::resizeEvent(QResizeEvent *) {
  const QSize outer = OuterSize();
  if (BitmapRysunku.isNull() || outer == BitmapRysunku.size()) return;
  QImage resized(outer, QImage::Format_RGB32);
  resized.fill(Qt::white);
  {
    QPainter p(&resized);
    p.drawImage(QPoint(0, 0), BitmapRysunku);
  }
  BitmapRysunku = resized;
}

void TFormVL::closeEvent(QCloseEvent *e) {
  // The close box only hides the board; the library frees it when it shuts down.
  e->ignore();
  hide();
}

void TFormVL::SetStayOnTop(bool on) {
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) show();
}

void TFormVL::BitBtn1Click() {
  SetStayOnTop(false);
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  // "Wskaż gdzie zapisać rysunek ..."
  quilo::SetUpSaveDialog(dialog, QStringLiteral("Bitmap (*.bmp)|*.bmp"),
                         QString::fromUtf8("Wska\xC5\xBC gdzie zapisa\xC4\x87 rysunek ..."));
  const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  SetStayOnTop(true);
  // Saved under exactly the chosen name; a failure is not reported.
  if (confirmed) BitmapRysunku.save(dialog.selectedFiles().front(), "BMP");
}

}  // namespace vxlogo
