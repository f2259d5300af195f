// The board window of VXLogo: the drawing, the turtle drawn over it, and a bottom panel with the
// export button. A parentless top-level window of the host's application, hidden by its close box.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vxlogo {

class TFormVL : public QWidget {
 public:
  TFormVL();

  QImage ImageMalyZolw;   // lowered turtle, 50 x 50, pivot (25, 28)
  QImage ImageDuzyZolw;   // raised turtle, 80 x 80, pivot (40, 44)
  QWidget *Panel1 = nullptr;
  QWidget *Shape1 = nullptr;
  QLabel *Image1 = nullptr;
  QPushButton *BitBtn1 = nullptr;  // "Eksportuj grafikę"

  QImage BitmapRysunku;  // the drawing, the window's outer size
  QImage BitmapZolwia;   // the turned turtle picture

  // Where the turtle is drawn over the board, and with which picture.
  int TurtleX = 0, TurtleY = 0;
  double TurtleHeading = 270;
  bool TurtlePenDown = true;

  // Repaints the window (the drawing and the turtle) when it is shown.
  void Redraw();
  void BitBtn1Click();
  // Outer size of the window (title bar and borders included, when the system reports them).
  QSize OuterSize() const;

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void closeEvent(QCloseEvent *e) override;

 private:
  void SetStayOnTop(bool on);
};

}  // namespace vxlogo
