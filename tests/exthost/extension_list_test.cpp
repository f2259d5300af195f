#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "TestLibraries.h"
#include "tests/support/CaseNames.h"
#include "exthost/ExtensionList.h"
#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

TPlugInEntry Record(const std::string &file, uint8_t enabled, const std::string &name = "") {
  TPlugInEntry e;
  e.FileName.Assign(file);
  e.Name.Assign(name);
  e.Enabled = enabled;
  return e;
}

Bytes ToBytes(const std::vector<TPlugInEntry> &entries) {
  Bytes out;
  unsigned char buf[kPlugInEntrySize];
  for (const TPlugInEntry &e : entries) {
    PlugInEntryToBytes(e, buf);
    out.insert(out.end(), buf, buf + sizeof buf);
  }
  return out;
}

class ExtensionList : public ::testing::Test {
 protected:
  fs::path dir;
  fs::path log;

  void SetUp() override {
    char pattern[] = "/tmp/quilo-exthost-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::create_directory(dir / "Extensions");
    log = dir / "hooks.log";
    setenv("QUILO_TEST_EXTENSION_LOG", log.c_str(), 1);
    modulesBefore = LoadedExtensionModuleCount();
  }

  void TearDown() override {
    unsetenv("QUILO_TEST_EXTENSION_LOG");
    EXPECT_EQ(LoadedExtensionModuleCount(), modulesBefore) << "a test left a library loaded";
    fs::remove_all(dir);
  }

