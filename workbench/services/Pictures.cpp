/*
 * Draws every picture in code on transparent square pixmaps with antialiasing: the three-size
 * program icon, the 32-pixel globe, the 16-pixel status pictures and the 16-pixel command icons.
 * Status pictures are drawn on first request into a static cache. Callers hold references into
 * that cache, and MiniIcon wraps the cached image. CommandImage compares the action name with a
 * fixed list and draws a new icon on every call. Names it does not list get a null QIcon.
 */
#include "workbench/services/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <array>
#include <functional>

namespace quilo {

namespace {

// The painter works on the pixmap only for the length of this call. The caller's paint routine
// gets an antialiased painter over a fully transparent square.
QPixmap Draw(int size, const std::function<void(QPainter &)> &paint) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  return pixmap;
}

QIcon Icon16(const std::function<void(QPainter &)> &paint) { return QIcon(Draw(16, paint)); }

// Draws a right-pointing triangle with an outline 40% darker than the fill. h/2 is integer
// division. For example, x = 3, y = 2, h = 11 gives the points (3,2), (10,7) and (3,13).
void Triangle(QPainter &p, QColor c, int x, int y, int h) {
  p.setPen(c.darker(140));
  p.setBrush(c);
  p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + h / 2 + 2, y + h / 2), QPoint(x, y + h)}));
}

}  // namespace

// One pixmap is added for each of the sizes 16, 32 and 48, so QIcon can choose the closest. Every
// pixmap is drawn in 32-unit coordinates and scaled by size/32, which is 0.5 for 16 and 1.5 for
// 48.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    icon.addPixmap(Draw(size, [size](QPainter &p) {
      // After the scale, the pen width of 1.5 scales too, becoming 0.75 pixels at size 16.
      p.scale(size / 32.0, size / 32.0);
      p.setPen(QPen(QColor(40, 40, 40), 1.5));
      p.setBrush(QColor(0xFF, 0xFF, 0xBB));
      p.drawRoundedRect(QRectF(8, 1.5, 16, 7), 3.5, 3.5);
      p.drawLine(QPointF(16, 8.5), QPointF(16, 12));
      p.setBrush(QColor(0xBB, 0xDD, 0xFF));
      p.drawPolygon(QPolygonF({QPointF(16, 12), QPointF(26, 18), QPointF(16, 24), QPointF(6, 18)}));
      p.drawLine(QPointF(16, 24), QPointF(16, 26.5));
      p.setBrush(QColor(0xFF, 0xFF, 0xBB));
      p.drawRect(QRectF(9, 26.5, 14, 4.5));
    }));
  }
  return icon;
}

// A 32-pixel globe: a filled circle, a narrow ellipse for the meridian, and an equator and two
// parallels, all in the same pen.
QPixmap InternetPicture() {
  return Draw(32, [](QPainter &p) {
    p.setPen(QPen(QColor(20, 70, 140), 1.5));
    p.setBrush(QColor(120, 180, 240));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(6, 9), QPointF(26, 9));
    p.drawLine(QPointF(6, 23), QPointF(26, 23));
  });
}

