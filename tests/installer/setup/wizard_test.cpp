// The wizard's pages, gating and navigation, the message box and the background window.
#include <sys/resource.h>

#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <csignal>

#include "installer/setup/Background.h"
#include "installer/setup/CopyProgress.h"
#include "installer/setup/Manifest.h"
#include "installer/setup/Wizard.h"
#include "tests/installer/setup/SetupTestSupport.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

using test::ScriptedDialogs;
using test::SetupTest;
namespace fs = std::filesystem;

// Fixture that writes a small shell script as the running program, builds the setup forms and
// keeps their wizard, so that each test starts with all five panels freshly made.
class WizardTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    program_ = root_ / "dist" / "VXInstall";
    test::WriteText(program_, "#!/bin/sh\n");
    // The forms read licence.txt from beside this path when they are made, as the licence test
    // shows, so it must be set before CreateForms.
    RunningProgram() = QString::fromStdString(program_.string());
    CreateForms();
    wizard_ = Forms().wizard;
  }

  // The page panel that is shown (1-5), or 0 when none or several are.
  int Page() const {
    // Uses isHidden, the panel's own flag, so Page works before the wizard itself is shown, as the
    // final-page test needs. Example: if Panel1 and Panel3 are both left visible, shown is 2 and
    // the result is 0, which fails any page check.
    int page = 0, shown = 0;
    QWidget *panels[] = {wizard_->Panel1, wizard_->Panel2, wizard_->Panel3, wizard_->Panel4, wizard_->Panel5};
    for (int i = 0; i < 5; ++i)
      if (!panels[i]->isHidden()) {
        page = i + 1;
        ++shown;
      }
    return shown == 1 ? page : 0;
  }

  fs::path program_;
  Twizard *wizard_ = nullptr;
};

// On the first page RadioButton1 starts checked and Next stays disabled. Only RadioButton2 enables
// it, and checking RadioButton1 again disables it.
TEST_F(WizardTest, NextOnTheLicencePageWaitsForTheAcceptingButton) {
  wizard_->show();
  EXPECT_EQ(Page(), 1);
  EXPECT_TRUE(wizard_->RadioButton1->isChecked());
  EXPECT_FALSE(wizard_->BitBtn1->isEnabled());
  wizard_->RadioButton2->click();
  EXPECT_TRUE(wizard_->BitBtn1->isEnabled());
  wizard_->RadioButton1->click();
  EXPECT_FALSE(wizard_->BitBtn1->isEnabled());
  wizard_->RadioButton2->click();
  wizard_->BitBtn1->click();
  EXPECT_EQ(Page(), 2);
}

TEST_F(WizardTest, PagesHaveTheirCaptionsAndTheAgreement) {
  EXPECT_EQ(wizard_->windowTitle(), "Setup");
  EXPECT_EQ(wizard_->size(), QSize(567, 317));
  EXPECT_EQ(wizard_->Label8->text(), "Welcome to Quilo setup wizard.");
  EXPECT_EQ(wizard_->BitBtn1->text(), "Next >&>");
  EXPECT_EQ(wizard_->BitBtn5->text(), "&<< Back");
  EXPECT_EQ(wizard_->BitBtn9->text(), "&Exit");
  EXPECT_EQ(wizard_->BitBtn10->text(), "&Install");
  EXPECT_EQ(wizard_->BitBtn14->text(), "&Uninstall");
  EXPECT_TRUE(wizard_->BitBtn13->isHidden());
  EXPECT_TRUE(wizard_->RichEdit1->isReadOnly());
  EXPECT_TRUE(wizard_->RichEdit1->toPlainText().startsWith("MIT License"));
  EXPECT_EQ(wizard_->Panel3->geometry(), QRect(204, 8, 351, 301));
}

// The forms are rebuilt because the licence file is read only while they are being made.
TEST_F(WizardTest, ALicenceFileBesideTheProgramReplacesTheBuiltInAgreement) {
  DestroyForms();
  test::WriteText(program_.parent_path() / "licence.txt", "Our own terms.\nSecond line.\n");
  CreateForms();
  EXPECT_EQ(Forms().wizard->RichEdit1->toPlainText(), "Our own terms.\nSecond line.\n");
}

// Each row: the page to stand on, the button pressed, the page expected after it.
struct NavigationCase {
  const char *name;
  int from;
  // A pointer to a member, so that one table row can name any of the wizard's buttons; it is
  // applied to the fixture's wizard further down.
  QPushButton *Twizard::*button;
  int to;
};

