// Conversions of digit strings between positional bases; no state, callable from anywhere.
//
// Failures are exceptions derived from EBaseConversion, whose what() is the message to
// show: the interpreter records it as a run-time error of the current command, the
// number-conversion panel as its own error. Nothing here catches anything.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quilo {

class EBaseConversion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The weight or a partial sum left the signed 64-bit range ("Integer overflow.").
class EConversionOverflow : public EBaseConversion {
 public:
  EConversionOverflow() : EBaseConversion("Integer overflow.") {}
};

// A base to write digits in below 2, or above kMaxWritableBase ("Invalid number base.").
class EInvalidBase : public EBaseConversion {
 public:
  EInvalidBase() : EBaseConversion("Invalid number base.") {}
};

// Digits are read from the last: code - 48 below 10, else code - 65 + 10 (not checked
// against the base, lower case not folded); the result keeps the low 32 bits.
// Throws EConversionOverflow.
int32_t SystemToDec(std::string_view text, int32_t base);

// A digit of ten or more is the character of its value plus 55, so the largest digit that is
// still one character of the code page is 200.
inline constexpr int32_t kMaxWritableBase = 201;

// Digits of Value (none when Value <= 0), padded with "0" to MinWidth.
// Throws EInvalidBase for a base below 2 or above kMaxWritableBase.
std::string DecToSystem(int32_t value, int32_t base, int32_t minWidth);

// DecToSystem(SystemToDec(text, fromBase), toBase, 0).
std::string SystemToSystem(std::string_view text, int32_t fromBase, int32_t toBase);

}  // namespace quilo
