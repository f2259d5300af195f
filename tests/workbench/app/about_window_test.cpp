/*
 * Tests the About window and the menu entries around it, using a main window built by
 * AppMainFixture and a local fake HTTP server. Each test calls MakeMain, pointing the web host at
 * the server when statistics or links matter, then opens a Tinfo on that window. Link clicks go to
 * a replacement URL opener that only records the addresses. Modal windows go through a replaceable
 * runner. TearDown empties both hooks before the base fixture ends. Statistics sent by the program
 * are read back from the server's recorded request lines.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

#include "AppMain.h"
#include "TextFit.h"
#include "workbench/app/AboutWindow.h"
#include "workbench/app/ExternalLinks.h"
#include "workbench/services/ModalRunner.h"
#include "platform/Registry.h"

namespace quilo::test {
namespace {

class AboutBox : public AppMainFixture {
 protected:
  void SetUp() override {
    AppMainFixture::SetUp();
    // Returning true makes the caller treat each address as opened, while no browser or mail
    // client starts.
    SetExternalUrlOpener([this](const QUrl &url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // Emptied before the base TearDown so the opener capturing this does not outlive the fixture.
    SetModalRunner({});
    SetExternalUrlOpener({});
    AppMainFixture::TearDown();
  }
  QString Information() {
    QString value;
    RegistryKey("1.0").ReadString("Information", value);
    return value;
  }
  std::vector<QString> Sent() {
    // The condition never holds, so this only serves events for 300 ms, letting queued sends reach
    // the server.
    WaitFor([] { return false; }, 300);
    std::vector<QString> actions;
    for (const QByteArray &line : server_.Requests()) {
      // A request line reads "GET /path?query HTTP/1.1". Its second word is prefixed with a scheme
      // and a dummy host so QUrl parses it as a full address.
      const QUrl url = QUrl::fromEncoded("http://h" + line.split(' ').value(1));
      const QUrlQuery query(url.query(QUrl::FullyEncoded));
      // Each entry is the akcja text after its first "@ ", a "/" and the dane text, for example
      // "Opinion/xxx". An akcja without "@ " contributes nothing before the slash.
      actions.push_back(query.queryItemValue("akcja", QUrl::FullyDecoded).section("@ ", 1) + "/" +
                        query.queryItemValue("dane", QUrl::FullyDecoded));
    }
    return actions;
  }
  FakeHttpServer server_;
  std::vector<QUrl> opened_;
};

TEST_F(AboutBox, ShowsTheVersionTheUserIdAndATickedSwitch) {
  AppMain &w = MakeMain(server_.Host());
  Tinfo info(w);
  EXPECT_EQ(info.windowTitle(), "About ...");
  EXPECT_EQ(info.size(), QSize(521, 470));
  EXPECT_TRUE(info.windowFlags() & Qt::WindowStaysOnTopHint);
  // Stores "Brak" and unticks the switch first, so the later checks show that FormShow itself
  // ticks it and clears the stored value.
  RegistryKey("1.0").WriteString("Information", "Brak");
  info.CheckBox1->setChecked(false);
  info.FormShow();
  EXPECT_EQ(info.Label3->text(), "Version " + w.VersionLabel);
  EXPECT_EQ(info.Edit1->text(), "ABCDEFGHIJKLMNOP");
  EXPECT_TRUE(info.Edit1->isReadOnly());
  EXPECT_TRUE(info.CheckBox1->isChecked());
  EXPECT_EQ(Information(), "");
  EXPECT_EQ(info.Label14->text(), "Submit your opinion below (up to 1000 characters), and press Send.");
  EXPECT_EQ(info.BitBtn2->text(), "Send");
  EXPECT_EQ(info.BitBtn1->text(), "Close");
  EXPECT_TRUE(info.BitBtn1->isDefault());
  EXPECT_EQ(info.CheckBox1->text(), "Show on start");
  EXPECT_EQ(info.Label12->text(), server_.Host() + "/Quilo/index.htm");
}

// A link too long for its place moves left; one too long for the window is shortened in the
// middle and shows whole in its tool tip. Either way a click opens the whole address.
TEST_F(AboutBox, EveryTextFitsInEachStandInFaceAndALongLinkStillOpensWhole) {
  const QString longHost = "www.a-rather-long-name-of-the-school-server.example.edu.pl:8080";
  const QString longerHost =
      "www.a-rather-long-name-of-the-school-server.of-a-rather-long-name-of-the-district.example.edu.pl:8080";
  // The first host still fits once moved left. The second needs shortening in the middle, so only
  // it gets a tool tip.
  for (const QString &host : {longHost, longerHost}) {
    SCOPED_TRACE(host.toStdString());
    AppMain &w = MakeMain(host);
    Tinfo info(w);
    info.FormShow();
    const QString page = host + "/Quilo/index.htm";
    for (const QString &family : TahomaStandIns()) {
      SCOPED_TRACE(family.toStdString());
      QFont font = info.font();
      font.setFamilies({family});
      info.setFont(font);
      EXPECT_EQ(CutTexts(info), std::vector<std::string>{});
      EXPECT_EQ(info.size(), QSize(521, 470));
      EXPECT_EQ(info.Label12->toolTip(), host == longerHost ? page : QString());
      EXPECT_TRUE(info.Label12->text() == page || info.Label12->toolTip() == page);
    }
    opened_.clear();
    info.Label5Click();
    info.Label15Click();
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0].toString(), "http://" + page);
    EXPECT_EQ(opened_[1].toString(), "mailto:" + ContactAddress(host));
  }
}

TEST_F(AboutBox, TheSwitchStoresWhetherTheBoxOpensAtStart) {
  AppMain &w = MakeMain();
  Tinfo info(w);
  info.FormShow();
  info.CheckBox1->click();
  EXPECT_EQ(Information(), "Brak");
  info.CheckBox1->click();
  EXPECT_EQ(Information(), "");
}

TEST_F(AboutBox, LinksOpenThePageAndTheMailAddress) {
  AppMain &w = MakeMain(server_.Host());
  Tinfo info(w);
  info.Label5Click();
  info.Label15Click();
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].toString(), "http://" + server_.Host() + "/Quilo/index.htm");
  EXPECT_EQ(opened_[1].scheme(), "mailto");
}

TEST_F(AboutBox, SendSendsTheFirst1000CharactersEvenWhenEmptyAndWithoutPilotMode) {
  AppMain &w = MakeMain(server_.Host());
  w.PilotMode = false;
  Tinfo info(w);
  // 1500 characters show the cut at 1000. The second click, after the memo has emptied, shows that
  // an empty opinion is still sent.
  info.Memo2->setPlainText(QString(1500, 'x'));
  info.BitBtn2->click();
  EXPECT_TRUE(info.Memo2->toPlainText().isEmpty());
  EXPECT_FALSE(w.PilotMode);
  info.BitBtn2->click();
  const std::vector<QString> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "Opinion/" + QString(1000, 'x'));
  EXPECT_EQ(sent[1], "Opinion/");
}

TEST_F(AboutBox, TheMenuOpensItModallyAndSendsAbout) {
  AppMain &w = MakeMain(server_.Host());
  w.PilotMode = true;
  QString label;
  // Replaces the modal loop: it reads Label1 and returns Accepted at once, so trigger returns
  // without a user.
  SetModalRunner([&](QDialog &dialog) {
    label = dialog.findChild<QLabel *>("Label1")->text();
    return int(QDialog::Accepted);
  });
  w.ActionOProgramie->trigger();
  EXPECT_EQ(label, "Quilo - design and analysis of algorithm");
  const std::vector<QString> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "ABOUT/Normalne otwarcie");
}

TEST_F(AboutBox, HelpOpensTheManualBesideTheProgram) {
  AppMain &w = MakeMain();
  w.ActionPomoc->trigger();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(opened_[0].isLocalFile());
  EXPECT_EQ(opened_[0].toLocalFile().toStdString(), File("Help/Quilo 1.1.02.pdf"));
}

}  // namespace
}  // namespace quilo::test
