/*
 * Turns an exception that escaped an event handler into a description and a report, and runs the
 * error window. TQuiloApplication::notify catches anything thrown while Qt delivers an event and
 * passes it to HandleUnexpectedException. That function describes it with DescribeException and
 * hands the description to the main window's handler, or prints to standard error when there is no
 * main window or the handler throws. ErrorReportHead and BlockDump build report text from that
 * description and from the flowchart's blocks. TBladForm lays out its controls from the measured
 * sizes of their texts, sends the user's description as a usage statistic, and ends with mrIgnore
 * or with accept's result.
 */
#include "workbench/app/ErrorReport.h"

#include <cxxabi.h>

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"
#include "platform/FormControls.h"
#include "platform/ProgramFolder.h"
#include "workbench/app/AboutWindow.h"
#include "workbench/app/ExternalLinks.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/app/ProgramWindow.h"
#include "workbench/services/MainWindowLink.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

namespace {

// Longest description sent: BitBtn2Click sends only the first 1000 characters of the trimmed text.
constexpr int kDescriptionLimit = 1000;

// Gives a readable class name through the ABI demangler, whose buffer is malloc-allocated, so the
// unique_ptr frees it with std::free. When demangling fails (status not 0), the raw type name is
// returned instead.
std::string Demangled(const std::type_info &type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Names the standard base of e's dynamic type, testing from more derived to less derived.
// Examples: an exact std::bad_array_new_length gives "std::bad_alloc"; an exact std::bad_alloc
// gives "std::exception"; an exact std::system_error skips its own test and gives
// "std::runtime_error"; a user class derived from std::logic_error gives "std::logic_error". An
// exact std::exception gives an empty name.
std::string ParentOf(const std::exception &e) {
  const std::type_info &type = typeid(e);
  if (type == typeid(std::exception)) return {};
  if (dynamic_cast<const std::bad_array_new_length *>(&e) && type != typeid(std::bad_array_new_length))
    return "std::bad_array_new_length";
  if (dynamic_cast<const std::bad_alloc *>(&e)) return type == typeid(std::bad_alloc) ? "std::exception" : "std::bad_alloc";
  if (dynamic_cast<const std::system_error *>(&e) && type != typeid(std::system_error)) return "std::system_error";
  if (dynamic_cast<const std::runtime_error *>(&e)) return type == typeid(std::runtime_error) ? "std::exception" : "std::runtime_error";
  if (dynamic_cast<const std::logic_error *>(&e)) return type == typeid(std::logic_error) ? "std::exception" : "std::logic_error";
  return "std::exception";
}

// Maps a block kind to the word used in the block dump; any kind outside 1 to 7 gets the default
// word.
const char *KindWord(int32_t kind) {
  switch (kind) {
    case 1: return "Start";
    case 2: return "Koniec";
    case 3: return "Przetwarzanie";
    case 4: return "Warunek";
    case 5: return "Wezel";
    case 6: return "WeWY";
    case 7: return "Notatka";
    default: return "Nieznany";
  }
}

}  // namespace

// Rethrowing is the only way to inspect what an exception_ptr holds. A std::exception fills every
// field; anything else gets fixed placeholder texts. A null pointer is not rethrown, so the result
// keeps empty fields and OutOfMemory false.
TExceptionInfo DescribeException(std::exception_ptr error) {
  TExceptionInfo info;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception &e) {
    info.Message = e.what();
    info.ClassName = Demangled(typeid(e));
    info.ParentName = ParentOf(e);
    info.OutOfMemory = dynamic_cast<const std::bad_alloc *>(&e) != nullptr;
  } catch (...) {
    info.Message = "Unknown exception";
    info.ClassName = "unknown";
  }
  return info;
}

// Example: a std::runtime_error with message "x", sent by a QPushButton with the mouse at (10,
// 20), gives "x ClassName:std::runtime_error ClassParentName:std::exception Object:QPushButton
// MouseX=10  MouseY=20  ".
QString ErrorReportHead(const TExceptionInfo &error, const QString &senderClass, const QPoint &mouse) {
  return QString::fromStdString(error.Message) + " ClassName:" + QString::fromStdString(error.ClassName) +
         " ClassParentName:" + QString::fromStdString(error.ParentName) + " Object:" + senderClass +
         "   MouseX=" + QString::number(mouse.x()) + "  MouseY=" + QString::number(mouse.y()) + "  ";
}