void PrintTo(const NavigationCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class WizardNavigationTest : public WizardTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(WizardNavigationTest, ButtonsMoveOnePage) {
  const NavigationCase &c = GetParam();
  // An absolute path under the test root, so that Next on the destination page can create its
  // folder and reach page 4.
  wizard_->Edit1->setText(QString::fromStdString((root_ / "target").string()));
  wizard_->show();
  wizard_->RadioButton2->click();
  QPushButton *forward[] = {wizard_->BitBtn1, wizard_->BitBtn4, wizard_->BitBtn7};
  // Walks forward through the earlier pages. Example: from = 3 clicks BitBtn1 and then BitBtn4,
  // and then the button under test is pressed on page 3.
  for (int page = 1; page < c.from; ++page) forward[page - 1]->click();
  ASSERT_EQ(Page(), c.from);
  (wizard_->*c.button)->click();
  EXPECT_EQ(Page(), c.to);
  // Exit stays visible on every page that is reached by plain navigation. Only the final page
  // hides it.
  EXPECT_FALSE(wizard_->BitBtn9->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WizardNavigationTest,
    ::testing::Values(NavigationCase{"LicenceNext", 1, &Twizard::BitBtn1, 2},
                      NavigationCase{"UserNext", 2, &Twizard::BitBtn4, 3},
                      NavigationCase{"UserBack", 2, &Twizard::BitBtn5, 1},
                      NavigationCase{"DestinationNext", 3, &Twizard::BitBtn7, 4},
                      NavigationCase{"DestinationBack", 3, &Twizard::BitBtn8, 2},
                      NavigationCase{"ReadyBack", 4, &Twizard::BitBtn11, 3}),
    quilo::test::ByName());

// ScriptedDialogs answers the "My" dialogs in the order they were registered: the first Exit gets
// No, the second gets Yes.
TEST_F(WizardTest, ExitAsksAndClosesOnlyOnYes) {
  ScriptedDialogs dialogs;
  dialogs.On("My", [](QDialog &d) {
    auto &my = static_cast<TMy &>(d);
    EXPECT_EQ(my.windowTitle(), "Information");
    EXPECT_FALSE(my.Button(3)->isHidden());
    EXPECT_FALSE(my.Button(4)->isHidden());
    EXPECT_TRUE(my.Button(1)->isHidden());
    EXPECT_EQ(my.height(), 83);
    my.Button(4)->click();  // "&No"
  });
  dialogs.On("My", [](QDialog &d) { static_cast<TMy &>(d).Button(3)->click(); });  // "&Yes"
  wizard_->show();
  wizard_->BitBtn9->click();
  // After No, the wizard has no modal result and stays on the licence page.
  EXPECT_EQ(wizard_->result(), mrNone);
  EXPECT_EQ(Page(), 1);
  wizard_->BitBtn9->click();
  EXPECT_EQ(wizard_->result(), mrCancel);
  ASSERT_EQ(dialogs.Count("My"), 2);
  // The question arrives wrapped with '\r' breaks, so these are turned into blanks and collapsed
  // before the text is compared.
  EXPECT_EQ(dialogs.shown[0].text.replace('\r', ' ').simplified(),
            "Are you sure you want to cancel Quilo installation?");
}

TEST_F(WizardTest, AnInvalidDestinationStaysAndOffersTheDefaultThenTheFallback) {
  ScriptedDialogs dialogs;
  const fs::path blocker = root_ / "plain-file";
  test::WriteText(blocker, "x");
  // The default folder lies beneath a regular file, so it can never be created. This drives the
  // wizard on to the fallback.
  wizard_->DefaultFolder = QString::fromStdString((blocker / "Quilo").string());
  wizard_->FallbackFolder = QString::fromStdString((root_ / "fallback" / "Quilo").string());
  wizard_->show();
  wizard_->RadioButton2->click();
  wizard_->BitBtn1->click();
  wizard_->BitBtn4->click();

  // A relative path is refused without creating anything, and the field is refilled with the
  // default folder.
  wizard_->Edit1->setText("relative/Quilo");
  wizard_->BitBtn7->click();
  EXPECT_EQ(Page(), 3);
  EXPECT_EQ(wizard_->Edit1->text(), wizard_->DefaultFolder);

  // The second refusal replaces the default with the fallback, so two "dlg" messages are shown in
  // total.
  wizard_->BitBtn7->click();  // the default itself cannot be made
  EXPECT_EQ(Page(), 3);
  EXPECT_EQ(wizard_->Edit1->text(), wizard_->FallbackFolder);
  ASSERT_EQ(dialogs.Count("dlg"), 2);
  EXPECT_EQ(dialogs.shown[0].title, "Installation");
  EXPECT_EQ(dialogs.shown[0].text, "Incorrect path. You must enter a full path beginning with /.");
  EXPECT_FALSE(fs::exists(root_ / "relative"));

  // The fallback can be created, so the wizard moves on and copies the program there as Uninstall.
  wizard_->BitBtn7->click();
  EXPECT_EQ(Page(), 4);
  EXPECT_TRUE(fs::is_regular_file(root_ / "fallback" / "Quilo" / "Uninstall"));
}

TEST_F(WizardTest, AFullDiskOnTheDestinationPageSaysSoAndKeepsThePath) {
  // The program is 64 KiB; no file may grow beyond 16 KiB while Next is pressed.
  test::WriteText(program_, "#!/bin/sh\n" + std::string(64 * 1024, '#'));
  const fs::path target = root_ / "Quilo";
  const QString typed = QString::fromStdString(target.string());
  ScriptedDialogs dialogs;
  wizard_->show();
  wizard_->Panel1->hide();
  wizard_->Panel3->show();
  wizard_->Edit1->setText(typed);
  // The current limits are saved first so they can be put back right after the click.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG ("File too large") instead of
  // killing the test process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = before;
  limit.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  wizard_->BitBtn7->click();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(Page(), 3);
  EXPECT_EQ(wizard_->Edit1->text().toStdString(), typed.toStdString());
  ASSERT_EQ(dialogs.Count("dlg"), 1);
  EXPECT_EQ(dialogs.shown[0].title, "Installation");
  EXPECT_EQ(dialogs.shown[0].text.toStdString(), "Cannot write " + (target / "Uninstall").string() + ": File too large");
  // The small manifest is written, but neither the 64 KiB Uninstall nor its Uninstall.new
  // temporary is left behind. The typed path also stays in the field for a retry.
  EXPECT_TRUE(fs::exists(target / "Uninstall.manifest"));
  EXPECT_FALSE(fs::exists(target / "Uninstall"));
  EXPECT_FALSE(fs::exists(target / "Uninstall.new"));

  // With room again the same path goes on.
  wizard_->BitBtn7->click();
  EXPECT_EQ(Page(), 4);
  EXPECT_TRUE(test::ReadText(target / "Uninstall") == test::ReadText(program_));
}

// Trailing slashes are dropped from the typed destination before the copy and the manifest are
// made.
TEST_F(WizardTest, TheDestinationGetsTheProgramAsUninstallWhateverTrailingSlashes) {
  wizard_->show();
  const fs::path target = root_ / "a b" / "Quilo";
  wizard_->Edit1->setText(QString::fromStdString(target.string()) + "///");
  wizard_->Panel1->hide();
  wizard_->Panel3->show();
  wizard_->BitBtn7->click();
  EXPECT_EQ(Page(), 4);
  EXPECT_EQ(test::ReadText(target / "Uninstall"), "#!/bin/sh\n");
  EXPECT_TRUE(fs::status(target / "Uninstall").permissions() != fs::perms::none);
  TManifest manifest;
  ASSERT_TRUE(TManifest::Read(target.string(), manifest));
  // The manifest lists the copied file, the destination itself as ".", and the parent folder "a b"
  // that setup had to create.
  EXPECT_EQ(manifest.Files, std::vector<std::string>{"Uninstall"});
  EXPECT_EQ(manifest.Folders, std::vector<std::string>{"."});
  EXPECT_EQ(manifest.Parents, std::vector<std::string>{(root_ / "a b").string()});
}

TEST_F(WizardTest, ShowingTheWizardProbesTheSettingsAndFillsTheUser) {
  wizard_->show();
  // Showing the wizard writes "Install" under 1.1/Installation and puts the logged-on user's name
  // into Edit2.
  EXPECT_EQ(Setting("1.1/Installation"), "Install");
  EXPECT_EQ(wizard_->Edit2->text(), LoggedOnUserName());
  EXPECT_FALSE(wizard_->Edit2->text().isEmpty());
}

TEST_F(WizardTest, AnUnwritableSettingsStoreShowsThePermissionMessageOnce) {
  // A plain file stands where the settings folder would go, so every write to the settings store
  // fails.
  test::WriteText(home_ / ".config" / "Orvenda", "not a folder");
  ScriptedDialogs dialogs;
  wizard_->show();
  ASSERT_EQ(dialogs.Count("dlg"), 1);
  EXPECT_EQ(dialogs.shown[0].title, "Information");
  EXPECT_EQ(dialogs.shown[0].text, "Setup haven`t enough permission to write to system registry.");
  EXPECT_TRUE(Forms().main->RegistryWriteFailed);
  // Writing another value and showing the wizard again must not repeat the message once
  // RegistryWriteFailed has been set.
  WriteSetupValue("User", "Somebody");
  wizard_->hide();
  wizard_->show();
  EXPECT_EQ(dialogs.Count("dlg"), 1);
}

TEST_F(WizardTest, TheFinalPageShowsDoneInPlaceOfInstallWithoutBackAndExit) {
  wizard_->Panel1->hide();
  wizard_->Panel4->show();
  // ShowFinalPage keeps Panel4, swaps Label14 for Label15, hides Back (BitBtn11) and Exit
  // (BitBtn9), and shows BitBtn13.
  wizard_->ShowFinalPage();
  EXPECT_EQ(Page(), 4);
  EXPECT_TRUE(wizard_->Label14->isHidden());
  EXPECT_FALSE(wizard_->Label15->isHidden());
  EXPECT_TRUE(wizard_->BitBtn11->isHidden());
  EXPECT_TRUE(wizard_->BitBtn9->isHidden());
  EXPECT_FALSE(wizard_->BitBtn13->isHidden());
  // The point (1,1) inside BitBtn10, mapped into wizard coordinates, must fall inside BitBtn13.
  // This means the new button sits where Install was.
  EXPECT_TRUE(wizard_->BitBtn13->geometry().contains(wizard_->BitBtn10->mapTo(wizard_, QPoint(1, 1))));
  // Clicking BitBtn13 terminates the application.
  wizard_->BitBtn13->click();
  EXPECT_TRUE(ApplicationTerminated());
}

TEST_F(WizardTest, OnTheEightHundredPixelScreenTheWizardStandsUnderTheGreyLine) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The wizard is placed under the grey line only on an 800-pixel-wide screen, so other offscreen
  // sizes skip the test.
  if (screen.width() != 800) GTEST_SKIP() << "the offscreen screen is " << screen.width() << " wide";
  EXPECT_EQ(Forms().main->Shape1->y(), 9 + 137);
  // Shape1 is at y = 146, so the wizard goes to x = 400 − 283 = 117 and y = 146 + 20 = 166.
  EXPECT_EQ(wizard_->pos(), QPoint(400 - 567 / 2, 9 + 137 + 20));
}

TEST_F(WizardTest, BrowseReplacesTheDestinationOnlyWhenAFolderIsChosen) {
  const fs::path chosen = root_ / "chosen";
  fs::create_directories(chosen);
  ScriptedDialogs dialogs;
  // The first browse is cancelled and must leave Edit1 unchanged. The second selects the "chosen"
  // folder, which then replaces the text.
  dialogs.On("FolderBrowser", [](QDialog &d) { d.reject(); });
  dialogs.On("FolderBrowser", [&](QDialog &d) {
    auto &browser = static_cast<QFileDialog &>(d);
    EXPECT_EQ(browser.windowTitle(), "Where should Quilo be installed? ");
    browser.setDirectory(QString::fromStdString(chosen.string()));
    browser.selectFile(QString::fromStdString(chosen.string()));
    d.accept();
  });
  const QString before = wizard_->Edit1->text();
  wizard_->SpeedButton1->click();
  EXPECT_EQ(wizard_->Edit1->text(), before);
  wizard_->SpeedButton1->click();
  EXPECT_EQ(wizard_->Edit1->text(), QString::fromStdString(chosen.string()));
}

// A gauge needs the test application to exist, so EnsureSetupTestApp runs before it is built.
TEST(GaugeTest, ProgressStaysWithinTheMaximumAndFollowsItDown) {
  test::EnsureSetupTestApp();
  TGauge gauge;
  gauge.SetMaxValue(1);
  gauge.SetProgress(0);
  gauge.SetMaxValue(25);
  // 23 steps of 1 against a maximum of 25 give 23 × 100 / 25 = 92 percent.
  for (int i = 0; i < 23; ++i) gauge.AddProgress(1);
  EXPECT_EQ(gauge.PercentDone(), 92);
  // Progress is clamped to the maximum, so 26 becomes 25.
  gauge.SetProgress(26);
  EXPECT_EQ(gauge.Progress(), 25);
  // Lowering the maximum pulls progress down to 24. Raising it again does not restore 25, so the
  // result is 24 / 25 = 96 percent.
  gauge.SetMaxValue(24);
  EXPECT_EQ(gauge.Progress(), 24);
  gauge.SetMaxValue(25);
  EXPECT_EQ(gauge.Progress(), 24);
  EXPECT_EQ(gauge.PercentDone(), 96);
}

TEST(WizardPlacementTest, OnlyAnEightHundredPixelScreenMovesTheWizardUnderTheGreyLine) {
  // Only a screen width of exactly 800 gives a position: 800 / 2 − 567 / 2 = 117 across and 146 +
  // 20 = 166 down. Width 801 and 1024 both give (−1, −1).
  EXPECT_EQ(WizardPlacement(800, 567, 146), QPoint(400 - 283, 166));
  EXPECT_EQ(WizardPlacement(801, 567, 146), QPoint(-1, -1));
  EXPECT_EQ(WizardPlacement(1024, 567, 146), QPoint(-1, -1));
}

// Each row: the program's file name and whether it removes.
struct ModeCase {
  const char *name;
  bool removes;
};

void PrintTo(const ModeCase &c, std::ostream *os) { *os << test::Quoted(c.name); }

class ModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTest, TheProgramsNameChoosesTheMode) {
  // The mode depends only on the file name after the last slash. It matches "uninstall" exactly,
  // in any letter case, so extensions, suffixes and prefixes all count as install.
  EXPECT_EQ(IsRemovalProgram(QString("/opt/Quilo/") + GetParam().name), GetParam().removes);
}

