/*
 * Tests the interpreter's value rules for binary operators, negation, turning values into text and
 * reading integers. Each test runs under the ValueRulesTest fixture. Operator results are compared
 * as text through Describe, so a value and a thrown ERunTime can share one expected string.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "InterpreterFixture.h"
#include "language/DecimalSeparator.h"
#include "language/RunErrors.h"
#include "language/ValueRules.h"

namespace quilo {
namespace {

using testing_support::Describe;

// Shorthands for building operands. E() is a default Variant, which Describe shows as "empty".
Variant I(int32_t v) { return Variant::FromInt(v); }
Variant R(double v) { return Variant::FromReal(v); }
Variant B(bool v) { return Variant::FromBool(v); }
Variant T(const char *v) { return Variant::FromText(v); }
Variant E() { return Variant(); }

// Runs BinaryOperation and turns either outcome into one string: the described result, or "error "
// followed by the ERunTime message. For example, Slash of I(1) and I(0) gives "error Division by
// zero.".
std::string Apply(TokenOp op, const Variant &a, const Variant &b) {
  try {
    Variant out;
    BinaryOperation(op, a, b, out);
    return Describe(out);
  } catch (const ERunTime &e) {
    return std::string("error ") + e.what();
  }
}

using ValueRulesTest = testing_support::DotSeparatorTest;

// One operator case: the operator, both operands, and the text Apply must return.
struct BinaryCase {
  TokenOp op;
  Variant a, b;
  const char *expected;
};

TEST_F(ValueRulesTest, BinaryOperators) {
  // The expected values show that boolean true counts as -1 in arithmetic. I(1) plus B(true) gives
  // "int 0", and two trues give "real -2". Empty counts as 0 or as no text, depending on the other
  // operand.
  const std::vector<BinaryCase> cases = {
      // arithmetic keeps integers until they overflow, then goes real
      {TokenOp::Plus, I(2), I(3), "int 5"},
      {TokenOp::Plus, I(2147483647), I(1), "real 2147483648"},
      {TokenOp::Minus, I(-2147483647), I(2), "real -2147483649"},
      {TokenOp::Star, I(65536), I(65536), "real 4294967296"},
      {TokenOp::Plus, I(1), E(), "int 1"},
      {TokenOp::Plus, I(1), B(true), "int 0"},
      {TokenOp::Plus, B(true), B(true), "real -2"},
      {TokenOp::Plus, E(), B(true), "real -1"},
      {TokenOp::Plus, E(), E(), "empty"},
      {TokenOp::Star, E(), E(), "empty"},
      {TokenOp::Plus, I(1), R(0.5), "real 1.5"},
      // texts concatenate, or are read as numbers beside a number
      {TokenOp::Plus, T("1"), T("2"), "text '12'"},
      {TokenOp::Plus, E(), T("ab"), "text 'ab'"},
      {TokenOp::Plus, I(1), T("2"), "real 3"},
      {TokenOp::Plus, T("a"), I(1), "error Incorrect type."},
      {TokenOp::Minus, T("5"), T("2"), "real 3"},
      {TokenOp::Plus, T("2.5"), R(1), "real 3.5"},
      // division
      {TokenOp::Slash, I(7), I(2), "real 3.5"},
      {TokenOp::Slash, I(1), I(0), "error Division by zero."},
      {TokenOp::Slash, I(0), I(0), "error Invalid floating point operation."},
      {TokenOp::Slash, E(), E(), "error Division by zero."},
      {TokenOp::Slash, R(1e308), R(1e-308), "error Floating point overflow."},
      {TokenOp::DivWord, I(7), I(2), "int 3"},
      {TokenOp::DivWord, I(-7), I(2), "int -3"},
      {TokenOp::ModWord, I(-7), I(2), "int -1"},
      {TokenOp::Percent, I(7), I(-2), "int 1"},
      {TokenOp::DivWord, I(5), I(0), "error Division by zero."},
      {TokenOp::ModWord, E(), E(), "error Division by zero."},
      {TokenOp::DivWord, I(std::numeric_limits<int32_t>::min()), I(-1), "error Integer overflow."},
      {TokenOp::ModWord, I(std::numeric_limits<int32_t>::min()), I(-1), "int 0"},
      {TokenOp::DivWord, R(7.5), I(2), "int 4"},  // 7.5 rounds to 8 (even)
      {TokenOp::DivWord, R(1e10), I(2), "error Integer overflow."},
      // shifts: "shr" shifts left as well, by the count modulo 32
      {TokenOp::ShlWord, I(1), I(4), "int 16"},
      {TokenOp::ShrWord, I(1), I(4), "int 16"},
      {TokenOp::ShlSign, I(1), I(33), "int 2"},
      {TokenOp::ShrSign, I(1), I(31), "int -2147483648"},
      {TokenOp::ShlWord, E(), E(), "empty"},
      // logic: booleans logically, integers bitwise
      {TokenOp::AndWord, I(6), I(3), "int 2"},
      {TokenOp::OrWord, I(6), I(3), "int 7"},
      {TokenOp::AndWord, B(true), B(true), "bool true"},
      {TokenOp::OrWord, B(false), T("True"), "bool true"},
      {TokenOp::AmpAmp, B(true), E(), "bool false"},
      {TokenOp::PipePipe, B(true), I(4), "int -1"},
      {TokenOp::AndWord, B(true), T("maybe"), "error Incorrect type."},
      {TokenOp::AndWord, E(), E(), "empty"},
      // comparisons
      {TokenOp::Less, T("abc"), T("abd"), "bool true"},
      {TokenOp::Less, T("B"), T("a"), "bool true"},
      {TokenOp::Less, T("ab"), T("abc"), "bool true"},
      {TokenOp::Greater, T("\xB3"), T("z"), "bool true"},  // bytes compare unsigned
      {TokenOp::EqualEqual, E(), I(0), "bool true"},
      {TokenOp::EqualEqual, E(), T(""), "bool true"},
      {TokenOp::EqualEqual, E(), B(false), "bool true"},
      {TokenOp::EqualEqual, E(), E(), "bool true"},
      {TokenOp::EqualEqual, I(1), T("1.0"), "bool true"},
      {TokenOp::EqualEqual, I(1), R(1.0), "bool true"},
      {TokenOp::EqualEqual, I(-1), B(true), "bool true"},
      {TokenOp::Less, B(false), B(true), "bool true"},
      {TokenOp::Less, B(true), T("False"), "bool false"},
      {TokenOp::BangEqual, I(1), I(2), "bool true"},
      {TokenOp::LessGreater, T("a"), T("a"), "bool false"},
      {TokenOp::LessEqual, R(2.5), I(3), "bool true"},
      {TokenOp::GreaterEqual, I(3), I(3), "bool true"},
      {TokenOp::Less, I(1), T("x"), "error Incorrect type."},
      // operators that compute nothing
      {TokenOp::Amp, I(1), I(1), "empty"},
      {TokenOp::PlusEqual, I(1), I(1), "empty"},
  };
  // EXPECT_EQ lets every case run even after a failure. Each failure message names the operator
  // and both operands, so the failing row can be found.
  for (const BinaryCase &c : cases)
    EXPECT_EQ(Apply(c.op, c.a, c.b), c.expected)
        << TokenText(c.op) << " of " << Describe(c.a) << " and " << Describe(c.b);
}

// Integer negation here is bitwise: 5 becomes -6 and 0 becomes -1. Empty behaves as 0, and R(2.5)
// rounds half to even to 2 before becoming -3. Text is read as an integer ("5" gives -6) or as a
// boolean ("true" gives false). Any other text throws.
TEST_F(ValueRulesTest, Negation) {
  const std::vector<std::pair<Variant, const char *>> cases = {
      {I(5), "int -6"},        {I(0), "int -1"},           {B(true), "bool false"},
      {E(), "int -1"},         {R(2.5), "int -3"},         {T("5"), "int -6"},
      {T("true"), "bool false"}, {T("x"), "error Incorrect type."},
  };
  // Wraps NotOperation the same way Apply wraps BinaryOperation, so a thrown error compares as
  // "error " plus its message.
  for (const auto &[v, expected] : cases) {
    std::string got;
    try {
      Variant out;
      NotOperation(v, out);
      got = Describe(out);
    } catch (const ERunTime &e) {
      got = std::string("error ") + e.what();
    }
    EXPECT_EQ(got, expected) << Describe(v);
  }
}

// Reals print with at most 15 significant digits, so 1/3 gives 0.333333333333333. Large reals
// switch to exponent form, as in 1E20. Booleans print capitalised, and empty prints as an empty
// string.
TEST_F(ValueRulesTest, TextOfValues) {
  EXPECT_EQ(ValueToText(I(-12)), "-12");
  EXPECT_EQ(ValueToText(R(2.5)), "2.5");
  EXPECT_EQ(ValueToText(R(1.0 / 3)), "0.333333333333333");
  EXPECT_EQ(ValueToText(R(1e20)), "1E20");
  EXPECT_EQ(ValueToText(B(true)), "True");
  EXPECT_EQ(ValueToText(B(false)), "False");
  EXPECT_EQ(ValueToText(E()), "");
  EXPECT_EQ(ValueToText(T("abc")), "abc");
  // After this call the comma is used both when printing reals and when reading text as a number.
  // That is why "1,5" plus 1 gives 2,5 while "1.5" becomes a type error.
  SetDecimalSeparator(',');
  EXPECT_EQ(ValueToText(R(2.5)), "2,5");
  EXPECT_EQ(Apply(TokenOp::Plus, T("1,5"), I(1)), "real 2,5");
  EXPECT_EQ(Apply(TokenOp::Plus, T("1.5"), I(1)), "error Incorrect type.");
}

// Reals round half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text is read with its
// spaces trimmed, true reads as -1, and any value outside the int32 range throws ERunTime.
TEST_F(ValueRulesTest, ReadingIntegers) {
  EXPECT_EQ(ReadInteger(R(2.5)), 2);
  EXPECT_EQ(ReadInteger(R(3.5)), 4);
  EXPECT_EQ(ReadInteger(R(-2.5)), -2);
  EXPECT_EQ(ReadInteger(T(" 12 ")), 12);
  EXPECT_EQ(ReadInteger(T("2.5")), 2);
  EXPECT_EQ(ReadInteger(B(true)), -1);
  EXPECT_THROW(ReadInteger(R(3e9)), ERunTime);
  EXPECT_THROW(ReadInteger(R(1e300)), ERunTime);
  EXPECT_THROW(ReadInteger(T("+-5")), ERunTime);
  // Unlike ReadInteger, TryTextToInt reports failure through its return value instead of throwing.
  // "2147483648" is one past the int32 maximum, while the minimum itself is accepted.
  int32_t v;
  EXPECT_FALSE(TryTextToInt("2147483648", v));
  EXPECT_TRUE(TryTextToInt("-2147483648", v));
  EXPECT_EQ(v, std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace quilo
