// The compiler with extension libraries: name resolution, the notices after a compilation and
// after clearing, hover help and calls from a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "tests/exthost/TestLibraries.h"
#include "tests/language/ProgramHarness.h"

namespace quilo {
namespace {

using testing_support::Block;
using testing_support::Straight;

class CompilerWithExtension : public ::testing::Test, protected testing::LoadedTestExtension {
 protected:
  // The hooks the library has seen so far, asked without marking it used again.
  std::string Hooks() {
    TKompilatorVX probe;
    probe.Kompiluj(Straight("x:=Dziennik()"), MakeBreakPointArray(), {entry});
    probe.Reset();
    probe.Uruchom();
    const std::string text = probe.GetVariableText(probe.FindVariable("x"));
    hooksSeen += 2;  // the probe's own compilation ("K") and teardown ("A")
    return text;
  }

  int hooksSeen = 0;
};

TEST_F(CompilerWithExtension, UsedExtensionsHearOfEveryCompilationThatResolvedThem) {
  ASSERT_NE(module.id(), 0u);
  const std::string start = Hooks();  // "...K" + the probe's teardown "A"
  {
    TKompilatorVX k;
    EXPECT_TRUE(k.Kompiluj(Straight("x:=Echo(5)"), MakeBreakPointArray(), {entry}));
    EXPECT_EQ(k.Rozszerzenia.size(), 1u);
    EXPECT_EQ(k.Rozszerzenia[0].Used, 1);
    EXPECT_EQ(entry.Used, 0);  // only the compiler's copy
    const TwrTree *call = k.Rozkazy[1].Tree()->Right();
    EXPECT_EQ(call->FunctionId, 0);
    EXPECT_EQ(call->FunctionName(), "Echo");
    // Other errors make it fail, and the library still hears of it.
    EXPECT_FALSE(k.Kompiluj(Straight("x:=ECHO(5)\r\ny:=Nope(1)"), MakeBreakPointArray(), {entry}));
    // Returning early tells nobody; neither does a compilation that uses none of its functions.
    EXPECT_FALSE(k.Kompiluj({Block(bkKoniec, " ")}, MakeBreakPointArray(), {entry}));
    EXPECT_TRUE(k.Kompiluj(Straight("x:=1"), MakeBreakPointArray(), {entry}));
    EXPECT_TRUE(k.Kompiluj(Straight("x:=echo(7)"), MakeBreakPointArray(), {entry}));
    k.Reset();
    k.Uruchom();
    EXPECT_EQ(k.GetVariableText(k.FindVariable("x")), "7");
    k.Clear();  // "A"
    k.Clear();  // nothing used any more
  }
  const std::string now = Hooks();
  EXPECT_EQ(now.substr(start.size()), "AKKKAK");
}

TEST_F(CompilerWithExtension, ADisabledEntryIsNotPartOfTheProgram) {
  entry.Enabled = 0;
  TKompilatorVX k;
  EXPECT_FALSE(k.Kompiluj(Straight("x:=Echo(5)"), MakeBreakPointArray(), {entry}));
  EXPECT_TRUE(k.Rozszerzenia.empty());
  EXPECT_EQ(k.Bledy[0].Message, "Unknown function name:Echo");
}

// A call names its extension by a 12-bit index: the list is searched up to the last index that
// fits, and a library past it is not found rather than called by a wrong index.
TEST_F(CompilerWithExtension, TheListIsSearchedUpToTheLastIndexACallHolds) {
  TPlugInEntry absent;  // enabled, but no library behind it: it names no function
  absent.Enabled = 1;
  struct Case {
    size_t before;
    bool found;
  };
  for (const Case c : {Case{static_cast<size_t>(kMaxExtensionIndex), true},
                       Case{static_cast<size_t>(kMaxExtensionIndex) + 1, false}}) {
    std::vector<TPlugInEntry> list(c.before, absent);
    list.push_back(entry);
    TKompilatorVX k;
    EXPECT_EQ(k.Kompiluj(Straight("x:=Echo(5)"), MakeBreakPointArray(), list), c.found) << c.before;
    const TwrTree *call = k.Rozkazy[1].Tree()->Right();
    if (c.found) {
      EXPECT_EQ(call->FunctionId, kMaxExtensionIndex);
      k.Reset();
      k.Uruchom();
      EXPECT_EQ(k.GetVariableText(k.FindVariable("x")), "5");
    } else {
      EXPECT_EQ(call->FunctionId, -1);
      ASSERT_FALSE(k.Bledy.empty());
      EXPECT_EQ(k.Bledy[0].Message, "Unknown function name:Echo");
    }
  }
}

TEST_F(CompilerWithExtension, DescribeWordNamesTheExtension) {
  TKompilatorVX k;
  ASSERT_TRUE(k.Kompiluj(Straight("x:=1"), MakeBreakPointArray(), {entry}));
  std::string d;
  EXPECT_TRUE(k.DescribeWord("echo", d));
  EXPECT_EQ(d, " - Function: Zwraca pierwszy parametr\r(Extension function Test)");
  EXPECT_TRUE(k.DescribeWord("Sin", d));
  EXPECT_EQ(d.rfind(" - Function: Returns Sin", 0), 0u);
}

TEST_F(CompilerWithExtension, ImmediateEvaluationCallsTheExtension) {
  TKompilatorVX k;
  ASSERT_TRUE(k.Kompiluj(Straight("x:=1"), MakeBreakPointArray(), {entry}));
  TParseErrorInfo info;
  std::string errors;
  EXPECT_EQ(k.EvaluateExpression("Echo('abc')", info, errors, true).Text(), "abc");
  EXPECT_EQ(errors, "");
  EXPECT_EQ(k.EvaluateExpression("Blad('zle')", info, errors, true).Text(), "Error!");
  EXPECT_EQ(errors, "Error: zle");
}

}  // namespace
}  // namespace quilo
