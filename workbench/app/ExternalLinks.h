// Web pages, mail and documents opened in the user's own programs (never through a shell).
#pragma once

#include <QUrl>
#include <functional>

namespace quilo {

// False when nothing could open it; the callers show nothing then.
bool OpenExternalUrl(const QUrl &url);

// Tests catch the requests instead of starting programs; an empty function restores the desktop's.
void SetExternalUrlOpener(std::function<bool(const QUrl &)> opener);

}  // namespace quilo
