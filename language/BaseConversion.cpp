/*
 * Converts digit strings between bases by way of a 32-bit integer. SystemToDec reads the digits,
 * DecToSystem writes them, and SystemToSystem chains the two.
 */
#include "language/BaseConversion.h"

#include <algorithm>

namespace quilo {

int32_t SystemToDec(std::string_view text, int32_t base) {
  int64_t weight = 1;
  int32_t value = 0;
  // The weight grows after every digit, so a long enough text throws even when its value is small.
  // Example: "3A" in base 16 reads 'A' as 10 at weight 1 and '3' as 3 at weight 16, giving 58.
  for (size_t k = text.size(); k-- > 0;) {
    const int code = static_cast<unsigned char>(text[k]);
    int64_t digit = code - 48;
    if (digit >= 10) digit = code - 65 + 10;
    int64_t product = 0, sum = 0;
    if (__builtin_mul_overflow(digit, weight, &product) || __builtin_add_overflow(int64_t{value}, product, &sum))
      throw EConversionOverflow();
    value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sum)));
    if (__builtin_mul_overflow(weight, int64_t{base}, &weight)) throw EConversionOverflow();
  }
  return value;
}

std::string DecToSystem(int32_t value, int32_t base, int32_t minWidth) {
  if (base < 2 || base > kMaxWritableBase) throw EInvalidBase();
  std::string digits;
  while (value > 0) {
    const int32_t r = value % base;
    value /= base;
    // 58 in base 16 writes 'A' (10 + 55) and then '3', which are reversed to "3A".
    digits.push_back(static_cast<char>(r <= 9 ? '0' + r : r + 55));
  }
  std::reverse(digits.begin(), digits.end());
  if (minWidth > 0 && digits.size() < static_cast<size_t>(minWidth))
    digits.insert(0, static_cast<size_t>(minWidth) - digits.size(), '0');
  return digits;
}

std::string SystemToSystem(std::string_view text, int32_t fromBase, int32_t toBase) {
  return DecToSystem(SystemToDec(text, fromBase), toBase, 0);
}

}  // namespace quilo
