// The editing tools of the flowchart canvas as the main window resets them.
// The document operations are in documents/DocumentActions.cpp.
#include <QWidget>

#include "workbench/mainwindow/MainWindow.h"

namespace quilo {

void Tmain::ResetEditTool() {}

}  // namespace quilo
