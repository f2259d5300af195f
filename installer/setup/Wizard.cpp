/*
 * Builds the installer's fixed-size setup dialog, with a picture on the left and five pages
 * stacked at the same place on the right. Each page is a child widget, and the Next and Back slots
 * show or hide the pages in turn. The constructor lays out the widgets and connects the buttons,
 * then FormCreate shows page 1, loads a licence file from beside the program and places the
 * dialog. The first show fills in the user's name. Install and Uninstall end the dialog with mrOk,
 * a confirmed Exit ends it with mrCancel, and ShowFinalPage switches page 4 to its closing state.
 */
#include "installer/setup/Wizard.h"

#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include "installer/setup/Background.h"
#include "installer/setup/InstallerLicence.h"
#include "installer/setup/Installation.h"
#include "installer/setup/MessageBox.h"
#include "installer/setup/ModalRunner.h"
#include "installer/setup/SetupForms.h"
#include "installer/setup/SetupLook.h"
#include "installer/setup/SetupStore.h"

namespace quilo {

namespace {

// Sizes the label to its text after placing it, so a caption with an embedded newline takes two
// lines. A later change of font needs another adjustSize.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int x, int y) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// Auto-default is turned off so that pressing Enter does not click whichever button has focus.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption, QRect geometry) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}

// Every line edit is 21 pixels high; only its position and width vary.
QLineEdit *MakeEdit(QWidget *parent, const char *name, int x, int y, int width) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(x, y, width, 21);
  return edit;
}

// A page: its heading and the two rules, under the heading and above the buttons.
QWidget *MakePage(QWidget *parent, const char *name) {
  // An x of 204 puts the page just right of the picture frame, which ends at 198. All five pages
  // share this geometry, so the page the user sees depends only on which pages are hidden.
  auto *page = new QWidget(parent);
  page->setObjectName(name);
  page->setGeometry(204, 8, 351, 301);
  page->setAutoFillBackground(true);
  // With auto-fill on and the window colour set to the button colour, a shown page paints its
  // whole area. The dialog's own background does not show through it.
  QPalette face = page->palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  page->setPalette(face);
  // The rule at 32 sits under the heading, and the rule at 250 sits above the button row at 264.
  for (int y : {32, 250}) {
    auto *rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(8, y, 335, 2);
  }
  return page;
}

QString NextCaption() { return QStringLiteral("Next >&>"); }
QString BackCaption() { return QStringLiteral("&<< Back"); }

}  // namespace

// Any screen width other than 800 returns (-1, -1), which PlaceForScreen reads as "stay centred".
// Example: a 567-pixel wizard with the grey line at 146 gives (400 - 283, 146 + 20) = (117, 166).
QPoint WizardPlacement(int screenWidth, int wizardWidth, int greyLineTop) {
  if (screenWidth != 800) return QPoint(-1, -1);
  return QPoint(screenWidth / 2 - wizardWidth / 2, greyLineTop + 20);
}

// Looks up the password entry of the effective user. When there is no entry or its name is empty,
// the USER environment variable is used instead, and the result is cut to 63 characters.
QString LoggedOnUserName() {
  QString name;
  if (const passwd *entry = ::getpwuid(::geteuid())) name = QString::fromLocal8Bit(entry->pw_name);
  if (name.isEmpty()) name = qEnvironmentVariable("USER");
  return name.left(63);
}

QString Twizard::BuiltInAgreement() { return QString::fromUtf8(kInstallerLicence); }

