/*
 * Tests the cabinet reader TSTCabReader against two kinds of input: MSZIP cabinets packed by the
 * gcab tool, and store-only cabinets built byte by byte with BuildStoreCabinet, which can hold
 * names, attributes, versions and next-cabinet links a tool would refuse. Each test gets its own
 * temporary root with "src" for gcab's input and "out" as the usual destination. Tests watch the
 * OnCabinetInfo, OnCopyFile and OnCloseFile handlers, read the extracted bytes, times and modes
 * back, and check the ESTCabinet code, OS error and message of each failure. The last tests cover
 * the FDI and FCI message texts, the exception message format and JoinPath.
 */
#include "installer/cabinet/CabinetReader.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "installer/cabinet/CabinetMessages.h"
#include "tests/installer/CabinetBuilder.h"
#include "tests/support/ChildProcess.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using test::BuildStoreCabinet;
using test::CabinetLayout;
using test::ReadFile;
using test::RunProgram;
using test::StoredEntry;
using test::WriteFile;

class CabinetReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep concurrent runs and separate tests apart, and a root
    // left by an earlier run is removed first.
    root_ = fs::temp_directory_path() / ("quilo-cab-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "src");
    fs::create_directories(root_ / "out");
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are added back before removal because tests leave read-only files behind; error
    // codes keep teardown from throwing.
    for (auto &e : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  std::string Path(const std::string &name) const { return (root_ / name).string(); }
  std::string Out() const { return Path("out"); }

  // A source tree of a few files, packed by gcab with MSZIP; stored names in the given order.
  std::string MakeGcabCabinet(const std::vector<std::pair<std::string, std::string>> &files) {
    // gcab runs inside "src", so names are stored relative to it, in argument order, with "/"
    // turned into "\\" as the first test expects.
    std::vector<std::string> args = {QUILO_GCAB, "-c", "-z", Path("t.cab")};
    for (const auto &[name, data] : files) {
      fs::create_directories(fs::path(Path("src/" + name)).parent_path());
      WriteFile(Path("src/" + name), data);
      args.push_back(name);
    }
    EXPECT_EQ(RunProgram(args, Path("src")), 0) << "gcab (from scripts/setup.sh) must be installed: " << QUILO_GCAB;
    return Path("t.cab");
  }

  std::string MakeStoreCabinet(const CabinetLayout &layout, const std::string &name = "store.cab") {
    WriteFile(Path(name), BuildStoreCabinet(layout));
    return Path(name);
  }

  // Deterministic text over a 14-character alphabet from a linear congruential step; the same seed
  // gives the same bytes, and the higher state bits are used because the low ones repeat quickly.
  static std::string Text(size_t bytes, unsigned seed) {
    std::string s(bytes, '\0');
    uint32_t x = seed;
    for (char &c : s) {
      x = x * 1103515245u + 12345u;
      c = char("abcdefgh \n0123"[(x >> 16) % 14]);
    }
    return s;
  }

  fs::path root_;
};

// The explicit length keeps the embedded NUL in the first file, and the 100000-byte file spans
// several 32768-byte blocks.
const std::vector<std::pair<std::string, std::string>> kTree = {
    {"Quilo", std::string("\x7f" "ELF binary\0\1\2", 15)},
    {"Examples/sum.alg", "sum"},
    {"Examples/Lessons/loops.alg", "loops"},
    {"Help/img/logo.png", std::string(100000, 'x')},
    {"release", "1.1.2.8"},
};

TEST_F(CabinetReaderTest, ExtractsEveryFileInStoredOrderWithItsBytesAndEvents) {
  std::vector<std::pair<std::string, std::string>> tree = kTree;
  // 300000 bytes of varied text make MSZIP produce many compressed blocks.
  tree.push_back({"big.bin", Text(300000, 7)});
  const std::string cab = MakeGcabCabinet(tree);

  TSTCabReader reader;
  std::vector<std::string> events;
  reader.OnCabinetInfo = [&](TSTCabReader *sender, const std::string &next, const std::string &disk,
                             const std::string &path, uint16_t, uint16_t, bool &) {
    EXPECT_EQ(sender, &reader);
    EXPECT_EQ(next, "");
    EXPECT_EQ(disk, "");
    // Path("") is the root with a trailing delimiter, the folder holding the cabinet.
    EXPECT_EQ(path, Path("") );
    events.push_back("info");
  };
  reader.OnCopyFile = [&](TSTCabReader *, const std::string &name, int32_t size, uint16_t, uint16_t, uint16_t,
                          uint16_t folder, std::string &destination, bool &) {
    EXPECT_EQ(folder, 0);
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // The destination offered is the output folder joined with the stored name, backslashes turned
    // to slashes.
    EXPECT_EQ(destination, Out() + "/" + slashed);
    events.push_back("copy " + name + " " + std::to_string(size));
  };
  reader.OnCloseFile = [&](TSTCabReader *, const std::string &name, uint16_t, uint16_t, uint16_t, uint16_t,
                           bool &exec, const std::string &destination, bool &) {
    EXPECT_FALSE(exec);
    EXPECT_TRUE(fs::exists(destination));
    events.push_back("close " + name);
  };
  reader.ExtractFiles(cab, Out(), false);

  // One info event, then a copy and close pair per file in stored order; stored names carry
  // backslashes and sizes are uncompressed lengths.
  std::vector<std::string> expected = {"info"};
  for (const auto &[name, data] : tree) {
    std::string stored = name;
    std::replace(stored.begin(), stored.end(), '/', '\\');
    expected.push_back("copy " + stored + " " + std::to_string(data.size()));
    expected.push_back("close " + stored);
  }
  EXPECT_EQ(events, expected);
  for (const auto &[name, data] : tree) EXPECT_EQ(ReadFile(Out() + "/" + name), data) << name;
}

TEST_F(CabinetReaderTest, KeepsTheStoredFileTimes) {
  const std::string cab = MakeGcabCabinet({{"a.txt", "a"}});
  // gcab stores the source's local time, which the reader takes as local time again.
  std::tm local{};
  // tm_mon 6 is July; tm_isdst -1 lets mktime pick daylight saving, matching how the reader reads
  // the stored local time back.
  local.tm_year = 2019 - 1900;
  local.tm_mon = 6;
  local.tm_mday = 21;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 30;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("src/a.txt").c_str(), times, 0), 0);
  // The cabinet is packed again so it carries the changed time; the path returned earlier still
  // names it.
  RunProgram({QUILO_GCAB, "-c", "-z", Path("t.cab"), "a.txt"}, Path("src"));

  TSTCabReader reader;
  reader.ExtractFiles(cab, Out(), true);
  struct stat st;
  ASSERT_EQ(stat((Out() + "/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, when);
}

TEST_F(CabinetReaderTest, StoreOnlyCabinetGivesItsBytesTimesAndExecutableMarks) {
  CabinetLayout layout;
  layout.files = {{"bin\\tool", "#!/bin/sh\nexit 0\n"}, {"data.txt", Text(70000, 3)}};
  const std::string cab = MakeStoreCabinet(layout);
  TSTCabReader reader;
  // The stored name uses a backslash while ExecutableNames holds the slashed form, so the match
  // happens after conversion.
  reader.ExecutableNames = {"bin/tool"};
  reader.ExtractFiles(cab, Out(), true);

  EXPECT_EQ(ReadFile(Out() + "/bin/tool"), layout.files[0].data);
  EXPECT_EQ(ReadFile(Out() + "/data.txt"), layout.files[1].data);
  struct stat st;
  ASSERT_EQ(stat((Out() + "/bin/tool").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  ASSERT_EQ(stat((Out() + "/data.txt").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IXUSR);
  // These fields are the builder's default stamp, 2020-03-14 15:09:26: year 120 counts from 1900
  // and month 2 is March.
  std::tm local{};
  local.tm_year = 120;
  local.tm_mon = 2;
  local.tm_mday = 14;
  local.tm_hour = 15;
  local.tm_min = 9;
  local.tm_sec = 26;
  local.tm_isdst = -1;
  EXPECT_EQ(st.st_mtim.tv_sec, std::mktime(&local));
}

TEST_F(CabinetReaderTest, IsCabinetCountsFilesAndTellsOtherFilesApart) {
  const std::string cab = MakeGcabCabinet(kTree);
  TSTCabReader reader;
  FDICABINETINFO info;
  ASSERT_TRUE(reader.IsCabinet(cab, info));
  // gcab puts every file into one folder, and cbCabinet must equal the file's size.
  EXPECT_EQ(info.cFiles, kTree.size());
  EXPECT_EQ(info.cFolders, 1);
  EXPECT_EQ(info.cbCabinet, int32_t(fs::file_size(cab)));
  EXPECT_FALSE(info.hasnext);

  WriteFile(Path("plain.txt"), "This is not a cabinet at all, only text.");
  FDICABINETINFO untouched;
  // A sentinel count shows that a file that is not a cabinet leaves the info untouched.
  untouched.cFiles = 77;
  EXPECT_FALSE(reader.IsCabinet(Path("plain.txt"), untouched));
  EXPECT_EQ(untouched.cFiles, 77);

  // A missing file throws EOSError rather than returning false.
  try {
    reader.IsCabinet(Path("missing.cab"), info);
    FAIL() << "no exception";
  } catch (const EOSError &e) {
    EXPECT_EQ(e.ErrorCode, ENOENT);
    EXPECT_EQ(std::string(e.what()), "System Error.  Code: 2.\r\n" + SystemErrorText(ENOENT));
  }
}

// The exception of one extraction, or none.
struct Failure {
  bool raised = false;
  int code = 0;
  int os = 0;
  std::string message;
};

// Only ESTCabinet is caught; any other exception escapes and fails the test.
Failure ExtractCatching(TSTCabReader &reader, const std::string &cab, const std::string &out) {
  Failure f;
  try {
    reader.ExtractFiles(cab, out, true);
  } catch (const ESTCabinet &e) {
    f = {true, e.ErrorCode, e.OsError, e.what()};
    EXPECT_TRUE(e.ErrorPresent);
    EXPECT_FALSE(e.FromFci);
  }
  return f;
}

TEST_F(CabinetReaderTest, MissingCabinetNamesTheOsError) {
  TSTCabReader reader;
  const Failure f = ExtractCatching(reader, Path("nowhere.cab"), Out());
  ASSERT_TRUE(f.raised);
  EXPECT_EQ(f.code, FDIERROR_CABINET_NOT_FOUND);
  EXPECT_EQ(f.os, ENOENT);
  // Format: the FDI text and code in four hex digits, then on a second line the OS text and errno,
  // here ENOENT as 0x0002.
  EXPECT_EQ(f.message, "Cabinet not found [0x0001].\r\n" + SystemErrorText(ENOENT) + " [0x0002].");
}

TEST_F(CabinetReaderTest, DamagedCabinetsAreRefused) {
  const std::string cab = MakeGcabCabinet({{"big.bin", Text(200000, 11)}});
  const std::string good = ReadFile(cab);
  struct Case {
    const char *what;
    std::string bytes;
    int code;
  };
  std::string flipped = good;
  // 64 bytes in the middle are changed inside the compressed data, so the header still reads and
  // decompression fails.
  for (size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) flipped[i] = char(flipped[i] ^ 0x5A);
  std::string version = good;
  // Byte 25 is the major version in the cabinet header.
  version[25] = 2;
  const Case cases[] = {
      {"compressed bytes changed", flipped, FDIERROR_MDI_FAIL},
      {"cut in its data", good.substr(0, good.size() / 2), FDIERROR_CORRUPT_CABINET},
      {"cut in its header", good.substr(0, 20), FDIERROR_NOT_A_CABINET},
      {"text, no cabinet", "Hello, this is not a cabinet file, just some text.", FDIERROR_NOT_A_CABINET},
      {"unknown major version", version, FDIERROR_UNKNOWN_CABINET_VERSION},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Path("bad.cab"), c.bytes);
    TSTCabReader reader;
    const Failure f = ExtractCatching(reader, Path("bad.cab"), Out());
    ASSERT_TRUE(f.raised);
    EXPECT_EQ(f.code, c.code);
    char head[16];
    // The check covers only the prefix: " [0x" plus four digits and "]" is 9 characters after the
    // text.
    std::snprintf(head, sizeof head, " [0x%.4X]", c.code);
    EXPECT_EQ(f.message.substr(0, FdiErrorText(c.code).size() + 9), FdiErrorText(c.code) + head);
  }
}

TEST_F(CabinetReaderTest, DestinationUnderARegularFileFailsWithTheOsError) {
  const std::string cab = MakeGcabCabinet({{"sub/a.txt", "a"}});
  WriteFile(Path("blocker"), "I am a file");
  TSTCabReader reader;
  const Failure f = ExtractCatching(reader, cab, Path("blocker"));
  ASSERT_TRUE(f.raised);
  EXPECT_EQ(f.code, FDIERROR_USER_ABORT);
  // Creating "sub" under a regular file fails with ENOTDIR, 0x0014, reported as a user abort
  // carrying the OS error.
  EXPECT_EQ(f.os, ENOTDIR);
  EXPECT_EQ(f.message, "FDI aborted [0x000B].\r\n" + SystemErrorText(ENOTDIR) + " [0x0014].");
  EXPECT_EQ(ReadFile(Path("blocker")), "I am a file");
}

TEST_F(CabinetReaderTest, AnAbortFromAnyEventStopsTheExtraction) {
  const std::string cab = MakeGcabCabinet({{"one.txt", "1"}, {"two.txt", "2"}});
  struct Case {
    const char *event;
    bool secondWritten;
  };
  for (const Case &c : {Case{"cabinet info", false}, Case{"copy file", false}, Case{"close file", false}}) {
    SCOPED_TRACE(c.event);
    fs::remove_all(Out());
    TSTCabReader reader;
    // Each case sets only one handler to abort and uses a fresh reader and an emptied output
    // folder.
    const std::string event = c.event;
    if (event == "cabinet info")
      reader.OnCabinetInfo = [](TSTCabReader *, const std::string &, const std::string &, const std::string &,
                                uint16_t, uint16_t, bool &abort) { abort = true; };
    if (event == "copy file")
      reader.OnCopyFile = [](TSTCabReader *, const std::string &, int32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                             std::string &, bool &abort) { abort = true; };
    if (event == "close file")
      reader.OnCloseFile = [](TSTCabReader *, const std::string &, uint16_t, uint16_t, uint16_t, uint16_t, bool &,
                              const std::string &, bool &abort) { abort = true; };
    const Failure f = ExtractCatching(reader, cab, Out());
    ASSERT_TRUE(f.raised);
    EXPECT_EQ(f.code, FDIERROR_USER_ABORT);
    EXPECT_EQ(f.os, 0);
    // An abort from a handler has no OS error, so the message has no second line.
    EXPECT_EQ(f.message, "FDI aborted [0x000B]");
    EXPECT_FALSE(fs::exists(Out() + "/two.txt"));
  }
}

TEST_F(CabinetReaderTest, ReadOnlyDestinationsFollowTheOption) {
  const std::string cab = MakeGcabCabinet({{"a.txt", "new"}});
  for (bool keep : {true, false}) {
    // The trace names the option under test.
    SCOPED_TRACE(keep ? "croDontOverwriteReadOnlyFiles" : "no options");
    fs::remove_all(Out());
    fs::create_directories(Out());
    WriteFile(Out() + "/a.txt", "old content, longer");
    chmod((Out() + "/a.txt").c_str(), 0444);
    TSTCabReader reader;
    if (keep) reader.Options.insert(croDontOverwriteReadOnlyFiles);
    int closes = 0;
    reader.OnCloseFile = [&](TSTCabReader *, const std::string &, uint16_t, uint16_t, uint16_t, uint16_t, bool &,
                             const std::string &, bool &) { ++closes; };
    reader.ExtractFiles(cab, Out(), true);
    EXPECT_EQ(ReadFile(Out() + "/a.txt"), keep ? "old content, longer" : "new");
    // A read-only file kept by the option is skipped, so no close event follows.
    EXPECT_EQ(closes, keep ? 0 : 1);
    struct stat st;
    ASSERT_EQ(stat((Out() + "/a.txt").c_str(), &st), 0);
    // Overwritten, it takes the cabinet's attributes (gcab stores "archive" only).
    EXPECT_EQ((st.st_mode & S_IWUSR) != 0, !keep);
  }
}

TEST_F(CabinetReaderTest, StoredReadOnlyAttributeMakesTheFileReadOnly) {
  CabinetLayout layout;
  layout.files = {{"locked.txt", "locked"}};
  // 0x21 is the archive bit plus the read-only bit.
  layout.files[0].attribs = 0x21;
  const std::string cab = MakeStoreCabinet(layout);
  TSTCabReader reader;
  reader.ExtractFiles(cab, Out(), true);
  struct stat st;
  ASSERT_EQ(stat((Out() + "/locked.txt").c_str(), &st), 0);
  // Every write bit is cleared, not just the owner's.
  EXPECT_EQ(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);
  // A second extraction overwrites it all the same.
  reader.ExtractFiles(cab, Out(), true);
  EXPECT_EQ(ReadFile(Out() + "/locked.txt"), "locked");
}

TEST_F(CabinetReaderTest, HandlerCanSkipOrRedirectFiles) {
  const std::string cab = MakeGcabCabinet({{"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}});
  TSTCabReader reader;
  std::vector<std::string> closed;
  reader.OnCopyFile = [&](TSTCabReader *, const std::string &name, int32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                          std::string &destination, bool &) {
    // Clearing the destination skips the file; replacing it redirects the write, creating the
    // missing folder.
    if (name == "one.txt") destination.clear();
    if (name == "two.txt") destination = Path("elsewhere/2.txt");
  };
  reader.OnCloseFile = [&](TSTCabReader *, const std::string &name, uint16_t, uint16_t, uint16_t, uint16_t, bool &,
                           const std::string &destination, bool &) { closed.push_back(name + ">" + destination); };
  reader.ExtractFiles(cab, Out(), true);
  EXPECT_FALSE(fs::exists(Out() + "/one.txt"));
  EXPECT_EQ(ReadFile(Path("elsewhere/2.txt")), "2");
  EXPECT_EQ(ReadFile(Out() + "/three.txt"), "3");
  // The skipped file gets no close event; the others report the destination actually used.
  EXPECT_EQ(closed, (std::vector<std::string>{"two.txt>" + Path("elsewhere/2.txt"),
                                              "three.txt>" + Out() + "/three.txt"}));
}

TEST_F(CabinetReaderTest, HostileStoredNamesAreRefusedBeforeAnythingIsWritten) {
  // Parent steps with either separator, absolute and drive paths, a leading backslash and a
  // control character.
  const char *names[] = {"../evil.txt",   "/tmp/evil.txt", "\\evil.txt",     "C:evil.txt",
                         "a\\..\\..\\evil.txt", "sub/../../evil.txt", "bad\x01name.txt", "..",
                         "ok/..\\..\\evil.txt"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    fs::remove_all(Out());
    fs::create_directories(Out() + "/deep");
    CabinetLayout layout;
    // The bad name comes second, so a missing first.txt shows names are checked before any file is
    // written.
    layout.files = {{"first.txt", "first"}, {name, "evil"}};
    const std::string cab = MakeStoreCabinet(layout);
    TSTCabReader reader;
    const Failure f = ExtractCatching(reader, cab, Out() + "/deep");
    ASSERT_TRUE(f.raised);
    EXPECT_EQ(f.code, FDIERROR_CORRUPT_CABINET);
    EXPECT_EQ(f.message, "Cabinet file is corrupt [0x0004]");
    EXPECT_FALSE(fs::exists(Out() + "/evil.txt"));
    EXPECT_FALSE(fs::exists(Path("evil.txt")));
    EXPECT_FALSE(fs::exists(Out() + "/deep/first.txt"));
  }
  // Backslash-separated names and ".." inside a longer component are accepted.
  EXPECT_TRUE(IsSafeStoredName("Examples\\Lessons\\loops.alg"));
  EXPECT_TRUE(IsSafeStoredName("Help/img/a..b.png"));
}

TEST_F(CabinetReaderTest, MissingNextCabinetEndsAfterTheFirstWithoutError) {
  CabinetLayout layout;
  layout.files = {{"a.txt", "a"}};
  layout.nextCabinet = "part2.cab";
  const std::string cab = MakeStoreCabinet(layout);
  TSTCabReader reader;
  std::vector<std::string> infos;
  reader.OnCabinetInfo = [&](TSTCabReader *, const std::string &next, const std::string &disk, const std::string &,
                             uint16_t setId, uint16_t number, bool &) {
    infos.push_back(next + "|" + disk + "|" + std::to_string(setId) + "|" + std::to_string(number));
  };
  reader.ExtractFiles(cab, Out(), false);
  // 4660 is the 0x1234 set id the builder writes and 0 its cabinet number; "disk2" is the layout's
  // default disk name.
  EXPECT_EQ(infos, std::vector<std::string>{"part2.cab|disk2|4660|0"});
  EXPECT_EQ(ReadFile(Out() + "/a.txt"), "a");
  FDICABINETINFO info;
  ASSERT_TRUE(reader.IsCabinet(cab, info));
  EXPECT_TRUE(info.hasnext);
}

TEST_F(CabinetReaderTest, NextCabinetNamedInTheHeaderIsExtractedToo) {
  CabinetLayout second;
  second.files = {{"b.txt", "b"}};
  // The linked cabinet is written first, in the same folder as the one naming it.
  MakeStoreCabinet(second, "part2.cab");
  CabinetLayout first;
  first.files = {{"a.txt", "a"}};
  first.nextCabinet = "part2.cab";
  const std::string cab = MakeStoreCabinet(first, "part1.cab");
  TSTCabReader reader;
  // With false the reader follows the link to part2.cab; with true it stops after the first
  // cabinet.
  reader.ExtractFiles(cab, Out(), false);
  EXPECT_EQ(ReadFile(Out() + "/b.txt"), "b");
  fs::remove_all(Out());
  reader.ExtractFiles(cab, Out(), true);
  EXPECT_FALSE(fs::exists(Out() + "/b.txt"));
}

// Each side has one text for every code it defines and a general text for any other code.
TEST(CabinetMessages, ErrorTextsOfBothSides) {
  // A message function, how many codes it defines from zero and the text it gives any other code.
  struct Side {
    std::string (*text)(int);
    int codes;
    std::string general;
  };
  // FDI defines codes 0 to 11 and FCI 0 to 8.
  for (const Side &side : {Side{FdiErrorText, 12, "FDI error"}, Side{FciErrorText, 9, "FCI error"}}) {
    std::set<std::string> seen;
    for (int code = 0; code < side.codes; ++code) {
      const std::string text = side.text(code);
      EXPECT_NE(text, side.general) << side.general << " code " << code;
      ASSERT_FALSE(text.empty()) << side.general << " code " << code;
      EXPECT_TRUE(text[0] >= 'A' && text[0] <= 'Z') << text;
      // Texts carry no period or line break because the exception message adds those itself.
      EXPECT_EQ(text.find_first_of(".\r\n"), std::string::npos) << text;
      EXPECT_TRUE(seen.insert(text).second) << text;
    }
    // Negative, one past the last, further past and far out of range all fall back to the general
    // text.
    for (int code : {-1, side.codes, side.codes + 1, 0x12345}) EXPECT_EQ(side.text(code), side.general) << code;
    EXPECT_EQ(side.text(0), "No error");
  }
  EXPECT_EQ(FdiErrorText(1), "Cabinet not found");
  EXPECT_EQ(FdiErrorText(4), "Cabinet file is corrupt");
  EXPECT_EQ(FdiErrorText(8), "Failure writing to target file");
  EXPECT_EQ(FdiErrorText(9), "Cabinets in a set do not have the same RESERVE sizes");
  EXPECT_EQ(FdiErrorText(10), "Cabinet returned on fdintNEXT_CABINET is incorrect");
  EXPECT_EQ(FdiErrorText(11), "FDI aborted");
  EXPECT_EQ(FciErrorText(3), "Out of memory in FCI");
  EXPECT_EQ(FciErrorText(8), "Failure compressing data");
}

TEST(CabinetMessages, ExceptionMessageFormats) {
  struct Case {
    // ERF fields in order: operation code, OS error and whether an error is present, as checked
    // below.
    ERF erf;
    bool fci;
    std::string message;
  };
  // Codes take at least four hex digits, and more when larger; an OS error adds a second line;
  // with no error flagged only the general text remains.
  const Case cases[] = {
      {{4, 5, true}, false, "Cabinet file is corrupt [0x0004].\r\n" + SystemErrorText(5) + " [0x0005]."},
      {{4, 0, true}, false, "Cabinet file is corrupt [0x0004]"},
      {{99, 0, true}, false, "FDI error [0x0063]"},
      {{8, 28, true}, false, "Failure writing to target file [0x0008].\r\n" + SystemErrorText(28) + " [0x001C]."},
      {{0x12345, 0, true}, false, "FDI error [0x12345]"},
      {{8, 0, true}, true, "Failure compressing data [0x0008]"},
      {{4, 5, false}, false, "FDI error"},
      {{4, 5, false}, true, "FCI error"},
  };
  for (const Case &c : cases) {
    const ESTCabinet e(c.erf, c.fci);
    EXPECT_EQ(std::string(e.what()), c.message);
    EXPECT_EQ(e.ErrorCode, c.erf.erfOper);
    EXPECT_EQ(e.OsError, c.erf.erfType);
    EXPECT_EQ(e.ErrorPresent, c.erf.fError);
    EXPECT_EQ(e.FromFci, c.fci);
  }
}

TEST(CabinetPaths, JoinPathPutsOneDelimiterBetweenParts) {
  // One delimiter joins each pair whatever either side holds.
  EXPECT_EQ(JoinPath({"/dest/", "/a.txt"}), "/dest/a.txt");
  EXPECT_EQ(JoinPath({"/dest", "a.txt"}), "/dest/a.txt");
  EXPECT_EQ(JoinPath({"/dest/", "a.txt"}), "/dest/a.txt");
  EXPECT_EQ(JoinPath({"/dest", "/a.txt"}), "/dest/a.txt");
  // Empty parts add nothing, so all-empty parts give an empty path.
  EXPECT_EQ(JoinPath({"", "/dest", "", "sub", "a"}), "/dest/sub/a");
  EXPECT_EQ(JoinPath({"", ""}), "");
}

}  // namespace
}  // namespace quilo
