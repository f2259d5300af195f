// Texts a program or its answers can make the interpreter hold: a value stops at the length
// limit, an error quotes a huge answer by its start only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/language/ProgramHarness.h"
#include "language/ValueRules.h"
#include "language/Variables.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

using testing_support::Harness;
using testing_support::SmallTextLimit;
using testing_support::Straight;

// One program run. errors is compared against the joined output of ListErrors, and length against
// the size of what h.Text reports for variable after the run.
struct TextCase {
  const char *name;
  std::string body;  // the processing block; lines end the statements
  std::vector<std::string> answers;
  const char *errors;  // the error list, "|" between items
  const char *variable;
  size_t length;  // of the variable's text after the run ("?" for the empty value)
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class TextLimit : public ::testing::TestWithParam<TextCase> {};

// With a limit of 32: sixteen bytes doubled are the longest text a value may hold.
TEST_P(TextLimit, ATextPastTheLimitIsOutOfMemoryOfItsCommand) {
  const TextCase &c = GetParam();
  // Every case below is checked against a text limit of 32.
  const SmallTextLimit limit(32);
  // Each case runs twice, with DecodedCommands on and off, and the failure messages are labelled
  // "decoded" or "stepped". Both ways of running must give the same errors and the same variable
  // text.
  for (const bool decoded : {true, false}) {
    Harness h;
    h.k.DecodedCommands = decoded;
    h.answers.assign(c.answers.begin(), c.answers.end());
    ASSERT_TRUE(h.Prepare(Straight(c.body))) << c.name;
    h.k.Uruchom();
    std::string errors;
    // Joins the error items with "|" and no leading separator, so a run without errors compares
    // equal to "".
    for (const std::string &item : h.k.ListErrors()) errors += (errors.empty() ? "" : "|") + item;
    EXPECT_EQ(errors, c.errors) << c.name << (decoded ? " decoded" : " stepped");
    EXPECT_EQ(h.Text(c.variable).size(), c.length) << c.name << (decoded ? " decoded" : " stepped");
  }
}

const std::string k16 = "'abcdefghijklmnop'";

INSTANTIATE_TEST_SUITE_P(
    Texts, TextLimit,
    ::testing::Values(
        TextCase{"DoublingUpToTheLimit", "s:=" + k16 + "\r\ns:=s+s", {}, "", "s", 32},
        TextCase{"DoublingPastTheLimit", "s:=" + k16 + "\r\ns:=s+s\r\ns:=s+s\r\nt:=1", {},
                 "Error: Out of memory.1 Line 3", "s", 32},
        TextCase{"OneBytePast", "s:=" + k16 + "\r\nt:=s+s+'x'", {}, "Error: Out of memory.1 Line 2", "t", 1},
        TextCase{"InsertUpToTheLimit", "s:=" + k16 + "\r\nt:=Insert(s,s,3)", {}, "", "t", 32},
        TextCase{"InsertPastTheLimit", "s:=" + k16 + "\r\nt:=Insert(s+'x',s,3)", {},
                 "Error: Out of memory.1 Line 2", "t", 1},
        TextCase{"AnswerAtTheLimit", "read a", {"'" + std::string(32, 'q') + "'"}, "", "a", 32},
        TextCase{"AnswerPastTheLimit", "read a", {"'" + std::string(33, 'q') + "'"}, "Error: Out of memory.1 Line 1",
                 "a", 1},
        TextCase{"ListAnswerPastTheLimit", "read a", {"(1,'" + std::string(33, 'q') + "')"},
                 "Error: Out of memory.1 Line 1", "a", 1},
        TextCase{"ElementAnswerAtTheLimit", "a[2]:=1\r\nread a[2]", {std::string(32, 'q')}, "", "a", 36},
        TextCase{"ElementAnswerPastTheLimit", "a[2]:=1\r\nread a[2]", {std::string(33, 'q')},
                 "Error: Out of memory.1 Line 2", "a", 5}),
    test::ByName());

// kMaxTextLength is 268435456, which is 2^28 bytes.
TEST(TextLimitSetting, IsTheFixedSizeUnlessChanged) {
  EXPECT_EQ(TextLengthLimit(), kMaxTextLength);
  EXPECT_EQ(kMaxTextLength, size_t{268435456});
}

struct QuoteCase {
  const char *name;
  std::string answer;
  std::string error;
};

void PrintTo(const QuoteCase &c, std::ostream *os) { *os << c.name; }

class AnswerQuote : public ::testing::TestWithParam<QuoteCase> {};

// An answer that is not a value fails the read with one error quoting the answer.
TEST_P(AnswerQuote, ANonValueAnswerIsQuotedByItsStart) {
  const QuoteCase &c = GetParam();
  Harness h;
  h.answers = {c.answer};
  ASSERT_TRUE(h.Prepare(Straight("read a")));
  h.k.Uruchom();
  ASSERT_EQ(h.k.Bledy.size(), 1u);
  EXPECT_EQ(h.k.Bledy[0].Message, c.error);
}

// Up to 256 characters are quoted whole. Past that, only the first 256 are quoted, followed by
// kCutTextMark, so a million-character answer yields a message as long as a 257-character one.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerQuote,
    ::testing::Values(QuoteCase{"Short", "abc", "Cannot assign value:\"abc\""},
                      QuoteCase{"AtTheBound", std::string(256, 'z'), "Cannot assign value:\"" + std::string(256, 'z') + "\""},
                      QuoteCase{"OnePast", std::string(257, 'z'),
                                "Cannot assign value:\"" + std::string(256, 'z') + kCutTextMark + "\""},
                      QuoteCase{"Megabytes", std::string(1'000'000, 'y'),
                                "Cannot assign value:\"" + std::string(256, 'y') + kCutTextMark + "\""}),
    test::ByName());

}  // namespace
}  // namespace quilo