Twizard::Twizard(QWidget *parent) : QDialog(parent) {
  setObjectName("wizard");
  setWindowTitle("Setup");
  // CustomizeWindowHint with only a title hint leaves the title bar without its close button.
  // Together with the empty reject(), this leaves the wizard's own buttons as the only way to
  // close it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetInstallerFont(this);
  // Every geometry below assumes this 567 by 317 client area.
  setFixedSize(567, 317);
  // Both folders are read once here. BitBtn7Click switches Edit1 between them when a typed path is
  // rejected.
  DefaultFolder = DefaultInstallFolder();
  FallbackFolder = FallbackInstallFolder();

  auto *frame = new QFrame(this);
  frame->setObjectName("Bevel1");
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setGeometry(8, 8, 190, 299);
  // The picture sits two pixels inside the sunken frame on every side.
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(10, 10, 186, 295);
  Image1->setPixmap(QPixmap::fromImage(WizardPicture()));

  // Page 1: the licence.
  Panel1 = MakePage(this, "Panel1");
  Label8 = MakeLabel(Panel1, "Label8", "Welcome to Quilo setup wizard.", 8, 8);
  QFont bold = Label8->font();
  bold.setBold(true);
  bold.setPointSize(10);
  Label8->setFont(bold);
  // MakeLabel sized the label for the old font, so it is sized again for the bold 10-point one.
  Label8->adjustSize();
  Label1 = MakeLabel(Panel1, "Label1",
                     "Please read the following License Agreement. You must accept \n"
                     "the terms of this agreement before continuing with the installation.",
                     8, 38);
  RichEdit1 = new QTextEdit(Panel1);
  RichEdit1->setObjectName("RichEdit1");
  RichEdit1->setGeometry(8, 70, 329, 134);
  RichEdit1->setReadOnly(true);
  RichEdit1->setAcceptRichText(false);
  // With no wrapping and both scroll bars always present, the agreement keeps its own line breaks.
  RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // FormCreate replaces this built-in text when it can read a licence file.
  RichEdit1->setPlainText(BuiltInAgreement());
  RadioButton1 = new QRadioButton("I do not accept the terms in the license agreement", Panel1);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setGeometry(8, 210, 335, 17);
  // The refusal starts checked and Next starts disabled. The two radio slots enable Next only
  // while acceptance is checked.
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("I accept the terms in the license agreement", Panel1);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->setGeometry(8, 228, 335, 17);
  BitBtn1 = MakeButton(Panel1, "BitBtn1", NextCaption(), QRect(264, 264, 75, 25));
  BitBtn1->setEnabled(false);

  // Page 2: the user.
  Panel2 = MakePage(this, "Panel2");
  Label2 = MakeLabel(Panel2, "Label2", "Fill the form", 8, 8);
  Label9 = MakeLabel(Panel2, "Label9", "Name and surname", 8, 48);
  Edit2 = MakeEdit(Panel2, "Edit2", 8, 64, 241);
  Label10 = MakeLabel(Panel2, "Label10", "Company/Institution", 8, 100);
  Edit3 = MakeEdit(Panel2, "Edit3", 8, 116, 241);
  Label12 = MakeLabel(Panel2, "Label12", "If are you ready click Next.", 8, 226);
  BitBtn4 = MakeButton(Panel2, "BitBtn4", NextCaption(), QRect(264, 264, 75, 25));
  BitBtn5 = MakeButton(Panel2, "BitBtn5", BackCaption(), QRect(176, 264, 75, 25));

  // Page 3: the destination.
  Panel3 = MakePage(this, "Panel3");
  Label3 = MakeLabel(Panel3, "Label3", "Destination directory", 8, 8);
  Label5 = MakeLabel(Panel3, "Label5",
                     "Where should Quilo be installed? If you would like to select \n"
                     "a different folder, click Browse.",
                     8, 40);
  Edit1 = MakeEdit(Panel3, "Edit1", 8, 184, 305);
  Edit1->setText(DefaultFolder);
  SpeedButton1 = new QToolButton(Panel3);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setGeometry(316, 184, 26, 21);
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  SpeedButton1->setToolTip("Browse");
  Label13 = MakeLabel(Panel3, "Label13", "If are you ready click Next.", 8, 226);
  BitBtn7 = MakeButton(Panel3, "BitBtn7", NextCaption(), QRect(264, 264, 75, 25));
  BitBtn8 = MakeButton(Panel3, "BitBtn8", BackCaption(), QRect(176, 264, 75, 25));

  // Page 4: ready, and finished after the installation.
  Panel4 = MakePage(this, "Panel4");
  Label4 = MakeLabel(Panel4, "Label4", "Information", 8, 8);
  Label14 = MakeLabel(Panel4, "Label14",
                      "Click Install to continue with the installation, \n"
                      "or click Back if you want to review or change any settings.",
                      8, 40);
  Label15 = MakeLabel(Panel4, "Label15",
                      "Setup has finished installing Quilo on your computer.\nClick Close to exit Setup.", 8, 40);
  // Label15 lies at the same spot as Label14 and stays hidden until ShowFinalPage swaps the two.
  Label15->hide();
  BitBtn10 = MakeButton(Panel4, "BitBtn10", "&Install", QRect(264, 264, 75, 25));
  BitBtn11 = MakeButton(Panel4, "BitBtn11", BackCaption(), QRect(176, 264, 75, 25));

  // Page 5: removal.
  Panel5 = MakePage(this, "Panel5");
  Label16 = MakeLabel(Panel5, "Label16", "Removing program", 8, 8);
  // Reuses the bold 10-point font made for Label8, then resizes the label for it.
  Label16->setFont(bold);
  Label16->adjustSize();
  Label6 = MakeLabel(Panel5, "Label6",
                     "Click Close if you don't want to remove this application. \n"
                     "Click Uninstall to continue uninstall process.",
                     8, 40);
  BitBtn14 = MakeButton(Panel5, "BitBtn14", "&Uninstall", QRect(260, 264, 78, 25));

  // These two buttons belong to the dialog, not to a page, so they stay in place across page
  // switches. Done sits over the pages' button row and starts hidden; only ShowFinalPage shows and
  // raises it.
  BitBtn9 = MakeButton(this, "BitBtn9", "&Exit", QRect(208, 272, 75, 25));
  BitBtn13 = MakeButton(this, "BitBtn13", "&Done", QRect(467, 272, 79, 25));
  BitBtn13->hide();

  // The Exit button runs BitBtn3Click.
  connect(BitBtn9, &QPushButton::clicked, this, &Twizard::BitBtn3Click);
  connect(BitBtn1, &QPushButton::clicked, this, &Twizard::BitBtn1Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Twizard::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &Twizard::BitBtn5Click);
  connect(BitBtn7, &QPushButton::clicked, this, &Twizard::BitBtn7Click);
  connect(BitBtn8, &QPushButton::clicked, this, &Twizard::BitBtn8Click);
  connect(BitBtn10, &QPushButton::clicked, this, &Twizard::BitBtn10Click);
  connect(BitBtn11, &QPushButton::clicked, this, &Twizard::BitBtn11Click);
  connect(BitBtn13, &QPushButton::clicked, this, &Twizard::BitBtn13Click);
  connect(BitBtn14, &QPushButton::clicked, this, &Twizard::BitBtn14Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &Twizard::SpeedButton1Click);
  connect(RadioButton1, &QRadioButton::clicked, this, &Twizard::RadioButton1Click);
  connect(RadioButton2, &QRadioButton::clicked, this, &Twizard::RadioButton2Click);

  // Runs last because it hides pages and fills widgets created above.
  FormCreate();
}

