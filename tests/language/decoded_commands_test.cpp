// Generated flowcharts run from the decoded commands and node by node must be indistinguishable:
// the same variables, output, events, errors, warnings and values left in every node, under
// varied options and breakpoints. Stepping by micro-instruction must reach the same variables,
// output and errors.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "InterpreterFixture.h"
#include "ProgramHarness.h"
#include "language/BuiltInFunctions.h"
#include "language/DecimalSeparator.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

using testing_support::Block;
using testing_support::Describe;
using testing_support::Harness;

// A random program over a few variables, two arrays, loops with fixed counts, branches,
// writes and reads. Its expressions mix integers, reals, texts and truth values, so some of
// them fail (division by zero, a wrong type, an index below 1) as programs of students do.
class ProgramGenerator {
 public:
  explicit ProgramGenerator(uint32_t seed) : rng_(seed) {}

  TBlockArray Make() {
    blocks_.clear();
    open_.clear();
    Append(Block(bkStart, " "));
    Append(Block(bkPrzetwarzanie,
                 "v0:=" + std::to_string(Pick(0, 9)) + "\r\nv1:=2.5\r\nv2:='ab'\r\nv3:=true\r\n"
                 "dim a[6]\r\ndim m[3,3]\r\na[" + std::to_string(Pick(1, 6)) + "]:=" + std::to_string(Pick(1, 9)) +
                 "\r\nb:=4\r\nb:=b+1"));
    // A DIM of a variable already in use, larger than its first cells: they move.
    Append(Block(bkPrzetwarzanie, "dim b[20]\r\nb[" + std::to_string(Pick(1, 20)) + "]:=b+v0"));
    const int segments = Pick(3, 7);
    for (int s = 0; s < segments; ++s) Segment(0);
    Append(Block(bkWeWY, "write v0, v1, v2, a, b"));
    Append(Block(bkKoniec, " "));
    return blocks_;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  // An exit of a block still to be linked: the block and which of its links.
  struct End {
    int32_t block;
    bool yes;
  };

  // Links the open exits to the new block, whose own exit is then the one open.
  int32_t Append(Tobj block) {
    const int32_t at = static_cast<int32_t>(blocks_.size());
    blocks_.push_back(std::move(block));
    for (const End &e : open_) {
      Tobj &from = blocks_[static_cast<size_t>(e.block)];
      (e.yes ? from.Link2 : from.Link1) = at;
    }
    open_ = {{at, false}};
    return at;
  }

  std::string Variable() { return "v" + std::to_string(Pick(0, 4)); }

  std::string Leaf() {
    switch (Pick(0, 9)) {
      case 0: return std::to_string(Pick(-2, 12));
      case 1: return std::to_string(Pick(0, 3)) + ".5";
      case 2: return "'x" + std::to_string(Pick(0, 9)) + "'";
      case 3: return Chance(50) ? "true" : "false";
      case 4: return Chance(70) ? "a[" + Index(6) + "]" : "b[" + Index(20) + "]";
      case 5: return "m[" + Index(3) + "," + Index(3) + "]";
      default: return Variable();
    }
  }

  std::string Index(int bound) {
    if (Chance(85)) return std::to_string(Pick(1, bound));
    return Chance(50) ? Variable() : std::to_string(Pick(-1, bound + 2));
  }

  std::string Expression(int depth) {
    if (depth <= 0 || Chance(30)) return Leaf();
    static const char *const ops[] = {"+", "-", "*", "/", " div ", " mod ", "<", "<=", ">",
                                      ">=", "==", "!=", " and ", " or ", "+", "-", "*", "+"};
    static const char *const calls[] = {"Abs", "Sqrt", "Length", "Trunc", "Str", "Sqr", "Round"};
    switch (Pick(0, 5)) {
      case 0: return std::string(calls[Pick(0, 6)]) + "(" + Expression(depth - 1) + ")";
      case 1: return "(" + Expression(depth - 1) + ")";
      default: return Expression(depth - 1) + ops[Pick(0, 17)] + Expression(depth - 1);
    }
  }

  std::string Statement() {
    switch (Pick(0, 9)) {
      case 0: return "a[" + Index(6) + "]:=" + Expression(2);
      case 1: return "m[" + Index(3) + "," + Index(3) + "]:=" + Expression(2);
      case 2: return Variable() + ":=" + Variable() + "+1";
      default: return Variable() + ":=" + Expression(3);
    }
  }

  std::string Statements(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? "\r\n" : "") + Statement();
    return text;
  }

