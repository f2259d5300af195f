/*
 * Checks ParseExpression through the string DescribeTree prints: Parse runs the parser, prints the
 * tree and frees it, keeping only that string and the error report. Two parameterised suites list
 * inputs with their expected shapes. For failing inputs they also give the reported position and
 * length, and the partial tree in which later nodes print as "Blad". The remaining tests cover the
 * bracket nesting limit, error fields kept across calls, the kind, token code and value of every
 * node, and the marking helpers. They also cover marker bytes written as ordinary letters, the
 * work spent on prefix chains, and a long left-leaning chain.
 */
#include "language/ExpressionParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "language/LanguageTables.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

struct Parsed {
  std::string tree;
  TParseErrorInfo info;
};

// The tree is freed before returning, so only its printed form and the error report outlive the
// call.
Parsed Parse(const std::string &text) {
  Parsed p;
  TwrTree *root = ParseExpression(text, p.info);
  p.tree = DescribeTree(root);
  FreeTree(root);
  return p;
}

struct TreeCase {
  const char *text;
  const char *tree;
};

// ctest names a case by its input, so the name reads the same in every run.
void PrintTo(const TreeCase &c, std::ostream *os) { *os << test::Quoted(c.text); }

class ParserTrees : public ::testing::TestWithParam<TreeCase> {};

// Every shape case must also parse without error.
TEST_P(ParserTrees, GivesTheTreeShape) {
  const Parsed p = Parse(GetParam().text);
  EXPECT_EQ(p.tree, GetParam().tree) << "input: " << GetParam().text;
  EXPECT_EQ(p.info.Failed, 0) << "input: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ParserTrees,
    ::testing::Values(
        TreeCase{"a+b*c", "(+ a (* b c))"}, TreeCase{"a - b - c", "(- (- a b) c)"},
        TreeCase{"(a+b)*c", "(* (+ a b) c)"}, TreeCase{"x:=-1", "(:= x (- ~ 1))"},
        TreeCase{"f(x, y)", "(function f (, x y))"},
        TreeCase{"Power(Sqr(x), 2)", "(function Power (, (function Sqr x) 2))"},
        TreeCase{"a[i]", "(array a i)"}, TreeCase{"x++", "!++:x"}, TreeCase{"--x", "--!:x"},
        TreeCase{"x--", "!--:x"}, TreeCase{"++x", "++!:x"}, TreeCase{"!!a", "(! _ (! _ a))"},
        TreeCase{"a <= b", "(<= a b)"}, TreeCase{"a <> b", "(<> a b)"}, TreeCase{"a<<b", "(<< a b)"},
        TreeCase{"x := a == b", "(== (:= x a) b)"}, TreeCase{"band and cor", "(and band cor)"},
        TreeCase{"1.5", "1.5"}, TreeCase{"'a(b'", "'a(b'"}, TreeCase{"a.b", "(structure a b)"},
        TreeCase{"not a", "(not _ a)"}, TreeCase{"a mod b", "(mod a b)"},
        TreeCase{"x := y", "(:= x y)"}, TreeCase{"a, b, c", "(, (, a b) c)"},
        TreeCase{"", "~"}, TreeCase{"   ", "~"}, TreeCase{"((a))", "a"},
        TreeCase{"a := 'x y' + 'z'", "(:= a (+ 'x y' 'z'))"},
        // signs: only where a minus is a sign, closed right after its operand
        TreeCase{"10-2-3", "(- (- 10 2) 3)"}, TreeCase{"3*-1+2", "(+ (* 3 (- ~ 1)) 2)"},
        TreeCase{"a-b*c", "(- a (* b c))"}, TreeCase{"-x", "(- ~ x)"}, TreeCase{"(-a)", "(- ~ a)"},
        TreeCase{"a - -b", "(- a (- ~ b))"}, TreeCase{"-a-b", "(- (- ~ a) b)"},
        TreeCase{"x and -1", "(and x (- ~ 1))"}, TreeCase{"f(-x, -1.5)", "(function f (, (- ~ x) (- ~ 1.5)))"},
        TreeCase{"-f(x)+1", "(+ (- ~ (function f x)) 1)"}, TreeCase{"a[-i]", "(array a (- ~ i))"},
        // arguments end at the matching bracket
        TreeCase{"f(g(x), y)", "(function f (, (function g x) y))"},
        TreeCase{"x := Power(Sqr(x), 2) + f(g(1), h(2, 3))",
                 "(:= x (+ (function Power (, (function Sqr x) 2)) (function f (, (function g 1) (function h (, 2 3))))))"},
        TreeCase{"b[a[1], 2]", "(array b (, (array a 1) 2))"},
        // quoted text is left alone by the marking passes
        TreeCase{"'--x'", "'--x'"}, TreeCase{"'-a'", "'-a'"}, TreeCase{"x := '[a' + '(-b'", "(:= x (+ '[a' '(-b'))"},
        TreeCase{"f('a)', b)", "(function f (, 'a)' b))"}));

