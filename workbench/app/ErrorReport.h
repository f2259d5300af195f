// What follows an exception that no other code handled: the error report sent as a usage
// statistic, the error window, and the decision to go on or end.
#pragma once

#include <QApplication>
#include <QDialog>
#include <exception>
#include <string>

#include "language/BlockRecords.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quilo {

class TLinkLabel;

struct TExceptionInfo {
  std::string Message;
  std::string ClassName;
  std::string ParentName;
  bool OutOfMemory = false;  // the program cannot go on
};

TExceptionInfo DescribeException(std::exception_ptr error);

// Parts 1 to 5 of the report: message, class names, the sender's class and the mouse position.
QString ErrorReportHead(const TExceptionInfo &error, const QString &senderClass, const QPoint &mouse);

// "\rcompilation " and one section per block (code page 1250).
std::string BlockDump(const TBlockArray &blocks);

// Modal result of "&Ignore".
inline constexpr int mrIgnore = 5;

class TBladForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBladForm(QWidget *parent);

  void Label5Click();
  void BitBtn2Click();

  QLabel *Image1, *Label4, *Label1, *Label3;
  TLinkLabel *Label5;
  QPlainTextEdit *Memo1;
  QPushButton *BitBtn4, *BitBtn1, *BitBtn3 = nullptr;

 protected:
  void changeEvent(QEvent *event) override;

 private:
  // Places the controls for the texts as the window's font draws them.
  void LayOut();
  QFrame *band_, *memoFrame_;
};

// Catches what escapes an event handler and hands it to the main window's handler.
class TQuiloApplication : public QApplication {
 public:
  TQuiloApplication(int &argc, char **argv) : QApplication(argc, argv) {}
  bool notify(QObject *receiver, QEvent *event) override;
};

// The handler's entry for an exception caught around an event (also used by other loops).
void HandleUnexpectedException(QObject *sender, std::exception_ptr error);

}  // namespace quilo
