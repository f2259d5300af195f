/*
 * Checks that a Variant keeps its kind and payload. Reals are made both by FromReal and by
 * SetReal, then checked bit by bit. Integers, booleans, the empty kind and texts are each checked
 * for their payload. Copies of a text share one stored string until one of them changes it, and a
 * move leaves the source empty. Identical needs both the kind and the value to match.
 */
#include "language/Variant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace quilo {
namespace {

// Builds a double from exact bits, so a case can name bit patterns that no arithmetic yields.
double FromBits(uint64_t b) { return std::bit_cast<double>(b); }

// Every real comes back as itself: the kinds that share the NaN space with it must not
// swallow a real whose bits look like one of them.
TEST(VariantTest, EveryRealComesBackAsAReal) {
  const double cases[] = {
      0.0, -0.0, 1.5, -1e308, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
      FromBits(0xFFF9'0000'0000'0000), FromBits(0xFFFA'0000'0000'0005), FromBits(0xFFFC'1234'5678'9ABC),
      FromBits(0xFFFE'0000'0000'0001), FromBits(0xFFFF'FFFF'FFFF'FFFF), FromBits(0x7FFF'FFFF'FFFF'FFFF)};
  for (double d : cases) {
    // Traces the raw bits, since many of the NaN cases print alike as doubles.
    SCOPED_TRACE(std::bit_cast<uint64_t>(d));
    Variant v = Variant::FromReal(d);
    Variant w;
    w.SetReal(d);
    // Both ways of making a real must pass the same checks.
    for (const Variant *x : {&v, &w}) {
      EXPECT_EQ(x->Type(), VarType::Real);
      EXPECT_TRUE(x->IsReal());
      EXPECT_FALSE(x->IsEmpty() || x->IsInt() || x->IsText() || x->IsBool());
      // Only NaN-ness and sign must survive a NaN. Every other value must match bit for bit, so
      // -0.0 must stay apart from 0.0.
      if (std::isnan(d)) {
        EXPECT_TRUE(std::isnan(x->Real()));
        EXPECT_EQ(std::signbit(x->Real()), std::signbit(d));
      } else {
        EXPECT_EQ(std::bit_cast<uint64_t>(x->Real()), std::bit_cast<uint64_t>(d));
      }
    }
  }
}

TEST(VariantTest, EachKindKeepsItsPayload) {
  // The int32 extremes show that all 32 bits and the sign are kept.
  for (int32_t i : {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    Variant v = Variant::FromInt(i);
    EXPECT_EQ(v.Type(), VarType::Integer);
    EXPECT_TRUE(v.IsInt());
    EXPECT_FALSE(v.IsReal());
    EXPECT_EQ(v.Int(), i);
  }
  for (bool b : {false, true}) {
    Variant v = Variant::FromBool(b);
    EXPECT_EQ(v.Type(), VarType::Boolean);
    EXPECT_EQ(v.Bool(), b);
  }
  Variant e;
  EXPECT_EQ(e.Type(), VarType::Empty);
  EXPECT_TRUE(e.IsEmpty());
  // An empty Variant still yields a text, and that text is empty.
  EXPECT_EQ(e.Text(), "");
  // The expected text is "ab", so the payload ends at the embedded zero byte.
  Variant t = Variant::FromText("ab\0c");
  EXPECT_EQ(t.Type(), VarType::String);
  EXPECT_EQ(t.Text(), "ab");
  t.SetInt(3);  // the text goes; the sanitizers see a leak otherwise
  EXPECT_EQ(t.Int(), 3);
}

TEST(VariantTest, CopiesShareATextUntilOneChangesIt) {
  Variant a = Variant::FromText(std::string(100, 'x'));
  Variant b = a;
  // The same address means both copies point to one stored text, not two.
  EXPECT_EQ(&a.Text(), &b.Text());
  // After b changes, a must still hold its 100 x's, so the change gives b its own text.
  b.SetText(b.Text() + "y");
  EXPECT_EQ(a.Text(), std::string(100, 'x'));
  EXPECT_EQ(b.Text(), std::string(100, 'x') + "y");
  Variant c = std::move(b);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(c.Text().size(), 101u);
  // Self-assignment must not drop the shared text before it is read.
  a = a;
  EXPECT_EQ(a.Text(), std::string(100, 'x'));
  // The view points into c's own text, so SetText must read it before it replaces it. The 101
  // characters lose the first one, leaving 99 x's and a "y".
  c.SetText(std::string_view(c.Text()).substr(1));  // a text set from itself
  EXPECT_EQ(c.Text(), std::string(99, 'x') + "y");
}

TEST(VariantTest, IdenticalComparesKindAndPayload) {
  // Identical compares values as doubles, so 0.0 and -0.0 match but NaN never matches itself. A
  // different kind never matches, even when the number is equal.
  EXPECT_TRUE(Variant::FromReal(0.0).Identical(Variant::FromReal(-0.0)));
  EXPECT_FALSE(Variant::FromReal(NAN).Identical(Variant::FromReal(NAN)));
  EXPECT_FALSE(Variant::FromInt(1).Identical(Variant::FromReal(1.0)));
  EXPECT_FALSE(Variant::FromInt(1).Identical(Variant::FromBool(true)));
  EXPECT_TRUE(Variant::FromText("ab").Identical(Variant::FromText("ab")));
  EXPECT_FALSE(Variant::FromText("ab").Identical(Variant::FromText("ac")));
  EXPECT_TRUE(Variant().Identical(Variant()));
  EXPECT_FALSE(Variant().Identical(Variant::FromInt(0)));
}

}  // namespace
}  // namespace quilo
