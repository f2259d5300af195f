// The pictures of the main window's design, drawn in code: the program icon, the internet
// picture of the new-version question, the small status images and the command images.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quilo {

QIcon ProgramIcon();
QPixmap InternetPicture();
// The small image list by its fixed indexes: 0 error, 1 information, 2 running, 3 current command,
// 4 next command, 6 warning, 8 breakpoint enabled, 9 breakpoint disabled, 10 breakpoint reached;
// other indexes give an empty icon.
QIcon MiniImage(int index);
// The image of a command of the main window, by the action's name; empty when it has none.
QIcon CommandImage(const QString &actionName);

}  // namespace quilo
