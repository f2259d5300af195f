// quilo-run on ".alg" documents written by our own codec: reads and writes, exit statuses,
// error lists, and every option of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/CaseNames.h"
#include "language/BlockRecords.h"
#include "language/PlugInEntry.h"
#include "language/text/Cp1250.h"
#include "tests/tools/RunnerProcess.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

using test::kFlowBlock;
using test::RunResult;

// Every test runs the built quilo-run in a temporary folder of its own. The fixture only adds a
// way to write start, one processing block and end from UTF-8 source.
class QuiloRun : public test::RunnerTest {
 protected:
  // start -> one processing block -> end, written as a version 1.1 document.
  std::string Program(const std::string &bodyUtf8) {
    // The body is converted to code page 1250 before it is stored, so test bodies can be written
    // in UTF-8. Utf8AtTheBoundary shows such text coming back out as UTF-8.
    return WriteStraightProgram(Utf8ToCp1250(bodyUtf8));
  }
};

// One command-line run. Options come before the document path, input is the whole of standard
// input, and status, out and err must all match exactly, newlines included.
struct RunCase {
  const char *name;
  const char *body;
  std::vector<std::string> options;
  const char *input;
  // The statuses the cases use: 0 for a finished run, 1 for a failed compilation, 2 for a run-time
  // error or a refused break condition, and 4 when the input ends before a read.
  int status;
  const char *out;
  const char *err;
};

// ctest names a case by its body, so the name reads the same in every run.
void PrintTo(const RunCase &c, std::ostream *os) { *os << test::Quoted(c.body); }

