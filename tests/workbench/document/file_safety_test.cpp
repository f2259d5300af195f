// The readers open only regular files of a size their format can sensibly hold (a FIFO would
// block the start, a link to /dev/zero would grow memory without bound), and the writers
// replace files whole: through a temporary file, keeping symbolic links, clearing up after an
// interrupted save.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/workbench/document/TempDir.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/document/ConfigStore.h"
#include "workbench/document/FileBytes.h"

namespace quilo {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer reserves far more address space than any limit
#else
constexpr bool kSanitized = false;
#endif

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing::FileContents;
using testing::PutFile;
using testing::TempDir;

Bytes Document(const std::string &text) {
  Tobj b;
  b.Kind = bkPrzetwarzanie;
  b.Kod = text;
  b.Styl.NazwaCzcionki = "Courier New";
  Bytes out;
  EXPECT_TRUE(WriteAlgorithm({b}, "1.1.0.0", out));
  return out;
}

// What each reader does with a path; true when it read something.
struct Reader {
  const char *name;
  size_t limit;  // 0: looks at the first bytes only
  bool (*read)(const std::string &path);
};

// ctest lists a skipped case with its parameter: the reader's name, the same in every run.
void PrintTo(const Reader &r, std::ostream *os) { *os << r.name; }

const Reader kReaders[] = {
    {"document", kMaxAlgorithmFileBytes,
     [](const std::string &path) {
       TBlockArray blocks;
       int notices = 0;
       const bool ok = ReadAlgorithmFile(path, blocks, {}, [&](const std::string &, const std::string &text) {
         notices += text == kAlgFormatMessage;
       });
       EXPECT_EQ(notices, ok ? 0 : 1) << "a refused document gets the format notice";
       return ok;
     }},
    {"document test", 0, [](const std::string &path) { return IsAlgorithmFile(path); }},
    {"settings", kMaxConfigFileBytes, [](const std::string &path) {
       TConfig config(path);
       return config.LoadFromFile();
     }},
};

class ReaderCase : public ::testing::TestWithParam<Reader> {};

INSTANTIATE_TEST_SUITE_P(Readers, ReaderCase, ::testing::ValuesIn(kReaders), [](const auto &info) {
  std::string n = info.param.name;
  for (char &c : n)
    if (c == ' ') c = '_';
  return n;
});

TEST_P(ReaderCase, AFifoIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("f").c_str(), 0600), 0);
  const Reader r = GetParam();
  // In a child with an alarm: without a writer, opening the FIFO would wait for ever.
  EXPECT_EXIT(
      {
        ::alarm(10);
        std::exit(r.read(dir.File("f")) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_P(ReaderCase, ALinkToAnEndlessDeviceIsRefused) {
  TempDir dir;
  fs::create_symlink("/dev/zero", dir.File("z"));
  const Reader r = GetParam();
  EXPECT_EXIT(
      {
        ::alarm(10);
        rlimit memory;
        memory.rlim_cur = memory.rlim_max = rlim_t(512) << 20;
        if (!kSanitized) ::setrlimit(RLIMIT_AS, &memory);
        std::exit(r.read(dir.File("z")) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_P(ReaderCase, AFileLargerThanTheFormatSensiblyHoldsIsRefused) {
  if (GetParam().limit == 0) GTEST_SKIP() << "reads four bytes whatever the size";
  TempDir dir;
  const std::string path = dir.File("big");
  PutFile(path, std::string(GetParam().name) == "settings" ? Bytes{0, 0} : Document("x:=1"));
  const Reader r = GetParam();
  EXPECT_TRUE(r.read(path));
  fs::resize_file(path, r.limit + 1);  // sparse: costs no disk
  EXPECT_FALSE(r.read(path));
  EXPECT_EQ(fs::file_size(path), r.limit + 1);
}

TEST(FileReplace, SavingThroughALinkToAFileNotYetThereWritesTheTargetAndKeepsTheLink) {
  TempDir dir;
  fs::create_directory(dir.File("real"));
  fs::create_symlink("real/doc.alg", dir.File("doc.alg"));
  fs::create_symlink("doc.alg", dir.File("link2.alg"));  // a chain of relative links
  ASSERT_TRUE(WriteAlgorithmFile(dir.File("link2.alg"), {}, "1"));
  EXPECT_TRUE(fs::is_symlink(dir.File("doc.alg")));
  EXPECT_TRUE(fs::is_symlink(dir.File("link2.alg")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File("real/doc.alg"))));
  Bytes empty;
  ASSERT_TRUE(WriteAlgorithm({}, "1", empty));
  EXPECT_EQ(FileContents(dir.File("real/doc.alg")), empty);

  fs::create_symlink("loop.alg", dir.File("loop.alg"));
  EXPECT_FALSE(WriteAlgorithmFile(dir.File("loop.alg"), {}, "1"));
  EXPECT_TRUE(fs::is_symlink(dir.File("loop.alg")));
}

TEST(FileReplace, TemporaryFilesLeftByAnInterruptedSaveGoWithTheNextSave) {
  TempDir dir;
  const std::string doc = dir.File("doc.alg");
  const std::string leftovers[] = {doc + ".tmp999999999-0", doc + ".tmp" + std::to_string(::getpid()) + "-77"};
  // Not leftovers of this document, or a save of a program still running (pid 1 is).
  const std::string others[] = {doc + ".tmp1-0", doc + ".tmpx-1", doc + ".tmp999999999-", dir.File("other.alg.tmp999999999-0"),
                                dir.File("doc.alg.bak")};
  for (const std::string &f : leftovers) PutFile(f, {1, 2, 3});
  for (const std::string &f : others) PutFile(f, {1, 2, 3});
  ASSERT_TRUE(WriteAlgorithmFile(doc, {}, "1"));
  for (const std::string &f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
  for (const std::string &f : others) EXPECT_TRUE(fs::exists(f)) << f;
  // A failed save removes nothing.
  PutFile(leftovers[0], {1});
  fs::remove(doc);
  fs::create_directory(doc);
  EXPECT_FALSE(WriteAlgorithmFile(doc, {}, "1"));
  EXPECT_TRUE(fs::exists(leftovers[0]));
}

// Things a save may find in the place of its file.
struct Occupant {
  const char *name;
  bool (*make)(const std::string &path);
  bool optional = false;  // some machines allow no device nodes in scratch folders
};

const Occupant kOccupants[] = {
    {"FIFO", [](const std::string &path) { return ::mkfifo(path.c_str(), 0666) == 0; }},
    {"socket",
     [](const std::string &path) {
       const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
       const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
       if (fd >= 0) ::close(fd);
       return bound;
     }},
    // A null device of its own, as /dev/null is to a program run as root.
    {"device", [](const std::string &path) { return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
     true},
};

// The writers that replace files: the document and both settings files go the same way.
const struct {
  const char *name;
  bool (*save)(const std::string &path);
} kWriters[] = {
    {"document", [](const std::string &path) { return WriteAlgorithmFile(path, {}, "1"); }},
    {"settings",
     [](const std::string &path) {
       TConfig config(path);
       config.SetValue("dpNavigator", Variant::FromBool(true));
       return config.SaveToFile();
     }},
};

TEST(FileReplace, OnlyRegularFilesAreReplacedAlsoThroughALink) {
  for (const Occupant &o : kOccupants) {
    for (const bool throughLink : {false, true}) {
      for (const auto &writer : kWriters) {
        SCOPED_TRACE(std::string(o.name) + (throughLink ? " behind a link" : "") + ", " + writer.name);
        TempDir dir;
        const std::string target = dir.File("vxview.dat");
        if (!o.make(target)) {
          if (!o.optional) ADD_FAILURE() << "cannot make a " << o.name << ": " << std::strerror(errno);
          continue;
        }
        struct stat before;
        ASSERT_EQ(::lstat(target.c_str(), &before), 0);
        std::string path = target;
        if (throughLink) {
          path = dir.File("link.dat");
          fs::create_symlink("vxview.dat", path);
        }
        EXPECT_FALSE(writer.save(path));
        struct stat after;
        ASSERT_EQ(::lstat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        if (throughLink) {
          EXPECT_TRUE(fs::is_symlink(path));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), throughLink ? 2 : 1)
            << "no temporary file is left";
      }
    }
  }
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("doc.alg").c_str(), 0666), 0);
  std::string why;
  const Bytes empty;
  EXPECT_FALSE(ReplaceFileBytes(dir.File("doc.alg"), empty, &why));
  EXPECT_EQ(why, "cannot write " + dir.File("doc.alg") + ": not a regular file");
}

TEST(SettingsSave, AFullDiskLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.File("vxset.dat");
  {
    TConfig old(path);
    old.SetValue("NazwaCzcionki", Variant::FromText("Courier New"));
    ASSERT_TRUE(old.SaveToFile());
  }
  const Bytes before = FileContents(path);
  // The child can write only 4096 bytes to any file, the new settings need more.
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size;
        size.rlim_cur = size.rlim_max = 4096;
        ::setrlimit(RLIMIT_FSIZE, &size);
        bool saved;
        {
          // Gone before exit: the leak checker does not see the text inside a live value.
          TConfig config(path);
          config.SetValue("NazwaCzcionki", Variant::FromText(std::string(10000, 'x')));
          saved = config.SaveToFile();
        }
        std::exit(saved ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(FileContents(path), before);
  TConfig reread(path);
  EXPECT_TRUE(reread.LoadFromFile());
  EXPECT_EQ(reread.GetValue("NazwaCzcionki", Variant()).Text(), "Courier New");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(SettingsSave, ALinkedSettingsFileStaysALink) {
  TempDir dir;
  PutFile(dir.File("shared.dat"), {0, 0});
  fs::create_symlink("shared.dat", dir.File("vxview.dat"));
  TConfig config(dir.File("vxview.dat"));
  config.SetValue("dpNavigator", Variant::FromInt(-1));
  ASSERT_TRUE(config.SaveToFile());
  EXPECT_TRUE(fs::is_symlink(dir.File("vxview.dat")));
  TConfig reread(dir.File("shared.dat"));
  ASSERT_TRUE(reread.LoadFromFile());
  EXPECT_EQ(reread.GetValue("DPNAVIGATOR", Variant()).Int(), -1);
}

}  // namespace
}  // namespace quilo
