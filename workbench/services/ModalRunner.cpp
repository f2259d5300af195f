/*
 * Holds one runner in a function-local static. RunModal calls the runner when one is set and
 * QDialog::exec otherwise. SetModalRunner swaps in a new runner and hands back the old one, so a
 * test can restore it.
 */
#include "workbench/services/ModalRunner.h"

namespace quilo {

namespace {
TModalRunner &Runner() {
  static TModalRunner runner;
  return runner;
}
}  // namespace

int RunModal(QDialog &dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

TModalRunner SetModalRunner(TModalRunner runner) {
  TModalRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

}  // namespace quilo
