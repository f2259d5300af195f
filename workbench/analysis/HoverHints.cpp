// Hints under the pointer while an algorithm is analysed: variable values, function help, instructions.
#include "workbench/mainwindow/MainWindow.h"

namespace quilo {

void Tmain::InstallHoverHints() {}

}  // namespace quilo
