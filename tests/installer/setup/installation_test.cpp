// The real package installed into a temporary $HOME through the wizard, and removed again by the
// installed "Uninstall"; a missing payload, Cancel during the copy and targets that cannot be used.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "installer/setup/Background.h"
#include "installer/setup/CopyProgress.h"
#include "installer/setup/DesktopIntegration.h"
#include "installer/setup/Manifest.h"
#include "installer/setup/Wizard.h"
#include "platform/Registry.h"
#include "tests/installer/setup/SetupTestSupport.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

using test::ReadText;
using test::ScriptedDialogs;
using test::SetupTest;
using test::WriteText;
namespace fs = std::filesystem;

const fs::path kPackage = QUILO_PACKAGE_DIR;

// Every file below the folder, relative, "/" between folders.
std::set<std::string> FilesBelow(const fs::path &folder) {
  // A missing folder gives an empty set instead of an exception from the iterator, so a test can
  // compare a folder the removal deleted against {}.
  std::set<std::string> files;
  if (!fs::exists(folder)) return files;
  // The iterator does not descend into a link to a folder, and is_directory() follows links, so
  // such a link is neither listed nor entered; a link to a file is listed. For example,
  // "Examples/Bubble sort.alg" below the folder is listed under that name.
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

// Only the owner's execute bit counts. stat follows links, and a missing file gives false.
bool Runnable(const fs::path &file) {
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

// The arguments of a desktop entry's Exec value as a launcher reads them: string escapes first,
// then the quoting, then "%%".
QStringList ExecArguments(const QString &value) {
  // First pass: undo the string escapes. "\s", "\n", "\t" and "\r" become their characters, and
  // any other escaped character stands for itself, so a doubled backslash becomes one. A backslash
  // at the very end is kept as it is.
  QString text;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const QChar c = value[++i];
      text += c == 's' ? QChar(' ') : c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c == 'r' ? QChar('\r') : c;
    } else {
      text += value[i];
    }
  }
  // Second pass: split on spaces outside double quotes. Inside quotes a backslash takes the next
  // character literally. For example, `env -C "a b" ./Quilo` gives {"env", "-C", "a b",
  // "./Quilo"}.
  QStringList arguments;
  QString current;
  // `any` marks that an argument has begun, so `""` gives an empty argument while a run of spaces
  // gives none.
  bool quoted = false, any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '\\' && i + 1 < text.size()) {
        current += text[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      // An opening quote starts an argument even if nothing follows before the closing quote.
      quoted = any = true;
    } else if (c == ' ') {
      if (any) arguments << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  // The last argument has no space after it, so it is added here.
  if (any) arguments << current;
  // "%%" is reduced only after splitting, so a folder such as "100%% done" becomes "100% done",
  // while field codes such as "%f" stay as they are.
  for (QString &a : arguments) a.replace("%%", "%");
  return arguments;
}

// Returns the rest of the first line that starts with the key and "=". Sections are ignored and
// nothing is trimmed, and a missing key gives an empty QString. "PathX=" does not match "Path".
QString EntryValue(const std::string &text, const std::string &key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) return QString::fromStdString(line.substr(key.size() + 1));
  return QString();
}

// Installs the package built beside the tests into a target below the test's own root, which
// SetupTest removes after each test.
class InstallationTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // The base SetUp has already made the temporary $HOME, so a skipped test still gets its
    // TearDown.
    if (!QUILO_HAVE_PACKAGE) GTEST_SKIP() << "the package is built only with the Qt programs";
    // A name that a shell would take apart in every way.
    target_ = root_ / "Progs \"quoted\" 'single' $(touch pwned) `touch pwned2` 100% done" / "Quilo";
  }

  // The target as typed into the form, and as the settings and the menu entries are expected to
  // record it.
  QString Target() const { return QString::fromStdString(target_.string()); }

  // Accepts the licence, fills the form and installs into the target.
  void ScriptInstallPages(ScriptedDialogs &dialogs, std::function<void()> beforeInstall = {}) {
    // The action is queued for the first showing of "wizard" only. ScriptFinalPage, or the test's
    // own On call, answers the second showing.
    dialogs.On("wizard", [this, beforeInstall](QDialog &) {
      Twizard *w = Forms().wizard;
      w->RadioButton2->click();
      w->BitBtn1->click();
      w->Edit3->setText("Grammar School No. 2");
      w->BitBtn4->click();
      w->Edit1->setText(Target());
      w->BitBtn7->click();
      // Panel4 shows only when the wizard took the target.
      // AnUnusableTargetKeepsTheWizardOnTheDestinationPage checks the opposite case.
      EXPECT_FALSE(w->Panel4->isHidden());
      // Runs after the form is filled and before the install click, so a test can connect to
      // Forms().Kopy or lower a limit before any file is copied.
      if (beforeInstall) beforeInstall();
      w->BitBtn10->click();
    });
  }

  // The final page; only an installation that wrote everything says it finished.
  void ScriptFinalPage(ScriptedDialogs &dialogs, bool finished = true) {
    // Queued after ScriptInstallPages, so it answers the second showing of "wizard".
    dialogs.On("wizard", [finished](QDialog &) {
      Twizard *w = Forms().wizard;
      // Label15 is expected only when `finished` is true. Rows with a reported failure pass false.
      EXPECT_EQ(w->Label15->isHidden(), !finished);
      EXPECT_TRUE(w->Label14->isHidden());
      EXPECT_TRUE(w->BitBtn9->isHidden());
      EXPECT_TRUE(Forms().Kopy->isHidden());
      // The gauge ends as the steps after the copy leave it.
      const int files = int(FilesBelow(kPackage / "stage").size());
      // Edit1 holds the target, so this path is the main program. The gauge is checked only when
      // that file was written.
      if (fs::exists(w->Edit1->text().toStdString() + "/Quilo")) {
        // For example, with 30 staged files the maximum is 32 and the progress min(26, 31) = 26.
        // With 20 files they are 22 and 21.
        EXPECT_EQ(Forms().Kopy->G->MaxValue(), files + 2);
        // Progress is set to 26 after the copy; the new maximum pulls it down when it lies above.
        EXPECT_EQ(Forms().Kopy->G->Progress(), std::min(26, files + 1));
      }
      // Ends the wizard. Without this click the modal run would not return.
      w->BitBtn13->click();
    });
  }

  // A new ScriptedDialogs replaces the modal runner, and its destructor clears it. Any script the
  // caller still holds stops answering after this call.
  void Uninstall(const fs::path &program) {
    ScriptedDialogs dialogs;
    dialogs.On("wizard", [](QDialog &) {
      Twizard *w = Forms().wizard;
      // Run from the installed "Uninstall", the wizard opens on Panel5 and not on Panel1.
      EXPECT_FALSE(w->Panel5->isHidden());
      EXPECT_TRUE(w->Panel1->isHidden());
      w->BitBtn14->click();
    });
    RunSetup(QString::fromStdString(program.string()));
    ASSERT_EQ(dialogs.Count("dlg"), 1);
    // The last dialog shown is the report that follows the wizard.
    EXPECT_EQ(dialogs.shown.back().title, "Installer");
    EXPECT_EQ(dialogs.shown.back().text, "Quilo was successfully removed from your computer.");
  }

  fs::path target_;
};

