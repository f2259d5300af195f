/*
 * Turns each question or notice into a MessageDialogRequest with a random name, code page 1250
 * caption, text and buttons, and an icon, then passes it to the presenter a test installed or,
 * when none is installed, to the built-in modal one. The modal presenter builds a MessageDialog on
 * the active window, centres it on the primary screen and returns what exec gives. Each button
 * ends the dialog with a fixed DialogResult. Escape ends it with the strongest refusal among its
 * buttons, and any other rejection ends it with drCancel. AskYesNoCancel reads the document's
 * change mark first and may answer without any window.
 */
#include "workbench/services/MessageDialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Cp1250Text.h"
#include "workbench/services/Pictures.h"
#include "workbench/services/ProgramRandom.h"

namespace quilo {

namespace {

// Gives the result a button's click passes to done(). The return after the switch covers a value
// outside the enum.
int ResultOf(DialogButton button) {
  switch (button) {
    case DialogButton::Yes: return drYes;
    case DialogButton::No: return drNo;
    case DialogButton::Ok: return drOk;
    case DialogButton::Cancel: return drCancel;
  }
  return drCancel;
}

class ModalPresenter : public DialogPresenter {
 public:
  int Present(const MessageDialogRequest &request) override {
    MessageDialog dialog(request, QApplication::activeWindow());
    dialog.CentreOnScreen();
    return dialog.exec();
  }
};

ModalPresenter &DefaultPresenter() {
  static ModalPresenter presenter;
  return presenter;
}

// Returned by reference so that SetDialogPresenter can assign through it. Null means the modal
// presenter is used.
DialogPresenter *&CurrentPresenter() {
  static DialogPresenter *presenter = nullptr;
  return presenter;
}

int Present(const std::string &caption, const std::string &text,
            std::vector<std::pair<DialogButton, std::string>> buttons, DialogIcon icon,
            const QString &shown = QString()) {
  MessageDialogRequest request;
  // For example, a name of "QKB" becomes the object name "dlgQKB".
  request.Name = "dlg" + RandomDialogName();
  request.Caption = caption;
  request.Text = text;
  request.ShownText = shown;
  request.Buttons = std::move(buttons);
  request.Icon = icon;
  DialogPresenter *presenter = CurrentPresenter();
  return presenter ? presenter->Present(request) : DefaultPresenter().Present(request);
}

}  // namespace

// The presenter is not owned here. The caller keeps it alive until it installs the previous one
// again.
DialogPresenter *SetDialogPresenter(DialogPresenter *presenter) {
  DialogPresenter *previous = CurrentPresenter();
  CurrentPresenter() = presenter;
  return previous;
}

// Random(5) gives 0 to 4, so the length is 5 to 9. Random(20) gives 0 to 19, so the letters run
// from A to T. For example, Random(5) = 3 gives eight letters.
std::string RandomDialogName() {
  std::string name;
  const int length = 5 + Random(5);
  for (int i = 0; i < length; ++i) name += char('A' + Random(20));
  return name;
}

// When no lookup is installed, the mark reads as clear.
bool DocumentModifiedMark() { return DocumentModifiedLookup && DocumentModifiedLookup(); }

int AskYesNoCancel(const std::string &caption, const std::string &text) {
  // With the mark clear, no window opens and the caller gets drNo, the same as a user who declines
  // to save.
  if (!DocumentModifiedMark()) return drNo;
  return Present(caption, text,
                 {{DialogButton::Yes, "Yes"}, {DialogButton::No, "No"}, {DialogButton::Cancel, "Cancel"}},
                 DialogIcon::Application);
}

bool AskReplaceFile(const QString &fileName, const std::string &openAs) {
  const std::string name = ToCp1250(fileName);
  // The open document would otherwise write its older content back over this one at its Save.
  const std::string open = openAs.empty() ? std::string() : "It is open as the document \"" + openAs + "\" too.\r";
  // iconKind 0 selects the question-mark icon.
  return AskYesNo("Confirm Save As", name + " already exists.\r" + open + "Do you want to replace it?", 0) == drYes;
}

int AskYesNo(const std::string &caption, const std::string &text, int iconKind) {
  const DialogIcon icon = iconKind == 1   ? DialogIcon::Application
                          : iconKind == 2 ? DialogIcon::Internet
                                          : DialogIcon::Confirmation;
  return Present(caption, text, {{DialogButton::Yes, "Yes"}, {DialogButton::No, "No"}}, icon);
}

int ShowInfoMessage(const std::string &caption, const std::string &text) {
  return Present(caption, text, {{DialogButton::Ok, "Ok"}}, DialogIcon::Application);
}

int ShowInfoMessage(const std::string &caption, const std::string &text, const QString &shown) {
  return Present(caption, text, {{DialogButton::Ok, "Ok"}}, DialogIcon::Application, shown);
}

MessageDialog::MessageDialog(const MessageDialogRequest &request, QWidget *parent) : QDialog(parent) {
  // Only "dlg" and capital letters go into this name, so Latin-1 is enough.
  setObjectName(QString::fromLatin1(request.Name.c_str()));
  setWindowTitle(FromCp1250(request.Caption));
  setModal(true);

  auto *iconLabel = new QLabel(this);
  iconLabel->setObjectName("Image");
  QPixmap picture;
  switch (request.Icon) {
    case DialogIcon::Application: picture = ProgramIcon().pixmap(32, 32); break;
    case DialogIcon::Internet: picture = InternetPicture(); break;
    case DialogIcon::Confirmation:
      picture = style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32);
      break;
  }
  iconLabel->setPixmap(picture);
  iconLabel->setAlignment(Qt::AlignTop);