void Twizard::FormCreate() {
  // Hides all five pages first, so page 1 is the only one shown.
  for (QWidget *page : {Panel1, Panel2, Panel3, Panel4, Panel5}) page->hide();
  Panel1->show();

  // A licence.txt in the running program's folder replaces the built-in agreement. An empty
  // program path, or a file that cannot be opened, keeps the built-in text.
  QFile licence(QFileInfo(RunningProgram()).absolutePath() + "/licence.txt");
  if (!RunningProgram().isEmpty() && licence.open(QIODevice::ReadOnly | QIODevice::Text))
    RichEdit1->setPlainText(QString::fromUtf8(licence.readAll()));

  // Centres the dialog on the primary screen first, and PlaceForScreen then moves it only on
  // 800-pixel-wide screens. With no primary screen, the dialog keeps its position.
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    PlaceForScreen(screen->geometry().width());
  }
}

void Twizard::PlaceForScreen(int screenWidth) {
  // This is the grey line's top when there is no main form. With a main form, it is the main
  // form's y plus its Shape1's y.
  int greyLineTop = 9 + 137;
  if (Tmain *main = Forms().main) greyLineTop = main->y() + main->Shape1->y();
  const QPoint place = WizardPlacement(screenWidth, width(), greyLineTop);
  // A negative x is WizardPlacement's signal to keep the centred position.
  if (place.x() >= 0) move(place);
}

