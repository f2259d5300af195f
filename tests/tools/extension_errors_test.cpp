// quilo-run with a program folder whose framework library fails after an earlier number result:
// the run ends with the library's own message.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/RunnerProcess.h"

namespace quilo {
namespace {

using test::RunResult;

class RunnerExtensionErrors : public test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    if (!InstallTestExtension()) GTEST_SKIP() << "the test extension is not built";
  }

  RunResult RunBody(const std::string &body) { return Run({"--program-dir", dir, WriteStraightProgram(body)}); }
};

TEST_F(RunnerExtensionErrors, TheThrownTextIsReportedInBothOrders) {
  RunResult r = RunBody("y := Rzuc()");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Error: Awaria1 Line 1\n");

  r = RunBody("x := Licznik()\r\ny := Rzuc()");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Error: Awaria1 Line 2\n");

  r = RunBody("x := Suma(0.5)\r\ny := Blad('zle')");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Error: zle1 Line 2\n");
}

TEST_F(RunnerExtensionErrors, ACallWithoutAResultGivesTheEarlierOne) {
  const RunResult r = RunBody("x := Echo(41)\r\nwrite Pusty()");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Pusty() = 41\n");
}

}  // namespace
}  // namespace quilo
