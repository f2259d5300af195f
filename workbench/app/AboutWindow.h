// The About box: version, user id, the show-on-start switch, links and the opinion box.
#pragma once

#include <QDialog>
#include <QLabel>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quilo {

struct TProgramWindow;

// A label that opens something when clicked and is underlined while the pointer is over it.
class TLinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLinkLabel(QWidget *parent) : QLabel(parent) {}

  // What a click opens; the label shows it whole where it fits.
  void SetAddress(const QString &address);
  const QString &Address() const { return address_; }
  // At the designed place when the address fits between left and right; moved left as far as
  // needed; shortened in the middle (whole in its tool tip) when it is wider than that.
  void PlaceWithin(QPoint designed, int left, int right);

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString address_;
};

class Tinfo : public QDialog {
  Q_OBJECT
 public:
  explicit Tinfo(TProgramWindow &window);

  void FormShow();
  void CheckBox1Click();
  void Label5Click();   // web link
  void Label15Click();  // mail link
  void BitBtn2Click();  // Send

  QLabel *Image1, *Label1, *Label3, *Label14, *Label16;
  TLinkLabel *Label12 = nullptr, *Label15 = nullptr;
  QPlainTextEdit *Memo2;
  QPushButton *BitBtn2, *BitBtn1;
  QLineEdit *Edit1;
  QCheckBox *CheckBox1;

 protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  // The link labels hold addresses of any length: kept inside the window for its font.
  void PlaceLinks();
  TProgramWindow &window_;
};

// The program's page on the web host without the scheme, and the contact address; empty while
// no host is set.
QString ProgramPageText(const QString &webHost);
QString ContactAddress(const QString &webHost);

}  // namespace quilo
