// The installer's font and its pictures (drawn here, so the program carries no image files).
#pragma once

#include <QIcon>
#include <QImage>

class QWidget;

namespace quilo {

// "Tahoma" at 8 points (a similar face where it is missing).
void SetInstallerFont(QWidget *widget);

// The program's icon, the wizard's side picture (186 x 295) and the background's banner of the
// given width (137 pixels high).
QIcon InstallerIcon();
QImage WizardPicture();
QImage BannerPicture(int width);

}  // namespace quilo
