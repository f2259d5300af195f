/*
 * Pins the base conversion functions. SystemToDec reads digits in any base without checking them,
 * keeps the low 32 bits of the sum, and throws EConversionOverflow when the place weight
 * overflows. DecToSystem writes zero-padded digits and refuses, with EInvalidBase, bases below two
 * or above kMaxWritableBase. SystemToSystem behaves as reading in one base and then writing in the
 * other.
 */
#include "language/BaseConversion.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

TEST(BaseConversion, ReadsDigitsWithoutCheckingThem) {
  // Digits are summed by place value with no range check: "3A" gives 3*16 + 10 = 58, and "-1"
  // gives -3*10 + 1 = -29.
  EXPECT_EQ(SystemToDec("3A", 16), 58);
  EXPECT_EQ(SystemToDec("1001", 2), 9);
  EXPECT_EQ(SystemToDec("", 16), 0);
  EXPECT_EQ(SystemToDec("9", 2), 9);
  EXPECT_EQ(SystemToDec("a", 10), 42);     // lower case is not folded
  EXPECT_EQ(SystemToDec("-1", 10), -29);   // "-" is the digit -3
  EXPECT_EQ(SystemToDec("111", 1), 3);     // any base has a defined value
  EXPECT_EQ(SystemToDec("12", 0), 2);
}

// The sum wraps to 32 bits: "FFFFFFFF" becomes -1 and 4294967296, which is 2^32, becomes 0.
TEST(BaseConversion, KeepsTheLow32Bits) {
  EXPECT_EQ(SystemToDec("FFFFFFFF", 16), -1);
  EXPECT_EQ(SystemToDec("80000000", 16), INT32_MIN);
  EXPECT_EQ(SystemToDec("4294967296", 10), 0);
}

// After each digit, the last one included, the weight must stay below 2^63 whatever the digits
// are. So 10^18 passes and 10^19 throws, 16^15 passes and 16^16 throws, and 2^62 passes and 2^63
// throws.
TEST(BaseConversion, OverflowOfTheWeightIsAnError) {
  EXPECT_NO_THROW(SystemToDec(std::string(18, '9'), 10));
  EXPECT_THROW(SystemToDec(std::string(19, '1'), 10), EConversionOverflow);
  EXPECT_NO_THROW(SystemToDec(std::string(15, 'F'), 16));
  EXPECT_THROW(SystemToDec(std::string(16, '0'), 16), EConversionOverflow);
  EXPECT_NO_THROW(SystemToDec(std::string(62, '1'), 2));
  EXPECT_THROW(SystemToDec(std::string(63, '0'), 2), EConversionOverflow);
  // The overflow is caught here as EBaseConversion, and its message text is fixed.
  try {
    SystemToDec(std::string(19, '1'), 10);
  } catch (const EBaseConversion &e) {
    EXPECT_STREQ(e.what(), "Integer overflow.");
  }
}

TEST(BaseConversion, WritesDigitsPadded) {
  EXPECT_EQ(DecToSystem(58, 16, 0), "3A");
  EXPECT_EQ(DecToSystem(5, 2, 8), "00000101");
  // Zero and negative values write no digits, so only the padding remains.
  EXPECT_EQ(DecToSystem(0, 2, 0), "");
  EXPECT_EQ(DecToSystem(0, 10, 3), "000");
  EXPECT_EQ(DecToSystem(-5, 10, 0), "");
  EXPECT_EQ(DecToSystem(35, 36, 0), "Z");
  EXPECT_EQ(DecToSystem(36, 37, 0), "[");  // past "Z" the characters that follow it
  // The largest 32-bit value needs 31 binary digits and gets no sign digit.
  EXPECT_EQ(DecToSystem(INT32_MAX, 2, 0), std::string(31, '1'));
}

TEST(BaseConversion, BasesBelowTwoAreRefused) {
  EXPECT_THROW(DecToSystem(5, 1, 0), EInvalidBase);
  EXPECT_THROW(DecToSystem(5, 0, 0), EInvalidBase);
  EXPECT_THROW(DecToSystem(0, -3, 0), EInvalidBase);
  // A target base of 1 is refused through the shared EBaseConversion type.
  EXPECT_THROW(SystemToSystem("11", 10, 1), EBaseConversion);
}

TEST(BaseConversion, BasesWhoseDigitsAreNoCharacterAreRefused) {
  // The largest base writes its top digit as the last character of the code page, and reads it back.
  EXPECT_EQ(DecToSystem(200, kMaxWritableBase, 0), "\xFF");
  EXPECT_EQ(DecToSystem(201 * 201 - 1, 201, 0), "\xFF\xFF");
  EXPECT_EQ(SystemToDec("\xFF\xFF", 201), 201 * 201 - 1);
  for (const int32_t base : {202, 300, 65536, INT32_MAX}) {
    EXPECT_THROW(DecToSystem(5, base, 0), EInvalidBase) << base;
    // The refusal depends only on the base, not on the value, and SystemToSystem applies it to its
    // target base.
    EXPECT_THROW(DecToSystem(0, base, 0), EInvalidBase) << base;
    EXPECT_THROW(SystemToSystem("2147483646", 10, base), EInvalidBase) << base;
  }
  EXPECT_EQ(SystemToDec("11", 300), 301);  // reading has no such limit
}

TEST(BaseConversion, ConvertsBetweenBases) {
  EXPECT_EQ(SystemToSystem("3A", 16, 2), "111010");
  EXPECT_EQ(SystemToSystem("0", 10, 2), "");
  EXPECT_EQ(SystemToSystem("FFFFFFFF", 16, 10), "");  // wraps to -1
  // 91 is 5*16 + 11, which is written "5B".
  EXPECT_EQ(SystemToSystem("91", 10, 16), "5B");
}

}  // namespace
}  // namespace quilo
