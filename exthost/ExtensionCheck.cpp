#include "exthost/ExtensionCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>
#include <thread>

#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"

extern char **environ;

namespace quilo {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

// More than the longest answer: a name of 519 bytes, a description of 4103, a count and three
// zeros, or a reason of kMaxExtensionCheckReason bytes.
constexpr size_t kMaxAnswer = 8192;

std::string Duration(milliseconds t) {
  const auto ms = t.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " milliseconds";
}

// Spawns program with the file as its only argument: standard input and error on /dev/null,
// standard output into outFd. Signals start at their defaults, whatever this process ignores.
int Spawn(const std::string &program, const std::string &file, int outFd, pid_t &pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string arg0 = program, arg1 = file;
  char *argv[] = {arg0.data(), arg1.data(), nullptr};
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

}  // namespace

fs::path ExtensionCheckProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(kExtensionCheckProgramName) : self.parent_path() / kExtensionCheckProgramName;
}

ExtensionCheckResult CheckExtensionApart(const fs::path &library, milliseconds timeout, const fs::path &program) {
  ExtensionCheckResult result;
  std::error_code ec;
  // Absolute, so that the program takes this file and never searches the library path.
  const fs::path path = fs::absolute(library, ec);
  if (ec) {
    result.Problem = library.string() + ": " + ec.message();
    return result;
  }
  const std::string cannotStart = "the checking program " + program.string() + " cannot be started: ";
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.Problem = cannotStart + std::strerror(errno);
    return result;
  }
  pid_t pid = 0;
  const int spawnError = Spawn(program.string(), path.string(), fds[1], pid);
  ::close(fds[1]);
  if (spawnError != 0) {
    ::close(fds[0]);
    result.Problem = cannotStart + std::strerror(spawnError);
    return result;
  }

  const auto deadline = steady_clock::now() + timeout;
  auto left = [&] { return std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count(); };
  std::string answer;
  bool overflow = false, timedOut = false;
  char buffer[4096];
  for (;;) {
    const auto wait = left();
    if (wait <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, int(std::min<long long>(wait, INT_MAX)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    // Read on past the bound, so that the program is not held up writing.
    if (overflow || answer.size() + size_t(n) > kMaxAnswer) overflow = true;
    else answer.append(buffer, size_t(n));
  }
  ::close(fds[0]);

  int status = 0;
  bool ended = false, lost = false;
  for (auto pause = milliseconds(1); !timedOut;) {
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      ended = true;
      break;
    }
    if (w < 0 && errno != EINTR) {
      lost = true;  // reaped elsewhere (SIGCHLD ignored): only the answer tells
      break;
    }
    if (left() <= 0) timedOut = true;
    else std::this_thread::sleep_for(pause = std::min(pause * 2, milliseconds(20)));
  }
  if (!ended && !lost) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  if (timedOut) {
    result.Problem = "it did not finish within " + Duration(timeout);
  } else if (ended && WIFSIGNALED(status)) {
    result.Problem = std::string("it crashed the checking program (") + ::strsignal(WTERMSIG(status)) + ")";
  } else if ((lost || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) && !overflow &&
             ParseExtensionCheckAnswer(answer, result)) {
    result.Problem.clear();
  } else if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 1 && !overflow && !answer.empty() &&
             answer.find('\0') == std::string::npos) {
    // The program's own reason, one line.
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    result.Problem = answer;
  } else {
    result.Problem = "it ended the checking program without an answer";
    if (ended && WIFEXITED(status)) result.Problem += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  }
  if (!result.Problem.empty()) {
    result.Name.clear();
    result.Description.clear();
    result.Functions = 0;
  }
  return result;
}

ExtensionCheckResult ReadExtensionHere(const fs::path &library) {
  ExtensionCheckResult result;
  std::error_code ec;
  const fs::path path = fs::absolute(library, ec);
  if (ec) {
    result.Problem = library.string() + ": " + ec.message();
    return result;
  }
  const uint32_t module = LoadExtensionModule(path.string());
  if (module == 0) {
    result.Problem = LastExtensionLoadError();
    return result;
  }
  bool any = false;
  for (int e = 0; e < int(ExtensionEntry::Count) && !any; ++e)
    any = ExtensionModuleEntry(module, ExtensionEntry(e)) != nullptr;
  if (!any) {
    result.Problem = "it exports none of the entry points of a Quilo extension";
  } else {
    result.Name = DllPobierzNazwe(module);
    result.Description = DllPobierzOpis(module);
    // The walk the manager makes when the library's line is selected.
    for (std::string name = DllPobierzPierwszaFunkcje(module); !name.empty();
         name = DllPobierzNastepnaFunkcje(module)) {
      DllPobierzOpisFunkcji(module);
      if (++result.Functions > kMaxExtensionFunctions) {
        result.Problem = "its list of functions does not end";
        break;
      }
    }
  }
  ReleaseExtensionModule(module);
  return result;
}

std::string ExtensionCheckAnswer(const ExtensionCheckResult &result) {
  std::string answer = result.Name;
  answer += '\0';
  answer += result.Description;
  answer += '\0';
  answer += std::to_string(result.Functions);
  answer += '\0';
  return answer;
}

bool ParseExtensionCheckAnswer(const std::string &answer, ExtensionCheckResult &result) {
  const size_t a = answer.find('\0');
  const size_t b = a == std::string::npos ? a : answer.find('\0', a + 1);
  const size_t c = b == std::string::npos ? b : answer.find('\0', b + 1);
  if (c == std::string::npos || c + 1 != answer.size()) return false;
  const std::string count = answer.substr(b + 1, c - b - 1);
  const auto digit = [](char d) { return d >= '0' && d <= '9'; };
  if (count.empty() || count.size() > 6 || !std::all_of(count.begin(), count.end(), digit)) return false;
  const int functions = std::stoi(count);
  if (functions > kMaxExtensionFunctions) return false;
  result.Name = answer.substr(0, a);
  result.Description = answer.substr(a + 1, b - a - 1);
  result.Functions = functions;
  return true;
}

}  // namespace quilo
