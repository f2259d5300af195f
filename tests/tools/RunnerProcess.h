// Runs the built quilo-run in a temporary folder of the test's own, with standard input,
// output and error in files there; writes the flowcharts and the extension list it is given.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "language/PlugInEntry.h"
#include "tests/language/ProgramHarness.h"
#include "tests/support/Blocks.h"
#include "workbench/document/AlgDocument.h"

namespace quilo::test {

struct RunResult {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shell word for any text, quotes included.
inline std::string Quote(const std::string &s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// The blocks of a written flowchart, in the font the workbench gives new blocks.
inline const BlockBuilder kFlowBlock = Block(bkStart).Font("Courier New", 9);

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quilo-run-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  RunResult Run(const std::vector<std::string> &args, const std::string &input = "") {
    const std::string in = dir + "/stdin.txt";
    std::ofstream(in, std::ios::binary) << input;
    return RunAfter("", args, in);
  }
  // quilo-run after a shell prefix (limits, a time-out), reading nothing.
  RunResult RunUnder(const std::string &prefix, const std::vector<std::string> &args) {
    return RunAfter(prefix, args, "/dev/null");
  }
  // The same, reading what the shell command `source` writes (an endless input, say).
  RunResult RunFed(const std::string &source, const std::string &prefix, const std::vector<std::string> &args) {
    return RunAfter(prefix, args, "", source);
  }

  // quilo-run with standard input and output redirected as the shell words say ("<&-", ">/dev/full"),
  // standard error in a file.
  RunResult RunRedirected(const std::vector<std::string> &args, const std::string &input, const std::string &output) {
    const std::string err = dir + "/stderr.txt";
    std::string cmd = Quote(std::string(QUILO_BIN_DIR) + "/quilo-run");
    for (const std::string &a : args) cmd += " " + Quote(a);
    cmd += " " + input + " " + output + " 2>" + Quote(err);
    const int st = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = Slurp(err);
    return r;
  }

  // Writes the blocks as a version 1.1 document of a name of its own in the folder; its path.
  std::string WriteFlowchart(const TBlockArray &blocks) {
    const std::string path = dir + "/doc" + std::to_string(++documents_) + ".alg";
    std::string error;
    EXPECT_TRUE(WriteAlgorithmFile(path, blocks, "1.1.0.0", &error)) << error;
    return path;
  }
  // start -> one processing block with this code (code page 1250) -> end, written as above.
  std::string WriteStraightProgram(const std::string &body) {
    return WriteFlowchart({kFlowBlock.Of(bkStart, " ").Linked(1), kFlowBlock.Of(bkPrzetwarzanie, body).Linked(2),
                           kFlowBlock.Of(bkKoniec, " ")});
  }

  // The framework-built test extension in the folder's "Extensions", listed enabled as "Test"
  // in its "vxdllin.dat"; only its first keepBytes when given. False when it is not built.
  bool InstallTestExtension(size_t keepBytes = std::string::npos) const {
    namespace fs = std::filesystem;
    const fs::path library = fs::path(QUILO_BIN_DIR) / "TestExtensions" / "QuiloTestExt.so";
    if (!fs::exists(library)) return false;
    fs::create_directories(fs::path(dir) / "Extensions");
    std::ofstream(fs::path(dir) / "Extensions" / "QuiloTestExt.so", std::ios::binary)
        << Slurp(library.string()).substr(0, keepBytes);
    TPlugInEntry entry;
    entry.Name.Assign("Test");
    entry.FileName.Assign("QuiloTestExt.so");
    entry.Enabled = 1;
    unsigned char record[kPlugInEntrySize];
    PlugInEntryToBytes(entry, record);
    std::ofstream(fs::path(dir) / "vxdllin.dat", std::ios::binary)
        .write(reinterpret_cast<const char *>(record), sizeof record);
    return true;
  }

  std::string dir;

 private:
  RunResult RunAfter(const std::string &prefix, const std::vector<std::string> &args, const std::string &input,
                     const std::string &source = "") {
    const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    std::string cmd = prefix + Quote(std::string(QUILO_BIN_DIR) + "/quilo-run");
    for (const std::string &a : args) cmd += " " + Quote(a);
    // The pipeline's status is that of its last command, the runner's.
    cmd = source.empty() ? cmd + " <" + Quote(input) : source + " | (" + cmd + ")";
    cmd += " >" + Quote(out) + " 2>" + Quote(err);
    const int st = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  int documents_ = 0;
};

}  // namespace quilo::test
