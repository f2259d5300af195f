#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QFile>
#include <csignal>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "AppTestSupport.h"
#include "language/LanguageTables.h"
#include "language/text/Cp1250.h"

namespace quilo::test {
namespace {

const std::string kBin = QUILO_BIN_DIR;
const QString kManual = QString::fromStdString(kBin + "/Help/Quilo 1.1.02.pdf");

QByteArray HelpPage() {
  QFile page(QString::fromStdString(kBin + "/Help/Helph.htm"));
  return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

// The manual's text as a PDF reader gives it; empty where no reader is installed.
QString ManualText() {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) return {};
  QProcess reader;
  reader.start(pdftotext, {kManual, "-"});
  if (!reader.waitForFinished(30000)) return {};
  return QString::fromUtf8(reader.readAllStandardOutput());
}

TEST(HelpFiles, TheBuildWritesTheHelpPageAndTheManualWithEveryBuiltInFunction) {
  const QByteArray html = HelpPage();
  ASSERT_FALSE(html.isEmpty());
  QFile manual(kManual);
  ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
  EXPECT_TRUE(manual.read(5) == "%PDF-");
  for (int id = 1; id <= kBuiltInFunctionCount; ++id) {
    const std::string name = Cp1250ToUtf8(BuiltInFunction(id).Name);
    EXPECT_NE(html.indexOf("<tt>" + QByteArray::fromStdString(name) + "</tt>"), -1) << name;
  }
  const QString text = ManualText();
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  for (int id = 1; id <= kBuiltInFunctionCount; ++id) {
    const QString name = QString::fromStdString(Cp1250ToUtf8(BuiltInFunction(id).Name));
    EXPECT_TRUE(text.contains(name)) << name.toStdString();
  }
}

// The help page and the manual tell how blocks are linked as the drawing area does it (a drag
// only moves a block; Ctrl+click and Shift+click make the links) and name the shape a condition
// is drawn with.
TEST(HelpFiles, LinkingAndTheConditionShapeAreDescribedAsTheyAre) {
  const struct {
    const char *words;
    bool said;
  } cases[] = {{"hold Ctrl and click the block that comes after it", true},
               {"Shift+click the right one", true},
               {"dragging a block moves it", true},
               {"<td>Condition</td><td>hexagon</td>", true},
               {"drag from one block to another", false},
               {"diamond", false}};
  const QString page = QString::fromUtf8(HelpPage()).simplified();
  ASSERT_FALSE(page.isEmpty());
  const QString manual = ManualText().simplified();
  for (const auto &c : cases) {
    const QString words = QString::fromUtf8(c.words);
    EXPECT_EQ(page.contains(words), c.said) << "help page: " << c.words;
    // The manual holds the text without the markup.
    const QString plain = QString(words).replace("</td><td>", " ").remove("<td>").remove("</td>");
    if (!manual.isEmpty()) {
      EXPECT_EQ(manual.contains(plain), c.said) << "manual: " << c.words;
    }
  }
}

// The help page and the manual describe what the program does: Val gives a text, the pseudocode
// tab writes none, a read into an array element stores the typed text, Cut removes blocks, and no
// operator is promised that computes nothing.
TEST(HelpFiles, TheFunctionsAndCommandsAreDescribedAsTheProgramHasThem) {
  const struct {
    const char *words;
    bool said;
  } cases[] = {{"Val n text the same as Str: n read as an integer and written in decimal. The result is a text, "
                "not a number",
                true},
               {"Trunc x integer the integer part, towards zero", true},
               {"Converts text to a number", false},
               {"Number of digits after the comma", false},
               {"Pseudocode not available", true},
               {"The analysis panel's tabs show the pseudocode", false},
               {"Into an array element the answer is stored as the text you typed", true},
               {"READ asks for values and stores them", false},
               {"choose Cut (Ctrl+X) in the Edit menu", true},
               {"The Delete key does not remove a block", true},
               {"powers ^", false},
               {"There is no power operator", true},
               {"shr and >> shift it left too", true},
               {"but they compute nothing", true},
               {"-> ^.", false}};  // an operator row that the language never reads
  QString page = QString::fromUtf8(HelpPage());
  ASSERT_FALSE(page.isEmpty());
  page.replace(QRegularExpression("<[^>]*>"), " ");
  page.replace("&gt;", ">").replace("&lt;", "<").replace("&amp;", "&").replace("&nbsp;", " ");
  page = page.simplified();
  const QString manual = ManualText().simplified();
  for (const auto &c : cases) {
    EXPECT_EQ(page.contains(QString::fromUtf8(c.words)), c.said) << "help page: " << c.words;
    if (!manual.isEmpty()) {
      EXPECT_EQ(manual.contains(QString::fromUtf8(c.words)), c.said) << "manual: " << c.words;
    }
  }
}

class ManualBuild : public AppFolderFixture {};

// The manual is packed into the installer: a second build must write it byte for byte again.
TEST_F(ManualBuild, WritesTheSameManualInEveryBuild) {
  QFile built(QString::fromStdString(kBin + "/Help/Quilo 1.1.02.pdf"));
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  const QByteArray first = built.readAll();
  EXPECT_NE(first.indexOf("/CreationDate (D:20260101000000"), -1);
  QProcess maker;
  maker.start(QString::fromStdString(kBin + "/make_manual"),
              {QUILO_MANUAL_SOURCE, QString::fromStdString(File("Helph.htm")), QString::fromStdString(File("again.pdf"))});
  ASSERT_TRUE(maker.waitForFinished(60000));
  ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
  QFile again(QString::fromStdString(File("again.pdf")));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_TRUE(again.readAll() == first);
}

// A disk that fills up part way fails the build instead of leaving a cut help page or manual:
// the page (about 17 KB) is written first, the manual (about 56 KB) second.
TEST_F(ManualBuild, AShortWriteFails) {
  const struct {
    rlim_t limit;
    const char *cut;
  } cases[] = {{4096, "Helph.htm"}, {32768, "cut.pdf"}};
  for (const auto &c : cases) {
    QProcess maker;
    const rlim_t limit = c.limit;
    maker.setChildProcessModifier([limit] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit size;
      size.rlim_cur = size.rlim_max = limit;
      ::setrlimit(RLIMIT_FSIZE, &size);
    });
    maker.start(QString::fromStdString(kBin + "/make_manual"),
                {QUILO_MANUAL_SOURCE, QString::fromStdString(File("Helph.htm")), QString::fromStdString(File("cut.pdf"))});
    ASSERT_TRUE(maker.waitForFinished(60000));
    EXPECT_EQ(maker.exitCode(), 1) << c.cut;
    EXPECT_TRUE(maker.readAllStandardError().contains(c.cut)) << c.cut;
  }
}

class ReleaseSwitch : public AppFolderFixture {};

TEST_F(ReleaseSwitch, WritesTheVersionAndMakesNoNetworkRequest) {
  // The program as installed: its own folder, a web host set in its registry.
  std::filesystem::copy_file(kBin + "/Quilo", File("Quilo"));
  std::filesystem::permissions(File("Quilo"), std::filesystem::perms::owner_all);
  FakeHttpServer server;
  server.Set("/Quilo/update", {200, "9.9.9.9", false});
  const QString config = QString::fromStdString(File("config"));
  {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Orvenda", "VX");
    settings.setValue("1.0/WebHost", server.Host());
    settings.setValue("1.0/Information", "Brak");
    settings.sync();
  }
  QProcess quilo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", config);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("QUILO_PROGRAM_DIR");
  quilo.setProcessEnvironment(env);
  quilo.start(QString::fromStdString(File("Quilo")), {"/wersja"});
  ASSERT_TRUE(quilo.waitForStarted());
  // Keep serving while it runs, so a request would be answered and counted.
  ASSERT_TRUE(WaitFor([&] { return quilo.state() == QProcess::NotRunning; }, 60000));
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(quilo.exitCode(), 0) << quilo.readAllStandardError().toStdString();
  EXPECT_FALSE(Text("release").empty());
  EXPECT_EQ(server.Count(), 0);
  EXPECT_FALSE(Exists("update"));
}

}  // namespace
}  // namespace quilo::test
