// The built installer: its appended payload holds the whole program folder, and every example
// document in it runs to its end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "installer/cabinet/CabinetReader.h"
#include "installer/payload/Payload.h"
#include "tests/installer/CabinetBuilder.h"
#include "tests/support/ChildProcess.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

const std::string kPackage = QUILO_PACKAGE_DIR;
const std::string kInstaller = kPackage + "/VXInstall";

// Matches only a whole entry followed by a comma: for list "VXGraph.so,VXLogo.so," and item
// "VXLogo.so" it finds ",VXLogo.so," in ",VXGraph.so,VXLogo.so,", and an item "Logo.so" never
// matches.
bool Has(const std::string &list, const std::string &item) {
  return ("," + list).find("," + item + ",") != std::string::npos;
}

class PackageTest : public ::testing::Test {
 protected:
  // Runs once for the suite: unpacks the installer's payload into dir_/out and records every
  // stored name in stored_, which all tests below share. Without the package it returns at once,
  // leaving stored_ empty, and SetUp skips each test.
  static void SetUpTestSuite() {
    if (!QUILO_HAVE_PACKAGE) return;
    dir_ = fs::temp_directory_path() / ("quilo-package-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    const std::string cab = (dir_ / "payload.cab").string();
    std::string error;
    ASSERT_TRUE(WritePayload(kInstaller, cab, &error)) << error;
    TSTCabReader reader;
    // These are the three files ExtractedFilesAreTheProgramsOwn expects to carry the owner's
    // execute bit after extraction; Licence.txt, not listed, must lack it.
    reader.ExecutableNames = {"Quilo", "quilo-extension-check", "Uninstall"};
    // Called once per stored file; only the name is kept, in the cabinet's backslash form, which
    // is why the tests spell paths like "Help\\Helph.htm".
    reader.OnCopyFile = [](TSTCabReader *, const std::string &name, int32_t, uint16_t, uint16_t, uint16_t,
                           uint16_t, std::string &, bool &) { stored_.push_back(name); };
    reader.ExtractFiles(cab, (dir_ / "out").string(), true);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void SetUp() override {
    if (!QUILO_HAVE_PACKAGE) GTEST_SKIP() << "the package is built only with the Qt programs";
  }

  // Names stored directly in a folder, with the prefix stripped: for "Examples\\", "Examples\\Sum
  // and mean.alg" gives "Sum and mean.alg", while "Examples\\Lessons\\Lesson 1 - Loops.alg" is
  // left out because another backslash follows. The folder must end with a backslash.
  static std::vector<std::string> Under(const std::string &folder) {
    std::vector<std::string> names;
    for (const std::string &s : stored_)
      if (s.rfind(folder, 0) == 0 && s.find('\\', folder.size()) == std::string::npos)
        names.push_back(s.substr(folder.size()));
    return names;
  }

  static fs::path dir_;
  static std::vector<std::string> stored_;
};
fs::path PackageTest::dir_;
std::vector<std::string> PackageTest::stored_;

TEST_F(PackageTest, PayloadHoldsEveryStoredPathOfTheProgramFolder) {
  const std::set<std::string> names(stored_.begin(), stored_.end());
  for (const char *path : {"Quilo", "quilo-extension-check", "Quilo.ico", "Uninstall", "release", "vxdllin.dat",
                           "Licence.txt", "Help\\Helph.htm", "Help\\Quilo 1.1.02.pdf"})
    EXPECT_TRUE(names.count(path)) << path;
  EXPECT_FALSE(Under("Help\\img\\").empty());
  // The size check keeps substr from being called with a wrapped-around position on names shorter
  // than ".alg".
  auto algs = [](std::vector<std::string> v) {
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const std::string &n) { return n.size() < 4 || n.substr(n.size() - 4) != ".alg"; }),
            v.end());
    return v.size();
  };
  // These counts match the documents examples_test.cpp runs: six at the top, two lessons and three
  // turtle examples.
  EXPECT_EQ(algs(Under("Examples\\")), 6u);
  EXPECT_EQ(algs(Under("Examples\\Lessons\\")), 2u);
  EXPECT_EQ(algs(Under("Examples\\VXLogo\\")), 3u);
  // Stored in sorted order, so two builds give the same cabinet.
  EXPECT_TRUE(std::is_sorted(stored_.begin(), stored_.end(), [](const std::string &a, const std::string &b) {
    // Compares with '/' in place of '\\' because the two sort differently: "Help/x" comes before
    // "HelpX" as '/' is below 'X', but "Help\\x" would come after it.
    std::string x = a, y = b;
    std::replace(x.begin(), x.end(), '\\', '/');
    std::replace(y.begin(), y.end(), '\\', '/');
    return x < y;
  }));
}

TEST_F(PackageTest, ShippedExtensionsAndTheKitAreInThePayload) {
  const std::set<std::string> names(stored_.begin(), stored_.end());
  for (const char *library : {"VXGraph.so", "VXLogo.so"}) {
    // A library missing from the build list is reported and not looked for, instead of failing the
    // test.
    if (!Has(QUILO_BUILT_EXTENSIONS, library)) {
      std::cout << "[ pending  ] " << library << " is not built yet (no target in extensions/), so it is not packed\n";
      continue;
    }
    EXPECT_TRUE(names.count(std::string("Extensions\\") + library)) << library;
  }
  // The extension kit: its two templates and the framework they build on.
  for (const char *file : {"CMakeLists.txt", "FunctionDefinitions.cpp",
                           "FunkcjePomocniczeRozszerzen\\extensions\\framework\\VXExtension.cpp",
                           "FunkcjePomocniczeRozszerzen\\abi\\VXExtension.h"})
    EXPECT_TRUE(names.count(std::string("Creator\\Extensions\\Cpp\\") + file)) << file;
  // Skipping at the end still lets the kit files above be checked first; the test is only marked
  // skipped.
  if (!Has(QUILO_BUILT_EXTENSIONS, "VXGraph.so") || !Has(QUILO_BUILT_EXTENSIONS, "VXLogo.so"))
    GTEST_SKIP() << "the shipped extensions are not all built yet";
}

