// A framework library whose function fails after an earlier call set a number: the failed call's
// own error must reach the algorithm, not a type error made from the earlier result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestLibraries.h"
#include "tests/language/ProgramHarness.h"
#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"
#include "language/KompilatorVX.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

struct FailureCase {
  const char *name;
  const char *before;  // a call that sets a result, or nothing
  const char *failing;
  const char *error;
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

const FailureCase kFailures[] = {
    {"ThrowFirst", "", "Rzuc()", "Awaria"},
    {"ThrowAfterInteger", "Licznik()", "Rzuc()", "Awaria"},
    {"ThrowAfterReal", "Suma(0.5)", "Rzuc()", "Awaria"},
    {"ThrowAfterBoolean", "Echo(true)", "Rzuc()", "Awaria"},
    {"ThrowAfterText", "Echo('abc')", "Rzuc()", "Awaria"},
    {"ErrorTextAfterInteger", "Licznik()", "Blad('zle')", "zle"},
    {"ErrorTextAfterReal", "Suma(2.5)", "Blad('zle')", "zle"},
};

// The entry points as Quilo calls them, on one loaded library.
class RawCalls : public ::testing::Test {
 protected:
  testing::LoadedModule ext{"QuiloTestExt.so"};

  template <class F>
  F Raw(const char *name) {
    return reinterpret_cast<F>(ExtensionModuleSymbol(ext.id(), name));
  }

  // "type:text", and the error text.
  std::string Call(const char *function, const std::vector<std::pair<std::string, std::string>> &params,
                   std::string *error = nullptr) {
    Raw<VXVoidProc>("WyczyscParametryFunkcji")();
    for (auto &[value, type] : params) Raw<VXAddParameterProc>("DodajParametrFunkcji")(value.c_str(), type.c_str());
    char result[bsOpis], type[bsTypRezultatu], err[bsNazwa];
    Raw<VXExecuteProc>("WykonajFunkcje")(function, result);
    Raw<VXTextOutProc>("PobierzTypRezultatu")(type);
    Raw<VXTextOutProc>("PobierzOpisBledu")(err);
    if (error) *error = err;
    return std::string(type) + ":" + result;
  }
};

TEST_F(RawCalls, AFailedCallHasAnEmptyResultWhateverCameBefore) {
  ASSERT_NE(ext.id(), 0u) << LastExtensionLoadError();
  std::string error;
  for (const char *earlier : {"Licznik", "Suma", "Echo"}) {
    SCOPED_TRACE(earlier);
    EXPECT_NE(Call(earlier, {{"1", "integer"}}), ":");
    EXPECT_EQ(Call("Rzuc", {}, &error), ":");
    EXPECT_EQ(error, "Awaria");
    EXPECT_EQ(Call("Pusty", {}, &error), ":");  // nothing of the earlier result comes back
    EXPECT_EQ(error, "");

    EXPECT_NE(Call(earlier, {{"1", "integer"}}), ":");
    EXPECT_EQ(Call("Blad", {{"zle", "string"}}, &error), ":");
    EXPECT_EQ(error, "zle");
  }
  // A call that succeeds without a result still gives the earlier one.
  EXPECT_EQ(Call("Echo", {{"7", "integer"}}), "integer:7");
  EXPECT_EQ(Call("Pusty", {}, &error), "integer:7");
  EXPECT_EQ(error, "");
  EXPECT_EQ(Call("Pusty", {}, &error), "integer:7");
}

using testing_support::Straight;

class CompiledCalls : public ::testing::TestWithParam<FailureCase>, protected testing::LoadedTestExtension {};

TEST_P(CompiledCalls, TheRunStopsWithTheLibrarysOwnMessage) {
  const FailureCase &c = GetParam();
  ASSERT_NE(module.id(), 0u) << LastExtensionLoadError();
  const std::string body = std::string(*c.before ? "x := " + std::string(c.before) + "\r\n" : "") + "y := " + c.failing;
  TKompilatorVX k;
  ASSERT_TRUE(k.Kompiluj(Straight(body), MakeBreakPointArray(), {entry}));
  k.Reset();
  k.Uruchom();
  ASSERT_EQ(k.Bledy.size(), 1u);
  EXPECT_EQ(k.Bledy[0].Message, c.error);
  EXPECT_EQ(k.Bledy[0].CommandIndex, *c.before ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, CompiledCalls, ::testing::ValuesIn(kFailures),
                         quilo::test::ByName());

TEST_F(CompiledCalls, ACallWithoutAResultStillGivesTheEarlierOne) {
  ASSERT_NE(module.id(), 0u) << LastExtensionLoadError();
  TKompilatorVX k;
  ASSERT_TRUE(k.Kompiluj(Straight("x := Echo(41)\r\ny := Pusty()"), MakeBreakPointArray(), {entry}));
  k.Reset();
  k.Uruchom();
  EXPECT_TRUE(k.Bledy.empty());
  EXPECT_EQ(k.GetVariableText(k.FindVariable("y")), "41");
}

}  // namespace
}  // namespace quilo
