// The splash shown while the installer starts and the background window behind the wizard.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QFrame;

namespace quilo {

class TStart : public QWidget {
  Q_OBJECT
 public:
  explicit TStart(QWidget *parent = nullptr);
};

// Paints the lower two thirds of a window of the given size: every second pixel row from about a
// third of the height down, from nearly white to the base blue at the bottom.
void PaintBackground(QImage &image);

class Tmain : public QWidget {
  Q_OBJECT
 public:
  explicit Tmain(QWidget *parent = nullptr);

  QString Mode;                      // "FULL" installs, "USUN" removes
  bool RegistryWriteFailed = false;  // set by the first failing settings write

  QLabel *Image2;
  QFrame *Shape1;
  QLabel *Label1;

 protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
};

}  // namespace quilo
