// The pictures of the main window's design, drawn in code: the program icon, the internet
// picture of the new-version question, the small status images and the command images.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "workbench/canvas/MiniPictures.h"

namespace quilo {

QIcon ProgramIcon();
QPixmap InternetPicture();
// A picture of the small picture list, 16 x 16, drawn once; a place that holds none is empty.
const QImage &MiniPicture(TMiniPicture picture);
// The same picture as an icon, as the window's lists and menus take it.
QIcon MiniIcon(TMiniPicture picture);
// The image of a command of the main window, by the action's name; empty when it has none.
QIcon CommandImage(const QString &actionName);

}  // namespace quilo
