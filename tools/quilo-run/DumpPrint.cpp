#include "tools/quilo-run/RunnerCommands.h"

namespace quilo::runner {

int PrintDump(const std::string &, std::ostream &, std::ostream &err) {
  err << "quilo-run: documents cannot be read yet\n";
  return 3;
}

}  // namespace quilo::runner
