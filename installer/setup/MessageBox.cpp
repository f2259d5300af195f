/*
 * Builds and runs the installer's message windows. TMy is built once with all eleven buttons, and
 * each Prepare call rewraps the text, shows only the buttons of the chosen kind, resizes and
 * centres the box. MyMsg and the two QMessageBox helpers run their dialogs through RunModal, so
 * after the application was told to end they return at once.
 */
#include "installer/setup/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>

#include "installer/setup/ModalRunner.h"
#include "installer/setup/SetupLook.h"

namespace quilo {

namespace {

// One button of TMy: its caption, the modal result it ends the box with, its left edge inside
// Panel1 and its kind. Kind 0 is Ok/Cancel, 1 Yes/No, 2 Ok alone, 3 Yes/No/Cancel and 5
// Retry/Ignore file/Cancel, where Cancel ends with mrAbort; no button has kind 4.
struct ButtonSpec {
  const char *caption;
  int result;
  int x;
  int kind;
};

// BitBtn1 ... BitBtn11.
constexpr ButtonSpec kButtons[11] = {
    {"&Ok", mrOk, 72, 0},      {"&Cancel", mrCancel, 160, 0}, {"&Yes", mrYes, 72, 1},
    {"&No", mrNo, 160, 1},     {"&Ok", mrOk, 120, 2},         {"&Yes", mrYes, 32, 3},
    {"&No", mrNo, 120, 3},     {"&Cancel", mrCancel, 208, 3}, {"&Cancel", mrAbort, 208, 5},
    {"&Ignore file", mrIgnore, 120, 5}, {"&Retry", mrRetry, 33, 5},
};

constexpr int kLineWidth = 180;

}  // namespace

QString WrapMyMessage(const QString &message, const QFontMetrics &metrics) {
  QString text = message;
  while (text.contains(QLatin1String("  "))) text.replace(QLatin1String("  "), QLatin1String(" "));
  const QStringList words = text.split(QLatin1Char(' '));
  QString result;
  qsizetype next = 0;
  while (next < words.size()) {
    // The width is checked before a word is added, so the word that takes a line to 180 pixels or
    // more still goes on it, and every line keeps a trailing blank.
    QString line;
    while (metrics.horizontalAdvance(line) < kLineWidth && next < words.size()) line += words[next++] + ' ';
    result += line + '\r';
  }
  result.chop(1);
  return result;
}

TMy::TMy(QWidget *parent) : QDialog(parent), measure_(300, 30, QImage::Format_RGB32) {
  setObjectName("My");
  // A title bar without a close button; since reject() does nothing, only the buttons can end the
  // box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  SetInstallerFont(this);
  setFixedSize(303, 138);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(16, 8, 32, 32);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  Label1->move(64, 0);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(80, 56, 145, 21);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(-4, 52, 313, 27);
  for (int i = 0; i < 11; ++i) {
    auto *button = new QPushButton(QString::fromLatin1(kButtons[i].caption), Panel1);
    button->setObjectName(QStringLiteral("BitBtn%1").arg(i + 1));
    button->setGeometry(kButtons[i].x, 1, 75, 25);
    button->setAutoDefault(false);
    const int result = kButtons[i].result;
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    Buttons[size_t(i)] = button;
  }
}

void TMy::Prepare(const QString &Text, int Kind) {
  // Only the first bar splits; without one the whole text is the message and the title stays
  // empty.
  const qsizetype bar = Text.indexOf(QLatin1Char('|'));
  const QString title = bar < 0 ? QString() : Text.left(bar);
  const QString message = bar < 0 ? Text : Text.mid(bar + 1);
  wrapped_ = WrapMyMessage(message, QFontMetrics(font(), &measure_));

  Label1->setText(QString(wrapped_).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  Label1->adjustSize();
  for (QPushButton *button : Buttons) button->hide();
  Edit1->clear();

  // Kinds above 50 are the input variants; 53, for example, shows the kind 3 buttons, the input
  // field and the text's title.
  if (Kind <= 50) {
    Edit1->hide();
    Image1->show();
    setWindowTitle("Information");
  } else {
    setWindowTitle(title);
    Edit1->show();
    Image1->hide();
    Kind -= 50;
  }

  bool shown = false;
  for (int i = 0; i < 11; ++i)
    if (kButtons[i].kind == Kind) {
      Buttons[size_t(i)]->show();
      shown = true;
    }
  // A kind without buttons of its own would leave a box nobody can close.
  if (!shown) Button(5)->show();

  // The label is centred on y 44 in the 123-pixel kind 5 box, else on y 24 in the 83-pixel box; a
  // 30-pixel label then starts at y 9.
  const int height = Label1->height();
  if (Kind == 5) {
    Label1->move(64, 44 - height / 2);
    setFixedSize(303, 123);
    Panel1->move(-4, 92);
  } else {
    Label1->move(64, 24 - height / 2);
    setFixedSize(303, 83);
    Panel1->move(-4, 52);
  }
  // The input field sits above the buttons of its variant.
  Edit1->move(80, Panel1->y() - 26);
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - QPoint(width() / 2, this->height() / 2));
  }
}

int TMy::MyMsg(const QString &Text, int Kind) {
  Prepare(Text, Kind);
  return RunModal(*this);
}

int ShowInfoDialog(const QString &Title, const QString &Text) {
  QMessageBox dlg(QMessageBox::NoIcon, Title, Text, QMessageBox::Ok);
  dlg.setObjectName("dlg");
  dlg.button(QMessageBox::Ok)->setText("&Ok");
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull()) dlg.setIconPixmap(icon.pixmap(32, 32));
  SetInstallerFont(&dlg);
  dlg.adjustSize();
  if (QScreen *screen = QGuiApplication::primaryScreen())
    dlg.move(screen->geometry().center() - QPoint(dlg.width() / 2, dlg.height() / 2));
  const int result = RunModal(dlg);
  // QMessageBox returns its standard button value, mapped to mrOk for callers comparing with
  // TModalResult; any other value, such as mrCancel after termination, passes through.
  return result == QMessageBox::Ok ? int(mrOk) : result;
}

void ShowPlainMessage(const QString &Text) {
  QMessageBox message(QMessageBox::NoIcon, QCoreApplication::applicationName(), Text, QMessageBox::Ok);
  message.setObjectName("message");
  RunModal(message);
}

}  // namespace quilo
