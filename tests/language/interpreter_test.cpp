/*
 * Table-driven and step-by-step checks of the expression interpreter. ExpressionTable evaluates
 * each text through Value() and compares a description of the result, or "error " followed by the
 * run-time error text, against the row's expectation. The Interpreter-fixture tests load
 * statements and run them either whole or node by node with MicroStep. They then inspect
 * variables, the Bledy list, the Indices and Arguments stacks and the event callbacks. The step
 * tests show that nodes are taken from the back of Nodes toward the front, so operands and calls
 * finish before the operator or assignment that uses them. The InputOutput fixture routes READ and
 * WRITE through OnInputOutput, feeding queued answers and recording each prompt and output line.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "InterpreterFixture.h"
#include "language/BuiltInFunctions.h"

namespace quilo {
namespace {

using namespace testing_support;

using InterpreterTest = Interpreter;

// One row of an expression table: the source text and the single string its outcome must match.
struct ExprCase {
  const char *expression;
  const char *expected;  // Describe() of the value, or "error " + the run-time error
};

class ExpressionTable : public Interpreter {
 protected:
  // Any entry left in Bledy outranks the value, so a failing row yields "error " plus the joined
  // error text; "1 / 0", for example, gives "error Division by zero." however the value was left.
  std::string Evaluate(const std::string &expression) {
    Variant v = Value({expression});
    if (!k.Bledy.empty()) return "error " + Errors();
    return Describe(v);
  }
  // EXPECT_EQ rather than ASSERT lets every row run, and the streamed expression names the failing
  // row in the report.
  void Check(const std::vector<ExprCase> &cases) {
    for (const ExprCase &c : cases) EXPECT_EQ(Evaluate(c.expression), c.expected) << c.expression;
  }
};

TEST_F(ExpressionTable, Operators) {
  // Results carry their type: "7 / 2" turns two integers into real 3.5 while "div" keeps int 3,
  // and an int sum past 2147483647 comes back as real 2147483648. The undeclared names u and x
  // read as an empty value that equals both 0 and '' and negates to empty.
  Check({
      {"7 / 2", "real 3.5"},
      {"7 div 2", "int 3"},
      {"2147483647 + 1", "real 2147483648"},
      {"'1' + '2'", "text '12'"},
      {"1 + '2'", "real 3"},
      {"'a' + 1", "error Incorrect type."},
      {"1 shl 4", "int 16"},
      {"1 shr 4", "int 16"},
      {"2^3", "int -63998"},
      {"6 and 3", "int 2"},
      {"(1 < 2) and (2 < 3)", "bool true"},
      {"not 0", "int -1"},
      {"!true", "bool false"},
      {"'abc' < 'abd'", "bool true"},
      {"u == 0", "bool true"},
      {"u == ''", "bool true"},
      {"1 / 0", "error Division by zero."},
      {"5 div 0", "error Division by zero."},
      {"0 / 0", "error Invalid floating point operation."},
      {"-x", "empty"},
      {"-5", "int -5"},
      {"3*-1+2", "int -1"},
      {"10-2-3", "int 5"},
      {"2.5 * 4", "real 10"},
      {"a & b", "empty"},
      {"5 := 3", "error Assignment error. Cannot assign value to value."},
  });
}

TEST_F(ExpressionTable, BuiltInFunctions) {
  // Range edges are pinned here: a Copy or Insert position below 1 acts as the start, one past the
  // end gives '' or appends, and Delete past the end changes nothing. Round sends halves to the
  // even neighbour (-2.5 to -2, 2.5 to 2, 3.5 to 4). A wrong argument count names the function as
  // the table spells it, even when written in lower case.
  Check({
      {"Power(Sqr(3), 2)", "real 81"},
      {"Sqrt(Sqr(-4))", "real 4"},
      {"Random(1)", "int 0"},
      {"Random(5, 6)", "int 5"},
      {"Random(0)", "int 0"},
      {"Length(12345)", "int 5"},
      {"Length('')", "int 0"},
      {"Copy('abcdef', 2, 3)", "text 'bcd'"},
      {"Copy('abcdef', 0, 2)", "text 'ab'"},
      {"Copy('abcdef', 9, 2)", "text ''"},
      {"Copy('abcdef', 5, 9)", "text 'ef'"},
      {"Pos('cd', 'abcdef')", "int 3"},
      {"Pos('x', 'abcdef')", "int 0"},
      {"Insert('X', 'abc', 2)", "text 'aXbc'"},
      {"Insert('X', 'abc', 9)", "text 'abcX'"},
      {"Insert('X', 'abc', -1)", "text 'Xabc'"},
      {"Delete('abcdef', 2, 3)", "text 'aef'"},
      {"Delete('abcdef', 9, 3)", "text 'abcdef'"},
      {"Str(2.5)", "text '2'"},
      {"Val(2.5)", "text '2'"},
      {"Val('12')", "text '12'"},
      {"Round(-2.5)", "int -2"},
      {"Round(2.5)", "int 2"},
      {"Round(3.5)", "int 4"},
      {"Round(4294967297.0)", "int 1"},  // the low 32 bits
      {"Trunc(-2.7)", "int -2"},
      {"Abs(-3)", "real 3"},
      {"Sin(0)", "real 0"},
      {"Cos(0)", "real 1"},
      {"ArcTan2(1, 1) * 4", "real 3.14159265358979"},
      {"ArcCtg(0) * 2", "real 3.14159265358979"},
      {"Hypot(3, 4)", "real 5"},
      {"Log2(8)", "real 3"},
      {"Log10(1000)", "real 3"},
      {"LogN(2, 8)", "real 3"},
      {"Ln(1)", "real 0"},
      {"Exp(0)", "real 1"},
      {"Sec(0)", "real 1"},
      {"Ln(0)", "error Division by zero."},
      {"Sqrt(-1)", "error Invalid floating point operation."},
      {"Cot(0)", "error Division by zero."},
      {"Exp(1000)", "error Floating point overflow."},
      {"Sin(1, 2)", "error Incorrect parameter countSin\""},
      {"random(1, 2, 3)", "error Incorrect parameter countRandom\""},
      {"Sin('x')", "error Incorrect type."},
      {"HexToDec('3A')", "text '58'"},
      {"HexToBin('3A')", "text '111010'"},
      {"BinToHex('1001')", "text '9'"},
      {"OctToDec('67')", "text '55'"},
      {"BinToDec('1001')", "text '9'"},
      {"DecToHex('91')", "text '5B'"},
      {"DecToOct('91')", "text '133'"},
      {"DecToBin('0')", "text ''"},
      {"SystemToDec(16, '3A')", "int 58"},
      {"DecToSystem(2, '5')", "text '101'"},
      {"SystemToSystem(16, 2, '3A')", "text '111010'"},
      {"DecToSystem(1, '5')", "error Invalid number base."},
      {"DecToSystem(201, '200')", "text '\xFF'"},
      {"DecToSystem(202, '201')", "error Invalid number base."},
      {"DecToSystem(300, '250')", "error Invalid number base."},
      {"DecToSystem(2147483647, '2147483646')", "error Invalid number base."},
      {"SystemToSystem(10, 202, '5')", "error Invalid number base."},
      {"SystemToDec(10, '1234567890123456789')", "error Integer overflow."},
  });
}

// A fixed seed makes the 200 runs repeatable; the bounds show that Random(n) draws from 0 to n - 1
// and Random(a, b) from a to b - 1, the upper end never reached.
TEST_F(InterpreterTest, RandomStaysInItsRange) {
  SeedRandomGenerator(12345);
  Load({"x := Random(10)", "y := Random(-3, 3)"});
  for (int i = 0; i < 200; ++i) {
    RunAll();
    // FindVariable gives the index into Zmienne, and the first element of that variable's value is
    // read as an int.
    int32_t x = k.Zmienne[k.FindVariable("x")]->First()->Value().Int();
    int32_t y = k.Zmienne[k.FindVariable("y")]->First()->Value().Int();
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 10);
    ASSERT_GE(y, -3);
    ASSERT_LT(y, 3);
  }
}

// Each conversion call reports its source base, target base and input text; Sin raises no event,
// so five statements give four entries.
TEST_F(InterpreterTest, ConversionEvent) {
  std::vector<std::tuple<int32_t, int32_t, std::string>> seen;
  TObject *sender = nullptr;
  k.OnConversion = [&](TObject *s, int32_t from, int32_t to, const std::string &text) {
    sender = s;
    seen.emplace_back(from, to, text);
  };
  Run({"a := HexToDec('3A')", "b := SystemToDec(16, '3A')", "c := DecToSystem(2, '5')",
       "d := SystemToSystem(8, 16, 17)", "e := Sin(1)"});
  using E = std::tuple<int32_t, int32_t, std::string>;
  EXPECT_EQ(seen, (std::vector<E>{{16, 10, "3A"}, {16, 10, "3A"}, {10, 2, "5"}, {8, 16, "17"}}));
  // The sender is the command that made the call, so the last conversion, the fourth statement,
  // reports &Rozkazy[3].
  EXPECT_EQ(sender, &k.Rozkazy[3]);
  // Octal 17 is decimal 15, which is F in base 16.
  EXPECT_EQ(Var("d"), "F");
}

TEST_F(InterpreterTest, StepOrderAndNodeValues) {
  Load({"x := a + b"});
  Trozkaz &c = k.Rozkazy[0];
  ASSERT_EQ(c.Nodes.size(), 5u);
  std::vector<std::string> order;
  c.ResetValues();
  // NodesDone counts finished nodes, and the next one to run is Nodes[size - 1 - NodesDone], so
  // the walk goes from the back of Nodes to the front.
  while (c.NodesDone < static_cast<int32_t>(c.Nodes.size())) {
    TwrTree *n = c.Nodes[c.Nodes.size() - 1 - c.NodesDone];
    // Operator nodes are named by their Token; leaves have an empty token and are named by their
    // Text.
    order.push_back(n->Token().empty() ? n->Text.str() : std::string(n->Token()));
    ASSERT_TRUE(c.MicroStep());
  }
  // Once every node is done, a further MicroStep does nothing and reports false.
  EXPECT_FALSE(c.MicroStep());
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "+", "x", ":="}));
}

TEST_F(InterpreterTest, CallIsMadeBeforeTheAssignment) {
  Load({"x := Sqr(y)"});
  Trozkaz &c = k.Rozkazy[0];
  c.ResetValues();
  std::vector<int> kinds;
  while (c.NodesDone < static_cast<int32_t>(c.Nodes.size())) {
    kinds.push_back(c.Nodes[c.Nodes.size() - 1 - c.NodesDone]->Kind);
    c.MicroStep();
  }
  // y, Sqr (name), the call, x, then the assignment
  EXPECT_EQ(kinds, (std::vector<int>{0, 5, 4, 0, 1}));
  EXPECT_EQ(Var("x"), "0");  // the real 0 equals the empty value
}

TEST_F(InterpreterTest, IncrementsAndDecrements) {
  Run({"x := 5", "y := x++"});
  EXPECT_EQ(Var("y"), "5");
  EXPECT_EQ(Var("x"), "6");
  Run({"x := 5", "y := --x"});
  EXPECT_EQ(Var("y"), "4");
  EXPECT_EQ(Var("x"), "4");
  Run({"x := 5", "y := x-- + x"});  // the left side reads before the right side changes x
  EXPECT_EQ(Var("y"), "9");
  Run({"x := 5", "y := x + x++"});
  EXPECT_EQ(Var("y"), "10");
  EXPECT_EQ(Var("x"), "6");
  // A statement that is only an increment changes its variable.
  Run({"x := 5", "x++", "++x", "x--"});
  EXPECT_EQ(Var("x"), "6");
}

// "++" inside an expression changes its variable as an assignment does, and says so.
TEST_F(InterpreterTest, IncrementsRaiseAVariableChange) {
  // The expected events are x (index 0) from the first assignment, x again from the increment,
  // then y (index 1), each sent by the command at ProgramCounter.
  Load({"x := 5", "y := x++"});
  std::vector<int32_t> changed;
  k.OnVariableChange = [&](TObject *sender, int32_t index) {
    EXPECT_EQ(sender, &k.Rozkazy[k.ProgramCounter]);
    changed.push_back(index);
  };
  RunAll();
  EXPECT_EQ(changed, (std::vector<int32_t>{0, 0, 1}));
}

TEST_F(InterpreterTest, AddressesAndDereference) {
  // The address of x is checked as 64000 plus its index in the variable list, and writing through
  // p^ lands in x itself.
  Run({"x := 1", "p := @x", "p^ := 7", "y := p^", "q := @a[3]"});
  EXPECT_EQ(Var("p"), std::to_string(64000 + k.FindVariable("x")));
  EXPECT_EQ(Var("x"), "7");
  EXPECT_EQ(Var("y"), std::to_string(k.FindVariable("x")));
  EXPECT_EQ(Var("q"), std::to_string(64000 + k.FindVariable("a")));
  EXPECT_EQ(Var("a"), "(?,?,?)");  // the operand of "@" is an access all the same: a grows
  // A plain 5 is no address; the message shows the value less 64000, here 5 - 64000 = -63995.
  Run({"p := 5", "p^ := 1"});
  EXPECT_EQ(Errors(), "Invalid variable address: -63995");
  Run({"p := 'x'", "p^ := 1"});
  EXPECT_EQ(Errors(), "Syntax error\".");
}

TEST_F(InterpreterTest, ArrayAccess) {
  // A real index is rounded (1.5 reads element 2), and an index can itself be an array element,
  // here b[1] = 2.
  Run({"SET b := (2)", "a[1] := 10", "a[2] := 20", "x := a[b[1]]", "y := a[1.5]"});
  EXPECT_EQ(Var("x"), "20");
  EXPECT_EQ(Var("y"), "20");  // 1.5 rounds to 2
  Run({"x := a[0]"});
  EXPECT_EQ(Errors(), "Out of bound table index.|Array reference error. ");
  Run({"a[0] := 1"});  // the target element is accessed in its own step first
  EXPECT_EQ(Errors(), "Out of bound table index.|Array reference error. ");
  // A failed access leaves nothing on the Indices stack, so a later run starts clean.
  EXPECT_TRUE(k.Indices.empty());
  Run({"a[1, 2] := 5", "x := a[1, 2]"});
  EXPECT_EQ(Var("x"), "5");
  Run({"x := a['z']"});
  EXPECT_EQ(Errors(), "Incorrect type.");
  EXPECT_TRUE(k.Indices.empty());
  EXPECT_TRUE(k.Arguments.empty());
}

TEST_F(InterpreterTest, MissingOperands) {
  Run({"x := 1 +"});
  EXPECT_EQ(Errors(), "Operator \"+ wymaga dw\xF3" "ch argument\xF3w.");
  Run({"x := 1 -"});
  EXPECT_EQ(Errors(), "Operator \"- wymaga przynajmniej jednego argumentu.");
  Run({"x := !"});
  // The childless operator keeps its text, which annotation takes for a name.
  EXPECT_EQ(Errors(), "Incorrect variable name \"!\"|Operator \"! jednego argument\xF3w.");
  Load({"x := 1"});
  Trozkaz &c = k.Rozkazy[0];
  Variant v;
  // A null node evaluates to int 0 with a warning, not an error, whether or not the parent is a
  // negation.
  c.EvaluateNode(nullptr, nullptr, v);
  EXPECT_EQ(Describe(v), "int 0");
  EXPECT_EQ(Warnings(), "Lack of argument for operator.");
  TwrTree minus;
  SetToken(minus, "-");
  c.EvaluateNode(nullptr, &minus, v);  // the left side of a negation
  EXPECT_EQ(Warnings(), "Lack of argument for operator.");
}

TEST_F(InterpreterTest, OperatorsThatComputeNothing) {
  Run({"x := 1", "x += 1", "y := x"});
  EXPECT_EQ(Var("x"), "1");
  EXPECT_EQ(Errors(), "");
}

TEST_F(InterpreterTest, ErrorsEndTheRunAtTheCurrentCommand) {
  std::vector<std::string> states;
  Load({"x := 1", "y := 1 / 0", "z := 1"});
  // Only the state codes are recorded, so the check demands exactly two state changes for a run
  // ending in an error.
  k.OnStateChange = [&](TObject *, TKompilatorState s) { states.push_back(std::to_string(s)); };
  RunAll();
  ASSERT_EQ(k.Bledy.size(), 1u);
  EXPECT_EQ(k.Bledy[0].Message, "Division by zero.");
  // The error points at the failing command and its block; the later command never runs, which
  // leaves z unset ("?").
  EXPECT_EQ(k.Bledy[0].CommandIndex, 1);
  EXPECT_EQ(k.Bledy[0].BlockIndex, 1);
  EXPECT_EQ(k.ProgramCounter, kProgramEnded);
  EXPECT_EQ(k.Rozkazy[1].NodesDone, kProgramEnded);
  EXPECT_EQ(Var("z"), "?");
  EXPECT_EQ(states, (std::vector<std::string>{"0", "6"}));
  EXPECT_FALSE(k.Running);
}

// In ExpressionMode, errors and warnings are appended to ExpressionErrors as "Error: " or
// "Warning: " lines joined by \r, and Bledy stays empty.
TEST_F(InterpreterTest, ExpressionModeCollectsTexts) {
  Load({"x := 1 / 0"});
  k.ExpressionMode = true;
  RunAll();
  k.AddWarning("w", 0);
  EXPECT_EQ(k.ExpressionErrors, "Error: Division by zero.\rWarning: w");
  EXPECT_TRUE(k.Bledy.empty());
  k.ExpressionMode = false;
}

TEST_F(InterpreterTest, ResetValuesForgetsCachedAccesses) {
  // The first run gives x = 1 + Sqr(1) = 2; after a[1] becomes 2, re-executing command 1 must give
  // 2 + Sqr(2) = 6, so Execute re-reads the element and does not reuse values from the earlier
  // run.
  Load({"a[1] := 1", "x := a[1] + Sqr(a[1])", "a[1] := 2"});
  RunAll();
  EXPECT_EQ(Var("x"), "2.0000");
  k.ProgramCounter = 1;
  k.Rozkazy[1].Execute();
  EXPECT_EQ(Var("x"), "6.0000");
}

// ---- statements ----

TEST_F(InterpreterTest, StatementTrees) {
  TParseErrorInfo info;
  Trozkaz c(&k);
  // A DIM statement becomes a chain through Left, one node per declared name; a name without
  // brackets gets bounds "1".
  c.ParseStatement("  dim a[2,3], b", info);
  ASSERT_NE(c.Tree(), nullptr);
  EXPECT_EQ(c.Tree()->Token(), "dim");
  EXPECT_EQ(c.Tree()->Target(), "a");
  EXPECT_EQ(c.Tree()->Bounds(), "2,3");
  EXPECT_EQ(c.Tree()->Text, "[2,3]");
  ASSERT_NE(c.Tree()->Left(), nullptr);
  EXPECT_EQ(c.Tree()->Left()->Target(), "b");
  EXPECT_EQ(c.Tree()->Left()->Bounds(), "1");
  EXPECT_EQ(c.Nodes.size(), 2u);

  // The keyword needs a separator after it, so "DIMx[5]" is not a dim statement.
  c.ParseStatement("DIMx[5]", info);
  EXPECT_NE(c.Tree()->Token(), "dim");

  // SET takes either ":=" or "=", and the list text is stored without spaces.
  for (const char *set : {"SET a := (1, 2, 3)", "set a = (1,2,3)"}) {
    c.ParseStatement(set, info);
    EXPECT_EQ(c.Tree()->Token(), "set");
    EXPECT_EQ(c.Tree()->Target(), "a");
    EXPECT_EQ(c.Tree()->Text, "(1,2,3)");
  }
  c.ParseStatement("SET abc", info);
  EXPECT_EQ(c.Tree()->Target(), "");
  EXPECT_EQ(c.Tree()->Text, "bc");

  // WRITE and READ split their items on commas: the last item is the root and earlier items hang
  // off Left. Commas inside quotes stay in the item, but commas inside parentheses or brackets do
  // not.
  c.ParseStatement("WRITE x, y[1,2]", info);
  EXPECT_EQ(c.Tree()->Target(), "y[1,2]");
  ASSERT_NE(c.Tree()->Left(), nullptr);
  EXPECT_EQ(c.Tree()->Left()->Target(), "x");
  // Nodes: y's keyword node and tree, then x's
  EXPECT_EQ(c.Nodes.front(), c.Tree());
  EXPECT_EQ(c.Nodes.back()->Text, "x");

  c.ParseStatement("WRITE Power(2,3)", info);
  EXPECT_EQ(c.Tree()->Target(), "3)");  // parentheses do not group the items
  EXPECT_EQ(c.Tree()->Left()->Target(), "Power(2");

  c.ParseStatement("READ 'a,b'", info);
  EXPECT_EQ(c.Tree()->Target(), "'a,b'");
  EXPECT_EQ(c.Tree()->Left(), nullptr);
}

// The handler checks the sender and that the flag comes in false. An output is recorded as "name =
// value"; an input records the asked name and takes the next queued answer, or an empty one once
// the queue is spent.
class InputOutput : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    k.OnInputOutput = [this](TObject *sender, const std::string &value, const std::string &name,
                             bool isOutput, bool &flag, std::string &answer) {
      EXPECT_EQ(sender, &k);
      EXPECT_FALSE(flag);
      if (isOutput) {
        written.push_back(name + " = " + value);
      } else {
        EXPECT_EQ(value, "");
        asked.push_back(name);
        answer = answers.empty() ? std::string() : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
      }
    };
  }
  // answers is consumed from the front; asked and written keep the order in which prompts and
  // outputs arrived.
  std::vector<std::string> answers, asked, written;
};

TEST_F(InputOutput, ReadIntoVariables) {
  // A number, a parenthesised list and a quoted text are each stored as such (the quotes dropped),
  // while an empty answer leaves w unset; an unquoted word like abc cannot be assigned and fails.
  answers = {"5", "(1,2)", "'abc'", ""};
  Run({"READ x, y", "READ z", "READ w"});
  EXPECT_EQ(asked, (std::vector<std::string>{"x", "y", "z", "w"}));
  EXPECT_EQ(Var("x"), "5");
  EXPECT_EQ(Var("y"), "(1,2)");
  EXPECT_EQ(Var("z"), "abc");
  EXPECT_EQ(Var("w"), "?");
  EXPECT_EQ(Errors(), "");
  answers = {"abc"};
  Run({"READ x"});
  EXPECT_EQ(Errors(), "Cannot assign value:\"abc\"");
}

TEST_F(InputOutput, ReadIntoAnArrayElementStoresTheText) {
  answers = {"12"};
  // Reading an element asks under the array's name only, and the stored text "12" still adds as a
  // number, giving 13.
  Run({"DIM a[3]", "READ a[3]", "x := a[3] + 1"});
  EXPECT_EQ(asked, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Var("a"), "(?,?,12)");
  EXPECT_EQ(Var("x"), "13.0000");  // a text read as a number
  Run({"READ a[0]"});
  EXPECT_EQ(Errors(), "Out of bound table index.|Array reference error. ");
}

TEST_F(InputOutput, ReadOfSomethingElse) {
  Run({"READ 1+2"});
  EXPECT_EQ(Errors(),
            "Incorrect input syntax -\"1+2\". Blok wej\x9C" "ciowy mo\xBF" "e zawiera\xE6 tylko "
            "zmienne lub tablice.");
}

TEST_F(InputOutput, ReadWithDynamicArraysOff) {
  // With dynamic arrays off, the three-element answer cannot become a list: x keeps only its first
  // element, 1, and the error appears twice.
  k.DynamiczneTablice = false;
  answers = {"(1,2,3)"};
  Run({"READ x"});
  EXPECT_EQ(Errors(),
            "Array index out of bound (dynamic arrays are turned off)|"
            "Array index out of bound (dynamic arrays are turned off)");
  EXPECT_EQ(Var("x"), "1");
}

TEST_F(InputOutput, Write) {
  // Names are shown as written but without spaces ("x + 0" becomes "x+0"). A variable keeps its
  // stored formatting, 2.5000, while a computed value prints 2.5, and a comparison prints True.
  Run({"x := 2.5", "s := 'ab'", "SET v := (1,2)", "WRITE x, x + 0, u, s, v, 1 == 1, v[2], 1 = 1, 5"});
  // The items run in the order written; "1 = 1" is an assignment that fails and ends the run.
  EXPECT_EQ(written, (std::vector<std::string>{"x = 2.5000", "x+0 = 2.5", "u = ?", "s = ab",
                                                "v = (1,2)", "1==1 = True", "v[2] = 2"}));
  EXPECT_EQ(Errors(), "Assignment error. Cannot assign value to value.");
}

TEST_F(InputOutput, NothingHappensWithoutAHandler) {
  // Without a handler, READ and WRITE pass silently: no error, and x stays unset.
  k.OnInputOutput = nullptr;
  Run({"READ x", "WRITE x"});
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Var("x"), "?");
}

}  // namespace
}  // namespace quilo
