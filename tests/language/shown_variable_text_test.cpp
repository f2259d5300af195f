// The variable-list text of a variable holding a huge text is shown in part: the first
// characters of the whole text, without ever building the whole text.
#include <gtest/gtest.h>

#include <string>

#include "tests/language/InterpreterFixture.h"

namespace quilo {
namespace {

class ShownVariableText : public testing_support::Interpreter {
 protected:
  void SetText(const std::string &variable, int32_t element, std::string text) {
    k.Zmienne[k.FindVariable(variable)]->Root()->Child(element - 1)->Value().SetText(std::move(text));
  }
  std::string Shown(const std::string &variable, size_t limit, bool &cut) {
    return k.GetVariableText(k.FindVariable(variable), limit, cut);
  }
};

static_assert(noexcept(std::declval<const TKompilatorVX &>().GetVariableText(0)));

TEST_F(ShownVariableText, ShortTextsAreShownWholeAsTheVariableListShowsThem) {
  Run({"x:=5", "t:='a,b'", "set a:=(1,2,3)", "u:=0"});
  for (const char *name : {"x", "t", "a", "u"}) {
    bool cut = true;
    EXPECT_EQ(Shown(name, kShownVariableTextLimit, cut), Var(name)) << name;
    EXPECT_FALSE(cut) << name;
  }
  bool cut = false;
  EXPECT_EQ(k.GetVariableText(-1, 10, cut), "");
  EXPECT_EQ(k.GetVariableText(99, 10, cut), "");
}

TEST_F(ShownVariableText, LongTextsAreCutAtTheLimit) {
  Run({"t:=''", "set a:=(1,2,3)"});
  const struct {
    const char *variable;
    int32_t element;
    size_t length;
    size_t limit;
    const char *shownStart;
    bool cut;
  } cases[] = {
      {"t", 1, 1000, 1000, "xxx", false},  // exactly the limit: whole
      {"t", 1, 1001, 1000, "xxx", true},
      {"t", 1, 50'000'000, 100, "xxx", true},
      {"a", 2, 5000, 100, "(1,xx", true},  // an array keeps its opening bracket
  };
  for (const auto &c : cases) {
    SetText(c.variable, c.element, std::string(c.length, 'x'));
    bool cut = !c.cut;
    const std::string shown = Shown(c.variable, c.limit, cut);
    EXPECT_EQ(cut, c.cut) << c.variable << " " << c.length;
    EXPECT_EQ(shown.size(), c.limit) << c.variable << " " << c.length;
    EXPECT_EQ(shown.substr(0, 5).find(c.shownStart), 0u) << shown.substr(0, 10);
    if (!c.cut) EXPECT_EQ(shown, Var(c.variable));
    else EXPECT_EQ(Var(c.variable).substr(0, c.limit), shown);
  }
}

}  // namespace
}  // namespace quilo
