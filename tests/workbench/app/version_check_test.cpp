/*
 * Tests the update check and the usage statistics against a local FakeHttpServer. IsNewerVersion
 * is checked as a pure comparison of dotted version strings. UpdateCheck reads and rewrites the
 * "release" and "version" files in the test folder. The Statistics tests take each request the
 * fake server recorded, cut out its target and compare the decoded query items with what the
 * window sent.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QUrlQuery>

#include "AppMain.h"
#include "workbench/app/ExternalLinks.h"
#include "workbench/app/VersionCheck.h"

namespace quilo::test {
namespace {

// Newer is the expected result of IsNewerVersion(Current, Newest), that is, whether Newest is
// later than Current.
struct VersionCase {
  const char *Name;
  const char *Current;
  const char *Newest;
  bool Newer;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.Name; }

class VersionComparison : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparison, ComparesFourNumbersMostSignificantFirst) {
  EXPECT_EQ(IsNewerVersion(GetParam().Current, GetParam().Newest), GetParam().Newer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionComparison,
    ::testing::Values(VersionCase{"NumericNotTextual", "1.1.2.8", "1.1.2.10", true},
                      VersionCase{"Equal", "1.1.2.8", "1.1.2.8", false},
                      VersionCase{"Older", "1.1.2.8", "1.1.1.9", false},
                      VersionCase{"FirstPartDecides", "1.9.9.9", "2.0.0.0", true},
                      VersionCase{"FiveParts", "1.1.2.8", "1.1.2.9.1", false},
                      VersionCase{"FivePartsCurrent", "1.1.2.8.0", "1.1.2.9", false},
                      VersionCase{"EmptyPart", "1.1.2.8", "1..2.9", false},
                      VersionCase{"NonNumeric", "1.1.2.8", "1.1.2.x", false},
                      VersionCase{"EmptyText", "1.1.2.8", "", false},
                      VersionCase{"FewerPartsCountAsZero", "1.1", "1.1.0.1", true}),
    [](const ::testing::TestParamInfo<VersionCase> &info) { return std::string(info.param.Name); });

class VersionFiles : public AppFolderFixture {
 protected:
  // Host and folder are captured by value for the call through RunBesideEvents. The folder gets a
  // trailing slash, and the program version is fixed at 1.1.2.8.
  bool Check(int timeoutMs = 3000) {
    const QString host = server_.Host();
    const std::string folder = dir_.string() + "/";
    return RunBesideEvents<bool>([=] { return UpdateCheck(host, folder, "1.1.2.8", timeoutMs); });
  }
  FakeHttpServer server_;
};

TEST_F(VersionFiles, ANewerVersionRotatesTheFilesAndIsReportedOnce) {
  Write("release", "1.1.2.8");
  Write("version", "0.9.0.0");
  server_.Set("/Quilo/update", {200, "1.1.2.10", false});
  EXPECT_TRUE(Check());
  EXPECT_EQ(Text("release"), "1.1.2.10");
  EXPECT_EQ(Text("version"), "1.1.2.8");
  EXPECT_FALSE(Exists("update"));
  ASSERT_EQ(server_.Count(), 1);
  EXPECT_TRUE(server_.Requests()[0].startsWith("GET /Quilo/update HTTP/1.1"));
  // The next start finds the same version installed: no second question.
  EXPECT_FALSE(Check());
  EXPECT_EQ(Text("release"), "1.1.2.10");
}

// With no "release" file, "version" gets the program version. "release" stores the answer with its
// CRLF, and since the answer is not newer, nothing is reported.
TEST_F(VersionFiles, AMissingReleaseFileIsMadeFromTheProgramVersion) {
  server_.Set("/Quilo/update", {200, "1.1.2.8\r\n", false});
  EXPECT_FALSE(Check());
  EXPECT_EQ(Text("version"), "1.1.2.8");
  EXPECT_EQ(Text("release"), "1.1.2.8\r\n");
}

struct RefusedAnswer {
  const char *Name;
  FakeHttpServer::Answer Answer;
};
void PrintTo(const RefusedAnswer &c, std::ostream *os) { *os << c.Name; }

class RefusedAnswers : public VersionFiles, public ::testing::WithParamInterface<RefusedAnswer> {};

// The short 600 ms timeout keeps the Timeout case from waiting the default 3000 ms.
TEST_P(RefusedAnswers, LeaveTheFilesAsTheyWereAndAskNothing) {
  Write("release", "1.1.2.8");
  server_.Set("/Quilo/update", GetParam().Answer);
  EXPECT_FALSE(Check(600));
  EXPECT_EQ(Text("release"), "1.1.2.8");
  EXPECT_FALSE(Exists("update"));
  EXPECT_FALSE(Exists("version"));
}

// The long answer is 7 version bytes plus 70 spaces, 77 bytes in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedAnswers,
    ::testing::Values(RefusedAnswer{"Malformed", {200, "newest is 2.0", false}},
                      RefusedAnswer{"LongerThan64Bytes", {200, QByteArray("1.1.2.9") + QByteArray(70, ' '), false}},
                      RefusedAnswer{"NotFound", {404, "1.1.2.9", false}},
                      RefusedAnswer{"ServerError", {500, "1.1.2.9", false}},
                      RefusedAnswer{"Timeout", {200, "", true}}),
    [](const ::testing::TestParamInfo<RefusedAnswer> &info) { return std::string(info.param.Name); });

// An empty host gives no request at all and an empty statistics URL.
TEST_F(VersionFiles, NoHostSendsNothing) {
  Write("release", "1.1.2.8");
  const std::string folder = dir_.string() + "/";
  EXPECT_FALSE(RunBesideEvents<bool>([=] { return UpdateCheck(QString(), folder, "1.1.2.8", 500); }));
  EXPECT_EQ(server_.Count(), 0);
  EXPECT_TRUE(StatisticsUrl(QString(), "1 beta", "WWW", "x", "ID").isEmpty());
}

// A path, query, user part, space, fragment or empty text each yields an empty URL.
TEST(WebHostSetting, OnlyAPlainHostAndPortMakeAnAddress) {
  EXPECT_EQ(WebHostUrl("example.org", "/Quilo/update").toString(), "http://example.org/Quilo/update");
  EXPECT_EQ(WebHostUrl("127.0.0.1:8080", "/Quilo/update").toString(), "http://127.0.0.1:8080/Quilo/update");
  for (const char *bad : {"evil.org/x?", "user@evil.org", "a b", "evil.org#", ""})
    EXPECT_TRUE(WebHostUrl(bad, "/Quilo/update").isEmpty()) << bad;
}

class Statistics : public AppMainFixture {
 protected:
  QUrlQuery LastQuery() {
    EXPECT_TRUE(WaitFor([this] { return server_.Count() > seen_; }));
    seen_ = server_.Count();
    if (!seen_) return {};
    const QByteArray line = server_.Requests().back();
    const QByteArray target = line.split(' ').value(1);
    EXPECT_TRUE(target.startsWith("/Quilo/dulmarch/vxstat.php?akcja=")) << target.toStdString();
    return QUrlQuery(QUrl::fromEncoded("http://h" + target).query(QUrl::FullyEncoded));
  }
  QUrlQuery Query(int i) {
    const QByteArray target = server_.Requests().at(size_t(i)).split(' ').value(1);
    return QUrlQuery(QUrl::fromEncoded("http://h" + target).query(QUrl::FullyEncoded));
  }
  FakeHttpServer server_;
  int seen_ = 0;
};

// Space, &, = and CRLF must be percent-encoded so they do not split query items, and the non-ASCII
// text must decode back whole.
TEST_F(Statistics, TheRequestCarriesTheEncodedActionDataAndUserId) {
  AppMain &w = MakeMain(server_.Host());
  w.PilotMode = true;
  w.SendUsageStatistic("Opinion", "a b&c=d\r\nzażółć", false);
  const QUrlQuery query = LastQuery();
  EXPECT_EQ(query.queryItemValue("akcja", QUrl::FullyDecoded), w.VersionLabel + "@ Opinion");
  EXPECT_EQ(query.queryItemValue("dane", QUrl::FullyDecoded), QString::fromUtf8("a b&c=d\r\nzażółć"));
  EXPECT_EQ(query.queryItemValue("id", QUrl::FullyDecoded), "ABCDEFGHIJKLMNOP");
  const QByteArray raw = server_.Requests().back();
  EXPECT_NE(raw.indexOf("dane=a%20b%26c%3Dd%0D%0Az"), -1) << raw.toStdString();
}

// The 200 ms wait gives an unforced request time to arrive, so the count of 1 shows it was never
// sent.
TEST_F(Statistics, WithoutPilotModeOnlyForcedStatisticsAreSent) {
  AppMain &w = MakeMain(server_.Host());
  w.PilotMode = false;
  w.SendUsageStatistic("WWW", "Program website", false);
  w.SendUsageStatistic("Opinion", "ok", true);
  const QUrlQuery query = LastQuery();
  EXPECT_EQ(query.queryItemValue("akcja", QUrl::FullyDecoded), w.VersionLabel + "@ Opinion");
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(server_.Count(), 1);
}

TEST_F(Statistics, AnEmptyHostSendsNothing) {
  AppMain &w = MakeMain();
  EXPECT_TRUE(w.WebHost.isEmpty());
  w.PilotMode = true;
  w.SendUsageStatistic("Opinion", "ok", true);
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(server_.Count(), 0);
}

// The started timer must be stopped by its handler. On Yes, an UPDATE statistic is sent, then a
// "Program website" one, and the page opens through the substituted opener, which is reset at the
// end.
TEST_F(Statistics, TheNewVersionQuestionSendsUpdateAndOpensTheWebsiteOnYes) {
  AppMain &w = MakeMain(server_.Host());
  w.PilotMode = true;
  std::vector<QUrl> opened;
  SetExternalUrlOpener([&](const QUrl &url) {
    opened.push_back(url);
    return true;
  });
  presenter_.answer = drYes;
  w.Aktualizacja->start();
  w.AktualizacjaTimer();
  EXPECT_FALSE(w.Aktualizacja->isActive());
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Caption, "New version");
  EXPECT_EQ(presenter_.shown[0].Text,
            "A new version of Quilo is available. would you like to open a web page containing the newest version?");
  ASSERT_TRUE(WaitFor([this] { return server_.Count() >= 2; }));
  EXPECT_EQ(Query(0).queryItemValue("akcja", QUrl::FullyDecoded), w.VersionLabel + "@ UPDATE");
  EXPECT_EQ(Query(1).queryItemValue("dane", QUrl::FullyDecoded), "Program website");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "http://" + server_.Host() + "/Quilo/index.htm");
  SetExternalUrlOpener({});
}

// The check runs off the test's thread, so the test polls for up to 10 s until the timer turns on.
TEST_F(Statistics, TheCheckThreadSwitchesTheTimerOnForANewerVersion) {
  Write("release", "1.1.2.8");
  server_.Set("/Quilo/update", {200, "9.0.0.0", false});
  AppMain &w = MakeMain(server_.Host());
  w.RealUpdateCheck();
  EXPECT_TRUE(WaitFor([&] { return w.Aktualizacja->isActive(); }, 10000));
  EXPECT_EQ(Text("release"), "9.0.0.0");
}

}  // namespace
}  // namespace quilo::test
