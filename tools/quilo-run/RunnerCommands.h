// The runner's commands, one file each; main.cpp only reads the command line.
#pragma once

#include <ostream>
#include <string>

namespace quilo::runner {

// Prints the expression tree of a UTF-8 expression; returns the exit status.
int PrintTree(const std::string &exprUtf8, std::ostream &out);

// Prints the blocks of a document; returns the exit status (3 when it cannot be read).
int PrintDump(const std::string &path, std::ostream &out, std::ostream &err);

}  // namespace quilo::runner