struct ErrorCase {
  const char *text;
  const char *tree;
  int position;
  int length;
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << test::Quoted(c.text); }

class ParserErrors : public ::testing::TestWithParam<ErrorCase> {};

// Positions count from one: "a !b" reports 3 for the '!' at index 2, with length 1, and "x not y"
// reports length 3 for the word.
TEST_P(ParserErrors, ReportsTheOffendingOperator) {
  const Parsed p = Parse(GetParam().text);
  EXPECT_EQ(p.info.Failed, 1) << "input: " << GetParam().text;
  EXPECT_EQ(p.info.Position, GetParam().position) << "input: " << GetParam().text;
  EXPECT_EQ(p.info.Length, GetParam().length) << "input: " << GetParam().text;
  EXPECT_EQ(p.tree, GetParam().tree) << "input: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ParserErrors,
    ::testing::Values(
        // text before a unary operator; later nodes are childless "Blad" operands
        ErrorCase{"a !b", "(! _ _)", 3, 1}, ErrorCase{"a !b + c", "(+ (! _ _) Blad)", 3, 1},
        ErrorCase{"x not y", "(not _ _)", 3, 3},
        // an opening bracket with nothing after it
        ErrorCase{"a[", "(array a Blad)", 2, 1}, ErrorCase{"x+[", "(+ x Blad)", 2, 1},
        // text before a grouping bracket would be dropped
        ErrorCase{"Sin (0.5)", "Blad", 6, 1}, ErrorCase{"(a)(b)", "Blad", 6, 1},
        ErrorCase{"x := y (z)", "(:= x Blad)", 5, 1},
        // text before or after a call or an element, and a bracket never closed
        ErrorCase{"2 Abs(1)", "(function Abs Blad)", 1, 1}, ErrorCase{"x := 2 Abs(1)", "(:= x (function Abs Blad))", 2, 1},
        ErrorCase{"Abs(1)5", "(function Abs Blad)", 8, 1}, ErrorCase{"f(1)(2)", "(function f Blad)", 6, 3},
        ErrorCase{"a[1] b", "(array a Blad)", 7, 1}, ErrorCase{"Abs(-5", "(function Abs Blad)", 4, 1},
        ErrorCase{"a[1", "(array a Blad)", 2, 1}, ErrorCase{"x := a[f(1) + 2", "(:= x (array a Blad))", 3, 1}));

TEST(ExpressionParser, NestingBeyondTheLimitIsAnError) {
  // kMaxBracketNesting plain brackets around one name still parse, and the groups print away to
  // "a".
  const std::string ok = std::string(kMaxBracketNesting, '(') + "a" + std::string(kMaxBracketNesting, ')');
  Parsed p = Parse(ok);
  EXPECT_EQ(p.info.Failed, 0);
  EXPECT_EQ(p.tree, "a");
  const std::string deep = "x+" + std::string(kMaxBracketNesting + 1, '[') + "a";
  // With a limit of N, the text becomes "x+" followed by N+1 bracket-marker pairs; the last '['
  // sits at index 2 + 2N, which is reported one-based as 3 + 2N. It is never closed, so the whole
  // parse fails with a bare "Blad".
  p = Parse(deep);
  EXPECT_EQ(p.info.Failed, 1);
  EXPECT_EQ(p.tree, "Blad");
  EXPECT_EQ(p.info.Position, 3 + 2 * kMaxBracketNesting);  // each bracket is followed by its marker
}

