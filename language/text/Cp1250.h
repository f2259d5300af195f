// Code page 1250 is the text of the core, the files and the extension interface;
// Unicode appears only at the boundaries (Qt, the terminal).
#pragma once

#include <string>
#include <string_view>

namespace quilo {

char16_t Cp1250ToUnicode(unsigned char c);
// '?' for a character the code page does not have.
unsigned char UnicodeToCp1250(char32_t c);

std::string Cp1250ToUtf8(std::string_view text);
// Malformed UTF-8 bytes become '?'.
std::string Utf8ToCp1250(std::string_view text);
std::u16string Cp1250ToUtf16(std::string_view text);
std::string Utf16ToCp1250(std::u16string_view text);

// Case rules: the ASCII ones change only A-Z / a-z; the code page ones also the accented letters.
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
char UpperCp1250(char c);
char LowerCp1250(char c);
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
std::string UpperCp1250(std::string_view s);
std::string LowerCp1250(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);
bool SameTextCp1250(std::string_view a, std::string_view b);

}  // namespace quilo
