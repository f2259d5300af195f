// quilo-run: drives the algorithm-language core from a terminal, without any window.
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>

#include "language/text/Cp1250.h"
#include "tools/quilo-run/RunnerCommands.h"
#include "tools/quilo-run/StandardStreams.h"

namespace {

// Prints the options accepted by Main to the given stream: standard output for --help, standard
// error after an unknown option.
void Usage(std::ostream &to) {
  to << "usage: quilo-run [--vars] [--listing] [--eval EXPR]... [--tree EXPR] [--dump]\n"
        "                 [--events] [--break B:L[:COND]]... [--no-dynamic-arrays]\n"
        "                 [--case-insensitive] [--decimal-separator C] [--program-dir DIR]\n"
        "                 [DOCUMENT.alg]\n";
}

namespace r = quilo::runner;

// Parses the arguments in order and runs one command. --tree wins over --dump, and --dump wins
// over a run. Argument errors go to std::cerr and return kExitUnreadable.
int Main(int argc, char **argv, std::istream &in, std::ostream &out) {
  std::vector<std::string> args(argv + 1, argv + argc);
  r::RunOptions options;
  std::string treeExpr;
  bool tree = false, dump = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // Consumes the next argument by advancing i, so a value such as "--vars" after --eval is taken
    // as the value and not as an option.
    auto value = [&](const char *opt) -> const std::string * {
      if (i + 1 >= args.size()) {
        std::cerr << "quilo-run: " << opt << " needs a value\n";
        return nullptr;
      }
      return &args[++i];
    };
    const std::string *v = nullptr;
    if (a == "--tree") {
      if (!(v = value("--tree"))) return r::kExitUnreadable;
      tree = true;
      treeExpr = *v;
    } else if (a == "--dump") {
      dump = true;
    } else if (a == "--vars") {
      options.vars = true;
    } else if (a == "--listing") {
      options.listing = true;
    } else if (a == "--events") {
      options.events = true;
    } else if (a == "--eval") {
      if (!(v = value("--eval"))) return r::kExitUnreadable;
      options.evals.push_back(*v);
    } else if (a == "--break") {
      if (!(v = value("--break"))) return r::kExitUnreadable;
      options.breaks.push_back(*v);
    } else if (a == "--no-dynamic-arrays") {
      options.dynamicArrays = false;
    } else if (a == "--case-insensitive") {
      options.caseSensitive = false;
    } else if (a == "--decimal-separator") {
      if (!(v = value("--decimal-separator"))) return r::kExitUnreadable;
      // The separator is measured after conversion to the single-byte encoding, so it must convert
      // to exactly one byte.
      const std::string sep = quilo::Utf8ToCp1250(*v);
      if (sep.size() != 1) {
        std::cerr << "quilo-run: --decimal-separator needs one character\n";
        return r::kExitUnreadable;
      }
      options.decimalSeparator = sep[0];
    } else if (a == "--program-dir") {
      if (!(v = value("--program-dir"))) return r::kExitUnreadable;
      options.programDir = *v;
    } else if (a == "--help" || a == "-h") {
      Usage(out);
      return r::kExitOk;
    } else if (a.size() > 1 && a[0] == '-') {
      std::cerr << "quilo-run: unknown option " << a << "\n";
      Usage(std::cerr);
      return r::kExitUnreadable;
    } else {
      // Each plain argument replaces the one before it, so the last one is the document.
      options.document = a;
    }
  }
  // With --tree, the document and the run options are ignored.
  if (tree) return r::PrintTree(treeExpr, out);
  if (dump) {
    if (options.document.empty()) {
      std::cerr << "quilo-run: --dump needs a document\n";
      return r::kExitUnreadable;
    }
    return r::PrintDump(options.document, out, std::cerr);
  }
  return r::RunDocument(options, in, out, std::cerr);
}

// What the command wrote is lost when standard output could not take it: that, and not the
// command's own status, is the outcome.
int Finish(int status, std::ostream &out) {
  // The flush makes the buffer drain; a failed write leaves the stream failed, and that replaces
  // the command's status.
  out.flush();
  if (!out) {
    std::cerr << "Error: writing standard output failed: " << r::StreamFailure(out) << '\n';
    return r::kExitStreamFailed;
  }
  return status;
}

}  // namespace

int main(int argc, char **argv) {
  // Unsyncing is safe because standard input and output go through the descriptor buffers below,
  // and not through stdio.
  std::ios::sync_with_stdio(false);
  // This has to come before anything opens a file, or a closed 0, 1 or 2 could be handed to that
  // file.
  const int inputClosed = r::KeepStandardDescriptor(0, O_RDONLY);
  const int outputClosed = r::KeepStandardDescriptor(1, O_WRONLY);
  r::KeepStandardDescriptor(2, O_WRONLY);
  // A closed input gets EBADF as its reason, so reads fail instead of seeing the empty /dev/null
  // as an ordinary end.
  r::TDescriptorInput input(0, inputClosed);
  r::TDescriptorOutput output(1, outputClosed);
  std::istream in(&input);
  std::ostream out(&output);
  // Whatever runs out of memory outside a run ends with a message, never with an abort.
  int status;
  try {
    status = Main(argc, argv, in, out);
  } catch (const std::bad_alloc &) {
    // A length_error from an oversized container is reported the same way as bad_alloc.
    status = r::OutOfMemory(std::cerr);
  } catch (const std::length_error &) {
    status = r::OutOfMemory(std::cerr);
  }
  // Output is checked even when the command failed, since a lost write overrides any status.
  return Finish(status, out);
}
