// Links planted in a destination folder: the temporary cabinet and every extracted file are made
// new in their folder, a link in a file's place is replaced and never written through, and a link
// in a folder's place refuses the file with the reader's usual message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/cabinet/CabinetMessages.h"
#include "installer/cabinet/CabinetReader.h"
#include "installer/cabinet/NoFollow.h"
#include "installer/payload/Payload.h"
#include "tests/installer/CabinetBuilder.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using test::BuildStoreCabinet;
using test::CabinetLayout;
using test::ReadFile;
using test::WriteFile;

constexpr char kPrecious[] = "precious";

enum class Step { WritePayload, Extract, ReplaceFile };

// Each row: what runs, the link planted in the destination ("name" -> a read-only victim file,
// or "name/" -> a folder outside), the files the step writes there, and whether it succeeds.
struct LinkCase {
  const char *name;
  Step step;
  const char *link;
  std::vector<const char *> files;
  bool succeeds;
};

void PrintTo(const LinkCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class PlantedLinkTest : public ::testing::TestWithParam<LinkCase> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("quilo-link-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "out");
    fs::create_directories(root_ / "outside");
    WriteFile(Victim(), kPrecious);
    ::chmod(Victim().c_str(), 0444);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Victim() const { return (root_ / "victim").string(); }
  std::string Out() const { return (root_ / "out").string(); }

  fs::path root_;
};

TEST_P(PlantedLinkTest, NothingIsWrittenThroughTheLink) {
  const LinkCase &c = GetParam();
  std::string link = c.link;
  const bool folderLink = link.back() == '/';
  if (folderLink) link.pop_back();
  const fs::path planted = root_ / "out" / link;
  fs::create_directories(planted.parent_path());
  if (folderLink)
    fs::create_directory_symlink(root_ / "outside", planted);
  else
    fs::create_symlink(Victim(), planted);

  CabinetLayout layout;
  for (const char *name : c.files) layout.files.push_back({name, std::string("new ") + name});
  const std::string cab = BuildStoreCabinet(layout);
  const std::string written = Out() + "/" + c.files.front();

  bool ok = true;
  std::string message;
  switch (c.step) {
    case Step::WritePayload: {
      const std::string program = (root_ / "VXInstall").string();
      std::string bytes = "program" + cab + std::string(kPayloadMagic, sizeof kPayloadMagic);
      for (int i = 0; i < 8; ++i) bytes += char(i == 0 ? 7 : 0);
      WriteFile(program, bytes);
      ok = WritePayload(program, written, &message);
      if (ok) {
        EXPECT_EQ(ReadFile(written), cab);
      }
      break;
    }
    case Step::Extract: {
      WriteFile((root_ / "t.cab").string(), cab);
      TSTCabReader reader;
      try {
        reader.ExtractFiles((root_ / "t.cab").string(), Out(), true);
      } catch (const ESTCabinet &e) {
        ok = false;
        message = e.what();
        EXPECT_EQ(e.OsError, ELOOP);
      }
      if (ok) {
        for (const char *name : c.files) EXPECT_EQ(ReadFile(Out() + "/" + name), std::string("new ") + name);
      }
      break;
    }
    case Step::ReplaceFile: {
      int error = 0;
      const std::string name = c.files.front();
      const TFolder folder = OpenFolderBelow(Out(), FolderPart(name), true, &error);
      ok = folder.IsOpen() && ReplaceFile(folder, LastPart(name), "", 0644, "new", &error);
      if (ok) {
        EXPECT_EQ(ReadFile(written), "new");
      }
      if (!ok) {
        EXPECT_EQ(error, ELOOP);
      }
      break;
    }
  }
  EXPECT_EQ(ok, c.succeeds) << message;
  if (!ok && c.step == Step::Extract) {
    EXPECT_EQ(message, "FDI aborted [0x000B].\r\n" + SystemErrorText(ELOOP) + " [0x0028].");
  }

  EXPECT_EQ(ReadFile(Victim()), kPrecious);
  struct stat st;
  ASSERT_EQ(::stat(Victim().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
  // A link in a file's place is replaced by the file; one in a folder's place stays as it was.
  EXPECT_EQ(fs::is_symlink(planted), folderLink);
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlantedLinkTest,
    ::testing::Values(
        LinkCase{"CabinetInTheTarget", Step::WritePayload, "vx.cab", {"vx.cab"}, true},
        LinkCase{"ExtractedFile", Step::Extract, "Quilo", {"Quilo", "release"}, true},
        LinkCase{"ExtractedFileBelowAFolder", Step::Extract, "Help/h.txt", {"Help/h.txt"}, true},
        LinkCase{"FolderOnTheWay", Step::Extract, "Help/", {"Help/h.txt"}, false},
        LinkCase{"DeeperFolderOnTheWay", Step::Extract, "Examples/Lessons/", {"Examples/Lessons/l.alg"}, false},
        LinkCase{"ReplacedFile", Step::ReplaceFile, "mimeapps.list", {"mimeapps.list"}, true},
        LinkCase{"ReplacedFileBelowALinkedFolder", Step::ReplaceFile, "applications/",
                 {"applications/quilo-1.1/quilo.desktop"}, false}),
    quilo::test::ByName());

}  // namespace
}  // namespace quilo
