// The program started with a damaged window-layout file beside it: sizes and places that no
// screen can hold are brought onto the desktop, so the start paints its windows and ends normally.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "AppTestSupport.h"
#include "tests/support/CaseNames.h"

namespace quilo::test {
namespace {

const std::string kData = QUILO_TEST_DATA_DIR;

struct LayoutFile {
  const char *name;
  const char *file;  // in the test data folder
};

class DamagedLayout : public AppFolderFixture, public ::testing::WithParamInterface<LayoutFile> {};

TEST_P(DamagedLayout, TheProgramStartsPaintsAndEnds) {
  std::filesystem::copy_file(kData + "/" + GetParam().file, File("vxview.dat"));
  const ReleaseModeRun run = RunInReleaseMode(dir_);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.errors;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(Text("release").empty());
}

// The floating conversion panel 2147483647 pixels square, 40000 square, and far off the desktop
// with a negative height.
INSTANTIATE_TEST_SUITE_P(Files, DamagedLayout,
                         ::testing::Values(LayoutFile{"HugePanel", "vxview-huge-floating-panel.dat"},
                                           LayoutFile{"Panel40000", "vxview-40000-floating-panel.dat"},
                                           LayoutFile{"FarPanel", "vxview-far-floating-panel.dat"}),
                         ByName());

}  // namespace
}  // namespace quilo::test
