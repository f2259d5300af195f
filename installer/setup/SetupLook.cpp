/*
 * Draws the installer's pictures in code from two blues and one white flowchart outline, and sets
 * its font. DrawFlowchart scales every shape to the box it is given, so the icon, the wizard
 * picture and the banner show the same figure at different sizes.
 */
#include "installer/setup/SetupLook.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace quilo {

namespace {

const QColor kBlue(20, 163, 251);
const QColor kDeepBlue(9, 76, 140);

// A small flowchart: start, a step, a decision and the end.
void DrawFlowchart(QPainter &p, QRectF box) {
  // Shapes are fractions of the box: the start pill takes the top 14 percent, the step 28 to 44
  // percent, the diamond is centred at 66 percent reaching 10 percent above and below, the end
  // pill takes the bottom 14 percent, and three lines join them down the centre.
  const qreal w = box.width(), h = box.height();
  const qreal cx = box.center().x();
  // A sixtieth of the box width but at least one pixel: 1 for the 28-wide icon figure, about 1.8
  // for the 110-wide wizard figure.
  p.setPen(QPen(Qt::white, qMax<qreal>(1.0, w / 60)));
  p.setBrush(Qt::NoBrush);
  const QRectF start(cx - w * 0.22, box.top(), w * 0.44, h * 0.14);
  p.drawRoundedRect(start, start.height() / 2, start.height() / 2);
  const QRectF step(cx - w * 0.3, box.top() + h * 0.28, w * 0.6, h * 0.16);
  p.drawRect(step);
  QPolygonF diamond;
  const qreal dy = box.top() + h * 0.66;
  diamond << QPointF(cx, dy - h * 0.1) << QPointF(cx + w * 0.34, dy) << QPointF(cx, dy + h * 0.1)
          << QPointF(cx - w * 0.34, dy);
  p.drawPolygon(diamond);
  const QRectF end(cx - w * 0.22, box.bottom() - h * 0.14, w * 0.44, h * 0.14);
  p.drawRoundedRect(end, end.height() / 2, end.height() / 2);
  p.drawLine(QPointF(cx, start.bottom()), QPointF(cx, step.top()));
  p.drawLine(QPointF(cx, step.bottom()), QPointF(cx, dy - h * 0.1));
  p.drawLine(QPointF(cx, dy + h * 0.1), QPointF(cx, end.top()));
}

}  // namespace

void SetInstallerFont(QWidget *widget) {
  QFont font("Tahoma", 8);
  // Faces as narrow as Tahoma, so the designed labels fit their pages.
  font.setFamilies({"Tahoma", "Liberation Sans", "Arial"});
  font.setStyleHint(QFont::SansSerif);
  widget->setFont(font);
}

QIcon InstallerIcon() {
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  // A new ARGB image holds undefined pixels, so it is cleared to transparent around the rounded
  // square.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(kBlue);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
  DrawFlowchart(p, QRectF(10, 6, 28, 36));
  p.end();
  return QIcon(QPixmap::fromImage(image));
}

QImage WizardPicture() {
  QImage image(186, 295, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 295);
  sky.setColorAt(0, kBlue);
  sky.setColorAt(1, kDeepBlue);
  // The gradient covers every pixel, so this opaque image needs no fill first.
  p.fillRect(image.rect(), sky);
  DrawFlowchart(p, QRectF(38, 30, 110, 150));
  QFont title("Tahoma", 20, QFont::Bold);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 200, 186, 40), Qt::AlignCenter, "Quilo");
  QFont version("Tahoma", 10);
  p.setFont(version);
  p.drawText(QRectF(0, 238, 186, 24), Qt::AlignCenter, "version 1.1");
  p.end();
  return image;
}

QImage BannerPicture(int width) {
  // At least one pixel wide, so a zero or negative width still gives a valid image.
  QImage image(qMax(1, width), 137, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, image.width(), 0);
  band.setColorAt(0, kDeepBlue);
  band.setColorAt(1, kBlue);
  p.fillRect(image.rect(), band);
  DrawFlowchart(p, QRectF(24, 14, 80, 110));
  p.setPen(Qt::white);
  p.setFont(QFont("Tahoma", 30, QFont::Bold));
  p.drawText(QRectF(130, 20, image.width() - 140, 60), Qt::AlignLeft | Qt::AlignVCenter, "Quilo 1.1");
  p.setFont(QFont("Tahoma", 12));
  p.drawText(QRectF(132, 78, image.width() - 140, 30), Qt::AlignLeft | Qt::AlignVCenter,
             "Design algorithms as flowcharts, run them and watch them work");
  p.end();
  return image;
}

}  // namespace quilo
