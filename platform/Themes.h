// Toolbar and menu themes: each name stands for a Qt style with a palette of its own.
#pragma once

#include <QString>
#include <QStringList>

namespace quilo {

// "Default", "OfficeXP", "Office2003", "Aluminum".
QStringList ThemeNames();
// "Default" until another theme is switched on.
QString CurrentThemeName();
// Applies the theme to the whole application; an unknown name changes nothing (false).
bool SwitchTheme(const QString &name);

}  // namespace quilo
