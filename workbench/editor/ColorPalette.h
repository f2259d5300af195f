// A grid of colour swatches for a popup menu: the chosen colour is framed, a click picks one.
#pragma once

#include <QWidget>
#include <array>

#include "language/BlockRecords.h"

namespace quilo {

class TColorPalette : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kColumns = 8, kRows = 5, kCell = 18;
  // Colour values 0x00BBGGRR, row by row.
  static const std::array<TColor, kColumns * kRows> Colors;

  explicit TColorPalette(QWidget *parent = nullptr);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  // The swatch under a point of the widget, -1 for none.
  int CellAt(QPoint p) const;
  QRect CellRect(int index) const;
  QSize sizeHint() const override;

 signals:
  void Change(TColor colour);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  TColor color_ = 0;
};

}  // namespace quilo