  // Windows dialogs break lines at CR as well.
  QString text = request.ShownText.isEmpty() ? FromCp1250(request.Text) : request.ShownText;
  // CRLF is replaced first so that it yields one break. Replacing "\r" first would turn "a\r\nb"
  // into "a\n\nb", an empty line.
  text.replace("\r\n", "\n").replace('\r', '\n');
  auto *message = new QLabel(text, this);
  message->setObjectName("Message");
  message->setWordWrap(true);
  // Plain text format keeps a message that holds tags from being read as rich text.
  message->setTextFormat(Qt::PlainText);
  message->setMaximumWidth(480);

  auto *top = new QHBoxLayout;
  top->addWidget(iconLabel);
  top->addSpacing(12);
  top->addWidget(message, 1);

  auto *row = new QHBoxLayout;
  row->addStretch(1);
  bool hasCancel = false, hasNo = false;
  for (size_t i = 0; i < request.Buttons.size(); ++i) {
    const auto &[kind, caption] = request.Buttons[i];
    auto *button = new QPushButton(FromCp1250(caption), this);
    // Names run Button2, Button3 and so on, from the index plus 2.
    button->setObjectName(QStringLiteral("Button%1").arg(i + 2));
    button->setMinimumWidth(75);
    // The first button is the default, so Enter chooses it. It also takes the focus.
    if (i == 0) {
      button->setDefault(true);
      button->setFocus();
    }
    const int result = ResultOf(kind);
    // Each lambda captures its own result by value, so each button ends the dialog with its own
    // result.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    row->addWidget(button);
    hasCancel |= kind == DialogButton::Cancel;
    hasNo |= kind == DialogButton::No;
  }
  row->addStretch(1);
  // Yes/No/Cancel gives drCancel, Yes/No gives drNo, and Ok alone gives drOk.
  escapeResult_ = hasCancel ? drCancel : hasNo ? drNo : drOk;

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(10);
  layout->addLayout(row);
  // The dialog is held at the size its contents need, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageDialog::CentreOnScreen() {
  // The size is settled first, so that the width and height used for centring are the final ones.
  // The centre point comes from the full screen geometry, not the available area.
  adjustSize();
  QScreen *screen = QGuiApplication::primaryScreen();
  // With no screen, the position is left to the window system.
  if (!screen) return;
  const QRect area = screen->geometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void MessageDialog::keyPressEvent(QKeyEvent *event) {
  // Only a bare Escape is taken here. Escape with modifiers, and every other key, goes to QDialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    done(escapeResult_);
    return;
  }
  QDialog::keyPressEvent(event);
}

// The close button and any other reject give drCancel, whatever escapeResult_ holds. Escape itself
// is intercepted in keyPressEvent before QDialog would call this.
void MessageDialog::reject() { done(drCancel); }

}  // namespace quilo
