// The project generator's files: the file-name rule, the escaping of pasted text, the kit check
// and the written project; and the "Extensions" folder helpers of the manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "TestLibraries.h"
#include "exthost/ExtensionFolder.h"
#include "exthost/ExtensionProject.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path &p, const std::string &bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("quilo-project-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST(ExtensionFileName, SoIsAppendedUnlessTheNameEndsInIt) {
  const struct {
    const char *typed, *file, *project;
  } cases[] = {
      {"MyExt", "MyExt.so", "MyExt"},
      {"a.b.SO", "a.b.SO", "a.b"},
      {"x.so", "x.so", "x"},
      {"x.So", "x.So", "x"},
      {"NewExtension.dll", "NewExtension.dll.so", "NewExtension.dll"},
      {"so", "so.so", "so"},
      {"", ".so", ""},
      {"my ext", "my ext.so", "my ext"},
  };
  for (const auto &c : cases) {
    const std::string file = ExtensionLibraryFileName(c.typed);
    EXPECT_EQ(file, c.file) << c.typed;
    EXPECT_EQ(ExtensionProjectName(file), c.project) << c.typed;
  }
}

// A name is measured twice: in characters of the code page (what a list record holds) and in the
// bytes the file system stores, where a Polish or accented letter takes two.
TEST(ExtensionFileName, TooLongForTheListOrTheFileSystemIsRefused) {
  std::string e126, e127;
  for (int i = 0; i < 126; ++i) e126 += "é";
  e127 = e126 + "é";
  const std::string listLimit = "The extension file name is longer than 254 characters.";
  const struct {
    std::string file, refusal;
  } cases[] = {
      {std::string(251, 'y') + ".so", ""},
      {std::string(252, 'y') + ".so", listLimit},
      {e126 + ".so", ""},  // 255 bytes
      {e127 + ".so", "The extension file name takes 257 bytes in the file system, which allows at most 255."},
  };
  for (const auto &c : cases) EXPECT_EQ(ExtensionFileNameRefusal(c.file), c.refusal) << c.file.size() << " bytes";
}

// Folders in which CMake itself cannot build are refused; brackets in pairs, "$" without a
// variable reference, blanks and the other punctuation build (the kit's build test builds in
// such a folder, and builds again after its project file changed).
TEST(ExtensionFolder, FoldersCMakeCannotBuildInAreRefused) {
  const struct {
    const char *folder;
    bool refused;
  } cases[] = {
      {"/home/u/project [1] $HOME {x} $ !%&'()+,<=>@^`{}~ Łódź", false},
      {"/home/u/a[b[c]]d", false},
      {"relative/[x]", false},
      {"/home/u/Projects (C)/MyExt", false},
      {"/home/u/$ENV/$CACHE/{x}/$", false},
      {"/home/u/a\"b", true},
      {"/home/u/a\\b", true},
      {"/home/u/a;b", true},
      {"/home/u/a|b", true},
      {"/home/u/a:b", true},
      {"/home/u/a*b", true},
      {"/home/u/a?b", true},
      {"/home/u/$(x)", true},
      {"/home/u/a[b", true},
      {"/home/u/a]b[c", true},
      {"/home/u/a\tb", true},
      {"/home/u/a\nb", true},
      // make reads "#" as the start of a comment in the makefiles' variables.
      {"/home/u/Projects (C#)/MyExt", true},
      {"/home/u/it's #1", true},
      {"/home/u/#1/MyExt", true},
      // CMake's compiler checks expand a variable reference in the build folder's path.
      {"/home/u/${x}", true},
      {"/home/u/a${x", true},
      {"/home/u/$ENV{HOME}", true},
      {"/home/u/$CACHE{x}", true},
  };
  for (const auto &c : cases) {
    const std::string refusal = ExtensionFolderRefusal(c.folder);
    EXPECT_EQ(!refusal.empty(), c.refused) << c.folder << ": " << refusal;
    if (c.refused) {
      EXPECT_NE(refusal.find("Choose another directory."), std::string::npos) << c.folder;
    }
  }
}

