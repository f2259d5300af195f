/*
 * Checks how TKompilatorVX::ParseLiteral reads a literal from its characters alone. Each good text
 * is rendered by Show into a type-and-value string and compared with the expected one, and each
 * bad text must throw ERunTime.
 */
#include <gtest/gtest.h>

#include <string>

#include "language/KompilatorVX.h"
#include "language/RunErrors.h"

namespace quilo {
namespace {


// Renders a Variant as a type tag plus its value. Reals go through std::to_string, which prints
// six decimals, so ".5" shows as "real 0.500000". An Empty variant shows "<unassigned>": "5." and
// "x1" give no value, where the bad texts below throw instead.
std::string Show(const Variant &v) {
  switch (v.Type()) {
    case VarType::Empty: return "<unassigned>";
    case VarType::Integer: return "int " + std::to_string(v.Int());
    case VarType::Real: return "real " + std::to_string(v.Real());
    case VarType::Boolean: return v.Bool() ? "true" : "false";
    default: return "text " + v.Text();
  }
}

TEST(Literals, ReadByTheirCharacters) {
  struct {
    const char *text, *value;
  } cases[] = {
      {"+5", "int 5"},          {"-7", "int -7"},          {"007", "int 7"},
      {"-.5", "real -0.500000"}, {".5", "real 0.500000"},  {"+1.5", "real 1.500000"},
      {"5.", "<unassigned>"},   {"True", "true"},          {"fALSE", "false"},
      {"'ab'", "text ab"},      {"\"ab", "text a"},        {"'", "text "},
      {"x1", "<unassigned>"},   {"-2147483648", "int -2147483648"},
  };
  for (const auto &c : cases) EXPECT_EQ(Show(TKompilatorVX::ParseLiteral(c.text)), c.value) << c.text;
  // "2147483648" is one past what the int cases accept ("-2147483648" parses). Trailing signs,
  // doubled signs, a lone sign and two dots all throw.
  for (const char *bad : {"5-", "2147483648", "+-5", "1.2.", "-", "1.5-"})
    EXPECT_THROW(TKompilatorVX::ParseLiteral(bad), ERunTime) << bad;
}

}  // namespace
}  // namespace quilo
