// The installer's wizard: the licence, the user, the destination, the ready/finished page and the
// removal page.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolButton;
class QWidget;

namespace quilo {

// Where the wizard goes for the given screen width: (-1, -1) keeps the screen centre; an
// 800-pixel screen puts it centred horizontally, 20 pixels below the background's grey line.
QPoint WizardPlacement(int screenWidth, int wizardWidth, int greyLineTop);

// The logged-on user's name (at most 63 characters).
QString LoggedOnUserName();

class Twizard : public QDialog {
  Q_OBJECT
 public:
  explicit Twizard(QWidget *parent = nullptr);

  // The install folders the destination page offers.
  QString DefaultFolder;
  QString FallbackFolder;

  QLabel *Image1;
  QWidget *Panel1, *Panel2, *Panel3, *Panel4, *Panel5;
  QPushButton *BitBtn9;   // "&Exit"
  QPushButton *BitBtn13;  // "&Done"
  // Page 1.
  QLabel *Label8, *Label1;
  QTextEdit *RichEdit1;
  QRadioButton *RadioButton1, *RadioButton2;
  QPushButton *BitBtn1;
  // Page 2.
  QLabel *Label2, *Label9, *Label10, *Label12;
  QLineEdit *Edit2, *Edit3;
  QPushButton *BitBtn4, *BitBtn5;
  // Page 3.
  QLabel *Label3, *Label5, *Label13;
  QLineEdit *Edit1;
  QToolButton *SpeedButton1;
  QPushButton *BitBtn7, *BitBtn8;
  // Page 4.
  QLabel *Label4, *Label14, *Label15;
  QPushButton *BitBtn10, *BitBtn11;
  // Page 5.
  QLabel *Label16, *Label6;
  QPushButton *BitBtn14;

  // The agreement shown when no "licence.txt" lies beside the program.
  static QString BuiltInAgreement();

  // Moves the wizard for the screen (see WizardPlacement).
  void PlaceForScreen(int screenWidth);

  // Shows the final state of page 4 (after the installation); it says that Setup has finished only
  // when the installation was.
  void ShowFinalPage(bool finished = true);

 public slots:
  void BitBtn3Click();  // "&Exit"
  void BitBtn1Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn7Click();
  void BitBtn8Click();
  void BitBtn10Click();
  void BitBtn11Click();
  void BitBtn13Click();
  void BitBtn14Click();
  void SpeedButton1Click();
  void RadioButton1Click();
  void RadioButton2Click();

 protected:
  void showEvent(QShowEvent *event) override;
  // Esc does not close the wizard; only its buttons do.
  void reject() override {}

 private:
  void FormCreate();
  void FormShow();
  bool shown_ = false;
};

}  // namespace quilo