TEST(ExtensionProjectText, PastedTextIsEscapedForItsLanguage) {
  EXPECT_EQ(CppStringLiteralText("A\r\nB"), "A\\r\\nB");
  EXPECT_EQ(CppStringLiteralText("say \"hi\" \\ there"), "say \\\"hi\\\" \\\\ there");
  EXPECT_EQ(CppStringLiteralText("tab\there"), "tab\\there");
  EXPECT_EQ(CppStringLiteralText(std::string("\x01" "7\x7F", 3)), "\\0017\\177") << "octal escapes end where they must";
  EXPECT_EQ(CppStringLiteralText("\xA3\xF3\xBF\xEA"), "\xA3\xF3\xBF\xEA") << "code page bytes kept";
  EXPECT_EQ(CppStringLiteralText("?" "?=x?"), "?\\?=x?") << "no trigraph";
  EXPECT_EQ(CMakeQuotedText("My \"Ext\" ${HOME} \\x;y"), "My \\\"Ext\\\" \\${HOME} \\\\x;y");
  EXPECT_EQ(CMakeQuotedText("a\nb"), "a\\nb");
}

class ExtensionProjectTest : public TempFolder {
 protected:
  // A kit of our own, so the generator's rules are seen on small templates.
  void MakeKit(const std::string &definitions = "const char *N = \"[Enter an extension name here]\";\n"
                                                "const char *D = \"[Enter an extension description here]\";\n") {
    kit_ = dir_ / "kit";
    fs::create_directories(kit_ / "FunkcjePomocniczeRozszerzen/sub");
    WriteAll(kit_ / "CMakeLists.txt", "project(X)\nset(EXTENSION_LIBRARY \"PrzykladRozszerzenia\")\n# end");
    WriteAll(kit_ / "FunctionDefinitions.cpp", definitions);
    WriteAll(kit_ / "FunkcjePomocniczeRozszerzen/sub/unit.h", "kept\nas\r\nit is\n");
  }
  fs::path kit_;
};

TEST_F(ExtensionProjectTest, WritesTheThreePartsWithTheTextsFilledIn) {
  MakeKit();
  const fs::path target = dir_ / "new" / "deeper" / "project";
  TExtensionProject p;
  p.ProjectName = "My \"Ext\"";
  p.Name = "Name with \"quotes\" and \\";
  p.Description = "A\r\nB";
  std::string error;
  ASSERT_TRUE(WriteExtensionProject(kit_, target, p, error)) << error;
  EXPECT_EQ(ReadAll(target / "CMakeLists.txt"),
            "project(X)\r\nset(EXTENSION_LIBRARY \"My \\\"Ext\\\"\")\r\n# end\r\n");
  EXPECT_EQ(ReadAll(target / "FunctionDefinitions.cpp"),
            "const char *N = \"Name with \\\"quotes\\\" and \\\\\";\r\nconst char *D = \"A\\r\\nB\";\r\n");
  EXPECT_EQ(ReadAll(target / "FunkcjePomocniczeRozszerzen/sub/unit.h"), "kept\nas\r\nit is\n") << "byte for byte";

  // Again over the same files, with other texts: overwritten.
  p.Name = "Second";
  ASSERT_TRUE(WriteExtensionProject(kit_, target, p, error)) << error;
  EXPECT_NE(ReadAll(target / "FunctionDefinitions.cpp").find("\"Second\""), std::string::npos);
}

TEST_F(ExtensionProjectTest, EachPlaceholderIsFilledOnceAndPastedTextIsNotSearchedAgain) {
  MakeKit("\"[Enter an extension description here]\" \"[Enter an extension name here]\" "
          "\"[Enter an extension name here]\"");
  TExtensionProject p;
  p.ProjectName = "p";
  p.Name = "[Enter an extension description here]";
  p.Description = "D";
  std::string error;
  ASSERT_TRUE(WriteExtensionProject(kit_, dir_ / "out", p, error)) << error;
  EXPECT_EQ(ReadAll(dir_ / "out/FunctionDefinitions.cpp"),
            "\"D\" \"[Enter an extension description here]\" \"[Enter an extension name here]\"\r\n");
}

TEST_F(ExtensionProjectTest, TheKitIsCompleteOnlyWithAllThreeParts) {
  MakeKit();
  EXPECT_TRUE(ExtensionKitComplete(kit_));
  for (const char *part : {"CMakeLists.txt", "FunkcjePomocniczeRozszerzen", "FunctionDefinitions.cpp"}) {
    const fs::path aside = dir_ / "aside";
    fs::rename(kit_ / part, aside);
    EXPECT_FALSE(ExtensionKitComplete(kit_)) << part;
    fs::rename(aside, kit_ / part);
  }
  EXPECT_FALSE(ExtensionKitComplete(dir_ / "no-kit"));
}

