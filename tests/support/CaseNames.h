// Parameter printing for ctest's names: a case reads the same in every run, on one line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quilo::test {

// The text in double quotes; quotes, backslashes, line ends and bytes outside printable ASCII
// are escaped, so no name breaks a line or depends on the terminal's code page.
inline std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The ctest name of a case that carries its own `name`.
struct ByName {
  template <class Info>
  std::string operator()(const Info &info) const {
    return std::string(info.param.name);
  }
};

}  // namespace quilo::test
