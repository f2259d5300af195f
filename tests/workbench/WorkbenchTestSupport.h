// Shared set-up of the Qt workbench tests: one offscreen QApplication with a pinned font DPI,
// a temporary program folder and a private registry location per test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/ProgramFolder.h"
#include "tests/support/ProgramFolderFixture.h"

namespace quilo::test {

inline QApplication &EnsureApplication() {
  static int argc = 1;
  static char name[] = "workbench_tests";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
  }
  return *qApp;
}

class ProgramFolderFixture : public ProgramFolderFixtureOf<EnsureApplication> {};

// Ends the event loop a test runs if it has not ended within the time, so a program that would
// never end fails the test instead of hanging the run.
class LoopWatchdog {
 public:
  explicit LoopWatchdog(int ms) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      fired_ = true;
      QCoreApplication::exit(3);
    });
    timer_.start(ms);
  }
  // True when the loop had to be ended.
  bool Stop() {
    timer_.stop();
    return fired_;
  }

 private:
  QTimer timer_;
  bool fired_ = false;
};

}  // namespace quilo::test
