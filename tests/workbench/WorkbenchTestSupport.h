// Shared set-up of the Qt workbench tests: one offscreen QApplication with a pinned font DPI,
// a temporary program folder and a private registry location per test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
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

}  // namespace quilo::test
