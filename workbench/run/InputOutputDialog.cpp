/*
 * Shows one value of a running algorithm at a time in a modal dialog. ShowOutput puts a read-only
 * value under "name=", and AskInput puts an editable one under "name=?" and hands back the edited
 * text in code page 1250. Both go through ShowModal, where "Next" accepts and "Finish" rejects;
 * with no close button and Esc swallowed, only those two buttons end the modal loop. FormResize
 * lays the widgets out on every resize, FormShow widens the dialog and picks the focus on each
 * programmatic show, and the tool buttons load or save the memo through replaceable file-choice
 * hooks.
 */
#include "workbench/run/InputOutputDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "workbench/document/FileBytes.h"
#include "workbench/services/PlainTextEdit.h"
#include "workbench/services/RichTextFile.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

// The destructor clears this when it points at the dialog being destroyed.
TinputEdit *inputEdit = nullptr;
// Empty in normal use; when set, ShowModal calls it in place of exec().
std::function<int(TinputEdit &)> TinputEdit::TestModal;

namespace {
const char *const kFilter = "Text file (*.txt);;All files (*)";
}  // namespace

// What a read is given is typed or prepared by hand: 16 MiB is far beyond any such text and still
// small enough for the memo to show.
const size_t TinputEdit::kMaxLoadedFile = size_t(16) << 20;

TinputEdit::TinputEdit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("inputEdit");
  setWindowTitle("Input/Output");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  const QFont tahoma(QStringLiteral("Tahoma"), 8);
  setFont(tahoma);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  QFont bold = tahoma;
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->move(6, 6);

  // A bare frame whose silver one-pixel border FormResize keeps one pixel around the memo, since
  // the memo draws no frame of its own.
  Shape1 = new QFrame(this);
  Shape1->setObjectName("Shape1");
  Shape1->setStyleSheet("QFrame#Shape1 { border: 1px solid silver; }");
  memo1 = new TPlainTextEdit(this);
  memo1->setObjectName("memo1");
  memo1->setFrameShape(QFrame::NoFrame);
  memo1->setLineWrapMode(QTextEdit::NoWrap);
  memo1->setAcceptRichText(false);
  // Only Enter stays in the box; Tab moves on to the buttons.
  memo1->setTabChangesFocus(true);
  memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::Monospace);
  courier.setPointSize(10);
  memo1->setFont(courier);
  memo1->move(7, 26);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto *bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(6, 4, 6, 4);
  spOdczyt = new QToolButton;
  spOdczyt->setObjectName("spOdczyt");
  spOdczyt->setAutoRaise(true);
  spOdczyt->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  spOdczyt->setToolTip("Load from file");
  spZapis = new QToolButton;
  spZapis->setObjectName("spZapis");
  spZapis->setAutoRaise(true);
  spZapis->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  spZapis->setToolTip("Save to file");
  bar->addWidget(spOdczyt);
  bar->addWidget(spZapis);
  bar->addStretch(1);
  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName("Panel2");
  auto *buttons = new QHBoxLayout(Panel2);
  buttons->setContentsMargins(0, 0, 0, 0);
  Button2 = new QPushButton("Finish", Panel2);
  Button2->setObjectName("Button2");
  // Button1 is the default button, and Finish is kept from becoming the default when it takes the
  // focus.
  Button2->setAutoDefault(false);
  Button1 = new QPushButton("Next", Panel2);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  // Panel2 takes its size from its two buttons here, so FormResize can centre it by that size.
  Panel2->adjustSize();

  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(spOdczyt, &QToolButton::clicked, this, &TinputEdit::spOdczytClick);
  connect(spZapis, &QToolButton::clicked, this, &TinputEdit::spZapisClick);

  // This is only the first size: FormShow widens the dialog to 380 on each show and keeps the
  // height.
  resize(303, 232);
  FormCreate();
}

TinputEdit::~TinputEdit() {
  if (inputEdit == this) inputEdit = nullptr;
}

void TinputEdit::FormCreate() {
  InitialFolder = QString::fromStdString(ProgramFolder());
  // Both choosers start in the program's folder; a cancelled chooser returns an empty name, which
  // the click handlers treat as nothing to do.
  ChooseOpenFile = [this] { return QFileDialog::getOpenFileName(this, "Choose file", InitialFolder, kFilter); };
  ChooseSaveFile = [this] { return QFileDialog::getSaveFileName(this, "Choose file", InitialFolder, kFilter); };
}

void TinputEdit::FormShow() {
  resize(380, height());
  // A label ending in '?' is set only by AskInput, so a read focuses the editable memo, while a
  // write focuses "Next" so that Enter moves on.
  if (Label1->text().endsWith('?'))
    memo1->setFocus();
  else
    Button1->setFocus();
}

