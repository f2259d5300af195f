/*
 * Gives run-time values their rules: how integers, reals, booleans, texts and the empty value are
 * read as one another, how they combine and how they compare. BinaryOperation sends each operator
 * to an arithmetic, division, shift, logical or comparison path, all built on ReadNumber,
 * ReadInteger, ReadBoolean and CompareValues. Every failure throws ERunTime through the Throw
 * helpers, whose message Protected passes to its report. Texts are read as numbers with the
 * DecimalSeparator() in force at the moment of the call.
 */
#include "language/ValueRules.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "language/DecimalSeparator.h"
#include "language/RunErrors.h"
#include "language/text/NumberFormat.h"

namespace quilo {

void ThrowDivisionByZero() { throw ERunTime(kMsgDivisionByZero); }
void ThrowIncorrectType() { throw ERunTime(kMsgIncorrectType); }
void ThrowIntegerExpected() { throw ERunTime(kMsgIntegerExpected); }
void ThrowInvalidFloat() { throw ERunTime(kMsgInvalidFloat); }
void ThrowFloatOverflow() { throw ERunTime(kMsgFloatOverflow); }
void ThrowIntegerOverflow() { throw ERunTime(kMsgIntegerOverflow); }
void ThrowOutOfMemory() { throw ERunTime(kMsgOutOfMemory); }

namespace {
// Starts at kMaxTextLength; SetTextLengthLimit replaces it for the whole process.
size_t gTextLengthLimit = kMaxTextLength;
}  // namespace

size_t TextLengthLimit() { return gTextLengthLimit; }
void SetTextLengthLimit(size_t limit) { gTextLengthLimit = limit; }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// NaN becomes "Invalid floating point operation." and either infinity becomes "Floating point
// overflow."; finite values pass unchanged.
double CheckedReal(double r) {
  if (std::isnan(r)) ThrowInvalidFloat();
  if (std::isinf(r)) ThrowFloatOverflow();
  return r;
}

int32_t CheckedInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    ThrowIntegerOverflow();
  return static_cast<int32_t>(v);
}

// The pairs that keep 32-bit integer arithmetic: integer with integer, empty or boolean.
bool IntegerPair(const Variant &a, const Variant &b) {
  VarType ta = a.Type(), tb = b.Type();
  if (ta == VarType::Integer)
    return tb == VarType::Integer || tb == VarType::Empty || tb == VarType::Boolean;
  if (tb == VarType::Integer) return ta == VarType::Empty || ta == VarType::Boolean;
  return false;
}

// Only Integer and Boolean are read (true as -1). Every other type gives 0, which is what
// IntegerPair's empty partner needs.
int32_t AsInt32Quick(const Variant &v) {
  switch (v.Type()) {
    case VarType::Integer: return v.Int();
    case VarType::Boolean: return v.Bool() ? -1 : 0;
    default: return 0;
  }
}

// True when a boolean meets a boolean, a text or the empty value. These pairs make and/or logical;
// every other pair makes them bitwise on integers.
bool LogicalPair(const Variant &a, const Variant &b) {
  VarType ta = a.Type(), tb = b.Type();
  auto textOrEmpty = [](VarType t) { return t == VarType::String || t == VarType::Empty; };
  if (ta == VarType::Boolean) return tb == VarType::Boolean || textOrEmpty(tb);
  if (tb == VarType::Boolean) return textOrEmpty(ta);
  return false;
}