  void Install(const char *built, const std::string &as) {
    fs::copy_file(testing::TestLibrary(built), dir / "Extensions" / as);
  }
  void WriteFile(const fs::path &p, const Bytes &b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
  }
  Bytes ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  std::string Hooks() {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path ListFile() { return dir / "vxdllin.dat"; }
  // The handle that the one entry of the folder's list gets from a host's load; the host unloads
  // its libraries again.
  uint32_t HandleOfTheOneEntry() {
    ExtensionHost host(dir);
    EXPECT_TRUE(host.LoadExtensions());
    EXPECT_EQ(host.ExtensionList.size(), 1u);
    const uint32_t handle = host.ExtensionList.size() == 1 ? host.ExtensionList[0].Handle : 0;
    host.UnloadExtensions();
    return handle;
  }

  int modulesBefore = 0;
};

TEST_F(ExtensionList, LoadKeepsEnabledRecordsWhoseLibraryExistsAndStartsThem) {
  Install("QuiloTestExt.so", "A.so");
  Install("QuiloTestExt.so", "B.so");
  TPlugInEntry a = Record("A.so", 1, "A");
  a.Handle = 0xDEADBEEF;  // never trusted when read
  WriteFile(ListFile(), ToBytes({a, Record("B.so", 0), Record("Missing.so", 1)}));

  ExtensionHost host(dir);
  host.MainWindowHandle = 77;
  EXPECT_TRUE(host.LoadExtensions());
  ASSERT_EQ(host.ExtensionList.size(), 1u);
  TPlugInEntry &e = host.ExtensionList[0];
  EXPECT_EQ(e.FileName.Text(), "A.so");
  EXPECT_NE(e.Handle, 0xDEADBEEFu);
  EXPECT_TRUE(IsExtensionModuleLoaded(e.Handle));
  EXPECT_EQ(Hooks(), "I");

  std::string error;
  Variant handles;
  DllWykonajFunkcje(e.Handle, "Uchwyty", error, handles);
  EXPECT_EQ(handles.Text(), "0,77");  // both handles arrived before the start hook

  host.UnloadExtensions();
  EXPECT_EQ(Hooks(), "IZ");
  EXPECT_FALSE(IsExtensionModuleLoaded(e.Handle));
  EXPECT_EQ(host.ExtensionList.size(), 1u);
  host.UnloadExtensions();  // a second time reaches no library
  EXPECT_EQ(Hooks(), "IZ");
}

TEST_F(ExtensionList, FileNamesAreCodePage1250) {
  Install("QuiloTestExt.so", "\u0141\u00F3d\u017A.so");  // "Łódź.so" on disk
  WriteFile(ListFile(), ToBytes({Record("\xA3\xF3" "d\x9F.so", 1)}));
  EXPECT_NE(HandleOfTheOneEntry(), 0u);
}

TEST_F(ExtensionList, MissingFileIsAnEmptyListAndNothingIsWritten) {
  ExtensionHost host(dir);
  host.ExtensionList.push_back(Record("Old.so", 1));
  EXPECT_TRUE(host.LoadExtensions());
  EXPECT_TRUE(host.ExtensionList.empty());
  EXPECT_FALSE(fs::exists(ListFile()));
}

TEST_F(ExtensionList, LibraryThatFailsToLoadKeepsItsEntryWithHandleZero) {
  WriteFile(dir / "Extensions" / "Broken.so", Bytes(100, 0x42));
  TPlugInEntry r = Record("Broken.so", 1);
  r.Handle = 1234;
  WriteFile(ListFile(), ToBytes({r}));
  EXPECT_EQ(HandleOfTheOneEntry(), 0u);
}

TEST_F(ExtensionList, RoundTripKeepsEveryByteButTheHandle) {
  Install("QuiloTestExt.so", "Test.so");
  WriteFile(dir / "Extensions" / "Broken.so", Bytes(10, 0));
  Bytes file;
  for (const char *name : {"Test.so", "Broken.so"}) {
    Bytes rec(kPlugInEntrySize);
    for (size_t i = 0; i < rec.size(); ++i) rec[i] = (unsigned char)(i * 7 + 3);  // stray bytes everywhere
    TPlugInEntry e = PlugInEntryFromBytes(rec.data());
    e.Name.Assign("Nazwa \xB3\xB9");
    e.FileName.Assign(name);
    e.Enabled = 9;
    e.Used = 1;
    e.Handle = 0;
    PlugInEntryToBytes(e, rec.data());
    file.insert(file.end(), rec.begin(), rec.end());
  }
  WriteFile(ListFile(), file);

  ExtensionHost host(dir);
  ASSERT_TRUE(host.LoadExtensions());
  ASSERT_EQ(host.ExtensionList.size(), 2u);
  ASSERT_TRUE(host.SaveExtensionList());
  Bytes saved = ReadFile(ListFile());
  ASSERT_EQ(saved.size(), file.size());
  // The loaded library's record now holds its module id; the broken one still 0.
  const uint32_t id = host.ExtensionList[0].Handle;
  ASSERT_NE(id, 0u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(saved[616 + i], (unsigned char)(id >> (8 * i)));
  for (int i = 0; i < 4; ++i) saved[616 + i] = 0;
  EXPECT_EQ(saved, file);
  EXPECT_FALSE(fs::exists(dir / "vxdllin.dat.tmp"));
  host.UnloadExtensions();
}

TEST_F(ExtensionList, SavingAnEmptyListWritesAnEmptyFile) {
  WriteFile(ListFile(), Bytes(kPlugInEntrySize, 1));
  ExtensionHost host(dir);
  ASSERT_TRUE(host.SaveExtensionList());
  EXPECT_TRUE(fs::exists(ListFile()));
  EXPECT_EQ(fs::file_size(ListFile()), 0u);
}

TEST_F(ExtensionList, TruncatedFileLoadsWholeRecordsAndIsKept) {
  Install("QuiloTestExt.so", "A.so");
  Bytes file = ToBytes({Record("A.so", 1), Record("A.so", 1)});
  file.resize(kPlugInEntrySize + 300);
  WriteFile(ListFile(), file);
  ExtensionHost host(dir);
  EXPECT_FALSE(host.LoadExtensions());
  EXPECT_FALSE(host.LastError().empty());
  EXPECT_EQ(host.ExtensionList.size(), 1u);
  EXPECT_EQ(ReadFile(ListFile()), file);  // never deleted on a read problem
  host.UnloadExtensions();
}

TEST_F(ExtensionList, DamagedRecordsAreReadSafely) {
  Install("QuiloTestExt.so", "A.so");
  TPlugInEntry longName = Record("A.so", 1);
  longName.Name.Length = 255;  // beyond its 100-character area
  longName.FileName.Length = 4;
  TPlugInEntry escape = Record("../A.so", 1);
  TPlugInEntry inFolder = Record("Extensions/A.so", 1);
  TPlugInEntry noName = Record("", 1);
  TPlugInEntry dotdot = Record("..", 1);
  WriteFile(ListFile(), ToBytes({longName, escape, inFolder, noName, dotdot}));
  fs::copy_file(testing::TestLibrary("QuiloTestExt.so"), dir / "A.so");

  ExtensionHost host(dir);
  EXPECT_TRUE(host.LoadExtensions());
  ASSERT_EQ(host.ExtensionList.size(), 1u);
  EXPECT_EQ(host.ExtensionList[0].Name.Text().size(), 100u);
  host.UnloadExtensions();
}

TEST_F(ExtensionList, FailedSaveKeepsTheOldFileAndEmptiesTheList) {
  ExtensionHost host(dir);
  host.ExtensionList.push_back(Record("A.so", 1));
  fs::create_directory(ListFile());  // cannot be replaced by a file
  EXPECT_FALSE(host.SaveExtensionList());
  EXPECT_FALSE(host.LastError().empty());
  EXPECT_TRUE(host.ExtensionList.empty());
  EXPECT_TRUE(fs::is_directory(ListFile()));
  EXPECT_FALSE(fs::exists(dir / "vxdllin.dat.tmp"));

  // A list file of its own survives a write that cannot even start.
  fs::remove(ListFile());
  const Bytes old = ToBytes({Record("B.so", 1)});
  WriteFile(ListFile(), old);
  fs::create_directory(dir / "vxdllin.dat.tmp");
  host.ExtensionList.push_back(Record("A.so", 1));
  EXPECT_FALSE(host.SaveExtensionList());
  EXPECT_TRUE(host.ExtensionList.empty());
  EXPECT_EQ(ReadFile(ListFile()), old);
}

TEST_F(ExtensionList, ReadExtensionInfoLoadsWithoutStartingAndCutsTexts) {
  Install("QuiloTestExt.so", "Test.so");
  Install("QuiloRawExt.so", "Raw.so");
  ExtensionHost host(dir);

  TPlugInEntry test = Record("Test.so", 0);
  host.ReadExtensionInfo(test);
  EXPECT_TRUE(IsExtensionModuleLoaded(test.Handle));
  EXPECT_EQ(test.Name.Text(), "Pr\xF3" "bne \xB9\xEA\xB3\x9C\xBF\x9F\xE6\xF1");
  EXPECT_EQ(test.Description.Text(), "Rozszerzenie testowe\r\nDruga linia");
  EXPECT_EQ(Hooks(), "");  // not started
  std::string error;
  Variant handles;
  DllWykonajFunkcje(test.Handle, "Uchwyty", error, handles);
  EXPECT_EQ(handles.Text(), "0,0");

  // Reading again releases the earlier load first, so the library starts afresh.
  Variant counter;
  DllWykonajFunkcje(test.Handle, "Licznik", error, counter);
  const uint32_t old = test.Handle;
  const int loaded = LoadedExtensionModuleCount();
  host.ReadExtensionInfo(test);
  EXPECT_FALSE(IsExtensionModuleLoaded(old));
  EXPECT_EQ(LoadedExtensionModuleCount(), loaded);
  DllWykonajFunkcje(test.Handle, "Licznik", error, counter);
  EXPECT_TRUE(counter.Identical(Variant::FromInt(1)));

  TPlugInEntry raw = Record("Raw.so", 0);
  host.ReadExtensionInfo(raw);
  EXPECT_EQ(raw.Name.Text(), std::string(100, 'N'));
  EXPECT_EQ(raw.Description.Text(), std::string(254, 'O'));

  TPlugInEntry missing = Record("Missing.so", 0);
  missing.Name.Assign("stare");
  host.ReadExtensionInfo(missing);
  EXPECT_EQ(missing.Handle, 0u);
  EXPECT_EQ(missing.Name.Text(), "");
  EXPECT_EQ(missing.Description.Text(), "");

  // Unticking a library that was never started releases it without the shutdown hook.
  host.ReleaseExtension(test);
  host.ReleaseExtension(raw);
  EXPECT_EQ(test.Handle, 0u);
  EXPECT_EQ(Hooks(), "");
}

TEST_F(ExtensionList, UntickingAStartedLibraryShutsItDownFirst) {
  Install("QuiloTestExt.so", "A.so");
  WriteFile(ListFile(), ToBytes({Record("A.so", 1)}));
  ExtensionHost host(dir);
  ASSERT_TRUE(host.LoadExtensions());
  ASSERT_EQ(host.ExtensionList.size(), 1u);
  TPlugInEntry copy = host.ExtensionList[0];  // as a compiled program keeps it

  host.ExtensionList[0].Enabled = 0;
  host.ReleaseExtension(host.ExtensionList[0]);
  EXPECT_EQ(Hooks(), "IZ");
  EXPECT_EQ(host.ExtensionList[0].Handle, 0u);

  // The copy's id is stale: calls through it reach nothing.
  std::string error;
  Variant value = Variant::FromInt(3);
  DllWykonajFunkcje(copy.Handle, "Licznik", error, value);
  EXPECT_TRUE(value.Identical(Variant::FromInt(3)));
  DllZakonczRozszerzenie(copy.Handle);
  EXPECT_EQ(Hooks(), "IZ");

  host.UnloadExtensions();  // Handle 0: nothing more to shut down
  EXPECT_EQ(Hooks(), "IZ");
}

// Whatever stands at the temporary file's name (a link to a file elsewhere, a link to nowhere,
// a second name of a file elsewhere) is never written through: the list becomes a file of its
// own and the other file keeps its bytes.
TEST_F(ExtensionList, SavingNeverWritesThroughWhatStandsAtTheTemporaryName) {
  const fs::path elsewhere = dir / "elsewhere.txt";
  const fs::path temp = dir / "vxdllin.dat.tmp";
  const struct {
    const char *name;
    void (*plant)(const fs::path &elsewhere, const fs::path &temp);
  } cases[] = {
      {"link to a file", [](const fs::path &e, const fs::path &t) { fs::create_symlink(e, t); }},
      {"link to nowhere", [](const fs::path &e, const fs::path &t) { fs::create_symlink(e.string() + ".new", t); }},
      {"second name", [](const fs::path &e, const fs::path &t) { fs::create_hard_link(e, t); }},
  };
  for (const auto &c : cases) {
    const Bytes precious = {'k', 'e', 'e', 'p'};
    WriteFile(elsewhere, precious);
    fs::remove(elsewhere.string() + ".new");
    c.plant(elsewhere, temp);
    ExtensionHost host(dir);
    host.ExtensionList.push_back(Record("A.so", 1, "A"));
    EXPECT_TRUE(host.SaveExtensionList()) << c.name << ": " << host.LastError();
    EXPECT_EQ(ReadFile(elsewhere), precious) << c.name;
    EXPECT_FALSE(fs::exists(elsewhere.string() + ".new")) << c.name;
    EXPECT_FALSE(fs::is_symlink(ListFile())) << c.name;
    EXPECT_EQ(ReadFile(ListFile()), ToBytes({Record("A.so", 1, "A")})) << c.name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp))) << c.name;
    fs::remove(ListFile());
  }
}

