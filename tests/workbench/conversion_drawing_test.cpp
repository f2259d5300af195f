// The conversion picture as recorded drawing commands, laid out with metrics of fixed sizes:
// every character is as wide as the font's point size, and a line is the size plus 6 high.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/CaseNames.h"
#include "workbench/conversion/ConversionDrawing.h"

namespace quilo {
namespace {

// Layout measures all text through TTextMetrics, so every position expected below follows from
// these two formulas.
class FixedMetrics : public TTextMetrics {
 public:
  int32_t LineWidth(const TFontState &font, const std::string &line) override {
    return static_cast<int32_t>(line.size()) * font.Size;
  }
  int32_t LineHeight(const TFontState &font) override { return font.Size + 6; }
};

// One text command flattened together with the size, colour and boldness of its font.
struct Drawn {
  std::string Text;
  int32_t X, Y;
  int32_t Size;
  TColor Color;
  bool Bold;
};

class ConversionDrawingTest : public ::testing::Test {
 protected:
  // Layout replaces the picture's contents, as the second Lay in the decimal test shows. The
  // default width of 254 puts the centre at 127.
  void Lay(const std::string &value, int32_t source, int32_t target, int32_t width = 254, int32_t height = 400) {
    d.WartoscZrodlowa = value;
    d.PodstawaSystemuZrodlowa = source;
    d.PodstawaSystemuDocelowa = target;
    d.Layout(picture, metrics, width, height);
  }
  // Commands refer to shared tables: Font indexes picture.Fonts, First indexes picture.Texts, and
  // A and B hold x and y.
  std::vector<Drawn> Texts() const {
    std::vector<Drawn> out;
    for (const TPictureCommand &c : picture.Commands) {
      if (c.Kind != TCmd::Text) continue;
      const TFontState &f = picture.Fonts[static_cast<size_t>(c.Font)];
      out.push_back({picture.Texts[c.First], c.A, c.B, f.Size, f.Color, f.Bold});
    }
    return out;
  }
  std::vector<std::string> TextsOnly(size_t from = 0) const {
    std::vector<std::string> out;
    const std::vector<Drawn> all = Texts();
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].Text);
    return out;
  }
  // nth counts down only on matching texts, because && skips the decrement for the others; nth = 1
  // returns the second match.
  std::optional<Drawn> Find(const std::string &text, size_t nth = 0) const {
    for (const Drawn &t : Texts())
      if (t.Text == text && nth-- == 0) return t;
    return std::nullopt;
  }
  int Count(TCmd kind) const {
    return static_cast<int>(std::count_if(picture.Commands.begin(), picture.Commands.end(),
                                          [kind](const TPictureCommand &c) { return c.Kind == kind; }));
  }
  // A command's points are the Count entries of picture.Points starting at First.
  std::vector<TIntPoint> Points(const TPictureCommand &c) const {
    return {picture.Points.begin() + c.First, picture.Points.begin() + c.First + c.Count};
  }
  bool Invalid() const { return Find(TConversionDrawing::kInvalidInput).has_value(); }

  TConversionDrawing d;
  TPicture picture;
  FixedMetrics metrics;
};

