// Seam of the windows beside the main one (block text editor, analysis panel with its console,
// navigator, input/output dialog) and of the number-conversion picture: replaced by their files.
#include "workbench/MainWindow.h"

namespace quilo {

void Tmain::CreateToolWindows() {}
bool Tmain::ConsoleInputMode() const { return false; }
QWidget *Tmain::ConsoleEdit() const { return nullptr; }
void Tmain::ResetBlockEditorState() {}
void Tmain::SetConversionLabelsEnglish() {}

}  // namespace quilo
