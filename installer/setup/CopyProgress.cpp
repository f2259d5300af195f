/*
 * Shows the progress of unpacking in a TKopy window that holds a caption, a TGauge and a Cancel
 * button, and owns the cabinet reader. Each file notice goes through STCabReaderCopyFile, which
 * shows the stored name, signals FileCopying, lets pending events run and advances the gauge by
 * one. Cancel and closing the window both close the background window, or call
 * TerminateApplication when there is none.
 */
#include "installer/setup/CopyProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "installer/cabinet/CabinetReader.h"
#include "installer/setup/Background.h"
#include "installer/setup/ModalRunner.h"
#include "installer/setup/SetupForms.h"
#include "installer/setup/SetupLook.h"

namespace quilo {

TGauge::TGauge(QWidget *parent) : QWidget(parent) {}

void TGauge::SetMaxValue(int value) {
  max_ = qMax(0, value);
  if (progress_ > max_) progress_ = max_;
  update();
}

void TGauge::SetProgress(int value) {
  progress_ = qBound(0, value, max_);
  update();
}

// The product is taken in 64 bits so large counts cannot overflow. Progress 3 of 8 gives 300 / 8 =
// 37.
int TGauge::PercentDone() const { return max_ <= 0 ? 0 : int(qint64(progress_) * 100 / max_); }

void TGauge::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  // The filled width scales the same way: 3 of 8 on a 217-pixel gauge fills 217 * 3 / 8 = 81
  // pixels.
  const int done = max_ <= 0 ? 0 : int(qint64(width()) * progress_ / max_);
  // 0xFDD182 as the system stores colours (blue, green, red).
  p.fillRect(QRect(0, 0, done, height()), QColor(0x82, 0xD1, 0xFD));
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  const QString text = QString::number(PercentDone()) + '%';
  p.setPen(Qt::white);
  // The percentage is drawn twice, once clipped to each side of the boundary: white over the black
  // part and black over the blue part, so a glyph stays readable where it crosses.
  p.setClipRect(QRect(done, 0, width() - done, height()));
  p.drawText(rect(), Qt::AlignCenter, text);
  p.setPen(Qt::black);
  p.setClipRect(QRect(0, 0, done, height()));
  p.drawText(rect(), Qt::AlignCenter, text);
}

TKopy::TKopy(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      STCabReader(std::make_unique<TSTCabReader>()) {
  setObjectName("Kopy");
  setWindowTitle("Copping files");
  SetInstallerFont(this);
  setFixedSize(297, 98);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(16, 16, 32, 32);
  Image1->setPixmap(InstallerIcon().pixmap(32, 32));
  Label1 = new QLabel("Preparing for copping files", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(63, 15, 217, 15);
  G = new TGauge(this);
  G->setObjectName("G");
  G->setGeometry(64, 32, 217, 17);
  BitBtn1 = new QPushButton("Cancel", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(112, 64, 75, 25);
  connect(BitBtn1, &QPushButton::clicked, this, &TKopy::BitBtn1Click);
  KeyVersion = "1.1";
}

// Defined here, where TSTCabReader is a complete type, because the unique_ptr member needs the
// full type to delete the reader.
TKopy::~TKopy() = default;

void TKopy::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (Tmain *main = Forms().main)
    move(main->x() + main->width() / 2 - width() / 2, main->y() + main->height() - 200);
}

void TKopy::STCabReaderCopyFile(const QString &storedName) {
  Label1->setText(storedName);
  Label1->repaint();
  emit FileCopying(storedName);
  // Running pending events lets the label and gauge redraw and the Cancel button respond during a
  // long unpack.
  QCoreApplication::processEvents();
  G->AddProgress(1);
}

// The installation goes on; the application ends when it is done.
void TKopy::BitBtn1Click() {
  if (Forms().main)
    Forms().main->close();
  else
    TerminateApplication();
}

void TKopy::closeEvent(QCloseEvent *event) {
  BitBtn1Click();
  event->accept();
}

}  // namespace quilo
