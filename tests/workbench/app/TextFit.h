// Whether a fixed-place window shows its texts whole: each line of every shown label measured
// with the label's font against the label's room, and the label inside the window and clear of
// its buttons.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>
#include <string>
#include <vector>

namespace quilo::test {

inline std::vector<std::string> CutTexts(const QWidget &window) {
  std::vector<std::string> cut;
  const QRect client(QPoint(0, 0), window.size());
  for (const QLabel *label : window.findChildren<QLabel *>()) {
    if (label->isHidden() || label->text().isEmpty()) continue;
    const std::string name = label->objectName().toStdString();
    const QFontMetrics metrics(label->font());
    for (const QString &line : label->text().split(QRegularExpression("\r\n|\r|\n")))
      if (metrics.horizontalAdvance(line) > label->contentsRect().width())
        cut.push_back(name + " cuts \"" + line.toStdString() + "\"");
    if (!client.contains(label->geometry())) cut.push_back(name + " runs past the window's edge");
    for (const QPushButton *button : window.findChildren<QPushButton *>())
      if (button->isVisibleTo(&window) && button->geometry().intersects(label->geometry()))
        cut.push_back(name + " lies under " + button->objectName().toStdString());
  }
  return cut;
}

// The faces that stand in for Tahoma here: the one the forms ask for by name, and the two that
// this system's font matching and the canvas's mapping give.
inline std::vector<QString> TahomaStandIns() { return {"Tahoma", "Liberation Sans", "DejaVu Sans"}; }

}  // namespace quilo::test
