// Seam of the editing tools: replaced by their own file when they are wired into the main window.
// The document operations are in MainDocuments.cpp.
#include <QWidget>

#include "workbench/MainWindow.h"

namespace quilo {

void Tmain::ResetEditTool() {}

}  // namespace quilo
