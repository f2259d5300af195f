// quilo-extension-check: reads an extension library in a process of its own for the extension
// manager, so that a library that crashes or hangs while it is loaded, named or asked for its
// functions ends only this program.
//   quilo-extension-check <library file>
// Exit status 0: the name and the description (code page 1250 bytes as the library wrote them),
// the number of its functions, then the name and the description of each function, on standard
// output, each followed by a zero byte. 1: why the file is no extension library, one line.
// 2: wrong arguments.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "exthost/ExtensionCheck.h"
#include "tools/ToolArguments.h"

namespace {

bool WriteAll(int fd, const std::string &text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (!quilo::ToolArgumentsFit(argc, argv, argc == 2, argc > 0 ? argv[0] : "quilo-extension-check", "<library file>"))
    return 2;
  // The answer keeps the real standard output (closed in any program the library starts);
  // whatever the library prints goes to standard error.
  const int answer = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (answer < 0 || ::dup2(2, 1) < 0) {
    std::perror("quilo-extension-check");
    return 2;
  }
  const quilo::ExtensionCheckResult result = quilo::ReadExtensionHere(argv[1]);
  const bool passed = result.Problem.empty();
  const std::string text = passed ? quilo::ExtensionCheckAnswer(result)
                                  : result.Problem.substr(0, quilo::kMaxExtensionCheckReason) + "\n";
  if (!WriteAll(answer, text)) return 2;
  return passed ? 0 : 1;
}
