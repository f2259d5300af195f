/*
 * Provides the block editor's text field: a plain text editor without line wrap, with a
 * line-number gutter, a highlighter and a completion popup. Keys reach keyPressEvent first.
 * Ctrl+Space opens the popup, and typing "." starts a three-second single-shot timer that opens
 * it. While the popup is open, navigation keys move its selection and end-of-word keys complete
 * the chosen entry. The popup lists CompletionEntries filtered by the word before the caret, and
 * its Shown vector maps list rows back to entry indexes. Before editing keys, paste and
 * completion, the optional EditRefused callback is asked, and a true answer drops the change.
 */
#include "workbench/editor/CodeEditor.h"

#include <QMimeData>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Cp1250Text.h"
#include "platform/WindowsColor.h"

namespace quilo {

namespace {

QFont FixedFont(int pixels) {
  QFont f;
  f.setFamilies({"Courier New", "Liberation Mono", "DejaVu Sans Mono", "Monospace"});
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(pixels);
  return f;
}

class Gutter : public QWidget {
 public:
  explicit Gutter(TCodeEditor *editor) : QWidget(editor), editor_(editor) { setObjectName("CodeEditorGutter"); }
  QSize sizeHint() const override { return QSize(editor_->GutterWidth(), 0); }

 protected:
  void paintEvent(QPaintEvent *event) override { editor_->PaintGutter(event); }

 private:
  TCodeEditor *editor_;
};

// "." is not a word character, so right after typing "x." the word before the caret is empty and
// the timer-opened popup lists every entry.
bool IsCompletionWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

}  // namespace

// --- Highlighter ---

TBlockHighlighter::TBlockHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {
  setObjectName("SynGeneralSyn");
  KeywordFormat.setFontWeight(QFont::Bold);
  NumberFormat.setForeground(ToQColor(0x6F006F));
  StringFormat.setForeground(Qt::blue);
}

// Keywords are stored lowercased as Unicode to match the lowercase lookup in highlightBlock;
// rehighlight reformats the text already present.
void TBlockHighlighter::SetKeywords(const std::vector<std::string> &keywords) {
  keywords_.clear();
  for (const std::string &k : keywords) keywords_.insert(FromCp1250(k).toLower());
  rehighlight();
}

// A quote runs to the next quote of the same kind, inclusive, or to the line end. Any other token
// runs up to a blank, control character or quote. A token starting with a digit is a number whole,
// so "3abc" gets NumberFormat. Otherwise it is bold when its lowercase form is a keyword, e.g.
// "WRITE" when "write" is in the set.
void TBlockHighlighter::highlightBlock(const QString &text) {
  const int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c == ' ' || c.unicode() < ' ') {
      ++i;
    } else if (c == '\'' || c == '"') {
      int end = text.indexOf(c, i + 1);
      end = end < 0 ? n : end + 1;
      setFormat(i, end - i, StringFormat);
      i = end;
    } else {
      int end = i;
      while (end < n && text[end] != ' ' && text[end].unicode() >= ' ' && text[end] != '\'' && text[end] != '"') ++end;
      if (c.isDigit())
        setFormat(i, end - i, NumberFormat);
      else if (keywords_.contains(text.mid(i, end - i).toLower()))
        setFormat(i, end - i, KeywordFormat);
      i = end;
    }
  }
}

// --- Completion list ---

TCompletionPopup::TCompletionPopup(QWidget *owner) : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName("SynCompletionProposal");
  // Shown as a tooltip window that does not take activation, so focus and keys stay with the
  // editor, whose keyPressEvent drives the list. The list itself is kept unfocusable below.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  Title = new QLabel("Hint");
  Title->setObjectName("SynCompletionProposalTitle");
  QFont title;
  title.setFamilies({"Tahoma", "Liberation Sans"});
  title.setPixelSize(11);
  title.setBold(true);
  Title->setFont(title);
  Title->setAutoFillBackground(true);
  Title->setContentsMargins(3, 1, 3, 1);
  List = new QListWidget;
  List->setObjectName("SynCompletionProposalList");
  List->setFont(FixedFont(13));
  List->setFocusPolicy(Qt::NoFocus);
  List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(Title);
  layout->addWidget(List);
  const int lineHeight = QFontMetrics(List->font()).height() + 2;
  // Width 360; height fits the title, twelve list rows and the frame.
  setFixedSize(360, Title->sizeHint().height() + 12 * lineHeight + 4);
}

