// Hints under the pointer while an algorithm is analysed: variable values, function help, instructions.
#include "workbench/analysis/HoverHints.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <string>

#include "language/KompilatorVX.h"
#include "platform/Cp1250Text.h"
#include "workbench/analysis/ExpressionTreeView.h"
#include "workbench/canvas/CanvasGeometry.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"

namespace quilo {

namespace {

// Set by the THoverHints constructor; its destructor clears it only when it still points at that
// object.
THoverHints *hints = nullptr;

// Apostrophes and dots count as word characters, so a dotted name is taken as one word.
bool IsWordChar(char c) {
  return c == '\'' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

QFont HintFont() {
  return QFont(QStringLiteral("tahoma"), 9);
}

}  // namespace

// Grows a prefix one character at a time until its width reaches Offset, which leaves pos on the
// character under the pointer. It backs up to the word's start and collects forward. With widths
// of 5 per character, "x+yy" and Offset 12 stop on the first 'y' and give "yy". Offset 7 stops on
// '+', which is not a word character, so the word after it, "yy", comes back.
std::string HintWordAt(const std::string &Span, int32_t Offset,
                       const std::function<int32_t(const std::string &)> &Width) {
  // Positions are 1-based as the span is walked; span[pos] is Span[pos - 1].
  const int32_t len = static_cast<int32_t>(Span.size());
  int32_t pos = 0;
  std::string prefix;
  while (Width(prefix) < Offset && pos < len) {
    ++pos;
    prefix += Span[static_cast<size_t>(pos - 1)];
  }
  // An empty span, or an Offset no wider than the empty prefix, leaves pos at 0 and yields no
  // word.
  if (pos == 0) return std::string();
  while (pos > 0 && IsWordChar(Span[static_cast<size_t>(pos - 1)])) --pos;
  // After backing up, pos stands on the separator before the word (or at 0); one step forward
  // reaches the word's first character.
  ++pos;
  std::string word;
  while (pos <= len && IsWordChar(Span[static_cast<size_t>(pos - 1)])) word += Span[static_cast<size_t>(pos++ - 1)];
  return word;
}

// A frameless tooltip-type window that shows without taking activation; the single-shot timer
// hides it HintHidePause milliseconds after each activation.
TMyHintWindow::TMyHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName("MyHintWindow");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFont(HintFont());
  HideTimer.setSingleShot(true);
  HideTimer.setInterval(HintHidePause);
  connect(&HideTimer, &QTimer::timeout, this, &QWidget::hide);
}

// Word-wrapped text bounds within MaxWidth plus 8 by 4 pixels of padding. A picture widens the
// rect when it is wider than that and adds its own height plus 2 pixels below the text.
QRect TMyHintWindow::CalcHintRect(int MaxWidth) const {
  const QFontMetrics fm(HintFont());
  QRect r = fm.boundingRect(QRect(0, 0, MaxWidth, 0), Qt::TextWordWrap, Text);
  r = QRect(0, 0, r.width() + 8, r.height() + 4);
  if (!Picture.isNull()) {
    if (Picture.width() > r.width()) r.setRight(Picture.width() + 10);
    r.setBottom(r.bottom() + Picture.height() + 2);
  }
  return r;
}

// Empty text hides the window. Otherwise it is sized for text at most 400 pixels wide, shown 20
// pixels below the point, and the hide timer restarts.
void TMyHintWindow::ActivateHint(const QPoint &globalPos, const QString &text) {
  Text = text;
  if (Text.isEmpty()) {
    hide();
    return;
  }
  const QRect r = CalcHintRect(400);
  resize(r.size());
  move(globalPos + QPoint(0, 20));
  show();
  update();
  HideTimer.start();
}

void TMyHintWindow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect r = rect().adjusted(4, 2, 2, 0);
  if (!Picture.isNull()) p.drawImage(5, r.bottom() - Picture.height() - 3, Picture);
  p.setFont(HintFont());
  p.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Text);
}

THoverHints::THoverHints(TKompilatorVX &kompilator, TFlowchartCanvas *canvas, QObject *parent)
    : QObject(parent), Window(new TMyHintWindow), kompilator_(kompilator), canvas_(canvas) {
  hints = this;
  // Every other hint of the program, the toolbars' included, is written as this window writes.
  QToolTip::setFont(HintFont());
  // Any press, key or switch of window takes the hint away; the application's filter also sees
  // the canvas's own leave and hide.
  qApp->installEventFilter(this);
}

THoverHints::~THoverHints() {
  if (hints == this) hints = nullptr;
  delete Window;
}

THoverHints *MainHoverHints() { return hints; }

// Always returns false, so every event still reaches its receiver; the filter only watches.
bool THoverHints::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::Leave:
      if (watched == canvas_) ClearHint();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowDeactivate:
      if (Window->isVisible()) ClearHint();
      break;
    case QEvent::Hide:
      if (watched == canvas_) ClearHint();
      break;
    default:
      break;
  }
  return false;
}

