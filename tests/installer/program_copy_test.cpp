// scripts/program-copy.sh: the folder that scripts/run.sh starts Quilo from is a copy of the
// staged program folder; what the program writes there stays in the copy and out of the stage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;

class ProgramCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.Path() / "stage" / "Examples");
    fs::create_directories(dir_.Path() / "stage" / "Help");
    Stage("Quilo", "program 1");
    fs::permissions(dir_.File("stage/Quilo"), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    Stage("release", "1.1.2.8");
    Stage("vxdllin.dat", "list 1");
    Stage("Help/Helph.htm", "help 1");
    Stage("Examples/Sum.alg", "sum 1");
    Stage("Examples/Old.alg", "old 1");
  }
  void Stage(const std::string &name, const std::string &text) { dir_.Write("stage/" + name, text); }
  void Write(const std::string &name, const std::string &text) { dir_.Write("program/" + name, text); }
  std::string Copied(const std::string &name) const { return dir_.Text("program/" + name); }
  bool InCopy(const std::string &name) const { return fs::exists(fs::symlink_status(dir_.Path() / "program" / name)); }
  int Refresh() {
    return test::RunProgram({"bash", std::string(QUILO_SCRIPTS_DIR) + "/program-copy.sh", dir_.File("stage"),
                             dir_.File("program")},
                            dir_.Path().string());
  }
  std::set<std::string> StagedNames() const {
    std::set<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(dir_.Path() / "stage"))
      if (e.is_regular_file()) names.insert(fs::relative(e.path(), dir_.Path() / "stage").string());
    return names;
  }

  test::TempFolder dir_{"quilo-program-copy"};
};

TEST_F(ProgramCopyTest, TheFirstCopyHoldsTheWholeStageAndTheProgramStaysRunnable) {
  ASSERT_EQ(Refresh(), 0);
  for (const char *name : {"Quilo", "release", "vxdllin.dat", "Help/Helph.htm", "Examples/Sum.alg", "Examples/Old.alg"})
    EXPECT_EQ(Copied(name), dir_.Text(std::string("stage/") + name)) << name;
  EXPECT_EQ(::access(dir_.File("program/Quilo").c_str(), X_OK), 0);
}

// The program writes its settings, layout, extension list, release file and recovery copies
// beside itself; the next build changes the program, an example and the list, and drops one
// example. The refresh takes the new build and loses none of the user's files.
TEST_F(ProgramCopyTest, ARefreshTakesTheNewBuildAndKeepsWhatWasWrittenInTheCopy) {
  ASSERT_EQ(Refresh(), 0);
  Write("vxset.dat", "settings");
  Write("vxview.dat", "layout");
  Write("release", "1.1.2.8");  // "/wersja" writes the same version
  Write("vxdllin.dat", "list of the user");
  Write("Examples/Sum.alg", "sum edited by the user");
  Write("Untitled.recovered.alg", "recovered");
  dir_.Write("outside.htm", "not ours");
  fs::remove(dir_.File("program/Help/Helph.htm"));
  fs::create_symlink(dir_.File("outside.htm"), dir_.File("program/Help/Helph.htm"));

  Stage("Quilo", "program 2");
  Stage("vxdllin.dat", "list 2");
  Stage("Examples/Sum.alg", "sum 2");
  Stage("Examples/New.alg", "new 2");
  Stage("release", "1.1.2.9");
  fs::remove(dir_.File("stage/Examples/Old.alg"));
  const std::set<std::string> staged = StagedNames();
  ASSERT_EQ(Refresh(), 0);

  EXPECT_EQ(Copied("Quilo"), "program 2");
  EXPECT_EQ(Copied("release"), "1.1.2.9");
  EXPECT_EQ(Copied("Examples/New.alg"), "new 2");
  EXPECT_FALSE(InCopy("Examples/Old.alg"));
  EXPECT_EQ(Copied("vxset.dat"), "settings");
  EXPECT_EQ(Copied("vxview.dat"), "layout");
  EXPECT_EQ(Copied("Untitled.recovered.alg"), "recovered");
  EXPECT_EQ(Copied("vxdllin.dat"), "list of the user");
  EXPECT_EQ(Copied("Examples/Sum.alg"), "sum edited by the user");
  // A link put in the copy is neither followed nor replaced.
  EXPECT_TRUE(fs::is_symlink(dir_.File("program/Help/Helph.htm")));
  EXPECT_EQ(dir_.Text("outside.htm"), "not ours");
  // Nothing of the copy reaches the stage.
  EXPECT_EQ(StagedNames(), staged);

  // Kept files stay kept at the next refresh; taken away by the user, they come from the stage.
  fs::remove(dir_.File("program/vxdllin.dat"));
  ASSERT_EQ(Refresh(), 0);
  EXPECT_EQ(Copied("vxdllin.dat"), "list 2");
  EXPECT_EQ(Copied("Examples/Sum.alg"), "sum edited by the user");
  EXPECT_EQ(Copied("vxset.dat"), "settings");
}

TEST_F(ProgramCopyTest, AStageWithoutTheProgramIsRefused) {
  fs::remove(dir_.File("stage/Quilo"));
  EXPECT_NE(Refresh(), 0);
  EXPECT_FALSE(InCopy(""));
}

}  // namespace
}  // namespace quilo