INSTANTIATE_TEST_SUITE_P(Names, ModeTest,
                         ::testing::Values(ModeCase{"Uninstall", true}, ModeCase{"uninstall", true},
                                           ModeCase{"UnInStAlL", true}, ModeCase{"Uninstall1", false},
                                           ModeCase{"uninstall.exe", false}, ModeCase{"VXInstall", false},
                                           ModeCase{"XUninstall", false}),
                         [](const ::testing::TestParamInfo<ModeCase> &info) {
                           // Google Test names may hold only letters, digits and underscores, so a
                           // dot such as the one in "uninstall.exe" becomes "_".
                           std::string name = info.param.name;
                           for (char &c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// Each test gets its own message box, so sizes and hidden buttons left by one Prepare cannot leak
// into the next test.
class MyMsgTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    my_ = std::make_unique<TMy>();
  }
  std::unique_ptr<TMy> my_;
};

TEST_F(MyMsgTest, KindFiveShowsRetryIgnoreAndCancelThatAborts) {
  // Kind 5 ignores the text before '|' as a title and keeps "Information". It grows to a height of
  // 123 and shows three buttons.
  my_->Prepare("Copy|The file cannot be written.", 5);
  EXPECT_EQ(my_->windowTitle(), "Information");
  EXPECT_EQ(my_->height(), 123);
  EXPECT_EQ(my_->Panel1->y(), 92);
  std::vector<std::pair<QString, int>> shown;
  for (QPushButton *b : my_->Buttons)
    if (!b->isHidden()) shown.push_back({b->text(), b->x()});
  // Buttons are sorted by x, so the comparison checks their order from left to right as well as
  // their captions.
  std::sort(shown.begin(), shown.end(), [](auto &a, auto &b) { return a.second < b.second; });
  const std::vector<std::pair<QString, int>> expected = {{"&Retry", 33}, {"&Ignore file", 120}, {"&Cancel", 208}};
  EXPECT_EQ(shown, expected);
  ScriptedDialogs dialogs;
  dialogs.On("My", [](QDialog &d) { static_cast<TMy &>(d).Button(9)->click(); });
  // When MyMsg runs modally with the same kind and Button(9) is clicked, it returns mrAbort.
  EXPECT_EQ(my_->MyMsg("Copy|The file cannot be written.", 5), mrAbort);
}

TEST_F(MyMsgTest, RunsOfBlanksBecomeOneAndEveryLineEndsWithABlank) {
  my_->Prepare("one  two   three", 2);
  // Runs of blanks collapse to one, and the text gets a trailing blank, as every wrapped line
  // does.
  EXPECT_EQ(my_->WrappedText(), "one two three ");
  EXPECT_EQ(my_->height(), 83);
  // With a single line, the label is centred vertically on y = 24 of the 83-pixel box.
  EXPECT_EQ(my_->Label1->y(), 24 - my_->Label1->height() / 2);
  EXPECT_FALSE(my_->Button(5)->isHidden());
}

TEST_F(MyMsgTest, LongMessagesWrapAtAboutOneHundredEightyPixels) {
  const QString text = "Are you sure you want to cancel Quilo installation? It will stop right here and now.";
  const QFontMetrics metrics(my_->font());
  const QString wrapped = WrapMyMessage(text, metrics);
  const QStringList lines = wrapped.split('\r');
  ASSERT_GT(lines.size(), 1);
  // Each line ends with a blank. Dropping its last word leaves it under 180 pixels, and each line
  // except the last reaches 180. So words are added until a line reaches 180 pixels.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].endsWith(' ')) << lines[i].toStdString();
    // Without its last word, a line is still narrower than 180 pixels.
    QString shorter = lines[i];
    shorter.chop(1);
    // Chop removes the trailing blank, then everything after the last remaining blank is cut.
    // Example: "one two " becomes "one two" and then "one ".
    shorter = shorter.left(shorter.lastIndexOf(' ') + 1);
    EXPECT_LT(metrics.horizontalAdvance(shorter), 180);
    if (i + 1 < lines.size()) {
      EXPECT_GE(metrics.horizontalAdvance(lines[i]), 180);
    }
  }
  // Removing the breaks and collapsing blanks gives back the original text, so wrapping neither
  // loses nor reorders words.
  EXPECT_EQ(QString(wrapped).replace('\r', "").simplified(), text);
}

