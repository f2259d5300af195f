// Failures inside an interpreter step. Each carries the text that becomes the run-time
// error of the current command; the step turns it into an error entry and ends the run.
#pragma once

#include <exception>
#include <new>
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
[[noreturn]] void ThrowOutOfMemory();

// Runs `body`; whatever it throws becomes one call of `report` with the text of the run-time
// error it stands for (memory exhaustion as "Out of memory.", an unknown exception as an invalid
// floating point operation). True when the body ran to its end.
template <class Body, class Report>
bool Protected(Body &&body, Report &&report) {
  try {
    body();
    return true;
  } catch (const std::bad_alloc &) {
    report(kMsgOutOfMemory);
  } catch (const std::length_error &) {
    report(kMsgOutOfMemory);
  } catch (const std::exception &e) {
    report(e.what());
  } catch (...) {
    report(kMsgInvalidFloat);
  }
  return false;
}

}  // namespace quilo