// Resetting LastHintCommand makes the next hover over the same instruction build its hint and tree
// picture anew.
void THoverHints::ClearHint() {
  HintText.clear();
  LastHintCommand = -1;
  Window->HideTimer.stop();
  Window->hide();
}

// The tree picture is shown only when pending and is consumed here, so a later activation (a word
// hint or empty space) shows text alone.
void THoverHints::Activate() {
  Window->Picture = HintTreePending ? HintTreeBitmap : QImage();
  HintTreePending = false;
  Window->ActivateHint(QCursor::pos(), HintText);
}

// Over empty space the hint is cleared. Over a block, the pointer's line and command come from the
// compiler, and the word under the pointer within that command's span becomes a help text or a
// variable's value. When no word applies and the command differs from the last one shown, the hint
// becomes the instruction's text, with a picture of its expression tree when that fits.
void THoverHints::ShowAnalysisHint(int32_t X, int32_t Y) {
  const TBlockArray *under = Blocks ? Blocks() : nullptr;
  if (!under) return;
  const TBlockArray &blocks = *under;
  const int32_t hit = HitTestBlock(blocks, X, Y);
  if (hit == -1) {
    HintText.clear();
    LastHintCommand = -1;
    Activate();
    return;
  }
  const Tobj &b = blocks[static_cast<size_t>(hit)];
  QFont font(FromCp1250(b.Styl.NazwaCzcionki));
  if (b.Styl.RozmiarCzcionki > 0) font.setPointSize(b.Styl.RozmiarCzcionki);
  const QFontMetrics fm(font);
  const int32_t lh = std::max(1, canvas_ && canvas_->LineHeight() > 0 ? canvas_->LineHeight() : fm.height());
  const int32_t line = (Y - b.Y - 15) / lh + 1;
  const int32_t cmd = kompilator_.FindCommand(hit, line);
  if (cmd == -1) return;

  int32_t column = 0, length = 0;
  kompilator_.GetCommandSpan(hit, line, column, length);
  std::string text;
  for (char c : b.Kod)
    if (c != '\n') text += c;
  // The span's column is 1-based and counts into the code with its newlines removed; a column
  // below 1 is taken as 1 and a negative length as 0.
  const size_t from = static_cast<size_t>(std::max(1, column) - 1);
  const std::string span = from < text.size() ? text.substr(from, static_cast<size_t>(std::max(0, length))) : std::string();
  const std::string word = HintWordAt(span, X - b.X - 15, [&](const std::string &s) {
    return static_cast<int32_t>(fm.horizontalAdvance(FromCp1250(s)));
  });

  std::string hint;
  std::string description;
  if (!word.empty() && kompilator_.DescribeWord(word, description)) {
    hint = word + description;
  } else if (!word.empty()) {
    const int32_t v = kompilator_.FindVariable(word);
    hint = v != -1 ? word + "=" + kompilator_.GetVariableText(v) : word;
  }
  const QString shown = FromCp1250(hint);
  // Re-activating only on a change keeps the window still and its timer running while the pointer
  // moves within the same word.
  if (!shown.isEmpty() && shown != HintText) {
    HintText = shown;
    HintTreePending = false;
    Activate();
    LastHintCommand = -1;
  }
  // A word hint was shown, or this instruction's hint is already up: nothing more to do.
  if (!shown.isEmpty() || LastHintCommand == cmd) return;

  if (cmd >= 0 && cmd < kompilator_.CommandCount()) {
    const Trozkaz &c = kompilator_.Rozkazy[static_cast<size_t>(cmd)];
    HintText = FromCp1250(c.Text());
    const TTreeLayout layout = LayoutExpressionTree(c.Tree());
    int32_t minX = 0, w = 0, h = 0;
    GetExpressionTreeExtent(layout, minX, w, h);
    h += 5;
    const int32_t cw = canvas_ ? canvas_->width() : 0, ch = canvas_ ? canvas_->height() : 0;
    // The picture is drawn only when it fits within half the canvas both ways. Shifting by -minX
    // places the leftmost node one unit width in from the left edge.
    if (c.Tree() && w > 0 && w < cw / 2 && h < ch / 2) {
      HintTreeBitmap = QImage(w, h, QImage::Format_RGB32);
      HintTreeBitmap.fill(Window->palette().color(QPalette::ToolTipBase));
      QPainter p(&HintTreeBitmap);
      DrawExpressionTree(p, -minX, 2, c.Tree(), layout, kompilator_.CurrentMicroNode(), 3, 0xFFFFFF);
    } else {
      HintTreeBitmap = QImage();
      HintText += "\n\nThe tree takes up too much space and will not be displayed.\nIf you wish to view the tree, "
                  "press Ctrl-K,\nthen go to the \"tree\" tab.";
    }
    HintTreePending = !HintTreeBitmap.isNull();
    LastHintCommand = cmd;
  } else {
    HintTreeBitmap = QImage();
  }
  Activate();
}

}  // namespace quilo