// The cases are tried in order. Two empties give empty. Plus on texts or empties concatenates, so
// empty + "ab" is "ab". Integer pairs are computed in 64 bits. Anything else is computed as reals,
// so "1" + 2 gives the real 3.
void Arithmetic(TokenOp op, const Variant &a, const Variant &b, Variant &out) {
  if (a.IsEmpty() && b.IsEmpty()) {
    out.Clear();
    return;
  }
  if (op == TokenOp::Plus && (a.IsText() || a.IsEmpty()) && (b.IsText() || b.IsEmpty())) {
    const size_t length = a.Text().size() + b.Text().size();
    // The length is checked before reserving, so an oversized join throws "Out of memory." instead
    // of allocating.
    CheckTextLength(length);
    std::string s;
    s.reserve(length);
    s.append(a.Text()).append(b.Text());
    out.SetText(std::move(s));
    return;
  }
  if (IntegerPair(a, b)) {
    int64_t x = AsInt32Quick(a), y = AsInt32Quick(b);
    // 2147483647 + 1 = 2147483648 falls outside 32 bits, so the result becomes the real
    // 2147483648.0.
    int64_t r = op == TokenOp::Plus ? x + y : op == TokenOp::Minus ? x - y : x * y;
    if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())
      out.SetInt(static_cast<int32_t>(r));
    else
      out.SetReal(static_cast<double>(r));  // exact: |r| < 2^62
    return;
  }
  double x = ReadNumber(a), y = ReadNumber(b);
  double r = op == TokenOp::Plus ? x + y : op == TokenOp::Minus ? x - y : x * y;
  out.SetReal(CheckedReal(r));
}

}  // namespace

// For example, 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. NaN is tested first; infinities fail the
// range test and become integer overflow.
int64_t RoundHalfEven(double value) {
  if (std::isnan(value)) ThrowInvalidFloat();
  double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) ThrowIntegerOverflow();
  return static_cast<int64_t>(r);
}

// One leading '+' is accepted, but "+-5" and "++5" are rejected, because from_chars takes '-' but
// not '+'. The whole trimmed text must be consumed and fit 32 bits; `out` changes only on success.
bool TryTextToInt(std::string_view text, int32_t &out) {
  std::string_view s = TrimBlanks(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() == '-') return false;
  }
  if (s.empty() || s.front() == '+') return false;
  int32_t v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

// With ',' as separator this accepts "1,5", "-,5" and "5,". It rejects a lone ",", "1e" without
// exponent digits, trailing characters, and exponents whose value overflows.
bool TryTextToReal(std::string_view text, char separator, double &out) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return false;
  // Rewrite into the form from_chars reads: "-", digits, ".", digits, exponent.
  std::string buf;
  buf.reserve(s.size() + 1);
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') {
    if (s[i] == '-') buf.push_back('-');
    ++i;
  }
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') buf.push_back(s[i++]), ++digits;
  if (i < s.size() && s[i] == separator) {
    buf.push_back('.');
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') buf.push_back(s[i++]), ++digits;
  }
  // `digits` counts both sides of the separator, so a text needs at least one digit somewhere.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    buf.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf.push_back(s[i++]);
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') buf.push_back(s[i++]), ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;
  double v = 0;
  auto res = std::from_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != buf.data() + buf.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A text that is no number throws "Incorrect type."; "10" reads as 10.0.
double ReadNumber(const Variant &v) {
  switch (v.Type()) {
    case VarType::Integer: return v.Int();
    case VarType::Real: return v.Real();
    case VarType::Boolean: return v.Bool() ? -1.0 : 0.0;
    case VarType::Empty: return 0.0;
    case VarType::String: {
      double r;
      if (!TryTextToReal(v.Text(), DecimalSeparator(), r)) ThrowIncorrectType();
      return r;
    }
  }
  return 0.0;
}

// A text first tries an exact integer, then a real rounded halves to even: "2,5" with ',' gives 2
// and "1e3" gives 1000.
int32_t ReadInteger(const Variant &v) {
  switch (v.Type()) {
    case VarType::Integer: return v.Int();
    case VarType::Real: return CheckedInt32(RoundHalfEven(v.Real()));
    case VarType::Boolean: return v.Bool() ? -1 : 0;
    case VarType::Empty: return 0;
    case VarType::String: {
      int32_t i;
      if (TryTextToInt(v.Text(), i)) return i;
      double r;
      if (!TryTextToReal(v.Text(), DecimalSeparator(), r)) ThrowIncorrectType();
      return CheckedInt32(RoundHalfEven(r));
    }
  }
  return 0;
}

