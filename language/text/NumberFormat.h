// Locale-independent number texts: the decimal separator is always passed in.
#pragma once

#include <string>

namespace quilo {

// General format with 15 significant digits: plain notation while the integer part has at most
// 15 digits and the magnitude is at least 0.00001, otherwise mantissa "E" exponent ("1E20", "1.5E-7").
std::string FormatGeneral15(double value, char decimalSeparator);

// Pattern "0.0000": always four decimals, no thousands separator.
std::string FormatFixed4(double value, char decimalSeparator);

}  // namespace quilo