// Normal text is 10 wide per character and 16 high, small text 7 and 13; cx = 127.
TEST_F(ConversionDrawingTest, DefaultStateDrawsTheDivisionTableResultAndExpansion) {
  // EnglishLabels switches the two heading lines from their default texts to the English ones.
  d.EnglishLabels = true;
  Lay("7", 10, 2);
  ASSERT_FALSE(picture.Commands.empty());
  EXPECT_EQ(picture.Commands[0].Kind, TCmd::FillRect);  // the background first
  const std::vector<Drawn> t = Texts();
  // Division rows are 17 apart from y 32. Each dividend ends 10 left of the centre, so "7:2" (30
  // wide) starts at 127 - 10 - 30 = 87, and remainders start 10 right of it at 137. The result
  // pieces share a bottom of 135: normal text at y 119 (16 high), small text at y 122 (13 high).
  const Drawn expected[] = {
      {"the rest", 137, 0, 10, 0, false},       {"with division", 137, 14, 10, 0, false},
      {"7:2", 87, 32, 10, 0, false},           {"1", 137, 32, 10, 0xFF0000, true},
      {"3:2", 87, 49, 10, 0, false},           {"1", 137, 49, 10, 0xFF0000, true},
      {"1:2", 87, 66, 10, 0, false},           {"1", 137, 66, 10, 0xFF0000, true},
      {"0:2", 87, 83, 10, 0, false},
      // Result line at the bottom 135, centred: 127 - (70/2 + 49/2) = 68.
      {"7", 68, 119, 10, 0, false},            {"(10)", 78, 122, 7, 0, false},
      {" = ", 106, 119, 10, 0, false},         {"111", 136, 119, 10, 0xFF0000, false},
      {"(2)", 166, 122, 7, 0, false},
  };
  ASSERT_GE(t.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].Text, expected[i].Text);
    EXPECT_EQ(t[i].X, expected[i].X);
    EXPECT_EQ(t[i].Y, expected[i].Y);
    EXPECT_EQ(t[i].Size, expected[i].Size);
    EXPECT_EQ(t[i].Color, expected[i].Color);
    EXPECT_EQ(t[i].Bold, expected[i].Bold);
  }
  EXPECT_EQ(picture.Fonts[static_cast<size_t>(picture.Commands[1].Font)].Name, "Tahoma");
  EXPECT_EQ(TextsOnly(std::size(expected)),
            (std::vector<std::string>{"111", "(2)", " = ", "2", "0", "*", "1", " + ", "2", "1", "*", "1", " + ", "2",
                                      "2", "*", "1", " = ", "7", "(10)"}));
  // The exponent is raised above the base: its top at the bottom line less (16 + 13 / 4).
  const std::optional<Drawn> base = Find("2", 0);
  const std::optional<Drawn> exponent = Find("0", 0);
  ASSERT_TRUE(base && exponent);
  EXPECT_EQ(base->Y - exponent->Y, 3);
  EXPECT_EQ(exponent->Size, 7);

  // Four centre lines, the arrow up to the right of the remainders (its head filled black).
  std::vector<std::vector<TIntPoint>> lines;
  for (const TPictureCommand &c : picture.Commands)
    if (c.Kind == TCmd::Polyline) lines.push_back(Points(c));
  // Four centre lines plus the two lines of the arrow.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], (std::vector<TIntPoint>{{127, 32}, {127, 49}}));
  EXPECT_EQ(lines[3], (std::vector<TIntPoint>{{127, 83}, {127, 100}}));
  EXPECT_EQ(lines[4], (std::vector<TIntPoint>{{187, 89}, {187, 42}}));
  EXPECT_EQ(lines[5], (std::vector<TIntPoint>{{187, 89}, {187, 36}}));
  ASSERT_EQ(Count(TCmd::Polygon), 2);
  for (const TPictureCommand &c : picture.Commands)
    if (c.Kind == TCmd::Polygon) {
      EXPECT_EQ(Points(c), (std::vector<TIntPoint>{{187, 36}, {190, 42}, {184, 42}}));
    }
}

TEST_F(ConversionDrawingTest, HeadingIsPolishUnlessEnglishLabelsAreSet) {
  Lay("7", 10, 2);
  EXPECT_EQ(TextsOnly()[0], "Reszta");
  EXPECT_EQ(TextsOnly()[1], "z dzielenia");
}

TEST_F(ConversionDrawingTest, DivisionByHexShowsLetterRemaindersWithTheirValues) {
  Lay("255", 10, 16);
  // Skips the two heading lines.
  const std::vector<std::string> t = TextsOnly(2);
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 10),
            (std::vector<std::string>{"255:16", "F(15)", "15:16", "F(15)", "0:16", "255", "(10)", " = ", "FF",
                                      "(16)"}));
  // "255:16" is 6 characters, 60 wide, ending 10 left of the centre.
  EXPECT_EQ(Find("255:16")->X, 127 - 10 - 60);
}

// Zero draws no division rows, only the closing row, placed where the first row would be.
TEST_F(ConversionDrawingTest, ZeroDrawsOnlyTheClosingRowAndAShortArrow) {
  Lay("0", 10, 2);
  const std::optional<Drawn> closing = Find("0:2");
  ASSERT_TRUE(closing);
  EXPECT_EQ(closing->Y, 32);
  EXPECT_FALSE(Find("1"));
  // The result digits are empty.
  const std::vector<std::string> t = TextsOnly(3);
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 5),
            (std::vector<std::string>{"0", "(10)", " = ", "", "(2)"}));
  std::vector<std::vector<TIntPoint>> lines;
  for (const TPictureCommand &c : picture.Commands)
    if (c.Kind == TCmd::Polyline) lines.push_back(Points(c));
  // The arrow is shortened to run from 38 to 36.
  EXPECT_EQ(lines.back(), (std::vector<TIntPoint>{{187, 38}, {187, 36}}));
}

