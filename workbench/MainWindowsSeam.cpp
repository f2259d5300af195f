// Seam of the windows beside the main one (block text editor, navigator; the analysis panel and
// the input/output dialog are made with the run controller) and of the number-conversion picture: replaced by their files.
#include "workbench/MainWindow.h"

namespace quilo {

void Tmain::CreateToolWindows() {}
void Tmain::ResetBlockEditorState() {}
void Tmain::SetConversionLabelsEnglish() {}

}  // namespace quilo