// Every block adds '\r', then a Blok entry when Kind is not 0, then '\r', Kod and Link1.
// Conditional blocks also add Link2 and NoYes. Each field ends in '\r', so a block of kind 0
// starts with two carriage returns in a row.
std::string BlockDump(const TBlockArray &blocks) {
  std::string dump = "\rcompilation ";
  const auto field = [&dump](const char *name, const std::string &value) {
    dump += name;
    dump += "=\"";
    dump += value;
    dump += "\"\r";
  };
  for (const Tobj &block : blocks) {
    dump += '\r';
    if (block.Kind != 0) dump += std::string("Blok=\"") + KindWord(block.Kind) + "\"";
    dump += '\r';
    field("Kod", block.Kod);
    field("Link1", std::to_string(block.Link1));
    if (block.Kind == bkWarunek) {
      field("Link2", std::to_string(block.Link2));
      field("NoYes", std::to_string(block.NoYes));
    }
  }
  return dump;
}

TBladForm::TBladForm(QWidget *parent) : QDialog(parent) {
  setObjectName("BladForm");
  setWindowTitle("An unexpected error occurred");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFont(FormFont(11));

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 50, 50);
  // The icon is drawn at 40 by 40 inside the 50 by 50 label and centred there.
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(40, 40));
  Image1->setAlignment(Qt::AlignCenter);

  band_ = new QFrame(this);
  band_->setStyleSheet("background: white;");
  // Lowered to the bottom of the stack, so the white band is painted behind Image1 and the labels
  // even though it is created after Image1.
  band_->lower();
  Label4 = new QLabel(
      "An error has occurred. Exit the application now to avoid similar errors.\r\nIf You want continue press Ignore.",
      this);
  Label4->setObjectName("Label4");

  Label1 = new QLabel(
      "In order to better assist us with tracking down the nature of your problem, \r\nplease supply us with "
      "detailed information about your actions before an error occurred:",
      this);
  Label1->setObjectName("Label1");

  // memoFrame_ draws the one-pixel border that the frameless Memo1 lacks; LayOut places it one
  // pixel outside Memo1 on every side.
  memoFrame_ = new QFrame(this);
  memoFrame_->setObjectName("Memo1Frame");
  memoFrame_->setStyleSheet("QFrame#Memo1Frame { border: 1px solid gray; }");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);

  Label3 = new QLabel("Bugs and suggestions should be reported to:", this);
  Label3->setObjectName("Label3");
  Label5 = new TLinkLabel(this);
  Label5->setObjectName("Label5");
  TProgramWindow *program = TMainWindowLink<TProgramWindow>::Get();
  // With no main window, the address stays empty and Label5Click opens nothing.
  Label5->SetAddress(program ? ContactAddress(program->ProgramWebHost()) : QString());
  Label5->setStyleSheet("color: navy; text-decoration: underline;");
  Label5->setCursor(Qt::PointingHandCursor);
  connect(Label5, &TLinkLabel::clicked, this, &TBladForm::Label5Click);

  BitBtn4 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), "Send", this);
  BitBtn4->setObjectName("BitBtn4");
  // Neither Send nor Close becomes the default button when it takes focus, so Enter stays with
  // Ignore.
  BitBtn4->setAutoDefault(false);
  connect(BitBtn4, &QPushButton::clicked, this, &TBladForm::BitBtn2Click);
  BitBtn1 = new QPushButton("Close", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  BitBtn3 = new QPushButton("&Ignore", this);
  BitBtn3->setObjectName("BitBtn3");
  BitBtn3->setDefault(true);
  // Ignore ends the dialog with mrIgnore rather than accept's result, so the caller can tell going
  // on from closing.
  connect(BitBtn3, &QPushButton::clicked, this, [this] { done(mrIgnore); });
  LayOut();
  BitBtn3->setFocus();
}

