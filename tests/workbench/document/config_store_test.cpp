/*
 * Tests TConfig, a store of named values saved to and loaded from a binary file, together with the
 * conversions its readers use and the 80-bit extended encoding it uses for reals. Set names are
 * upper-cased, and lookups find a name in any case. Saves are compared byte for byte with expected
 * images, and a load either takes the whole file or, on damaged or oversized input, leaves the
 * store empty and returns false. The conversion tests fix what each kind of value reads as, and
 * the extended-encoding tests check known bytes, rounding, and agreement with the host's own long
 * double where it has that format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "tests/workbench/document/TempDir.h"
#include "workbench/document/ConfigStore.h"

namespace quilo {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::FileContents;
using testing::PutFile;

// Joins the parts in order, for building the expected file images.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const Bytes &p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}
// The characters of s as bytes, with no terminator.
Bytes Str(const std::string &s) { return Bytes(s.begin(), s.end()); }

class ConfigStoreTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  // Each test gets its own temporary folder, so the file starts absent.
  std::string file = dir.File("vxset.dat");
};

TEST_F(ConfigStoreTest, EmptyStoreIsTwoZeroBytes) {
  TConfig out(file);
  ASSERT_TRUE(out.SaveToFile());
  // A store with no entries saves as just these two zero bytes.
  EXPECT_EQ(FileContents(file), (Bytes{0, 0}));
  TConfig in(file);
  in.SetValue("x", Variant::FromInt(1));
  // A successful load replaces the entries: the "x" set before it is gone.
  EXPECT_TRUE(in.LoadFromFile());
  EXPECT_TRUE(in.Variables.empty());
}

TEST_F(ConfigStoreTest, NamesAreUpperCasedAndFoundInAnyCase) {
  TConfig c(file);
  c.SetValue("Interface", Variant::FromText("Office2003"));
  c.SetValue("kolor\xB9", Variant::FromInt(5));  // a with ogonek upper-cases to 0xA5
  // IndexOf gives the entry's position in Variables, or -1 when there is none.
  EXPECT_EQ(c.IndexOf("INTERFACE"), 0);
  EXPECT_EQ(c.IndexOf("interface"), 0);
  EXPECT_EQ(c.IndexOf("KOLOR\xA5"), 1);
  EXPECT_EQ(c.Variables[1].Name, "KOLOR\xA5");
  EXPECT_EQ(c.GetValue("interface", Variant()).Text(), "Office2003");
  EXPECT_EQ(c.GetValue("missing", Variant::FromInt(7)).Int(), 7);
  EXPECT_EQ(c.Variables.size(), 2u);  // asking for a missing name adds nothing
}

TEST_F(ConfigStoreTest, WritesEveryKindOfValueWithItsTag) {
  TConfig c(file);
  c.SetValue("Interface", Variant::FromText("Office2003"));
  c.SetValue("t", Variant::FromBool(true));
  c.SetValue("f", Variant::FromBool(false));
  c.SetValue("n", Variant::FromInt(9));
  c.SetValue("r", Variant::FromReal(1.0));
  c.SetValue("e", Variant());
  ASSERT_TRUE(c.SaveToFile());
  // Compared byte for byte, so any change in field order, width or tag fails here; the real is the
  // same ten-byte extended encoding as 1.0 in the Extended80 tests.
  const Bytes expected = Cat({
      {6, 0},
      {9, 0}, Str("INTERFACE"), {4, 0, 10, 0, 0, 0}, Str("Office2003"), {0, 0},
      {1, 0, 'T', 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
      {1, 0, 'F', 0, 0, 0, 0, 0, 0, 0, 0},
      {1, 0, 'N', 0, 0, 9, 0, 0, 0, 0, 0},
      {1, 0, 'R', 3, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, 0, 0},
      {1, 0, 'E', 13, 0, 0, 0},
  });
  EXPECT_EQ(FileContents(file), expected);

  TConfig back(file);
  ASSERT_TRUE(back.LoadFromFile());
  ASSERT_EQ(back.Variables.size(), 6u);
  // Booleans come back as the integers -1 and 0, and the empty value as the integer 1.
  EXPECT_TRUE(back.GetValue("t", Variant()).Identical(Variant::FromInt(-1)));
  EXPECT_TRUE(back.GetValue("f", Variant()).Identical(Variant::FromInt(0)));
  EXPECT_TRUE(back.GetValue("n", Variant()).Identical(Variant::FromInt(9)));
  EXPECT_TRUE(back.GetValue("r", Variant()).Identical(Variant::FromReal(1.0)));
  EXPECT_TRUE(back.GetValue("e", Variant()).Identical(Variant::FromInt(1)));
  EXPECT_TRUE(back.GetValue("interface", Variant()).Identical(Variant::FromText("Office2003")));
}

TEST_F(ConfigStoreTest, KeepsWhatTheFileHoldsAndWritesItBack) {
  // A lower-case name, two entries of one name, extra values, a tag-1 boolean and an unknown tag.
  const Bytes original = Cat({
      {4, 0},
      {3, 0}, Str("low"), {0, 0, 1, 0, 0, 0, 0, 0},
      {3, 0}, Str("DUP"), {0, 0, 2, 0, 0, 0, 2, 0, 4, 0, 2, 0, 0, 0}, Str("ab"), {0, 0, 0xFE, 0xFF, 0xFF, 0xFF},
      {3, 0}, Str("DUP"), {0, 0, 3, 0, 0, 0, 0, 0},
      {1, 0, 'B', 1, 0, 0x22, 1, 0, 99, 0},
  });
  PutFile(file, Cat({original, {0xAA, 0xBB}}));  // bytes after the last entry are ignored
  TConfig c(file);
  ASSERT_TRUE(c.LoadFromFile());
  ASSERT_EQ(c.Variables.size(), 4u);
  // The name loaded as "low" keeps its lower case, while the query is upper-cased, so it is not
  // found.
  EXPECT_EQ(c.IndexOf("low"), -1);
  // With two entries of one name, GetValue reads the first.
  EXPECT_EQ(c.GetValue("dup", Variant()).Int(), 2);
  ASSERT_EQ(c.Variables[1].Values.size(), 2u);
  EXPECT_EQ(c.Variables[1].Values[0].Text(), "ab");
  EXPECT_EQ(c.Variables[1].Values[1].Int(), -2);
  EXPECT_TRUE(c.GetValue("B", Variant()).Identical(Variant::FromBool(true)));
  EXPECT_TRUE(c.Variables[3].Values[0].Identical(Variant::FromInt(1)));

  // Setting an existing name keeps its place and extra values.
  c.SetValue("dup", Variant::FromInt(4));
  EXPECT_EQ(c.Variables[1].Values.size(), 2u);
  // The second DUP entry keeps its own value.
  EXPECT_EQ(c.Variables[2].Value.Int(), 3);

  ASSERT_TRUE(c.SaveToFile());
  Bytes expected = original;
  expected[22] = 4;  // the new value of the first DUP
  // The tag-1 boolean is written as the integer -1, the unknown tag as the integer 1 it became.
  expected.erase(expected.end() - 7, expected.end());
  expected.insert(expected.end(), {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1, 0, 0, 0});
  EXPECT_EQ(FileContents(file), expected);
}

// A missing file leaves the entries as they were, unlike a damaged file, which empties the store.
TEST_F(ConfigStoreTest, MissingFileKeepsTheEntries) {
  TConfig c(file);
  c.SetValue("a", Variant::FromInt(1));
  EXPECT_FALSE(c.LoadFromFile());
  EXPECT_EQ(c.GetValue("a", Variant()).Int(), 1);
}

// Every prefix of a valid file, from zero bytes up to one byte short, must be refused; the "old"
// entry set before each load shows the store is emptied.
TEST_F(ConfigStoreTest, DamagedFilesAreRefusedAtEveryLength) {
  TConfig good(file);
  good.SetValue("Interface", Variant::FromText("Aluminum"));
  good.SetValue("r", Variant::FromReal(-0.5));
  good.SetValue("n", Variant::FromInt(3));
  ASSERT_TRUE(good.SaveToFile());
  const Bytes full = FileContents(file);
  for (size_t len = 0; len < full.size(); ++len) {
    PutFile(file, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len)));
    TConfig c(file);
    c.SetValue("old", Variant::FromInt(1));
    EXPECT_FALSE(c.LoadFromFile()) << len;
    EXPECT_TRUE(c.Variables.empty()) << len;
  }
}

// Each file declares a count or length far larger than its few bytes could hold; the load must
// refuse it and leave the store empty.
TEST_F(ConfigStoreTest, HugeCountsAreRefusedWithoutAllocating) {
  const std::vector<Bytes> cases = {
      {0xFF, 0xFF},
      {0xFF, 0xFF, 1, 0, 'A', 0, 0, 1, 0, 0, 0, 0, 0},
      {1, 0, 0xFF, 0xFF, 'A'},
      {1, 0, 1, 0, 'A', 4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'x'},
      {1, 0, 1, 0, 'A', 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 13, 0},
  };
  for (const Bytes &bytes : cases) {
    PutFile(file, bytes);
    TConfig c(file);
    EXPECT_FALSE(c.LoadFromFile());
    EXPECT_TRUE(c.Variables.empty());
  }
}

TEST_F(ConfigStoreTest, FieldTooLongStopsTheSave) {
  TConfig c(file);
  c.SetValue("A", Variant::FromInt(1));
  // 70000 characters exceed what a two-byte length can hold (65535), so this entry cannot be
  // written.
  c.SetValue(std::string(70000, 'B'), Variant::FromInt(2));
  c.SetValue("C", Variant::FromInt(3));
  EXPECT_FALSE(c.SaveToFile());
  EXPECT_EQ(FileContents(file), (Bytes{3, 0, 1, 0, 'A', 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(ConfigStoreTest, UnwritableFileGivesFalse) {
  // The parent folder does not exist, so the save fails; next, loading a folder path fails too.
  TConfig c(dir.File("no-such-folder/vxset.dat"));
  EXPECT_FALSE(c.SaveToFile());
  TConfig folder(dir.Path());
  EXPECT_FALSE(folder.LoadFromFile());
}

using Ext = std::array<uint8_t, 10>;

// What each kind of stored value reads as; "!" where the reader refuses the value.
// Texts are quoted as a real shows (not checked for NaN).
TEST(ConfigValues, ConvertAsTheSettingsReadThem) {
  // One row per stored value: what it reads as a boolean, as an integer and as text.
  const struct {
    Variant value;
    const char *asBool, *asInt, *asText;
  } cases[] = {
      {Variant(), "false", "0", ""},
      {Variant::FromBool(true), "true", "-1", "True"},
      {Variant::FromBool(false), "false", "0", "False"},
      {Variant::FromInt(0), "false", "0", "0"},
      {Variant::FromInt(-7), "true", "-7", "-7"},
      {Variant::FromReal(2.5), "true", "2", "2.5"},  // halves round to even
      {Variant::FromReal(3.5), "true", "4", "3.5"},
      {Variant::FromReal(-0.25), "true", "0", "-0.25"},
      {Variant::FromReal(0.0), "false", "0", "0"},
      {Variant::FromReal(3e9), "true", "!", "3000000000"},
      {Variant::FromReal(std::nan("")), "true", "!", nullptr},
      {Variant::FromText("TRUE"), "true", "!", "TRUE"},
      {Variant::FromText("False"), "false", "!", "False"},
      {Variant::FromText("  -12  "), "true", "-12", "  -12  "},
      {Variant::FromText("+0"), "false", "0", "+0"},
      {Variant::FromText("2147483647"), "true", "2147483647", "2147483647"},
      {Variant::FromText("2147483648"), "true", "!", "2147483648"},
      {Variant::FromText("4294967297"), "!", "!", "4294967297"},  // beyond 32 bits
      {Variant::FromText("1 2"), "!", "!", "1 2"},
      {Variant::FromText("-"), "!", "!", "-"},
      {Variant::FromText(""), "!", "!", ""},
      {Variant::FromText("yes"), "!", "!", "yes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(ConfigValueToText(c.value));
    // Runs one conversion and turns TConfigValueError into "!".
    auto read = [&](auto convert) -> std::string {
      try {
        return convert(c.value);
      } catch (const TConfigValueError &) {
        return "!";
      }
    };
    EXPECT_EQ(read([](const Variant &v) { return std::string(ConfigValueToBool(v) ? "true" : "false"); }), c.asBool);
    EXPECT_EQ(read([](const Variant &v) { return std::to_string(ConfigValueToInt(v)); }), c.asInt);
    // A null text column skips the text check, which is used for NaN.
    if (c.asText) {
      EXPECT_EQ(ConfigValueToText(c.value), c.asText);
    }
  }
}

// The readers look names up in any case, convert with the same rules as the table above, give the
// default only when the name is missing, and throw when the stored value does not convert.
TEST(ConfigValues, ReadersGiveTheDefaultForAMissingEntryAndRefuseAWrongType) {
  TConfig c("unused");
  c.SetValue("Size", Variant::FromText("11"));
  c.SetValue("Name", Variant::FromInt(5));
  c.SetValue("On", Variant::FromText("word"));
  EXPECT_EQ(c.ReadInteger("size", 9), 11);
  EXPECT_EQ(c.ReadInteger("missing", 9), 9);
  EXPECT_EQ(c.ReadString("name", "Courier New"), "5");
  EXPECT_EQ(c.ReadString("missing", "Courier New"), "Courier New");
  EXPECT_TRUE(c.ReadBool("missing", true));
  EXPECT_FALSE(c.ReadBool("missing", false));
  EXPECT_THROW(c.ReadBool("on", true), TConfigValueError);
  EXPECT_THROW(c.ReadInteger("on", 1), TConfigValueError);
}

// Each double encodes to exactly these bytes and decodes back bit for bit; memcmp tells -0.0 from
// 0.0. NaN is only required to stay NaN.
TEST(Extended80, KnownEncodings) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    Ext bytes;
  } cases[] = {
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.5, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {0.1, {0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}},
      {inf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      {-inf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
      {std::numeric_limits<double>::denorm_min(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B}},
      {std::numeric_limits<double>::max(), {0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x43}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(EncodeExtended80(c.value), c.bytes) << c.value;
    const double back = DecodeExtended80(c.bytes);
    EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << c.value;
  }
  EXPECT_TRUE(std::isnan(DecodeExtended80(EncodeExtended80(std::nan("")))));
}

// Decoding rounds the 64-bit mantissa to a double's precision, to nearest with ties to even;
// values too large become infinity, and values too small become zero.
TEST(Extended80, RoundsValuesBeyondDoublePrecision) {
  const struct {
    Ext bytes;
    double value;
  } cases[] = {
      // 1 + 2^-53 exactly: a tie, rounds to even (1.0); a little more rounds up.
      {{0, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0},
      {{1, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0 + std::ldexp(1.0, -52)},
      {{0, 0x0C, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0 + std::ldexp(2.0, -52)},
      // Too large and too small for a double.
      {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x4F}, std::numeric_limits<double>::infinity()},
      {{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}, 0.0},
      // 2^-1075 is a tie between zero and the smallest subnormal; just above it rounds up.
      {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0x3B}, 0.0},
      {{1, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0x3B}, std::numeric_limits<double>::denorm_min()},
      // A denormal extended (exponent 0) is tiny.
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
  };
  for (const auto &c : cases) EXPECT_EQ(DecodeExtended80(c.bytes), c.value);
}

TEST(Extended80, MatchesTheHostsExtendedFormat) {
  // Only where long double has a 64-bit mantissa, the x87 extended format, can the hardware serve
  // as the reference.
  if constexpr (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "no 80-bit long double here";
  } else {
    // A fixed seed keeps the 20000 random cases the same in every run.
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
      const uint64_t bits = rng();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      // NaN bit patterns are skipped; KnownEncodings only requires a NaN to stay NaN.
      if (std::isnan(d)) continue;
      long double ld = d;
      Ext hw{};
      // Here the first ten bytes of a long double hold the extended value.
      std::memcpy(hw.data(), &ld, 10);
      ASSERT_EQ(EncodeExtended80(d), hw) << d;
      // Arbitrary extended values decode as the hardware rounds them.
      Ext raw;
      uint64_t a = rng(), b = rng();
      std::memcpy(raw.data(), &a, 8);
      std::memcpy(raw.data() + 8, &b, 2);
      raw[7] |= 0x80;  // a normal encoding
      // An exponent of all ones (infinity or NaN) is skipped.
      if ((raw[9] & 0x7F) == 0x7F && raw[8] == 0xFF) continue;
      long double x;
      // Clears the padding bytes beyond the ten that are copied in.
      std::memset(&x, 0, sizeof x);
      std::memcpy(&x, raw.data(), 10);
      const double want = static_cast<double>(x);
      const double got = DecodeExtended80(raw);
      ASSERT_EQ(std::memcmp(&want, &got, sizeof got), 0) << i;
    }
  }
}

}  // namespace
}  // namespace quilo
