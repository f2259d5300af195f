/*
 * Draws the table of swatches as a grid inside a 2-pixel margin and frames any swatch equal to the
 * current colour. When the mouse is released over a swatch, it becomes current and Change is
 * emitted with it.
 */
#include "workbench/editor/ColorPalette.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/WindowsColor.h"

namespace quilo {

const std::array<TColor, TColorPalette::kColumns * TColorPalette::kRows> TColorPalette::Colors = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

TColorPalette::TColorPalette(QWidget *parent) : QWidget(parent) { setFixedSize(sizeHint()); }

// With 8 columns, 5 rows and 18-pixel cells this is 148 by 94: the grid plus 2 pixels on each
// side.
QSize TColorPalette::sizeHint() const { return QSize(kColumns * kCell + 4, kRows * kCell + 4); }

QRect TColorPalette::CellRect(int index) const {
  // Cells run row by row: index 10 is column 2, row 1, so its cell starts at (38, 20).
  return QRect(2 + (index % kColumns) * kCell, 2 + (index / kColumns) * kCell, kCell, kCell);
}

int TColorPalette::CellAt(QPoint p) const {
  for (int i = 0; i < static_cast<int>(Colors.size()); ++i)
    if (CellRect(i).contains(p)) return i;
  // Points in the margin fall in no cell and give -1.
  return -1;
}

void TColorPalette::SetColor(TColor c) {
  color_ = c;
  update();
}

void TColorPalette::paintEvent(QPaintEvent *) {
  QPainter p(this);
  for (int i = 0; i < static_cast<int>(Colors.size()); ++i) {
    // Each swatch is inset 2 pixels in its cell, which leaves room for the highlight frame drawn
    // on the cell's edge.
    const QRect r = CellRect(i).adjusted(2, 2, -2, -2);
    p.fillRect(r, ToQColor(Colors[static_cast<size_t>(i)]));
    p.setPen(Qt::gray);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (Colors[static_cast<size_t>(i)] == color_) {
      p.setPen(palette().color(QPalette::Highlight));
      p.drawRect(CellRect(i).adjusted(0, 0, -1, -1));
    }
  }
}

void TColorPalette::mouseReleaseEvent(QMouseEvent *event) {
  const int cell = CellAt(event->position().toPoint());
  // A release outside every swatch changes nothing and emits nothing.
  if (cell < 0) return;
  SetColor(Colors[static_cast<size_t>(cell)]);
  emit Change(color_);
}

}  // namespace quilo
