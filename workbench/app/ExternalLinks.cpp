/*
 * Routes every external open through one replaceable function: a stored, non-empty opener takes
 * each URL; otherwise the desktop service opens it.
 */
#include "workbench/app/ExternalLinks.h"

#include <QDesktopServices>

namespace quilo {

namespace {
std::function<bool(const QUrl &)> &Opener() {
  static std::function<bool(const QUrl &)> opener;
  return opener;
}
}  // namespace

bool OpenExternalUrl(const QUrl &url) {
  if (Opener()) return Opener()(url);
  return QDesktopServices::openUrl(url);
}

void SetExternalUrlOpener(std::function<bool(const QUrl &)> opener) { Opener() = std::move(opener); }

}  // namespace quilo
