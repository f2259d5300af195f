// The installer's own message box TMy (MyMsg), the one-button information dialog and the plain
// message.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quilo {

// The message broken into lines of about 180 pixels: runs of blanks become one, the words are
// appended with a blank each until a line reaches 180 pixels, lines end with a carriage return
// (none after the last).
QString WrapMyMessage(const QString &message, const QFontMetrics &metrics);

class TMy : public QDialog {
  Q_OBJECT
 public:
  explicit TMy(QWidget *parent = nullptr);

  // Text is "title|message"; Kind 0-50 an information box, 51-100 the same buttons with an input
  // field (Edit1) and the title as caption. Returns the modal result of the pressed button.
  int MyMsg(const QString &Text, int Kind);
  // Lays the box out for the message as MyMsg does, without showing it.
  void Prepare(const QString &Text, int Kind);
  // The wrapped message as built (lines end with a carriage return).
  QString WrappedText() const { return wrapped_; }

  QLabel *Label1;
  QLabel *Image1;
  QLineEdit *Edit1;
  QWidget *Panel1;
  // BitBtn1 ... BitBtn11 (index 0 is BitBtn1).
  std::array<QPushButton *, 11> Buttons{};
  QPushButton *Button(int number) const { return Buttons[size_t(number - 1)]; }

  void reject() override {}

 private:
  QImage measure_;  // only measures text widths
  QString wrapped_;
};

// A modal message with one "&Ok" button and the application's icon; returns its modal result.
int ShowInfoDialog(const QString &Title, const QString &Text);

// The plain message of the application (its name as caption, one "OK" button).
void ShowPlainMessage(const QString &Text);

}  // namespace quilo