bool ReadBoolean(const Variant &v) {
  switch (v.Type()) {
    case VarType::Integer: return v.Int() != 0;
    case VarType::Real: return v.Real() != 0.0;
    case VarType::Boolean: return v.Bool();
    case VarType::Empty: return false;
    case VarType::String: {
      std::string_view s = TrimBlanks(v.Text());
      auto same = [&](std::string_view w) {
        if (s.size() != w.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
          if ((s[i] & ~0x20) != w[i]) return false;
        return true;
      };
      if (same("TRUE")) return true;
      if (same("FALSE")) return false;
      double r;
      if (!TryTextToReal(s, DecimalSeparator(), r)) ThrowIncorrectType();
      return r != 0.0;
    }
  }
  return false;
}

void AppendValueText(std::string &out, const Variant &v) {
  switch (v.Type()) {
    case VarType::Integer: {
      // 16 bytes hold the longest int32, "-2147483648", which is 11 characters.
      char buf[16];
      auto res = std::to_chars(buf, buf + sizeof buf, v.Int());
      out.append(buf, res.ptr);
      break;
    }
    case VarType::Real: out += FormatGeneral15(v.Real(), DecimalSeparator()); break;
    case VarType::Boolean: out += v.Bool() ? "True" : "False"; break;
    case VarType::String: out += v.Text(); break;
    case VarType::Empty: break;
  }
}

void AssignText(Variant &dst, const Variant &src) { dst = src; }

std::string ValueToText(const Variant &v) {
  if (v.IsText()) return v.Text();
  std::string s;
  AppendValueText(s, v);
  return s;
}

int CompareValues(const Variant &a0, const Variant &b0) {
  VarType ta = a0.Type(), tb = b0.Type();
  if (ta == VarType::Empty && tb == VarType::Empty) return 0;
  // An empty side stands for 0, the empty text or false, by the other side.
  static const Variant kZero = Variant::FromInt(0);
  static const Variant kNoText = Variant::FromText("");
  static const Variant kFalse = Variant::FromBool(false);
  auto standIn = [&](VarType other) -> const Variant & {
    return other == VarType::String ? kNoText : other == VarType::Boolean ? kFalse : kZero;
  };
  const Variant &a = ta == VarType::Empty ? standIn(tb) : a0;
  const Variant &b = tb == VarType::Empty ? standIn(ta) : b0;
  ta = a.Type();
  tb = b.Type();
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  bool aInt = ta == VarType::Integer, bInt = tb == VarType::Integer;
  bool aBool = ta == VarType::Boolean, bBool = tb == VarType::Boolean;
  bool aText = ta == VarType::String, bText = tb == VarType::String;
  if ((aInt && (bInt || bBool)) || (bInt && aBool)) return order(AsInt32Quick(a), AsInt32Quick(b));
  if (ta == VarType::Real || tb == VarType::Real || (aInt && bText) || (aText && bInt))
    return order(ReadNumber(a), ReadNumber(b));
  if (aText && bText) {
    int c = a.Text().compare(b.Text());  // char_traits<char> compares bytes as unsigned
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // A boolean with a text, or two booleans: false below true.
  return order(ReadBoolean(a) ? 1 : 0, ReadBoolean(b) ? 1 : 0);
}

bool ValuesEqual(const Variant &a, const Variant &b) {
  if (a.Type() == b.Type()) {
    switch (a.Type()) {
      case VarType::Integer: return a.Int() == b.Int();
      case VarType::String: return a.Text() == b.Text();
      default: break;
    }
  }
  return CompareValues(a, b) == 0;
}

void BinaryOperation(TokenOp op, const Variant &a, const Variant &b, Variant &out) {
  switch (op) {
    case TokenOp::Plus:
    case TokenOp::Minus:
    case TokenOp::Star:
      if (a.IsInt() && b.IsInt()) {  // the common case, without the general dispatch
        int64_t x = a.Int(), y = b.Int();
        int64_t r = op == TokenOp::Plus ? x + y : op == TokenOp::Minus ? x - y : x * y;
        if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())
          out.SetInt(static_cast<int32_t>(r));
        else
          out.SetReal(static_cast<double>(r));
        return;
      }
      Arithmetic(op, a, b, out);
      return;
    case TokenOp::Slash: {
      // Two empties report division by zero. Otherwise 0/0 is an invalid operation and x/0 with x
      // not 0 is division by zero, so 1/"" gives division by zero.
      if (a.IsEmpty() && b.IsEmpty()) ThrowDivisionByZero();
      double x = ReadNumber(a), y = ReadNumber(b);
      if (y == 0.0) {
        if (x == 0.0) ThrowInvalidFloat();
        ThrowDivisionByZero();
      }
      out.SetReal(CheckedReal(x / y));
      return;
    }
    case TokenOp::DivWord:
    case TokenOp::Percent:
    case TokenOp::ModWord: {
      if (a.IsEmpty() && b.IsEmpty()) ThrowDivisionByZero();
      int32_t x = ReadInteger(a), y = ReadInteger(b);
      if (y == 0) ThrowDivisionByZero();
      // INT32_MIN / -1 does not fit 32 bits, so the quotient is negated in 64 bits and checked;
      // the remainder by -1 is 0.
      if (y == -1) {  // the one quotient that leaves 32 bits
        if (op == TokenOp::DivWord) out.SetInt(CheckedInt32(-int64_t(x)));
        else out.SetInt(0);
        return;
      }
      // C++ truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
      out.SetInt(op == TokenOp::DivWord ? x / y : x % y);
      return;
    }
    case TokenOp::ShlSign:
    case TokenOp::ShlWord:
    case TokenOp::ShrSign:
    case TokenOp::ShrWord: {
      if (a.IsEmpty() && b.IsEmpty()) {
        out.Clear();
        return;
      }
      uint32_t x = static_cast<uint32_t>(ReadInteger(a));
      // The count keeps its low five bits, so a count of 33 shifts by 1.
      uint32_t n = static_cast<uint32_t>(ReadInteger(b)) & 31u;
      out.SetInt(static_cast<int32_t>(x << n));
      return;
    }
    case TokenOp::AndWord:
    case TokenOp::AmpAmp:
    case TokenOp::OrWord:
    case TokenOp::PipePipe: {
      if (a.IsEmpty() && b.IsEmpty()) {
        out.Clear();
        return;
      }
      bool isAnd = op == TokenOp::AndWord || op == TokenOp::AmpAmp;
      // 6 and 3 gives the integer 2; True and "false" gives False.
      if (LogicalPair(a, b)) {
        bool x = ReadBoolean(a), y = ReadBoolean(b);
        out.SetBool(isAnd ? (x && y) : (x || y));
      } else {
        int32_t x = ReadInteger(a), y = ReadInteger(b);
        out.SetInt(isAnd ? (x & y) : (x | y));
      }
      return;
    }
    case TokenOp::EqualEqual: out.SetBool(ValuesEqual(a, b)); return;
    case TokenOp::BangEqual:
    case TokenOp::LessGreater: out.SetBool(!ValuesEqual(a, b)); return;
    case TokenOp::Less:
      // Two integers compare directly; any other pair goes through CompareValues.
      out.SetBool(a.IsInt() && b.IsInt() ? a.Int() < b.Int() : CompareValues(a, b) < 0);
      return;
    case TokenOp::LessEqual:
      out.SetBool(a.IsInt() && b.IsInt() ? a.Int() <= b.Int() : CompareValues(a, b) <= 0);
      return;
    case TokenOp::Greater:
      out.SetBool(a.IsInt() && b.IsInt() ? a.Int() > b.Int() : CompareValues(a, b) > 0);
      return;
    case TokenOp::GreaterEqual:
      out.SetBool(a.IsInt() && b.IsInt() ? a.Int() >= b.Int() : CompareValues(a, b) >= 0);
      return;
    default:
      out.Clear();
      return;
  }
}

// Integers are complemented (not 0 is -1), and empty counts as 0, giving -1. Reals are rounded
// first (not 2.5 is ~2 = -3). A text is complemented when it spells an integer; otherwise it is
// read as a boolean and negated.
void NotOperation(const Variant &a, Variant &out) {
  switch (a.Type()) {
    case VarType::Integer: out.SetInt(~a.Int()); return;
    case VarType::Boolean: out.SetBool(!a.Bool()); return;
    case VarType::Empty: out.SetInt(-1); return;
    case VarType::Real: out.SetInt(~ReadInteger(a)); return;
    case VarType::String: {
      int32_t i;
      if (TryTextToInt(a.Text(), i)) out.SetInt(~i);
      else out.SetBool(!ReadBoolean(a));
      return;
    }
  }
}

}  // namespace quilo
