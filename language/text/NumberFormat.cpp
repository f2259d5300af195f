#include "language/text/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace quilo {

namespace {

// The value's significant digits (trailing zeros kept) and decimal exponent of the first one.
struct DecimalDigits {
  bool negative = false;
  int exponent = 0;
  std::string digits;
};

DecimalDigits ToDigits(double value, int fractionDigits) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, fractionDigits);
  std::string sci(buf, res.ptr);  // [-]d.ddd...e[+-]xx
  DecimalDigits d;
  d.negative = sci[0] == '-';
  if (d.negative) sci.erase(0, 1);
  size_t e = sci.find('e');
  d.exponent = std::atoi(sci.c_str() + e + 1);
  for (size_t i = 0; i < e; ++i)
    if (sci[i] != '.') d.digits.push_back(sci[i]);
  return d;
}

}  // namespace

std::string FormatGeneral15(double value, char sep) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  auto [negative, exponent, digits] = ToDigits(value, 14);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= -5 && exponent <= 14) {
    if (exponent < 0) {
      out += '0';
      out += sep;
      out.append(size_t(-exponent - 1), '0');
      out += digits;
    } else {
      size_t intDigits = size_t(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits);
        out += sep;
        out += digits.substr(intDigits);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += sep;
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  }
  return out;
}

std::string FormatFixed4(double value, char sep) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Round the 18 significant digits of the value half away from zero, as the decimal
  // conversion of the original does, so 0.03125 reads 0.0313 and not the binary tie 0.0312.
  auto [negative, exponent, digits] = ToDigits(value, 17);
  // digits[k] has weight 10^(exponent - k); keep those down to 10^-4.
  int keep = exponent + 5;
  std::string kept;  // integer count of ten-thousandths, as decimal text
  if (keep <= 0) {
    kept = (keep == 0 && digits[0] >= '5') ? "1" : "0";
  } else {
    if (size_t(keep) < digits.size()) {
      bool up = digits[size_t(keep)] >= '5';
      kept = digits.substr(0, size_t(keep));
      if (up) {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
        if (i < 0) kept.insert(kept.begin(), '1');
        else ++kept[size_t(i)];
      }
    } else {
      kept = digits + std::string(size_t(keep) - digits.size(), '0');
    }
  }
  size_t nz = kept.find_first_not_of('0');
  kept = nz == std::string::npos ? "0" : kept.substr(nz);
  if (kept.size() < 5) kept.insert(0, 5 - kept.size(), '0');
  std::string out = (negative && kept.find_first_not_of('0') != std::string::npos) ? "-" : "";
  out += kept.substr(0, kept.size() - 4);
  out += sep;
  out += kept.substr(kept.size() - 4);
  return out;
}

}  // namespace quilo