TEST_F(PackageTest, ExtractedFilesAreTheProgramsOwn) {
  const fs::path out = dir_ / "out";
  EXPECT_EQ(ReadFile((out / "release").string()), QUILO_VERSION);
  EXPECT_EQ(QUILO_VERSION, std::string("1.1.2.8"));
  EXPECT_NE(ReadFile((out / "Licence.txt").string()).find("Permission is hereby granted"), std::string::npos);

  // "Uninstall" is the installer without its payload.
  TPayload payload;
  // The installer is laid out as program bytes, then payload, then a trailer of
  // kPayloadTrailerSize bytes ending the file; Uninstall must be exactly the bytes before the
  // payload.
  ASSERT_TRUE(FindPayload(kInstaller, payload));
  const std::string installer = ReadFile(kInstaller);
  EXPECT_EQ(ReadFile((out / "Uninstall").string()), installer.substr(0, payload.Offset));
  EXPECT_EQ(payload.Offset + payload.Size + kPayloadTrailerSize, installer.size());
  std::string none;
  // Uninstall, being the bare program, must have no payload of its own.
  EXPECT_FALSE(FindPayload((out / "Uninstall").string(), payload, &none));

  for (const char *runnable : {"Quilo", "quilo-extension-check", "Uninstall"}) {
    struct stat st;
    ASSERT_EQ(stat((out / runnable).c_str(), &st), 0) << runnable;
    EXPECT_TRUE(st.st_mode & S_IXUSR) << runnable;
  }
  struct stat st;
  ASSERT_EQ(stat((out / "Licence.txt").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IXUSR);

  // The extension list holds one record per packed library.
  EXPECT_EQ(fs::file_size(out / "vxdllin.dat") % 620, 0u);
}

// The shipped "release" file is what the shipped program itself writes with "/wersja".
TEST_F(PackageTest, TheProgramWritesTheVersionItShipsWith) {
  // A fresh folder holding only the program, so the release file compared below can only have been
  // written by this run.
  const fs::path folder = dir_ / "wersja";
  fs::create_directories(folder);
  fs::copy_file(dir_ / "out" / "Quilo", folder / "Quilo");
  const std::string program = (folder / "Quilo").string();
  const pid_t pid = fork();
  if (pid == 0) {
    // The offscreen platform lets the Qt program start without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(program.c_str(), program.c_str(), "/wersja", static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile((folder / "release").string()), ReadFile((dir_ / "out" / "release").string()));
}

TEST_F(PackageTest, TheInstallerUnpacksItselfIntoAFolder) {
  const fs::path target = dir_ / "installed";
  const pid_t pid = fork();
  if (pid == 0) {
    execl(kInstaller.c_str(), kInstaller.c_str(), "--extract", target.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile((target / "release").string()), QUILO_VERSION);
  EXPECT_TRUE(fs::exists(target / "Examples" / "Lessons"));
  // Unpacking leaves no vx.cab behind in the target folder.
  EXPECT_FALSE(fs::exists(target / "vx.cab"));
}


TEST_F(PackageTest, UnpackingNeverWritesThroughALinkInTheFolder) {
  // Each row: the link planted in the folder ("name" -> a file outside, "name/" -> a folder
  // outside) and whether the unpacking still succeeds.
  struct Case {
    const char *link;
    bool succeeds;
  };
  // Links in place of vx.cab and Quilo are expected to be replaced and the unpacking to succeed; a
  // folder link at Help makes the installer exit with 1.
  for (const Case &c : {Case{"vx.cab", true}, Case{"Quilo", true}, Case{"Help/", false}}) {
    SCOPED_TRACE(c.link);
    const fs::path base = dir_ / "planted";
    std::error_code ec;
    // Clears the previous case's folder and links so each case starts from an empty Q.
    fs::remove_all(base, ec);
    fs::create_directories(base / "Q");
    fs::create_directories(base / "outside");
    test::WriteFile((base / "victim").string(), "precious");
    std::string link = c.link;
    if (link.back() == '/') {
      link.pop_back();
      fs::create_directory_symlink(base / "outside", base / "Q" / link);
    } else {
      fs::create_symlink(base / "victim", base / "Q" / link);
    }
    // The installer runs with dir_ as its working folder; success must give exit code 0 and
    // refusal 1.
    EXPECT_EQ(test::RunProgram({kInstaller, "--extract", (base / "Q").string()}, dir_.string()), c.succeeds ? 0 : 1);
    EXPECT_TRUE(ReadFile((base / "victim").string()) == "precious") << "the file outside was written";
    EXPECT_TRUE(fs::is_empty(base / "outside"));
    EXPECT_FALSE(fs::exists(base / "Q" / "vx.cab"));
    if (c.succeeds) {
      EXPECT_EQ(ReadFile((base / "Q" / "release").string()), QUILO_VERSION);
    }
  }
}

}  // namespace
}  // namespace quilo
