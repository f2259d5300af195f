// The block text editor's rules without a window: operator conversion, trimming, the Insert menu
// and the completion list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "workbench/editor/BlockTextRules.h"

namespace quilo {
namespace {

// One row of the conversion table. convert defaults to true; false asks for trimming only.
struct ConversionCase {
  const char *name;
  int32_t kind;
  const char *typed;
  const char *stored;
  bool convert = true;
};

// Gives gtest the case name for failure messages.
void PrintTo(const ConversionCase &c, std::ostream *os) { *os << c.name; }

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, BlockReceivesTheConvertedText) {
  const ConversionCase &c = GetParam();
  // BlockTextFromEditor takes the editor text, the block kind and the convert switch, and returns
  // what the block stores.
  EXPECT_EQ(BlockTextFromEditor(c.typed, c.kind, c.convert), c.stored);
}

// bkPrzetwarzanie and bkWeWY turn "=" into ":=", and keep "==", "<=", "!=" and ">=". Double-quoted
// text becomes single-quoted and is converted too. bkWarunek turns "=" into "==", and there double
// quotes protect nothing. bkNotatka is never converted.
const ConversionCase kConversions[] = {
    {"ProcessAssignment", bkPrzetwarzanie, "a = 5", "a := 5"},
    {"ProcessAssignmentKept", bkPrzetwarzanie, "a := 5", "a := 5"},
    {"ProcessComparisonsKept", bkPrzetwarzanie, "a == 5\r\nb <= 2\r\nc != d\r\ne >= f", "a == 5\r\nb <= 2\r\nc != d\r\ne >= f"},
    {"ProcessDoubleQuotedTextBecomesSingle", bkPrzetwarzanie, "write \"a=b\"", "write 'a:=b'"},
    {"ProcessSingleQuotedTextLeftAlone", bkPrzetwarzanie, "s = 'x=\"y\"'", "s := 'x=\"y\"'"},
    {"ProcessEveryLine", bkPrzetwarzanie, "a=1\r\nb=2", "a:=1\r\nb:=2"},
    {"ConditionEquality", bkWarunek, "a = 5", "a == 5"},
    {"ConditionLessOrEqualKept", bkWarunek, "a <= 5", "a <= 5"},
    {"ConditionGreaterOrEqualKept", bkWarunek, "a >= 5", "a >= 5"},
    {"ConditionArrowKept", bkWarunek, "a => 5", "a => 5"},
    {"ConditionNotEqualKept", bkWarunek, "a != 5", "a != 5"},
    {"ConditionDoubleEqualKept", bkWarunek, "a == 5", "a == 5"},
    {"ConditionQuotedTextLeftAlone", bkWarunek, "a = 'x=y'", "a == 'x=y'"},
    {"ConditionDoubleQuotesDoNotProtect", bkWarunek, "a = \"x=y\"", "a == \"x==y\""},
    {"ConditionEqualsAtTheEnd", bkWarunek, "a =", "a =="},
    {"InputOutputConverted", bkWeWY, "write \"x=\", x = 1", "write 'x:=', x := 1"},
    {"NoteNeverConverted", bkNotatka, "a = \"5\"", "a = \"5\""},
    {"SwitchedOffOnlyTrims", bkPrzetwarzanie, "  a = \"5\"\r\n", "a = \"5\"", false},
    {"SwitchedOffConditionOnlyTrims", bkWarunek, "\ta = 5 ", "a = 5", false},
    {"TrimmedOfBlanksAndLineBreaks", bkPrzetwarzanie, "\r\n  a := 1\r\nb := 2  \r\n\r\n", "a := 1\r\nb := 2"},
    {"EmptyStoresOneBlank", bkPrzetwarzanie, "", " "},
    {"OnlyBlanksAndBreaksStoreOneBlank", bkWarunek, " \r\n\t \r\n", " "},
    {"EmptyNoteStoresOneBlank", bkNotatka, "\r\n", " "},
};

// Test names come from the case names, which must therefore be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(Kinds, ConversionTest, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<ConversionCase> &i) { return std::string(i.param.name); });

TEST(BlockTextRules, OneBlankIsShownAsTheEmptyText) {
  // Only exactly one blank maps to the empty text; two blanks are shown as they are.
  EXPECT_EQ(EditorTextFromBlock(" "), "");
  EXPECT_EQ(EditorTextFromBlock("  "), "  ");
  EXPECT_EQ(EditorTextFromBlock("a := 1"), "a := 1");
}

TEST(BlockTextRules, TheConversionsOfTheBreakpointDialogAreSwitchable) {
  EXPECT_EQ(ConvertConditionOperators("i=5"), "i==5");
  // A second argument of false turns the conversion off.
  EXPECT_EQ(ConvertConditionOperators("i=5", false), "i=5");
  EXPECT_EQ(ConvertProcessOperators("x:=\"a\"", false), "x:=\"a\"");
  // A double quote turned into a single one does not start a quoted text.
  EXPECT_EQ(ConvertProcessOperators("write \"a\" + \"b\""), "write 'a' + 'b'");
}

TEST(BlockTextRules, InsertIntoLineAppendsBeyondTheEnd) {
  int32_t at = -1;
  // The text goes in at the given column, and *at receives that column.
  EXPECT_EQ(InsertIntoLine("ab", 1, "+", &at), "a+b");
  EXPECT_EQ(at, 1);
  // A column past the end is clamped to the line length: 9 on "ab" gives 2, so the text is
  // appended.
  EXPECT_EQ(InsertIntoLine("ab", 9, "Sin(  )", &at), "abSin(  )");
  EXPECT_EQ(at, 2);
}

// Returns the first non-separator item whose caption matches exactly, or nullptr.
const TInsertItem *FindItem(const TInsertSubmenu &menu, const std::string &caption) {
  for (const TInsertItem &item : menu.Items)
    if (!item.Separator && item.Caption == caption) return &item;
  return nullptr;
}

TEST(InsertMenuModel, FourSubmenusWithTheirCaptions) {
  // An empty list means no extensions.
  const TInsertMenuModel m = BuildInsertMenuModel({});
  ASSERT_EQ(m.Submenus.size(), 4u);
  EXPECT_EQ(m.Submenus[0].Caption, " Insert operator   ");
  EXPECT_EQ(m.Submenus[1].Caption, " Insert function   ");
  EXPECT_EQ(m.Submenus[2].Caption, " Insert a function (extensions)   ");
  EXPECT_EQ(m.Submenus[3].Caption, " Instructions (key words)   ");
}

TEST(InsertMenuModel, OperatorsByGroupWithAmpersandsDoubled) {
  const TInsertMenuModel model = BuildInsertMenuModel({});
  const TInsertSubmenu &ops = model.Submenus[0];
  ASSERT_FALSE(ops.Items.empty());
  // The operators submenu opens with a separator, the first of its group separators.
  EXPECT_TRUE(ops.Items.front().Separator);
  int separators = 0, items = 0;
  for (const TInsertItem &item : ops.Items) {
    separators += item.Separator;
    items += !item.Separator;
    // Each item's caption is checked for '#'.
    EXPECT_EQ(item.Caption.find('#'), std::string::npos) << "placeholder rows are not offered";
  }
  EXPECT_EQ(separators, 11);  // groups 1 to 11
  EXPECT_EQ(items, 49);       // rows 1 to 56 without the seven placeholders
  const TInsertItem *amp = FindItem(ops, "&&");
  const TInsertItem *andAnd = FindItem(ops, "&&&&");
  ASSERT_TRUE(amp && andAnd);
  // Captions double each ampersand for Qt, while Text keeps what is inserted.
  EXPECT_EQ(amp->Text, "&");
  EXPECT_EQ(andAnd->Text, "&&");
  ASSERT_TRUE(FindItem(ops, "&&="));
  EXPECT_EQ(FindItem(ops, "&&=")->Text, "&=");
  EXPECT_EQ(FindItem(ops, ":=")->Text, ":=");
  EXPECT_FALSE(FindItem(ops, "\xFB"));  // the group marker of row 57
}

TEST(InsertMenuModel, FunctionsInsertNameWithParentheses) {
  const TInsertMenuModel model = BuildInsertMenuModel({});
  const TInsertSubmenu &fns = model.Submenus[1];
  // The functions submenu holds 59 items.
  EXPECT_EQ(fns.Items.size(), 59u);
  const TInsertItem *sin = FindItem(fns, "Sin");
  ASSERT_TRUE(sin);
  EXPECT_TRUE(sin->Function);
  // The hint keeps its raw "\r\r" line breaks.
  EXPECT_EQ(sin->Hint, "Returns Sin of the given angle\r\rEx: a := Sin( angle )");
  // FunctionInsertText wraps the name as "Name(  )".
  EXPECT_EQ(FunctionInsertText(sin->Text), "Sin(  )");
}

TEST(InsertMenuModel, InstructionsInOrder) {
  const TInsertMenuModel model = BuildInsertMenuModel({});
  const TInsertSubmenu &ins = model.Submenus[3];
  std::vector<std::string> captions, hints;
  for (const TInsertItem &item : ins.Items) {
    captions.push_back(item.Caption);
    hints.push_back(item.Hint);
    // An instruction item inserts its caption text and is not a function.
    EXPECT_EQ(item.Text, item.Caption);
    EXPECT_FALSE(item.Function);
  }
  const std::vector<std::string> expected = {"read",
                                             "read myVariable",
                                             "read myVariable1, myVariable2",
                                             "write",
                                             "write variable",
                                             "write variable1, variable2",
                                             "dim ",
                                             "dim myVariable",
                                             "dim myVariable1, myVariable2",
                                             "dim myArray[10]",
                                             "set",
                                             "set myArray:=(1,2,3)",
                                             "set myArray:=((1,2),(3,4),(5,6))",
                                             "set myArray:=(((1,2),(3,4)),((5,6),(7,8)))"};
  EXPECT_EQ(captions, expected);
  EXPECT_EQ(hints[0], "Data entry");
  EXPECT_EQ(hints[3], "Data display");
  EXPECT_EQ(hints[6], "Declaration of variables and arrays");
  EXPECT_EQ(hints[10], "Assignment of values to arrays");
  // A hint sits only on the first item of each group; hints[1] is empty.
  EXPECT_EQ(hints[1], "");
}

TEST(InsertMenuModel, CompletionListDisplaysHelpAndInsertsTheName) {
  TExtensionFunctions ext;
  ext.Name = "Graph";
  // Plot's help text mixes "\r\n", "\r" and "\n" line breaks.
  ext.Functions = {{"Plot", "Draws a point\r\nx, y\ry\nz"}, {"Clear", ""}};
  const TInsertMenuModel m = BuildInsertMenuModel({ext});
  // 4 instructions, 59 built-in functions and 2 extension functions.
  ASSERT_EQ(m.Completion.size(), 4u + 59u + 2u);
  const std::vector<std::string> first = {m.Completion[0].Insert, m.Completion[1].Insert, m.Completion[2].Insert,
                                          m.Completion[3].Insert};
  EXPECT_EQ(first, (std::vector<std::string>{"set", "dim", "read", "write"}));
  EXPECT_EQ(m.Completion[0].Display, "set");
  const auto entry = [&](const std::string &insert) {
    return *std::find_if(m.Completion.begin(), m.Completion.end(),
                         [&](const TCompletionEntry &e) { return e.Insert == insert; });
  };
  // Sin's hint "\r\r" becomes two blanks.
  EXPECT_EQ(entry("Sin").Display, "Sin - Returns Sin of the given angle  Ex: a := Sin( angle )");
  EXPECT_EQ(entry("ArcCos").Display, "ArcCos");  // no help text: the name alone
  // Each break, "\r\n", "\r" or "\n", becomes a single blank: "Draws a point\r\nx, y\ry\nz"
  // becomes "Draws a point x, y y z".
  EXPECT_EQ(entry("Plot").Display, "Plot - Draws a point x, y y z");
  EXPECT_EQ(entry("Clear").Display, "Clear");
  // One submenu per extension, holding function items.
  EXPECT_EQ(m.Submenus[2].Submenus.size(), 1u);
  EXPECT_EQ(m.Submenus[2].Submenus[0].Caption, " Graph  ");
  EXPECT_TRUE(m.Submenus[2].Submenus[0].Items[0].Function);
  // The keywords take in instructions, built-in functions and extension functions.
  for (const char *keyword : {"dim", "set", "read", "write", "Sin", "Plot", "Clear"})
    EXPECT_NE(std::find(m.Keywords.begin(), m.Keywords.end(), keyword), m.Keywords.end()) << keyword;
}

TEST(InsertMenuModel, CompletionFiltersByTheWordBeforeTheCaret) {
  const TInsertMenuModel m = BuildInsertMenuModel({});
  std::vector<std::string> shown;
  // Results are indices into Completion. "sin" matches "Sin" and "Sinh" only, so the match ignores
  // case.
  for (int32_t i : FilterCompletion(m.Completion, "sin")) shown.push_back(m.Completion[static_cast<size_t>(i)].Insert);
  EXPECT_EQ(shown, (std::vector<std::string>{"Sin", "Sinh"}));
  // An empty word returns every entry, and a word matching nothing returns none.
  EXPECT_EQ(FilterCompletion(m.Completion, "").size(), m.Completion.size());
  EXPECT_TRUE(FilterCompletion(m.Completion, "zzz").empty());
}

}  // namespace
}  // namespace quilo