int32_t TCompletionPopup::CurrentEntry() const {
  const int row = List->currentRow();
  // Returns -1 when no row is current, otherwise the CompletionEntries index that the row shows.
  return row >= 0 && row < static_cast<int>(Shown.size()) ? Shown[static_cast<size_t>(row)] : -1;
}

// --- Editor ---

TCodeEditor::TCodeEditor(QWidget *parent) : QPlainTextEdit(parent) {
  setObjectName("CodeEditor");
  setFont(FixedFont(13));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
  gutter_ = new Gutter(this);
  setViewportMargins(GutterWidth(), 0, 0, 0);
  // On a scroll (dy nonzero) the gutter scrolls by the same amount; otherwise only the changed
  // band is repainted.
  connect(this, &QPlainTextEdit::updateRequest, gutter_, [this](const QRect &rect, int dy) {
    if (dy)
      gutter_->scroll(0, dy);
    else
      gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  });
  Highlighter = new TBlockHighlighter(document());
  // The auto-complete key (Shift+Space) has no entries; it stands here under its name only.
  auto *autoComplete = new QObject(this);
  autoComplete->setObjectName("SynAutoComplete");
  Completion = new TCompletionPopup(this);
  connect(Completion->List, &QListWidget::itemClicked, this, [this] { ChooseCompletion(); });
  CompletionTimer = new QTimer(this);
  CompletionTimer->setObjectName("CompletionTimer");
  CompletionTimer->setSingleShot(true);
  // Single-shot 3000 ms timer, started by typing "."; when it fires, the popup opens only if the
  // editor is visible.
  CompletionTimer->setInterval(3000);
  connect(CompletionTimer, &QTimer::timeout, this, &TCodeEditor::CompletionTimerFired);
}

void TCodeEditor::resizeEvent(QResizeEvent *event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect cr = contentsRect();
  // The gutter sits in the left margin reserved by setViewportMargins in the constructor.
  gutter_->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
}

void TCodeEditor::PaintGutter(QPaintEvent *event) {
  QPainter p(gutter_);
  p.fillRect(event->rect(), palette().color(QPalette::Window));
  p.setFont(FixedFont(12));
  p.setPen(QColor(0, 0, 128));  // navy
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int lineHeight = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible())
      p.drawText(6, top, GutterWidth() - 6, lineHeight, Qt::AlignLeft | Qt::AlignVCenter,
                 QString::number(block.blockNumber() + 1).rightJustified(2, QLatin1Char('0')));
    // The last line's box is taller (the document margin), so a line's own height moves to the next.
    top += qRound(blockBoundingRect(block).height());
    block = block.next();
  }
}

// With no callback set, edits are never refused.
bool TCodeEditor::Refused() { return EditRefused && EditRefused(); }

QString TCodeEditor::WordBeforeCaret() const {
  const QTextCursor c = textCursor();
  const QString line = c.block().text();
  int start = c.positionInBlock();
  while (start > 0 && IsCompletionWordChar(line[start - 1])) --start;
  return line.mid(start, c.positionInBlock() - start);
}

bool TCodeEditor::CompletionOpen() const { return Completion->isVisible(); }

void TCodeEditor::OpenCompletion() {
  // Stopping the timer keeps a pending "." timer from reopening and refiltering the popup later.
  CompletionTimer->stop();
  FilterCompletion();
  PlaceCompletion();
  Completion->show();
  Completion->raise();
}

void TCodeEditor::CloseCompletion() { Completion->hide(); }

void TCodeEditor::CompletionTimerFired() {
  if (isVisible()) OpenCompletion();
}

void TCodeEditor::FilterCompletion() {
  const std::string prefix = ToCp1250(WordBeforeCaret());
  Completion->Shown = quilo::FilterCompletion(CompletionEntries, prefix);
  Completion->List->clear();
  for (int32_t i : Completion->Shown)
    Completion->List->addItem(FromCp1250(CompletionEntries[static_cast<size_t>(i)].Display));
  if (!Completion->Shown.empty()) Completion->List->setCurrentRow(0);
}

