// quilo-run with inputs that used to kill or hang it: a text as large as memory allows shown by
// --vars, a program or an input line beyond memory, a document that is a FIFO, a listed extension
// library that was cut short.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "language/Variables.h"
#include "tests/tools/RunnerProcess.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

using test::kFlowBlock;
using test::RunResult;

class RunnerRobustness : public test::RunnerTest {
 protected:
  // quilo-run under shell limits, stopped after a while if it hangs.
  RunResult RunWith(const std::string &limits, const std::vector<std::string> &args) {
    return RunUnder(limits + " exec timeout -s KILL 120 ", args);
  }
};

TEST_F(RunnerRobustness, VarsShowsATextThatFilledMemoryInPart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address-space limit cannot be combined with the address sanitizer";
#endif
  // Doubles a text until memory runs out; the run ends with a run-time error.
  const std::string doc =
      WriteFlowchart({kFlowBlock.Of(bkStart, " ").Linked(1), kFlowBlock.Of(bkPrzetwarzanie, "t:='abcdefgh'").Linked(2),
                      kFlowBlock.Of(bkPrzetwarzanie, "t:=t+t").Linked(3), kFlowBlock.Of(bkWarunek, "1==1").Linked(2, 2),
                      kFlowBlock.Of(bkKoniec, " ")});
  const RunResult r = RunWith("ulimit -v 60000;", {"--vars", doc});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("Out of memory."), std::string::npos) << r.err;
  ASSERT_EQ(r.out.substr(0, 10), "t=abcdefgh") << r.out.substr(0, 100);
  const std::string tail = std::string(kCutTextMark) + "\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(r.out.size(), 2 + kShownVariableTextLimit + tail.size());
}

TEST_F(RunnerRobustness, ATextStopsAtItsFixedLimit) {
  // Doubles a text forever: 2^28 bytes is the longest a value may hold, the next doubling is the
  // run-time error. The address-space limit only keeps a run past the bound from taking the machine.
#if defined(__SANITIZE_ADDRESS__)
  const std::string limits;
#else
  const std::string limits = "ulimit -v 3000000;";
#endif
  const std::string doc =
      WriteFlowchart({kFlowBlock.Of(bkStart, " ").Linked(1), kFlowBlock.Of(bkPrzetwarzanie, "t:='abcdefgh'").Linked(2),
                      kFlowBlock.Of(bkPrzetwarzanie, "t:=t+t").Linked(3), kFlowBlock.Of(bkWarunek, "1==1").Linked(2, 2), kFlowBlock.Of(bkKoniec, " ")});
  const RunResult r = RunWith(limits, {"--eval", "Length(t)", doc});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err, "Error: Out of memory.2 Line 1\n");
  EXPECT_EQ(r.out, "268435456\n");
}

// Beyond what the address space allows, whether the compiled program or a read's answer would
// take it: the message and the status of a run-time error, never an abort or a quiet end.
TEST_F(RunnerRobustness, RunningOutOfMemoryEndsWithOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address-space limit cannot be combined with the address sanitizer";
#endif
  const std::string limits = "ulimit -v 100000; exec timeout -s KILL 120 ";
  // 100 blocks of 30,000 empty lines: 3,000,000 commands, more than the limit holds.
  TBlockArray blocks{kFlowBlock.Of(bkStart, " ").Linked(1)};
  std::string flood;
  for (int i = 0; i < 30000; ++i) flood += "\r\n";
  for (int b = 1; b <= 100; ++b) blocks.push_back(kFlowBlock.Of(bkPrzetwarzanie, flood).Linked(b + 1));
  blocks.push_back(kFlowBlock.Of(bkKoniec, " "));
  RunResult r = RunUnder(limits, {WriteFlowchart(blocks)});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err, "Out of memory.\n");
  EXPECT_EQ(r.out, "");

  // A line that never ends: the read's run-time error once its answer no longer fits.
  r = RunFed("yes | tr -d '\\n'", limits, {WriteStraightProgram("read a\r\nwrite 1")});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err, "Error: Out of memory.1 Line 1\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(RunnerRobustness, AnAnswerThatIsNoValueIsQuotedByItsStart) {
  const RunResult r = Run({WriteStraightProgram("read a")}, std::string(2'000'000, 'x') + "\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Error: Cannot assign value:\"" + std::string(256, 'x') + kCutTextMark + "\"1 Line 1\n");
}

TEST_F(RunnerRobustness, ADocumentThatIsAFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir + "/fifo.alg").c_str(), 0600), 0);
  const RunResult r = RunWith("", {dir + "/fifo.alg"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find(kAlgFormatMessage), std::string::npos) << r.err;
}

TEST_F(RunnerRobustness, AListedLibraryCutShortIsNotLoaded) {
  if (!InstallTestExtension(6000)) GTEST_SKIP() << "the test extension is not built";
  const RunResult r = RunWith("", {"--program-dir", dir, WriteStraightProgram("x:=1\r\nwrite x")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "x = 1\n");
}

}  // namespace
}  // namespace quilo
