// Controls placed as a form designer places them: named, at fixed places in their window.
#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>

namespace quilo {

// The forms' Tahoma at a size in pixels, as the form designer gives it; standIns name the faces
// to draw with, in order, where Tahoma is not installed.
inline QFont FormFont(int pixelSize, const QStringList &standIns = {}) {
  QFont font(QStringLiteral("Tahoma"));
  if (!standIns.isEmpty()) font.setFamilies(QStringList{QStringLiteral("Tahoma")} + standIns);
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
