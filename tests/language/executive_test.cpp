/*
 * Checks the executive of TKompilatorVX: the events a run, pause, stop or reset sends, how block,
 * instruction and micro-instruction steps move ProgramCounter, how breakpoints and their
 * conditions stop or end a run, and how variable changes are announced, gathered or polled. Each
 * test builds a Harness that owns the compiler as h.k, records its state and step events as
 * strings in h.events, answers reads from h.answers and records output in h.output. Tests call
 * Uruchom straight after Prepare, while after Compile they call Reset first. Several checks run
 * the same program decoded and node by node and require identical results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/CaseNames.h"
#include "language/KompilatorVX.h"
#include "tests/language/ProgramHarness.h"

namespace quilo {
namespace {

using namespace testing_support;
using V = std::vector<std::string>;

// Reset of a compiled program sends stopped, a stop step and ready, in that order, and puts the
// counter on the start command (0). The program still counts as not finished.
TEST(Executive, ResetOfAGoodProgram) {
  Harness h;
  ASSERT_TRUE(h.Compile(Straight("x:=1")));
  h.k.Reset();
  EXPECT_EQ(h.events, (V{"ksStopped", "skStop", "ksReady"}));
  EXPECT_EQ(h.k.ProgramCounter, 0);
  EXPECT_FALSE(h.k.IsFinished());
}

// One scenario of RunEvents: the program body, what the step handler does on its first call, and
// the exact sequence of events the harness must record.
struct EventCase {
  const char *name;
  const char *body;
  // What the test does from inside the step event (nothing, pause or stop), once.
  enum { None, PauseAtFirstStep, StopAtFirstStep } action;
  V events;
};

// Quoting the body lets a failing case show its program text.
void PrintTo(const EventCase &c, std::ostream *os) { *os << test::Quoted(c.body); }

class RunEvents : public ::testing::TestWithParam<EventCase> {};

// The step handler acts only on its first call, which comes after the start block's command. So a
// pause or stop lands before x:=1 runs. Every scenario must leave the compiler not running.
TEST_P(RunEvents, AreSentInOrder) {
  const EventCase &c = GetParam();
  Harness h;
  h.Prepare(Straight(c.body));
  bool acted = false;
  // The acted flag keeps the handler from pausing or stopping again on later steps, or from
  // reacting to the skStop a stop itself sends.
  h.onStep = [&](TStepKind) {
    if (acted) return;
    acted = true;
    if (c.action == EventCase::PauseAtFirstStep) h.k.Wstrzymaj();
    if (c.action == EventCase::StopAtFirstStep) h.k.ZakonczWykonywanie();
  };
  h.k.Uruchom();
  EXPECT_EQ(h.events, c.events);
  EXPECT_FALSE(h.k.Running);
  EXPECT_EQ(h.k.PendingState, 9);
}

// A natural end sends ksStopped before skStop, and a stop from inside a step sends them the other
// way round. A pause sends no stop events at all. The division by zero fails at x:=1 div 0 itself,
// so only the start block's step is reported before ksError. With no answers given, the read ends
// the run without any ksError.
INSTANTIATE_TEST_SUITE_P(
    Situations, RunEvents,
    ::testing::Values(
        EventCase{"ToTheEnd", "x:=1", EventCase::None,
                  {"ksRunning", "skInstruction", "skInstruction", "skInstruction", "ksStopped", "skStop"}},
        EventCase{"Pause", "x:=1", EventCase::PauseAtFirstStep, {"ksRunning", "skInstruction", "ksPaused"}},
        EventCase{"Stop", "x:=1", EventCase::StopAtFirstStep,
                  {"ksRunning", "skInstruction", "skStop", "ksStopped"}},
        EventCase{"RunTimeError", "x:=1 div 0", EventCase::None,
                  {"ksRunning", "skInstruction", "ksError", "skStop", "ksStopped"}},
        EventCase{"InputCancelled", "read x", EventCase::None,
                  {"ksRunning", "skInstruction", "skStop", "ksStopped"}}),
    quilo::test::ByName());

// The first step (the start block) pauses the run, leaving the counter at 1 with x still
// undefined. A second Uruchom resumes from there and reports three steps: x:=1, y:=x+1 and the end
// block.
TEST(Executive, PausedRunResumesWhereItStopped) {
  Harness h;
  h.Prepare(Straight("x:=1\r\ny:=x+1"));
  h.onStep = [&](TStepKind) {
    // The handler removes itself before pausing, so the resumed run is not paused again.
    h.onStep = nullptr;
    h.k.Wstrzymaj();
  };
  h.k.Uruchom();
  EXPECT_EQ(h.k.ProgramCounter, 1);
  EXPECT_EQ(h.Text("x"), "?");
  h.events.clear();
  h.k.Uruchom();
  EXPECT_EQ(h.Text("y"), "2");
  EXPECT_EQ(h.events, (V{"ksRunning", "skInstruction", "skInstruction", "skInstruction", "ksStopped", "skStop"}));
}

// When nothing is running, a pause only reports ksPaused and moves nothing. Ending the execution
// reports stopped, then stop, and parks the counter at kProgramEnded.
TEST(Executive, PauseAndEndWhileNotRunning) {
  Harness h;
  h.Prepare(Straight("x:=1"));
  h.k.Wstrzymaj();
  EXPECT_EQ(h.events, V{"ksPaused"});
  EXPECT_EQ(h.k.ProgramCounter, 0);
  EXPECT_EQ(h.k.PendingState, 9);
  h.events.clear();
  h.k.ZakonczWykonywanie();
  EXPECT_EQ(h.events, (V{"ksStopped", "skStop"}));
  EXPECT_TRUE(h.k.IsFinished());
  EXPECT_EQ(h.k.ProgramCounter, kProgramEnded);
}

// The two documents cannot compile: one calls an unknown function, the other has only an end
// block. Reset after such a failure still reports an error, leaves the counter at kProgramEnded
// and ends on ksReady.
TEST(Executive, ResetAfterAFailedCompilationEndsTheProgramAndIsReady) {
  for (const TBlockArray &doc : {Straight("x:=Foo(1)"), TBlockArray{Block(bkKoniec, " ")}}) {
    Harness h;
    EXPECT_FALSE(h.Compile(doc));
    h.k.Reset();
    EXPECT_EQ(h.k.ProgramCounter, kProgramEnded);
    ASSERT_FALSE(h.events.empty());
    EXPECT_EQ(h.events.back(), "ksReady");
    EXPECT_NE(std::find(h.events.begin(), h.events.end(), "ksError"), h.events.end());
  }
}

// Suma and suma differ only by case, which gives one warning. Two Resets must not add copies of
// it.
TEST(Executive, ResetDoesNotDuplicateWarnings) {
  Harness h;
  ASSERT_TRUE(h.Compile(Straight("Suma:=1;suma:=2")));
  const size_t warnings = h.k.Ostrzezenia.size();
  EXPECT_EQ(warnings, 1u);
  h.k.Reset();
  h.k.Reset();
  EXPECT_EQ(h.k.Ostrzezenia.size(), warnings);
}

// A fresh compiler is empty and also counts as finished. Once compiled it is neither, until the
// run ends. Clear reports only ksCleared and returns it to empty.
TEST(Executive, LifecycleQueries) {
  Harness h;
  EXPECT_TRUE(h.k.IsEmpty());
  EXPECT_TRUE(h.k.IsFinished());
  ASSERT_TRUE(h.Compile(Straight("x:=1")));
  EXPECT_FALSE(h.k.IsEmpty());
  EXPECT_FALSE(h.k.IsFinished());
  h.k.Reset();
  h.k.Uruchom();
  EXPECT_TRUE(h.k.IsFinished());
  h.events.clear();
  h.k.Clear();
  EXPECT_EQ(h.events, V{"ksCleared"});
  EXPECT_TRUE(h.k.IsEmpty());
  EXPECT_TRUE(h.k.IsFinished());
}

// ---- stepping ----

TEST(Executive, NextBlockOnAConditionRunsItsOneCommand) {
  // Commands are numbered 0 start, 1 i:=1, 2 n:=2, 3 the condition i<=n. Each NastepnyBlok runs
  // the rest of the current block and reports one step per command: 1+2+1 = 4 steps in all.
  // Stepping never leaves Running set.
  Harness h;
  h.Prepare(Loop("i:=1;n:=2", "i<=n", "i:=i+1"));
  EXPECT_TRUE(h.k.NastepnyBlok());  // start
  EXPECT_EQ(h.k.ProgramCounter, 1);
  EXPECT_TRUE(h.k.NastepnyBlok());  // both commands of the init block
  EXPECT_EQ(h.k.ProgramCounter, 3);
  EXPECT_TRUE(h.k.NastepnyBlok());  // the condition alone
  EXPECT_EQ(h.k.ProgramCounter, 4);
  EXPECT_EQ(h.StepsOnly(), (V{"skInstruction", "skInstruction", "skInstruction", "skInstruction"}));
  EXPECT_FALSE(h.k.Running);
}

// Once the program has ended, a block step reports the stop again and fails. The finer step kinds
// fail as well.
TEST(Executive, NextBlockAtTheEndStopsAndFails) {
  Harness h;
  h.Prepare(Straight("x:=1"));
  h.k.Uruchom();
  h.events.clear();
  EXPECT_FALSE(h.k.NastepnyBlok());
  EXPECT_EQ(h.events, (V{"ksStopped", "skStop"}));
  EXPECT_FALSE(h.k.NastepnaInstrukcja());
  EXPECT_FALSE(h.k.NastepnaMikroInstrukcja());
}

// The start block has a single node. x:=1+2 is then walked one node per call in the order 2, 1, +,
// x, :=. After the root the counter moves to 2 with x = 3. The end block's node ends the program,
// so that call returns false and leaves no current node.
TEST(Executive, MicroStepsWalkTheTreeFromTheEnd) {
  Harness h;
  h.Prepare(Straight("x:=1+2"));
  EXPECT_TRUE(h.k.NastepnaMikroInstrukcja());  // the start block's only node
  EXPECT_EQ(h.k.ProgramCounter, 1);
  V seen;
  for (int i = 0; i < 5; ++i) {
    const TwrTree *n = h.k.CurrentMicroNode();
    ASSERT_NE(n, nullptr);
    // Operands have no token, so their text is what identifies them.
    seen.push_back(n->Token().empty() ? n->Text.str() : std::string(n->Token()));
    EXPECT_TRUE(h.k.NastepnaMikroInstrukcja());
  }
  EXPECT_EQ(seen, (V{"2", "1", "+", "x", ":="}));
  EXPECT_EQ(h.k.ProgramCounter, 2);
  EXPECT_EQ(h.Text("x"), "3");
  EXPECT_FALSE(h.k.NastepnaMikroInstrukcja());  // the end block's node: the program ends
  EXPECT_EQ(h.k.CurrentMicroNode(), nullptr);
  for (const auto &e : h.StepsOnly()) EXPECT_EQ(e, "skMicroInstruction");
}

// Three micro-steps pass the start block, evaluate a's node and carry out the read of a, which
// asks once. NastepnaInstrukcja then finishes the same command from there. It asks for b only, and
// the answers are taken in order.
TEST(Executive, NextInstructionFinishesACommandFromWhereItStands) {
  Harness h;
  h.answers = {"1", "2"};
  h.Prepare(Straight("read a, b"));
  h.k.NastepnaMikroInstrukcja();  // start
  h.k.NastepnaMikroInstrukcja();  // a's tree
  h.k.NastepnaMikroInstrukcja();  // READ a
  EXPECT_EQ(h.asked, V{"a"});
  EXPECT_TRUE(h.k.NastepnaInstrukcja());
  EXPECT_EQ(h.asked, (V{"a", "b"}));
  EXPECT_EQ(h.Text("a"), "1");
  EXPECT_EQ(h.Text("b"), "2");
  EXPECT_EQ(h.k.ProgramCounter, 2);
}

// The assignment and the five steps give 5, 6, 7, 6, 7, 6: each increment or decrement statement
// changes x on its own.
TEST(Executive, AStatementOfOnlyAnIncrementChangesTheVariable) {
  Harness h;
  h.Prepare(Straight("x:=5;x++;x++;--x;++x;x--"));
  h.k.Uruchom();
  EXPECT_EQ(h.Text("x"), "6");
}

// ---- failures inside a step ----

TEST(Executive, AnExceptionFromAHandlerBecomesARunTimeError) {
  Harness h;
  h.Prepare(Straight("write 1\r\nx:=2"));
  h.onInputOutput = [](const std::string &, bool) { throw std::runtime_error("handler failed"); };
  h.k.Uruchom();
  EXPECT_FALSE(h.k.Running);
  EXPECT_TRUE(h.k.IsFinished());
  EXPECT_EQ(h.k.ListErrors(), V{"Error: handler failed1 Line 1"});
  EXPECT_EQ(h.Text("x"), "?");
  EXPECT_EQ(h.events, (V{"ksRunning", "skInstruction", "ksError", "skStop", "ksStopped"}));
}

TEST(Executive, AConditionThatIsNoTruthValueIsARunTimeError) {
  Harness h;
  // Commands are 0 start and 1 the condition, so the error must name command 1. A string literal
  // cannot decide the branch.
  h.Prepare({Block(bkStart, " ", 1), Block(bkWarunek, "'abc'", 2, 2), Block(bkKoniec, " ")});
  h.k.Uruchom();
  EXPECT_FALSE(h.k.Running);
  EXPECT_TRUE(h.k.IsFinished());
  ASSERT_EQ(h.k.Bledy.size(), 1u);
  EXPECT_EQ(h.k.Bledy[0].CommandIndex, 1);
  EXPECT_EQ(h.events, (V{"ksRunning", "skInstruction", "ksError", "skStop", "ksStopped"}));
}

// Each body compiles, yet each fails at its one command. Power(10, 308)*10 goes past the largest
// double. Only the run's end is checked, not the message.
TEST(Executive, InvalidArithmeticEndsTheRun) {
  for (const char *body : {"x:=0/0", "x:=Trunc(Power(10, 300))", "x:=Power(10, 308)*10"}) {
    Harness h;
    ASSERT_TRUE(h.Prepare(Straight(body))) << body;
    h.k.Uruchom();
    EXPECT_FALSE(h.k.Running) << body;
    EXPECT_TRUE(h.k.IsFinished()) << body;
  }
}

// Inside a step (here the write's handler), compiling, resetting, clearing, running and every step
// kind are refused without a single event. The program keeps its four commands: start, write,
// x:=2, end. Only the pause acts, and it takes effect after the write, so the counter rests on
// x:=2.
TEST(Executive, InsideAStepOnlyPauseAndEndAct) {
  Harness h;
  h.Prepare(Straight("write 1\r\nx:=2"));
  const TBlockArray other = Straight("y:=1");
  bool checked = false;
  h.onInputOutput = [&](const std::string &, bool) {
    checked = true;
    EXPECT_TRUE(h.k.InsideStep());
    EXPECT_FALSE(h.k.Kompiluj(other, MakeBreakPointArray(), {}));
    const size_t before = h.events.size();
    h.k.Reset();
    h.k.Clear();
    h.k.Uruchom();
    EXPECT_FALSE(h.k.NastepnaInstrukcja());
    EXPECT_FALSE(h.k.NastepnyBlok());
    EXPECT_FALSE(h.k.NastepnaMikroInstrukcja());
    EXPECT_EQ(h.events.size(), before);
    EXPECT_EQ(h.k.CommandCount(), 4);
    h.k.Wstrzymaj();
  };
  h.k.Uruchom();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(h.k.InsideStep());
  EXPECT_EQ(h.events.back(), "ksPaused");
  EXPECT_EQ(h.k.ProgramCounter, 2);  // paused after the write, before x:=2
  EXPECT_EQ(h.Text("x"), "?");
}

// ---- breakpoints ----

struct BreakCase {
  // Expected stops count the times the run halts with BreakPointHit; output holds what conditions
  // wrote while being checked.
  const char *name;
  TBlockArray blocks;
  std::vector<TBreakPoint> points;
  int stops;
  V output;  // writes made while checking conditions
};

// Names a failing case by its shape, since the blocks have no short text.
void PrintTo(const BreakCase &c, std::ostream *os) { *os << c.points.size() << " breakpoint(s), " << c.stops << " stop(s)"; }

// Builds a breakpoint on a block index and a line within that block. The default condition "1" is
// always true, and by default it fires on every command of the line rather than once on entry.
TBreakPoint At(int32_t block, int32_t line, std::string condition = "1", bool onEntry = false) {
  TBreakPoint b;
  b.BlockIndex = block;
  b.Line = line;
  b.Condition = std::move(condition);
  b.StopOnEntry = onEntry;
  return b;
}

class BreakPoints : public ::testing::TestWithParam<BreakCase> {};

// Each stop leaves Running set with BreakPointHit. The test clears Running before resuming, and
// the loop gives up after 100 stops. Whatever the stops, the run must end without errors.
TEST_P(BreakPoints, StopTheRunAsOftenAsTheyFire) {
  const BreakCase &c = GetParam();
  Harness h;
  h.Prepare(c.blocks, c.points);
  int stops = 0;
  h.k.Uruchom();
  while (h.k.BreakPointHit && h.k.Running) {
    EXPECT_EQ(h.events.back(), "ksBreakPoint");
    ++stops;
    ASSERT_LT(stops, 100);
    h.k.Running = false;  // what the workbench's state handler does
    h.k.Uruchom();
  }
  EXPECT_EQ(stops, c.stops);
  EXPECT_TRUE(h.k.IsFinished());
  EXPECT_TRUE(h.k.Bledy.empty());
  EXPECT_EQ(h.output, c.output);
}

// A breakpoint on the start block never fires because the first command is never checked. Three
// commands on one line stop three times unless StopOnEntry is set. A loop body entered for i = 0,
// 1, 2 stops three times. The self-looping condition i++<3 runs for i = 0, 1, 2, 3, and each run
// is an entry, so it stops four times. When two breakpoints match, both conditions are evaluated
// (the write shows) yet the run stops once.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakPoints,
    ::testing::Values(
        BreakCase{"FirstCommandNeverChecked", Straight("x:=1"), {At(0, 1)}, 0, {}},
        BreakCase{"Plain", Straight("x:=1\r\ny:=2"), {At(1, 2)}, 1, {}},
        BreakCase{"Disabled", Straight("x:=1\r\ny:=2"), {[] { auto b = At(1, 2); b.Enabled = false; return b; }()}, 0, {}},
        BreakCase{"EveryCommandOfTheLine", Straight("a:=1;b:=2;c:=3"), {At(1, 1)}, 3, {}},
        BreakCase{"StopOnEntryOncePerLine", Straight("a:=1;b:=2;c:=3"), {At(1, 1, "1", true)}, 1, {}},
        BreakCase{"StopOnEntryAgainOnReEntry", Loop("i:=0", "i<3", "i:=i+1;j:=i"), {At(3, 1, "1", true)}, 3, {}},
        BreakCase{"StopOnEntryInASelfLoop",
                  {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "i:=0", 2), Block(bkWarunek, "i++<3", 3, 2),
                   Block(bkKoniec, " ")},
                  {At(2, 1, "1", true)}, 4, {}},
        BreakCase{"Condition", Loop("i:=0", "i<5", "i:=i+1"), {At(3, 1, "i==2")}, 1, {}},
        BreakCase{"AllMatchingAreEvaluated", Straight("x:=1\r\ny:=2"), {At(1, 2, "1"), At(1, 2, "write 7")}, 1, {"7 = 7"}}),
    quilo::test::ByName());

// A condition that fails at run time ends the run exactly as a failing command in its place
// would: the same events, an error entry naming the condition, the command not carried out.
struct FailingCondition {
  // message is the error text expected after the "Breakpoint condition" prefix.
  const char *condition;
  const char *message;
};

void PrintTo(const FailingCondition &c, std::ostream *os) { *os << c.condition; }

// Combine varies the mode fastest, so consecutive indices share a condition. Index 4, for example,
// gives Condition1 with mode 1, named Condition1MicroSteps.
std::string FailingConditionName(const ::testing::TestParamInfo<std::tuple<FailingCondition, int>> &info) {
  static const char *const kModes[] = {"Decoded", "MicroSteps", "NextInstruction"};
  return "Condition" + std::to_string(info.index / 3) + kModes[std::get<1>(info.param)];
}

class FailingBreakPointCondition : public ::testing::TestWithParam<std::tuple<FailingCondition, int>> {};

// The reference program places the same expression as the command y:=..., at the very spot of the
// breakpoint. Both must send the same events. The failure is charged to command 2 (y:=2) in block
// 1 with the condition quoted, and the evaluation leaves no expression errors or pending condition
// behind.
TEST_P(FailingBreakPointCondition, EndsTheRunAsARunTimeError) {
  const auto &[c, mode] = GetParam();  // 0 decoded run, 1 run by micro-steps, 2 next instruction
  // Mode 0 runs decoded commands, mode 1 runs node by node, and mode 2 steps by instruction. Ten
  // steps are more than the four commands need.
  auto run = [&](Harness &h) {
    h.k.DecodedCommands = mode == 0;
    if (mode == 2) {
      for (int i = 0; i < 10 && !h.k.IsFinished(); ++i) h.k.NastepnaInstrukcja();
    } else {
      h.k.Uruchom();
    }
  };
  Harness failing;
  failing.Prepare(Straight("x:=1\r\ny:=2"), {At(1, 2, c.condition)});
  run(failing);
  Harness reference;  // the same place failing as a command
  reference.Prepare(Straight("x:=1\r\ny:=" + std::string(c.condition)));
  run(reference);

  EXPECT_EQ(failing.events, reference.events);
  EXPECT_TRUE(failing.k.IsFinished());
  EXPECT_FALSE(failing.k.BreakPointHit);
  ASSERT_EQ(failing.k.Bledy.size(), 1u);
  EXPECT_EQ(failing.k.Bledy[0].Message, "Breakpoint condition \"" + std::string(c.condition) + "\": " + c.message);
  EXPECT_EQ(failing.k.Bledy[0].CommandIndex, 2);
  EXPECT_EQ(failing.k.Bledy[0].BlockIndex, 1);
  EXPECT_EQ(failing.Text("y"), "?");  // the command at the breakpoint did not run
  EXPECT_TRUE(failing.k.ExpressionErrors.empty());
  EXPECT_EQ(failing.k.BreakPointCondition, nullptr);
}

// Each failing condition is checked in all three run modes, so a maintainer can see which mode
// diverges.
INSTANTIATE_TEST_SUITE_P(
    Conditions, FailingBreakPointCondition,
    ::testing::Combine(::testing::Values(FailingCondition{"1/0", "Division by zero."},
                                         FailingCondition{"Sin(1,2)", "Incorrect parameter countSin\""},
                                         FailingCondition{"'a'+1", "Incorrect type."}),
                       ::testing::Values(0, 1, 2)),
    FailingConditionName);

// A condition that cannot be evaluated at all (it names what does not exist, is empty, does not
// parse) ends the run as one that fails while it runs does: the same events, the evaluation's own
// error text as the run's error, nothing declared, the command at the breakpoint not carried out.
struct UnevaluableCondition {
  // Both lists are compared with their prefix removed, in the order the compiler stored them.
  const char *condition;
  V errors;    // after "Breakpoint condition "<condition>": "
  V warnings;  // the same
};

void PrintTo(const UnevaluableCondition &c, std::ostream *os) { *os << test::Quoted(c.condition); }

// Named as for FailingBreakPointCondition: the condition's number plus the mode.
std::string UnevaluableConditionName(const ::testing::TestParamInfo<std::tuple<UnevaluableCondition, int>> &info) {
  static const char *const kModes[] = {"Decoded", "MicroSteps", "NextInstruction"};
  return "Condition" + std::to_string(info.index / 3) + kModes[std::get<1>(info.param)];
}

class UnevaluableBreakPointCondition
    : public ::testing::TestWithParam<std::tuple<UnevaluableCondition, int>> {};

// The reference fails at run time with 1/0 at the same spot, so an unevaluable condition must
// produce the same events. Every error and warning is charged to command 2 in block 1. Only x, y
// and z exist afterwards. x ran, y did not, and the evaluation state (expression mode,
// auto-declaration, pending condition) is back to normal.
TEST_P(UnevaluableBreakPointCondition, EndsTheRunAsARunTimeError) {
  const auto &[c, mode] = GetParam();  // 0 decoded run, 1 run by micro-steps, 2 next instruction
  auto run = [&](Harness &h) {
    h.k.DecodedCommands = mode == 0;
    if (mode == 2) {
      for (int i = 0; i < 10 && !h.k.IsFinished(); ++i) h.k.NastepnaInstrukcja();
    } else {
      h.k.Uruchom();
    }
  };
  const TBlockArray program = Straight("x:=1\r\ny:=2\r\nz:=3");
  Harness failing;
  // A second breakpoint at the same place is not evaluated on the ended program.
  failing.Prepare(program, {At(1, 2, c.condition), At(1, 2, "1")});
  run(failing);
  Harness reference;  // a condition failing while it runs
  reference.Prepare(program, {At(1, 2, "1/0")});
  run(reference);

  EXPECT_EQ(failing.events, reference.events);
  EXPECT_TRUE(failing.k.IsFinished());
  EXPECT_FALSE(failing.k.BreakPointHit);
  EXPECT_FALSE(failing.k.Running);
  const std::string prefix = "Breakpoint condition \"" + std::string(c.condition) + "\": ";
  V errors, warnings;
  for (const TBlad &e : failing.k.Bledy) {
    EXPECT_EQ(e.Message.rfind(prefix, 0), 0u) << e.Message;
    errors.push_back(e.Message.substr(prefix.size()));
    EXPECT_EQ(e.CommandIndex, 2);
    EXPECT_EQ(e.BlockIndex, 1);
  }
  for (const TOstrzezenie &w : failing.k.Ostrzezenia) {
    EXPECT_EQ(w.Message.rfind(prefix, 0), 0u) << w.Message;
    warnings.push_back(w.Message.substr(prefix.size()));
    EXPECT_EQ(w.CommandIndex, 2);
  }
  EXPECT_EQ(errors, c.errors);
  EXPECT_EQ(warnings, c.warnings);
  // Nothing was declared by the evaluation; the command at the breakpoint did not run.
  EXPECT_EQ(failing.k.Zmienne.size(), 3u);
  EXPECT_EQ(failing.Text("x"), "1");
  EXPECT_EQ(failing.Text("y"), "?");
  EXPECT_TRUE(failing.k.ExpressionErrors.empty());
  EXPECT_EQ(failing.k.BreakPointCondition, nullptr);
  EXPECT_FALSE(failing.k.ExpressionMode);
  EXPECT_TRUE(failing.k.AutoDeclare);
}

// Some conditions give more than one entry. X == 1 gives an error and a warning that a similarly
// named x exists, and 1:1 gives two errors. An empty or blank condition gets its own message.
INSTANTIATE_TEST_SUITE_P(
    Conditions, UnevaluableBreakPointCondition,
    ::testing::Combine(
        ::testing::Values(
            UnevaluableCondition{"zz > 2", {"Variable zz\" nie jest zadeklarowana!"}, {}},
            UnevaluableCondition{"q ==", {"Variable q\" nie jest zadeklarowana!"}, {}},
            UnevaluableCondition{"Foo(1)", {"Unknown function name:Foo"}, {}},
            UnevaluableCondition{"X == 1",
                                 {"Variable X\" nie jest zadeklarowana!"},
                                 {"A variable with a similar name already exists \"X\", o nazwie \"x\". Because "
                                  "variable name is case sensitive"}},
            UnevaluableCondition{"1:1", {"Incorrect variable name \"1:1\"", "Variable 1:1\" nie jest zadeklarowana!"}, {}},
            UnevaluableCondition{"", {"Empty condition."}, {}},
            UnevaluableCondition{"   ", {"Empty condition."}, {}},
            // A warning alone fails the evaluation too: it is then the error.
            UnevaluableCondition{"^", {"Lack of argument for operator."}, {}},
            UnevaluableCondition{"x[", {"Syntax error. "}, {}},
            UnevaluableCondition{"0 Abs(1)", {"Syntax error. "}, {}},
            UnevaluableCondition{"(x", {"Brackets do not match"}, {}}),
        ::testing::Values(0, 1, 2)),
    UnevaluableConditionName);

// With the condition i==2 on the body's first line, the run stops before i:=i+1 runs a third time,
// so i reads 2. The last step event precedes ksBreakPoint, and Running stays set for the caller to
// clear.
TEST(Executive, AConditionalBreakPointSeesTheLiveValues) {
  Harness h;
  h.Prepare(Loop("i:=0", "i<5", "i:=i+1"), {At(3, 1, "i==2")});
  h.k.Uruchom();
  ASSERT_TRUE(h.k.BreakPointHit);
  EXPECT_EQ(h.Text("i"), "2");
  EXPECT_EQ(h.events.back(), "ksBreakPoint");
  EXPECT_EQ(h.events[h.events.size() - 2], "skInstruction");
  EXPECT_TRUE(h.k.Running);
}

// The compiler keeps the document's breakpoint array rather than a snapshot. Disabling the entry
// while stopped means the resumed run passes the line freely and finishes with i = 5.
TEST(Executive, BreakPointsAreSharedWithTheDocument) {
  Harness h;
  TBreakPointArray points = MakeBreakPointArray({At(3, 1)});
  ASSERT_TRUE(h.k.Kompiluj(Loop("i:=0", "i<5", "i:=i+1"), points, {}));
  h.k.Reset();
  h.k.Uruchom();
  ASSERT_TRUE(h.k.BreakPointHit);
  (*points)[0].Enabled = false;  // toggled in the document while paused at the breakpoint
  h.k.Running = false;
  h.k.Uruchom();
  EXPECT_FALSE(h.k.BreakPointHit);
  EXPECT_EQ(h.Text("i"), "5");
}

// Starting at a:=1, a block step would run all three commands of block 1. Instead it halts before
// b:=2, where the breakpoint is, and returns false with BreakPointHit set. It reports only a:=1's
// step and no ksBreakPoint, and leaves Running clear.
TEST(Executive, NextBlockStopsAtABreakPointWithoutReportingIt) {
  Harness h;
  h.Prepare(Straight("a:=1\r\nb:=2\r\nc:=3"), {At(1, 2)});
  h.k.NastepnyBlok();  // start
  h.events.clear();
  EXPECT_FALSE(h.k.NastepnyBlok());
  EXPECT_EQ(h.k.ProgramCounter, 2);
  EXPECT_TRUE(h.k.BreakPointHit);
  EXPECT_FALSE(h.k.Running);
  EXPECT_EQ(h.events, V{"skInstruction"});
}

// ---- checks a run decides once ----

// A run that starts without step handler, variable watch and breakpoints leaves out their checks,
// but what a handler changes inside the run, or the user while it is paused, counts from the next
// instruction on, from the decoded commands exactly as node by node.
struct ChangeCase {
  // Either action may be null. stops is how many times the run must halt before it finishes.
  const char *name;
  void (*inside)(Harness &);       // at the second read
  void (*whilePaused)(Harness &);  // at the first stop
  int stops;
};

void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

// Compared whole between the decoded and the node-by-node run, so events, announced indices, stop
// positions and the final sum must all agree.
struct Seen {
  V events;
  std::vector<int32_t> changes;
  std::vector<int32_t> stops;
  std::string sum;
  bool operator==(const Seen &) const = default;
};

// The watch and the step handler a case may give the run.
std::vector<int32_t> *gChanges = nullptr;
// The harness's own step handler, saved before Prepare. Plain function pointers in the cases
// cannot capture, so GiveSteps restores it through this global.
TStepEvent gSteps;

// Restores step events mid-run, so skInstruction appears only from then on.
void GiveSteps(Harness &h) { h.k.OnStep = gSteps; }
// The watch appends each announced index to the list of the current RunWithChange.
void GiveWatch(Harness &h) {
  h.k.OnVariableChange = [](TObject *, int32_t index) { gChanges->push_back(index); };
}
void GiveBreakPoint(Harness &h) { h.k.BreakPoints = MakeBreakPointArray({At(3, 3)}); }
// Pausing from inside a step stops the run at the next instruction.
void Pause(Harness &h) { h.k.Wstrzymaj(); }

// Reads 1, 2, 3, 4 give s = 1*1 + 2*2 + 3*3 + 4*4 = 30. The step handler and the watch are removed
// after Prepare, so the run starts without them. Each stop records the counter; the paused action
// applies only at the first stop. Resuming is capped at 20.
Seen RunWithChange(const ChangeCase &c, bool decoded) {
  Harness h;
  Seen seen;
  gChanges = &seen.changes;
  gSteps = h.k.OnStep;
  h.k.DecodedCommands = decoded;
  h.answers = {"1", "2", "3", "4"};
  h.Prepare(Loop("s:=0;i:=0", "i<4", "read v\r\ni:=i+1\r\ns:=s+i*v"));
  h.k.OnStep = nullptr;
  h.k.OnVariableChange = nullptr;
  int reads = 0;
  // Only reads are counted, so the inside action fires at the second read, in the loop's second
  // pass.
  h.onInputOutput = [&](const std::string &, bool isOutput) {
    if (!isOutput && ++reads == 2 && c.inside) c.inside(h);
  };
  h.k.Uruchom();
  for (int guard = 0; !h.k.IsFinished() && guard < 20; ++guard) {
    seen.stops.push_back(h.k.ProgramCounter);
    if (guard == 0 && c.whilePaused) c.whilePaused(h);
    h.k.Running = false;  // what the workbench's state handler does at a breakpoint
    h.k.Uruchom();
  }
  seen.events = h.events;
  seen.sum = h.Text("s");
  gChanges = nullptr;
  gSteps = nullptr;
  return seen;
}

class ChangesDuringARun : public ::testing::TestWithParam<ChangeCase> {};

// The step events show up only when a step handler was given. The watch hears changes only when
// given inside, since the whilePaused cases never give one.
TEST_P(ChangesDuringARun, CountFromTheNextInstruction) {
  const ChangeCase &c = GetParam();
  const Seen decoded = RunWithChange(c, true);
  const Seen stepped = RunWithChange(c, false);
  EXPECT_EQ(decoded, stepped);
  EXPECT_EQ(decoded.sum, "30");
  EXPECT_EQ(static_cast<int>(decoded.stops.size()), c.stops);
  EXPECT_EQ(decoded.events.front(), "ksRunning");
  const auto steps = std::count(decoded.events.begin(), decoded.events.end(), "skInstruction");
  EXPECT_EQ(steps > 0, c.inside == GiveSteps || c.whilePaused == GiveSteps);
  EXPECT_EQ(decoded.changes.empty(), c.inside != GiveWatch);
}

// A breakpoint given at the second read fires in passes 2, 3 and 4, which is three stops. Pausing
// there and then adding it gives 1 + 3 = 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesDuringARun,
    ::testing::Values(ChangeCase{"NothingChanges", nullptr, nullptr, 0},
                      ChangeCase{"StepHandlerGivenInside", GiveSteps, nullptr, 0},
                      ChangeCase{"WatchGivenInside", GiveWatch, nullptr, 0},
                      ChangeCase{"BreakPointGivenInside", GiveBreakPoint, nullptr, 3},
                      ChangeCase{"PausedInside", Pause, nullptr, 1},
                      ChangeCase{"BreakPointGivenWhilePaused", Pause, GiveBreakPoint, 4},
                      ChangeCase{"StepHandlerGivenWhilePaused", Pause, GiveSteps, 1}),
    quilo::test::ByName());

// A poll handler (the workbench's way of looking at its events during a run without step events)
// acts at the third poll; the run goes on as it would after the same change between two commands.
struct PollCase {
  // atThirdPoll may be null; stops counts halts before the run finishes.
  const char *name;
  void (*atThirdPoll)(Harness &);
  int stops;
};

void PrintTo(const PollCase &c, std::ostream *os) { *os << c.name; }

// polls is part of the equality, so both run modes must poll equally often.
struct Polled {
  V events;
  int polls = 0;
  std::vector<int32_t> stops;
  std::string sum;
  bool operator==(const Polled &) const = default;
};

// Fires once, on s:=s+i when i is 500.
void GiveLateBreakPoint(Harness &h) { h.k.BreakPoints = MakeBreakPointArray({At(3, 2, "i==500")}); }

// The sum 1 + ... + 1000 = 500500. Step events and the watch are off, so the poll handler is the
// only callback, and it acts at its third call.
Polled RunWithPolls(const PollCase &c, bool decoded) {
  Harness h;
  Polled seen;
  gSteps = h.k.OnStep;
  h.k.DecodedCommands = decoded;
  h.Prepare(Loop("s:=0;i:=0", "i<1000", "i:=i+1\r\ns:=s+i"));
  h.k.OnStep = nullptr;
  h.k.OnVariableChange = nullptr;
  h.k.OnPoll = [&](TObject *sender) {
    EXPECT_EQ(sender, &h.k);
    if (++seen.polls == 3 && c.atThirdPoll) c.atThirdPoll(h);
  };
  h.k.Uruchom();
  for (int guard = 0; !h.k.IsFinished() && guard < 20; ++guard) {
    seen.stops.push_back(h.k.ProgramCounter);
    h.k.Running = false;  // what the workbench's state handler does at a breakpoint
    h.k.Uruchom();
  }
  h.k.OnPoll = nullptr;
  seen.events = h.events;
  seen.sum = h.Text("s");
  gSteps = nullptr;
  return seen;
}

class PollsDuringARun : public ::testing::TestWithParam<PollCase> {};

// Step events appear only when the third poll gives the step handler back.
TEST_P(PollsDuringARun, WhatTheyChangeCountsFromTheNextInstruction) {
  const PollCase &c = GetParam();
  const Polled decoded = RunWithPolls(c, true);
  const Polled stepped = RunWithPolls(c, false);
  EXPECT_EQ(decoded, stepped);
  EXPECT_EQ(decoded.sum, "500500");
  EXPECT_EQ(static_cast<int>(decoded.stops.size()), c.stops);
  const auto steps = std::count(decoded.events.begin(), decoded.events.end(), "skInstruction");
  EXPECT_EQ(steps > 0, c.atThirdPoll == GiveSteps);
}

// A breakpoint given late and a pause each halt the run once.
INSTANTIATE_TEST_SUITE_P(Cases, PollsDuringARun,
                         ::testing::Values(PollCase{"NothingChanges", nullptr, 0},
                                           PollCase{"StepHandlerGiven", GiveSteps, 0},
                                           PollCase{"BreakPointGiven", GiveLateBreakPoint, 1},
                                           PollCase{"Paused", Pause, 1}),
                         quilo::test::ByName());

// A poll comes once every kPollInterval commands, whatever else the run reports.
TEST(Executive, APollComesEveryFewCommandsOfARun) {
  // The counted run keeps step events, and each command sends one. 1000 passes of three commands
  // each exceed 3000.
  const TBlockArray loop = Loop("s:=0;i:=0", "i<1000", "i:=i+1\r\ns:=s+i");
  Harness counted;
  counted.Prepare(loop);
  counted.k.Uruchom();
  const auto commands = std::count(counted.events.begin(), counted.events.end(), "skInstruction");
  ASSERT_GT(commands, 3000);
  for (const bool decoded : {true, false})
    for (const bool steps : {true, false})
      for (const bool breakPoint : {true, false}) {
        Harness h;
        h.k.DecodedCommands = decoded;
        // The condition "0" is checked on every pass but never fires, so the run goes on
        // uninterrupted.
        h.Prepare(loop, breakPoint ? std::vector<TBreakPoint>{At(3, 2, "0")} : std::vector<TBreakPoint>{});
        if (!steps) h.k.OnStep = nullptr;
        int polls = 0;
        h.k.OnPoll = [&](TObject *) { ++polls; };
        h.k.Uruchom();
        h.k.OnPoll = nullptr;
        // Integer division: a trailing partial interval brings no poll. The count must not depend
        // on decoding, step events or breakpoints.
        EXPECT_EQ(polls, commands / TKompilatorVX::kPollInterval) << decoded << steps << breakPoint;
        EXPECT_EQ(h.Text("s"), "500500");
      }
}

// Gathered, the changes of a run name the variables a watch would have heard of, each once, in
// the order of their first change; the watch hears nothing but new variable lists.
TEST(Executive, GatheredChangesNameEachChangedVariableOnce) {
  // Five variables change: s, i, t, a and x. Each first change is recorded once, in order.
  const TBlockArray loop = Loop("s:=0;i:=0;t:=s", "i<100", "i:=i+1\r\ns:=s+i\r\na[i mod 3+1]:=s\r\nx:=Sqrt(s)");
  for (const bool decoded : {true, false}) {
    Harness watched;
    watched.k.DecodedCommands = decoded;
    ASSERT_TRUE(watched.Prepare(loop)) << watched.k.ListErrors().front();
    watched.k.OnStep = nullptr;
    std::vector<int32_t> heard;
    watched.k.OnVariableChange = [&](TObject *, int32_t i) {
      if (std::find(heard.begin(), heard.end(), i) == heard.end()) heard.push_back(i);
    };
    watched.k.Uruchom();
    ASSERT_EQ(heard.size(), 5u);

    Harness h;
    h.k.DecodedCommands = decoded;
    h.Prepare(loop);
    h.k.OnStep = nullptr;
    h.k.GatherVariableChanges = true;
    // Zeroed after Prepare, so only announcements made during the run are counted.
    h.variableEvents = 0;
    h.k.Uruchom();
    EXPECT_EQ(h.variableEvents, 0) << decoded;
    EXPECT_EQ(h.k.ChangedVariables, heard) << decoded;
    // Taking returns the gathered list and leaves it empty.
    EXPECT_EQ(h.k.TakeChangedVariables(), heard) << decoded;
    EXPECT_TRUE(h.k.ChangedVariables.empty());
    EXPECT_EQ(h.Text("x"), watched.Text("x"));
    // Taken, the gathering starts afresh: a new run gathers every variable again.
    h.k.Reset();
    h.k.Uruchom();
    EXPECT_EQ(h.k.TakeChangedVariables(), heard) << decoded;
  }
}

// Every change of a value or a shape is announced as an assignment is: a mirror of the variable
// texts kept from the announcements alone shows at every step what the variables hold, and the
// variables announced are the ones that changed, as often as they changed.
struct ChangeKindCase {
  // A program and the announcements it must produce.
  const char *name;
  TBlockArray program;
  V announced;  // "name:count" in table order, for the variables announced at all
};

void PrintTo(const ChangeKindCase &c, std::ostream *os) { *os << c.name; }

// What a variable list that listens to the announcements shows.
struct VariableMirror {
  V texts;
  std::vector<int> counts;
  void Heard(const TKompilatorVX &k, int32_t index) {
    const size_t count = k.Zmienne.size();
    // A negative index announces a whole new list. Every text is read again and the counts restart
    // at zero.
    if (index < 0) {
      texts.assign(count, std::string());
      for (size_t i = 0; i < count; ++i) texts[i] = k.GetVariableText(static_cast<int32_t>(i));
      counts.assign(count, 0);
      return;
    }
    // An index past the mirrored list would mean a variable announced before any list naming it.
    ASSERT_LT(static_cast<size_t>(index), texts.size());
    texts[static_cast<size_t>(index)] = k.GetVariableText(index);
    ++counts[static_cast<size_t>(index)];
  }
  static V Actual(const TKompilatorVX &k) {
    V r;
    for (size_t i = 0; i < k.Zmienne.size(); ++i) r.push_back(k.GetVariableText(static_cast<int32_t>(i)));
    return r;
  }
  V Announced(const TKompilatorVX &k) const {
    V r;
    for (size_t i = 0; i < counts.size(); ++i)
      if (counts[i]) r.push_back(k.Zmienne[i]->Name.str() + ":" + std::to_string(counts[i]));
    return r;
  }
};

// The case name plus the mode, e.g. DimOfAMatrix with mode 2 gives DimOfAMatrixMicroSteps.
std::string ChangeKindName(const ::testing::TestParamInfo<std::tuple<ChangeKindCase, int>> &info) {
  static const char *const kModes[] = {"Decoded", "Stepped", "MicroSteps", "Gathered"};
  return std::string(std::get<0>(info.param).name) + kModes[std::get<1>(info.param)];
}

class EveryChange : public ::testing::TestWithParam<std::tuple<ChangeKindCase, int>> {};

// The mirror is compared with the real texts at every step except the stop. Modes 0 and 1 run
// decoded and node by node, mode 2 uses up to 200 single micro-steps, and mode 3 gathers.
// Gathering sends no step events, and its taken indices are replayed into the mirror at the end.
// Announcement counts are checked outside gathering, since a gathered list names each variable
// once.
TEST_P(EveryChange, IsAnnouncedAsAnAssignmentIs) {
  const auto &[c, mode] = GetParam();  // decoded run, run by micro-steps, single micro-steps, gathered
  Harness h;
  VariableMirror mirror;
  h.k.OnVariableChange = [&](TObject *, int32_t i) { mirror.Heard(h.k, i); };
  // Only mode 1 runs node by node; the micro-step and gathered modes run decoded.
  h.k.DecodedCommands = mode != 1;
  ASSERT_TRUE(h.Prepare(c.program)) << h.k.ListErrors().front();
  int steps = 0;
  h.onStep = [&](TStepKind kind) {
    if (kind == skStop) return;
    ++steps;
    EXPECT_EQ(mirror.texts, VariableMirror::Actual(h.k)) << "at step " << steps;
  };
  if (mode == 2) {
    for (int i = 0; i < 200 && !h.k.IsFinished(); ++i) h.k.NastepnaMikroInstrukcja();
  } else if (mode == 3) {
    h.k.OnStep = nullptr;
    h.k.GatherVariableChanges = true;
    h.k.Uruchom();
    for (int32_t i : h.k.TakeChangedVariables()) mirror.Heard(h.k, i);
  } else {
    h.k.Uruchom();
  }
  EXPECT_TRUE(h.k.IsFinished());
  EXPECT_TRUE(h.k.Bledy.empty());
  EXPECT_EQ(steps > 0, mode != 3);
  EXPECT_EQ(mirror.texts, VariableMirror::Actual(h.k));
  if (mode != 3) {
    EXPECT_EQ(mirror.Announced(h.k), c.announced);
  }
}

// x:=5;y:=++x + x-- - --x changes x 1 + 3 = 4 times. In the counting loop, i:=0 plus four
// condition evaluations gives i:5, and the body runs three times. i++ as a condition sees -2, -1
// and 0, so i changes 1 + 3 = 4 times and s twice. Reading or writing past the end reshapes a,
// which counts as a change, while reading within it does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryChange,
    ::testing::Combine(
        ::testing::Values(
            ChangeKindCase{"IncrementInAnExpression", Straight("x:=5\r\ny:=x++\r\nz:=0"), {"x:2", "y:1", "z:1"}},
            ChangeKindCase{"IncrementsAndDecrements", Straight("x:=5\r\ny:=++x + x-- - --x\r\nz:=0"),
                           {"x:4", "y:1", "z:1"}},
            ChangeKindCase{"IncrementInAnIndex", Straight("x:=1\r\na[x++]:=7\r\nz:=a[--x]"),
                           {"x:4", "a:1", "z:1"}},  // the element's index is read twice
            ChangeKindCase{"IncrementInACondition", Loop("i:=0", "i++<3", "s:=i"), {"i:5", "s:3"}},
            ChangeKindCase{"IncrementAsACondition", Loop("i:=-2", "i++", "s:=i"), {"i:4", "s:2"}},
            ChangeKindCase{"DimOfAVariableWithAValue", Straight("x:=7\r\ndim x[3]\r\nz:=0"), {"x:2", "z:1"}},
            ChangeKindCase{"DimOfAMatrix", Straight("dim m[2,2]\r\nz:=0"), {"m:1", "z:1"}},
            ChangeKindCase{"ReadingPastTheEnd", Straight("a:=1\r\ny:=a[4]\r\nz:=0"), {"a:2", "y:1", "z:1"}},
            ChangeKindCase{"WritingAnElementPastTheEnd", Straight("set a:=(1,2)\r\nwrite a[3]\r\nz:=0"),
                           {"a:2", "z:1"}},
            ChangeKindCase{"ReadingWithinTheEnd", Straight("set a:=(1,2,3)\r\ny:=a[2]+a[3]\r\nz:=0"),
                           {"a:1", "y:1", "z:1"}}),
        ::testing::Values(0, 1, 2, 3)),
    ChangeKindName);

// The same in an immediate evaluation without automatic declaration, which sends no new list.
TEST(Executive, AnImmediateEvaluationAnnouncesItsChanges) {
  // EvaluateExpression is called with false, which the preceding comment names as no automatic
  // declaration. x goes 5, 6, 5, 6. Reading a[3] and then a[5] lengthens a to five elements, the
  // new ones undefined.
  Harness h;
  VariableMirror mirror;
  h.k.OnVariableChange = [&](TObject *, int32_t i) { mirror.Heard(h.k, i); };
  ASSERT_TRUE(h.Prepare(Straight("x:=5;a:=1")));
  h.k.Uruchom();
  // Each expression is evaluated on its own; the mirror must match after every one.
  for (const char *text : {"x++", "--x + 1", "a[3]", "a[5]", "x++"}) {
    TParseErrorInfo info;
    std::string errors;
    h.k.EvaluateExpression(text, info, errors, false);
    EXPECT_EQ(errors, "") << text;
    EXPECT_EQ(mirror.texts, VariableMirror::Actual(h.k)) << text;
  }
  EXPECT_EQ(h.Text("x"), "6");
  EXPECT_EQ(h.Text("a"), "(1,?,?,?,?)");
}

// Gathered changes taken while a run goes on (as the workbench does at each poll) are gathered
// anew: every kind of assignment, decoded or not, names its variable again after a take.
TEST(Executive, ChangesGatheredAfterATakeNameEveryKindOfAssignment) {
  // 200 passes of five assignments. v:=7 stores the same value every pass, yet it must still be
  // named again after each take.
  const TBlockArray loop = Loop("i:=0", "i<200", "u:=i*2\r\nw:=i-1\r\nv:=7\r\nz:=i+1\r\ni:=z");
  // Indexed by the decoded flag: takes[false] from the node-by-node run, takes[true] from the
  // decoded one.
  std::vector<std::vector<int32_t>> takes[2];
  for (const bool decoded : {true, false}) {
    Harness h;
    h.k.DecodedCommands = decoded;
    ASSERT_TRUE(h.Prepare(loop)) << h.k.ListErrors().front();
    h.k.OnStep = nullptr;
    h.k.GatherVariableChanges = true;
    h.k.OnPoll = [&](TObject *) {
      takes[decoded].push_back(h.k.TakeChangedVariables());
    };
    h.k.Uruchom();
  }
  ASSERT_GE(takes[false].size(), 5u);
  EXPECT_EQ(takes[true], takes[false]);
  EXPECT_EQ(takes[true][3].size(), 5u);
}

}  // namespace
}  // namespace quilo

namespace quilo {
namespace {

// Stopped at a conditional breakpoint inside a run, the user steps on micro-instruction by
// micro-instruction: the command the run stopped before is carried out, not skipped.
class MicroStepsAfterABreakPoint : public ::testing::TestWithParam<bool> {};

// The condition i==2 on s:=s+10*i halts the second pass with s = 10. Micro-steps until the counter
// moves must carry out that command, giving s = 10 + 20 = 30, and must not reach i:=i+1, so i
// stays 2.
TEST_P(MicroStepsAfterABreakPoint, CarryOutTheCommandTheRunStoppedBefore) {
  Harness h;
  h.k.DecodedCommands = GetParam();
  h.Prepare(Loop("s:=0;i:=1", "i<=3", "s:=s+10*i\r\ni:=i+1"), {At(3, 1, "i==2")});
  h.k.Uruchom();
  ASSERT_TRUE(h.k.BreakPointHit);
  h.k.Running = false;  // what the workbench's state handler does
  ASSERT_EQ(h.Text("s"), "10");
  const int32_t stoppedAt = h.k.ProgramCounter;
  while (h.k.ProgramCounter == stoppedAt) ASSERT_TRUE(h.k.NastepnaMikroInstrukcja());
  EXPECT_EQ(h.Text("s"), "30");
  EXPECT_EQ(h.Text("i"), "2");
}

// Names each instance by whether decoded commands were on.
INSTANTIATE_TEST_SUITE_P(FastPath, MicroStepsAfterABreakPoint, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Decoded" : "MicroSteps"); });

}  // namespace
}  // namespace quilo
