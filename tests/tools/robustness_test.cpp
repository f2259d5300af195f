// quilo-run with inputs that used to kill or hang it: a text as large as memory allows shown by
// --vars, a document that is a FIFO, a listed extension library that was cut short.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "language/PlugInEntry.h"
#include "language/Variables.h"
#include "tests/tools/RunnerProcess.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using test::Quote;
using test::RunResult;
using test::Slurp;

Tobj Block(int32_t kind, const std::string &kod, int32_t link1 = -1, int32_t link2 = -1) {
  Tobj o;
  o.Kind = kind;
  o.Kod = kod;
  o.Link1 = link1;
  o.Link2 = link2;
  o.NoYes = 1;
  o.Styl.NazwaCzcionki = "Courier New";
  o.Styl.RozmiarCzcionki = 9;
  return o;
}

class RunnerRobustness : public test::RunnerTest {
 protected:
  std::string Document(const TBlockArray &blocks) {
    const std::string path = dir + "/doc.alg";
    EXPECT_TRUE(WriteAlgorithmFile(path, blocks, "1.1.0.0"));
    return path;
  }
  // quilo-run under a shell prefix (limits), stopped after a while if it hangs.
  RunResult RunWith(const std::string &prefix, const std::vector<std::string> &args) {
    const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    std::string cmd = prefix + " exec timeout -s KILL 120 " + Quote(std::string(QUILO_BIN_DIR) + "/quilo-run");
    for (const std::string &a : args) cmd += " " + Quote(a);
    cmd += " </dev/null >" + Quote(out) + " 2>" + Quote(err);
    const int st = std::system(("sh -c " + Quote(cmd)).c_str());
    RunResult r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }
};

TEST_F(RunnerRobustness, VarsShowsATextThatFilledMemoryInPart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address-space limit cannot be combined with the address sanitizer";
#endif
  // Doubles a text until memory runs out; the run ends with a run-time error.
  const std::string doc = Document({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "t:='abcdefgh'", 2),
                                    Block(bkPrzetwarzanie, "t:=t+t", 3), Block(bkWarunek, "1==1", 2, 2),
                                    Block(bkKoniec, " ")});
  const RunResult r = RunWith("ulimit -v 60000;", {"--vars", doc});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("Out of memory."), std::string::npos) << r.err;
  ASSERT_EQ(r.out.substr(0, 10), "t=abcdefgh") << r.out.substr(0, 100);
  const std::string tail = std::string(kCutTextMark) + "\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(r.out.size(), 2 + kShownVariableTextLimit + tail.size());
}

TEST_F(RunnerRobustness, ADocumentThatIsAFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir + "/fifo.alg").c_str(), 0600), 0);
  const RunResult r = RunWith("", {dir + "/fifo.alg"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find(kAlgFormatMessage), std::string::npos) << r.err;
}

TEST_F(RunnerRobustness, AListedLibraryCutShortIsNotLoaded) {
  const fs::path library = fs::path(QUILO_BIN_DIR) / "TestExtensions" / "QuiloTestExt.so";
  if (!fs::exists(library)) GTEST_SKIP() << "the test extension is not built";
  std::ifstream in(library, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  fs::create_directories(fs::path(dir) / "Extensions");
  std::ofstream(fs::path(dir) / "Extensions" / "QuiloTestExt.so", std::ios::binary) << bytes.substr(0, 6000);
  TPlugInEntry entry;
  entry.Name.Assign("Test");
  entry.FileName.Assign("QuiloTestExt.so");
  entry.Enabled = 1;
  unsigned char record[kPlugInEntrySize];
  PlugInEntryToBytes(entry, record);
  std::ofstream(fs::path(dir) / "vxdllin.dat", std::ios::binary).write(reinterpret_cast<const char *>(record), sizeof record);

  const RunResult r = RunWith("", {"--program-dir", dir, Document({Block(bkStart, " ", 1),
                                                                  Block(bkPrzetwarzanie, "x:=1\r\nwrite x", 2),
                                                                  Block(bkKoniec, " ")})});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "x = 1\n");
}

}  // namespace
}  // namespace quilo
