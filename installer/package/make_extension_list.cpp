// Writes the extension list ("vxdllin.dat") of a program folder: one enabled record per library
// named, with the name and description the library itself gives when it is in "Extensions".
//   make_extension_list PROGRAM_FOLDER LIBRARY...
#include <cstdio>
#include <filesystem>
#include <string>

#include "exthost/ExtensionList.h"
#include "tools/ToolArguments.h"

int main(int argc, char **argv) {
  if (!quilo::ToolArgumentsFit(argc, argv, argc >= 2, "make_extension_list", "PROGRAM_FOLDER LIBRARY...")) return 2;
  quilo::ExtensionHost host{std::filesystem::path(argv[1])};
  host.SetPaths();
  for (int i = 2; i < argc; ++i) {
    quilo::TPlugInEntry entry;
    entry.FileName.Assign(argv[i]);
    entry.Enabled = 1;
    host.ReadExtensionInfo(entry);
    host.ReleaseExtension(entry);
    entry.Handle = 0;
    if (entry.Name.Length == 0) std::fprintf(stderr, "make_extension_list: %s gives no name\n", argv[i]);
    host.ExtensionList.push_back(entry);
  }
  if (!host.SaveExtensionList()) {
    std::fprintf(stderr, "make_extension_list: %s\n", host.LastError().c_str());
    return 1;
  }
  return 0;
}
