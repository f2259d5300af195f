// Code page 1250 text (the core's, the files' and the extensions') at the Qt boundary.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "language/text/Cp1250.h"

namespace quilo {

inline QString FromCp1250(std::string_view text) { return QString::fromStdU16String(Cp1250ToUtf16(text)); }

// '?' for a character the code page does not have.
inline std::string ToCp1250(const QString &text) { return Utf16ToCp1250(text.toStdU16String()); }

}  // namespace quilo
