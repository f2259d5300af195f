// quilo-run with the shipped extensions: it has no window system, so a function that needs a
// window ends the run with a clear error instead of crashing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "language/BlockRecords.h"
#include "language/text/Cp1250.h"
#include "tests/tools/RunnerProcess.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

class ShippedExtensionsInRunner : public test::RunnerTest {
 protected:
  std::string Program(const std::string &bodyUtf8) { return WriteStraightProgram(Utf8ToCp1250(bodyUtf8)); }
};

TEST_F(ShippedExtensionsInRunner, WindowFunctionsEndTheRunWithAClearError) {
  const std::string programDir = QUILO_BIN_DIR;
  if (!std::filesystem::exists(programDir + "/vxdllin.dat")) GTEST_SKIP() << "the shipped extensions are not built";
  const struct {
    const char *body, *message;
  } cases[] = {
      {"UtworzWykres(\"f\")\r\nPunktXY(1,2)\r\nwrite 1", "Wykresy wymagają okien, a program działa bez systemu okien."},
      {"Plansza()\r\nIdz(10)\r\nwrite 1", "Żółw wymaga okna, a program działa bez systemu okien."},
  };
  for (const auto &c : cases) {
    const test::RunResult r = Run({"--program-dir", programDir, Program(c.body)});
    EXPECT_EQ(r.status, 2) << c.body << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("1 = 1"), std::string::npos) << "the run ended at the call";
  }
}

}  // namespace
}  // namespace quilo
