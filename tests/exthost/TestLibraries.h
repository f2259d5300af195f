// Where the test libraries are built, and a module that is released at the end of a test.
#pragma once

#include <string>

#include "language/ExtensionModules.h"
#include "language/PlugInEntry.h"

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

// The framework-built test library loaded for the test, and its enabled entry "Test".
struct LoadedTestExtension {
  LoadedTestExtension() : module("QuiloTestExt.so") {
    entry.Name.Assign("Test");
    entry.FileName.Assign("QuiloTestExt.so");
    entry.Enabled = 1;
    entry.Handle = module.id();
  }

  LoadedModule module;
  TPlugInEntry entry;
};

}  // namespace quilo::testing
