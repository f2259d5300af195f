/*
 * Paints the turtle and banner pictures with QPainter into new 24-bit images. TurtlePicture draws
 * in a 50-pixel design space whose origin is the ring's centre, moves that origin to the pivot,
 * then scales to the requested size. BannerPicture reuses it at 32 pixels beside a two-line title.
 */
#include "extensions/logo/TurtlePictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace vxlogo {

QImage TurtlePicture(int size, int pivotX, int pivotY) {
  QImage image(size, size, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The translation comes before the scale, so the pivot stays in real pixels. With size 80, k is
  // 1.6, and the shell's half-width of 10.5 becomes 16.8 pixels.
  const double k = size / 50.0;  // drawn for 50 pixels, scaled
  p.translate(pivotX, pivotY);
  p.scale(k, k);
  const QColor skin(60, 170, 60), shell(20, 120, 30), rim(10, 80, 20);
  p.setPen(QPen(rim, 1.2));
  p.setBrush(skin);
  // Legs, head and tail first, the shell over them.
  for (auto [x, y] : {std::pair{-11.0, -9.0}, {11.0, -9.0}, {-11.0, 10.0}, {11.0, 10.0}})
    p.drawEllipse(QPointF(x, y), 4.0, 3.2);
  p.drawEllipse(QPointF(0, -18.5), 4.6, 5.4);
  QPainterPath tail;
  tail.moveTo(-2.5, 13);
  tail.lineTo(2.5, 13);
  tail.lineTo(0, 19);
  tail.closeSubpath();
  p.drawPath(tail);
  p.setBrush(shell);
  p.drawEllipse(QPointF(0, 0), 10.5, 13.5);
  p.setPen(QPen(QColor(90, 190, 80), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 7.5, 10.0);
  // The white ring whose centre is the pivot.
  p.setPen(QPen(Qt::white, 1.6));
  p.drawEllipse(QPointF(0, 0), 3.2, 3.2);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(-1.8, -20.5), 0.9, 0.9);
  p.drawEllipse(QPointF(1.8, -20.5), 0.9, 0.9);
  return image;
}

QImage BannerPicture() {
  QImage image(130, 40, QImage::Format_RGB888);
  image.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QImage turtle = TurtlePicture(32, 16, 18).convertToFormat(QImage::Format_RGB32);
  // The AND keeps the grey wherever the turtle picture is white, both around the turtle and inside
  // the ring. Elsewhere it keeps the turtle's colour with its low four bits cleared by 0xF0.
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.drawImage(QPoint(6, 4), turtle);
  // Back to normal blending, so the title text is antialiased over the background.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(20, 110, 30));
  p.drawText(QRect(42, 0, 88, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Vorlanix\nLogo"));
  return image;
}

}  // namespace vxlogo
