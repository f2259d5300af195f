/*
 * Maps four theme names to a Qt style and a palette and applies both to the running QApplication.
 * The last name applied is kept in a function-local static, which reads "Default" before any
 * switch even though nothing has been applied yet.
 */
#include "platform/Themes.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace quilo {

namespace {

QString &Current() {
  static QString name = "Default";
  return name;
}

// The bevel shades are derived from the button colour, so a theme gives only window, button,
// highlight and base colours; text is black and disabled text grey.
QPalette MakePalette(QColor window, QColor button, QColor highlight, QColor base = Qt::white) {
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window.lighter(105));
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, Qt::black);
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  p.setColor(QPalette::ToolTipText, Qt::black);
  p.setColor(QPalette::Light, button.lighter(130));
  p.setColor(QPalette::Midlight, button.lighter(110));
  p.setColor(QPalette::Mid, button.darker(130));
  p.setColor(QPalette::Dark, button.darker(160));
  p.setColor(QPalette::Shadow, button.darker(250));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  return p;
}

}  // namespace

QStringList ThemeNames() { return {"Default", "OfficeXP", "Office2003", "Aluminum"}; }

QString CurrentThemeName() { return Current(); }

// An unknown name returns false and changes nothing.
bool SwitchTheme(const QString &name) {
  QString styleName;
  QPalette palette;
  if (name == "Default") {
    styleName = "Windows";
    palette = MakePalette(QColor(212, 208, 200), QColor(212, 208, 200), QColor(10, 36, 106));
  } else if (name == "OfficeXP") {
    styleName = "Windows";
    palette = MakePalette(QColor(239, 237, 222), QColor(246, 245, 240), QColor(49, 106, 197));
  } else if (name == "Office2003") {
    styleName = "Fusion";
    palette = MakePalette(QColor(222, 234, 250), QColor(203, 225, 252), QColor(59, 110, 186));
  } else if (name == "Aluminum") {
    styleName = "Fusion";
    palette = MakePalette(QColor(206, 208, 212), QColor(222, 223, 226), QColor(96, 104, 118));
  } else {
    return false;
  }
  // Without a QApplication, for example in a core-only run, nothing is applied, yet the name is
  // still recorded and true is returned.
  if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
    // When the style cannot be created, the current style stays and only the palette changes.
    if (QStyle *style = QStyleFactory::create(styleName)) QApplication::setStyle(style);
    QApplication::setPalette(palette);
  }
  Current() = name;
  return true;
}

}  // namespace quilo