class RunCases : public QuiloRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunCases, PrintAndExitAsExpected) {
  const RunCase &c = GetParam();
  std::vector<std::string> args = c.options;
  // The document path goes after every option.
  args.push_back(Program(c.body));
  const RunResult r = Run(args, c.input);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

// Other points the cases check. An empty line is an empty answer, shown as ?. Input ending without
// a newline still gives its last answer. A failed compilation still prints --listing. --eval runs
// after the program, sees its variables, and prints Error! with the message for text that does not
// parse. A comma separator applies only while the program has no real literal with a point.
INSTANTIATE_TEST_SUITE_P(
    Programs, RunCases,
    ::testing::Values(
        RunCase{"Writes", "x:=2\r\nwrite x, x+1.5", {}, "", 0, "x = 2\nx+1.5 = 3.5\n", ""},
        RunCase{"Reads", "read a, b\r\nwrite a*b", {}, "6\n7\n", 0, "a*b = 42\n", ""},
        RunCase{"EmptyLineIsAnEmptyAnswer", "read a\r\nwrite a", {}, "\n", 0, "a = ?\n", ""},
        // The run ends there as "Finish" ends it, and is no success.
        RunCase{"EndOfInputBeforeARead", "read a\r\nwrite 1", {}, "", 4, "", "Error: the input ended before a read.\n"},
        RunCase{"EndOfInputBeforeTheSecondRead", "read a\r\nwrite a\r\nread b\r\nwrite b", {"--vars"}, "3\n", 4,
                "a = 3\na=3\nb=?\n", "Error: the input ended before a read.\n"},
        RunCase{"EndOfInputAfterTheLastRead", "read a\r\nwrite a", {}, "3", 0, "a = 3\n", ""},
        RunCase{"CompileError", "write 1\r\nx:=Foo(1)", {}, "", 1, "",
                "Error: Unknown function name:Foo1 Line 2\n"},
        RunCase{"RunTimeError", "write 1\r\nx:=1 div 0\r\nwrite 2", {}, "", 2, "1 = 1\n",
                "Error: Division by zero.1 Line 2\n"},
        RunCase{"WarningsGoToStandardError", "Suma:=1;suma:=2", {}, "", 0, "",
                "Warning: A variable with a similar name already exists \"suma\", o nazwie \"Suma\". Because "
                "variable name is case sensitive1 Line 1\n"},
        RunCase{"CaseInsensitive", "Suma:=1;suma:=suma+1", {"--case-insensitive", "--vars"}, "", 0, "Suma=2\n", ""},
        RunCase{"Vars", "x:=1;y:='a';set z:=(1,2);w:=0.5", {"--vars"}, "", 0, "x=1\ny=a\nz=(1,2)\nw=0.5000\n", ""},
        RunCase{"Listing", "write 1", {"--listing"}, "", 0,
                "Start from line 1\nExecutewrite 1 then jump to line 2\nQuit\n", ""},
        RunCase{"ListingOfAFailedCompilation", "x:=(1", {"--listing"}, "", 1,
                "Start from line 1\nExecutex:=(1 then jump to line 2\nQuit\n", "Error: Brackets do not match1 Line 1\n"},
        RunCase{"EvalAfterTheRun", "x:=20", {"--eval", "x+1", "--eval", "(x", "--eval", "y"}, "", 0,
                "21\nError!\nError: Brackets do not match\n\n", ""},
        RunCase{"Events", "x:=1", {"--events"}, "", 0,
                "ksStopped\nskStop\nksReady\nksRunning\nskInstruction\nskInstruction\nskInstruction\nksStopped\nskStop\n",
                ""},
        RunCase{"Break", "x:=1\r\nwrite x\r\nx:=2", {"--break", "1:2", "--break", "1:3:x==7"}, "", 0,
                "break 1:2 pc=2\nx = 1\n", ""},
        RunCase{"BreakWithEvents", "x:=1\r\nx:=2", {"--events", "--break", "1:2:x==1"}, "", 0,
                "ksStopped\nskStop\nksReady\nksRunning\nskInstruction\nskInstruction\nksBreakPoint\n"
                "break 1:2 pc=2\nksRunning\nskInstruction\nskInstruction\nksStopped\nskStop\n",
                ""},
        RunCase{"BreakConditionFailingAtRunTime", "x:=1\r\nx:=2\r\nwrite x", {"--break", "1:2:1/0", "--vars"}, "", 2,
                "x=1\n", "Error: Breakpoint condition \"1/0\": Division by zero.1 Line 2\n"},
        // Refused before the run, with the parser's message, as the breakpoint dialog refuses it.
        RunCase{"BreakConditionThatDoesNotParse", "x:=1\r\nx:=2", {"--break", "1:1", "--break", "1:2:x["}, "", 2, "",
                "Error: Syntax error. \n"},
        RunCase{"BreakConditionWithUnmatchedBrackets", "x:=1", {"--break", "1:1:(x"}, "", 2, "",
                "Error: Brackets do not match\n"},
        RunCase{"BreakConditionNamingAnUnknownVariable", "x:=1\r\nx:=2\r\nwrite x", {"--break", "1:2:zz > 2", "--vars"},
                "", 2, "x=1\n", "Error: Breakpoint condition \"zz > 2\": Variable zz\" nie jest zadeklarowana!1 Line 2\n"},
        RunCase{"BreakConditionNamingAnUnknownFunction", "x:=1\r\nx:=2", {"--break", "1:2:Foo(1)"}, "", 2, "",
                "Error: Breakpoint condition \"Foo(1)\": Unknown function name:Foo1 Line 2\n"},
        RunCase{"BreakConditionThatIsEmpty", "x:=1\r\nx:=2", {"--break", "1:2:"}, "", 2, "",
                "Error: Breakpoint condition \"\": Empty condition.1 Line 2\n"},
        RunCase{"BreakConditionWithTooManyArguments", "x:=1\r\nx:=2", {"--break", "1:2:Sin(1,2)"}, "", 2, "",
                "Error: Breakpoint condition \"Sin(1,2)\": Incorrect parameter countSin\"1 Line 2\n"},
        RunCase{"ConversionIntoABaseWithoutCharacters", "x:=DecToSystem(2147483647,'2147483646')", {}, "", 2, "",
                "Error: Invalid number base.1 Line 1\n"},
        RunCase{"NoDynamicArrays", "a[2]:=1", {"--no-dynamic-arrays"}, "", 2, "",
                "Error: Array index out of bound (dynamic arrays are turned off)1 Line 1\n"},
        RunCase{"DecimalSeparator", "write 1/4", {"--decimal-separator", ","}, "", 0, "1/4 = 0,25\n", ""},
        RunCase{"ARealLiteralMakesItAPoint", "x:=0.5\r\nwrite 1/4", {"--decimal-separator", ","}, "", 0,
                "1/4 = 0.25\n", ""},
        RunCase{"Utf8AtTheBoundary", "read a\r\nwrite 'zażółć', a", {}, "'ĄĘ'\n", 0,
                "'zażółć' = zażółć\na = ĄĘ\n", ""}),
    quilo::test::ByName());

TEST_F(QuiloRun, TheWarningListStopsAtAThousandAndCountsTheRest) {
  // 64 spellings of one name, each used once: 63 * 64 / 2 = 2016 warnings.
  std::string body;
  // Each n from 0 to 63 sets which of the six letters become capitals, bit i for letter i; for
  // example, n = 5 gives "AbCdef".
  for (int n = 0; n < 64; ++n) {
    std::string name = "abcdef";
    for (size_t bit = 0; bit < name.size(); ++bit)
      if (n & (1 << bit)) name[bit] = static_cast<char>(name[bit] - 32);
    // Statements are joined with CR LF, with none before the first.
    body += (n ? "\r\n" : "") + name + ":=1";
  }
  const RunResult r = Run({Program(body)});
  EXPECT_EQ(r.status, 0);
  size_t lines = 0;
  for (char c : r.err) lines += c == '\n';
  // The 1000 listed warnings plus the closing count: 2016 - 1000 = 1016 not listed.
  EXPECT_EQ(lines, 1001u);
  const std::string last = "\nWarning: 1016 more warnings are not listed.\n";
  ASSERT_GE(r.err.size(), last.size());
  EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last);
}