namespace {

// Draws one status picture on a transparent 16 x 16 image. The switch has no default, so a value
// it does not list stays fully transparent.
QImage DrawMiniPicture(TMiniPicture picture) {
  QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The flowchart's arrows: the command that runs next, a chosen command.
  auto arrow = [&](QColor c) {
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    p.drawPolygon(QPolygon({QPoint(2, 5), QPoint(8, 5), QPoint(8, 1), QPoint(14, 8), QPoint(8, 15),
                            QPoint(8, 11), QPoint(2, 11)}));
  };
  switch (picture) {
    case TMiniPicture::Error:
      p.setPen(QColor(150, 0, 0));
      p.setBrush(QColor(220, 30, 30));
      p.drawEllipse(QRectF(1.5, 1.5, 12, 12));
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(5, 5), QPointF(10, 10));
      p.drawLine(QPointF(10, 5), QPointF(5, 10));
      break;
    case TMiniPicture::Information:
      p.setPen(QColor(0, 60, 150));
      p.setBrush(QColor(40, 110, 220));
      p.drawEllipse(QRectF(1.5, 1.5, 12, 12));
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(7.5, 6.5), QPointF(7.5, 11));
      p.drawPoint(QPointF(7.5, 4));
      break;
    case TMiniPicture::Running: Triangle(p, QColor(30, 170, 50), 3, 2, 11); break;
    case TMiniPicture::CurrentCommand: Triangle(p, QColor(240, 200, 0), 3, 2, 11); break;
    case TMiniPicture::NextCommand:
      p.setPen(QPen(QColor(0, 120, 0), 2));
      p.drawLine(QPointF(2, 7.5), QPointF(12, 7.5));
      p.drawLine(QPointF(8, 3.5), QPointF(12, 7.5));
      p.drawLine(QPointF(8, 11.5), QPointF(12, 7.5));
      break;
    case TMiniPicture::Warning:
      p.setPen(QColor(150, 110, 0));
      p.setBrush(QColor(250, 200, 30));
      p.drawPolygon(QPolygonF({QPointF(7.5, 1), QPointF(14, 13.5), QPointF(1, 13.5)}));
      p.setPen(QPen(Qt::black, 1.6));
      p.drawLine(QPointF(7.5, 5), QPointF(7.5, 9.5));
      p.drawPoint(QPointF(7.5, 11.5));
      break;
    case TMiniPicture::BreakpointEnabled:
    case TMiniPicture::BreakpointDisabled:
    // All three breakpoint kinds share the circle, and the disabled one is grey. The reached one
    // adds a triangle with x = 5, y = 4, h = 7, which gives the points (5,4), (10,7) and (5,11).
    case TMiniPicture::BreakpointReached: {
      const QColor c = picture == TMiniPicture::BreakpointDisabled ? QColor(190, 190, 190) : QColor(200, 20, 20);
      p.setPen(c.darker(150));
      p.setBrush(c);
      p.drawEllipse(QRectF(2, 2, 11, 11));
      if (picture == TMiniPicture::BreakpointReached) Triangle(p, QColor(240, 200, 0), 5, 4, 7);
      break;
    }
    case TMiniPicture::BlockError:
      p.setPen(QPen(QColor(150, 0, 0), 1));
      p.setBrush(QColor(220, 30, 30));
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(5, 5, 11, 11);
      p.drawLine(11, 5, 5, 11);
      break;
    case TMiniPicture::BlockWarning:
      p.setPen(QPen(QColor(150, 110, 0), 1));
      p.setBrush(QColor(250, 200, 30));
      p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
      p.setPen(QPen(Qt::black, 2));
      p.drawLine(8, 6, 8, 10);
      p.drawPoint(8, 12);
      break;
    case TMiniPicture::BlockRunsNext: arrow(QColor(0, 170, 0)); break;
    case TMiniPicture::BlockChosenCommand: arrow(QColor(40, 110, 230)); break;
    case TMiniPicture::BlockBreakpointEnabled:
      p.setPen(QPen(QColor(120, 0, 0), 1));
      p.setBrush(QColor(210, 20, 20));
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      break;
    case TMiniPicture::BlockBreakpointDisabled:
      p.setPen(QPen(QColor(120, 120, 120), 1.5));
      p.setBrush(QColor(235, 235, 235));
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      break;
  }
  return img;
}

}  // namespace

// Each kind has a slot, plus one spare at index kMiniPictureCount. The made flags tell an undrawn
// slot from a drawn one. The arrays are static, so the returned reference stays valid for the life
// of the program.
const QImage &MiniPicture(TMiniPicture picture) {
  // Drawn on first use: the flowchart asks for them while it paints.
  static std::array<QImage, kMiniPictureCount + 1> images;
  static std::array<bool, kMiniPictureCount + 1> made{};
  const int32_t place = static_cast<int32_t>(picture);
  // Any value below 0 or at or above kMiniPictureCount goes to the spare slot. For example, -1
  // gives i = kMiniPictureCount.
  const size_t i = static_cast<size_t>(place >= 0 && place < kMiniPictureCount ? place : kMiniPictureCount);
  if (!made[i]) {
    // The spare slot is drawn from the value kMiniPictureCount itself.
    images[i] = DrawMiniPicture(static_cast<TMiniPicture>(i));
    made[i] = true;
  }
  return images[i];
}

// A new pixmap is converted from the cached image on every call.
QIcon MiniIcon(TMiniPicture picture) { return QIcon(QPixmap::fromImage(MiniPicture(picture))); }