TEST_F(ExtensionProjectTest, AFolderThatCannotBeMadeFailsWithItsReason) {
  MakeKit();
  WriteAll(dir_ / "file", "x");
  TExtensionProject p;
  p.ProjectName = "p";
  std::string error;
  EXPECT_FALSE(WriteExtensionProject(kit_, dir_ / "file" / "sub", p, error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;
}

// Each row: a link planted in the target folder in the place of something the project writes,
// standing for a file (pointing at a file of the user) or a folder (pointing at a folder outside).
struct PlantedLink {
  const char *place;
  bool folder;
};

TEST_F(ExtensionProjectTest, NothingIsWrittenThroughALinkInTheTargetFolder) {
  const PlantedLink links[] = {
      {"CMakeLists.txt", false},
      {"FunctionDefinitions.cpp", false},
      {"FunkcjePomocniczeRozszerzen", true},
      {"FunkcjePomocniczeRozszerzen/sub", true},
      {"FunkcjePomocniczeRozszerzen/sub/unit.h", false},
  };
  MakeKit();
  TExtensionProject p;
  p.ProjectName = "p";
  for (const PlantedLink &l : links) {
    SCOPED_TRACE(l.place);
    const fs::path target = dir_ / "target", victim = dir_ / "victim.txt", outside = dir_ / "outside";
    std::error_code ec;
    for (const fs::path &f : {target, victim, outside}) fs::remove_all(f, ec);
    WriteAll(victim, "the user's file");
    fs::create_directories(outside);
    fs::create_directories((target / l.place).parent_path());
    if (l.folder)
      fs::create_directory_symlink(outside, target / l.place);
    else
      fs::create_symlink(victim, target / l.place);

    EXPECT_EQ(ExtensionProjectLinkRefusal(kit_, target),
              std::string("The destination directory holds a symbolic link in the place of \"") + l.place +
                  "\". The generator writes its files new and never through a link. Choose another directory.");
    std::string error;
    EXPECT_FALSE(WriteExtensionProject(kit_, target, p, error));
    EXPECT_NE(error.find(l.place), std::string::npos) << error;
    EXPECT_EQ(ReadAll(victim), "the user's file");
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::is_symlink(target / l.place));
  }
  // Without a link the same folder takes the project; its old files are replaced by new ones.
  const fs::path target = dir_ / "plain";
  fs::create_directories(target);
  WriteAll(target / "CMakeLists.txt", "old");
  fs::create_hard_link(target / "CMakeLists.txt", dir_ / "second name");
  EXPECT_EQ(ExtensionProjectLinkRefusal(kit_, target), "");
  std::string error;
  ASSERT_TRUE(WriteExtensionProject(kit_, target, p, error)) << error;
  EXPECT_EQ(ReadAll(dir_ / "second name"), "old") << "written new, not into the old file";
  EXPECT_NE(ReadAll(target / "CMakeLists.txt"), "old");
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(target)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CMakeLists.txt", "FunctionDefinitions.cpp", "FunkcjePomocniczeRozszerzen"}))
      << "no temporary file left";
}

TEST_F(ExtensionProjectTest, TheBuiltKitHasItsPlaceholdersAndTheWholeFramework) {
  const fs::path kit = fs::path(QUILO_BIN_DIR) / kExtensionKitFolder;
  ASSERT_TRUE(ExtensionKitComplete(kit)) << kit;
  const std::string project = ReadAll(kit / kKitProjectFile);
  EXPECT_NE(project.find(kKitLibraryLine), std::string::npos);
  const std::string definitions = ReadAll(kit / kKitDefinitionsFile);
  EXPECT_NE(definitions.find(std::string("\"") + kKitNamePlaceholder + "\""), std::string::npos);
  EXPECT_NE(definitions.find(std::string("\"") + kKitDescriptionPlaceholder + "\""), std::string::npos);
  // The framework as the shipped extensions build it.
  for (const char *file : {"abi/VXExtension.h", "extensions/framework/FunkcjePomocniczeRozszerzen.h",
                           "extensions/framework/VXExtension.cpp", "extensions/framework/exports.map"}) {
    EXPECT_EQ(ReadAll(kit / kKitFrameworkFolder / file), ReadAll(fs::path(QUILO_SOURCE_DIR) / file)) << file;
  }
}

class ExtensionFolderTest : public TempFolder {};

TEST_F(ExtensionFolderTest, ListsSoFilesSortedWithoutRegardToCase) {
  const fs::path ext = dir_ / "Extensions";
  fs::create_directories(ext / "dir.so");
  for (const char *f : {"b.so", "A.so", "c.SO", "notes.txt", "x.so.bak", ".so", "\xC5\x81" "ad.so"}) WriteAll(ext / f, "x");
  // A name the code page cannot write (Cyrillic) could never be named by a record.
  WriteAll(ext / "\xD0\x96.so", "x");
  fs::create_symlink(ext / "b.so", ext / "link.so");
  // A record holds 254 characters of a name: a longer one could never be matched by its record.
  const std::string longest = std::string(251, 'y') + ".so", tooLong = std::string(252, 'z') + ".so";
  WriteAll(ext / longest, "x");
  WriteAll(ext / tooLong, "x");
  EXPECT_EQ(ListExtensionFiles(ext),
            (std::vector<std::string>{".so", "A.so", "b.so", "c.SO", "link.so", longest, "\xA3" "ad.so"}));
  EXPECT_TRUE(ListExtensionFiles(dir_ / "missing").empty());
}

TEST_F(ExtensionFolderTest, NewFilesGetUntickedEntriesLoadedButNotStarted) {
  ExtensionHost host(dir_);
  fs::create_directories(host.ExtensionsDir);
  fs::copy_file(testing::TestLibrary("QuiloTestExt.so"), host.ExtensionsDir / "T.so");
  WriteAll(host.ExtensionsDir / "broken.so", "not a library");
  TPlugInEntry old;
  old.FileName.Assign("T.so");
  old.Enabled = 1;
  old.Handle = 0;
  // An entry of the list already: not added again.
  host.ExtensionList.push_back(old);
  EXPECT_EQ(AddEntriesForNewFiles(host), (std::vector<std::string>{"broken.so", "T.so"}));
  ASSERT_EQ(host.ExtensionList.size(), 2u);
  const TPlugInEntry &broken = host.ExtensionList[1];
  EXPECT_EQ(broken.FileName.Text(), "broken.so");
  EXPECT_EQ(broken.Enabled, 0);
  EXPECT_EQ(broken.Handle, 0u);
  EXPECT_EQ(FindExtensionEntry(host, "T.so"), &host.ExtensionList[0]);
  EXPECT_EQ(FindExtensionEntry(host, "t.so"), nullptr) << "file names compare exactly";
  host.UnloadExtensions();
}

TEST_F(ExtensionFolderTest, ImportChecksTheLibraryFirst) {
  EXPECT_EQ(CheckImportedLibrary(testing::TestLibrary("QuiloTestExt.so")), "");
  EXPECT_EQ(CheckImportedLibrary(testing::TestLibrary("QuiloBareExt.so")), "") << "some entry points are enough";
  WriteAll(dir_ / "text.so", "hello");
  EXPECT_NE(CheckImportedLibrary(dir_ / "text.so"), "");
  EXPECT_NE(CheckImportedLibrary(dir_ / "missing.so"), "");
  const int loaded = LoadedExtensionModuleCount();
  EXPECT_EQ(CheckImportedLibrary(testing::TestLibrary("QuiloTestExt.so")), "");
  EXPECT_EQ(LoadedExtensionModuleCount(), loaded) << "the checked library is released";
}

TEST_F(ExtensionFolderTest, AStagedCopyReplacesTheTargetOnlyWhenCommitted) {
  const fs::path target = dir_ / "Extensions" / "L.so";
  fs::create_directories(target.parent_path());
  WriteAll(target, "old");
  WriteAll(dir_ / "new.so", std::string(200000, 'n'));
  fs::path staged;
  std::string error;
  ASSERT_TRUE(StageImport(dir_ / "new.so", target, staged, error)) << error;
  EXPECT_EQ(staged.parent_path(), target.parent_path());
  EXPECT_EQ(ReadAll(target), "old");
  ASSERT_TRUE(CommitImport(staged, target, error)) << error;
  EXPECT_EQ(ReadAll(target), std::string(200000, 'n'));
  EXPECT_FALSE(fs::exists(staged));

  // A source that cannot be read leaves the target and no temporary file.
  EXPECT_FALSE(StageImport(dir_ / "missing.so", target, staged, error));
  EXPECT_NE(error.find("missing.so"), std::string::npos) << error;
  // A target folder that cannot be made (a file stands in its place).
  WriteAll(dir_ / "plain", "x");
  EXPECT_FALSE(StageImport(dir_ / "new.so", dir_ / "plain" / "L.so", staged, error));
  // A rename that fails (a folder stands at the target) leaves no temporary file.
  fs::create_directories(dir_ / "Extensions" / "D.so" / "inside");
  ASSERT_TRUE(StageImport(dir_ / "new.so", dir_ / "Extensions" / "D.so", staged, error)) << error;
  EXPECT_FALSE(CommitImport(staged, dir_ / "Extensions" / "D.so", error));
  EXPECT_FALSE(fs::exists(staged));
  size_t files = 0;
  for (const auto &e : fs::directory_iterator(dir_ / "Extensions")) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u) << "only L.so";
}

}  // namespace
}  // namespace quilo
