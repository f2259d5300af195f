// Reading the value texts of the extension interface; locale-independent like NumberFormat.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quilo {

// Decimal 32-bit signed integer: optional leading blanks, optional sign, digits; nothing after.
std::optional<int32_t> ParseInt32Decimal(std::string_view text);

// A real with "." as the decimal separator and an optional exponent (1.5, -2, .5, 1E20, 1.5e-7);
// blanks around it are allowed; "," never is, whatever the locale.
std::optional<double> ParseRealDot(std::string_view text);

// A truth value: "0" false, any other whole number true, "True"/"False" in any letter case.
std::optional<bool> ParseTruthText(std::string_view text);

}  // namespace quilo
