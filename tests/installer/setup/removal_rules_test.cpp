// The rules that keep the installer's writing and deleting to its own files: desktop-entry
// quoting (and the entries as GLib's own loader reads and starts them), the default-application
// lines, and the list of installed files with a removal that cannot delete everything.
#include <unistd.h>

#include <QProcess>
#include <QPushButton>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstdlib>

#include "installer/setup/DesktopIntegration.h"
#include "installer/setup/Manifest.h"
#include "installer/setup/Wizard.h"
#include "tests/installer/setup/SetupTestSupport.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;

// Each row: the argument and how the Exec line must carry it.
struct QuotingCase {
  // name only labels the row in test output; argument is the path handed to DesktopExecArgument,
  // and written is the exact text the Exec line must hold for it.
  const char *name;
  const char *argument;
  const char *written;
};

// GoogleTest calls this overload to print a parameter, so a failing row is shown by its quoted
// name rather than as a raw struct.
void PrintTo(const QuotingCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class ExecQuotingTest : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(ExecQuotingTest, ArgumentsAreQuotedAndEscapedByTheDesktopEntryRules) {
  // The comparison is on the full returned text, surrounding double quotes included.
  EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(GetParam().argument)).toStdString(), GetParam().written);
}

// Rows follow the desktop entry rules: inside double quotes, " ` $ and backslash get a backslash,
// and that backslash is doubled again by the string escaping, while % becomes %%. For example,
// /a"b is written as "/a\\"b", /a\b as "/a\\\\b" and /100%f as "/100%%f"; a single quote needs no
// escape.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecQuotingTest,
    ::testing::Values(QuotingCase{"Plain", "/opt/Quilo/Quilo", "\"/opt/Quilo/Quilo\""},
                      QuotingCase{"Blank", "/a b/Quilo", "\"/a b/Quilo\""},
                      QuotingCase{"DoubleQuote", "/a\"b", "\"/a\\\\\"b\""},
                      QuotingCase{"Dollar", "/$(id)", "\"/\\\\$(id)\""},
                      QuotingCase{"Backtick", "/`id`", "\"/\\\\`id\\\\`\""},
                      QuotingCase{"Backslash", "/a\\b", "\"/a\\\\\\\\b\""},
                      QuotingCase{"Percent", "/100%f", "\"/100%%f\""},
                      QuotingCase{"SingleQuote", "/it's", "\"/it's\""}),
    quilo::test::ByName());

// Only the application/x-quilo-alg and application/x-quilo-vxa lines under [Default Applications]
// are ours; every other line and section must come back unchanged.
TEST(DefaultApplicationsTest, OurLinesAreAddedAndRemovedAndOthersKept) {
  const QString before =
      "[Added Associations]\nimage/png=viewer.desktop;\n\n[Default Applications]\n"
      "text/plain=editor.desktop;\napplication/x-quilo-alg=old.desktop;\n";
  // The existing alg line pointing at old.desktop is replaced in place rather than duplicated, and
  // the vxa line is appended after it.
  const QString with = WithDefaultApplications(before);
  EXPECT_EQ(with.toStdString(),
            "[Added Associations]\nimage/png=viewer.desktop;\n\n[Default Applications]\n"
            "text/plain=editor.desktop;\napplication/x-quilo-alg=quilo-1.1-quilo.desktop;\n"
            "application/x-quilo-vxa=quilo-1.1-quilo.desktop;\n");
  // Both our lines go completely because they name only our entry, leaving the section with
  // text/plain alone.
  EXPECT_EQ(WithoutDefaultApplications(with).toStdString(),
            "[Added Associations]\nimage/png=viewer.desktop;\n\n[Default Applications]\ntext/plain=editor.desktop;\n");
  // With empty input the [Default Applications] section is created to hold the two lines.
  EXPECT_EQ(WithDefaultApplications("").toStdString(),
            "[Default Applications]\napplication/x-quilo-alg=quilo-1.1-quilo.desktop;\n"
            "application/x-quilo-vxa=quilo-1.1-quilo.desktop;\n");
  // Another program named beside ours keeps its place.
  EXPECT_EQ(WithoutDefaultApplications("[Default Applications]\napplication/x-quilo-alg=quilo-1.1-quilo.desktop;b.desktop;\n")
                .toStdString(),
            "[Default Applications]\napplication/x-quilo-alg=b.desktop;\n");
}

