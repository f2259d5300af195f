#include "workbench/mainwindow/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace quilo {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr size_t kCount = std::size(kSignals);

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gReceived = 0;
struct sigaction gPrevious[kCount];
bool gInstalled[kCount] = {};

// Only async-signal-safe calls here.
extern "C" void OnEndSignal(int signal) {
  if (gReceived) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);  // delivered as the handler returns
    return;
  }
  gReceived = signal;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TEndSignals::TEndSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  gReceived = 0;
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  for (size_t i = 0; i < kCount; ++i) {
    struct sigaction before {};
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
  while (::read(gPipe[0], &byte, 1) == 1)
    if (!signal) signal = byte;
  if (signal && onSignal_) onSignal_(signal);
}

}  // namespace quilo
