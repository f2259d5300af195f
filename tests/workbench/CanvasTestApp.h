// One QApplication for the canvas tests (fonts and widgets need it), offscreen.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace quilo {

inline void EnsureCanvasTestApp() {
  if (QCoreApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "workbench_tests";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace quilo