TEST_F(ConversionDrawingTest, ToDecimalDrawsTheExpansionCentredBelowTheTop) {
  Lay("1101", 2, 10, 500);
  EXPECT_EQ(TextsOnly(),
            (std::vector<std::string>{"1101", "(2)", " = ", "2", "0", "*", "1", " + ", "2", "1", "*", "0", " + ", "2",
                                      "2", "*", "1", " + ", "2", "3", "*", "1", " = ", "13", "(10)"}));
  const std::optional<Drawn> head = Find("1101");
  // First line's bottom at 15 + 16; the measured width ends before the closing " = 13(10)".
  EXPECT_EQ(head->Y, 15);
  // "1101" 40, "(2)" 21, " = " 30, then three terms each 10 + 7 + 10 + 10 + 30 wide and a last
  // term without " + ": 329 in total. The start x is therefore 250 - 164 = 86.
  const int32_t measured = 40 + 21 + 30 + 3 * (10 + 7 + 10 + 10 + 30) + (10 + 7 + 10 + 10);
  EXPECT_EQ(head->X, 250 - measured / 2);
  // Hex digits are read as values, A giving the 10 in 10 + 48 = 58.
  Lay("3A", 16, 10);
  EXPECT_EQ(TextsOnly(),
            (std::vector<std::string>{"3A", "(16)", " = ", "16", "0", "*", "A", " + ", "16", "1", "*", "3", " = ",
                                      "58", "(10)"}));
}

// At width 200 the eight-term expansion cannot fit on one line, so later terms move down at least
// two lines.
TEST_F(ConversionDrawingTest, ALongFormulaWrapsWhenTheNextTermPassesTheRightEdge) {
  Lay("11111111", 2, 10, 200);
  const std::vector<Drawn> t = Texts();
  const int32_t firstLine = t[0].Y + 16;
  int32_t lastBottom = 0;
  for (const Drawn &d : t)
    if (d.Size == 10) lastBottom = std::max(lastBottom, d.Y + 16);
  EXPECT_GE(lastBottom, firstLine + 2 * 16);
  for (const Drawn &d : t)
    if (d.Text == "2" && d.Y + 16 > firstLine) {
      EXPECT_EQ(d.X, t[0].X);  // a new line starts at the start x again
      break;
    }
}