void Twizard::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The flag limits FormShow to the first show, so hiding and showing the wizard again does not
  // overwrite an edited name.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void Twizard::FormShow() {
  Edit2->setText(LoggedOnUserName());
  // The rights probe: creates the product group when it is missing. It writes back a value that
  // is there, so the folder an installation recorded stays (its removal checks it).
  const QString installation = SettingsValue(kProductGroup, "Installation");
  // An empty or missing value is written as "Install".
  WriteSetupValue("Installation", installation.isEmpty() ? QStringLiteral("Install") : installation);
}

// Checking acceptance enables Next on page 1, and checking refusal disables it again.
void Twizard::RadioButton2Click() { BitBtn1->setEnabled(true); }
void Twizard::RadioButton1Click() { BitBtn1->setEnabled(false); }

// Each Next and Back slot shows its target page and hides the current one. Because all pages
// overlap, no other state is kept.
void Twizard::BitBtn1Click() {
  Panel2->show();
  Panel1->hide();
}

void Twizard::BitBtn4Click() {
  Panel3->show();
  Panel2->hide();
}

void Twizard::BitBtn5Click() {
  Panel1->show();
  Panel2->hide();
}

void Twizard::BitBtn7Click() {
  // A false result with an empty reason means the path itself was rejected. A non-empty reason
  // means the path is right but the folder could not be prepared.
  QString reason;
  if (PrepareTargetFolder(&reason)) {
    Panel4->show();
    Panel3->hide();
    return;
  }
  // A path that is right but cannot be written now (a full disk, no rights) stays as typed.
  if (!reason.isEmpty()) {
    ShowInfoDialog("Installation", reason);
    return;
  }
  ShowInfoDialog("Installation", "Incorrect path. You must enter a full path beginning with /.");
  // The rejected text is replaced by DefaultFolder, or by FallbackFolder when DefaultFolder itself
  // was the rejected text. A rejected FallbackFolder switches back to DefaultFolder.
  Edit1->setText(Edit1->text() != DefaultFolder ? DefaultFolder : FallbackFolder);
}

void Twizard::BitBtn8Click() {
  Panel2->show();
  Panel3->hide();
}

void Twizard::BitBtn11Click() {
  Panel3->show();
  Panel4->hide();
}

// Install and Uninstall both end the dialog with mrOk.
void Twizard::BitBtn10Click() { done(mrOk); }
void Twizard::BitBtn14Click() { done(mrOk); }

void Twizard::BitBtn3Click() {
  // The dialog ends only when the message form exists and the answer is mrYes; otherwise the
  // wizard stays open. Since reject() does nothing, this is the only path here to mrCancel.
  if (Forms().My && Forms().My->MyMsg("Are you sure you want to cancel Quilo installation?", 1) == mrYes)
    done(mrCancel);
}

// Ends the program; nothing else is started from here.
void Twizard::BitBtn13Click() {
  // Closes the main form when there is one; without a main form, the application is terminated
  // directly.
  if (Forms().main)
    Forms().main->close();
  else
    TerminateApplication();
}

void Twizard::SpeedButton1Click() {
  // Opens a directory-only chooser rooted at "/" through RunModal. A cancelled chooser or an empty
  // selection leaves Edit1 unchanged.
  QFileDialog browser(this, "Where should Quilo be installed? ", "/");
  browser.setObjectName("FolderBrowser");
  browser.setFileMode(QFileDialog::Directory);
  browser.setOption(QFileDialog::ShowDirsOnly);
  browser.setOption(QFileDialog::DontUseNativeDialog);
  if (RunModal(browser) != QDialog::Accepted) return;
  const QStringList chosen = browser.selectedFiles();
  if (!chosen.isEmpty() && !chosen.first().isEmpty()) Edit1->setText(QDir::toNativeSeparators(chosen.first()));
}

void Twizard::ShowFinalPage(bool finished) {
  // Hides the ready text, Back and Exit, so Done is the only button left. Label15 appears only
  // when finished is true; otherwise neither text is shown. Done is then raised above the page and
  // given focus.
  Panel5->hide();
  Panel4->show();
  Label14->hide();
  Label15->setVisible(finished);
  BitBtn11->hide();
  BitBtn9->hide();
  BitBtn13->show();
  BitBtn13->raise();
  BitBtn13->setFocus();
}

}  // namespace quilo
