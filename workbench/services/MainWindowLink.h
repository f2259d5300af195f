// A room reaches the program's main window only through an interface of its own, looked up
// each time it is asked for: the window is made and replaced at run time (and tests put windows
// of their own in). The main window's room installs the lookups; until then every one gives null.
#pragma once

namespace quilo {

template <class Interface>
struct TMainWindowLink {
  static inline Interface *(*Lookup)() = nullptr;
  static Interface *Get() { return Lookup ? Lookup() : nullptr; }
};

}  // namespace quilo
