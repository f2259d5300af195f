/*
 * Shows every modal dialog through one runner and keeps a stack of the open ones, so
 * TerminateApplication can close them all and later RunModal calls return mrCancel at once.
 */
#include "installer/setup/ModalRunner.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <vector>

namespace quilo {

namespace {

TModalRunner &Runner() {
  static TModalRunner runner;
  return runner;
}

bool terminated = false;
// Entries turn null when a dialog is deleted while open, so the closing loop skips them.
std::vector<QPointer<QDialog>> openDialogs;

}  // namespace

int RunModal(QDialog &dialog) {
  if (terminated) return mrCancel;
  openDialogs.push_back(&dialog);
  dialog.setResult(mrNone);
  const int result = Runner() ? Runner()(dialog) : dialog.exec();
  openDialogs.pop_back();
  return terminated ? int(mrCancel) : result;
}

void SetModalRunner(TModalRunner runner) { Runner() = std::move(runner); }

void TerminateApplication() {
  terminated = true;
  for (const QPointer<QDialog> &dialog : openDialogs)
    if (dialog) dialog->done(mrCancel);
  // Ends a running event loop; harmless when none runs.
  QCoreApplication::exit(0);
}

bool ApplicationTerminated() { return terminated; }

void ResetApplicationTerminated() { terminated = false; }

}  // namespace quilo
