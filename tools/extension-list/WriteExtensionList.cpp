// Writes the extension list file "vxdllin.dat" that ships beside the program: one enabled record
// per library named on the command line, with the name and description the library reports.
//   write-extension-list <program folder> <library file>...
// The libraries must already be in <program folder>/Extensions; one that does not load is an
// error, so a broken library never ships silently.
#include <cstdio>
#include <string>

#include "exthost/ExtensionList.h"
#include "language/PlugInEntry.h"
#include "tools/ToolArguments.h"

int main(int argc, char **argv) {
  if (!quilo::ToolArgumentsFit(argc, argv, argc >= 3, argv[0], "<program folder> <library file>...")) return 2;
  quilo::ExtensionHost host(argv[1]);
  host.SetPaths();
  for (int i = 2; i < argc; ++i) {
    quilo::TPlugInEntry entry;
    entry.FileName.Assign(argv[i]);
    host.ReadExtensionInfo(entry);
    if (entry.Handle == 0) {
      std::fprintf(stderr, "%s: cannot load %s\n", argv[0], host.LibraryPath(entry).c_str());
      return 1;
    }
    host.ReleaseExtension(entry);
    entry.Enabled = 1;
    entry.Used = 0;
    entry.Handle = 0;
    host.ExtensionList.push_back(entry);
  }
  if (!host.SaveExtensionList()) {
    std::fprintf(stderr, "%s: %s\n", argv[0], host.LastError().c_str());
    return 1;
  }
  return 0;
}
