// A project written by the generator from the kit beside the built program is configured and
// built with CMake as its users do, loads through the host with the pasted name and description
// read back byte for byte, and its example function runs from an algorithm in quilo-run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "exthost/ExtensionList.h"
#include "exthost/ExtensionProject.h"
#include "language/BlockRecords.h"
#include "language/ExtensionCalls.h"
#include "language/text/Cp1250.h"
#include "tests/tools/RunnerProcess.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;

class ExtensionKitBuild : public test::RunnerTest {
 protected:
  // Runs a command with its output in a log file; the log when it fails.
  bool Shell(const std::string &command, std::string &log) {
    const std::string file = dir + "/command.log";
    const int status = std::system((command + " >" + test::Quote(file) + " 2>&1").c_str());
    log = test::Slurp(file);
    return status == 0;
  }

};

TEST_F(ExtensionKitBuild, GeneratedProjectBuildsLoadsAndRunsFromAnAlgorithm) {
  const fs::path kit = fs::path(QUILO_BIN_DIR) / kExtensionKitFolder;
  ASSERT_TRUE(ExtensionKitComplete(kit)) << kit;

  // A file name with blanks, every punctuation character the generator lets through and Polish
  // letters; a name with quotes, a backslash, "??" and Polish letters; a description of two lines.
  const std::string file = ExtensionLibraryFileName("My Kit !#&'()+,-.=@[]^_{}~ Łódź");
  ASSERT_EQ(ExtensionFileNameRefusal(file), "");
  TExtensionProject project;
  project.ProjectName = ExtensionProjectName(file);
  project.Name = Utf8ToCp1250("Kit \"quoted\" \\ back?" "?! Łódź");
  project.Description = Utf8ToCp1250("First line\r\nSecond \"line\" ąę");
  // A folder with blanks, square brackets, braces and "$" signs, which CMake's own files do not
  // quote.
  const fs::path source = fs::path(dir) / "project [folder] $HOME {x} $ (C)";
  ASSERT_EQ(ExtensionFolderRefusal(source), "");
  std::string error;
  ASSERT_TRUE(WriteExtensionProject(kit, source, project, error)) << error;

  const auto started = std::chrono::steady_clock::now();
  const std::string cmake = test::Quote(QUILO_CMAKE_COMMAND);
  const std::string build = (source / "build").string();
  std::string log;
  ASSERT_TRUE(Shell(cmake + " -S " + test::Quote(source.string()) + " -B " + test::Quote(build), log)) << log;
  ASSERT_TRUE(Shell(cmake + " --build " + test::Quote(build) + " --parallel 4", log)) << log;
  EXPECT_EQ(log.find("warning"), std::string::npos) << log;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[ measured ] configure and build of the generated project: " << seconds << " s\n";
  // A changed project file makes the build run CMake again, from the folder's name in its files.
  fs::last_write_time(source / kKitProjectFile, fs::file_time_type::clock::now());
  ASSERT_TRUE(Shell(cmake + " --build " + test::Quote(build) + " --parallel 4", log)) << log;
  EXPECT_NE(log.find("Configuring done"), std::string::npos) << log;

  const fs::path library = fs::path(build) / file;
  ASSERT_TRUE(fs::exists(library)) << log;
  const fs::path program = fs::path(dir) / "program";
  fs::create_directories(program / "Extensions");
  fs::copy_file(library, program / "Extensions" / file);

  // The host reads the pasted texts back exactly.
  ExtensionHost host(program);
  TPlugInEntry entry;
  entry.FileName.Assign(Utf8ToCp1250(file));
  host.ReadExtensionInfo(entry);
  ASSERT_NE(entry.Handle, 0u) << host.LastError();
  EXPECT_EQ(entry.Name.Text(), project.Name);
  EXPECT_EQ(entry.Description.Text(), project.Description);
  EXPECT_EQ(DllPobierzPierwszaFunkcje(entry.Handle), "Dodaj");
  EXPECT_EQ(DllPobierzOpisFunkcji(entry.Handle), "Dodaj(a, b) - the sum of two numbers");
  EXPECT_EQ(DllPobierzNastepnaFunkcje(entry.Handle), "");
  host.ReleaseExtension(entry);
  entry.Enabled = 1;
  host.ExtensionList.push_back(entry);
  ASSERT_TRUE(host.SaveExtensionList()) << host.LastError();

  const test::RunResult r =
      Run({"--program-dir", program.string(),
           WriteStraightProgram("a:=Dodaj(2, 3)\r\nb:=Dodaj(1.5, 2)\r\nc:=Dodaj(2147483647, 1)\r\nwrite a, b, c")});
  EXPECT_EQ(r.status, 0) << r.err;
  // An integer sum that leaves the integer range comes back real; real variables show four decimals.
  EXPECT_EQ(r.out, "a = 5\nb = 3.5000\nc = 2147483648.0000\n") << r.err;

  const test::RunResult bad = Run({"--program-dir", program.string(), WriteStraightProgram("a:=Dodaj('x')\r\nwrite a")});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("Dodaj needs two numbers"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out, "");
}

}  // namespace
}  // namespace quilo
