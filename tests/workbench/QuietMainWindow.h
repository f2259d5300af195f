// The main window without what reaches outside the test: usage statistics, the version check,
// the first-start About window and the help page.
#pragma once

#include "workbench/mainwindow/MainWindow.h"

namespace quilo::test {

class QuietMain : public Tmain {
 public:
  void SendUsageStatistic(const QString &, const QString &, bool) override {}
  void StartUpdateCheck() override {}
  void ShowStartupAbout() override {}
  void NavigateHelpPage(const QString &) override {}
};

}  // namespace quilo::test
