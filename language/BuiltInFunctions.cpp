// What the 59 built-in functions compute: one table row per function with its name, help
// text, accepted argument counts and computation.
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

// Advances the linear congruential seed, then returns the high 32 bits of seed × range, a value in
// [0, range). A range of zero or less returns 0 without advancing the seed. Example: an advanced
// seed of 2^31 with a range of 10 gives 5.
int32_t RandomBelow(int64_t range) {
  if (range <= 0) return 0;
  gRandSeed = gRandSeed * 134775813u + 1u;
  return static_cast<int32_t>((static_cast<uint64_t>(gRandSeed) * static_cast<uint64_t>(range)) >> 32);
}

// Every real result passes through here via SetReal. NaN becomes an invalid-float error and an
// infinity becomes an overflow error, so ArcSin(2) and Exp(1000) fail instead of returning those
// values.
double Checked(double r) {
  if (std::isnan(r)) ThrowInvalidFloat();
  if (std::isinf(r)) ThrowFloatOverflow();
  return r;
}

// A zero divisor is reported as division by zero before dividing. Cot(0), where tan gives 0, fails
// this way.
double Reciprocal(double d) {
  if (d == 0.0) ThrowDivisionByZero();
  return Checked(1.0 / d);
}

// Zero is reported as division by zero and a negative argument as an invalid float, both before
// std::log runs.
double Logarithm(double x) {
  if (x == 0.0) ThrowDivisionByZero();
  if (x < 0.0) ThrowInvalidFloat();
  return std::log(x);
}

// Keeps the low 32 bits, so 2^32 + 5 becomes 5 and 2^31 becomes -2^31.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Every conversion refuses a base below 2, reading ones included.
void CheckBase(int32_t base) {
  // Only the lower bound is checked here. An upper limit applies only when DecToSystem writes
  // digits.
  if (base < 2) throw ERunTime(EInvalidBase().what());
}

// The conversion routines' failures become run-time errors with their own texts.
template <class F>
auto Converting(F &&f) {
  // Rethrows conversion failures as run-time errors carrying the same message.
  try {
    return f();
  } catch (const EBaseConversion &e) {
    throw ERunTime(e.what());
  }
}

// A number-base conversion of the last argument into a text, then the conversion event.
void Convert(TBuiltInCall &c, int32_t from, int32_t to) {
  // The digits are taken from the last argument, so the two- and three-argument rows reach them
  // through count - 1. Both bases are checked before converting, and the conversion event fires
  // only after success, because any failure throws past it.
  const std::string digits = c.Text(c.count - 1);
  CheckBase(from);
  CheckBase(to);
  c.result.SetText(Converting([&] { return SystemToSystem(digits, from, to); }));
  c.Converted(from, to, digits);
}

}  // namespace

// Each argument reader converts the stored value to the wanted type. SetReal routes the result
// through Checked.
double TBuiltInCall::Real(int i) const { return ReadNumber(args[i]); }
int32_t TBuiltInCall::Integer(int i) const { return ReadInteger(args[i]); }
std::string TBuiltInCall::Text(int i) const { return ValueToText(args[i]); }
void TBuiltInCall::SetReal(double r) { result.SetReal(Checked(r)); }
// Passes a finished conversion to the owner's OnConversion handler, if one is set, with this
// call's sender.
void TBuiltInCall::Converted(int32_t from, int32_t to, const std::string &digits) {
  if (owner.OnConversion) owner.OnConversion(sender, from, to, digits);
}

// Sets the generator's state, so the same seed gives the same sequence of Random results.
void SeedRandomGenerator(uint32_t seed) { gRandSeed = seed; }

