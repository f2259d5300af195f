// The arguments of the build's tools: names of files and folders only. One that starts with "-" is
// an option none of them knows, refused before anything is written, so that "--help" never
// becomes a folder of examples.
#pragma once

#include <cstdio>

namespace quilo {

// True when no argument is an option and the count fits; otherwise says what is wrong on standard
// error, with the usage ("NAME USAGE").
inline bool ToolArgumentsFit(int argc, char **argv, bool countFits, const char *name, const char *usage) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n", name, argv[i]);
      countFits = false;
      break;
    }
  if (!countFits) std::fprintf(stderr, "usage: %s %s\n", name, usage);
  return countFits;
}

}  // namespace quilo
