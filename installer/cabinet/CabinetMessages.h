// The cabinet reader's error texts.
#pragma once

#include <string>

namespace quilo {

std::string FdiErrorText(int code);
std::string FciErrorText(int code);
// The operating system's text for an error code (errno).
std::string SystemErrorText(int code);
// "System Error.  Code: %d.\r\n%s" for an OS error code.
std::string OsErrorMessage(int code);

}  // namespace quilo