void TBladForm::LayOut() {
  // The designed places hold 450 x 255 with Tahoma; a wider stand-in face widens the window
  // (and a taller one lowers what follows) so that no text is cut.
  Label4->move(57, 11);
  Label4->adjustSize();
  Label1->adjustSize();
  Label3->adjustSize();
  // Example: if Label4 measures 400 wide, the width is max(450, 57 + 400 + 12 = 469, …) = 469, so
  // grow is 19. Send and Ignore then shift right by 19, and the memo widens by 19.
  const int width = std::max({450, 57 + Label4->width() + 12, 8 + Label1->width() + 8, 8 + Label3->width() + 8});
  const int grow = width - 450;
  const int bandHeight = std::max(53, Label4->height() + 14);
  band_->setGeometry(50, 4, width - 45, bandHeight);
  // Example: if Label4 is 45 high, the band becomes max(53, 59) = 59 high. Everything from Label1
  // down then moves 6 lower, and Label1 adds more if it is taller than 28.
  const int down = bandHeight - 53 + std::max(0, Label1->height() - 28);
  Label1->move(8, 72 + bandHeight - 53);
  memoFrame_->setGeometry(9, 105 + down, 431 + grow, 56);
  Memo1->setGeometry(10, 106 + down, 429 + grow, 54);
  Label3->move(8, 168 + down);
  BitBtn4->setGeometry(373 + grow, 166 + down, 69, 25);
  // The contact link sits under Label3 and may use the space from the left margin to 8 pixels
  // short of Send.
  Label5->PlaceWithin(QPoint(8, Label3->y() + std::max(16, Label3->height())), 8, BitBtn4->x() - 8);
  BitBtn1->setGeometry(8, 224 + down, 75, 25);
  BitBtn3->setGeometry(368 + grow, 224 + down, 75, 25);
  // The size is fixed, so the user cannot resize the window; only a font change lays it out again.
  setFixedSize(width, 255 + down);
}

void TBladForm::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  // BitBtn3 is created last and starts null, so a font change delivered during construction (as
  // setFont can cause) does not lay out controls that do not exist yet.
  if (event->type() == QEvent::FontChange && BitBtn3) LayOut();
}

void TBladForm::Label5Click() {
  // Opens a mailto link with the address as it stands; an empty address opens nothing, and a
  // failed open is ignored.
  if (!Label5->Address().isEmpty()) OpenExternalUrl(QUrl("mailto:" + Label5->Address()));
}

void TBladForm::BitBtn2Click() {
  TProgramWindow *program = TMainWindowLink<TProgramWindow>::Get();
  if (!program) return;
  // Pilot is forced on for the send and then restored to whatever it was before; with no main
  // window nothing happens at all.
  const bool pilot = program->Pilot();
  program->SetPilot(true);
  QString text = Memo1->toPlainText();
  qsizetype from = 0, to = text.size();
  while (from < to && text[from].unicode() <= ' ') ++from;
  while (to > from && text[to - 1].unicode() <= ' ') --to;
  text = text.mid(from, to - from);
  if (!text.isEmpty()) {
    // Only the first kDescriptionLimit characters go out; the memo is cleared only when something
    // was sent.
    program->SendUsageStatistic("ERRORTIP", text.left(kDescriptionLimit), false);
    ShowInfoMessage("Message sending", "If you are connected to the Internet, an error report has been just submitted.");
    Memo1->clear();
  }
  program->SetPilot(pilot);
}

// The main window's handler decides what follows. An exception thrown by that handler is
// swallowed, and the message goes to standard error, the same as when there is no main window.
void HandleUnexpectedException(QObject *sender, std::exception_ptr error) {
  const TExceptionInfo info = DescribeException(error);
  if (TProgramWindow *window = TMainWindowLink<TProgramWindow>::Get()) {
    try {
      window->ApplicationEvents1Exception(sender, info);
      return;
    } catch (...) {
    }
  }
  std::fprintf(stderr, "Unexpected error: %s\n", info.Message.c_str());
}

// An exception escaping Qt's delivery of an event is caught here instead of unwinding through the
// event loop, and the event then counts as not handled.
bool TQuiloApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleUnexpectedException(receiver, std::current_exception());
    return false;
  }
}

}  // namespace quilo
