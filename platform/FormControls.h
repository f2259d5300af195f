// Controls placed as a form designer places them: named, at fixed places in their window.
#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

namespace quilo {

// The forms' Tahoma at a size in pixels, as the form designer gives it.
inline QFont FormFont(int pixelSize) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixelSize);
  return font;
}

// A label at (x, y), as large as its text.
inline QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int x, int y) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

inline QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

}  // namespace quilo
