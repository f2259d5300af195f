/*
 * Checks the CP1250 text helpers and the number formatting. Conversions between CP1250 and UTF-8
 * or UTF-16 must round-trip, and unmappable or malformed UTF-8 turns into '?'. Upper and lower
 * casing differs between the ASCII-only and the CP1250 variants. FormatGeneral15 and FormatFixed4
 * render doubles with a chosen decimal separator.
 */
#include <gtest/gtest.h>

#include "language/text/Cp1250.h"
#include "language/text/NumberFormat.h"

namespace quilo {
namespace {

TEST(Cp1250, PolishLettersRoundTripThroughUtf8) {
  const std::string cp = "Za\xBF\xF3\xB3\xE6 g\xEA\x9C l\xB9 ja\x9F\xF1 \xA3\xA5\x8C\x8F\xAF";
  const std::string utf8 = "Zażółć gęśl ąjaźń ŁĄŚŹŻ";
  // The two spellings differ only where the sample texts do; check conversion both ways.
  EXPECT_EQ(Cp1250ToUtf8("\xBF\xF3\xB3\xE6"), "żółć");
  EXPECT_EQ(Utf8ToCp1250("żółć"), "\xBF\xF3\xB3\xE6");
  // Converting to the other encoding and back must restore the original bytes, starting from
  // either side.
  EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(cp)), cp);
  EXPECT_EQ(Cp1250ToUtf8(Utf8ToCp1250(utf8)), utf8);
}

TEST(Cp1250, AllBytesRoundTrip) {
  std::string all;
  // Every byte value from 0 to 255 must survive both the UTF-8 and the UTF-16 round trip.
  for (int i = 0; i < 256; ++i) all.push_back(char(i));
  EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToCp1250(Cp1250ToUtf16(all)), all);
}

TEST(Cp1250, UnmappableAndMalformedBecomeQuestionMarks) {
  // Each unmappable character becomes one '?', and so does each invalid byte.
  EXPECT_EQ(Utf8ToCp1250("日本"), "??");
  EXPECT_EQ(Utf8ToCp1250("a\xFF" "b"), "a?b");
  // A multi-byte sequence cut off at the end of the input also becomes a single '?'.
  EXPECT_EQ(Utf8ToCp1250("a\xC5"), "a?");  // cut short
  EXPECT_EQ(Cp1250ToUtf8("\x80"), "€");
}

TEST(Cp1250, CaseRules) {
  // UpperAscii changes only ASCII letters and leaves the other bytes as they are, while
  // UpperCp1250 maps them as well.
  EXPECT_EQ(UpperAscii(std::string_view("za\xBF\xF3\xB3\xE6")), "ZA\xBF\xF3\xB3\xE6");
  EXPECT_EQ(UpperCp1250(std::string_view("za\xBF\xF3\xB3\xE6")), "ZA\xAF\xD3\xA3\xC6");
  EXPECT_EQ(LowerCp1250(std::string_view("\xAF\xD3\xA3\xC6")), "\xBF\xF3\xB3\xE6");
  EXPECT_TRUE(SameTextAscii("Sin", "sIN"));
  // SameTextAscii ignores case only for ASCII letters, so these two bytes differ for it but match
  // under SameTextCp1250.
  EXPECT_FALSE(SameTextAscii("\xB3", "\xA3"));
  EXPECT_TRUE(SameTextCp1250("\xB3" "a", "\xA3" "A"));
}

struct FormatCase {
  double value;
  const char *general;
  const char *fixed4;
};

// General form keeps at most 15 significant digits, so the 16-digit 1234567890123456 turns into
// 1.23456789012346E15. Values below 0.00001 also switch to an exponent: 0.00001 stays as written,
// 0.000001 becomes 1E-6. Fixed form rounds half away from zero, so 0.03125 gives 0.0313 and
// -0.03125 gives -0.0313. A negative value that rounds to zero prints "0.0000" with no sign.
TEST(NumberFormat, GeneralAndFixed) {
  const FormatCase cases[] = {
      {0.0, "0", "0.0000"},
      {0.5, "0.5", "0.5000"},
      {2.5, "2.5", "2.5000"},
      {-3.25, "-3.25", "-3.2500"},
      {1e20, "1E20", "100000000000000000000.0000"},
      {1.5e-7, "1.5E-7", "0.0000"},
      {0.00001, "0.00001", "0.0000"},
      {0.000001, "1E-6", "0.0000"},
      {123456789012345.0, "123456789012345", "123456789012345.0000"},
      {1234567890123456.0, "1.23456789012346E15", "1234567890123456.0000"},
      {1.0 / 3.0, "0.333333333333333", "0.3333"},
      {2147483648.0, "2147483648", "2147483648.0000"},
      {-0.00001, "-0.00001", "0.0000"},
      {0.03125, "0.03125", "0.0313"},
      {-0.03125, "-0.03125", "-0.0313"},
      {0.00005, "0.00005", "0.0001"},
      {0.00004999, "0.00004999", "0.0000"},
      {9.99995, "9.99995", "10.0000"},
      {99999.99999, "99999.99999", "100000.0000"},
      {123.45675, "123.45675", "123.4568"},
      {-2.5, "-2.5", "-2.5000"},
      {7.0, "7", "7.0000"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FormatGeneral15(c.value, '.'), c.general) << c.value;
    EXPECT_EQ(FormatFixed4(c.value, '.'), c.fixed4) << c.value;
  }
  // The separator argument replaces the decimal point in both forms.
  EXPECT_EQ(FormatGeneral15(2.5, ','), "2,5");
  EXPECT_EQ(FormatFixed4(2.5, ','), "2,5000");
}

}  // namespace
}  // namespace quilo
