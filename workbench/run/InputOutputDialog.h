// The "Input/Output" dialog through which an algorithm reads and writes values when the
// console does not carry them.
#pragma once

#include <QDialog>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;
class QWidget;

namespace quilo {

class TinputEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TinputEdit(QWidget *parent = nullptr);
  ~TinputEdit() override;

  // Shows the dialog modally and returns QDialog::Accepted ("Next") or Rejected ("Finish").
  // With TestModal set, it is called instead of a modal loop (after the showing's own setup).
  int ShowModal();
  static std::function<int(TinputEdit &)> TestModal;

  // A running algorithm's write ("name=", read-only value) and read ("name=?", the current value
  // to edit). False when the user chose "Finish"; Answer is in code page 1250.
  bool ShowOutput(const QString &Name, const QString &Value);
  bool AskInput(const QString &Name, const QString &Value, std::string &Answer);

  // File choices; tests replace them. An empty name is a cancelled dialog.
  std::function<QString()> ChooseOpenFile;
  std::function<QString()> ChooseSaveFile;

  // Loads a file into the memo / writes the memo to a file: plain text (code page 1250) for
  // ".txt", the rich edit's own form otherwise. False on any failure; the memo is unchanged.
  // Only a regular file of at most kMaxLoadedFile bytes is loaded.
  static const size_t kMaxLoadedFile;
  bool LoadMemo(const QString &path);
  bool SaveMemo(const QString &path) const;

  void FormCreate();
  void FormShow();
  void FormResize();
  void spOdczytClick();
  void spZapisClick();

  QLabel *Label1;
  QTextEdit *memo1;
  QFrame *Shape1;
  QWidget *Panel1, *Panel2;
  QToolButton *spOdczyt, *spZapis;
  QPushButton *Button1, *Button2;
  QString InitialFolder;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
};

// The dialog object of the program; made with the analysis windows.
extern TinputEdit *inputEdit;

}  // namespace quilo