TEST_F(QuiloRun, WithoutADocumentTheProgramIsEmpty) {
  // Without a document, the --eval expressions run against an empty program and share their
  // variables: q:=5 prints 5, then q*2 prints 10.
  RunResult r = Run({"--eval", "1+2", "--eval", "q:=5", "--eval", "q*2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "3\n5\n10\n");
  r = Run({"--listing"});
  // The listing of an empty program holds only its start and its end.
  EXPECT_EQ(r.out, "Start from line 1\nQuit\n");
}

TEST_F(QuiloRun, ADocumentThatCannotBeReadExitsWithThree) {
  const std::string bad = dir + "/bad.alg";
  std::ofstream(bad, std::ios::binary) << "not a document";
  // A file in no known format and a path with no file both end with status 3 and the format
  // message, with nothing printed to standard output.
  for (const std::string &path : {bad, dir + "/missing.alg"}) {
    const RunResult r = Run({path});
    EXPECT_EQ(r.status, 3) << path;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(kAlgFormatMessage), std::string::npos) << r.err;
  }
}

// A breakpoint holds 255 characters of its condition (in code page 1250, as the core counts
// them); a longer one would be cut to another condition, so it is refused before the run.
TEST_F(QuiloRun, ABreakConditionLongerThanABreakpointHoldsIsRefused) {
  const std::string doc = Program("x:=1\r\nx:=2\r\nwrite x");
  // Conditions are counted in code page 1250 characters. "x==1" plus 251 spaces is 255 and runs.
  // The Length call is 8 + 245 + 2 = 255 characters, though its UTF-8 takes 500 bytes, and runs.
  // The 256- and 300-character conditions are refused with status 2.
  struct {
    std::string condition;
    int status;
    const char *out;
  } cases[] = {
      {"x==1" + std::string(251, ' '), 0, "break 1:2 pc=2\nx = 2\n"},
      {"Length('" + [] {
         std::string z;
         for (int i = 0; i < 245; ++i) z += "\xC5\xBC";  // "ż": two bytes of UTF-8, one character
         return z;
       }() + "')",
       0, "break 1:2 pc=2\nx = 2\n"},
      {"x==1" + std::string(252, ' '), 2, ""},
      {std::string(300, '1'), 2, ""},
  };
  for (const auto &c : cases) {
    // The argument is the place 1:2, then a colon and the condition; the refusal text names only
    // the place.
    const RunResult r = Run({"--break", "1:2:" + c.condition, doc});
    EXPECT_EQ(r.status, c.status) << c.condition.size();
    EXPECT_EQ(r.out, c.out) << c.condition.size();
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    } else {
      // The refusal reports the length after conversion: 256 and 300 for the two refused cases.
      const size_t length = Utf8ToCp1250(c.condition).size();
      EXPECT_EQ(r.err, "quilo-run: the condition of --break 1:2 is " + std::to_string(length) +
                           " characters long; a breakpoint holds at most 255\n");
    }
  }
}

