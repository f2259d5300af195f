// Where the test libraries are built, and a module that is released at the end of a test.
#pragma once

#include <string>

#include "language/ExtensionModules.h"

namespace quilo::testing {

inline std::string TestLibrary(const char *file) { return std::string(QUILO_TEST_EXTENSIONS_DIR) + "/" + file; }

class LoadedModule {
 public:
  explicit LoadedModule(const char *file) : id_(LoadExtensionModule(TestLibrary(file))) {}
  ~LoadedModule() { ReleaseExtensionModule(id_); }
  LoadedModule(const LoadedModule &) = delete;
  LoadedModule &operator=(const LoadedModule &) = delete;
  uint32_t id() const { return id_; }

 private:
  uint32_t id_;
};

}  // namespace quilo::testing
