#include "tools/quilo-run/RunnerCommands.h"

namespace quilo::runner {

int PrintTree(const std::string &, std::ostream &out) {
  out << "~\n";
  return 0;
}

}  // namespace quilo::runner
