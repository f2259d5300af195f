// Files that must never reach the loader: a library cut short (the loader maps its segments past
// the end of the file and the first touch kills the program with SIGBUS), files that are no ELF
// library of this machine, FIFOs, folders; and list files that are no regular file or too large.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestLibraries.h"
#include "exthost/ExtensionList.h"
#include "language/ExtensionModules.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

class LibraryCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quilo-libcheck-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::create_directory(dir / "Extensions");
    std::ifstream in(testing::TestLibrary("QuiloTestExt.so"), std::ios::binary);
    library = Bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(library.size(), 8192u);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Put(const std::string &name, const Bytes &bytes) {
    const fs::path p = dir / "Extensions" / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return p.string();
  }
  // The real library with its first bytes only, as a copy broken off would leave it.
  Bytes Cut() const { return Bytes(library.begin(), library.begin() + 6000); }

  void WriteList(const std::vector<std::string> &files) {
    Bytes out;
    unsigned char record[kPlugInEntrySize];
    for (const std::string &f : files) {
      TPlugInEntry e;
      e.FileName.Assign(f);
      e.Name.Assign(f);
      e.Enabled = 1;
      PlugInEntryToBytes(e, record);
      out.insert(out.end(), record, record + sizeof record);
    }
    std::ofstream(dir / "vxdllin.dat", std::ios::binary).write(out.data(), std::streamsize(out.size()));
  }

  fs::path dir;
  Bytes library;
};

TEST_F(LibraryCheck, ATruncatedLibraryIsAFailedLoadNotACrash) {
  const std::string cut = Put("Cut.so", Cut());
  // In a child process, so that a crash shows as a failed test instead of ending the run.
  EXPECT_EXIT(
      {
        const uint32_t id = LoadExtensionModule(cut);
        std::exit(id == 0 && !LastExtensionLoadError().empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_NE(CheckExtensionLibraryFile(cut).find("past the end"), std::string::npos) << CheckExtensionLibraryFile(cut);
}

TEST_F(LibraryCheck, AListedTruncatedLibraryKeepsItsEntryWithHandleZero) {
  Put("Cut.so", Cut());
  Put("Good.so", library);
  WriteList({"Cut.so", "Good.so"});
  EXPECT_EXIT(
      {
        ExtensionHost host(dir);
        host.LoadExtensions();
        const bool ok = host.ExtensionList.size() == 2 && host.ExtensionList[0].Handle == 0 &&
                        host.ExtensionList[1].Handle != 0;
        host.UnloadExtensions();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(LibraryCheck, OnlyWholeSharedLibrariesOfThisMachinePass) {
  auto patched = [&](size_t offset, char value) {
    Bytes b = library;
    b[offset] = value;
    return b;
  };
  const struct {
    const char *name;
    Bytes bytes;
    bool passes;
  } cases[] = {
      {"Whole.so", library, true},
      {"Empty.so", {}, false},
      {"Text.so", Bytes{'h', 'e', 'l', 'l', 'o'}, false},
      {"HeaderOnly.so", Bytes(library.begin(), library.begin() + 64), false},
      {"Cut.so", Cut(), false},
      {"OtherClass.so", patched(4, sizeof(void *) == 8 ? 1 : 2), false},
      {"OtherByteOrder.so", patched(5, 2), false},
      {"OtherMachine.so", patched(18, char(library[18] + 1)), false},
      {"Executable.so", patched(16, 2), false},
  };
  for (const auto &c : cases) {
    const std::string why = CheckExtensionLibraryFile(Put(c.name, c.bytes));
    EXPECT_EQ(why.empty(), c.passes) << c.name << ": " << why;
  }
  fs::create_directory(dir / "Extensions" / "Folder.so");
  EXPECT_FALSE(CheckExtensionLibraryFile((dir / "Extensions" / "Folder.so").string()).empty());
  ASSERT_EQ(::mkfifo((dir / "Extensions" / "Fifo.so").c_str(), 0600), 0);
  EXPECT_FALSE(CheckExtensionLibraryFile((dir / "Extensions" / "Fifo.so").string()).empty());
  EXPECT_EQ(LoadExtensionModule((dir / "Extensions" / "Fifo.so").string()), 0u);
}

TEST_F(LibraryCheck, AListFileThatIsAFifoDoesNotHoldUpTheStart) {
  ASSERT_EQ(::mkfifo((dir / "vxdllin.dat").c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        ::alarm(10);  // without a writer an open of the FIFO would wait for ever
        ExtensionHost host(dir);
        const bool loaded = host.LoadExtensions();
        std::exit(!loaded && host.ExtensionList.empty() && !host.LastError().empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_fifo(dir / "vxdllin.dat"));  // refused, never deleted
}

TEST_F(LibraryCheck, AListFileThatIsADeviceOrTooLargeIsRefusedAndKept) {
  Put("Good.so", library);
  fs::create_symlink("/dev/zero", dir / "vxdllin.dat");
  ExtensionHost host(dir);
  EXPECT_FALSE(host.LoadExtensions());
  EXPECT_TRUE(host.ExtensionList.empty());
  fs::remove(dir / "vxdllin.dat");

  WriteList({"Good.so"});
  fs::resize_file(dir / "vxdllin.dat", kMaxExtensionListBytes + kPlugInEntrySize);  // sparse
  EXPECT_FALSE(host.LoadExtensions());
  EXPECT_TRUE(host.ExtensionList.empty());
  EXPECT_NE(host.LastError().find("too large"), std::string::npos) << host.LastError();
  EXPECT_EQ(fs::file_size(dir / "vxdllin.dat"), kMaxExtensionListBytes + kPlugInEntrySize);

  // The largest file the format may hold is still read.
  fs::resize_file(dir / "vxdllin.dat", kMaxExtensionListBytes);
  EXPECT_TRUE(host.LoadExtensions()) << host.LastError();
  ASSERT_EQ(host.ExtensionList.size(), 1u);
  EXPECT_NE(host.ExtensionList[0].Handle, 0u);
  host.UnloadExtensions();
}

}  // namespace
}  // namespace quilo