// The workbench's start record: a library that ends the process while it is loaded and started,
// asked for its functions as the Insert menu asks, or finished and released, is left switched off
// at the next start.
class StartRecord : public ExtensionList {
 public:
  enum Run { Start, ListFunctions, Unload, Finish };

 protected:
  fs::path RecordFile() { return dir / kExtensionStartRecordName; }
  std::string RecordText() {
    const Bytes b = ReadFile(RecordFile());
    return std::string(b.begin(), b.end());
  }
  // A run of the workbench's host in a child process: loads the list, then reads the functions,
  // unloads it, or finishes it at the program's end when asked.
  void RunThatDies(Run run) {
    EXPECT_EXIT(
        {
          ExtensionHost host(dir);
          host.KeepStartRecord = true;
          host.LoadExtensions();
          if (run == ListFunctions)
            for (const TPlugInEntry &entry : host.ExtensionList) host.ReadFunctionList(entry);
          if (run == Unload) host.UnloadExtensions();
          if (run == Finish) host.FinishExtensions(std::chrono::milliseconds(300), 3);
          std::exit(0);
        },
        [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }, "")
        << "the library was to end the process";
  }
};

struct EndedRun {
  const char *name;
  const char *library;
  StartRecord::Run run;
  const char *record;  // the process that wrote it: its id and when it began
};
void PrintTo(const EndedRun &c, std::ostream *os) { *os << c.name; }

