/*
 * Checks the static language tables against their fixed shape. It covers the 57-row operator table
 * with its precedence groups, row roles and placeholder rows, and the 59-entry built-in function
 * table with its help texts and case-insensitive lookup. It also checks the TokenOp codes derived
 * from operator texts and statement labels, and FreeTree and ResetTreeValues on trees built with
 * TTreeBuilder. Rows and functions are numbered from 1; a failed lookup gives 0 for an operator
 * row and -1 for a function.
 */
#include "language/LanguageTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "language/ExprTree.h"

namespace quilo {
namespace {

TEST(OperatorTable, RowsGroupsAndPlaceholders) {
  ASSERT_EQ(OperatorTable.size(), 57u);
  const std::string hashes(25, '#');
  // Groups run from 1 (tightest) to 12 in row order, each a run of neighbouring rows.
  for (int r = 1; r <= 57; ++r) EXPECT_EQ(OperatorRow(r).Group.size(), 1u) << "row " << r;
  EXPECT_EQ(OperatorRow(1).GroupNumber(), 1);
  for (int r = 2; r <= 57; ++r) {
    const int step = OperatorRow(r).GroupNumber() - OperatorRow(r - 1).GroupNumber();
    EXPECT_TRUE(step == 0 || step == 1) << "row " << r;
  }
  EXPECT_EQ(OperatorRow(57).GroupNumber(), 12);
  // The operator that opens each group: the row before it belongs to the group before.
  const std::string firstOfGroup[] = {"(", "^", "*", "+", "<<", "<", "==", "&", "&&", "=", ","};
  for (int g = 1; g <= 11; ++g) {
    const int r = FindOperatorRow(firstOfGroup[g - 1]);
    ASSERT_GT(r, 0) << firstOfGroup[g - 1];
    EXPECT_EQ(OperatorRow(r).GroupNumber(), g) << firstOfGroup[g - 1];
    if (r > 1) {
      EXPECT_EQ(OperatorRow(r - 1).GroupNumber(), g - 1) << firstOfGroup[g - 1];
    }
  }
  // Seven rows hold the same run of 25 '#' characters, so looking that text up finds the first of
  // them, row 5.
  for (int r : {5, 13, 14, 15, 17, 18, 19}) EXPECT_EQ(OperatorRow(r).Operator, hashes) << "row " << r;
  EXPECT_EQ(OperatorRow(1).Operator, "(");
  EXPECT_EQ(OperatorRow(8).Operator, "^.");
  EXPECT_EQ(OperatorRow(11).Operator, "not");
  EXPECT_EQ(OperatorRow(16).Operator, "@");
  EXPECT_EQ(OperatorRow(24).Operator, "mod");
  EXPECT_EQ(OperatorRow(37).Operator, "<>");
  EXPECT_EQ(OperatorRow(45).Operator, ":=");
  EXPECT_EQ(OperatorRow(55).Operator, "|=");
  EXPECT_EQ(OperatorRow(56).Operator, ",");
  EXPECT_EQ(OperatorRow(57).Operator, std::string(1, kGroupMarker));
  EXPECT_EQ(FindOperatorRow(":="), 45);
  EXPECT_EQ(FindOperatorRow(hashes), 5);
  EXPECT_EQ(FindOperatorRow("function"), 0);
}

TEST(OperatorTable, RolesFollowTheOperatorsSpelling) {
  // Roles follow from spelling. Rows 1 to 4 are brackets, and the four listed operators are unary.
  // Other lower-case words are Word rows, and a '#' run or "^." is a placeholder. Every row except
  // brackets and placeholders is scanned.
  for (int r = 1; r <= kOperatorRowCount; ++r) {
    const TOperatorRow &row = OperatorRow(r);
    const bool letters = row.Operator[0] >= 'a' && row.Operator[0] <= 'z';
    const bool unary = row.Operator == "!" || row.Operator == "not" || row.Operator == "~" || row.Operator == "@";
    EXPECT_EQ(row.Role == TRowRole::Unary, unary) << "row " << r;
    EXPECT_EQ(row.Role == TRowRole::Word, letters && !unary) << "row " << r;
    EXPECT_EQ(row.Role == TRowRole::Bracket, r <= 4) << "row " << r;
    EXPECT_EQ(row.Role == TRowRole::Placeholder, row.Operator[0] == '#' || row.Operator == "^.") << "row " << r;
    EXPECT_EQ(row.Scanned(), row.Role != TRowRole::Bracket && row.Role != TRowRole::Placeholder) << "row " << r;
  }
  EXPECT_EQ(OperatorRow(kRowOpenParen).Operator, "(");
  EXPECT_EQ(OperatorRow(kRowOpenBracket).Operator, "[");
  EXPECT_EQ(OperatorRow(kRowNot).Operator, "not");
  EXPECT_EQ(OperatorRow(9).Role, TRowRole::Structure);
  EXPECT_EQ(OperatorRow(56).Role, TRowRole::List);
  EXPECT_EQ(OperatorRow(57).Role, TRowRole::GroupMarker);
}

TEST(BuiltInFunctionTable, NamesAndHelpTexts) {
  ASSERT_EQ(BuiltInFunctionTable.size(), 59u);
  EXPECT_EQ(BuiltInFunction(1).Name, "Random");
  EXPECT_EQ(BuiltInFunction(1).Help, "returns a random number from range\r\rEx: a := Random( range )");
  EXPECT_EQ(BuiltInFunction(2).Help, "");
  EXPECT_EQ(BuiltInFunction(20).Help, "Returns CTanH of the given angle\r\rEx: a := Coth( range )");
  EXPECT_EQ(BuiltInFunction(33).Help, "Returns variable length\r\rNp: a := Length( 'abc' )");
  EXPECT_EQ(BuiltInFunction(59).Name, "SystemToSystem");
  EXPECT_EQ(BuiltInFunction(59).Help,
            "Converts an number from decimal to any base\r\rEx: number := "
            "SystemToSystem(systemBase,destinationSystemBase,'3A')");
  // 38 of the 59 entries have help, and each of those has exactly one "\r\r", splitting the
  // description from its example, with no \r after it.
  int withHelp = 0;
  for (const auto &f : BuiltInFunctionTable) {
    if (f.Help.empty()) continue;
    ++withHelp;
    const size_t cr = f.Help.find("\r\r");
    ASSERT_NE(cr, std::string_view::npos) << f.Name;
    EXPECT_EQ(f.Help.find('\r', cr + 2), std::string_view::npos) << f.Name;
  }
  EXPECT_EQ(withHelp, 59 - 21);
}

TEST(BuiltInFunctionTable, LookupIgnoresCase) {
  // Lookup ignores case but needs the whole name: "Si" and the empty text both give -1.
  EXPECT_EQ(FindBuiltInFunction("sin"), 27);
  EXPECT_EQ(FindBuiltInFunction("SIN"), 27);
  EXPECT_EQ(FindBuiltInFunction("Sin"), 27);
  EXPECT_EQ(FindBuiltInFunction("arctan2"), 13);
  EXPECT_EQ(FindBuiltInFunction("Si"), -1);
  EXPECT_EQ(FindBuiltInFunction(""), -1);
}

TEST(TokenOp, EveryOperatorAndLabelHasItsOwnCode) {
  std::set<TokenOp> seen;
  // Each operator text maps to a code whose TokenText gives the same text back, and distinct texts
  // get distinct codes.
  for (const auto &row : OperatorTable) {
    const TokenOp op = TokenOpOf(row.Operator);
    EXPECT_NE(op, TokenOp::None) << row.Operator;
    EXPECT_EQ(TokenText(op), row.Operator);
    seen.insert(op);
  }
  EXPECT_EQ(seen.size(), 57u - 6u);  // the placeholder text stands in seven rows
  // Statement labels also have codes, and inserting each into the same set proves none collides
  // with an operator's code or another label's.
  for (const char *label : {"array", "function", "structure", "dim", "set", "read", "write", "--!", "!--", "++!",
                            "!++", "Blad"}) {
    const TokenOp op = TokenOpOf(label);
    EXPECT_NE(op, TokenOp::None) << label;
    EXPECT_TRUE(seen.insert(op).second) << label;
    EXPECT_EQ(TokenText(op), label);
  }
  EXPECT_EQ(TokenOpOf(""), TokenOp::None);
  EXPECT_EQ(TokenOpOf("AND"), TokenOp::None);  // a Token comparison is exact
  EXPECT_EQ(TokenOpOf("x"), TokenOp::None);
}

TEST(ExprTree, FreeAndResetWalkTheWholeTree) {
  // Both helpers accept a null tree and do nothing.
  FreeTree(nullptr);
  ResetTreeValues(nullptr);
  TTreeBuilder b;
  const int32_t leafAt = b.Add();
  b[leafAt].Text = "5";
  b[leafAt].Value.SetInt(5);
  // Detach hands the node out as a TwrTree that the caller later releases with FreeTree.
  TwrTree *leaf = b.Detach(leafAt);
  // A single leaf keeps its text and value through a reset.
  ResetTreeValues(leaf);
  EXPECT_EQ(leaf->Text, "5");
  EXPECT_TRUE(leaf->Value.IsInt());
  FreeTree(leaf);
  const int32_t rootAt = b.Add();
  // SetToken also sets Op to the matching code.
  SetToken(b[rootAt], "+");
  EXPECT_EQ(b[rootAt].Op, TokenOp::Plus);
  b[rootAt].Text = "stale";
  b[rootAt].Value.SetInt(7);
  const int32_t innerAt = b.Add();
  b[innerAt].Value.SetText("t");
  const int32_t innerLeft = b.Add();
  b[innerLeft].Value.SetReal(1.5);
  b.SetLeft(innerAt, innerLeft);
  b.SetLeft(rootAt, innerAt);
  const int32_t rightAt = b.Add();
  b[rightAt].Text = "5";
  b[rightAt].Value.SetInt(5);
  b.SetRight(rootAt, rightAt);
  TwrTree *root = b.Detach(rootAt);
  TwrTree *inner = root->Left();
  leaf = root->Right();
  // The reset clears the Text and Value of the root and the Value of the inner node, both of which
  // have children, while both childless leaves keep their values.
  ResetTreeValues(root);
  EXPECT_TRUE(root->Text.empty());
  EXPECT_TRUE(root->Value.IsEmpty());
  EXPECT_TRUE(inner->Value.IsEmpty());
  EXPECT_TRUE(inner->Left()->Value.IsReal());
  EXPECT_TRUE(leaf->Value.IsInt());
  FreeTree(root);
}

}  // namespace
}  // namespace quilo
