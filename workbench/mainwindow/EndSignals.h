// TERM, HUP and INT while the program runs. The handler only notes the signal in a pipe; the
// event loop reads the pipe and ends the program in order. Another signal while it ends does not
// cut that short; an ordered end still running after a limit (10 seconds) ends at once, with the
// first signal. A signal that the program was started to ignore (nohup, a background job) stays
// ignored.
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

  // The limit of an ordered end, in seconds (tests shorten it).
  static void SetOrderedEndLimit(unsigned seconds);

 private:
  void Read();

  std::function<void(int)> onSignal_;
  QSocketNotifier *notifier_ = nullptr;
};

}  // namespace quilo