  void Segment(int depth) {
    const int kind = depth >= 2 ? 0 : Pick(0, 9);
    if (kind <= 4) {
      Append(Block(bkPrzetwarzanie, Statements(Pick(1, 3))));
    } else if (kind <= 6) {  // a loop with a counter of its own
      const std::string c = "c" + std::to_string(counter_++);
      Append(Block(bkPrzetwarzanie, c + ":=1"));
      const int32_t condition = Append(Block(bkWarunek, c + "<=" + std::to_string(Pick(1, 4))));
      open_ = {{condition, true}};
      Segment(depth + 1);
      Append(Block(bkPrzetwarzanie, c + ":=" + c + "+1"));
      blocks_.back().Link1 = condition;
      open_ = {{condition, false}};
    } else if (kind <= 8) {  // a branch; both sides meet again
      const int32_t condition = Append(Block(bkWarunek, Expression(2)));
      open_ = {{condition, true}};
      Segment(depth + 1);
      std::vector<End> yesSide = open_;
      open_ = {{condition, false}};
      Segment(depth + 1);
      open_.insert(open_.end(), yesSide.begin(), yesSide.end());
      Append(Block(bkPrzetwarzanie, Statements(1)));
    } else {
      Append(Block(bkWeWY, Chance(30) ? "read " + Variable() : "write " + Expression(2)));
    }
  }

  std::mt19937 rng_;
  TBlockArray blocks_;
  std::vector<End> open_;
  int counter_ = 0;
};

std::string NodeValues(const TKompilatorVX &k) {
  std::ostringstream out;
  out << "pc=" << k.ProgramCounter;
  for (size_t i = 0; i < k.Rozkazy.size(); ++i) {
    const Trozkaz &c = k.Rozkazy[i];
    out << "\n#" << i << " done=" << c.NodesDone << ":";
    for (const TwrTree *n : c.Nodes) out << " [" << n->Token() << "|" << n->Text << "|" << Describe(n->Value) << "]";
  }
  return out.str();
}

enum class Mode { Continuous, Instructions, MicroInstructions };

// What a handler of variable changes records: nothing (no handler at all), the variable's
// number, or also every node's value at that moment.
enum class Watch { None, Indices, NodeValues };

struct Options {
  bool dynamicArrays;
  bool decoded;
  Mode mode;
  Watch watch = Watch::Indices;
  bool stepEvents = true;  // false: no step handler either, so a run leaves out its checks
};

// Runs a program to its end (resuming after each breakpoint) and records what can be seen.
std::vector<std::string> Record(const TBlockArray &blocks, const std::vector<TBreakPoint> &points,
                                const std::vector<std::string> &answers, const Options &o) {
  Harness h;
  std::vector<std::string> changes;
  if (o.watch == Watch::None)
    h.k.OnVariableChange = nullptr;
  else
    h.k.OnVariableChange = [&](TObject *, int32_t index) {
      changes.push_back(std::to_string(index));
      if (o.watch == Watch::NodeValues) changes.push_back(NodeValues(h.k));
    };
  if (!o.stepEvents) h.k.OnStep = nullptr;
  h.k.DynamiczneTablice = o.dynamicArrays;
  h.k.DecodedCommands = o.decoded;
  for (const std::string &a : answers) h.answers.push_back(a);
  SeedRandomGenerator(7);
  const bool compiled = h.Prepare(blocks, points);
  std::vector<std::string> seen;
  if (compiled) {
    int guard = 0;
    switch (o.mode) {
      case Mode::Continuous:
        h.k.Uruchom();
        while (h.k.BreakPointHit && h.k.Running && ++guard < 1000) {
          seen.push_back("break at " + std::to_string(h.k.ProgramCounter) + " " + NodeValues(h.k));
          h.k.Running = false;
          h.k.Uruchom();
        }
        break;
      case Mode::Instructions:
        while (!h.k.IsFinished() && ++guard < 100000) {
          h.k.NastepnaInstrukcja();
          if (guard % 7 == 0) seen.push_back(NodeValues(h.k));
        }
        break;
      case Mode::MicroInstructions:
        while (!h.k.IsFinished() && ++guard < 1000000) h.k.NastepnaMikroInstrukcja();
        break;
    }
  }
  seen.push_back(compiled ? "compiled" : "not compiled");
  for (const std::string &e : h.k.ListErrors()) seen.push_back("error " + e);
  for (const TOstrzezenie &w : h.k.Ostrzezenia) seen.push_back("warning " + w.Message);
  for (size_t i = 0; i < h.k.Zmienne.size(); ++i)
    seen.push_back(h.k.Zmienne[i]->Name.str() + "=" + h.k.GetVariableText(static_cast<int32_t>(i)));
  for (const std::string &line : h.output) seen.push_back("output " + line);
  for (const std::string &name : h.asked) seen.push_back("asked " + name);
  if (o.mode != Mode::MicroInstructions) {
    for (const std::string &e : h.events) seen.push_back("event " + e);
    std::string all;
    for (const std::string &c : changes) all += c + ",";
    seen.push_back("changes " + all);
    seen.push_back(NodeValues(h.k));
  }
  return seen;
}

