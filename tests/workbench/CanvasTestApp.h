// One QApplication for the canvas tests (fonts and widgets need it), offscreen.
#pragma once

#include "tests/support/OffscreenApplication.h"

namespace quilo {

inline void EnsureCanvasTestApp() { test::EnsureOffscreenApplication("workbench_tests"); }

}  // namespace quilo
