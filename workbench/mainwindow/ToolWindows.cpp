// The windows beside the main one (block text editor, navigator) and the number-conversion picture;
// the analysis panel and the input/output dialog are made with the run controller.
#include "workbench/mainwindow/MainWindow.h"

namespace quilo {

void Tmain::CreateToolWindows() {}
void Tmain::ResetBlockEditorState() {}
void Tmain::SetConversionLabelsEnglish() {}

}  // namespace quilo