TEST_F(InstallationTest, InstallsThePackageAndItsUninstallerRemovesExactlyThat) {
  const fs::path data = home_ / ".local/share";
  const fs::path config = home_ / ".config";
  // Another application's default, which must survive both the installation's edit and the
  // removal.
  WriteText(config / "mimeapps.list", "[Default Applications]\ntext/plain=org.example.Editor.desktop;\n");
  // Settings of an earlier version, which the removal must keep.
  WriteText(config / "Orvenda" / "VX.conf", "[1.0]\nInformation=Brak\n");

  ScriptedDialogs dialogs;
  ScriptInstallPages(dialogs);
  ScriptFinalPage(dialogs);
  const fs::path installer = kPackage / "VXInstall";
  RunSetup(QString::fromStdString(installer.string()));
  // Two showings (the install pages and the final page), and no report, which means no error.
  EXPECT_EQ(dialogs.Count("wizard"), 2);
  EXPECT_EQ(dialogs.Count("dlg"), 0);

  // Every file of the payload, byte for byte, and the list of them.
  const std::set<std::string> staged = FilesBelow(kPackage / "stage");
  std::set<std::string> expected = staged;
  // The target holds exactly the payload plus the list that the uninstaller reads.
  expected.insert(kManifestName);
  EXPECT_EQ(FilesBelow(target_), expected);
  for (const std::string &file : staged)
    EXPECT_EQ(ReadText(target_ / file), ReadText(kPackage / "stage" / file)) << file;
  // The execute bits of the payload's programs survive the copy.
  EXPECT_TRUE(Runnable(target_ / "Quilo"));
  EXPECT_TRUE(Runnable(target_ / "Uninstall"));

  EXPECT_EQ(Setting("1.1/Installation"), Target());
  // The package folder is recorded with a trailing "/".
  EXPECT_EQ(Setting("1.1/Setup"), QString::fromStdString(kPackage.string()) + "/");
  EXPECT_EQ(Setting("1.1/User"), LoggedOnUserName());
  EXPECT_EQ(Setting("1.1/Company"), "Grammar School No. 2");
  // The key exists with an empty value, which is why HasSetting is checked as well as Setting.
  EXPECT_TRUE(HasSetting("1.1/Project"));
  EXPECT_EQ(Setting("1.1/Project"), "");
  EXPECT_EQ(Setting("Uninstall/VX1.1/DisplayName"), "Quilo 1.1");
  EXPECT_EQ(Setting("Uninstall/VX1.1/UninstallString"), Target() + "/Uninstall");

  // The document types as Qt's MIME database sees them.
  QProcess probe;
  // The probe gets the example document and a path that does not exist, so the second type can
  // come only from the file name. It prints one type per line.
  probe.start(QUILO_MIME_PROBE, {QString::fromStdString((target_ / "Examples" / "Bubble sort.alg").string()),
                                 QString::fromStdString((root_ / "notes.vxa").string())});
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()), "application/x-quilo-alg\napplication/x-quilo-vxa\n");
  const std::string mimeapps = ReadText(config / "mimeapps.list");
  // The earlier default is kept next to the new one.
  EXPECT_NE(mimeapps.find("text/plain=org.example.Editor.desktop;"), std::string::npos);
  EXPECT_NE(mimeapps.find("application/x-quilo-alg=quilo-1.1-quilo.desktop;"), std::string::npos);

  // The menu entries pass the validator and start exactly the installed files.
  const fs::path menu = data / "applications" / "quilo-1.1";
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  // A missing validator fails the test instead of skipping it.
  ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
  for (const char *entry : {"quilo.desktop", "documentation.desktop", "uninstall.desktop"}) {
    QProcess validate;
    // Warnings from stderr are merged, so the check for "error" sees all the output.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {QString::fromStdString((menu / entry).string())});
    ASSERT_TRUE(validate.waitForFinished(30000));
    const QString output = QString::fromUtf8(validate.readAll());
    EXPECT_EQ(validate.exitCode(), 0) << entry << ": " << output.toStdString();
    EXPECT_FALSE(output.contains("error")) << entry << ": " << output.toStdString();
    // The raw value is compared, without undoing escapes.
    EXPECT_EQ(EntryValue(ReadText(menu / entry), "Path"), Target()) << entry;
  }
  // The folder holds "%", which GLib cannot have in the program's path: env starts the program
  // from the folder.
  EXPECT_EQ(ExecArguments(EntryValue(ReadText(menu / "quilo.desktop"), "Exec")),
            QStringList({"env", "-C", Target(), "./Quilo", "%f"}));
  // These checks read the Exec line as a launcher would. The target's quotes, "$(...)", backticks
  // and "%" must each come back as one literal argument.
  EXPECT_EQ(ExecArguments(EntryValue(ReadText(menu / "uninstall.desktop"), "Exec")),
            QStringList({"env", "-C", Target(), "./Uninstall"}));
  EXPECT_EQ(ExecArguments(EntryValue(ReadText(menu / "documentation.desktop"), "Exec")),
            QStringList({"xdg-open", Target() + "/Help/Quilo 1.1.02.pdf"}));

  // The user's own files in the install folder.
  WriteText(target_ / "notes.txt", "mine");
  // The user's files are not in the list, so the removal must keep them and the folders that hold
  // them.
  WriteText(target_ / "Examples" / "My plan.alg", "mine too");

  Uninstall(target_ / "Uninstall");

  // Everything from the list is gone and only the user's files remain.
  EXPECT_EQ(FilesBelow(target_), (std::set<std::string>{"Examples/My plan.alg", "notes.txt"}));
  // Folders of the payload left empty are removed.
  EXPECT_FALSE(fs::exists(target_ / "Help"));
  EXPECT_FALSE(fs::exists(target_ / "Examples" / "Lessons"));
  EXPECT_FALSE(HasSetting("1.1/Installation"));
  EXPECT_FALSE(HasSetting("Uninstall/VX1.1/DisplayName"));
  // The key of the earlier version written before the install is still there.
  EXPECT_EQ(Setting("1.0/Information"), "Brak");
  EXPECT_FALSE(fs::exists(menu));
  EXPECT_FALSE(fs::exists(data / "mime" / "packages" / "quilo-1.1.xml"));
  // Every icon file the installation writes for the document types is gone.
  for (const QString &icon : MimeIconFiles()) EXPECT_FALSE(QFile::exists(icon)) << icon.toStdString();
  // The file is back byte for byte to what it held before the install.
  EXPECT_EQ(ReadText(config / "mimeapps.list"), "[Default Applications]\ntext/plain=org.example.Editor.desktop;\n");
  // Neither command substitution in the target's name ran, either in the test root or in the
  // working folder.
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned2"));

  // Without the user's files, the folders the installation made go as well.
  fs::remove_all(target_);
  // The removal kept the target, which still held the user's files, and so also kept its parent.
  // Deleting the target here leaves that parent in place.
  EXPECT_TRUE(fs::exists(target_.parent_path()));
}

// With no user files in the target, the removal also takes the target's parent, which the
// installation made. The test root, which it did not make, stays.
TEST_F(InstallationTest, RemovalTakesTheFoldersItMadeWhenNothingElseIsInThem) {
  ScriptedDialogs dialogs;
  ScriptInstallPages(dialogs);
  ScriptFinalPage(dialogs);
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  ASSERT_TRUE(fs::exists(target_ / "Quilo"));
  Uninstall(target_ / "Uninstall");
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_FALSE(fs::exists(target_.parent_path()));
  EXPECT_TRUE(fs::exists(root_));
  EXPECT_FALSE(fs::exists(home_ / ".local/share/applications/quilo-1.1"));
  // mimeapps.list did not exist before the install, so the removal deletes it instead of leaving
  // an empty list.
  EXPECT_FALSE(fs::exists(home_ / ".config/mimeapps.list"));
}

TEST_F(InstallationTest, CancelDuringTheCopyCompletesTheInstallationAndEndsWithoutTheFinalPage) {
  ScriptedDialogs dialogs;
  // Counts FileCopying signals; Cancel is clicked at the third one.
  int copied = 0;
  ScriptInstallPages(dialogs, [&] {
    // Kopy is the context object, so the connection goes when Kopy is destroyed.
    QObject::connect(Forms().Kopy, &TKopy::FileCopying, Forms().Kopy, [&](const QString &) {
      if (++copied == 3) Forms().Kopy->BitBtn1->click();
    });
  });
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  // The copy went on past the third file, so Cancel did not stop it.
  EXPECT_GT(copied, 3);
  // Only one showing: the wizard does not come back for the final page.
  EXPECT_EQ(dialogs.Count("wizard"), 1);
  std::set<std::string> expected = FilesBelow(kPackage / "stage");
  expected.insert(kManifestName);
  EXPECT_EQ(FilesBelow(target_), expected);
  EXPECT_EQ(Setting("Uninstall/VX1.1/UninstallString"), Target() + "/Uninstall");
  EXPECT_TRUE(fs::exists(home_ / ".local/share/applications/quilo-1.1/quilo.desktop"));
}

