// The build's tools take names of files and folders: an option none of them knows is refused on
// standard error, and nothing is written, neither in the folder they start in nor under the
// option's name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string err;
};

// The tool from the build's bin folder, started in `folder`; standard error goes to `errFile`.
ToolRun Start(const std::string &tool, const std::vector<std::string> &args, const std::string &folder,
              const std::string &errFile) {
  const std::string program = std::string(QUILO_BIN_DIR) + "/" + tool;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY),
              err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(folder.c_str()) != 0)
      _exit(126);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ToolRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  run.err = text.str();
  return run;
}

std::set<std::string> Listing(const fs::path &folder) {
  std::set<std::string> names;
  for (const auto &e : fs::recursive_directory_iterator(folder)) names.insert(fs::relative(e.path(), folder).string());
  return names;
}

struct OptionCase {
  const char *tool;
  std::vector<std::string> args;
  const char *option;  // the one refused
};

// Each option stands where the tool would otherwise take a folder or a file to write or read.
const OptionCase kCases[] = {
    {"make_examples", {"--help"}, "--help"},
    {"make_flowcharts", {"--help"}, "--help"},
    {"make_extension_list", {"--help"}, "--help"},
    {"make_extension_list", {".", "--verbose"}, "--verbose"},
    {"write-extension-list", {"--help", "VXGraph.so"}, "--help"},
    {"write-extension-list", {".", "-x"}, "-x"},
    {"quilo-extension-check", {"--help"}, "--help"},
    {"make_manual", {"manual.html", "--output", "manual.pdf"}, "--output"},
    {"VXInstall", {"--extract", "--help"}, "--help"},
};

TEST(BuildTools, AnUnknownOptionIsRefusedAndNothingIsWritten) {
  const std::string built = QUILO_BUILT_TOOLS;  // "name,name,...,"
  test::TempFolder logs("quilo-tool-log");
  int tried = 0;
  for (const OptionCase &c : kCases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.option);
    if (built.find(std::string(c.tool) + ",") == std::string::npos) continue;  // a build without the GUI
    ++tried;
    test::TempFolder folder("quilo-tool");
    // A page to read, so that only the option stops the manual being written.
    folder.Write("manual.html", "<html><body><p>Quilo</p></body></html>");
    const std::set<std::string> before = Listing(folder.Path());
    const ToolRun run = Start(c.tool, c.args, folder.Path().string(), logs.File("err"));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, 127) << "the tool is not built";
    EXPECT_NE(run.err.find(std::string("unknown option ") + c.option), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
    EXPECT_EQ(Listing(folder.Path()), before);
  }
  EXPECT_GE(tried, 6);
}

}  // namespace
}  // namespace quilo
