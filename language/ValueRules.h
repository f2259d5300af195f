// How run-time values combine, compare and become text. Every failure throws ERunTime
// with the text of the run-time error it becomes.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "language/ExprTree.h"
#include "language/RunErrors.h"
#include "language/Variant.h"

namespace quilo {

// The longest text a value may hold: a text that would grow past it is the run-time error
// "Out of memory." of its command. Tests may lower it (a process-wide setting, like the decimal
// separator); it is read only where a text is about to grow.
inline constexpr size_t kMaxTextLength = 268435456;
size_t TextLengthLimit();
void SetTextLengthLimit(size_t limit);
// Throws the "Out of memory." run-time error when a text of `length` bytes would pass the limit.
inline void CheckTextLength(size_t length) {
  if (length > TextLengthLimit()) ThrowOutOfMemory();
}

// Nearest integer, halves to the even neighbour; throws when the result leaves 64 bits.
int64_t RoundHalfEven(double value);

// "Read as a number": texts by the decimal separator in force, true -1, false 0, empty 0.
double ReadNumber(const Variant &v);
// "Read as an integer": reals and number texts rounded halves to even; throws outside 32 bits.
int32_t ReadInteger(const Variant &v);
// True/False (any case) or a number text (non-zero is true); empty is false.
bool ReadBoolean(const Variant &v);

// A text that spells a 32-bit integer (optional sign, digits, blanks around).
bool TryTextToInt(std::string_view text, int32_t &out);
// A text that spells a number with the given decimal separator (optional exponent).
bool TryTextToReal(std::string_view text, char separator, double &out);

// The text case of AssignValue (the copy shares the text), kept out of line.
void AssignText(Variant &dst, const Variant &src);

// Text of a value: integers in decimal, reals in the general 15-digit format,
// booleans "True"/"False", the empty value as the empty text.
std::string ValueToText(const Variant &v);
void AppendValueText(std::string &out, const Variant &v);

// Copies a value; only a text goes through the string.
inline void AssignValue(Variant &dst, const Variant &src) {
  if (dst.CopyPlain(src)) return;
  switch (src.Type()) {
    case VarType::Integer: dst.SetInt(src.Int()); return;
    case VarType::Real: dst.SetReal(src.Real()); return;
    case VarType::Boolean: dst.SetBool(src.Bool()); return;
    case VarType::Empty: dst.Clear(); return;
    case VarType::String: break;
  }
  AssignText(dst, src);
}

// Operators with two operands that compute a value ("+", "-", "*", "/", "div", "mod", "%",
// the comparisons, "and", "&&", "or", "||", "shl", "<<", "shr", ">>"). Any other token leaves
// `out` empty. `out` may not alias an operand.
void BinaryOperation(TokenOp op, const Variant &a, const Variant &b, Variant &out);
// The comparisons of two numbers of one type; any other operator returns false with `out`
// untouched.
template <class T>
inline bool CompareNumbers(TokenOp op, T x, T y, Variant &out) {
  switch (op) {
    case TokenOp::Less: out.SetBool(x < y); return true;
    case TokenOp::LessEqual: out.SetBool(x <= y); return true;
    case TokenOp::Greater: out.SetBool(x > y); return true;
    case TokenOp::GreaterEqual: out.SetBool(x >= y); return true;
    case TokenOp::EqualEqual: out.SetBool(x == y); return true;
    case TokenOp::BangEqual:
    case TokenOp::LessGreater: out.SetBool(x != y); return true;
    default: return false;
  }
}

// The numeric cases of BinaryOperation that need no conversion and cannot fail, for integers
// and reals. Anything else returns false with `out` untouched, for BinaryOperation to answer.
inline bool QuickBinaryOperation(TokenOp op, const Variant &a, const Variant &b, Variant &out) {
  if (a.IsInt() && b.IsInt()) {
    const int64_t x = a.Int(), y = b.Int();
    if (CompareNumbers(op, x, y, out)) return true;
    int64_t r;
    switch (op) {
      case TokenOp::Plus: r = x + y; break;
      case TokenOp::Minus: r = x - y; break;
      case TokenOp::Star: r = x * y; break;
      case TokenOp::Slash:
        if (y == 0) return false;
        out.SetReal(static_cast<double>(x) / static_cast<double>(y));
        return true;
      case TokenOp::DivWord:
      case TokenOp::Percent:
      case TokenOp::ModWord:
        if (y == 0 || y == -1) return false;
        out.SetInt(static_cast<int32_t>(op == TokenOp::DivWord ? x / y : x % y));
        return true;
      default: return false;
    }
    if (r < INT32_MIN || r > INT32_MAX) return false;
    out.SetInt(static_cast<int32_t>(r));
    return true;
  }
  double x, y;
  if (a.IsReal()) x = a.Real();
  else if (a.IsInt()) x = a.Int();
  else return false;
  if (b.IsReal()) y = b.Real();
  else if (b.IsInt()) y = b.Int();
  else return false;
  if (std::isnan(x) || std::isnan(y)) return false;
  if (CompareNumbers(op, x, y, out)) return true;
  double r;
  switch (op) {
    case TokenOp::Plus: r = x + y; break;
    case TokenOp::Minus: r = x - y; break;
    case TokenOp::Star: r = x * y; break;
    case TokenOp::Slash:
      if (y == 0.0) return false;
      r = x / y;
      break;
    default: return false;
  }
  if (!std::isfinite(r)) return false;
  out.SetReal(r);
  return true;
}

// "!" and "not".
void NotOperation(const Variant &a, Variant &out);

// Order of two values by the comparison rules: negative, zero or positive.
int CompareValues(const Variant &a, const Variant &b);
bool ValuesEqual(const Variant &a, const Variant &b);

}  // namespace quilo
