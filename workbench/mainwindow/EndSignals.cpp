/*
 * Routes TERM, HUP and INT into the Qt event loop through a pipe. The handler writes the signal as
 * one byte to a nonblocking pipe and arms an alarm. A QSocketNotifier on the read end calls Read,
 * which passes the first signal to the callback. Only the first signal is recorded; if the alarm
 * fires while it is still recorded, OnOverdue ends the process with that signal's default action.
 * All state is file-global, shared by the handlers and the one live instance; the destructor
 * restores the previous handlers and closes the pipe.
 */
#include "workbench/mainwindow/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace quilo {

namespace {

// The index into kSignals is also the index into gPrevious and gInstalled.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr size_t kCount = std::size(kSignals);

int gPipe[2] = {-1, -1};
std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");
unsigned gLimitSeconds = 10;
struct sigaction gPrevious[kCount];
bool gInstalled[kCount] = {};
struct sigaction gPreviousAlarm;
bool gAlarmInstalled = false;

// Only async-signal-safe calls here.
extern "C" void OnEndSignal(int signal) {
  int none = 0;
  // Two signals at once (a terminal and a desktop session closing) may arrive on two threads.
  if (!gReceived.compare_exchange_strong(none, signal)) return;  // its ordered end runs already
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
  // The alarm is armed once, so the limit counts from the first signal.
  alarm(gLimitSeconds);
  // Restores errno because the handler interrupts arbitrary code that may read it.
  errno = saved;
}

// The ordered end did not finish in time: the first signal ends the program at once.
extern "C" void OnOverdue(int) {
  const int signal = gReceived.load();
  if (!signal) return;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // Unblocks the signal so raise delivers it now, under the default action just restored.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

}  // namespace

void TEndSignals::SetOrderedEndLimit(unsigned seconds) { gLimitSeconds = seconds; }

TEndSignals::TEndSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  gReceived = 0;
  // O_NONBLOCK keeps the handler's write from blocking and lets Read stop at an empty pipe.
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    // Without a pipe no handler is installed, and the signals keep their earlier behaviour.
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  struct sigaction overdue {};
  overdue.sa_handler = OnOverdue;
  sigemptyset(&overdue.sa_mask);
  gAlarmInstalled = sigaction(SIGALRM, &overdue, &gPreviousAlarm) == 0;
  for (size_t i = 0; i < kCount; ++i) {
    struct sigaction before {};
    // A signal already ignored keeps being ignored.
    if (sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    gInstalled[i] = sigaction(kSignals[i], &action, &gPrevious[i]) == 0;
  }
}

TEndSignals::~TEndSignals() {
  for (size_t i = 0; i < kCount; ++i)
    if (gInstalled[i]) {
      sigaction(kSignals[i], &gPrevious[i], nullptr);
      gInstalled[i] = false;
    }
  // Cancels a pending limit before SIGALRM's previous handler returns.
  alarm(0);
  if (gAlarmInstalled) {
    sigaction(SIGALRM, &gPreviousAlarm, nullptr);
    gAlarmInstalled = false;
  }
  // The notifier goes before the descriptor it watches is closed.
  delete notifier_;
  for (int &fd : gPipe)
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
}

void TEndSignals::Read() {
  int signal = 0;
  unsigned char byte = 0;
  // Drains every queued byte but keeps only the first.
  while (::read(gPipe[0], &byte, 1) == 1)
    if (!signal) signal = byte;
  if (signal && onSignal_) onSignal_(signal);
}

}  // namespace quilo