struct DifferentialCase {
  uint32_t seed;
};

void PrintTo(const DifferentialCase &c, std::ostream *os) { *os << "seed " << c.seed; }

class DecodedCommands : public testing_support::DotSeparatorTest,
                        public ::testing::WithParamInterface<DifferentialCase> {};

void ExpectSame(const std::vector<std::string> &decoded, const std::vector<std::string> &stepped,
                const std::string &what) {
  ASSERT_EQ(decoded.size(), stepped.size()) << what;
  for (size_t i = 0; i < decoded.size(); ++i) ASSERT_EQ(decoded[i], stepped[i]) << what << ", line " << i;
}

// Only what micro-stepping leaves comparable: errors, variables, output and questions.
std::vector<std::string> Outcome(const std::vector<std::string> &lines) {
  std::vector<std::string> r;
  for (const std::string &l : lines)
    if (l.rfind("error ", 0) == 0 || l.rfind("output ", 0) == 0 || l.rfind("asked ", 0) == 0 ||
        (l.find('=') != std::string::npos && l.rfind("warning", 0) != 0 && l.rfind("event", 0) != 0 &&
         l.rfind("changes", 0) != 0 && l.rfind("pc=", 0) != 0 && l.rfind("break", 0) != 0))
      r.push_back(l);
  return r;
}

TEST_P(DecodedCommands, BehaveAsTheMicroSteps) {
  const uint32_t seed = GetParam().seed;
  ProgramGenerator gen(seed);
  const TBlockArray blocks = gen.Make();
  std::mt19937 rng(seed * 31u + 5u);
  std::vector<TBreakPoint> points;
  if (seed % 3 == 1) {
    for (int i = 0; i < 3; ++i) {
      TBreakPoint bp;
      bp.BlockIndex = static_cast<int32_t>(rng() % blocks.size());
      bp.Line = static_cast<int32_t>(1 + rng() % 2);
      bp.Enabled = true;
      bp.StopOnEntry = rng() % 2 == 0;
      bp.Condition = rng() % 2 ? "1" : "v0 > 3";
      points.push_back(bp);
    }
  }
  const std::vector<std::string> answers = {"5", "'t'", "2.5"};
  for (bool dynamicArrays : {true, false}) {
    const std::string what = "seed " + std::to_string(seed) + (dynamicArrays ? ", dynamic" : ", fixed");
    const auto fast = Record(blocks, points, answers, {dynamicArrays, true, Mode::Continuous});
    const auto slow = Record(blocks, points, answers, {dynamicArrays, false, Mode::Continuous});
    ExpectSame(fast, slow, what + ", continuous");
    ExpectSame(Record(blocks, points, answers, {dynamicArrays, true, Mode::Instructions}),
               Record(blocks, points, answers, {dynamicArrays, false, Mode::Instructions}), what + ", instructions");
    for (Watch watch : {Watch::None, Watch::NodeValues})
      ExpectSame(Record(blocks, points, answers, {dynamicArrays, true, Mode::Continuous, watch}),
                 Record(blocks, points, answers, {dynamicArrays, false, Mode::Continuous, watch}),
                 what + (watch == Watch::None ? ", continuous, unwatched" : ", continuous, node values watched"));
    ExpectSame(Record(blocks, points, answers, {dynamicArrays, true, Mode::Continuous, Watch::None, false}),
               Record(blocks, points, answers, {dynamicArrays, false, Mode::Continuous, Watch::None, false}),
               what + ", continuous, without any handler");
    if (points.empty()) {
      ExpectSame(Outcome(fast), Outcome(Record(blocks, points, answers, {dynamicArrays, true, Mode::MicroInstructions})),
                 what + ", micro-instructions");
    }
  }
}

// A loop whose body runs from the decoded form a few times, then fails, asks or gives a plain
// cell its first children part way through a command: what comes after that point must look
// as a fresh run of it leaves it.
struct LateFailureCase {
  const char *name;
  const char *init;
  const char *condition;
  const char *body;
  bool dynamicArrays;
};

