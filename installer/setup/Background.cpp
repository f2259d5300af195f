/*
 * Builds the start-up splash and the full-screen background window that stays behind the
 * installer's wizard. TStart shows a small notice in the middle of the primary screen while setup
 * reads its file, and Tmain hides it when Tmain is first shown. Tmain stacks a banner, a grey line
 * and a caption at its top. It rebuilds the banner on each resize and repaints the gradient rows
 * from PaintBackground on every paint.
 */
#include "installer/setup/Background.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "installer/setup/ModalRunner.h"
#include "installer/setup/SetupForms.h"
#include "installer/setup/SetupLook.h"

namespace quilo {

TStart::TStart(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
  setObjectName("Start");
  setFixedSize(353, 65);
  auto *panel = new QLabel("Please wait...\nReading setup file.", this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  panel->setAlignment(Qt::AlignCenter);
  panel->setGeometry(rect());
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void PaintBackground(QImage &image) {
  QPainter p(&image);
  const int height = image.height();
  const int width = image.width();
  const int n = height / 3;
  const double base[3] = {20, 163, 251};
  double step[3];
  // Each channel climbs from its base towards 255 in n + 1 equal steps. For a height of 600, n is
  // 200 and red steps by 235 / 201, about 1.17.
  for (int c = 0; c < 3; ++c) step[c] = (255 - base[c]) / (n + 1);
  for (int i = n; i >= 1; --i) {
    int value[3];
    for (int c = 0; c < 3; ++c) value[c] = int(std::nearbyint(i * step[c] + base[c]));
    // Row i lies at height - 2i + 9, so the rows are two pixels apart. With a height of 600, the
    // palest row (i = 200) is at y = 209 with red 254.
    p.fillRect(QRect(0, height - 2 * i + 9, width, 1), QColor(value[0], value[1], value[2]));
  }
}

Tmain::Tmain(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint) {
  setObjectName("main");
  setWindowTitle("Installer");
  SetInstallerFont(this);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 9, 0, 0);
  layout->setSpacing(0);
  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  Image2->setFixedHeight(137);
  layout->addWidget(Image2);
  Shape1 = new QFrame(this);
  Shape1->setObjectName("Shape1");
  Shape1->setFixedHeight(2);
  Shape1->setAutoFillBackground(true);
  QPalette grey = Shape1->palette();
  grey.setColor(QPalette::Window, QColor(128, 128, 128));
  Shape1->setPalette(grey);
  layout->addWidget(Shape1);
  Label1 = new QLabel("Quilo 1.1 - design and analysis of algorithms", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(Label1);
  layout->addStretch(1);

  if (QScreen *screen = QGuiApplication::primaryScreen())
    setGeometry(QRect(QPoint(0, 0), screen->geometry().size()));
  // The wizard is placed by the grey line before this window is first shown.
  layout->activate();
}

void Tmain::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  Image2->setPixmap(QPixmap::fromImage(BannerPicture(width())));
}

void Tmain::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (Forms().Start) Forms().Start->hide();
}

void Tmain::paintEvent(QPaintEvent *event) {
  QWidget::paintEvent(event);
  QImage band(size(), QImage::Format_RGB32);
  band.fill(Qt::white);
  PaintBackground(band);
  QPainter(this).drawImage(0, 0, band);
}

// Closing the background window ends the application.
void Tmain::closeEvent(QCloseEvent *event) {
  event->accept();
  TerminateApplication();
}

}  // namespace quilo
