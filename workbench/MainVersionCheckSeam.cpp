// Seam of the version check, the usage statistics and the About window: replaced by their files.
#include "workbench/MainWindow.h"

namespace quilo {

void Tmain::StartUpdateCheck() {}
void Tmain::SendUsageStatistic(const QString &, const QString &, bool) {}
void Tmain::ShowStartupAbout() {}

}  // namespace quilo
