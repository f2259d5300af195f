// Failures inside an interpreter step. Each carries the text that becomes the run-time
// error of the current command; the step turns it into an error entry and ends the run.
#pragma once

#include <stdexcept>
#include <string>

namespace quilo {

class ERunTime : public std::runtime_error {
 public:
  explicit ERunTime(const std::string &message) : std::runtime_error(message) {}
};

inline constexpr const char *kMsgDivisionByZero = "Division by zero.";
inline constexpr const char *kMsgIncorrectType = "Incorrect type.";
inline constexpr const char *kMsgIntegerExpected = "Type conversion error - integer expected. ";
inline constexpr const char *kMsgInvalidFloat = "Invalid floating point operation.";
inline constexpr const char *kMsgFloatOverflow = "Floating point overflow.";
inline constexpr const char *kMsgIntegerOverflow = "Integer overflow.";
inline constexpr const char *kMsgOutOfMemory = "Out of memory.";

[[noreturn]] void ThrowDivisionByZero();
[[noreturn]] void ThrowIncorrectType();
[[noreturn]] void ThrowIntegerExpected();
[[noreturn]] void ThrowInvalidFloat();
[[noreturn]] void ThrowFloatOverflow();
[[noreturn]] void ThrowIntegerOverflow();

}  // namespace quilo