// Each row: a name from the list and whether it stays inside the install folder.
struct NameCase {
  // name labels the row; stored is the text checked as a list entry; inside is the expected answer
  // of IsNameInsideFolder.
  const char *name;
  const char *stored;
  bool inside;
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class ManifestNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ManifestNameTest, OnlyNamesInsideTheFolderAreAccepted) {
  EXPECT_EQ(IsNameInsideFolder(GetParam().stored), GetParam().inside);
}

// The rows expect acceptance only for relative names made of plain components. Empty names,
// absolute paths, any . or .. step, empty components from // or a trailing slash, and embedded
// newlines are refused; Help/../../x is refused even though it starts inside.
INSTANTIATE_TEST_SUITE_P(
    Names, ManifestNameTest,
    ::testing::Values(NameCase{"File", "Quilo", true}, NameCase{"Nested", "Help/img/logo.png", true},
                      NameCase{"Blanks", "Examples/Bubble sort.alg", true}, NameCase{"Empty", "", false},
                      NameCase{"Absolute", "/etc/passwd", false}, NameCase{"Up", "../x", false},
                      NameCase{"UpInside", "Help/../../x", false}, NameCase{"Dot", "./Quilo", false},
                      NameCase{"DoubleSlash", "Help//x", false}, NameCase{"TrailingSlash", "Help/", false},
                      NameCase{"Newline", "a\nb", false}),
    quilo::test::ByName());

class ManifestTest : public test::SetupTest {};

// Linked is a link from the install folder to outside, so the listed Linked/Helph.htm names a file
// outside; the removal must leave it. Help/mine.txt is unlisted, so it stays as well.
TEST_F(ManifestTest, RemovalDeletesOnlyListedFilesAndNeverThroughALink) {
  const fs::path install = root_ / "Quilo";
  const fs::path outside = root_ / "outside";
  WriteText(install / "Quilo", "p");
  WriteText(install / "Help" / "Helph.htm", "h");
  WriteText(outside / "Helph.htm", "keep me");
  WriteText(outside / "data.txt", "keep me too");
  fs::create_directory_symlink(outside, install / "Linked");
  WriteText(install / "Help" / "mine.txt", "user");
  TManifest manifest;
  manifest.AddFile("Quilo");
  manifest.AddFile("Help/Helph.htm");
  manifest.AddFile("Linked/Helph.htm");
  manifest.AddFolder("Help");
  manifest.AddFolder(".");
  // Write puts the list into the install folder under kManifestName, which is where Read looks for
  // it.
  ASSERT_TRUE(manifest.Write(install.string()));
  // Entries written by hand that leave the folder are dropped on reading.
  {
    // The temporary stream is flushed and closed at the end of this statement, so Read sees the
    // appended lines.
    std::ofstream(install / kManifestName, std::ios::app) << "F ../outside/data.txt\nF /etc/hostname\nP /\n";
  }
  TManifest read;
  ASSERT_TRUE(TManifest::Read(install.string(), read));
  // Files keeps the order of AddFile; the two hand-written F lines that leave the folder are
  // dropped.
  EXPECT_EQ(read.Files, (std::vector<std::string>{"Quilo", "Help/Helph.htm", "Linked/Helph.htm"}));
  // The appended P / line adds nothing to Parents.
  EXPECT_TRUE(read.Parents.empty());
  RemoveInstalledFiles(install.string(), read);
  EXPECT_FALSE(fs::exists(install / "Quilo"));
  EXPECT_FALSE(fs::exists(install / "Help" / "Helph.htm"));
  EXPECT_EQ(ReadText(install / "Help" / "mine.txt"), "user");
  EXPECT_EQ(ReadText(outside / "Helph.htm"), "keep me");
  EXPECT_EQ(ReadText(outside / "data.txt"), "keep me too");
  // After a removal that deleted every listed file, the list itself is gone too.
  EXPECT_FALSE(fs::exists(install / kManifestName));
}

