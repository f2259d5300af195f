// quilo-run: drives the algorithm-language core from a terminal, without any window.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/quilo-run/RunnerCommands.h"

namespace {

void Usage() {
  std::cerr << "usage: quilo-run [--vars] [--listing] [--eval EXPR]... [--tree EXPR] [--dump]\n"
               "                 [--events] [--break B:L[:COND]]... [--no-dynamic-arrays]\n"
               "                 [--case-insensitive] [--decimal-separator C] [--program-dir DIR]\n"
               "                 [DOCUMENT.alg]\n";
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string document, treeExpr;
  bool tree = false, dump = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    auto needValue = [&](const char *opt) -> const std::string * {
      if (i + 1 >= args.size()) {
        std::cerr << "quilo-run: " << opt << " needs a value\n";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--tree") {
      const std::string *v = needValue("--tree");
      if (!v) return 3;
      tree = true;
      treeExpr = *v;
    } else if (a == "--dump") {
      dump = true;
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-' && a.size() > 1) {
      std::cerr << "quilo-run: unknown option " << a << "\n";
      Usage();
      return 3;
    } else {
      document = a;
    }
  }
  if (tree) return quilo::runner::PrintTree(treeExpr, std::cout);
  if (dump) {
    if (document.empty()) {
      std::cerr << "quilo-run: --dump needs a document\n";
      return 3;
    }
    return quilo::runner::PrintDump(document, std::cout, std::cerr);
  }
  std::cerr << "quilo-run: running documents is not available yet\n";
  return 1;
}