class EndedRunRecord : public StartRecord, public ::testing::WithParamInterface<EndedRun> {};

TEST_P(EndedRunRecord, ALibraryThatEndedTheRunIsSwitchedOffAtTheNextStartAndTheListSaved) {
  const EndedRun &c = GetParam();
  const bool atTheEnd = c.run == Unload || c.run == Finish;
  Install("QuiloTestExt.so", "Good.so");
  Install(c.library, c.library);
  TPlugInEntry faulty = Record(c.library, 1, "Faulty one");
  faulty.Padding[1] = 0x5A;  // bytes the host does not own stay as they are
  WriteFile(ListFile(), ToBytes({Record("Good.so", 1, "Good"), faulty}));

  RunThatDies(c.run);
  EXPECT_TRUE(std::regex_match(RecordText(), std::regex(c.record))) << RecordText();

  ExtensionHost host(dir);
  host.KeepStartRecord = true;
  EXPECT_TRUE(host.LoadExtensions()) << host.LastError();
  ASSERT_TRUE(host.SwitchedOff.has_value());
  EXPECT_EQ(host.SwitchedOff->FileName, c.library);
  EXPECT_EQ(host.SwitchedOff->Name, "Faulty one");
  EXPECT_EQ(host.SwitchedOff->WhileFinishing, atTheEnd);
  EXPECT_EQ(host.SwitchedOff->SaveError, "");
  ASSERT_EQ(host.ExtensionList.size(), 1u) << "only the good library started";
  EXPECT_EQ(host.ExtensionList[0].FileName.Text(), "Good.so");
  faulty.Enabled = 0;
  EXPECT_EQ(ReadFile(ListFile()), ToBytes({Record("Good.so", 1, "Good"), faulty})) << "only the tick changed";
  EXPECT_FALSE(fs::exists(RecordFile()));
  EXPECT_EQ(host.ReadFunctionList(host.ExtensionList[0]).size(), 12u);
  host.UnloadExtensions();
  EXPECT_FALSE(fs::exists(RecordFile())) << "a clean end leaves no record";

  // Told once: the next start finds nothing left over.
  EXPECT_TRUE(host.LoadExtensions());
  EXPECT_FALSE(host.SwitchedOff.has_value());
  host.UnloadExtensions();
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, EndedRunRecord,
    ::testing::Values(
        EndedRun{"CrashOnLoad", "CrashOnLoad.so", StartRecord::Start, "start [1-9][0-9]* [1-9][0-9]*\nCrashOnLoad\\.so\n"},
        EndedRun{"CrashInStart", "CrashInStart.so", StartRecord::Start,
                 "start [1-9][0-9]* [1-9][0-9]*\nCrashInStart\\.so\n"},
        // Asked for its functions as the Insert menu and the completion list ask at the start.
        EndedRun{"CrashInList", "CrashInList.so", StartRecord::ListFunctions,
                 "start [1-9][0-9]* [1-9][0-9]*\nCrashInList\\.so\n"},
        EndedRun{"CrashInEnd", "CrashInEnd.so", StartRecord::Unload, "end [1-9][0-9]* [1-9][0-9]*\nCrashInEnd\\.so\n"},
        // The end goes on without the library that does not come back from its finish.
        EndedRun{"HangInEnd", "HangInEnd.so", StartRecord::Finish, "end [1-9][0-9]* [1-9][0-9]*\nHangInEnd\\.so\n"}),
    quilo::test::ByName());

