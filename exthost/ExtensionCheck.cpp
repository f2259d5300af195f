#include "exthost/ExtensionCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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
// zeros, the functions' texts, or a reason of kMaxExtensionCheckReason bytes.
constexpr size_t kMaxAnswer = 8192 + kMaxExtensionCheckListing + 2048;

std::string Duration(milliseconds t) {
  const auto ms = t.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " milliseconds";
}

// Starts program with the file as its only argument: standard input and error on /dev/null,
// standard output into outFd. Signals start at their defaults, whatever this process ignores. The
// program is killed when the calling thread ends, so that a library that hangs in it never
// outlives the workbench; 0 or the error that kept it from starting.
int Spawn(const std::string &program, const std::string &file, int outFd, pid_t &pid) {
  std::string arg0 = program, arg1 = file;
  char *argv[] = {arg0.data(), arg1.data(), nullptr};
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t parent = ::getpid();
  sigset_t all, before;
  sigfillset(&all);
  // No handler of this process may run in the child before it is replaced.
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe after fork in a program with threads, up to exec.
    int error = 0;
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) error = errno;
    if (!error && ::getppid() != parent) error = ESRCH;  // the parent has gone already
    const int null = error ? -1 : ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (!error && null < 0) error = errno;
    if (!error && (::dup2(null, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(null, 2) < 0)) error = errno;
    if (!error) {
      struct sigaction standard {};
      standard.sa_handler = SIG_DFL;
      sigemptyset(&standard.sa_mask);
      for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &standard, nullptr);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execve(program.c_str(), argv, environ);
      error = errno;
    }
    [[maybe_unused]] const ssize_t told = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  const int forkError = pid < 0 ? errno : 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(report[1]);
  if (forkError != 0) {
    ::close(report[0]);
    return forkError;
  }
  // Closed by exec: nothing to read. Otherwise the child's error.
  int error = 0;
  ssize_t n;
  while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n == ssize_t(sizeof error) && error != 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return error;
  }
  return 0;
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
    result.FunctionList.clear();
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
    size_t listing = 0;
    for (std::string name = DllPobierzPierwszaFunkcje(module); !name.empty();
         name = DllPobierzNastepnaFunkcje(module)) {
      std::string description = DllPobierzOpisFunkcji(module);
      if (++result.Functions > kMaxExtensionFunctions) {
        result.Problem = "its list of functions does not end";
        break;
      }
      listing += name.size() + description.size() + 2;
      if (listing <= kMaxExtensionCheckListing) result.FunctionList.emplace_back(std::move(name), std::move(description));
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
  for (const auto &[name, description] : result.FunctionList) {
    answer += name;
    answer += '\0';
    answer += description;
    answer += '\0';
  }
  return answer;
}

bool ParseExtensionCheckAnswer(const std::string &answer, ExtensionCheckResult &result) {
  const size_t a = answer.find('\0');
  const size_t b = a == std::string::npos ? a : answer.find('\0', a + 1);
  const size_t c = b == std::string::npos ? b : answer.find('\0', b + 1);
  if (c == std::string::npos) return false;
  const std::string count = answer.substr(b + 1, c - b - 1);
  const auto digit = [](char d) { return d >= '0' && d <= '9'; };
  if (count.empty() || count.size() > 6 || !std::all_of(count.begin(), count.end(), digit)) return false;
  const int functions = std::stoi(count);
  if (functions > kMaxExtensionFunctions) return false;
  // Then a name and a description for each function, as many as the answer holds.
  std::vector<std::pair<std::string, std::string>> list;
  for (size_t at = c + 1; at < answer.size();) {
    const size_t nameEnd = answer.find('\0', at);
    const size_t end = nameEnd == std::string::npos ? nameEnd : answer.find('\0', nameEnd + 1);
    if (end == std::string::npos || int(list.size()) >= functions) return false;
    list.emplace_back(answer.substr(at, nameEnd - at), answer.substr(nameEnd + 1, end - nameEnd - 1));
    at = end + 1;
  }
  result.Name = answer.substr(0, a);
  result.Description = answer.substr(a + 1, b - a - 1);
  result.Functions = functions;
  result.FunctionList = std::move(list);
  return true;
}

}  // namespace quilo
