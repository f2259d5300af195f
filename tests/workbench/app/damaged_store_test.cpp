// The program started against a settings store it cannot use: a FIFO, a file far too large, a
// lock that cannot be taken while the first start stores the user id. The store counts as
// unreadable or unwritable ("Registry access error"), and the start shows its windows and ends.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "AppTestSupport.h"
#include "tests/support/CaseNames.h"

namespace quilo::test {
namespace {

namespace fs = std::filesystem;

struct StoreDamage {
  const char *name;
  void (*make)(const fs::path &folder);  // the store's folder "Orvenda", made already
  bool limitMemory;  // the child may use 1 GB of address space: a whole read of the store fails
};

const StoreDamage kDamages[] = {
    {"Fifo", [](const fs::path &folder) { ASSERT_EQ(::mkfifo((folder / "VX.conf").c_str(), 0600), 0); }, false},
    // Sparse: costs no disk.
    {"TwoAndAHalfGigabytes",
     [](const fs::path &folder) {
       std::ofstream(folder / "VX.conf") << "[1.0]\nIdVX=ABCDEFGHIJKLMNOP\nInformation=Brak\n";
       fs::resize_file(folder / "VX.conf", uintmax_t(5) << 29);
     },
     true},
    {"LockThatIsAFolder", [](const fs::path &folder) { fs::create_directories(folder / "VX.conf.lock" / "inside"); },
     false},
};

void PrintTo(const StoreDamage &d, std::ostream *os) { *os << d.name; }

class DamagedStore : public AppFolderFixture, public ::testing::WithParamInterface<StoreDamage> {};

TEST_P(DamagedStore, TheProgramStartsShowsItsWindowsAndEnds) {
  const fs::path folder = dir_ / "config" / "Orvenda";
  const std::string store = (folder / "VX.conf").string();
  fs::create_directories(folder);
  GetParam().make(folder);
  struct stat before {};
  const bool hadStore = ::stat(store.c_str(), &before) == 0;
  std::function<void()> limit;
  if (GetParam().limitMemory)
    limit = [] {
      rlimit memory;
      memory.rlim_cur = memory.rlim_max = rlim_t(1) << 30;
      ::setrlimit(RLIMIT_AS, &memory);
    };
  const ReleaseModeRun run = RunInReleaseMode(dir_, limit);
  ASSERT_TRUE(run.ended) << "the start waits for ever";
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.errors;
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(Text("release").empty());
  // Nothing was written to the store.
  struct stat after {};
  ASSERT_EQ(::stat(store.c_str(), &after) == 0, hadStore);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, before.st_size);
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedStore, ::testing::ValuesIn(kDamages), ByName());

}  // namespace
}  // namespace quilo::test
