// The background check for a newer version, the usage statistics and the About window shown at start.
#include "workbench/mainwindow/MainWindow.h"

namespace quilo {

void Tmain::StartUpdateCheck() {}
void Tmain::SendUsageStatistic(const QString &, const QString &, bool) {}
void Tmain::ShowStartupAbout() {}

}  // namespace quilo