QIcon CommandImage(const QString &name) {
  const QColor fill(0xFF, 0xFF, 0xBB), line(40, 40, 40);
  // Sets the shared outline and pale fill before the shape's own painting runs. The references it
  // captures are used only while Icon16 runs, inside this call.
  auto shape = [&](const std::function<void(QPainter &)> &paint) {
    return Icon16([&](QPainter &p) {
      p.setPen(line);
      p.setBrush(fill);
      paint(p);
    });
  };
  // The two names share one rounded rectangle. The second sets a pink brush after shape has set
  // its fill, so the pink takes effect.
  if (name == "ActionBlokRozpoczynajacy" || name == "ActionBlokKonczacy")
    return shape([&](QPainter &p) {
      if (name == "ActionBlokKonczacy") p.setBrush(QColor(0xFF, 0xD0, 0xD0));
      p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 3.5, 3.5);
    });
  if (name == "ActionBlokPrzetwarzaniaDanych")
    return shape([](QPainter &p) { p.drawRect(QRectF(1.5, 3.5, 13, 9)); });
  if (name == "ActionBlokWarunkowy")
    return shape([](QPainter &p) {
      p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5), QPointF(1.5, 8)}));
    });
  if (name == "ActionBlokWejsciaWyjscia")
    return shape([](QPainter &p) {
      p.drawPolygon(QPolygonF({QPointF(4.5, 3.5), QPointF(14.5, 3.5), QPointF(11.5, 12.5), QPointF(1.5, 12.5)}));
    });
  if (name == "ActionBlokWezelPomocniczy")
    return shape([](QPainter &p) {
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      p.drawLine(QPointF(5, 5), QPointF(11, 11));
      p.drawLine(QPointF(11, 5), QPointF(5, 11));
    });
  if (name == "ActionBlokNotaOpis")
    return shape([](QPainter &p) {
      p.setBrush(QColor(0xEA, 0xFF, 0xE6));
      p.drawPolygon(QPolygonF({QPointF(2.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5), QPointF(13.5, 14.5),
                               QPointF(2.5, 14.5)}));
      p.drawLine(QPointF(5, 7), QPointF(11, 7));
      p.drawLine(QPointF(5, 10), QPointF(11, 10));
    });
  if (name == "ActionWybieranie")
    return Icon16([](QPainter &p) {
      p.setPen(Qt::black);
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({QPointF(4, 1), QPointF(4, 13), QPointF(7, 10), QPointF(9.5, 15), QPointF(11, 14),
                               QPointF(8.5, 9.5), QPointF(12.5, 9.5)}));
    });
  if (name == "ActionPrzesunObszarRoboczy")
    return Icon16([](QPainter &p) {
      p.setPen(QPen(QColor(30, 30, 30), 1.4));
      p.drawLine(QPointF(8, 1), QPointF(8, 15));
      p.drawLine(QPointF(1, 8), QPointF(15, 8));
      for (auto [a, b, c] : {std::tuple{QPointF(5.5, 3.5), QPointF(8, 1), QPointF(10.5, 3.5)},
                             {QPointF(5.5, 12.5), QPointF(8, 15), QPointF(10.5, 12.5)},
                             {QPointF(3.5, 5.5), QPointF(1, 8), QPointF(3.5, 10.5)},
                             {QPointF(12.5, 5.5), QPointF(15, 8), QPointF(12.5, 10.5)}}) {
        p.drawLine(a, b);
        p.drawLine(b, c);
      }
    });
  if (name == "ActionWytnij")
    return Icon16([](QPainter &p) {
      p.setPen(QPen(QColor(40, 40, 40), 1.3));
      p.drawLine(QPointF(4, 1), QPointF(10.5, 10));
      p.drawLine(QPointF(12, 1), QPointF(5.5, 10));
      p.setPen(QPen(QColor(200, 30, 30), 1.5));
      p.drawEllipse(QRectF(1.5, 9.5, 4.5, 4.5));
      p.drawEllipse(QRectF(10, 9.5, 4.5, 4.5));
    });
  if (name == "ActionKopiuj")
    return Icon16([](QPainter &p) {
      p.setPen(QColor(60, 60, 60));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 8, 10));
      p.setBrush(QColor(235, 242, 255));
      p.drawRect(QRectF(6.5, 4.5, 8, 10));
    });
  if (name == "ActionWklej")
    return Icon16([](QPainter &p) {
      p.setPen(QColor(90, 60, 20));
      p.setBrush(QColor(200, 150, 80));
      p.drawRect(QRectF(2.5, 2.5, 10, 12));
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(QRectF(5.5, 1, 4, 3));
      p.setPen(QColor(60, 60, 60));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7.5, 6.5, 7, 8));
    });
  if (name == "ActionDrukuj")
    return Icon16([](QPainter &p) {
      p.setPen(QColor(60, 60, 60));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(170, 170, 180));
      p.drawRect(QRectF(1.5, 6.5, 13, 6));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
    });
  if (name == "ActionLamana")
    return Icon16([](QPainter &p) {
      p.setPen(QPen(QColor(30, 30, 30), 1.3));
      p.drawLine(QPointF(3, 2), QPointF(3, 8));
      p.drawLine(QPointF(3, 8), QPointF(13, 8));
      p.drawLine(QPointF(13, 8), QPointF(13, 14));
      p.drawLine(QPointF(10.5, 11.5), QPointF(13, 14));
      p.drawLine(QPointF(15.5, 11.5), QPointF(13, 14));
    });
  if (name == "ActionWezel")
    return Icon16([](QPainter &p) {
      p.setPen(QColor(40, 40, 40));
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 4, 4);
      p.setPen(QColor(128, 128, 128));
      p.drawLine(QPointF(5, 5), QPointF(11, 11));
      p.drawLine(QPointF(11, 5), QPointF(5, 11));
    });
  if (name == "ActionUsunPolaczenia")
    return Icon16([](QPainter &p) {
      p.setPen(QPen(QColor(30, 30, 30), 1.3));
      p.drawLine(QPointF(2, 8), QPointF(14, 8));
      p.setPen(QPen(QColor(200, 30, 30), 2));
      p.drawLine(QPointF(5, 4), QPointF(11, 12));
    });
  // For the second name, translate(16,0) followed by rotate(90) maps a point (x,y) to (16−y,x).
  // The vertical dashed line at x = 8 therefore becomes a horizontal one at y = 8, inside the same
  // 16-pixel square.
  if (name == "ActionWyrownajPionowo" || name == "ActionWyrownajPoziomo")
    return Icon16([&](QPainter &p) {
      if (name == "ActionWyrownajPoziomo") {
        p.translate(16, 0);
        p.rotate(90);
      }
      p.setPen(QColor(40, 40, 40));
      p.setBrush(QColor(0xFF, 0xFF, 0xBB));
      p.drawRect(QRectF(4.5, 1.5, 7, 4));
      p.drawRect(QRectF(2.5, 9.5, 11, 5));
      p.setPen(QPen(QColor(30, 90, 190), 1, Qt::DashLine));
      p.drawLine(QPointF(8, 0), QPointF(8, 16));
    });
  // Reuses the status picture, so this command and the running state look the same.
  if (name == "ActionUruchom") return MiniIcon(TMiniPicture::Running);
  if (name == "ActionWznowWykonywanie")
    return Icon16([](QPainter &p) {
      p.fillRect(QRectF(2, 2, 2.5, 12), QColor(30, 170, 50));
      Triangle(p, QColor(30, 170, 50), 6, 2, 12);
    });
  if (name == "ActionUruchomKrokPoKroku")
    return Icon16([](QPainter &p) {
      Triangle(p, QColor(30, 170, 50), 2, 2, 12);
      p.fillRect(QRectF(11, 2, 2.5, 12), QColor(30, 110, 200));
    });
  if (name == "ActionWstrzymaj")
    return Icon16([](QPainter &p) {
      p.fillRect(QRectF(3.5, 2.5, 3.5, 11), QColor(30, 90, 190));
      p.fillRect(QRectF(9, 2.5, 3.5, 11), QColor(30, 90, 190));
    });
  if (name == "ActionZakonczWykonywanie")
    return Icon16([](QPainter &p) {
      p.setPen(QColor(130, 0, 0));
      p.setBrush(QColor(210, 30, 30));
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
    });
  if (name == "ActionKompiluj")
    return Icon16([](QPainter &p) {
      p.setPen(QColor(60, 60, 60));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 1.5, 10, 13));
      p.setPen(QPen(QColor(30, 90, 190), 1.2));
      // Draws three lines at y = 4.5, 7.5 and 10.5.
      for (int y : {4, 7, 10}) p.drawLine(QPointF(4.5, y + 0.5), QPointF(10.5, y + 0.5));
      p.setPen(QPen(QColor(30, 160, 50), 2));
      p.drawLine(QPointF(8, 12), QPointF(10, 14.5));
      p.drawLine(QPointF(10, 14.5), QPointF(15, 8));
    });
  // Three names share one arrow and differ only in colour, which the nested conditional selects by
  // name.
  if (name == "ActionNastepnaInstrukcja" || name == "ActionNastepnyBlok" || name == "ActionNastepnaMikroInstrukcja")
    return Icon16([&](QPainter &p) {
      const QColor c = name == "ActionNastepnyBlok"   ? QColor(30, 90, 190)
                       : name == "ActionNastepnaInstrukcja" ? QColor(30, 160, 50)
                                                            : QColor(200, 120, 0);
      p.setPen(QPen(c, 2));
      p.drawLine(QPointF(3, 3), QPointF(3, 13));
      p.drawLine(QPointF(3, 8), QPointF(13, 8));
      p.drawLine(QPointF(9.5, 4.5), QPointF(13, 8));
      p.drawLine(QPointF(9.5, 11.5), QPointF(13, 8));
    });
  if (name == "ActionPodswietlaj")
    return Icon16([](QPainter &p) {
      p.setPen(QColor(40, 40, 40));
      p.setBrush(QColor(0x28, 0xAA, 0xF0));
      p.drawRect(QRectF(1.5, 4.5, 13, 7));
    });
  // Names not listed above reach this point and get a null icon.
  return QIcon();
}

}  // namespace quilo
