// What the 59 built-in functions compute.
#include "language/BuiltInFunctions.h"

#include <chrono>
#include <cmath>
#include <new>
#include <numbers>

#include "language/BaseConversion.h"
#include "language/KompilatorVX.h"
#include "language/LanguageTables.h"
#include "language/RunErrors.h"
#include "language/ValueRules.h"

namespace quilo {

namespace {

// Delphi-like generator: a 32-bit linear congruential sequence, scaled by multiplication.
uint32_t gRandSeed = static_cast<uint32_t>(
    std::chrono::steady_clock::now().time_since_epoch().count() ^ 0x5DEECE66u);

int32_t RandomBelow(int64_t range) {
  if (range <= 0) return 0;
  gRandSeed = gRandSeed * 134775813u + 1u;
  return static_cast<int32_t>((static_cast<uint64_t>(gRandSeed) * static_cast<uint64_t>(range)) >> 32);
}

// Accepted argument counts; Random takes one or two.
int Arity(int id) {
  switch (id) {
    case 13: case 23: case 35: case 44: case 46: case 57: case 58: return 2;
    case 34: case 36: case 37: case 59: return 3;
    default: return 1;
  }
}

double Checked(double r) {
  if (std::isnan(r)) ThrowInvalidFloat();
  if (std::isinf(r)) ThrowFloatOverflow();
  return r;
}

double Reciprocal(double d) {
  if (d == 0.0) ThrowDivisionByZero();
  return Checked(1.0 / d);
}

double Logarithm(double x) {
  if (x == 0.0) ThrowDivisionByZero();
  if (x < 0.0) ThrowInvalidFloat();
  return std::log(x);
}

int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Every conversion refuses a base below 2, reading ones included.
void CheckBase(int32_t base) {
  if (base < 2) throw ERunTime(EInvalidBase().what());
}

// The conversion routines' failures become run-time errors with their own texts.
template <class F>
auto Converting(F &&f) {
  try {
    return f();
  } catch (const EBaseConversion &e) {
    throw ERunTime(e.what());
  }
}

}  // namespace

void SeedRandomGenerator(uint32_t seed) { gRandSeed = seed; }

void Trozkaz::CallBuiltIn(TwrTree *node, const Variant *args, int32_t count, Variant &result) {
  const int id = node->FunctionId;
  if (id < 1 || id > kBuiltInFunctionCount) return;
  const bool countOk = id == 1 ? (count == 1 || count == 2) : count == Arity(id);
  if (!countOk) {
    Owner->RunTimeError("Incorrect parameter count" + std::string(BuiltInFunction(id).Name) + "\"");
    return;
  }
  auto real = [&](int i) { return ReadNumber(args[i]); };
  auto integer = [&](int i) { return ReadInteger(args[i]); };
  auto text = [&](int i) { return ValueToText(args[i]); };
  auto setReal = [&](double r) { result.SetReal(Checked(r)); };

  switch (id) {
    case 1:
      if (count == 1) {
        result.SetInt(RandomBelow(integer(0)));
      } else {
        int64_t range = RoundHalfEven(real(1) - real(0));
        Variant r = Variant::FromInt(RandomBelow(range));
        BinaryOperation(TokenOp::Plus, args[0], r, result);
      }
      return;
    case 2: setReal(std::acos(real(0))); return;
    case 3: setReal(std::acosh(real(0))); return;
    case 4: {
      double x = real(0);
      setReal(x == 0.0 ? std::numbers::pi / 2 : std::atan(1.0 / x));
      return;
    }
    case 5: setReal(std::atanh(Reciprocal(real(0)))); return;
    case 6: setReal(std::asin(Reciprocal(real(0)))); return;
    case 7: setReal(std::asinh(Reciprocal(real(0)))); return;
    case 8: setReal(std::acos(Reciprocal(real(0)))); return;
    case 9: setReal(std::acosh(Reciprocal(real(0)))); return;
    case 10: setReal(std::asin(real(0))); return;
    case 11: setReal(std::asinh(real(0))); return;
    case 12: setReal(std::atan(real(0))); return;
    case 13: setReal(std::atan2(real(0), real(1))); return;
    case 14: setReal(std::atanh(real(0))); return;
    case 15: setReal(std::cos(real(0))); return;
    case 16: case 21: setReal(Reciprocal(std::sin(real(0)))); return;
    case 17: setReal(std::cosh(real(0))); return;
    case 18: case 19: setReal(Reciprocal(std::tan(real(0)))); return;
    case 20: setReal(Reciprocal(std::tanh(real(0)))); return;
    case 22: setReal(Reciprocal(std::sinh(real(0)))); return;
    case 23: setReal(std::hypot(real(0), real(1))); return;
    case 24: case 25: setReal(Reciprocal(std::cos(real(0)))); return;
    case 26: setReal(Reciprocal(std::cosh(real(0)))); return;
    case 27: setReal(std::sin(real(0))); return;
    case 28: setReal(std::sinh(real(0))); return;
    case 29: setReal(std::tan(real(0))); return;
    case 30: setReal(std::tanh(real(0))); return;
    case 31: {
      double x = real(0);
      if (x < 0.0) ThrowInvalidFloat();
      setReal(std::sqrt(x));
      return;
    }
    case 32: {
      double x = real(0);
      setReal(x * x);
      return;
    }
    case 33: result.SetInt(static_cast<int32_t>(text(0).size())); return;
    case 34: {  // Copy(text, start, count)
      std::string s = text(0);
      int64_t start = integer(1), n = integer(2);
      if (start < 1) start = 1;
      if (start > static_cast<int64_t>(s.size()) || n <= 0) {
        result.SetText("");
        return;
      }
      result.SetText(std::string_view(s).substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
      return;
    }
    case 35: {  // Pos(part, whole)
      std::string part = text(0), whole = text(1);
      size_t p = part.empty() ? std::string::npos : whole.find(part);
      result.SetInt(p == std::string::npos ? 0 : static_cast<int32_t>(p + 1));
      return;
    }
    case 36: {  // Insert(part, whole, index)
      std::string part = text(0), whole = text(1);
      int64_t index = integer(2);
      if (index < 1) index = 1;
      if (index > static_cast<int64_t>(whole.size()) + 1) index = static_cast<int64_t>(whole.size()) + 1;
      whole.insert(static_cast<size_t>(index - 1), part);
      result.SetText(whole);
      return;
    }
    case 37: {  // Delete(text, start, count)
      std::string s = text(0);
      int64_t start = integer(1), n = integer(2);
      if (start >= 1 && start <= static_cast<int64_t>(s.size()) && n > 0)
        s.erase(static_cast<size_t>(start - 1), static_cast<size_t>(n));
      result.SetText(s);
      return;
    }
    case 38: case 39: result.SetText(std::to_string(integer(0))); return;
    case 40: setReal(std::fabs(real(0))); return;
    case 41: setReal(Logarithm(real(0))); return;
    case 42: setReal(Logarithm(real(0)) / std::numbers::ln2); return;
    case 43: setReal(Logarithm(real(0)) / std::numbers::ln10); return;
    case 44: {  // LogN(base, x)
      double lb = Logarithm(real(0));
      double lx = Logarithm(real(1));
      if (lb == 0.0) {
        if (lx == 0.0) ThrowInvalidFloat();
        ThrowDivisionByZero();
      }
      setReal(lx / lb);
      return;
    }
    case 45: setReal(std::exp(real(0))); return;
    case 46: {
      double base = real(0), exponent = real(1);
      if (base == 0.0 && exponent < 0.0) ThrowDivisionByZero();
      setReal(std::pow(base, exponent));
      return;
    }
    case 47: result.SetInt(Low32(RoundHalfEven(real(0)))); return;
    case 48: {
      double t = std::trunc(real(0));
      if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) ThrowIntegerOverflow();
      result.SetInt(Low32(static_cast<int64_t>(t)));
      return;
    }
    default: break;
  }

  // Number-base conversions: the result, then the conversion event.
  int32_t from = 10, to = 10;
  std::string digits;
  switch (id) {
    case 49: from = 16, to = 2; break;
    case 50: from = 2, to = 16; break;
    case 51: from = 16, to = 10; break;
    case 52: from = 8, to = 10; break;
    case 53: from = 2, to = 10; break;
    case 54: from = 10, to = 16; break;
    case 55: from = 10, to = 8; break;
    case 56: from = 10, to = 2; break;
    case 57: from = integer(0), to = 10; break;
    case 58: from = 10, to = integer(0); break;
    case 59: from = integer(0), to = integer(1); break;
    default: return;
  }
  digits = text(count - 1);
  if (id == 57) {
    CheckBase(from);
    result.SetInt(Converting([&] { return SystemToDec(digits, from); }));
  } else {
    CheckBase(from);
    CheckBase(to);
    result.SetText(Converting([&] { return SystemToSystem(digits, from, to); }));
  }
  if (Owner->OnConversion) Owner->OnConversion(this, from, to, digits);
}

}  // namespace quilo