TEST_F(MyMsgTest, TheInputVariantUsesTheTitleAndShowsTheField) {
  // Kind 51 takes the window title from the text before '|', shows the input field, and hides the
  // image.
  my_->Prepare("Your name|Type it below", 51);
  EXPECT_EQ(my_->windowTitle(), "Your name");
  EXPECT_FALSE(my_->Edit1->isHidden());
  EXPECT_TRUE(my_->Image1->isHidden());
  EXPECT_FALSE(my_->Button(3)->isHidden());
  EXPECT_FALSE(my_->Button(4)->isHidden());
  EXPECT_TRUE(my_->Button(1)->isHidden());
}

TEST(BackgroundTest, EverySecondRowOfTheLowerTwoThirdsRunsFromNearlyWhiteToTheBaseBlue) {
  QImage image(40, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  PaintBackground(image);
  // n = 100: row 309 - 2i for i = 100 ... 1; rows below the image are left out.
  EXPECT_EQ(QColor(image.pixel(5, 298)).name(), QColor(Qt::white).name());
  const QColor low(image.pixel(5, 297));  // i = 6
  // For i = 6, red is 6 × 235 / 101 + 20 ≈ 33.96, which rounds to 34. Blue stays 251 on every
  // painted row.
  EXPECT_EQ(low.red(), int(std::nearbyint(6 * (255 - 20) / 101.0 + 20)));
  EXPECT_EQ(low.blue(), 251);
  const QColor top(image.pixel(5, 109));  // i = 100
  // For i = 100, red is 100 × 235 / 101 + 20 ≈ 252.7, giving 253, and green is 100 × 92 / 101 +
  // 163 ≈ 254.1, giving 254.
  EXPECT_EQ(top.red(), int(std::nearbyint(100 * (255 - 20) / 101.0 + 20)));
  EXPECT_EQ(top.green(), int(std::nearbyint(100 * (255 - 163) / 101.0 + 163)));
  // Row 110 is one of the skipped rows, and row 50 lies above the topmost painted row (109), so
  // both stay white.
  EXPECT_EQ(QColor(image.pixel(5, 110)).name(), QColor(Qt::white).name());
  EXPECT_EQ(QColor(image.pixel(5, 50)).name(), QColor(Qt::white).name());
}

}  // namespace
}  // namespace quilo
