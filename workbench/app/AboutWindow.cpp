/*
 * Builds the fixed-size "About" dialog: a painted banner, the version, links to the program page
 * and a contact address, an opinion box with Send, the user ID and a "Show on start" box. Both
 * addresses come from the program window's web host at construction; the ID and version are read
 * again on each programmatic show. TLinkLabel underlines under the pointer, reports a left click
 * released inside it, and elides its address in the middle when it would not fit. The
 * "Information" registry value is written on show and whenever the check box is clicked.
 */
#include "workbench/app/AboutWindow.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QUrl>
#include <algorithm>

#include "platform/FormControls.h"
#include "workbench/app/ExternalLinks.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/app/ProgramWindow.h"

namespace quilo {

namespace {

// The 1000 characters promised by Label14; longer opinions are cut to this length when sent.
constexpr int kOpinionLimit = 1000;

QPixmap Banner(const QSize &size) {
  QPixmap picture(size);
  QPainter p(&picture);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor(0x1f, 0x3c, 0x88));
  gradient.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
  p.fillRect(picture.rect(), gradient);
  p.setPen(Qt::white);
  QFont title("Tahoma", 28, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(20, 40, size.width() - 40, 60), Qt::AlignLeft | Qt::AlignVCenter, "Quilo");
  p.setFont(QFont("Tahoma", 10));
  p.drawText(QRect(22, 95, size.width() - 40, 24), Qt::AlignLeft | Qt::AlignVCenter,
             "design and analysis of algorithms");
  return picture;
}

}  // namespace

// Underline while the pointer is over the label; leaving also clears bold, italic and strike-out.
void TLinkLabel::enterEvent(QEnterEvent *event) {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent *event) {
  QFont f = font();
  f.setUnderline(false);
  f.setBold(false);
  f.setItalic(false);
  f.setStrikeOut(false);
  setFont(f);
  QLabel::leaveEvent(event);
}

