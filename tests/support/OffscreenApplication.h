// The one QApplication of a Qt test program, offscreen unless the environment names a platform.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <string>

namespace quilo::test {

inline void EnsureOffscreenApplication(const char *programName) {
  if (QCoreApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static std::string name = programName;
  static char *argv[] = {name.data(), nullptr};
  static QApplication *app = new QApplication(argc, argv);  // lives as long as the program
  (void)app;
}

}  // namespace quilo::test
