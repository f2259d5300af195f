// The main window without what reaches outside the test: usage statistics, the version check,
// the first-start About window and the help page; and the making and showing of one.
#pragma once

#include <QCoreApplication>
#include <memory>

#include "workbench/mainwindow/MainWindow.h"

namespace quilo::test {

class QuietMain : public Tmain {
 public:
  void SendUsageStatistic(const QString &, const QString &, bool) override {}
  void StartUpdateCheck() override {}
  void ShowStartupAbout() override {}
  void NavigateHelpPage(const QString &) override {}
};

// Also without extensions and without writing the layout file.
class QuietMainAlone : public QuietMain {
 public:
  void LoadExtensions() override {}
  void UnloadExtensions() override {}
  void SaveWindowLayout() override {}
};

// Makes a main window as start-up does (`main` points at it), its tool windows too when asked.
template <class Main = QuietMain>
std::unique_ptr<Main> MakeMainWindow(bool toolWindows = false) {
  auto w = std::make_unique<Main>();
  main = w.get();
  w->FormCreate();
  if (toolWindows) w->CreateToolWindows();
  return w;
}

// Shows the window at the size the tests' places assume and lets it lay itself out.
inline void ShowMainWindow(QWidget &w) {
  w.resize(1100, 760);
  w.show();
  QCoreApplication::processEvents();
}

}  // namespace quilo::test