// Emitted only when the left button is released inside the label, so dragging off it cancels the
// click.
void TLinkLabel::mouseReleaseEvent(QMouseEvent *event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

// Full text, no tooltip and a natural size; PlaceWithin calls this first so that each placement
// measures the whole address again.
void TLinkLabel::SetAddress(const QString &address) {
  address_ = address;
  setText(address);
  setToolTip(QString());
  adjustSize();
}

// Fits the label between left and right and keeps it as close to the designed x as that allows. A
// dialog 521 wide gives right 513; a label 200 wide designed at 344 ends at min(344, 313) = 313.
// An address wider than the room is elided in the middle and keeps its full text as the tooltip.
void TLinkLabel::PlaceWithin(QPoint designed, int left, int right) {
  const int room = std::max(0, right - left);
  SetAddress(address_);
  if (width() > room) {
    // The label's own measure may exceed the text's advance by a pixel or two.
    const int slack = width() - fontMetrics().horizontalAdvance(address_);
    setText(fontMetrics().elidedText(address_, Qt::ElideMiddle, std::max(0, room - slack)));
    setToolTip(address_);
    adjustSize();
    // The label's own size may still exceed the room after eliding, so its width is cut to the
    // room.
    resize(std::min(width(), room), height());
  }
  move(std::max(left, std::min(designed.x(), right - width())), designed.y());
}

// An empty host gives no page, and the page's label stays hidden.
QString ProgramPageText(const QString &webHost) {
  return webHost.isEmpty() ? QString() : webHost + "/Quilo/index.htm";
}

// Keeps only the part of the host before any colon, dropping a port; a host starting with '[' is
// kept whole.
QString ContactAddress(const QString &webHost) {
  if (webHost.isEmpty()) return {};
  QString domain = webHost;
  if (!domain.startsWith('[')) domain = domain.section(':', 0, 0);
  return "quilo@" + domain;
}

Tinfo::Tinfo(TProgramWindow &window) : QDialog(window.ProgramWidget()), window_(window) {
  setObjectName("info");
  setWindowTitle("About ...");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setFixedSize(521, 470);
  QFont font("Tahoma");
  font.setPointSize(8);
  setFont(font);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(2, 2, 516, 151);
  Image1->setPixmap(Banner(Image1->size()));

  Label1 = MakeLabel(this, "Label1", QString(), 17, 9);
  Label1->resize(180, 16);
  QFont bold = Label1->font();
  bold.setBold(true);
  bold.setPointSize(9);
  Label1->setFont(bold);
  Label1->setVisible(false);

  // Right-aligned: a longer version text grows to the left, as the designed label does.
  Label3 = MakeLabel(this, "Label3", QString(), 232, 11);
  Label3->resize(280, 16);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label3->setStyleSheet("color: white;");

  const QString page = ProgramPageText(window_.ProgramWebHost());
  const QString mail = ContactAddress(window_.ProgramWebHost());
  Label12 = new TLinkLabel(this);
  Label12->setObjectName("Label12");
  Label12->SetAddress(page);
  Label12->setStyleSheet("color: navy;");
  Label12->setCursor(Qt::PointingHandCursor);
  Label12->setVisible(!page.isEmpty());
  Label15 = new TLinkLabel(this);
  Label15->setObjectName("Label15");
  Label15->SetAddress(mail);
  Label15->setStyleSheet("color: navy;");
  Label15->setCursor(Qt::PointingHandCursor);
  Label15->setVisible(!mail.isEmpty());
  // Both labels open their own address: the page over http, the contact through mailto.
  connect(Label12, &TLinkLabel::clicked, this, &Tinfo::Label5Click);
  connect(Label15, &TLinkLabel::clicked, this, &Tinfo::Label15Click);

  Label14 = MakeLabel(this, "Label14", "Submit your opinion below (up to 1000 characters), and press Send.", 8, 306);

  auto *frame = new QFrame(this);
  frame->setObjectName("Memo2Frame");
  frame->setGeometry(7, 326, 506, 62);
  frame->setStyleSheet("QFrame#Memo2Frame { border: 1px solid gray; }");
  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName("Memo2");
  Memo2->setGeometry(8, 327, 504, 60);
  Memo2->setFrameShape(QFrame::NoFrame);
  // Tab moves focus instead of being typed into the opinion.
  Memo2->setTabChangesFocus(true);

  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), "Send", this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setGeometry(445, 394, 69, 25);
  // Send never becomes the default button when it has focus; Close stays the default.
  BitBtn2->setAutoDefault(false);
  connect(BitBtn2, &QPushButton::clicked, this, &Tinfo::BitBtn2Click);

  Label16 = MakeLabel(this, "Label16", "ID", 8, 391);
  Label16->setStyleSheet("color: gray;");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(24, 389, 200, 18);
  Edit1->setReadOnly(true);
  Edit1->setFrame(false);
  Edit1->setStyleSheet("color: gray; background: transparent;");

  CheckBox1 = new QCheckBox("Show on start", this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->move(8, 443);
  CheckBox1->adjustSize();
  connect(CheckBox1, &QCheckBox::clicked, this, &Tinfo::CheckBox1Click);

  BitBtn1 = new QPushButton("Close", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(232, 439, 75, 25);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  PlaceLinks();
}

void Tinfo::PlaceLinks() {
  Label12->PlaceWithin(QPoint(344, 133), 8, width() - 8);
  Label15->PlaceWithin(QPoint(419, 119), 8, width() - 8);
}

// The font set in the constructor can raise FontChange before the labels exist; Label15 is made
// after Label12, so its presence means both can be placed.
void Tinfo::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::FontChange && Label15) PlaceLinks();
}

// Only show() calls from the program refresh the dialog, not shows sent by the window system.
void Tinfo::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Each show ticks the box and writes an empty "Information" value, turning show on start back on.
void Tinfo::FormShow() {
  CheckBox1->setChecked(true);
  Edit1->setText(window_.ProgramUserId());
  Label3->setText("Version " + window_.ProgramVersionLabel());
  window_.WriteRegistryValue("Information", QString());
}

void Tinfo::CheckBox1Click() {
  window_.WriteRegistryValue("Information", CheckBox1->isChecked() ? QString() : QString("Brak"));
}

void Tinfo::Label5Click() {
  if (!Label12->Address().isEmpty()) OpenExternalUrl(QUrl("http://" + Label12->Address()));
}

void Tinfo::Label15Click() {
  if (!Label15->Address().isEmpty()) OpenExternalUrl(QUrl("mailto:" + Label15->Address()));
}

// The opinion is sent with pilot forced on and the previous pilot state restored afterwards; the
// box is cleared once the call returns.
void Tinfo::BitBtn2Click() {
  const bool pilot = window_.Pilot();
  window_.SetPilot(true);
  window_.SendUsageStatistic("Opinion", Memo2->toPlainText().left(kOpinionLimit), true);
  window_.SetPilot(pilot);
  Memo2->clear();
}

}  // namespace quilo
