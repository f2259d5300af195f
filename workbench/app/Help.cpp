// Help opens the manual that ships in the program's "Help" folder.
#include <QUrl>

#include "platform/ProgramFolder.h"
#include "workbench/app/ExternalLinks.h"
#include "workbench/mainwindow/MainWindow.h"

namespace quilo {

QString ManualPath() { return QString::fromStdString(ProgramFile("Help/Quilo 1.1.02.pdf")); }

void Tmain::ActionPomocExecute() { OpenExternalUrl(QUrl::fromLocalFile(ManualPath())); }

}  // namespace quilo
