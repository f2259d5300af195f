// The program-wide decimal separator of conversions between reals and text. The workbench
// sets the locale's one at start; reading the first real literal makes it "." for good.
#pragma once

namespace quilo {

char DecimalSeparator();
void SetDecimalSeparator(char separator);

}  // namespace quilo
