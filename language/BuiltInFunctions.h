// The built-in functions' calls and own state (the generator behind Random). Their table,
// BuiltInFunctionTable, is declared with the language's vocabulary in LanguageTables.h.
#pragma once

#include <cstdint>
#include <string>

#include "language/Variant.h"

namespace quilo {

class TKompilatorVX;
class TObject;

// One call of a built-in function: its arguments, where its value goes and whom it reports to.
struct TBuiltInCall {
  const Variant *args;
  int32_t count;
  Variant &result;
  TKompilatorVX &owner;
  TObject *sender;

  // Argument i read as a number, an integer or a text (these throw the run-time errors).
  double Real(int i) const;
  int32_t Integer(int i) const;
  std::string Text(int i) const;
  // A real result, refused when it is not finite.
  void SetReal(double r);
  // Tells the workbench about a number-base conversion.
  void Converted(int32_t from, int32_t to, const std::string &digits);
};

// The generator is seeded once at start-up; tests seed it to repeat a sequence.
void SeedRandomGenerator(uint32_t seed);

}  // namespace quilo