void TinputEdit::FormResize() {
  const int w = width(), h = height();
  // The memo keeps 7 pixels on the left, 6 on the right, 26 above for the label and 37 below for
  // the 35-pixel bar. At 380 by 232 it is 367 by 169 at (7, 26), its border spans y 25 to 195, and
  // the bar starts at 197.
  memo1->resize(w - 13, h - 63);
  Shape1->setGeometry(memo1->x() - 1, memo1->y() - 1, memo1->width() + 2, memo1->height() + 2);
  Panel1->setGeometry(0, h - 35, w, 35);
  Panel2->move(w / 2 - Panel2->width() / 2, (35 - Panel2->height()) / 2);
}

void TinputEdit::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TinputEdit::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Only programmatic shows (show() or exec()) rerun FormShow; a spontaneous one from the window
  // system, such as restoring a minimised window, keeps the current size and focus.
  if (!event->spontaneous()) FormShow();
}

void TinputEdit::keyPressEvent(QKeyEvent *event) {
  // No cancel button: Esc does not close the dialog (only "Finish" ends the algorithm).
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TinputEdit::ShowOutput(const QString &Name, const QString &Value) {
  memo1->setPlainText(Value);
  memo1->setReadOnly(true);
  Label1->setText(Name + "=");
  Label1->adjustSize();
  return ShowModal() == QDialog::Accepted;
}

bool TinputEdit::AskInput(const QString &Name, const QString &Value, std::string &Answer) {
  memo1->setPlainText(Value);
  Label1->setText(Name + "=?");
  Label1->adjustSize();
  memo1->setReadOnly(false);
  if (ShowModal() != QDialog::Accepted) return false;
  // The memo's lines end in '\n'; the answer gets "\r\n" line ends before it is encoded, so "a\nb"
  // becomes "a\r\nb".
  Answer = ToCp1250(memo1->toPlainText().replace('\n', "\r\n"));
  return true;
}

int TinputEdit::ShowModal() {
  if (parentWidget()) {
    const QRect p = parentWidget()->frameGeometry();
    // The dialog is centred using the width 380 that FormShow is about to give it, because it may
    // still have its earlier width here.
    move(p.center() - QPoint(380 / 2, height() / 2));
  }
  if (TestModal) {
    // No show event happens on this path, so FormShow is called directly to set the width and
    // focus as exec() would.
    FormShow();
    return TestModal(*this);
  }
  return exec();
}

bool TinputEdit::LoadMemo(const QString &path) {
  // Only a regular file below the bound: a FIFO would wait for a writer, a device or a huge file
  // would never end or take all the memory.
  std::vector<uint8_t> read;
  if (!ReadFileBytes(QFile::encodeName(path).toStdString(), read, nullptr, kMaxLoadedFile)) return false;
  const QByteArray bytes(reinterpret_cast<const char *>(read.data()), static_cast<qsizetype>(read.size()));
  // Frees the vector's buffer at once, so only the byte array holds the file while it is parsed.
  read = {};
  if (IsRichText(bytes)) {
    QTextDocument read;
    // A rich file is parsed into a separate document first, so if parsing fails the memo has not
    // been touched yet.
    if (!ReadRichText(bytes, read)) return false;
    memo1->clear();
    QTextCursor(memo1->document()).insertFragment(QTextDocumentFragment(&read));
    return true;
  }
  QString text = FromCp1250(std::string_view(bytes.constData(), bytes.size()));
  // Both "\r\n" and a lone '\r' become '\n', so "a\r\nb\rc" turns into three lines.
  text.replace("\r\n", "\n").replace('\r', '\n');
  memo1->setPlainText(text);
  return true;
}

bool TinputEdit::SaveMemo(const QString &path) const {
  // Always the memo's own rich-text form, whatever the name: loading reads it back either way.
  const QByteArray bytes = WriteRichText(*memo1->document(), memo1->font().family(), memo1->font().pointSize());
  // QSaveFile writes to a temporary file and replaces the target only on commit; returning before
  // the commit, as on a short write, leaves any existing file as it was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) return false;
  return f.commit();
}

void TinputEdit::spOdczytClick() {
  // A missing chooser counts as a cancelled one.
  const QString path = ChooseOpenFile ? ChooseOpenFile() : QString();
  if (path.isEmpty()) return;
  if (!LoadMemo(path)) ShowInfoMessage("Reading error", "Cannot read from file.");
}

void TinputEdit::spZapisClick() {
  const QString path = ChooseSaveFile ? ChooseSaveFile() : QString();
  if (path.isEmpty()) return;
  if (!SaveMemo(path)) ShowInfoMessage("Write error", "Cannot save file.");
}

}  // namespace quilo
