// The workbench's questions and notices. Texts are code page 1250. Every dialog goes through a
// presenter, so that tests can answer without a modal loop.
#pragma once

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

namespace quilo {

// Modal results as the callers compare them.
enum DialogResult : int { drOk = 1, drCancel = 2, drYes = 6, drNo = 7 };

enum class DialogIcon { Application, Internet, Confirmation };
enum class DialogButton { Yes, No, Ok, Cancel };

struct MessageDialogRequest {
  std::string Name;  // component name: "dlg" + RandomDialogName()
  std::string Caption;
  std::string Text;
  std::vector<std::pair<DialogButton, std::string>> Buttons;  // in the order they stand
  DialogIcon Icon = DialogIcon::Confirmation;
  // The text as the dialog shows it, when it names a character that code page 1250 lacks (one the
  // user typed); empty: Text.
  QString ShownText = {};
};

class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  // Shows the dialog and returns its modal result.
  virtual int Present(const MessageDialogRequest &request) = 0;
};

// Installs a presenter (tests); nullptr restores the modal one. Returns the previous one.
DialogPresenter *SetDialogPresenter(DialogPresenter *presenter);

// 5 to 9 capital letters from A to T.
std::string RandomDialogName();

// Yes/No/Cancel about unsaved changes; No at once, without a window, while the change mark is clear.
int AskYesNoCancel(const std::string &caption, const std::string &text);
// Yes/No. iconKind 1: the program's icon; 2: the internet picture; any other: a question mark.
int AskYesNo(const std::string &caption, const std::string &text, int iconKind);
// The question before a chosen file is replaced (fileName without its folder): Yes lets it go.
// openAs names an open document that holds the file (code page 1250), empty when none does.
bool AskReplaceFile(const QString &fileName, const std::string &openAs = std::string());
// A notice with one "Ok" button.
int ShowInfoMessage(const std::string &caption, const std::string &text);
// The same notice showing `shown`, which holds what `text` could not.
int ShowInfoMessage(const std::string &caption, const std::string &text, const QString &shown);

// The change mark that AskYesNoCancel reads: the main window's, through the lookup its room
// installs (clear when there is none).
inline bool (*DocumentModifiedLookup)() = nullptr;
bool DocumentModifiedMark();

// The standard dialog: icon, wrapped text, a row of buttons. Enter chooses the first button, Esc
// Cancel (or No, or Ok, whichever is present first in that order); the close button gives Cancel.
class MessageDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MessageDialog(const MessageDialogRequest &request, QWidget *parent = nullptr);
  void CentreOnScreen();

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  int escapeResult_ = drCancel;
};

}  // namespace quilo