TEST(ExpressionParser, SuccessKeepsTheLastErrorPosition) {
  Parsed p = Parse("a !b");
  ASSERT_EQ(p.info.Failed, 1);
  // Parse builds a fresh TParseErrorInfo, yet after this clean parse Position and Length still
  // hold 3 and 1 from the '!' of "a !b"; only Failed is reset.
  p = Parse("a+b");
  EXPECT_EQ(p.info.Failed, 0);
  EXPECT_EQ(p.info.Position, 3);
  EXPECT_EQ(p.info.Length, 1);
}

TEST(ExpressionParser, NodesCarryKindsMarksAndTokenCodes) {
  TParseErrorInfo info;
  // Kinds expected here: 1 for '+', 4 for the call with its name leaf at 5, 6 for the element with
  // its name at 0, and 9 for the member access, which reads as "structure".
  TwrTree *root = ParseExpression("f(x) + a[1] * s.t", info);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Token(), "+");
  EXPECT_EQ(root->Kind, 1);
  EXPECT_TRUE(root->Text.empty());
  const TwrTree *call = root->Left();
  EXPECT_EQ(call->Op, TokenOp::Function);
  EXPECT_EQ(call->Kind, 4);
  EXPECT_EQ(call->Left()->Kind, 5);
  EXPECT_EQ(call->Left()->Text, "f");
  const TwrTree *times = root->Right();
  EXPECT_EQ(times->Op, TokenOp::Star);
  EXPECT_EQ(times->Left()->Kind, 6);
  EXPECT_EQ(times->Left()->Left()->Kind, 0);
  EXPECT_EQ(times->Right()->Kind, 9);
  EXPECT_EQ(times->Right()->Token(), "structure");
  // every node: built by the parser, Op in step with Token
  std::vector<const TwrTree *> all{root};
  while (!all.empty()) {
    const TwrTree *n = all.back();
    all.pop_back();
    // Op must match the code TokenOpOf gives for the node's token, and no node carries a value
    // yet.
    EXPECT_EQ(n->Op, TokenOpOf(n->Token())) << n->Token();
    EXPECT_TRUE(n->Value.IsEmpty());
    if (n->Left()) all.push_back(n->Left());
    if (n->Right()) all.push_back(n->Right());
  }
  FreeTree(root);
}

TEST(ExpressionParser, IncrementMarkerOnlyBesideAName) {
  // MarkIncDec replaces "++" with the byte \xfd and "--" with \xfc beside a name, and leaves
  // quoted text alone.
  EXPECT_EQ(MarkIncDec("x++"), "x\xfd");
  EXPECT_EQ(MarkIncDec("--x"), "\xfcx");
  EXPECT_EQ(MarkIncDec("a -- 1"), "a -- 1");  // a digit after the pair does not count
  // The literal is closed before the digit because a hex escape would otherwise swallow it; the
  // same holds for "\xfb" before 'a' below.
  EXPECT_EQ(MarkIncDec("1--2"), "1\xfc" "2");
  EXPECT_EQ(MarkIncDec("'x++'"), "'x++'");
  // InsertGroupMarkers puts \xfb after each opening bracket outside quotes; the '(' inside quotes
  // is left alone, and "\x29" is just ')'.
  EXPECT_EQ(InsertGroupMarkers("f(a['('])"), "f(\xfb" "a[\xfb'(']\x29");
  // WrapMinus brackets a sign and its operand behind a blank, but leaves a minus between two
  // operands alone.
  EXPECT_EQ(WrapMinus("x:=-1"), "x:= (-1)");
  EXPECT_EQ(WrapMinus("3*-1+2"), "3* (-1)+2");
  EXPECT_EQ(WrapMinus("10-2-3"), "10-2-3");
}

