// The settings store is opened only when it is missing or a regular file of a sane size, and a
// write waits for the store's lock a bounded time: otherwise the store counts as unreadable or
// unwritable and the caller goes on. Each case runs in a child with an alarm, since the faults
// these guard against block for ever.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "platform/Registry.h"
#include "tests/support/TempFolder.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char kStoreText[] = "[1.0]\nIdVX=ABCDEFGHIJKLMNOP\n";

class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryFolder(QString::fromStdString(folder_.Path().string()));
    fs::create_directory(folder_.Path() / "Orvenda");
  }
  void TearDown() override {
    fs::permissions(folder_.Path() / "Orvenda", fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(folder_.Path(), fs::perms::owner_all, fs::perm_options::add);
    SetRegistryFolder({});
  }
  std::string Store() const { return folder_.File("Orvenda/VX.conf"); }
  void WriteStore(const std::string &text) const { std::ofstream(Store(), std::ios::binary) << text; }

  test::TempFolder folder_{"quilo-registry"};
};

TEST_F(RegistryStore, TheStoreLiesInTheConfigurationFolder) {
  EXPECT_EQ(RegistryFile().toStdString(), Store());
  const char *old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/quilo-config-of-a-test", 1);
  SetRegistryFolder({});
  EXPECT_EQ(RegistryFile().toStdString(), "/tmp/quilo-config-of-a-test/Orvenda/VX.conf");
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(RegistryStore, ARegularStoreAndOneBehindALinkAreReadAndWritten) {
  WriteStore(kStoreText);
  QString value;
  ASSERT_TRUE(RegistryKey("1.0").ReadString("IdVX", value));
  EXPECT_EQ(value, "ABCDEFGHIJKLMNOP");
  fs::rename(Store(), folder_.File("shared.conf"));
  fs::create_symlink("../shared.conf", Store());
  EXPECT_TRUE(RegistryKey("1.0").WriteString("Information", "Brak"));
  EXPECT_TRUE(fs::is_symlink(Store()));
  ASSERT_TRUE(RegistryKey("1.0").ReadString("Information", value));
  EXPECT_EQ(value, "Brak");
  ASSERT_TRUE(RegistryKey("1.0").ReadString("IdVX", value));
  EXPECT_EQ(value, "ABCDEFGHIJKLMNOP");
}

// What stands in the place of the store.
struct Damage {
  const char *name;
  void (*make)(const std::string &store);
};

const Damage kUnusableStores[] = {
    {"Fifo", [](const std::string &store) { ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); }},
    {"Folder", [](const std::string &store) { fs::create_directory(store); }},
    // Root could replace the device a link leads to: it gets a zero device of its own.
    {"LinkToAnEndlessDevice",
     [](const std::string &store) {
       std::string device = "/dev/zero";
       if (::geteuid() == 0) {
         device = store + ".zero";
         ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
       }
       fs::create_symlink(device, store);
     }},
    // Well formed, and one byte beyond the bound.
    {"TooLarge",
     [](const std::string &store) {
       std::string text = kStoreText;
       text += "Pad=";
       text += std::string(size_t(kMaxRegistryFileBytes) - text.size(), 'x');
       text += "\n";
       std::ofstream(store, std::ios::binary) << text;
       ASSERT_EQ(qint64(fs::file_size(store)), kMaxRegistryFileBytes + 1);
     }},
};

void PrintTo(const Damage &d, std::ostream *os) { *os << d.name; }

class UnusableStore : public RegistryStore, public ::testing::WithParamInterface<Damage> {};

TEST_P(UnusableStore, CountsAsUnreadableAndUnwritableAndIsLeftAsItWas) {
  GetParam().make(Store());
  struct stat before;  // of what a link leads to
  ASSERT_EQ(::stat(Store().c_str(), &before), 0);
  EXPECT_EXIT(
      {
        ::alarm(10);
        QString value = "kept";
        const bool read = RegistryKey("1.0").ReadString("IdVX", value);
        const bool written = RegistryKey("1.0").WriteString("IdVX", "QQQQQQQQQQQQQQQQ");
        std::exit(!read && !written && value == "kept" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  struct stat after;
  ASSERT_EQ(::stat(Store().c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(Stores, UnusableStore, ::testing::ValuesIn(kUnusableStores),
                         [](const auto &info) { return std::string(info.param.name); });

// A lock file that a program left behind when it ended without letting it go.
void LeaveStaleLock(const std::string &lock) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    QLockFile held(QString::fromStdString(lock));
    _exit(held.tryLock(0) ? 0 : 1);  // no unlock: the destructor does not run
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(lock));
}

struct Obstacle {
  const char *name;
  // Makes the lock impossible to take; a running lock is kept in *held.
  void (*make)(const std::string &lock, std::unique_ptr<QLockFile> *held);
  bool readOnlyFolder = false;  // root writes anywhere: the store is then tried as nobody
};

void PrintTo(const Obstacle &o, std::ostream *os) { *os << o.name; }

const Obstacle kObstacles[] = {
    {"FolderInThePlaceOfTheLock",
     [](const std::string &lock, std::unique_ptr<QLockFile> *) { fs::create_directories(lock + "/inside"); }},
    {"FifoInThePlaceOfTheLock",
     [](const std::string &lock, std::unique_ptr<QLockFile> *) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
    {"LockOfARunningProgram",
     [](const std::string &lock, std::unique_ptr<QLockFile> *held) {
       *held = std::make_unique<QLockFile>(QString::fromStdString(lock));
       ASSERT_TRUE((*held)->tryLock(0));
     }},
    {"StaleLockInAReadOnlyFolder",
     [](const std::string &lock, std::unique_ptr<QLockFile> *) {
       LeaveStaleLock(lock);
       const fs::perms readAndEnter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec;
       fs::permissions(fs::path(lock).parent_path(), readAndEnter);
       fs::permissions(fs::path(lock).parent_path().parent_path(), readAndEnter);
       // The user's own store, writable, in a folder that is not.
       const std::string store = (fs::path(lock).parent_path() / "VX.conf").string();
       if (::geteuid() == 0) {
         ASSERT_EQ(::chown(store.c_str(), 65534, 65534), 0);
       }
     },
     true},
};

class LockedStore : public RegistryStore, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(LockedStore, AWriteGivesUpAfterItsWaitAndReadsGoOn) {
  WriteStore(kStoreText);
  std::unique_ptr<QLockFile> held;
  GetParam().make(Store() + ".lock", &held);
  EXPECT_EXIT(
      {
        ::alarm(10);
        if (GetParam().readOnlyFolder && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
          std::exit(2);
        QString value;
        const bool read = RegistryKey("1.0", 200ms).ReadString("IdVX", value);
        const bool written = RegistryKey("1.0", 200ms).WriteString("Information", "Brak");
        std::exit(read && value == "ABCDEFGHIJKLMNOP" && !written ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  std::ifstream in(Store());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kStoreText);
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedStore, ::testing::ValuesIn(kObstacles),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RegistryStore, AStaleLockInAWritableFolderIsTakenOver) {
  WriteStore(kStoreText);
  LeaveStaleLock(Store() + ".lock");
  EXPECT_TRUE(RegistryKey("1.0", 200ms).WriteString("Information", "Brak"));
  QString value;
  ASSERT_TRUE(RegistryKey("1.0").ReadString("Information", value));
  EXPECT_EQ(value, "Brak");
}

}  // namespace
}  // namespace quilo
