// Modal windows of the program are shown through one routine, so tests can answer them.
#pragma once

#include <QDialog>
#include <functional>

namespace quilo {

using TModalRunner = std::function<int(QDialog &)>;

// Shows the dialog modally (or hands it to the runner a test installed) and returns its result.
int RunModal(QDialog &dialog);

// An empty runner restores QDialog::exec. Returns the previous runner.
TModalRunner SetModalRunner(TModalRunner runner);

}  // namespace quilo
