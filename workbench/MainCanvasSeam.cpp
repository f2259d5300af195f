// Seam of the flowchart canvas and its hover hints: replaced by their own files.
#include "workbench/MainWindow.h"

namespace quilo {

void Tmain::CreateDrawingBuffers() {}
void Tmain::InstallHoverHints() {}

}  // namespace quilo