// Two programs starting at once: the record of the one still inside a library is no left-over.
TEST_F(StartRecord, TheRecordOfAProgramThatStillRunsIsLeftAlone) {
  Install("QuiloTestExt.so", "Good.so");
  Install("HangInStart.so", "Slow.so");
  const Bytes list = ToBytes({Record("Good.so", 1, "Good"), Record("Slow.so", 1, "Slow")});
  WriteFile(ListFile(), list);
  const pid_t first = ::fork();
  if (first == 0) {
    ExtensionHost host(dir);
    host.KeepStartRecord = true;
    host.LoadExtensions();  // stays inside Slow.so's start
    ::_exit(0);
  }
  ASSERT_GT(first, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!(fs::exists(RecordFile()) && RecordText().find("Slow.so") != std::string::npos) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string record = RecordText();
  EXPECT_TRUE(std::regex_match(record, std::regex("start " + std::to_string(first) + " [1-9][0-9]*\nSlow\\.so\n")))
      << record;

  // The second program: the library file is gone here, so that this start does not hang in it.
  fs::rename(dir / "Extensions" / "Slow.so", dir / "Slow.so");
  ExtensionHost second(dir);
  second.KeepStartRecord = true;
  EXPECT_TRUE(second.LoadExtensions());
  EXPECT_FALSE(second.SwitchedOff.has_value());
  ASSERT_EQ(second.ExtensionList.size(), 1u);
  EXPECT_EQ(second.ExtensionList[0].FileName.Text(), "Good.so");
  EXPECT_EQ(second.ReadFunctionList(second.ExtensionList[0]).size(), 12u);
  second.UnloadExtensions();
  EXPECT_EQ(ReadFile(ListFile()), list) << "nothing switched off";
  EXPECT_EQ(RecordText(), record) << "the record is neither removed nor written over";

  // Once that program has crashed, its record is a left-over.
  ::kill(first, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  fs::rename(dir / "Slow.so", dir / "Extensions" / "Slow.so");
  EXPECT_TRUE(second.LoadExtensions());
  ASSERT_TRUE(second.SwitchedOff.has_value());
  EXPECT_EQ(second.SwitchedOff->FileName, "Slow.so");
  EXPECT_FALSE(second.SwitchedOff->WhileFinishing);
  EXPECT_EQ(ReadFile(ListFile()), ToBytes({Record("Good.so", 1, "Good"), Record("Slow.so", 0, "Slow")}));
  EXPECT_FALSE(fs::exists(RecordFile()));
  second.UnloadExtensions();
}

TEST_F(StartRecord, ARecordOfALibraryTheListNoLongerHoldsGoesWithoutAWord) {
  Install("QuiloTestExt.so", "Good.so");
  const Bytes list = ToBytes({Record("Good.so", 1), Record("Off.so", 0)});
  WriteFile(ListFile(), list);
  WriteFile(RecordFile(), {'s', 't', 'a', 'r', 't', '\n', 'G', 'o', 'n', 'e', '.', 's', 'o', '\n'});
  ExtensionHost host(dir);
  host.KeepStartRecord = true;
  EXPECT_TRUE(host.LoadExtensions());
  EXPECT_FALSE(host.SwitchedOff.has_value());
  EXPECT_EQ(host.ExtensionList.size(), 1u);
  EXPECT_EQ(ReadFile(ListFile()), list);
  EXPECT_FALSE(fs::exists(RecordFile()));
  host.UnloadExtensions();

  // Nor does a file that is no record of ours.
  WriteFile(RecordFile(), {'G', 'o', 'o', 'd', '.', 's', 'o'});
  EXPECT_TRUE(host.LoadExtensions());
  EXPECT_FALSE(host.SwitchedOff.has_value());
  EXPECT_EQ(host.ExtensionList.size(), 1u);
  EXPECT_FALSE(fs::exists(RecordFile()));
  host.UnloadExtensions();
}

TEST_F(StartRecord, WithoutAWritableRecordLibrariesStartAsBefore) {
  Install("QuiloTestExt.so", "Good.so");
  WriteFile(ListFile(), ToBytes({Record("Good.so", 1)}));
  fs::create_directory(RecordFile());  // the record cannot be made, as in a read-only folder
  ExtensionHost host(dir);
  host.KeepStartRecord = true;
  EXPECT_TRUE(host.LoadExtensions());
  ASSERT_EQ(host.ExtensionList.size(), 1u);
  EXPECT_TRUE(IsExtensionModuleLoaded(host.ExtensionList[0].Handle));
  EXPECT_EQ(Hooks(), "I");
  host.UnloadExtensions();
  EXPECT_EQ(Hooks(), "IZ");
  fs::remove(RecordFile());

  // The tools keep no record at all.
  ExtensionHost tool(dir);
  EXPECT_TRUE(tool.LoadExtensions());
  EXPECT_EQ(tool.ExtensionList.size(), 1u);
  tool.UnloadExtensions();
  EXPECT_FALSE(fs::exists(RecordFile()));
}

TEST_F(StartRecord, AListThatCannotBeSavedKeepsTheRecordAndTheLibraryOff) {
  Install("CrashInStart.so", "Crash.so");
  const Bytes list = ToBytes({Record("Crash.so", 1)});
  WriteFile(ListFile(), list);
  WriteFile(RecordFile(), {'s', 't', 'a', 'r', 't', '\n', 'C', 'r', 'a', 's', 'h', '.', 's', 'o', '\n'});
  fs::create_directory(dir / "vxdllin.dat.tmp");  // the list cannot be replaced
  for (int start = 0; start < 2; ++start) {
    ExtensionHost host(dir);
    host.KeepStartRecord = true;
    EXPECT_TRUE(host.LoadExtensions());
    ASSERT_TRUE(host.SwitchedOff.has_value());
    EXPECT_NE(host.SwitchedOff->SaveError.find("vxdllin.dat"), std::string::npos) << host.SwitchedOff->SaveError;
    EXPECT_TRUE(host.ExtensionList.empty()) << "left off for this run";
    EXPECT_EQ(ReadFile(ListFile()), list);
    EXPECT_TRUE(fs::exists(RecordFile())) << "and for the next";
  }
}

}  // namespace
}  // namespace quilo
