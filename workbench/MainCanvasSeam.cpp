// Seam of the hover hints: replaced by their own file.
#include "workbench/MainWindow.h"

namespace quilo {

void Tmain::InstallHoverHints() {}

}  // namespace quilo
