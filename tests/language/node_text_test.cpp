/*
 * Runs every text in kTexts through TNodeText, a one-word text type that keeps up to seven
 * characters inside the object and longer ones outside it. The parameterised tests check that the
 * bytes survive construction, copy, move, assignment in both directions against every other size,
 * assignment from a part of itself, clear and streaming. A separate test pins the object's size
 * and where inline and longer characters lie.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "language/NodeText.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

struct TextCase {
  const char *name;
  std::string text;
};

// Empty, both sides of the inline limit, bytes that look like a length or an address, long texts.
const std::vector<TextCase> kTexts = {
    {"empty", ""},
    {"one", "x"},
    {"six", "x12345"},
    {"longestInline", "abcdefg"},
    {"firstOnHeap", "abcdefgh"},
    {"long", std::string(1000, 'q') + "end"},
    {"zeroBytes", std::string("a\0b\0\0", 5)},
    {"onlyZeroByte", std::string(1, '\0')},
    {"sevenZeroBytes", std::string(7, '\0')},
    {"highBytes", "\xff\xfe\x07\x01\x80\xb9\x9a"},
    {"highBytesOnHeap", "\xff\xfe\x07\x01\x80\xb9\x9a\xe6\x9c"},
};

// Lets gtest label a case by its name instead of printing its bytes, which may be zeros or high
// bytes.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class NodeText : public ::testing::TestWithParam<TextCase> {};

TEST_P(NodeText, KeepsItsBytesThroughCopiesMovesAndReassignment) {
  const std::string &s = GetParam().text;
  TNodeText t(s);
  EXPECT_EQ(t.view(), s);
  EXPECT_EQ(t.size(), s.size());
  EXPECT_EQ(t.empty(), s.empty());
  EXPECT_EQ(t.str(), s);
  EXPECT_TRUE(t == s);

  TNodeText copy(t);
  EXPECT_EQ(copy.view(), s);
  EXPECT_EQ(t.view(), s);
  // Only a non-empty text is required to have bytes at a different address from its copy.
  if (!s.empty()) {
    EXPECT_NE(copy.data(), t.data());  // its own bytes
  }

  TNodeText moved(std::move(copy));
  EXPECT_EQ(moved.view(), s);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
  EXPECT_EQ(copy.size(), 0u);

  // Assignment over every other size, both ways.
  for (const TextCase &other : kTexts) {
    TNodeText u(other.text);
    u = s;
    EXPECT_EQ(u.view(), s) << other.name;
    TNodeText v(s);
    v = other.text;
    EXPECT_EQ(v.view(), other.text) << other.name;
    TNodeText w(other.text);
    w = t;
    EXPECT_EQ(w.view(), s) << other.name;
    TNodeText x(other.text);
    TNodeText y(s);
    // Move assignment must leave the source empty whatever size the target held before.
    x = std::move(y);
    EXPECT_EQ(x.view(), s) << other.name;
    EXPECT_TRUE(y.empty()) << other.name;  // NOLINT(bugprone-use-after-move)
  }

  // A text assigned a part of itself.
  TNodeText self(s);
  // The argument views self's own bytes, so assign must still read them correctly while it
  // replaces them.
  self.assign(self.view().substr(s.size() / 2));
  EXPECT_EQ(self.view(), s.substr(s.size() / 2));
  TNodeText same(s);
  TNodeText &alias = same;
  // Assignment through a reference to the same object must leave the text unchanged.
  same = alias;
  EXPECT_EQ(same.view(), s);

  t.clear();
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.view(), "");
  t.clear();  // twice does no harm
  EXPECT_TRUE(t.empty());

  std::ostringstream out;
  out << moved;
  EXPECT_EQ(out.str(), s);
}

TEST_P(NodeText, AssignsARangeOfAString) {
  const std::string &s = GetParam().text;
  const std::string around = "<<" + s + ">>";
  TNodeText t("previous text on the heap");
  // Copies s.size() characters starting at index 2, which skips the "<<" prefix. The long text
  // assigned at construction must be fully replaced, even when s is empty.
  t.assign(around, 2, s.size());
  EXPECT_EQ(t.view(), s);
}

INSTANTIATE_TEST_SUITE_P(Texts, NodeText, ::testing::ValuesIn(kTexts), quilo::test::ByName());

TEST(NodeTextSize, IsOneWordAndSevenCharactersStayInline) {
  // A wrong size fails the build rather than the test.
  static_assert(sizeof(TNodeText) == 8);
  EXPECT_EQ(TNodeText::kInlineCapacity, 7u);
  // Inline characters live in the word itself.
  const TNodeText inlineText("abcdefg");
  // "abcdefg" has exactly kInlineCapacity characters, so its data pointer must lie within the
  // object's own bytes. "abcdefgh" has one character more, so its data must lie outside them.
  EXPECT_GE(inlineText.data(), reinterpret_cast<const char *>(&inlineText));
  EXPECT_LT(inlineText.data(), reinterpret_cast<const char *>(&inlineText) + sizeof inlineText);
  const TNodeText heapText("abcdefgh");
  EXPECT_FALSE(heapText.data() >= reinterpret_cast<const char *>(&heapText) &&
               heapText.data() < reinterpret_cast<const char *>(&heapText) + sizeof heapText);
}

}  // namespace
}  // namespace quilo