// An option the runner does not know is named and nothing is done.
TEST_F(QuiloRun, AnUnknownOptionIsRefused) {
  const std::string doc = Program("write 1");
  // "--var" is a prefix of "--vars" and is still refused, so an option must match a known one
  // whole.
  for (const char *option : {"--bogus", "-x", "--var"}) {
    const RunResult r = Run({option, doc});
    EXPECT_EQ(r.status, 3) << option;
    EXPECT_EQ(r.out, "") << option;
    // rfind at position 0 checks that standard error starts with this line; more text may follow
    // it.
    EXPECT_EQ(r.err.rfind(std::string("quilo-run: unknown option ") + option + "\n", 0), 0u) << r.err;
  }
}

TEST_F(QuiloRun, AConditionLoopAndAProgramFolderWithoutExtensions) {
  // sum of 1..10 through a condition block; the folder has no "vxdllin.dat".
  const std::string doc = WriteFlowchart({kFlowBlock.Of(bkStart, " ").Linked(1),
                                          kFlowBlock.Of(bkPrzetwarzanie, "s:=0\r\ni:=1").Linked(2),
                                          kFlowBlock.Of(bkWarunek, "i<=10").Linked(4, 3),
                                          kFlowBlock.Of(bkPrzetwarzanie, "s:=s+i\r\ni:=i+1").Linked(2),
                                          kFlowBlock.Of(bkWeWY, "write s").Linked(5), kFlowBlock.Of(bkKoniec, " ")});
  // The folder given with --program-dir has no vxdllin.dat, and the run still succeeds. The
  // condition block links to the body at index 3 and the write at index 4, and the body links back
  // to it, giving 1 + 2 + ... + 10 = 55.
  const RunResult r = Run({"--program-dir", dir, doc});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "s = 55\n");
}

TEST_F(QuiloRun, ProgramDirLoadsTheListedExtensions) {
  // Copies the test extension into this folder together with a vxdllin.dat that lists it.
  // Echo(41)+1 printing 42 shows that Echo returns its argument here.
  if (!InstallTestExtension()) GTEST_SKIP() << "the test extension is not built";
  const std::string doc = Program("x:=Echo(41)+1\r\nwrite x, Polskie()");
  RunResult r = Run({"--program-dir", dir, doc});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "x = 42\nPolskie() = Zażółć gęślą jaźń ŁĄŚŹŻ\n");
  // Without the folder the function is unknown.
  r = Run({doc});
  // Both unknown names are listed, one error line each, under the status of a failed compilation.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: Unknown function name:Echo1 Line 1\nError: Unknown function name:Polskie1 Line 2\n");
}

}  // namespace
}  // namespace quilo