TEST_F(InstallationTest, AMissingPayloadIsReportedAndLeavesOnlyWhatItsUninstallerRemoves) {
  // The bare installer is copied into a folder of its own, so no payload stands beside it.
  const fs::path bare = root_ / "dist" / "VXInstall";
  fs::create_directories(bare.parent_path());
  fs::copy_file(QUILO_BARE_INSTALLER, bare);
  ScriptedDialogs dialogs;
  ScriptInstallPages(dialogs);
  ScriptFinalPage(dialogs, false);
  RunSetup(QString::fromStdString(bare.string()));
  ASSERT_EQ(dialogs.Count("message"), 1);
  // The exact text, spelling included, as the installer shows it.
  EXPECT_EQ(dialogs.Texts("message")[0], "Instalation file not found!");
  ASSERT_EQ(dialogs.Count("dlg"), 1);
  EXPECT_EQ(dialogs.Texts("dlg")[0], "Installation is not completely. Please try install again.");
  // The failure report comes before the last showing of the wizard, its final page.
  EXPECT_EQ(dialogs.shown.back().name, "wizard");

  // Only the removal program and its list were written, so the uninstaller can still run.
  EXPECT_EQ(FilesBelow(target_), (std::set<std::string>{"Uninstall", kManifestName}));
  // The recorded installation folder holds the literal "Install", and the user and uninstall keys
  // are absent.
  EXPECT_EQ(Setting("1.1/Installation"), "Install");
  EXPECT_FALSE(HasSetting("1.1/User"));
  EXPECT_FALSE(HasSetting("Uninstall/VX1.1/UninstallString"));
  EXPECT_FALSE(fs::exists(home_ / ".local/share/applications/quilo-1.1"));

  // The uninstaller removes what was written, and the folders made for it, up to the target's
  // parent.
  Uninstall(target_ / "Uninstall");
  EXPECT_FALSE(fs::exists(target_.parent_path()));
}

// Each row: what stops the unpacking, the file it stops at and the system's reason.
enum class Blocker { FileForFolder, LinkForFolder, FileSizeLimit };
// A row of the failed-extraction table: its name, what stands in the way, the file the message
// names relative to the target, and the errno whose text ends the message.
struct FailureCase {
  const char *name;
  Blocker blocker;
  const char *file;
  int error;
};

