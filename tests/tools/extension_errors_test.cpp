// quilo-run with a program folder whose framework library fails after an earlier number result:
// the run ends with the library's own message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "language/BlockRecords.h"
#include "language/PlugInEntry.h"
#include "tests/tools/RunnerProcess.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using test::RunResult;

class RunnerExtensionErrors : public test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    const fs::path library = fs::path(QUILO_BIN_DIR) / "TestExtensions" / "QuiloTestExt.so";
    if (!fs::exists(library)) GTEST_SKIP() << "the test extension is not built";
    fs::create_directories(fs::path(dir) / "Extensions");
    fs::copy_file(library, fs::path(dir) / "Extensions" / "QuiloTestExt.so");
    TPlugInEntry entry;
    entry.Name.Assign("Test");
    entry.FileName.Assign("QuiloTestExt.so");
    entry.Enabled = 1;
    unsigned char bytes[kPlugInEntrySize];
    PlugInEntryToBytes(entry, bytes);
    std::ofstream(fs::path(dir) / "vxdllin.dat", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes), sizeof bytes);
  }

  RunResult RunBody(const std::string &body) {
    auto block = [](int32_t kind, const std::string &kod, int32_t link1) {
      Tobj o;
      o.Kind = kind;
      o.Kod = kod;
      o.Link1 = link1;
      o.Styl.NazwaCzcionki = "Courier New";
      o.Styl.RozmiarCzcionki = 9;
      return o;
    };
    const std::string path = dir + "/doc" + std::to_string(++count) + ".alg";
    std::string error;
    EXPECT_TRUE(WriteAlgorithmFile(
        path, {block(bkStart, " ", 1), block(bkPrzetwarzanie, body, 2), block(bkKoniec, " ", -1)}, "1.1.0.0", &error))
        << error;
    return Run({"--program-dir", dir, path});
  }

  int count = 0;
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