// Each row gives the name, help text, minimum and maximum argument count, and the computation.
// CallBuiltIn checks the count before a computation runs, so the lambdas index args without
// checking it. Random is the only row that accepts two different counts.
const std::array<TBuiltInFunction, kBuiltInFunctionCount> BuiltInFunctionTable = {{
    {"Random", "returns a random number from range\r\rEx: a := Random( range )", 1, 2,
     [](TBuiltInCall &c) {
      if (c.count == 1) {
        // With one argument, the result is a value from 0 up to one below that argument.
        c.result.SetInt(RandomBelow(c.Integer(0)));
      } else {
        // With two arguments, the range is the rounded difference of the bounds, and the random
        // offset is added to the first bound with the language's own plus. So Random(5, 10) gives
        // a value from 5 to 9.
        int64_t range = RoundHalfEven(c.Real(1) - c.Real(0));
        Variant r = Variant::FromInt(RandomBelow(range));
        BinaryOperation(TokenOp::Plus, c.args[0], r, c.result);
      }
    }},
    {"ArcCos", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::acos(c.Real(0))); }},
    {"ArcCosh", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::acosh(c.Real(0))); }},
    {"ArcCtg", "", 1, 1,
     [](TBuiltInCall &c) {
      double x = c.Real(0);
      // Zero gives pi/2 instead of a division. A negative x gives a negative angle, because
      // atan(1/x) is used.
      c.SetReal(x == 0.0 ? std::numbers::pi / 2 : std::atan(1.0 / x));
    }},
    {"ArcCtgH", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::atanh(Reciprocal(c.Real(0)))); }},
    {"ArcCsc", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::asin(Reciprocal(c.Real(0)))); }},
    {"ArcCscH", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::asinh(Reciprocal(c.Real(0)))); }},
    {"ArcSec", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::acos(Reciprocal(c.Real(0)))); }},
    {"ArcSecH", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::acosh(Reciprocal(c.Real(0)))); }},
    {"ArcSin", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::asin(c.Real(0))); }},
    {"ArcSinh", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::asinh(c.Real(0))); }},
    {"ArcTan", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::atan(c.Real(0))); }},
    {"ArcTan2", "", 2, 2,
     [](TBuiltInCall &c) { c.SetReal(std::atan2(c.Real(0), c.Real(1))); }},
    {"ArcTanh", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::atanh(c.Real(0))); }},
    {"Cos", "Returns Cos of the given angle\r\rEx: a := Cos( angle )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::cos(c.Real(0))); }},
    {"Cosecant", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::sin(c.Real(0)))); }},
    {"Cosh", "Returns Cosh of the given angle\r\rEx: a := Cosh( angle )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::cosh(c.Real(0))); }},
    {"Cot", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::tan(c.Real(0)))); }},
    {"Cotan", "Returns CTan of the given angle\r\rEx: a := Cotan( range )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::tan(c.Real(0)))); }},
    {"CotH", "Returns CTanH of the given angle\r\rEx: a := Coth( range )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::tanh(c.Real(0)))); }},
    {"Csc", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::sin(c.Real(0)))); }},
    {"CscH", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::sinh(c.Real(0)))); }},
    {"Hypot", "", 2, 2,
     [](TBuiltInCall &c) { c.SetReal(std::hypot(c.Real(0), c.Real(1))); }},
    {"Sec", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::cos(c.Real(0)))); }},
    {"Secant", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::cos(c.Real(0)))); }},
    {"SecH", "", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Reciprocal(std::cosh(c.Real(0)))); }},
    {"Sin", "Returns Sin of the given angle\r\rEx: a := Sin( angle )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::sin(c.Real(0))); }},
    {"Sinh", "Returns SinH of the given angle\r\rEx: a := Sinh( angle )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::sinh(c.Real(0))); }},
    {"Tan", "Returns Tan of the given angle\r\rEx: a := Tan( range )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::tan(c.Real(0))); }},
    {"Tanh", "Returns TanH of the given angle\r\rEx: a := Tanh( range )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::tanh(c.Real(0))); }},
    {"Sqrt", "Root (Sqrt)\r\rEx: a := Sqrt( 9 )", 1, 1,
     [](TBuiltInCall &c) {
      double x = c.Real(0);
      // A negative argument is refused here as an invalid float.
      if (x < 0.0) ThrowInvalidFloat();
      c.SetReal(std::sqrt(x));
    }},
    {"Sqr", "Square\r\rEx: a := Sqr( 3 )", 1, 1,
     [](TBuiltInCall &c) {
      double x = c.Real(0);
      c.SetReal(x * x);
    }},
    {"Length", "Returns variable length\r\rNp: a := Length( 'abc' )", 1, 1,
     [](TBuiltInCall &c) { c.result.SetInt(static_cast<int32_t>(c.args[0].IsText() ? c.args[0].Text().size() : c.Text(0).size())); }},
    {"Copy", "Copies text\r\rEx: a := Copy(Str, index, length)", 3, 3,
     [](TBuiltInCall &c) {
      std::string s = c.Text(0);
      int64_t start = c.Integer(1), n = c.Integer(2);
      // A start below 1 is moved to 1. A start past the end, or a length of zero or less, gives
      // empty text, and substr clips a length that runs past the end. Example: Copy('abcdef', 2,
      // 3) gives 'bcd', and Copy('abc', 0, 5) gives 'abc'.
      if (start < 1) start = 1;
      if (start > static_cast<int64_t>(s.size()) || n <= 0) {
        c.result.SetText("");
        return;
      }
      c.result.SetText(std::string_view(s).substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
    }},
    {"Pos", "Returns occurrence index of substring in text\r\rEx: a := Pos(substring, text)", 2, 2,
     [](TBuiltInCall &c) {
      std::string part = c.Text(0), whole = c.Text(1);
      // Positions are 1-based and 0 means not found; an empty substring also gives 0. Example:
      // Pos('c', 'abc') gives 3.
      size_t p = part.empty() ? std::string::npos : whole.find(part);
      c.result.SetInt(p == std::string::npos ? 0 : static_cast<int32_t>(p + 1));
    }},
    {"Insert", "Inserts a substring into text\r\rEx: a := Insert(substring, text, index)", 3, 3,
     [](TBuiltInCall &c) {
      std::string part = c.Text(0), whole = c.Text(1);
      int64_t index = c.Integer(2);
      // The index is clamped to the range 1 to length + 1, so Insert('X', 'abc', 10) appends and
      // gives 'abcX'. The combined length is checked before inserting.
      if (index < 1) index = 1;
      if (index > static_cast<int64_t>(whole.size()) + 1) index = static_cast<int64_t>(whole.size()) + 1;
      CheckTextLength(whole.size() + part.size());
      whole.insert(static_cast<size_t>(index - 1), part);
      c.result.SetText(whole);
    }},
    {"Delete", "Remove selected text\r\rEx: a := Delete(substring, index, length)", 3, 3,
     [](TBuiltInCall &c) {
      std::string s = c.Text(0);
      int64_t start = c.Integer(1), n = c.Integer(2);
      // A start outside the text, or a length of zero or less, returns the text unchanged. Erase
      // clips a length that runs past the end.
      if (start >= 1 && start <= static_cast<int64_t>(s.size()) && n > 0)
        s.erase(static_cast<size_t>(start - 1), static_cast<size_t>(n));
      c.result.SetText(s);
    }},
    {"Str", "Converts a number to text\r\rEx: text := Str( numeric )", 1, 1,
     [](TBuiltInCall &c) { c.result.SetText(std::to_string(c.Integer(0))); }},
    {"Val", "Converts text to a number\r\rEx: numeric := Val( text )", 1, 1,
     [](TBuiltInCall &c) { c.result.SetText(std::to_string(c.Integer(0))); }},
    {"Abs", "Returns an absolute value\r\rEx: number := Abs( number )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::fabs(c.Real(0))); }},
    {"Ln", "Returns base-e logarithm\r\rEx: number := Ln( x )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Logarithm(c.Real(0))); }},
    {"Log2", "Returns base-2 logarithm\r\rEx: number := Log2( x )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Logarithm(c.Real(0)) / std::numbers::ln2); }},
    {"Log10", "Returns base-10 logarithm\r\rEx: number := Log10( x )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(Logarithm(c.Real(0)) / std::numbers::ln10); }},
    {"LogN", "Returns base-N logarithm\r\rEx: number := LogN( x )", 2, 2,
     [](TBuiltInCall &c) {
      // The first argument is the base and the second the number, so LogN(2, 8) gives ln 8 / ln 2
      // = 3. A base of 1 has a zero logarithm: the result is an invalid float when the number is
      // also 1, and division by zero otherwise.
      double lb = Logarithm(c.Real(0));
      double lx = Logarithm(c.Real(1));
      if (lb == 0.0) {
        if (lx == 0.0) ThrowInvalidFloat();
        ThrowDivisionByZero();
      }
      c.SetReal(lx / lb);
    }},
    {"Exp", "Returns the given power of e\r\rEx: number := Exp( x )", 1, 1,
     [](TBuiltInCall &c) { c.SetReal(std::exp(c.Real(0))); }},
    {"Power", "Returns an arbitrary power of the given number\r\rEx: number := Power( base, power )", 2, 2,
     [](TBuiltInCall &c) {
      double base = c.Real(0), exponent = c.Real(1);
      // Zero raised to a negative power is reported as division by zero. Other undefined powers,
      // such as a negative base with a fractional exponent, produce NaN and fail in Checked.
      if (base == 0.0 && exponent < 0.0) ThrowDivisionByZero();
      c.SetReal(std::pow(base, exponent));
    }},
    {"Round", "Rounds a float into an numeric\r\rEx: numeric := Round( real )", 1, 1,
     [](TBuiltInCall &c) { c.result.SetInt(Low32(RoundHalfEven(c.Real(0)))); }},
    {"Trunc", "Number of digits after the comma\r\rEx: numeric := Trunc( numeric )", 1, 1,
     [](TBuiltInCall &c) {
      double t = std::trunc(c.Real(0));
      // The negated test also catches NaN. A value inside the 64-bit range is then cut to its low
      // 32 bits.
      if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) ThrowIntegerOverflow();
      c.result.SetInt(Low32(static_cast<int64_t>(t)));
    }},
    {"HexToBin", "Converts an number from hexadecimal to binary\r\rEx: number := HexToBin('3A')", 1, 1,
     [](TBuiltInCall &c) { Convert(c, 16, 2); }},
    {"BinToHex", "Converts an number from binary to hexadecimal\r\rEx: number := BinToHex('1001')", 1, 1,
     [](TBuiltInCall &c) { Convert(c, 2, 16); }},
    {"HexToDec", "Converts an number from hexadecimal to decimal\r\rEx: number := HexToDec('3A')", 1, 1,
     [](TBuiltInCall &c) { Convert(c, 16, 10); }},
    {"OctToDec", "Converts an number from octal to decimal\r\rEx: number := OctToDec('67')", 1, 1,
     [](TBuiltInCall &c) { Convert(c, 8, 10); }},
    {"BinToDec", "Converts an number from binary to decimal\r\rEx: number := BinToDec('1001')", 1, 1,
     [](TBuiltInCall &c) { Convert(c, 2, 10); }},
    {"DecToHex", "Converts an number from decimal to hexadecimal\r\rEx: number := DecToHex('91')", 1, 1,
     [](TBuiltInCall &c) { Convert(c, 10, 16); }},
    {"DecToOct", "Converts an number from decimal to oct\r\rEx: number := DecToOct('91')", 1, 1,
     [](TBuiltInCall &c) { Convert(c, 10, 8); }},
    {"DecToBin", "Converts an number from decimal to binary\r\rEx: number := DecToBin('91')", 1, 1,
     [](TBuiltInCall &c) { Convert(c, 10, 2); }},
    {"SystemToDec", "Converts an number from any base to decimal\r\rEx: number := SystemToDec(systemBase,'3A')", 2, 2,
     [](TBuiltInCall &c) {
      // The base comes first and the digits second. The result is an integer, not text, and the
      // event reports 10 as the target base.
      const int32_t from = c.Integer(0);
      const std::string digits = c.Text(1);
      CheckBase(from);
      c.result.SetInt(Converting([&] { return SystemToDec(digits, from); }));
      c.Converted(from, 10, digits);
    }},
    {"DecToSystem", "Converts a decimal number into any base\r\rEx: number := DecToSystem(systemBase,'91')", 2, 2,
     [](TBuiltInCall &c) {
      // The target base is the first argument; Convert takes the digits from the last one.
      const int32_t to = c.Integer(0);
      Convert(c, 10, to);
    }},
    {"SystemToSystem", "Converts an number from decimal to any base\r\rEx: number := " "SystemToSystem(systemBase,destinationSystemBase,'3A')", 3, 3,
     [](TBuiltInCall &c) {
      // Both bases come first and the digits third.
      const int32_t from = c.Integer(0), to = c.Integer(1);
      Convert(c, from, to);
    }},
}};

// Runs the built-in with the given id. An id outside 1 to kBuiltInFunctionCount returns at once
// and leaves result untouched. A wrong argument count raises a run-time error through the owner
// and skips the computation. Errors thrown by a computation pass out to the caller.
void Trozkaz::CallBuiltIn(TwrTree *node, const Variant *args, int32_t count, Variant &result) {
  const int id = node->FunctionId;
  if (id < 1 || id > kBuiltInFunctionCount) return;
  const TBuiltInFunction &f = BuiltInFunction(id);
  if (count < f.MinArguments || count > f.MaxArguments) {
    Owner->RunTimeError("Incorrect parameter count" + std::string(f.Name) + "\"");
    return;
  }
  // The call bundles the arguments, their count, the result slot, the owner and this object.
  TBuiltInCall call{args, count, result, *Owner, this};
  f.Compute(call);
}

}  // namespace quilo
