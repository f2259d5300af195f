// scripts/run.sh and scripts/test.sh, with cmake and ctest standing in for the real ones: each
// build folder keeps the compiler options it was configured with whichever script runs, so going
// from one script to the other rebuilds only what changed; run.sh builds what it starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;

class BuildScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.Path() / "scripts");
    for (const char *name : {"run.sh", "test.sh", "build.sh", "program-copy.sh"})
      fs::copy_file(fs::path(QUILO_SCRIPTS_DIR) / name, dir_.Path() / "scripts" / name);
    // Everything is installed.
    dir_.Write("scripts/setup.sh", "#!/usr/bin/env bash\nexit 0\n");
    const std::string log = dir_.File("log");
    fs::create_directories(dir_.Path() / "fake");
    // Every call is written down; a build leaves a staged program that writes down its start.
    dir_.Write("fake/cmake", "#!/usr/bin/env bash\necho \"cmake $*\" >>'" + log +
                                 "'\n"
                                 "if [[ $1 == --build ]]; then\n"
                                 "  mkdir -p \"$2/package/stage\"\n"
                                 "  printf '#!/bin/sh\\necho \"started $0 $*\" >>\"%s\"\\n' '" + log +
                                 "' >\"$2/package/stage/Quilo\"\n"
                                 "  chmod +x \"$2/package/stage/Quilo\"\n"
                                 "fi\n");
    dir_.Write("fake/ctest", "#!/usr/bin/env bash\necho \"ctest $*\" >>'" + log + "'\n");
    for (const char *name : {"fake/cmake", "fake/ctest", "scripts/run.sh", "scripts/test.sh", "scripts/build.sh",
                             "scripts/program-copy.sh", "scripts/setup.sh"})
      fs::permissions(dir_.Path() / name, fs::perms::owner_all);
  }

  int Script(const std::string &name, const std::vector<std::string> &args = {}) {
    std::vector<std::string> command = {"env", "-i", "PATH=" + dir_.File("fake") + ":/usr/bin:/bin",
                                        "HOME=" + dir_.Path().string(), "bash", dir_.File("scripts/" + name)};
    command.insert(command.end(), args.begin(), args.end());
    return test::RunProgram(command, dir_.Path().string());
  }

  // The calls written down, one a line.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::istringstream in(dir_.Text("log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static std::vector<std::string> Words(const std::string &call) {
    std::vector<std::string> words;
    std::istringstream in(call);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }
  // The words after each `flag` in a call, one apart.
  static std::string After(const std::string &call, const std::string &flag) {
    const std::vector<std::string> words = Words(call);
    std::string found;
    for (size_t i = 0; i + 1 < words.size(); ++i)
      if (words[i] == flag) found += (found.empty() ? "" : " ") + words[i + 1];
    return found;
  }
  static std::string Define(const std::string &call, const std::string &name) {
    for (const std::string &w : Words(call))
      if (w.rfind("-D" + name + "=", 0) == 0) return w.substr(name.size() + 3);
    return "";
  }

  test::TempFolder dir_{"quilo-build-scripts"};
};

TEST_F(BuildScriptsTest, EachFolderKeepsItsWarningsWhicheverScriptBuildsAndRunBuildsWhatItStarts) {
  const std::string build = dir_.File("build");
  // The commands of the README, one after the other, as a developer goes between them.
  ASSERT_EQ(Script("run.sh", {"Sum.alg"}), 0);
  ASSERT_EQ(Script("test.sh"), 0);
  ASSERT_EQ(Script("run.sh", {"Sum.alg"}), 0);

  std::map<std::string, std::set<std::string>> warnings;  // folder: QUILO_WERROR values given
  std::vector<std::string> built;                         // folder and targets of each build
  std::vector<std::string> started;
  for (const std::string &call : Calls()) {
    if (call.rfind("cmake -S ", 0) == 0) warnings[After(call, "-B")].insert(Define(call, "QUILO_WERROR"));
    if (call.rfind("cmake --build ", 0) == 0) {
      const std::string targets = After(call, "--target");
      built.push_back(After(call, "--build") + (targets.empty() ? "" : " " + targets));
    }
    if (call.rfind("started ", 0) == 0) started.push_back(call);
  }
  for (const auto &[folder, values] : warnings)
    EXPECT_EQ(values.size(), 1u) << folder << " is configured both ways: every object is rebuilt";
  // Warnings stop the tests' build, not the user's.
  EXPECT_EQ(warnings[build], std::set<std::string>{"ON"});
  ASSERT_EQ(warnings.count(build + "/run"), 1u);
  EXPECT_EQ(warnings[build + "/run"], std::set<std::string>{"OFF"});

  const std::string runBuild = build + "/run quilo_package";
  ASSERT_GE(built.size(), 3u);
  EXPECT_EQ(built.front(), runBuild) << "run.sh builds the staged program folder alone";
  EXPECT_EQ(built.back(), runBuild);
  EXPECT_NE(std::find(built.begin(), built.end(), build), built.end()) << "test.sh builds everything";
  EXPECT_EQ(started, std::vector<std::string>(2, "started " + build + "/program/Quilo Sum.alg"));
}

}  // namespace
}  // namespace quilo