// Groups of 4 for hexadecimal, padded on the left to whole groups; the base-2 side has groups of 1
// and no padding.
TEST_F(ConversionDrawingTest, BinaryGroupsForEveryOtherPair) {
  Lay("11111", 2, 16);
  // Labels, then the lower line (groups of 4, filled to 00011111), then the upper (groups of 1).
  EXPECT_EQ(TextsOnly(),
            (std::vector<std::string>{"11111", "(2)", " = ", "1F", "(16)", " = ",                      //
                                      "0", "0", "0", "1", "1", "1", "1", "1", "1", "15",            // lower
                                      "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}));          // upper
  // Lower line: 8 characters 14 wide each, right-aligned to 254 - 112 - 20; values under the groups.
  const std::optional<Drawn> firstBit = Find("0");
  // Eight 14-wide characters, 112 in all, end at 254 - 20 = 234, so the first starts at 122.
  EXPECT_EQ(firstBit->X, 122);
  EXPECT_EQ(firstBit->Y, 80);
  const std::optional<Drawn> value15 = Find("15");
  EXPECT_EQ(value15->Y, 96);
  // "15" (20 wide) is centred under its group, which spans 178 to 234.
  EXPECT_EQ(value15->X, (178 + 234) / 2 - 10);
  // Shading of even columns: 4 on the lower line (3 pads), 2 on the upper; one separator below.
  EXPECT_EQ(Count(TCmd::FillRect), 1 + 4 + 2);
  int separators = 0;
  for (const TPictureCommand &c : picture.Commands)
    if (c.Kind == TCmd::Polyline) {
      ++separators;
      // Every separator is drawn with a 0xFF0000 pen.
      EXPECT_EQ(c.Pen.Color, 0xFF0000u);
    }
  EXPECT_EQ(separators, 1 + 4);
}

TEST_F(ConversionDrawingTest, BothBasesTenGroupByThree) {
  // Three bits per group, so 1010 is padded to 001010, which splits into 001 and 010.
  Lay("10", 10, 10);
  // 1010 filled to 001010 on both lines: two groups each, values 1 and 2.
  const std::vector<std::string> t = TextsOnly(6);
  EXPECT_EQ(t, (std::vector<std::string>{"0", "0", "1", "1", "0", "1", "0", "2", "0", "0", "1", "1", "0", "1", "0",
                                         "2"}));
}

struct NameCase {
  int32_t Source, Target;
  const char *Name;
};
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.Source << " to " << c.Target; }

class ConversionNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ConversionNameTest, NamesThePair) {
  EXPECT_EQ(TConversionDrawing::ConversionName(GetParam().Source, GetParam().Target), GetParam().Name);
}

// Named pairs come from bases 2, 8, 10 and 16; any other base gives "Inny".
INSTANTIATE_TEST_SUITE_P(Pairs, ConversionNameTest,
                         ::testing::Values(NameCase{16, 10, "HexToDec"}, NameCase{10, 2, "DecToBin"},
                                           NameCase{2, 2, "BinToBin"}, NameCase{8, 16, "OctToHex"},
                                           NameCase{3, 5, "Inny"}, NameCase{10, 32, "Inny"}),
                         [](const auto &info) {
                           return std::to_string(info.param.Source) + "_" + std::to_string(info.param.Target);
                         });

struct InvalidCase {
  const char *name;
  const char *Value;
  int32_t Source, Target;
  bool Invalid;
};
// Quoted makes the empty value visible in the test output.
void PrintTo(const InvalidCase &c, std::ostream *os) { *os << test::Quoted(c.Value); }

class InvalidInputTest : public ConversionDrawingTest, public ::testing::WithParamInterface<InvalidCase> {};

// Bad input never throws; the picture draws the invalid-input marker together with the value that
// was given.
TEST_P(InvalidInputTest, IsShownInThePictureAndNeverThrown) {
  const InvalidCase &c = GetParam();
  EXPECT_NO_THROW(Lay(c.Value, c.Source, c.Target));
  EXPECT_EQ(Invalid(), c.Invalid);
  if (c.Invalid) {
    EXPECT_TRUE(Find(c.Value));
  }
}

// A minus sign, an empty value and 32 set bits are not reported as invalid; the empty value is
// drawn as zero, and the negative value simply produces no rows.
INSTANTIATE_TEST_SUITE_P(
    Inputs, InvalidInputTest,
    ::testing::Values(InvalidCase{"DigitOutsideHex", "3G", 16, 10, true},
                      InvalidCase{"LowerCaseIsNoDigit", "3a", 16, 10, true},
                      InvalidCase{"TwoInBinary", "102", 2, 16, true},
                      InvalidCase{"LettersAsDecimal", "12a", 10, 2, true},
                      InvalidCase{"DecimalOver32Bits", "4294967296", 10, 2, true},
                      InvalidCase{"SixteenHexDigitsOverflow", "FFFFFFFFFFFFFFFF", 16, 10, true},
                      InvalidCase{"BaseOne", "7", 10, 1, true}, InvalidCase{"BaseZero", "7", 0, 2, true},
                      InvalidCase{"NegativeDecimalDrawsNoRows", "-5", 10, 2, false},
                      InvalidCase{"EmptyDecimalIsZero", "", 10, 2, false},
                      InvalidCase{"ThirtyTwoBitsKeepTheLowBits", "FFFFFFFF", 16, 2, false}),
    test::ByName());

TEST_F(ConversionDrawingTest, SixtyFourBinaryDigitsAreAnOverflow) {
  // 64 binary digits are an overflow, while 62 still convert.
  Lay(std::string(64, '1'), 2, 16);
  EXPECT_TRUE(Invalid());
  Lay(std::string(62, '1'), 2, 10);
  EXPECT_FALSE(Invalid());
}

}  // namespace
}  // namespace quilo