void TCodeEditor::PlaceCompletion() {
  const QRect caret = cursorRect();
  QPoint at = viewport()->mapToGlobal(QPoint(caret.left(), caret.bottom() + 2));
  if (const QScreen *screen = this->screen()) {
    const QRect avail = screen->availableGeometry();
    // The popup goes 2 px below the caret. Past the screen's right edge it shifts left, but no
    // further than the left edge; past the bottom it goes above the caret instead.
    if (at.x() + Completion->width() > avail.right()) at.setX(std::max(avail.left(), avail.right() - Completion->width()));
    if (at.y() + Completion->height() > avail.bottom())
      at.setY(viewport()->mapToGlobal(caret.topLeft()).y() - Completion->height() - 2);
  }
  Completion->move(at);
}

void TCodeEditor::ChooseCompletion() {
  // The entry is read before hiding, and the popup closes even when the edit is refused. The word
  // characters before the caret are selected and replaced, so "wr" with "write" chosen becomes
  // "write".
  const int32_t entry = Completion->CurrentEntry();
  CloseCompletion();
  if (entry < 0 || Refused()) return;
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, static_cast<int>(WordBeforeCaret().size()));
  c.insertText(FromCp1250(CompletionEntries[static_cast<size_t>(entry)].Insert));
  setTextCursor(c);
}

void TCodeEditor::focusOutEvent(QFocusEvent *event) {
  CloseCompletion();
  QPlainTextEdit::focusOutEvent(event);
}

void TCodeEditor::insertFromMimeData(const QMimeData *source) {
  // Qt's own paste of a clipboard without text (an empty one) crashes: only text is taken.
  if (Refused() || !source || !source->hasText()) return;
  insertPlainText(source->text());
}

bool TCodeEditor::canInsertFromMimeData(const QMimeData *source) const { return source && source->hasText(); }

void TCodeEditor::keyPressEvent(QKeyEvent *event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;

  // The order matters here. First the popup keys are handled, then end-of-word completion, then
  // the refusal check, then the timer, then Qt's own handling, and last the refiltering.
  if (key == Qt::Key_Space && mods == Qt::ControlModifier) {
    OpenCompletion();
    return;
  }
  // The auto-complete key has no entries: it does nothing.
  if (key == Qt::Key_Space && mods == Qt::ShiftModifier) return;

  if (CompletionOpen()) {
    QListWidget *list = Completion->List;
    const int rows = list->count();
    switch (key) {
      case Qt::Key_Up: list->setCurrentRow(std::max(0, list->currentRow() - 1)); return;
      case Qt::Key_Down: list->setCurrentRow(std::min(rows - 1, list->currentRow() + 1)); return;
      // Page keys move eleven rows, one less than the twelve the popup shows.
      case Qt::Key_PageUp: list->setCurrentRow(std::max(0, list->currentRow() - 11)); return;
      case Qt::Key_PageDown: list->setCurrentRow(std::min(rows - 1, list->currentRow() + 11)); return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab: ChooseCompletion(); return;
      case Qt::Key_Escape: CloseCompletion(); return;
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Home:
      // Caret movement closes the popup and then still moves the caret.
      case Qt::Key_End: CloseCompletion(); break;
      default: break;
    }
    const QString typed = event->text();
    // The chosen entry is completed first, and the character itself is still typed afterwards, so
    // "wr" followed by "(" gives "write(". Characters outside ASCII never match.
    if (typed.size() == 1 && std::string_view(kCompletionEndOfWord).find(typed[0].toLatin1()) != std::string_view::npos &&
        typed[0].unicode() < 128) {
      ChooseCompletion();
    }
  }

  const QString typed = event->text();
  // Only these keys count as edits; when refused they are dropped, while caret movement and copy
  // still work.
  const bool edits = (!typed.isEmpty() && (typed[0].isPrint() || typed[0] == '\t')) || key == Qt::Key_Backspace ||
                     key == Qt::Key_Delete || key == Qt::Key_Return || key == Qt::Key_Enter ||
                     event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
                     event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
  if (edits && Refused()) return;

  // Any key other than "." cancels a pending timer; "." restarts it only after the dot is in the
  // text.
  if (typed != ".") CompletionTimer->stop();
  QPlainTextEdit::keyPressEvent(event);
  if (typed == ".") CompletionTimer->start();

  if (CompletionOpen()) {
    // After the key, the popup is refiltered by the new word; a Backspace that empties the word
    // closes it instead.
    if (WordBeforeCaret().isEmpty() && key == Qt::Key_Backspace)
      CloseCompletion();
    else
      FilterCompletion();
  }
}

}  // namespace quilo
