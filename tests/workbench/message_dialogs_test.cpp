/*
 * Tests the message helper functions and the MessageDialog widget. A RecordingPresenter installed
 * in SetUp catches each request the helpers would show. It answers drYes unless a test sets
 * another answer, so requests can be inspected without a modal loop. TearDown restores the
 * previous presenter and clears the global main. The remaining tests build a MessageDialog
 * directly from a request and drive it with key events, clicks or reject.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <set>

#include "WorkbenchTestSupport.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/Pictures.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo {
namespace {

// Answers "Yes" unless a test says otherwise.
class RecordingPresenter : public test::FakePresenter {
 public:
  // drYes is the default answer; tests overwrite answer before each call that needs another
  // result.
  RecordingPresenter() : FakePresenter(drYes) {}
};

class MessageDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    previous_ = SetDialogPresenter(&presenter_);
  }
  void TearDown() override {
    SetDialogPresenter(previous_);
    // Cleared because some tests point main at a window on their stack, which is gone after the
    // test.
    main = nullptr;
  }
  // Button captions in the order the request lists them, ignoring the button kinds.
  static std::vector<std::string> Captions(const MessageDialogRequest &request) {
    std::vector<std::string> c;
    for (const auto &b : request.Buttons) c.push_back(b.second);
    return c;
  }
  RecordingPresenter presenter_;
  DialogPresenter *previous_ = nullptr;
};

// With no main window, or an unmodified document, AskYesNoCancel returns drNo and shows nothing.
// Only a modified document leads to a question, and it returns whatever the presenter answers.
TEST_F(MessageDialogsTest, YesNoCancelAnswersNoWithoutAWindowWhileNothingChanged) {
  EXPECT_EQ(AskYesNoCancel("Information", "x"), drNo);  // no main window at all
  Tmain window;
  main = &window;
  window.DocumentModified = false;
  EXPECT_EQ(AskYesNoCancel("Information", "x"), drNo);
  EXPECT_TRUE(presenter_.shown.empty());

  window.DocumentModified = true;
  for (int answer : {drYes, drNo, drCancel}) {
    presenter_.answer = answer;
    EXPECT_EQ(AskYesNoCancel("Information", "Do you want to save the algorithm?"), answer);
  }
  ASSERT_EQ(presenter_.shown.size(), 3u);
  const MessageDialogRequest &request = presenter_.shown[0];
  EXPECT_EQ(request.Caption, "Information");
  EXPECT_EQ(request.Text, "Do you want to save the algorithm?");
  EXPECT_EQ(Captions(request), (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_EQ(request.Icon, DialogIcon::Application);
}

TEST_F(MessageDialogsTest, YesNoIconByKindAndInfoMessageWithOneOkButton) {
  // Kind 0 and kind 7 both give Confirmation, 1 gives Application and 2 gives Internet; each shows
  // Yes and No.
  const std::pair<int, DialogIcon> kinds[] = {{0, DialogIcon::Confirmation},
                                              {1, DialogIcon::Application},
                                              {2, DialogIcon::Internet},
                                              {7, DialogIcon::Confirmation}};
  for (auto [kind, icon] : kinds) {
    presenter_.answer = drNo;
    EXPECT_EQ(AskYesNo("Information", "Remove?", kind), drNo);
    EXPECT_EQ(presenter_.shown.back().Icon, icon) << kind;
    EXPECT_EQ(Captions(presenter_.shown.back()), (std::vector<std::string>{"Yes", "No"}));
  }
  presenter_.answer = drOk;
  EXPECT_EQ(ShowInfoMessage("Write error", "Cannot save algorithm file."), drOk);
  EXPECT_EQ(Captions(presenter_.shown.back()), (std::vector<std::string>{"Ok"}));
  EXPECT_EQ(presenter_.shown.back().Icon, DialogIcon::Application);
}

// Each name is "dlg" plus 5 to 9 letters from 'A' to 'T'. Fifty calls must give more than 45
// distinct names, which allows a few repeats.
TEST_F(MessageDialogsTest, DialogNamesAreRandomLettersAfterDlg) {
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    ShowInfoMessage("c", "t");
    const std::string &name = presenter_.shown.back().Name;
    ASSERT_GE(name.size(), 8u);
    ASSERT_LE(name.size(), 12u);
    EXPECT_EQ(name.substr(0, 3), "dlg");
    for (char c : name.substr(3)) EXPECT_TRUE(c >= 'A' && c <= 'T') << name;
    names.insert(name);
  }
  EXPECT_GT(names.size(), 45u);
}

TEST_F(MessageDialogsTest, TheDialogShowsThePictureOfItsIconKind) {
  const QImage question =
      QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32).toImage();
  const std::pair<DialogIcon, QImage> cases[] = {{DialogIcon::Confirmation, question},
                                                 {DialogIcon::Application, ProgramIcon().pixmap(32, 32).toImage()},
                                                 {DialogIcon::Internet, InternetPicture().toImage()}};
  // The three expected pictures must differ, or the comparison below could not tell the kinds
  // apart.
  ASSERT_NE(cases[1].second, question);
  ASSERT_NE(cases[2].second, cases[1].second);
  for (const auto &[icon, expected] : cases) {
    MessageDialog dialog({"dlgABCDE", "c", "t", {{DialogButton::Ok, "Ok"}}, icon});
    const QLabel *image = dialog.findChild<QLabel *>("Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixmap().toImage(), expected) << int(icon);
  }
}

// A notice about a character the user typed shows that character, which its code page text cannot.
TEST_F(MessageDialogsTest, ANoticeShowsTheTextItWasGivenBeyondTheCodePage) {
  // The last field carries the text to display; the label shows it in place of Text, with '\r'
  // turned into '\n'.
  MessageDialogRequest request{"dlgABCDE", "c", "The character \"?\"\rleft out", {{DialogButton::Ok, "Ok"}},
                               DialogIcon::Application, QString::fromUtf8("The character \"\xD0\x96\"\rleft out")};
  MessageDialog dialog(request);
  EXPECT_EQ(dialog.findChild<QLabel *>("Message")->text(), QString::fromUtf8("The character \"\xD0\x96\"\nleft out"));
}

// The real dialog, driven without a modal loop.
struct KeyCase {
  std::vector<std::pair<DialogButton, std::string>> buttons;
  // Expected result codes for Escape and for Return with this set of buttons.
  int escape, enter;
};

TEST_F(MessageDialogsTest, StandardDialogKeysAndCloseButton) {
  using B = DialogButton;
  const KeyCase cases[] = {
      {{{B::Yes, "Yes"}, {B::No, "No"}, {B::Cancel, "Cancel"}}, drCancel, drYes},
      {{{B::Yes, "Yes"}, {B::No, "No"}}, drNo, drYes},
      {{{B::Ok, "Ok"}}, drOk, drOk},
  };
  // Escape gives Cancel with three buttons, No with Yes/No and Ok with one button. Return gives
  // the first button's result in each case.
  for (const KeyCase &c : cases) {
    MessageDialogRequest request{"dlgABCDE", "Caption \xB9", "Line one\rLine two", c.buttons, DialogIcon::Application};
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), -1}) {
      MessageDialog dialog(request);
      dialog.show();
      if (key < 0) {
        // A key of -1 stands for closing the window, which must give drCancel whatever the buttons
        // are.
        dialog.reject();  // the close button
        EXPECT_EQ(dialog.result(), drCancel);
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(&dialog, &press);
      EXPECT_EQ(dialog.result(), key == Qt::Key_Escape ? c.escape : c.enter) << c.buttons.size() << " " << key;
    }
  }
  MessageDialogRequest request{"dlgABCDE", "Caption \xB9", "Line one\rLine two",
                         {{B::Yes, "Yes"}, {B::No, "No"}, {B::Cancel, "Cancel"}}, DialogIcon::Confirmation};
  MessageDialog dialog(request);
  EXPECT_EQ(dialog.objectName(), "dlgABCDE");
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Caption ą"));
  EXPECT_EQ(dialog.findChild<QLabel *>("Message")->text(), "Line one\nLine two");
  const auto buttons = dialog.findChildren<QPushButton *>();
  ASSERT_EQ(buttons.size(), 3);
  // The checks show the buttons are named by kind rather than position: Cancel is "Button4", and
  // clicking "Button3" gives drNo.
  EXPECT_EQ(dialog.findChild<QPushButton *>("Button4")->text(), "Cancel");
  dialog.findChild<QPushButton *>("Button3")->click();
  EXPECT_EQ(dialog.result(), drNo);
  dialog.CentreOnScreen();
  const QPoint centre = dialog.frameGeometry().center();
  const QPoint screen = QGuiApplication::primaryScreen()->geometry().center();
  // After CentreOnScreen, the frame centre must lie within 4 pixels (Manhattan distance) of the
  // primary screen's centre.
  EXPECT_LE((centre - screen).manhattanLength(), 4);
}

}  // namespace
}  // namespace quilo
