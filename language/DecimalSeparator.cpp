/*
 * Keeps the program-wide decimal separator in one file-local variable, which is '.' until
 * SetDecimalSeparator changes it.
 */
#include "language/DecimalSeparator.h"

namespace quilo {

namespace {
char gDecimalSeparator = '.';
}

char DecimalSeparator() { return gDecimalSeparator; }
void SetDecimalSeparator(char separator) { gDecimalSeparator = separator; }

}  // namespace quilo