// Code page 1250 letters with the values of the parser's markers (ű, ü, ý) are letters like
// ó: the same tree and the same error report, and they come back unchanged in the leaves.
TEST(ExpressionParser, NoLetterIsTakenForAMarker) {
  const char *const texts[] = {"#x := 1", "x := #", "x := '#' + '(#'", "a#b", "#(1)", "f(#, 2)", "a[#] := 1",
                               "x := #(", "#--x", "x++#", "y := #--", "x := -#", "'#' #", "(#)", "#!a"};
  // Each pattern is parsed once with '#' as the letter \xf3 and once per marker byte. The trees
  // must match once \xf3 is swapped for the marker in the printed form.
  for (const char marker : {'\xfb', '\xfc', '\xfd'}) {
    for (const char *pattern : texts) {
      std::string withO = pattern, withMarker = pattern;
      for (char &c : withO)
        if (c == '#') c = '\xf3';
      for (char &c : withMarker)
        if (c == '#') c = marker;
      const Parsed o = Parse(withO), m = Parse(withMarker);
      std::string expected = o.tree;
      for (char &c : expected)
        if (c == '\xf3') c = marker;
      EXPECT_EQ(m.tree, expected) << pattern << " with " << int(static_cast<unsigned char>(marker));
      EXPECT_EQ(m.info.Failed, o.info.Failed) << pattern;
      // Position and Length are compared only on failure, since a clean parse keeps stale values.
      if (o.info.Failed) {
        EXPECT_EQ(m.info.Position, o.info.Position) << pattern;
        EXPECT_EQ(m.info.Length, o.info.Length) << pattern;
      }
    }
  }
  // Marker bytes in the input, quoted or not, come back unchanged in the leaves.
  EXPECT_EQ(Parse("\xfbx := '\xfb\xfc\xfd'").tree, "(:= \xfbx '\xfb\xfc\xfd')");
  // A text that leaves no byte value to stand in for them is refused, not misread.
  std::string all = "x := '";
  // The quoted text holds all 128 bytes from 0x80 to 0xff.
  for (int c = 0x80; c <= 0xff; ++c) all += static_cast<char>(c);
  all += "'";
  const Parsed p = Parse(all);
  EXPECT_EQ(p.info.Failed, 1);
  EXPECT_EQ(p.tree, "Blad");
}

// Chains of prefix operators are split without rescanning the rest of the chain per level.
TEST(ExpressionParser, PrefixChainsTakeLinearWork) {
  // Each prefix operator gets its own node nested to the right, with or without blanks between
  // them.
  EXPECT_EQ(Parse("! ~ @!a").tree, "(! _ (~ _ (@ _ (! _ a))))");
  EXPECT_EQ(Parse("!!a + ~~b").tree, "(+ (! _ (! _ a)) (~ _ (~ _ b)))");
  EXPECT_EQ(Parse("x := !~(@a, !b)").tree, "(:= x (! _ (~ _ (, (@ _ a) (! _ b)))))");
  EXPECT_EQ(Parse("!!a!=b").tree, "(!= (! _ (! _ a)) b)");
  // Each unit is repeated to at least 20000 characters before "a + 1" is appended.
  for (const char *unit : {"!", "~", "@", "! ", "!~@"}) {
    std::string text;
    while (text.size() < 20000) text += unit;
    text += "a + 1";
    TParseErrorInfo info;
    TwrTree *root = ParseExpression(text, info);
    EXPECT_EQ(info.Failed, 0) << unit;
    // LastParseScanWork must stay within four steps per input character, a linear bound.
    EXPECT_LE(LastParseScanWork(), 4 * static_cast<int64_t>(text.size())) << unit;
    int depth = 0;
    // '+' is the root, so the prefix chain hangs off its left side.
    const TwrTree *n = root->Left();
    for (; n && n->Kind == 3; n = n->Right()) ++depth;
    // Each non-blank character except "a", "+" and "1" is one prefix node. For the unit "! " the
    // text is 20005 characters with 10002 blanks, which gives 10000 nodes.
    EXPECT_EQ(depth, static_cast<int>(text.size() - std::count(text.begin(), text.end(), ' ') - 3)) << unit;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Text, "a");
    FreeTree(root);
  }
}

TEST(ExpressionParser, LongChainsDoNotExhaustTheStack) {
  std::string text = "x";
  for (int i = 0; i < 20000; ++i) text += "+x";
  TParseErrorInfo info;
  TwrTree *root = ParseExpression(text, info);
  EXPECT_EQ(info.Failed, 0);
  int depth = 0;
  // 20000 '+' operators grouping to the left build a left spine of 20001 nodes, counting the final
  // leaf. Printing and freeing it must not overflow the stack.
  for (const TwrTree *n = root; n; n = n->Left()) ++depth;
  EXPECT_EQ(depth, 20001);
  EXPECT_FALSE(DescribeTree(root).empty());
  FreeTree(root);
}

}  // namespace
}  // namespace quilo
