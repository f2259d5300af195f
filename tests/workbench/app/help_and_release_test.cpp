#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QFile>
#include <csignal>
#include <QProcess>
#include <QStandardPaths>

#include "AppTestSupport.h"
#include "language/LanguageTables.h"
#include "language/text/Cp1250.h"

namespace quilo::test {
namespace {

const std::string kBin = QUILO_BIN_DIR;

TEST(HelpFiles, TheBuildWritesTheHelpPageAndTheManualWithEveryBuiltInFunction) {
  QFile page(QString::fromStdString(kBin + "/Help/Helph.htm"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QByteArray html = page.readAll();
  QFile manual(QString::fromStdString(kBin + "/Help/Quilo 1.1.02.pdf"));
  ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
  EXPECT_TRUE(manual.read(5) == "%PDF-");
  for (int id = 1; id <= kBuiltInFunctionCount; ++id) {
    const std::string name = Cp1250ToUtf8(BuiltInFunction(id).Name);
    EXPECT_NE(html.indexOf("<tt>" + QByteArray::fromStdString(name) + "</tt>"), -1) << name;
  }
  // The manual's text, where a PDF reader is installed.
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QProcess reader;
  reader.start(pdftotext, {manual.fileName(), "-"});
  ASSERT_TRUE(reader.waitForFinished(30000));
  const QString text = QString::fromUtf8(reader.readAllStandardOutput());
  for (int id = 1; id <= kBuiltInFunctionCount; ++id) {
    const QString name = QString::fromStdString(Cp1250ToUtf8(BuiltInFunction(id).Name));
    EXPECT_TRUE(text.contains(name)) << name.toStdString();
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