// Makes gtest print a row by its quoted name instead of its bytes.
void PrintTo(const FailureCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class FailedExtractionTest : public InstallationTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedExtractionTest, KeepsWhatWasUnpackedListedSaysWhyAndWritesNoEntries) {
  const FailureCase &c = GetParam();
  // Where the payload needs the folder "Help": a file, or a link to a folder outside.
  if (c.blocker == Blocker::FileForFolder) WriteText(target_ / "Help", "the user's file");
  // The link's folder lies outside the target and must stay empty.
  if (c.blocker == Blocker::LinkForFolder) {
    fs::create_directories(root_ / "outside");
    fs::create_directories(target_);
    fs::create_directory_symlink(root_ / "outside", target_ / "Help");
  }
  // The current limits are saved so that each change below can be undone exactly.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
  // process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ScriptedDialogs dialogs;
  ScriptInstallPages(dialogs, [&] {
    // Only the full-disk row lowers the limit. The other rows are stopped by what stands at
    // "Help".
    if (c.blocker != Blocker::FileSizeLimit) return;
    // A disk that fills up at the main program (2 MB): no file may grow beyond 64 KiB from then on.
    QObject::connect(Forms().Kopy, &TKopy::FileCopying, Forms().Kopy, [&](const QString &name) {
      // The limit falls when the main program's copy starts, so that file is the one that fails.
      if (name != "Quilo") return;
      // Starting from `before` keeps the hard limit, and only the soft limit is lowered.
      struct rlimit limit = before;
      limit.rlim_cur = 64 * 1024;
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
  });
  dialogs.On("wizard", [&](QDialog &) {
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit is lifted before anything else on the final page, so the test's own writes are not
    // cut. The failure must also leave the finished label hidden.
    EXPECT_TRUE(Forms().wizard->Label15->isHidden());
    Forms().wizard->BitBtn13->click();
  });
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  ::setrlimit(RLIMIT_FSIZE, &before);
  // The limit is lifted again in case the final page never showed, and the signal gets back its
  // earlier handling.
  std::signal(SIGXFSZ, previous);

  ASSERT_EQ(dialogs.Count("dlg"), 1);
  // shown[1] is the second dialog, the report that follows the first showing of the wizard.
  EXPECT_EQ(dialogs.shown[1].title, "Information");
  // For example, a file at "Help" makes "Help/Helph.htm" fail with the text of ENOTDIR.
  EXPECT_EQ(dialogs.Texts("dlg")[0].toStdString(), "Installation is not completely. Please try install again.\nCannot write " +
                                                       (target_ / c.file).string() + ": " + std::strerror(c.error));
  // Files unpacked before the failure stay and are listed, so the removal can find them.
  EXPECT_TRUE(fs::exists(target_ / "Examples" / "Bubble sort.alg"));
  // The temporary cabinet is removed even when the unpacking fails.
  EXPECT_FALSE(fs::exists(target_ / "vx.cab"));
  // A failed installation writes no uninstall entry and no menu entries.
  EXPECT_FALSE(HasSetting("Uninstall/VX1.1/UninstallString"));
  EXPECT_FALSE(fs::exists(home_ / ".local/share/applications/quilo-1.1"));

  Uninstall(target_ / "Uninstall");
  switch (c.blocker) {
    case Blocker::FileForFolder:
      // The user's file at "Help" was never listed, so it survives the removal unchanged.
      EXPECT_EQ(FilesBelow(target_), (std::set<std::string>{"Help"}));
      EXPECT_EQ(ReadText(target_ / "Help"), "the user's file");
      break;
    case Blocker::LinkForFolder:
      EXPECT_TRUE(fs::is_symlink(target_ / "Help"));
      // Nothing was written through the link, and the link itself stays.
      EXPECT_EQ(FilesBelow(root_ / "outside"), std::set<std::string>{});
      break;
    // Nothing of the user's stood in the target, so it goes completely.
    case Blocker::FileSizeLimit: EXPECT_FALSE(fs::exists(target_)); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, FailedExtractionTest,
    ::testing::Values(FailureCase{"AFileInPlaceOfAFolder", Blocker::FileForFolder, "Help/Helph.htm", ENOTDIR},
                      FailureCase{"ALinkInPlaceOfAFolder", Blocker::LinkForFolder, "Help/Helph.htm", ELOOP},
                      FailureCase{"AFullDisk", Blocker::FileSizeLimit, "Quilo", EFBIG}),
    quilo::test::ByName());

// The target's parent is a regular file, so no folder can be made there.
TEST_F(InstallationTest, AnUnusableTargetKeepsTheWizardOnTheDestinationPage) {
  WriteText(root_ / "plain-file", "x");
  target_ = root_ / "plain-file" / "Quilo";
  ScriptedDialogs dialogs;
  dialogs.On("wizard", [this](QDialog &) {
    Twizard *w = Forms().wizard;
    w->RadioButton2->click();
    w->BitBtn1->click();
    w->BitBtn4->click();
    w->Edit1->setText(Target());
    w->BitBtn7->click();
    // The wizard stays on Panel3 and never reaches Panel4.
    EXPECT_FALSE(w->Panel3->isHidden());
    EXPECT_TRUE(w->Panel4->isHidden());
    w->BitBtn9->click();
  });
  // Answers the "My" dialog that BitBtn9 opens by clicking its Button(3).
  dialogs.On("My", [](QDialog &d) { static_cast<TMy &>(d).Button(3)->click(); });
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  ASSERT_EQ(dialogs.Count("dlg"), 1);
  EXPECT_EQ(dialogs.Texts("dlg")[0], "Incorrect path. You must enter a full path beginning with /.");
  // The plain file is left as it was.
  EXPECT_EQ(ReadText(root_ / "plain-file"), "x");
  // No desktop file is written for an installation that never began.
  EXPECT_FALSE(fs::exists(home_ / ".local/share/applications"));
}

TEST_F(InstallationTest, ReinstallingReplacesReadOnlyFilesAndKeepsOneList) {
  for (int round = 0; round < 2; ++round) {
    ScriptedDialogs dialogs;
    ScriptInstallPages(dialogs);
    ScriptFinalPage(dialogs);
    RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
    if (round == 0) {
      // The first round's file is left readable only, so the second round must replace it and not
      // rewrite it in place.
      fs::permissions(target_ / "release", fs::perms::owner_read);
      WriteText(target_ / "release.tmp", "");
      fs::remove(target_ / "release.tmp");
    }
  }
  // The second round replaced the read-only file.
  EXPECT_EQ(ReadText(target_ / "release"), ReadText(kPackage / "stage" / "release"));
  EXPECT_EQ(ReadText(target_ / "Uninstall"), ReadText(kPackage / "stage" / "Uninstall"));
  TManifest manifest;
  ASSERT_TRUE(TManifest::Read(target_.string(), manifest));
  // Installing twice lists no file twice.
  EXPECT_EQ(std::set<std::string>(manifest.Files.begin(), manifest.Files.end()).size(), manifest.Files.size());
  // The target folder itself is listed once.
  EXPECT_EQ(std::count(manifest.Folders.begin(), manifest.Folders.end(), "."), 1);
}

TEST_F(InstallationTest, WithoutItsListTheUninstallerRemovesNothing) {
  // Both files are written by the test, and no list stands beside them.
  WriteText(target_ / "Uninstall", "program");
  WriteText(target_ / "Quilo", "program");
  WriteText(home_ / ".config" / "Orvenda" / "VX.conf", "[1.1]\nInstallation=/x\n");
  ScriptedDialogs dialogs;
  // BitBtn14 confirms the removal without any check of the pages.
  dialogs.On("wizard", [](QDialog &) { Forms().wizard->BitBtn14->click(); });
  RunSetup(QString::fromStdString((target_ / "Uninstall").string()));
  ASSERT_EQ(dialogs.Count("dlg"), 1);
  // The report ends by saying that nothing was removed.
  EXPECT_TRUE(dialogs.Texts("dlg")[0].endsWith("Nothing was removed."));
  // Files the uninstaller cannot find in a list are never deleted.
  EXPECT_TRUE(fs::exists(target_ / "Quilo"));
  // The rights probe wrote the recorded folder back.
  EXPECT_EQ(Setting("1.1/Installation"), "/x");
}


// A copy of the folder as it stood at one moment: what a kill at that moment leaves on disk.
void Snapshot(const fs::path &folder, const fs::path &copy) {
  // Links are copied as links and are not followed.
  fs::create_directories(copy.parent_path());
  fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// Each row: the file at which the installation stops, and how.
enum class Stop { Killed, ListUnwritable };
// A row of the interrupted-installation table: its name, the count of FileCopying signals at which
// it stops, and how it stops.
struct StopCase {
  const char *name;
  int atFile;  // 1-based; 0 is the last file
  Stop how;
};

void PrintTo(const StopCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class InterruptedInstallationTest : public InstallationTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(InterruptedInstallationTest, TheRemovalFindsEveryFileTheInstallationLeft) {
  const StopCase &c = GetParam();
  const int files = int(FilesBelow(kPackage / "stage").size());
  // For example, with 40 staged files a row of 0 stops at the 40th signal.
  const int at = c.atFile > 0 ? c.atFile : files;
  // The snapshot lies outside the target. The real target is left complete and goes with the test
  // root.
  const fs::path killed = root_ / "killed" / "Quilo";
  ScriptedDialogs dialogs;
  int copied = 0;
  ScriptInstallPages(dialogs, [&] {
    QObject::connect(Forms().Kopy, &TKopy::FileCopying, Forms().Kopy, [&](const QString &) {
      // Acts once, at the chosen signal, and ignores the others.
      if (++copied != at) return;
      // Killed rows copy the target as it stands at that signal. The other rows block the list's
      // new copy with a folder of that name.
      if (c.how == Stop::Killed)
        Snapshot(target_, killed);
      else
        fs::create_directory(target_ / "Uninstall.manifest.new");
    });
  });
  // The real installation goes on after a snapshot, so its final page is checked. A blocked list
  // gets its final page closed without checks.
  if (c.how == Stop::Killed)
    ScriptFinalPage(dialogs);
  else
    dialogs.On("wizard", [](QDialog &) { Forms().wizard->BitBtn13->click(); });
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  // The installation reached the chosen file.
  ASSERT_GE(copied, at);

  fs::path folder = target_;
  if (c.how == Stop::Killed) {
    // The snapshot stands for what a kill would leave, and it is the one removed.
    folder = killed;
    // The kill left the temporary cabinet and part of the payload.
    EXPECT_TRUE(fs::exists(killed / "vx.cab"));
    // The snapshot holds at least as many files as the count of signals that fired.
    EXPECT_GE(FilesBelow(killed).size(), size_t(at));
  } else {
    // The blocked list is reported once, naming the file that could not be written.
    ASSERT_EQ(dialogs.Count("dlg"), 1);
    const QString text = dialogs.Texts("dlg")[0];
    EXPECT_TRUE(text.startsWith("Installation is not completely. Please try install again.\nCannot write "))
        << text.toStdString();
    // The cabinet is removed even when the list cannot be written.
    EXPECT_FALSE(fs::exists(target_ / "vx.cab"));
  }
  Uninstall(folder / "Uninstall");
  // The removal found every file that was left, in both kinds of row.
  EXPECT_EQ(FilesBelow(folder), std::set<std::string>{});
  if (c.how == Stop::Killed) {
    EXPECT_FALSE(fs::exists(folder));
  } else {
    // The test's own folder was never listed, so it stays.
    EXPECT_TRUE(fs::is_directory(folder / "Uninstall.manifest.new"));
  }
}

// A stop at 0 means the last staged file.
INSTANTIATE_TEST_SUITE_P(Stops, InterruptedInstallationTest,
                         ::testing::Values(StopCase{"KilledAtTheFirstFile", 1, Stop::Killed},
                                           StopCase{"KilledInMidCopy", 10, Stop::Killed},
                                           StopCase{"KilledAtTheLastFile", 0, Stop::Killed},
                                           StopCase{"ListUnwritableInMidCopy", 5, Stop::ListUnwritable}),
                         quilo::test::ByName());

TEST_F(InstallationTest, AFullDiskWhileWritingTheCabinetGivesTheReasonAndLeavesNothingUnlisted) {
  ScriptedDialogs dialogs;
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  // No file may grow beyond 64 KiB from the Install button on: the cabinet is far larger.
  ScriptInstallPages(dialogs, [&] {
    // Starting from `before` keeps the hard limit.
    struct rlimit limit = before;
    limit.rlim_cur = 64 * 1024;
    // The ASSERT leaves only this action on failure, and the test goes on with the old limit.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  });
  dialogs.On("wizard", [&](QDialog &) {
    ::setrlimit(RLIMIT_FSIZE, &before);
    Forms().wizard->BitBtn13->click();
  });
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  ::setrlimit(RLIMIT_FSIZE, &before);
  // The limit is lifted again in case the final page never showed, and the signal gets back its
  // earlier handling.
  std::signal(SIGXFSZ, previous);

  // The full disk must not be reported as a missing payload.
  EXPECT_EQ(dialogs.Count("message"), 0);
  ASSERT_EQ(dialogs.Count("dlg"), 1);
  EXPECT_EQ(dialogs.Texts("dlg")[0].toStdString(), "Installation is not completely. Please try install again.\nCannot write " +
                                                       (target_ / "vx.cab").string() + ": " + std::strerror(EFBIG));
  // Only the removal program and its list were written before the cabinet.
  EXPECT_EQ(FilesBelow(target_), (std::set<std::string>{"Uninstall", kManifestName}));
  Uninstall(target_ / "Uninstall");
  // The uninstaller removes the target, which held nothing else.
  EXPECT_FALSE(fs::exists(target_));
}

// Each row: a link planted before the installation (or before the removal) where the installer
// writes: "name" stands for a file and points at a read-only victim file, "name/" stands for a
// folder and points at a folder outside. "~data/" and "~config/" are the XDG folders.
struct PlantCase {
  // A row of the planted-link table: its name, the link's place in the encoding above, whether it
  // is planted after the installation and before the removal, and whether the installation is
  // expected to complete.
  const char *name;
  const char *link;
  bool beforeRemoval;
  bool installs;
};

void PrintTo(const PlantCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class PlantedLinkInstallationTest : public InstallationTest, public ::testing::WithParamInterface<PlantCase> {
 protected:
  // For example, "~data/applications/quilo-1.1/" becomes
  // $HOME/.local/share/applications/quilo-1.1. A name without a prefix lies below the target. A
  // trailing "/" is dropped.
  fs::path Planted(std::string link) const {
    if (link.back() == '/') link.pop_back();
    if (link.rfind("~data/", 0) == 0) return home_ / ".local/share" / link.substr(6);
    if (link.rfind("~config/", 0) == 0) return home_ / ".config" / link.substr(8);
    return target_ / link;
  }
  // Whatever stood at the place is removed first (for a removal row, what the installation wrote
  // there), and its parents are made.
  void Plant(const std::string &link) {
    const fs::path at = Planted(link);
    std::error_code ec;
    fs::remove_all(at, ec);
    fs::create_directories(at.parent_path());
    // A trailing "/" in the row gives a link to the outside folder. Otherwise it gives a link to
    // the victim file.
    if (link.back() == '/')
      fs::create_directory_symlink(root_ / "outside", at);
    else
      fs::create_symlink(root_ / "victim", at);
  }
  // The victim and the outside folder, byte for byte.
  std::string State() const {
    // The victim's text, shortened to its length when it has grown beyond 64 bytes, so a failed
    // comparison stays readable.
    std::string state = ReadText(root_ / "victim");
    if (state.size() > 64) state = "(" + std::to_string(state.size()) + " bytes written)";
    struct stat st;
    // The mode shows whether anything changed the victim's rights, not only its text.
    if (::stat((root_ / "victim").c_str(), &st) == 0) state += " mode " + std::to_string(st.st_mode & 0777);
    // Each file below the outside folder, with its text, so a write through a folder link shows.
    for (const std::string &f : FilesBelow(root_ / "outside")) state += "\n" + f + ": " + ReadText(root_ / "outside" / f);
    return state;
  }
};

TEST_P(PlantedLinkInstallationTest, NothingIsWrittenOrDeletedThroughIt) {
  const PlantCase &c = GetParam();
  WriteText(root_ / "victim", "precious");
  ::chmod((root_ / "victim").c_str(), 0444);
  // The outside folder holds what a link in a menu or payload folder would reach.
  WriteText(root_ / "outside" / "quilo.desktop", "someone's entry");
  // Names the installation writes in the menu and in the payload, so a write through a folder link
  // would overwrite these.
  WriteText(root_ / "outside" / "Helph.htm", "someone's page");
  // Taken before any link exists, so the installation and the removal are both compared against
  // the untouched state.
  const std::string before = State();
  // Removal rows are planted only after the installation.
  if (!c.beforeRemoval) Plant(c.link);

  ScriptedDialogs dialogs;
  ScriptInstallPages(dialogs);
  // The final page is closed whether or not the installation finished.
  dialogs.On("wizard", [](QDialog &) { Forms().wizard->BitBtn13->click(); });
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  EXPECT_EQ(State(), before);
  bool failed = false;
  // Any report that starts with the failure text counts as failed.
  for (const QString &text : dialogs.Texts("dlg")) failed = failed || text.startsWith("Installation is not completely");
  // An installation counts as complete when no failure was reported and both the main program and
  // an example exist.
  EXPECT_EQ(!failed && fs::exists(target_ / "Quilo") && fs::exists(target_ / "Examples" / "Bubble sort.alg"), c.installs);
  EXPECT_FALSE(fs::exists(target_ / "vx.cab"));
  if (c.installs && !c.beforeRemoval) {
    // In a completed installation, a planted link to a file was replaced by a real file, while a
    // link to a folder still stands.
    EXPECT_EQ(fs::is_symlink(Planted(c.link)), std::string(c.link).back() == '/');
  }

  // Planted now, over what the completed installation wrote.
  if (c.beforeRemoval) Plant(c.link);
  ScriptedDialogs removal;
  removal.On("wizard", [](QDialog &) { Forms().wizard->BitBtn14->click(); });
  RunSetup(QString::fromStdString((target_ / "Uninstall").string()));
  // The removal neither deleted nor wrote anything through the link.
  EXPECT_EQ(State(), before);
}

// Rows with `installs` false stop at the link and report it.
INSTANTIATE_TEST_SUITE_P(
    Links, PlantedLinkInstallationTest,
    ::testing::Values(PlantCase{"Cabinet", "vx.cab", false, true}, PlantCase{"Uninstall", "Uninstall", false, true},
                      PlantCase{"UninstallCopy", "Uninstall.new", false, true},
                      PlantCase{"List", "Uninstall.manifest", false, true},
                      PlantCase{"ListCopy", "Uninstall.manifest.new", false, true},
                      PlantCase{"PayloadFile", "Quilo", false, true},
                      PlantCase{"PayloadFolder", "Help/", false, false},
                      PlantCase{"MenuFolder", "~data/applications/quilo-1.1/", false, false},
                      PlantCase{"MenuEntry", "~data/applications/quilo-1.1/quilo.desktop", false, true},
                      PlantCase{"DefaultApplications", "~config/mimeapps.list", false, false},
                      PlantCase{"SettingsFolder", "~config/Orvenda/", false, true},
                      PlantCase{"MenuFolderAtRemoval", "~data/applications/quilo-1.1/", true, true},
                      PlantCase{"DefaultApplicationsAtRemoval", "~config/mimeapps.list", true, true},
                      PlantCase{"PayloadFolderAtRemoval", "Help/", true, true}),
    quilo::test::ByName());

// Each row: a step of the installation run again over a complete one and killed in the middle of
// a write, and the removal program it must leave (relative to the package folder).
struct KillCase {
  // A row of the killed-installation table: its name, the step the probe runs, and the file,
  // relative to the package folder, that "Uninstall" must equal afterwards.
  const char *name;
  const char *step;
  const char *uninstaller;
};

void PrintTo(const KillCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class KilledInstallationTest : public InstallationTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledInstallationTest, LeavesAWorkingUninstallerThatRemovesEverything) {
  const KillCase &c = GetParam();
  ScriptedDialogs dialogs;
  ScriptInstallPages(dialogs);
  ScriptFinalPage(dialogs);
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  // A complete installation first, which the step then writes over.
  ASSERT_TRUE(fs::exists(home_ / ".local/share/applications/quilo-1.1/quilo.desktop"));

  // Menu entries and the MIME package are a few hundred bytes, "Uninstall" far more.
  const QString step = c.step;
  QStringList arguments = {step};
  // "install" gets the installer, the target, the file name "Uninstall" and a size. "settings"
  // gets only the target. Every other step gets the target and a size.
  if (step == "install")
    arguments << QString::fromStdString((kPackage / "VXInstall").string()) << Target() << "Uninstall" << "4096";
  else if (step == "settings")
    arguments << Target();
  else
    arguments << Target() << "64";
  QProcess probe;
  // The child starts from this process's environment, with the offscreen platform forced.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  probe.setProcessEnvironment(environment);
  probe.start(QUILO_KILL_PROBE, arguments);
  ASSERT_TRUE(probe.waitForFinished(60000));
  // The step must end in a crash, the kill. A normal exit fails and shows its code.
  ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << "the step ended with " << probe.exitCode();

  // The uninstaller is still runnable and whole, whichever step was killed.
  EXPECT_TRUE(Runnable(target_ / "Uninstall"));
  EXPECT_TRUE(ReadText(target_ / "Uninstall") == ReadText(kPackage / c.uninstaller));
  // The settings store's new copy, by the temporary name it had when the kill came.
  if (step == "settings") {
    const std::set<std::string> store = FilesBelow(home_ / ".config/Orvenda");
    // 14 characters is "VX.conf." (8 characters) followed by a 6-character suffix. Exactly one
    // such copy must be left.
    EXPECT_EQ(std::count_if(store.begin(), store.end(),
                            [](const std::string &f) { return f.size() == 14 && f.rfind("VX.conf.", 0) == 0; }),
              1)
        << "the store's new copy";
  }
  Uninstall(target_ / "Uninstall");
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_FALSE(fs::exists(home_ / ".local/share/applications/quilo-1.1"));
  EXPECT_EQ(FilesBelow(home_ / ".local/share/mime/packages"), std::set<std::string>{});
  EXPECT_EQ(FilesBelow(home_ / ".local/share/icons"), std::set<std::string>{});
  // After the removal, the configuration folder holds only the settings store, without the
  // leftover copy.
  EXPECT_EQ(FilesBelow(home_ / ".config"), std::set<std::string>{"Orvenda/VX.conf"});
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledInstallationTest,
                         ::testing::Values(KillCase{"WritingAMenuEntry", "menu", "stage/Uninstall"},
                                           KillCase{"WritingTheMimePackage", "associations", "stage/Uninstall"},
                                           KillCase{"WritingTheSettings", "settings", "stage/Uninstall"},
                                           // The new folder's copy of the installer stays its removal program.
                                           KillCase{"UnpackingUninstall", "install", "VXInstall"}),
                         quilo::test::ByName());

// The menu entries, the document types and the settings as the user's session sees them.
std::string Integration(const fs::path &home) {
  // Joins every integration file and every setting into one string, so two moments can be compared
  // in a single check.
  const fs::path data = home / ".local/share";
  std::string state;
  // Each file is labelled by its name relative to its folder.
  for (const fs::path &folder : {data / "applications" / "quilo-1.1", data / "mime" / "packages", data / "icons"})
    for (const std::string &file : FilesBelow(folder)) state += file + ":\n" + ReadText(folder / file) + "\n";
  state += "mimeapps.list:\n" + ReadText(home / ".config" / "mimeapps.list") + "\n";
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  for (const QString &key : settings.allKeys())
    state += key.toStdString() + "=" + settings.value(key).toString().toStdString() + "\n";
  return state;
}

TEST_F(InstallationTest, RemovingAnEarlierInstallationLeavesWhatALaterOneInAnotherFolderWrote) {
  const fs::path first = target_;
  const fs::path second = root_ / "second \\ folder" / "Quilo";
  // Both installs into different folders share the same menu folder, MIME package and settings.
  for (const fs::path &folder : {first, second}) {
    target_ = folder;
    ScriptedDialogs dialogs;
    ScriptInstallPages(dialogs);
    ScriptFinalPage(dialogs);
    RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  }
  const std::string later = Integration(home_);
  // The entries now point at the second folder, whose backslash the entry escapes.
  ASSERT_NE(later.find("Path=" + DesktopStringValue(QString::fromStdString(second.string())).toStdString()),
            std::string::npos);

  Uninstall(first / "Uninstall");
  EXPECT_FALSE(fs::exists(first));
  // Removing the earlier installation left every byte that the later one wrote.
  EXPECT_EQ(Integration(home_), later);

  // Once the last installation is removed, all of the shared files go.
  Uninstall(second / "Uninstall");
  EXPECT_FALSE(fs::exists(second));
  EXPECT_FALSE(fs::exists(home_ / ".local/share/applications/quilo-1.1"));
  EXPECT_EQ(FilesBelow(home_ / ".local/share/mime/packages"), std::set<std::string>{});
  // The list did not exist before the installs, so it goes with them.
  EXPECT_FALSE(fs::exists(home_ / ".config/mimeapps.list"));
  EXPECT_FALSE(HasSetting("1.1/User"));
  EXPECT_FALSE(HasSetting("Uninstall/VX1.1/UninstallString"));
}

// The real program under a file size limit: the write fails and is reported instead of the
// process dying of SIGXFSZ.
TEST_F(InstallationTest, AFileSizeLimitIsReportedAsFileTooLarge) {
  QProcess installer;
  // The modifier runs in the child before the program starts, so only the installer gets the
  // limit.
  installer.setChildProcessModifier([] {
    // The default handling is restored, so the program's own handling is tested and not a SIGIGN
    // the child inherited.
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered, and the hard limit stays as it was read.
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  // "--extract" unpacks into the target without the wizard.
  installer.start(QString::fromStdString((kPackage / "VXInstall").string()), {"--extract", Target()});
  ASSERT_TRUE(installer.waitForFinished(60000));
  // The process must end normally with code 1 and not die of SIGXFSZ.
  ASSERT_EQ(installer.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(installer.exitCode(), 1);
  // The cabinet, the first file written, is the one reported.
  EXPECT_EQ(installer.readAllStandardError().toStdString(),
            "Installation is not completely. Please try install again.\nCannot write " + (target_ / "vx.cab").string() +
                ": File too large\n");
}

// Each row: what stands in the user's data or configuration folder before the installation, the
// files of the desktop the installation then cannot write (or read), and why.
enum class Desktop { FullDataFolder, LinkedFolder, ListLink, ListFifo, ListEndless, ListTooLarge, ListFolder };
// Bit flags, combined in DesktopCase::failed. For example, kMimePackage | kIconFiles |
// kMenuEntries is 7.
enum DesktopFile { kMimePackage = 1, kIconFiles = 2, kMenuEntries = 4, kMimeAppsList = 8 };
// A row of the desktop-failure table: its name, what is planted, the data subfolder for linked
// rows, the files expected to fail, and the reason as an errno or as a text.
struct DesktopCase {
  const char *name;
  Desktop shape;
  const char *folder;  // below the data folder, for LinkedFolder
  int failed;          // DesktopFile flags
  int error;           // the system's reason, or 0 for `reason`
  const char *reason;
};

void PrintTo(const DesktopCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

// Opens the writing end of a FIFO once a reader has waited on it for 10 seconds, so an
// installation stuck there goes on (to the end of the FIFO) and the test can say it was stuck.
class FifoRelease {
 public:
  // thread_ is declared last, so the mutex and the flags the thread uses are built before it
  // starts.
  explicit FifoRelease(const fs::path &fifo)
      : thread_([this, fifo] {
          // Holds the lock except while it waits, so Released() can block only for the length of
          // one open.
          std::unique_lock<std::mutex> lock(mutex_);
          // Returns at once if the owner is destroyed within the first 10 seconds.
          if (stop_.wait_for(lock, std::chrono::seconds(10), [this] { return stopped_; })) return;
          while (!stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopped_; })) {
            // A nonblocking open for writing succeeds only when a reader has the FIFO open, so
            // each try is harmless until one does.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
              // Closing at once gives the waiting reader end of file.
              released_ = true;
              ::close(fd);
            }
          }
        }) {}
  // The stop is set under the lock before the notify, so the thread cannot miss it between its
  // check and its wait.
  ~FifoRelease() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    stop_.notify_all();
    thread_.join();
  }
  // True only when something read from the FIFO long enough to be released.
  bool Released() {
    std::lock_guard<std::mutex> lock(mutex_);
    return released_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopped_ = false, released_ = false;
  std::thread thread_;
};

// A data folder of 64 KiB, full: a tmpfs of its own in a mount namespace of this process.
class FullFolder {
 public:
  // The folder is made before the mount so that it can serve as the mount point.
  explicit FullFolder(const fs::path &folder) : folder_(folder) {
    fs::create_directories(folder);
    // Mounts are made private before the tmpfs goes on, so it does not show in any other mount
    // namespace. Any refused step leaves Why() set and nothing mounted.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      why_ = std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    // Filled in 4 KiB blocks until a write fails, which leaves no room in the 64 KiB for the
    // installation's files.
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'x');
    // A failed open leaves the folder mounted but empty.
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }
  // A lazy detach also works while something still has a file open on the tmpfs.
  ~FullFolder() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  // Empty when the folder was mounted and filled.
  const std::string &Why() const { return why_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
  std::string why_;
};

class DesktopFailureTest : public InstallationTest, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopFailureTest, EachFailureIsToldTheInstallationDoesNotSayItFinishedAndTheRemovalLeavesNothing) {
  const DesktopCase &c = GetParam();
  const fs::path data = home_ / ".local/share";
  const fs::path config = home_ / ".config";
  const fs::path list = config / "mimeapps.list";
  // The other application's default, also written into the victim, so a write through a link to it
  // would show.
  const std::string others = "[Default Applications]\ntext/plain=org.example.Editor.desktop;\n";
  // Both helpers live until the end of the test, so the tmpfs and the FIFO's release cover both
  // the installation and the removal.
  std::unique_ptr<FullFolder> full;
  std::unique_ptr<FifoRelease> release;
  fs::create_directories(config);
  fs::create_directories(root_ / "outside");
  WriteText(root_ / "victim", others);
  std::string large = others;
  switch (c.shape) {
    case Desktop::FullDataFolder:
      WriteText(list, others);
      full = std::make_unique<FullFolder>(data);
      // Skipped where no mount namespace or tmpfs may be made.
      if (!full->Why().empty()) GTEST_SKIP() << full->Why();
      break;
    case Desktop::LinkedFolder:
      WriteText(list, others);
      // The link stands where the installation would make the folder, and points at the outside
      // folder.
      fs::create_directories((data / c.folder).parent_path());
      fs::create_directory_symlink(root_ / "outside", data / c.folder);
      break;
    // A link to the victim, not the victim itself.
    case Desktop::ListLink: fs::create_symlink(root_ / "victim", list); break;
    case Desktop::ListFifo:
      // The release thread ends a read that would otherwise block for good.
      ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
      release = std::make_unique<FifoRelease>(list);
      break;
    // A link to a device that never reaches end of file.
    case Desktop::ListEndless: fs::create_symlink("/dev/zero", list); break;
    // Grows by lines of notes until the list is at least one byte beyond kLargestMimeAppsList.
    case Desktop::ListTooLarge:
      while (large.size() <= size_t(kLargestMimeAppsList)) large += "# the user's notes\n";
      WriteText(list, large);
      break;
    // A folder with something in it, which cannot be replaced as an empty one could.
    case Desktop::ListFolder: fs::create_directories(list / "kept"); break;
  }
  // What stands at mimeapps.list, as it must stay.
  auto listState = [&] {
    // The type number, a link's target, a regular file's text and the victim's text. Any
    // replacement, rewrite or write through a link changes the result.
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(list, ec);
    std::string state = std::to_string(int(st.type()));
    if (st.type() == fs::file_type::symlink) state += " -> " + fs::read_symlink(list, ec).string();
    if (st.type() == fs::file_type::regular) state += " " + ReadText(list);
    return state + " " + ReadText(root_ / "victim");
  };
  const std::string listBefore = listState();

  ScriptedDialogs dialogs;
  ScriptInstallPages(dialogs);
  ScriptFinalPage(dialogs, false);
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));

  // An errno row gives the system's text, and the other rows give their own text.
  const QString why = c.error ? QString::fromLocal8Bit(std::strerror(c.error)) : QString(c.reason);
  QStringList failed;
  // The lines are built in the report's order (package, icons, menu entries, list), since the
  // whole text is compared at once.
  if (c.failed & kMimePackage) failed << "Cannot write " + MimePackageFile() + ": " + why;
  // For example, a full data folder fails every icon file with the text of ENOSPC.
  if (c.failed & kIconFiles)
    for (const QString &icon : MimeIconFiles()) failed << "Cannot write " + icon + ": " + why;
  if (c.failed & kMenuEntries)
    for (const TMenuEntry &entry : MenuEntries(Target())) failed << "Cannot write " + MenuFolder() + "/" + entry.FileName + ": " + why;
  // The list is reported as unreadable, not unwritable.
  if (c.failed & kMimeAppsList) failed << "Cannot read " + MimeAppsFile() + ": " + why;
  ASSERT_EQ(dialogs.Count("dlg"), 1);
  EXPECT_EQ(dialogs.Texts("dlg")[0], "Installation is not completely. Please try install again.\n" + failed.join('\n'));
  if (release) {
    // The installation never waited on the FIFO long enough to be released.
    EXPECT_FALSE(release->Released()) << "the installation waited on the FIFO";
  }
  EXPECT_TRUE(fs::exists(target_ / "Quilo"));
  // The default application is set only for the entry that is there.
  const bool entry = fs::exists(data / "applications/quilo-1.1/quilo.desktop");
  EXPECT_EQ(entry, !(c.failed & kMenuEntries));
  if (c.failed & kMimeAppsList) {
    // An unreadable list is left as it stood.
    EXPECT_EQ(listState(), listBefore) << "left as it is";
  } else {
    // The list names the new default only when its entry exists.
    EXPECT_EQ(ReadText(list).find("quilo-1.1-quilo.desktop") != std::string::npos, entry) << ReadText(list);
  }

  ScriptedDialogs removal;
  removal.On("wizard", [](QDialog &) { Forms().wizard->BitBtn14->click(); });
  RunSetup(QString::fromStdString((target_ / "Uninstall").string()));
  ASSERT_EQ(removal.Count("dlg"), 1);
  // Only an unreadable list makes the removal report itself incomplete, with the same reason.
  EXPECT_EQ(removal.Texts("dlg")[0], c.failed & kMimeAppsList ? "Quilo was not completely removed from your computer.\nCannot read " +
                                                            MimeAppsFile() + ": " + why
                                                      : QString("Quilo was successfully removed from your computer."));
  if (release) {
    EXPECT_FALSE(release->Released()) << "the removal waited on the FIFO";
  }
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(FilesBelow(data / "applications/quilo-1.1"), std::set<std::string>{});
  EXPECT_EQ(FilesBelow(data / "mime/packages"), std::set<std::string>{});
  EXPECT_EQ(FilesBelow(data / "icons"), std::set<std::string>{});
  // The removal deleted nothing through a planted folder link, and the installation wrote nothing
  // through it.
  EXPECT_EQ(FilesBelow(root_ / "outside"), std::set<std::string>{});
  // The configuration folder holds the settings store and what stood at mimeapps.list before.
  std::set<std::string> names;
  // Only the top level is listed, so a folder standing at mimeapps.list counts once.
  for (const auto &e : fs::directory_iterator(config)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Orvenda", "mimeapps.list"}));
  EXPECT_EQ(FilesBelow(config / "Orvenda"), std::set<std::string>{"VX.conf"});
  // Whatever stood at the list before is there again, unchanged.
  EXPECT_EQ(listState(), listBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DesktopFailureTest,
    ::testing::Values(
        DesktopCase{"AFullDataFolder", Desktop::FullDataFolder, "", kMimePackage | kIconFiles | kMenuEntries, ENOSPC, ""},
        DesktopCase{"ALinkForTheMenuFolder", Desktop::LinkedFolder, "applications/quilo-1.1", kMenuEntries, ELOOP, ""},
        DesktopCase{"ALinkForTheMimePackages", Desktop::LinkedFolder, "mime/packages", kMimePackage, ELOOP, ""},
        DesktopCase{"ALinkForTheIcons", Desktop::LinkedFolder, "icons", kIconFiles, ELOOP, ""},
        DesktopCase{"ALinkForTheDefaultApplications", Desktop::ListLink, "", kMimeAppsList, 0, "not a regular file"},
        DesktopCase{"AFifoForTheDefaultApplications", Desktop::ListFifo, "", kMimeAppsList, 0, "not a regular file"},
        DesktopCase{"ALinkToAnEndlessDevice", Desktop::ListEndless, "", kMimeAppsList, 0, "not a regular file"},
        DesktopCase{"AnOversizedDefaultApplications", Desktop::ListTooLarge, "", kMimeAppsList, 0,
                    "the file is too large (more than 1048576 bytes)"},
        DesktopCase{"AFolderForTheDefaultApplications", Desktop::ListFolder, "", kMimeAppsList, 0, "not a regular file"}),
    quilo::test::ByName());

// Each row: what stands at the settings store, or at its lock, before the installation. The store
// then counts as unwritable (the permission message, once) or a write gives up after its wait;
// the installation and its removal go on and leave it as it was.
enum class Store { Fifo, LinkToAFifo, LinkToAnEndlessDevice, Folder, TooLarge, HeldLock, FifoForTheLock };
// A row of the unusable-store table: its name and what is planted at the store or at its lock.
struct StoreCase {
  const char *name;
  Store shape;
};

void PrintTo(const StoreCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

// Ends the test program with a message when a run waits on the store for ever.
class Watchdog {
 public:
  // alarm() counts down from now, so the whole installation and removal must end within the given
  // seconds.
  explicit Watchdog(unsigned seconds) {
    struct sigaction action {};
    // A lambda without captures converts to a plain handler. The handler calls only write and
    // _exit, which may be used inside a signal handler.
    action.sa_handler = [](int) {
      constexpr char kText[] = "\nThe installation or its removal has waited on the settings store for 20 seconds.\n";
      if (::write(STDERR_FILENO, kText, sizeof kText - 1) < 0) _exit(2);
      _exit(1);
    };
    ::sigaction(SIGALRM, &action, &old_);
    ::alarm(seconds);
  }
  // The alarm is cancelled before the old handler comes back, so the alarm cannot reach the wrong
  // handler.
  ~Watchdog() {
    ::alarm(0);
    ::sigaction(SIGALRM, &old_, nullptr);
  }

 private:
  struct sigaction old_ {};
};

class UnusableStoreTest : public InstallationTest, public ::testing::WithParamInterface<StoreCase> {
 protected:
  // The lock wait is shortened to 200 ms, so the rows with a held or blocked lock give up quickly.
  void SetUp() override {
    InstallationTest::SetUp();
    SetSettingsLockWait(std::chrono::milliseconds(200));
  }
  void TearDown() override {
    // The normal wait is restored before the base TearDown, so the next test starts with it.
    SetSettingsLockWait(kRegistryLockWait);
    InstallationTest::TearDown();
  }
};

// The kind, inode, size, time and link target of what stands at the path, and a folder's names.
std::string Shape(const fs::path &path) {
  // lstat describes the link itself and not what it points to. A missing path gives "missing".
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  // The inode and the nanosecond time also show a replacement or a rewrite that keeps the same
  // size.
  std::string shape = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) +
                      " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  std::error_code ec;
  if (S_ISLNK(st.st_mode)) shape += " -> " + fs::read_symlink(path, ec).string();
  if (S_ISDIR(st.st_mode))
    for (const auto &entry : fs::directory_iterator(path)) shape += " " + entry.path().filename().string();
  return shape;
}

TEST_P(UnusableStoreTest, TheInstallationAndTheRemovalGoOnAndLeaveItAsItWas) {
  const StoreCase &c = GetParam();
  const fs::path folder = home_ / ".config/Orvenda";
  const fs::path store = folder / "VX.conf";
  const fs::path lock = folder / "VX.conf.lock";
  // The value stands for the store's contents in every row that writes it.
  const std::string others = "[1.0]\nIdVX=ABCDEFGHIJKLMNOP\n";
  fs::create_directories(folder);
  std::unique_ptr<QLockFile> held;
  switch (c.shape) {
    // A FIFO in place of the store.
    case Store::Fifo: ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); break;
    case Store::LinkToAFifo:
      ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
      fs::create_symlink(root_ / "fifo", store);
      break;
    case Store::LinkToAnEndlessDevice: {
      // Root could replace the device a link leads to: it gets a zero device of its own.
      std::string device = "/dev/zero";
      // Only when running as root.
      if (::geteuid() == 0) {
        device = (root_ / "zero").string();
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
      }
      fs::create_symlink(device, store);
      break;
    }
    case Store::Folder: fs::create_directories(store / "kept"); break;
    case Store::TooLarge: {
      // Well formed, and one byte beyond the bound.
      std::string text = others + "Pad=";
      // The text before the padding plus the padding makes kMaxRegistryFileBytes, and the newline
      // adds the one byte beyond. For example, a 40-byte head with a bound of 100 takes 60 padding
      // bytes, for 101 in all.
      text += std::string(size_t(kMaxRegistryFileBytes) - text.size(), 'x') + "\n";
      WriteText(store, text);
      // The store is exactly one byte over the bound.
      ASSERT_EQ(qint64(fs::file_size(store)), kMaxRegistryFileBytes + 1);
      break;
    }
    case Store::HeldLock:
      WriteText(store, others);
      // Locked without waiting, and held to the end of the test, so both runs find the lock taken.
      held = std::make_unique<QLockFile>(QString::fromStdString(lock.string()));
      ASSERT_TRUE(held->tryLock(0));
      break;
    case Store::FifoForTheLock:
      WriteText(store, others);
      // A FIFO in place of the lock file.
      ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
      break;
  }
  // Taken before the watchdog starts, so the setup's time does not count toward the limit.
  const std::string before = Shape(store) + "\n" + Shape(lock);
  Watchdog watchdog(20);

  ScriptedDialogs dialogs;
  ScriptInstallPages(dialogs);
  ScriptFinalPage(dialogs);
  RunSetup(QString::fromStdString((kPackage / "VXInstall").string()));
  // Every report joined by newlines, so a second report, or a missing one, shows in a single
  // comparison.
  auto shown = [](const ScriptedDialogs &d) {
    QStringList texts;
    for (const QString &text : d.Texts("dlg")) texts << text;
    return texts.join('\n').toStdString();
  };
  const std::string permission = "Setup haven`t enough permission to write to system registry.";
  // Exactly one report, the permission message, and no failure of the installation.
  EXPECT_EQ(shown(dialogs), permission);
  EXPECT_TRUE(fs::exists(target_ / "Examples" / "Bubble sort.alg"));
  // The store and its lock are exactly as the test made them.
  EXPECT_EQ(Shape(store) + "\n" + Shape(lock), before);

  // The removal's wizard probes the store as the installation's did.
  ScriptedDialogs removal;
  // BitBtn14 confirms the removal without any check of the pages.
  removal.On("wizard", [](QDialog &) { Forms().wizard->BitBtn14->click(); });
  RunSetup(QString::fromStdString((target_ / "Uninstall").string()));
  // The removal shows the permission message once and then reports success.
  EXPECT_EQ(shown(removal), permission + "\nQuilo was successfully removed from your computer.");
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(Shape(store) + "\n" + Shape(lock), before);
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  // A lock file is expected only in the rows that made one.
  EXPECT_EQ(names, c.shape == Store::HeldLock || c.shape == Store::FifoForTheLock
                       ? (std::set<std::string>{"VX.conf", "VX.conf.lock"})
                       : std::set<std::string>{"VX.conf"});
}

INSTANTIATE_TEST_SUITE_P(Stores, UnusableStoreTest,
                         ::testing::Values(StoreCase{"AFifo", Store::Fifo},
                                           StoreCase{"ALinkToAFifo", Store::LinkToAFifo},
                                           StoreCase{"ALinkToAnEndlessDevice", Store::LinkToAnEndlessDevice},
                                           StoreCase{"AFolder", Store::Folder},
                                           StoreCase{"AnOversizedStore", Store::TooLarge},
                                           StoreCase{"ALockHeldByAnotherWriter", Store::HeldLock},
                                           StoreCase{"AFifoForTheLock", Store::FifoForTheLock}),
                         quilo::test::ByName());

}  // namespace
}  // namespace quilo