TEST_F(ManifestTest, ADamagedListIsRefused) {
  const fs::path install = root_ / "Quilo";
  // A first line that is not the list's header makes the whole file refused, even though an F line
  // follows.
  WriteText(install / kManifestName, "something else\nF Quilo\n");
  TManifest manifest;
  std::string error;
  EXPECT_FALSE(TManifest::Read(install.string(), manifest, &error));
  EXPECT_NE(error.find("damaged"), std::string::npos);
  // A folder without a list gives a different message than a damaged one.
  EXPECT_FALSE(TManifest::Read((root_ / "none").string(), manifest, &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}


// Runs the scope as the user "nobody" when the tests run as root, whom no permission stops.
class Unprivileged {
 public:
  // As root, the effective user becomes 65534 for the object's lifetime; Ok turns false only if
  // that switch fails. As any other user nothing changes and Ok stays true.
  Unprivileged() {
    if (::geteuid() == 0) {
      switched_ = ::seteuid(65534) == 0;
      ok_ = switched_;
    }
  }
  ~Unprivileged() {
    // Root must come back before the next test, so a failed switch back aborts the run instead of
    // carrying on without it.
    if (switched_ && ::seteuid(0) != 0) std::abort();
  }
  bool Ok() const { return ok_; }

 private:
  bool ok_ = true;
  bool switched_ = false;
};

// Run as a user without root's rights, Uninstall and Quilo can be deleted from the writable
// install folder, but Helph.htm cannot be deleted from the read-only Help.
TEST_F(ManifestTest, ARemovalThatCannotDeleteEverythingSaysSoAndKeepsTheUninstaller) {
  const fs::path install = root_ / "Quilo";
  for (const char *name : {"Uninstall", "Quilo", "Help/Helph.htm"}) WriteText(install / name, "installed");
  TManifest manifest;
  for (const char *name : {"Uninstall", "Quilo", "Help/Helph.htm"}) manifest.AddFile(name);
  manifest.AddFolder("Help");
  manifest.AddFolder(".");
  ASSERT_TRUE(manifest.Write(install.string()));
  // The install folder lets anyone delete in it, its "Help" nobody but root.
  fs::permissions(install, fs::perms::all);
  fs::permissions(install / "Help", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  test::ScriptedDialogs dialogs;
  // The wizard dialog is answered by clicking BitBtn14.
  dialogs.On("wizard", [](QDialog &) { Forms().wizard->BitBtn14->click(); });
  bool ran = false;
  {
    Unprivileged nobody;
    if (nobody.Ok()) {
      // Starting RunSetup with the path of the installed Uninstall takes the removal path.
      RunSetup(QString::fromStdString((install / "Uninstall").string()));
      ran = true;
    }
  }
  // Help gets its owner's rights back before any skip or assertion can end the test, so it is not
  // left read-only.
  fs::permissions(install / "Help", fs::perms::owner_all, fs::perm_options::add);
  // ran stays false only when the tests run as root and the switch to 65534 failed.
  if (!ran) GTEST_SKIP() << "cannot run the removal without root's rights";

  // Before it, "nobody" could not write the settings either: the permission message.
  ASSERT_GE(dialogs.Count("dlg"), 1);
  // The last dialog shown must be the incomplete-removal message, which lists each file left
  // behind.
  EXPECT_EQ(dialogs.shown.back().title, "Installer");
  EXPECT_EQ(dialogs.shown.back().text.toStdString(),
            "Quilo was not completely removed from your computer. These files could not be deleted:\n" +
                (install / "Help" / "Helph.htm").string() +
                "\nUninstall and its list of files stay, so the removal can be run again.");
  EXPECT_FALSE(fs::exists(install / "Quilo"));
  EXPECT_TRUE(fs::exists(install / "Help" / "Helph.htm"));
  EXPECT_TRUE(fs::exists(install / "Uninstall"));
  // Keeping the list and Uninstall lets the removal be run again for what is left.
  EXPECT_TRUE(fs::exists(install / kManifestName));
}

// Each row: an install folder name the wizard accepts.
struct FolderCase {
  const char *name;
  const char *folder;
};

void PrintTo(const FolderCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

// Each row installs under a folder name holding characters that the Exec and Path lines must carry
// intact.
class MenuEntryLaunchTest : public test::SetupTest, public ::testing::WithParamInterface<FolderCase> {};

// A program that writes its working folder, its own name and its arguments, one a line.
void WriteRecorder(const fs::path &file) {
  // The script overwrites the record file on every start, writing the working folder, $0 and then
  // each argument on its own line.
  WriteText(file,
            "#!/bin/sh\n{ pwd; printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
            "> \"$QUILO_ENTRY_RECORD\"\n");
  fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

TEST_P(MenuEntryLaunchTest, GLibLoadsEveryEntryAndStartsTheInstalledFile) {
  // An empty QUILO_DESKTOP_ENTRY_PROBE means the GLib probe was not built, so the test is skipped
  // rather than failed.
  const QString probe = QStringLiteral(QUILO_DESKTOP_ENTRY_PROBE);
  if (probe.isEmpty()) GTEST_SKIP() << "GLib's development files (libglib2.0-dev, scripts/setup.sh) are missing";
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";

  // The row's folder sits inside the target path, so its characters reach every written entry.
  const fs::path target = root_ / "apps" / GetParam().folder / "Quilo";
  const fs::path bin = root_ / "bin";
  WriteRecorder(target / "Quilo");
  WriteRecorder(target / "Uninstall");
  WriteText(target / "Help" / "Quilo 1.1.02.pdf", "%PDF");
  // Since bin is placed first on PATH below, the documentation entry starts this recorder instead
  // of the real xdg-open.
  WriteRecorder(bin / "xdg-open");
  // Blanks, a percent sign and double quotes in the document name check that the file passed
  // through the entry arrives as one unchanged argument.
  const fs::path document = root_ / "My plan 100% \"done\".alg";
  WriteText(document, "");
  ASSERT_TRUE(WriteMenuEntries(QString::fromStdString(target.string())));

  // Each entry: its arguments, and the program with the arguments it must start.
  struct Expected {
    const char *entry;
    std::vector<std::string> files;
    std::string program;
    std::vector<std::string> arguments;
  };
  const Expected expected[] = {
      {"quilo.desktop", {document.string()}, (target / "Quilo").string(), {document.string()}},
      {"uninstall.desktop", {}, (target / "Uninstall").string(), {}},
      {"documentation.desktop", {}, (bin / "xdg-open").string(), {(target / "Help" / "Quilo 1.1.02.pdf").string()}},
  };
  const fs::path menu = home_ / ".local/share/applications/quilo-1.1";
  const fs::path record = root_ / "record";
  for (const Expected &e : expected) {
    SCOPED_TRACE(e.entry);
    const QString entry = QString::fromStdString((menu / e.entry).string());
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entry});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

    // Removing the record first keeps a record left by the previous entry from passing for this
    // one.
    fs::remove(record);
    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QString::fromStdString(bin.string()) + ':' + environment.value("PATH"));
    environment.insert("QUILO_ENTRY_RECORD", QString::fromStdString(record.string()));
    launch.setProcessEnvironment(environment);
    launch.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = {entry};
    for (const std::string &f : e.files) arguments << QString::fromStdString(f);
    launch.start(probe, arguments);
    ASSERT_TRUE(launch.waitForFinished(30000));
    // Exit 0 from the probe means GLib loaded and started the entry and the recorder ended with 0;
    // on failure the entry's text is printed too.
    ASSERT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString() << ReadText(menu / e.entry);

    std::istringstream lines(ReadText(record));
    std::string folder, program, line;
    std::getline(lines, folder);
    std::getline(lines, program);
    std::vector<std::string> got;
    while (std::getline(lines, line)) got.push_back(line);
    // The entry's Path= is the working folder; a program named from there is the installed one.
    EXPECT_EQ(folder, target.string());
    // A program started relative to Path= reports $0 as ./Quilo; joined with the folder,
    // /r/apps/Programs/Quilo plus /Quilo gives /r/apps/Programs/Quilo/Quilo.
    if (program.rfind("./", 0) == 0) program = folder + program.substr(1);
    EXPECT_EQ(program, e.program);
    EXPECT_EQ(got, e.arguments);
  }
}

// The folders cover field codes, quotes, backslashes, shell signs, a leading dash, blanks and
// non-ASCII text.
INSTANTIATE_TEST_SUITE_P(
    Folders, MenuEntryLaunchTest,
    ::testing::Values(FolderCase{"Plain", "Programs"}, FolderCase{"Percent", "100% done"},
                      FolderCase{"FieldCodes", "a%fb%u%%c%"}, FolderCase{"PercentAndEquals", "x=1%"},
                      FolderCase{"DoubleQuote", "say \"hi\""}, FolderCase{"SingleQuote", "it's"},
                      FolderCase{"Backslash", "back\\slash\\s\\n"}, FolderCase{"Dollar", "$HOME and $(id)"},
                      FolderCase{"Backtick", "`id`"}, FolderCase{"Blanks", "  two  blanks "},
                      FolderCase{"ShellSigns", "a;b&c|d<e>f(g){h}*?[i]#~!"}, FolderCase{"DashFirst", "-x"},
                      FolderCase{"NonAscii", "Zażółć 中文"}),
    quilo::test::ByName());

}  // namespace
}  // namespace quilo
