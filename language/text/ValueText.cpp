/*
 * Parses the value texts of the extension interface into a 32-bit integer, a real or a truth
 * value. Each parser returns an empty optional when the text does not have the exact shape, and
 * none of them depends on the locale. The shared helpers test only ASCII digits and trim only
 * plain spaces, so a tab anywhere makes a text fail.
 */
#include "language/text/ValueText.h"

#include <charconv>
#include <string>
#include <system_error>

#include "language/text/Cp1250.h"

namespace quilo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// Only leading spaces are skipped, so a trailing space fails the digit check. An empty text or a
// lone sign gives no value.
std::optional<int32_t> ParseInt32Decimal(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!IsDigit(c)) return std::nullopt;
  // Magnitude in 64 bits so that -2147483648 reads; long digit runs stop early.
  int64_t magnitude = 0;
  for (char c : text) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  int64_t v = negative ? -magnitude : magnitude;
  // Only the positive side can overflow at this point. A magnitude of 2147483648 gives INT32_MIN
  // when the sign is '-', and nothing when there is no sign.
  if (v > INT32_MAX) return std::nullopt;
  return int32_t(v);
}

// The sign is taken off before from_chars, which does not accept a leading '+', and is applied to
// the result afterwards, so "-0" reads as negative zero.
std::optional<double> ParseRealDot(std::string_view text) {
  text = TrimBlanks(text);
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  // Check the shape ourselves: from_chars would also take "inf", "nan" and hex digits.
  size_t i = 0, mantissaDigits = 0;
  while (i < rest.size() && IsDigit(rest[i])) ++i, ++mantissaDigits;
  if (i < rest.size() && rest[i] == '.') {
    ++i;
    while (i < rest.size() && IsDigit(rest[i])) ++i, ++mantissaDigits;
  }
  // A mantissa digit is needed on at least one side of the point: ".5" and "5." pass, while "."
  // and "e5" fail.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    ++i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < rest.size() && IsDigit(rest[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != rest.size()) return std::nullopt;
  double v = 0;
  auto res = std::from_chars(rest.data(), rest.data() + rest.size(), v, std::chars_format::general);
  // A value beyond the range of double, such as "1e400", makes from_chars report an error, so it
  // gives nothing rather than infinity.
  if (res.ec != std::errc() || res.ptr != rest.data() + rest.size()) return std::nullopt;
  return negative ? -v : v;
}

// The words are compared without trimming, so " true" fails while " 1" passes. Digits may run to
// any length because only a non-zero digit matters: "-000" is false and "0010" is true.
std::optional<bool> ParseTruthText(std::string_view text) {
  if (SameTextAscii(text, "true")) return true;
  if (SameTextAscii(text, "false")) return false;
  std::string_view digits = text;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  bool nonZero = false;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    if (c != '0') nonZero = true;
  }
  return nonZero;
}

}  // namespace quilo
