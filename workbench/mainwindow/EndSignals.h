// TERM, HUP and INT while the program runs. The handler only notes the signal in a pipe; the
// event loop reads the pipe and ends the program in order. A second signal while it ends ends it
// at once. A signal that the program was started to ignore (nohup, a background job) stays ignored.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace quilo {

// One at a time: the handlers are the process's.
class TEndSignals : public QObject {
 public:
  explicit TEndSignals(std::function<void(int signal)> onSignal, QObject *parent = nullptr);
  // Puts back the handlers that were there before.
  ~TEndSignals() override;

 private:
  void Read();

  std::function<void(int)> onSignal_;
  QSocketNotifier *notifier_ = nullptr;
};

}  // namespace quilo