void PrintTo(const LateFailureCase &c, std::ostream *os) { *os << c.name; }

class DecodedCommandsLateFailure : public ::testing::TestWithParam<LateFailureCase> {};

TEST_P(DecodedCommandsLateFailure, LeavesTheNodesAsTheMicroSteps) {
  const LateFailureCase &c = GetParam();
  const TBlockArray blocks = {
      Block(bkStart, " ", 1),          Block(bkPrzetwarzanie, c.init, 2), Block(bkWarunek, c.condition, 4, 3),
      Block(bkPrzetwarzanie, c.body, 2), Block(bkKoniec, " "),
  };
  const std::vector<std::string> answers = {"1", "2", "'t'"};
  for (Watch watch : {Watch::None, Watch::Indices, Watch::NodeValues})
    for (bool stepEvents : {true, false}) {
      const auto fast = Record(blocks, {}, answers, {c.dynamicArrays, true, Mode::Continuous, watch, stepEvents});
      const auto slow = Record(blocks, {}, answers, {c.dynamicArrays, false, Mode::Continuous, watch, stepEvents});
      ExpectSame(fast, slow,
                 std::string(c.name) + ", watch " + std::to_string(static_cast<int>(watch)) +
                     (stepEvents ? "" : ", without step events"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DecodedCommandsLateFailure,
    ::testing::Values(LateFailureCase{"DivisionByZero", "i:=3", "i>=0", "x:=10/(i-1)+i*2\r\ni:=i-1", true},
                      LateFailureCase{"IndexBeyondTheEnd", "dim a[3]\r\ni:=1", "i<=5", "x:=a[i]+i*2\r\ni:=i+1", false},
                      LateFailureCase{"ArrayGrows", "dim a[3]\r\ni:=1", "i<=5", "x:=a[i]+i*2\r\ni:=i+1", true},
                      LateFailureCase{"RealOverflow", "x:=1.5e10\r\ni:=1", "i<=9", "y:=x*x+i\r\nx:=y*y\r\ni:=i+1", true},
                      LateFailureCase{"TextIndex", "dim a[3]\r\ni:=1\r\nk:=1", "i<=3", "x:=a[k]+i\r\nk:='z'\r\ni:=i+1", true},
                      LateFailureCase{"ReadsInALoop", "i:=1", "i<=4", "read v\r\nx:=v+i*2\r\ni:=i+1", true}),
    quilo::test::ByName());

// The cell of x, read or written by a later step of the same command, moves when x[1,i]
// gives it children.
INSTANTIATE_TEST_SUITE_P(
    CellsGetChildren, DecodedCommandsLateFailure,
    ::testing::Values(LateFailureCase{"ReadAfterwards", "x:=5\r\ni:=1", "i<=3", "y:=x[1,i]+x\r\ni:=i+1", true},
                      LateFailureCase{"AssignedAfterwards", "x:=5\r\ni:=1", "i<=3", "x:=x[1,i]+i\r\ni:=i+1", true},
                      LateFailureCase{"ElementTarget", "x:=5\r\ni:=1", "i<=3", "x[1,i]:=x*2+i\r\ni:=i+1", true},
                      LateFailureCase{"DeeperLevel", "dim a[2,2]\r\ni:=1", "i<=3", "y:=a[2,1,i]+a[2,1]\r\ni:=i+1", true},
                      LateFailureCase{"AfterADim", "x:=7\r\ni:=1", "i<=2", "dim x[2,2]\r\ny:=x+i\r\ni:=i+1", true}),
    quilo::test::ByName());

// A plain variable holds its one cell inside itself: growing it keeps that cell where it is,
// and a DIM brings it into one block with the others, which moves it.
INSTANTIATE_TEST_SUITE_P(
    PlainCellsGrow, DecodedCommandsLateFailure,
    ::testing::Values(
        LateFailureCase{"ElementsAfterThePlainCell", "x:=5\r\ni:=2", "i<=20", "x[i]:=x+i\r\ny:=x[i-1]+x\r\ni:=i+1", true},
        LateFailureCase{"DimAfterGrowing", "x:=5\r\ni:=1", "i<=3", "x[i+1]:=x+i\r\ndim x[12]\r\ny:=x+x[2]\r\ni:=i+1",
                        true},
        LateFailureCase{"RowsOfOneCellGrow", "dim m[2,1]\r\ni:=1", "i<=12", "m[2,i]:=m[1,1]+i\r\ny:=m[2,i]+m\r\ni:=i+1",
                        true}),
    quilo::test::ByName());

// The commonest commands (a test of two values, an assignment of one operation or of one value)
// meet values their decoded steps cannot take on: an overflow, a real, a text, a truth value.
INSTANTIATE_TEST_SUITE_P(
    CommonCommands, DecodedCommandsLateFailure,
    ::testing::Values(
        LateFailureCase{"AddOverflows", "x:=2147483640\r\ni:=1", "i<=5", "x:=x+3\r\ni:=i+1", true},
        LateFailureCase{"SubtractOverflows", "x:=-2147483640\r\ni:=1", "i<=5", "x:=x-3\r\ni:=i+1", true},
        LateFailureCase{"MultiplyOverflows", "x:=3000\r\ni:=1", "i<=5", "x:=x*x\r\ni:=i+1", true},
        LateFailureCase{"RealAndInteger", "s:=0.5\r\ni:=1", "i<=5", "s:=s+i\r\nt:=i*s\r\nu:=i-s\r\ni:=i+1", true},
        LateFailureCase{"RealBeyondItsRange", "x:=1e100\r\ni:=1", "i<=4", "x:=x*x\r\ni:=i+1", true},
        LateFailureCase{"OperandTurnsToText", "x:=1\r\ni:=1", "i<=4", "y:=x+i\r\nx:='a'\r\ni:=i+1", true},
        LateFailureCase{"TestTurnsToText", "n:=3\r\ni:=1", "i<=n", "i:=i+1\r\nn:='z'", true},
        LateFailureCase{"TestOfReals", "x:=0.25\r\ni:=1", "x<3.5", "x:=x+1\r\ni:=i+1", true},
        LateFailureCase{"TestOfTruthValues", "b:=true\r\ni:=1", "b==true", "i:=i+1\r\nb:=i<3", true},
        LateFailureCase{"TestLess", "i:=1", "i<5", "i:=i+1", true},
        LateFailureCase{"TestGreater", "i:=1", "6>i", "i:=i+1", true},
        LateFailureCase{"TestGreaterOrEqual", "i:=1", "5>=i", "i:=i+1", true},
        LateFailureCase{"TestEqual", "i:=1\r\nc:=0", "c==0", "i:=i+1\r\nc:=i div 4", true},
        LateFailureCase{"TestNotEqual", "i:=1", "i!=6", "l:=i<3\r\nm:=i>=4\r\ni:=i+1", true},
        LateFailureCase{"ValueOfEveryKind", "i:=1", "i<=3", "y:='ab'\r\ny:=i\r\nz:=y\r\ny:=2.5\r\ni:=i+1", true}),
    quilo::test::ByName());

// A run that goes on after micro-steps: the commands stepped part way or written node by node
// must look as if the run had taken them from the start.
TEST(DecodedCommandsAfterMicroSteps, LeaveTheNodesAsTheMicroSteps) {
  const TBlockArray blocks = {
      Block(bkStart, " ", 1),
      Block(bkPrzetwarzanie, "s:=0.5\r\ni:=1", 2),
      Block(bkWarunek, "i<=6", 4, 3),
      Block(bkPrzetwarzanie, "s:=s+i\r\ny:='ab'\r\ny:=i*2\r\ni:=i+1", 2),
      Block(bkKoniec, " "),
  };
  const auto run = [&](bool decoded, int microSteps) {
    Harness h;
    h.k.OnVariableChange = nullptr;
    h.k.OnStep = nullptr;
    h.k.DecodedCommands = decoded;
    EXPECT_TRUE(h.Prepare(blocks, {}));
    for (int i = 0; i < microSteps && !h.k.IsFinished(); ++i) h.k.NastepnaMikroInstrukcja();
    h.k.Uruchom();
    std::string seen = NodeValues(h.k);
    for (size_t i = 0; i < h.k.Zmienne.size(); ++i)
      seen += "\n" + h.k.Zmienne[i]->Name.str() + "=" + h.k.GetVariableText(static_cast<int32_t>(i));
    return seen;
  };
  for (int microSteps = 1; microSteps <= 40; ++microSteps)
    EXPECT_EQ(run(true, microSteps), run(false, microSteps)) << microSteps << " micro-steps first";
}

std::vector<DifferentialCase> Seeds() {
  std::vector<DifferentialCase> r;
  for (uint32_t s = 1; s <= 120; ++s) r.push_back({s});
  return r;
}

INSTANTIATE_TEST_SUITE_P(Generated, DecodedCommands, ::testing::ValuesIn(Seeds()),
                         [](const auto &info) { return "Seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace quilo
