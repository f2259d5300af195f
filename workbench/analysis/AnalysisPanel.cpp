/*
 * A panel over the compiler's state, with tabs for pseudocode, the command listing, the expression
 * tree of one command, breakpoints and a console, plus an errors and warnings tab that is attached
 * on demand. Clicks in the listing or the error list set the compiler's selected command, error or
 * warning and then call RenderDocument. The tree tab draws into TreeImage, which the paint box
 * shows and lets the user pan. Run results and inputs are appended to the console, and
 * WaitForConsoleInput spins the event loop until EndConsoleInput clears Console.InputMode; while
 * it waits, the tabs are locked and the main menus are disabled through MainMenusEnabled.
 */
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/analysis/ListingModel.h"
#include "platform/Cp1250Text.h"
#include "platform/WindowsColor.h"
#include "workbench/services/SystemClipboard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "language/KompilatorVX.h"
#include "language/ValueRules.h"
#include "workbench/analysis/ExpressionTreeView.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/Pictures.h"
#include "workbench/services/RichTextFile.h"
#include "workbench/services/VersionInfo.h"

namespace quilo {

// A global panel pointer; the destructor clears it only when it points at the panel being
// destroyed.
Tcode *code = nullptr;

namespace {

// Fill colour passed to DrawExpressionTree for both the tab picture and the clipboard picture.
constexpr uint32_t kTreeFill = 0xE8FFFE;
// Past this a copied tree is cut off: nothing sensible fits a bigger picture.
constexpr int kMaxClipboardSide = 8192;
// The run's information picture blinks: shown longer than it is hidden.
constexpr int kInfoBlinkHiddenMs = 41 * 5, kInfoBlinkShownMs = 71 * 5;

// Estimates a row's height from its character count. Each character is taken as a blank's width
// plus 4, the usable width is the viewport minus 80, and each wrapped line adds 15 px. Example:
// blank 7, 100 characters and viewport 481 give ((11*100)/401+1)*15+3 = (2+1)*15+3 = 48. The width
// floor of 81 keeps the divisor at 1 or more.
int MeasureItem(const QListView *list, int characters) {
  const int blank = QFontMetrics(list->font()).horizontalAdvance(' ');
  const int width = std::max(81, list->viewport()->width());
  return (((blank + 4) * characters) / (width - 80) + 1) * 15 + 3;
}

// An owner-drawn list of the panel: items measured by their text, painted by the subclass.
class MeasuredDelegate : public QStyledItemDelegate {
 public:
  MeasuredDelegate(Tcode *owner, QListView *list) : QStyledItemDelegate(list), owner_(owner), list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
    // The listing tells a row's length without making its text: a layout measures every row.
    const QVariant length = index.data(TListingModel::LengthRole);
    // Without LengthRole (for example in the errors list), the displayed string's length is used.
    const int characters = length.isValid() ? length.toInt() : static_cast<int>(index.data().toString().size());
    return QSize(list_->viewport()->width(), MeasureItem(list_, characters));
  }

 protected:
  Tcode *owner_;
  QListView *list_;
};

// The command listing: current and next commands marked, numbers in a column of their own.
class ListingDelegate : public MeasuredDelegate {
 public:
  using MeasuredDelegate::MeasuredDelegate;
  // The row at the program counter gets the current-command tint and icon. The next row, or the
  // jump target of a condition block, gets the next-command tint and icon, and that tint wins when
  // both apply to one row.
  void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const TKompilatorVX &k = owner_->Kompilator;
    const int i = index.row();
    const QRect r = option.rect;
    QColor back = Qt::white;
    std::optional<TMiniPicture> picture;
    const int pc = k.ProgramCounter;
    if (i == pc) {
      back = ToQColor(0xEBFEE9);
      picture = TMiniPicture::CurrentCommand;
    }
    // With the program counter out of range, no row is marked as next.
    if (pc >= 0 && pc < k.CommandCount()) {
      const Trozkaz &c = k.Rozkazy[pc];
      if (i == c.Next || (c.BlockKind == bkWarunek && i == c.Jump)) {
        back = ToQColor(0xF3F3F3);
        picture = TMiniPicture::NextCommand;
      }
    }
    p->save();
    p->fillRect(r, back);
    p->setPen(Qt::black);
    p->setFont(list_->font());
    const QFontMetrics fm(list_->font());
    // Row 0 has no number; numbers are right-aligned to x = 40, just left of the icon.
    if (i > 0) {
      const QString n = QString::number(i) + ".";
      p->drawText(r.left() + 40 - fm.horizontalAdvance(n), r.top() + fm.ascent(), n);
    }
    if (picture) p->drawPixmap(r.left() + 40, r.top() + 2, MiniIcon(*picture).pixmap(13, 13));
    // Text starts at the fixed x = 50 and wraps to the viewport width less 80, the same width
    // MeasureItem divides by.
    p->drawText(QRect(50, r.top(), list_->viewport()->width() - 30 - 50, r.height()),
                Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    p->restore();
  }
};

// Errors first, then warnings, each with its number and icon.
class ErrorsDelegate : public MeasuredDelegate {
 public:
  using MeasuredDelegate::MeasuredDelegate;
  void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const int i = index.row();
    // Rows below the error count are errors and the rest are warnings, the same split ListBoxClick
    // uses.
    const bool error = i < static_cast<int>(owner_->Kompilator.Bledy.size());
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, selected ? (error ? ToQColor(0xFAFAFF) : ToQColor(0xFEFAF5)) : QColor(Qt::white));
    p->setPen(Qt::black);
    p->setFont(list_->font());
    const QFontMetrics fm(list_->font());
    // Numbers count from 1 within the whole list, so warnings go on numbering after the errors.
    const QString n = QString::number(i + 1) + ".";
    p->drawText(r.left() + 30 - fm.horizontalAdvance(n), r.top() + 4 + fm.ascent(), n);
    const TMiniPicture picture = error ? TMiniPicture::Error : TMiniPicture::Warning;
    p->drawPixmap(r.left() + 32, r.top() + 6, MiniIcon(picture).pixmap(13, 13));
    p->drawText(QRect(50, r.top() + 4, r.right() - 30 - 50, r.height() - 4),
                Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    p->restore();
  }
};

// A list whose selection, moved with the keys, counts as a click on the new line.
template <class List>
class TKeyList : public List {
 public:
  std::function<void()> Moved;

 protected:
  // Moved fires only when the key really changed the current row to a valid one, so Home on the
  // first row does nothing.
  void keyPressEvent(QKeyEvent *event) override {
    const int before = this->currentIndex().row();
    List::keyPressEvent(event);
    const int after = this->currentIndex().row();
    if (after != before && after >= 0 && Moved) Moved();
  }
};

// The command listing. While every row fits one line at the list's width, all are measured alike
// and the layout asks for no row's size: a program may have millions of them.
class TListingView : public TKeyList<QListView> {
 public:
  // Uniform sizes are on only when the longest row measures the same as an empty one, which means
  // every row fits one line. With 40 characters at width 481 and blank 7, that gives
  // (440/401+1)*15+3 = 33 against 18, so rows are measured one by one.
  void doItemsLayout() override {
    if (auto *rows = dynamic_cast<const TListingModel *>(model()))
      setUniformItemSizes(MeasureItem(this, rows->LongestRow()) == MeasureItem(this, 0));
    QListView::doItemsLayout();
  }
};

// An owner-drawn list of a tab whose items wrap to its width; a click or a key that moves the
// selection runs Click.
template <class View>
View *ClickList(const char *name, const QFont &font, QWidget *page, std::function<void()> Click) {
  // Wires both a click and a key move to Click.
  auto *list = new View;
  list->setObjectName(name);
  list->setFont(font);
  list->setResizeMode(QListView::Adjust);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page->layout()->addWidget(list);
  // The connection captures a copy of Click before the next line moves Click into Moved; the other
  // order would connect an empty function.
  QObject::connect(list, &QAbstractItemView::clicked, page, [Click] { Click(); });
  list->Moved = std::move(Click);
  return list;
}

QPushButton *BarButton(const QString &caption, const char *name, QHBoxLayout *bar) {
  auto *b = new QPushButton(caption);
  b->setObjectName(name);
  bar->addWidget(b);
  return b;
}

// Of a value longer than the console holds only the end could stay; the rest is never laid out.
QString ConsoleEnd(const QString &Value) {
  // Keeps only the last ConsoleTextLimit code units; if the cut lands on the second half of a
  // surrogate pair, it moves one further so no half character is left.
  if (Value.size() <= ConsoleTextLimit) return Value;
  qsizetype from = Value.size() - ConsoleTextLimit;
  if (Value[from].isLowSurrogate()) ++from;
  return Value.mid(from);
}

}  // namespace

// --- Console edit and tree surface ---

TConsoleEdit::TConsoleEdit(Tcode *owner, QWidget *parent) : TPlainTextEdit(parent), owner_(owner) {
  // The panel keeps the console's text in order (prompt, answers, results); an undo would unpick it.
  setUndoRedoEnabled(false);
}

void TConsoleEdit::keyPressEvent(QKeyEvent *event) {
  // A true result means the panel handled the key, and the editor never sees it.
  if (owner_->RichEditKonsolaKeyDown(event->key())) {
    event->accept();
    return;
  }
  TPlainTextEdit::keyPressEvent(event);
}

void TConsoleEdit::mouseReleaseEvent(QMouseEvent *event) {
  // After the editor places the caret, it is sent back to the end, where typing belongs.
  TPlainTextEdit::mouseReleaseEvent(event);
  owner_->RichEditKonsolaMouseUp();
}

void TConsoleEdit::focusOutEvent(QFocusEvent *event) {
  TPlainTextEdit::focusOutEvent(event);
  owner_->RichEditKonsolaExit();
}

TTreePaintBox::TTreePaintBox(Tcode *owner, QWidget *parent) : QWidget(parent), owner_(owner) {
  // paintEvent covers the whole box with TreeImage, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTreePaintBox::paintEvent(QPaintEvent *) { owner_->PaintBoxPaint(); }
void TTreePaintBox::mousePressEvent(QMouseEvent *event) { owner_->PaintBoxMouseDown(event->button(), event->pos()); }
void TTreePaintBox::mouseMoveEvent(QMouseEvent *event) { owner_->PaintBoxMouseMove(event->pos()); }
void TTreePaintBox::mouseReleaseEvent(QMouseEvent *) { owner_->PaintBoxMouseUp(); }

// --- The panel ---

Tcode::Tcode(TKompilatorVX &kompilator, QWidget *parent)
    : QWidget(parent), Kompilator(kompilator), Console(kompilator) {
  setObjectName("code");
  setWindowTitle("Source code");
  setMinimumSize(150, 90);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  // The console names the version label, which is the file version with " beta".
  VersionText = FromCp1250(ProgramFileVersion()) + " beta";
  BuildTabs();
  InstallBreakpointList();
  BlinkTimer = new QTimer(this);
  BlinkTimer->setObjectName("BlinkTimer");
  // Flips visibility, then picks the next interval from the new state: 205 ms while hidden and 355
  // ms while shown.
  connect(BlinkTimer, &QTimer::timeout, this, [this] {
    ImageInfoBlink->setVisible(ImageInfoBlink->isHidden());
    BlinkTimer->setInterval(ImageInfoBlink->isHidden() ? kInfoBlinkHiddenMs : kInfoBlinkShownMs);
  });
  // A replaceable chooser, so saving can be driven without the dialog; an empty result cancels the
  // save.
  ChooseConsoleFile = [this] { return QFileDialog::getSaveFileName(this, QString(), QString(), "*.txt (*.txt)"); };

  // FormCreate
  TreeDragging = 0;
  Console.InputMode = false;
  // This must follow BuildTabs, since drawing the tree needs PaintBox.
  ResetTreeView();
  // The errors tab starts detached; AttachErrorsTab adds it when it is needed.
  DetachErrorsTab();
  Console.ClearHistory();
  ResetConsole();
  PageControl1->setCurrentWidget(TabSheetKonsola);
  // Seeds lastTab_ so that PageControl1Change can snap back during input.
  lastTab_ = PageControl1->currentIndex();
}

Tcode::~Tcode() {
  Console.InputMode = false;
  // Clears the global only when it refers to this panel, so another panel's pointer survives.
  if (code == this) code = nullptr;
}

void Tcode::BuildTabs() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setFont(QFont(QStringLiteral("Tahoma"), 9));
  PageControl1->setStyleSheet("QTabBar::tab:selected { font-weight: bold; }");
  layout->addWidget(PageControl1);

  // Each page gets its own QVBoxLayout, which the static_casts to QVBoxLayout further down rely
  // on.
  auto page = [this](const char *name) {
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    return w;
  };
  QFont courier9(QStringLiteral("Courier New"));
  courier9.setStyleHint(QFont::Monospace);
  courier9.setPointSize(9);
  const QFont tahoma9(QStringLiteral("Tahoma"), 9);

  TabSheet1 = page("TabSheet1");
  RichEditPseudoKod = new QTextEdit;
  RichEditPseudoKod->setObjectName("RichEditPseudoKod");
  RichEditPseudoKod->setReadOnly(true);
  TabSheet1->layout()->addWidget(RichEditPseudoKod);

  TabSheet2 = page("TabSheet2");
  ListBoxAlgorytm =
      ClickList<TListingView>("ListBoxAlgorytm", courier9, TabSheet2, [this] { FkodAlgorytmu1ListBoxClick(); });
  // The listing model reads the compiler directly; ListProgramIntoListing and ClearLists refill
  // and empty it.
  ListingModel = new TListingModel(Kompilator, ListBoxAlgorytm);
  ListBoxAlgorytm->setModel(ListingModel);
  ListBoxAlgorytm->setItemDelegate(new ListingDelegate(this, ListBoxAlgorytm));

  TabSheet3 = page("TabSheet3");
  auto *bevel = new QFrame;
  bevel->setFrameShape(QFrame::StyledPanel);
  bevel->setStyleSheet("background: white;");
  auto *bevelLayout = new QVBoxLayout(bevel);
  bevelLayout->setContentsMargins(1, 1, 1, 1);
  PaintBox = new TTreePaintBox(this, bevel);
  PaintBox->setObjectName("PaintBox");
  PaintBox->setMinimumSize(20, 20);
  bevelLayout->addWidget(PaintBox);
  TabSheet3->layout()->addWidget(bevel);
  auto *treeBar = new QHBoxLayout;
  treeBar->addStretch(1);
  BitBtn1 = BarButton("Copy to clipboard", "BitBtn1", treeBar);
  static_cast<QVBoxLayout *>(TabSheet3->layout())->addLayout(treeBar);
  connect(BitBtn1, &QPushButton::clicked, this, &Tcode::BitBtn1Click);

  TabSheet5 = page("TabSheet5");
  ListBoxBreakBoint = new QListWidget;
  ListBoxBreakBoint->setObjectName("ListBoxBreakBoint");
  ListBoxBreakBoint->setFont(tahoma9);
  TabSheet5->layout()->addWidget(ListBoxBreakBoint);
  auto *bpBar = new QHBoxLayout;
  // Named as their click handlers name them.
  btnSetupBreakpoint = BarButton("Setup breakpoint", "BitBtn2", bpBar);
  btnSetupBreakpoint->setFixedWidth(161);
  btnDeleteBreakpoint = BarButton("Delete", "BitBtn4", bpBar);
  auto *separator = new QFrame;
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  bpBar->addWidget(separator);
  btnAllOn = BarButton("Turn all on", "BitBtn6", bpBar);
  btnAllOff = BarButton("Switch off all", "BitBtn5", bpBar);
  bpBar->addStretch(1);
  static_cast<QVBoxLayout *>(TabSheet5->layout())->addLayout(bpBar);

  TabSheetKonsola = page("TabSheetKonsola");
  // Created without a parent; addWidget reparents it into the console page.
  RichEditKonsola = new TConsoleEdit(this, nullptr);
  RichEditKonsola->setObjectName("RichEditKonsola");
  QFont courier11 = courier9;
  courier11.setPointSize(11);
  RichEditKonsola->setFont(courier11);
  RichEditKonsola->setLineWrapMode(QTextEdit::NoWrap);
  RichEditKonsola->setAcceptRichText(false);
  RichEditKonsola->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditKonsola->setStyleSheet("QTextEdit#RichEditKonsola { background: white; color: black; }");
  TabSheetKonsola->layout()->addWidget(RichEditKonsola);
  auto *consoleBar = new QHBoxLayout;
  BitBtn3 = BarButton("Clear the console", "BitBtn3", consoleBar);
  btnZapiszKonsole = BarButton("Save", "btnZapiszKonsole", consoleBar);
  consoleBar->addStretch(1);
  panelWprowadzanie = new QWidget;
  panelWprowadzanie->setObjectName("panelWprowadzanie");
  panelWprowadzanie->setFixedWidth(267);
  auto *entry = new QHBoxLayout(panelWprowadzanie);
  entry->setContentsMargins(0, 0, 0, 0);
  auto *entryLabel = new QLabel("Data entry mode. Enter a value and press Enter");
  entryLabel->setObjectName("LabelWprowadzanie");
  entryLabel->setWordWrap(true);
  entryLabel->setStyleSheet("color: #006400; font-weight: bold;");
  Shape2 = new QFrame;
  Shape2->setObjectName("Shape2");
  Shape2->setFixedSize(24, 24);
  Shape2->setCursor(Qt::PointingHandCursor);
  Shape2->setStyleSheet("QFrame#Shape2 { border: 1px solid gray; }");
  // The icon is a child of Shape2, and both are filtered, so a release on either one ends the
  // input.
  ImageInfoBlink = new QLabel(Shape2);
  ImageInfoBlink->setObjectName("ImageInfoBlink");
  ImageInfoBlink->setGeometry(1, 1, 22, 22);
  ImageInfoBlink->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
  Shape2->installEventFilter(this);
  ImageInfoBlink->installEventFilter(this);
  entry->addWidget(entryLabel, 1);
  entry->addWidget(Shape2);
  // Hidden until WaitForConsoleInput shows it; EndConsoleInput hides it again.
  panelWprowadzanie->setVisible(false);
  consoleBar->addWidget(panelWprowadzanie);
  static_cast<QVBoxLayout *>(TabSheetKonsola->layout())->addLayout(consoleBar);
  connect(BitBtn3, &QPushButton::clicked, this, &Tcode::BitBtn3Click);
  connect(btnZapiszKonsole, &QPushButton::clicked, this, &Tcode::btnZapiszKonsoleClick);

  TabSheet4 = page("TabSheet4");
  // TabSheet4 is not added to the tab widget here; AttachErrorsTab adds it.
  ListBox = ClickList<TKeyList<QListWidget>>("ListBox", tahoma9, TabSheet4, [this] { ListBoxClick(); });
  ListBox->setItemDelegate(new ErrorsDelegate(this, ListBox));

  PageControl1->addTab(TabSheet1, "Pseudocode");
  PageControl1->addTab(TabSheet2, "Algorithm");
  PageControl1->addTab(TabSheet3, "Tree");
  PageControl1->addTab(TabSheet5, "Breakpoints");
  PageControl1->addTab(TabSheetKonsola, "Console");
  // The tab bar's filter lets eventFilter lock the tabs with the mouse during input.
  PageControl1->tabBar()->installEventFilter(this);
  connect(PageControl1, &QTabWidget::currentChanged, this, &Tcode::PageControl1Change);
}

bool Tcode::eventFilter(QObject *watched, QEvent *event) {
  // Only mouse presses, double clicks and the wheel are swallowed; a keyboard switch is undone by
  // PageControl1Change.
  if (watched == PageControl1->tabBar() && Console.InputMode) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return true;  // tabs are locked during a data entry
      default: break;
    }
  }
  // Clicking the blinking info icon ends data entry, and the release is consumed.
  if ((watched == Shape2 || watched == ImageInfoBlink) && event->type() == QEvent::MouseButtonRelease) {
    Shape2MouseUp();
    return true;
  }
  // Closing the watched dpNarzedzia window also ends any pending input; the event still goes on.
  if (watched == dpNarzedzia && event->type() == QEvent::Close) dpNarzedziaClose();
  return QWidget::eventFilter(watched, event);
}

void Tcode::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void Tcode::FormResize() {
  // Row heights depend on viewport width, so both lists are laid out again after a resize or a tab
  // change.
  ListBoxAlgorytm->doItemsLayout();
  ListBox->doItemsLayout();
}

// --- Tabs ---

void Tcode::AttachErrorsTab() {
  // Adding the tab is idempotent: it is not added a second time.
  if (!ErrorsTabAttached()) PageControl1->addTab(TabSheet4, "Errors and warnings");
}

void Tcode::DetachErrorsTab() {
  const int i = PageControl1->indexOf(TabSheet4);
  if (i >= 0) PageControl1->removeTab(i);
}

bool Tcode::ErrorsTabAttached() const { return PageControl1->indexOf(TabSheet4) >= 0; }

void Tcode::PageControl1Change(int index) {
  // setCurrentIndex below emits currentChanged again; the guard stops that re-entry from being
  // handled.
  if (tabGuard_) return;
  // During input, any switch goes back to the last tab. The check against count skips this when
  // that tab no longer exists, for example after the errors tab was detached.
  if (Console.InputMode && lastTab_ >= 0 && index != lastTab_ && lastTab_ < PageControl1->count()) {
    ++tabGuard_;
    PageControl1->setCurrentIndex(lastTab_);
    --tabGuard_;
    return;
  }
  lastTab_ = index;
  FormResize();
  // Entering the console tab focuses it with the caret at the end, ready for typing.
  if (PageControl1->currentWidget() == TabSheetKonsola) {
    RichEditKonsola->setFocus();
    RichEditKonsola->moveCursor(QTextCursor::End);
  }
}

void Tcode::ClearLists() {
  ListBox->clear();
  ListingModel->Clear();
  RichEditPseudoKod->clear();
}

void Tcode::ListErrorsIntoList() {
  ListBox->clear();
  for (const std::string &line : Kompilator.ListErrors()) ListBox->addItem(FromCp1250(line));
}

void Tcode::ListProgramIntoListing() { ListingModel->Fill(); }

void Tcode::ShowPseudocode() { RichEditPseudoKod->setPlainText(FromCp1250(Kompilator.ShowPseudocode())); }

void Tcode::RepaintListing() { ListBoxAlgorytm->viewport()->update(); }

// --- Listing, errors and the tree ---

void Tcode::FkodAlgorytmu1ListBoxClick() {
  // The selection is cleared first, so an invalid row leaves no command selected.
  Kompilator.SelectedCommand = -1;
  const int line = ListBoxAlgorytm->currentIndex().row();
  if (line < 0) return;
  ShowTree(line);
  Kompilator.SelectedCommand = line;
  if (RenderDocument) RenderDocument();
}

void Tcode::ListBoxClick() {
  // Example: with 3 errors, row 4 selects warning 1, and the error selection stays -1.
  const int i = ListBox->currentRow();
  if (i < 0) return;
  Kompilator.SelectedError = -1;
  Kompilator.SelectedWarning = -1;
  const int errors = static_cast<int>(Kompilator.Bledy.size());
  if (i < errors)
    Kompilator.SelectedError = i;
  else
    Kompilator.SelectedWarning = i - errors;
  if (RenderDocument) RenderDocument();
}

void Tcode::ShowTree(int32_t Index) {
  // The tree is shown only while both the program counter and Index are valid commands; otherwise
  // nothing is shown and the pan is reset.
  if (Kompilator.ProgramCounter < 0 || Kompilator.ProgramCounter >= Kompilator.CommandCount() || Index < 0 ||
      Index >= Kompilator.CommandCount()) {
    TreePanX = TreePanY = 0;
    ShownCommand = -1;
    return;
  }
  // The pan is reset whenever the program counter differs from the command currently shown.
  if (Kompilator.ProgramCounter != ShownCommand) TreePanX = TreePanY = 0;
  ShownCommand = Index;
  DrawTreeTab();
}

void Tcode::ResetTreeView() {
  ShownCommand = -1;
  TreePanX = TreePanY = 0;
  DrawTreeTab();
}

void Tcode::DrawTreeTab() {
  // At least 1x1, so a box that has not been laid out yet still gives a valid image.
  const QSize size = PaintBox->size().expandedTo(QSize(1, 1));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  const QFont font(QStringLiteral("Tahoma"), 8);
  QFont bold = font;
  bold.setBold(true);
  p.setPen(Qt::black);
  auto centred = [&](const QString &text, const QFont &f, int y) {
    p.setFont(f);
    const QFontMetrics fm(f);
    p.drawText(image.width() / 2 - fm.horizontalAdvance(text) / 2, y + fm.ascent(), text);
  };
  const bool shown = ShownCommand >= 0 && ShownCommand < Kompilator.CommandCount();
  if (!shown) {
    centred("instruction not found", bold, 12);
    centred("(Select any line on the \"Algorithm\" tab", font, 25);
    centred("or choose \"Next Micro Instruction\" from the menu - F7)", font, 38);
  } else {
    const Trozkaz &c = Kompilator.Rozkazy[ShownCommand];
    centred("Order of instruction execution", font, 12);
    centred(FromCp1250(c.Text()), bold, 26);
    const TTreeLayout layout = LayoutExpressionTree(c.Tree());
    int32_t minX = 0, width = 0, height = 0;
    GetExpressionTreeExtent(layout, minX, width, height);
    // A tree wider than the box is left-aligned at 10 px after shifting by minX; otherwise its
    // origin goes to the box centre. Both add the pan.
    const int32_t x0 = image.width() < width ? 10 - minX + TreePanX : image.width() / 2 + TreePanX;
    const int32_t y0 = TreePanY + 50;
    DrawExpressionTree(p, x0, y0, c.Tree(), layout, Kompilator.CurrentMicroNode(), 0, kTreeFill);
    TreeWidth = width;
    TreeHeight = height;
  }
  p.end();
  TreeImage = image;
  // When PaintBoxPaint is the caller, it draws the image itself, and update() is skipped so no
  // further repaint is queued.
  if (!painting_) PaintBox->update();
}

void Tcode::PaintBoxPaint() {
  // A repaint draws afresh: values and the shown command may have changed since the last picture.
  painting_ = true;
  // Rebuilds TreeImage before drawing it, under the painting_ flag.
  DrawTreeTab();
  painting_ = false;
  QPainter p(PaintBox);
  p.drawImage(0, 0, TreeImage);
}

void Tcode::PaintBoxMouseDown(Qt::MouseButton button, const QPoint &pt) {
  // Any button records the point, but only the left one starts a drag.
  if (button == Qt::LeftButton) TreeDragging = 1;
  TreeDragPoint = pt;
}

void Tcode::PaintBoxMouseMove(const QPoint &pt) {
  if (TreeDragging != 1) return;
  TreePanX += pt.x() - TreeDragPoint.x();
  TreePanY += pt.y() - TreeDragPoint.y();
  TreeDragPoint = pt;
  if (TreePanY < 0) TreePanY = 0;
  // Y is kept at 0 or more, and, when the box is taller than the tree, at most height - 50 -
  // TreeHeight, because the tree starts 50 px down. Example: box 300 and tree 100 allow up to 150.
  if (PaintBox->height() > TreeHeight) TreePanY = std::min(TreePanY, PaintBox->height() - 50 - TreeHeight);
  DrawTreeTab();
}

void Tcode::PaintBoxMouseUp() { TreeDragging = 0; }

QImage Tcode::TreeClipboardImage() const {
  // No shown command gives a null image, which BitBtn1Click treats as nothing to copy.
  if (ShownCommand < 0 || ShownCommand >= Kompilator.CommandCount()) return {};
  const TwrTree *tree = Kompilator.Rozkazy[ShownCommand].Tree();
  const TTreeLayout layout = LayoutExpressionTree(tree);
  int32_t minX = 0, width = 0, height = 0;
  GetExpressionTreeExtent(layout, minX, width, height);
  // Each side is clamped to 1..8192; the height gets 2 extra pixels because the tree is drawn from
  // y = 2, and x is offset by -minX so the leftmost node lands at 0.
  QImage image(std::clamp(width, 1, kMaxClipboardSide), std::clamp(height + 2, 1, kMaxClipboardSide),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  DrawExpressionTree(p, -minX, 2, tree, layout, Kompilator.CurrentMicroNode(), 0, kTreeFill);
  return image;
}

void Tcode::BitBtn1Click() {
  if (ShownCommand == -1) {
    ShowInfoMessage("Information", "Cannot copy a blank drawing into the clipboard.");
    return;
  }
  const QImage image = TreeClipboardImage();
  if (image.isNull()) return;
  const TwrTree *tree = Kompilator.Rozkazy[ShownCommand].Tree();
  // The callback draws the same tree at the same offsets as the image.
  PutPictureOnClipboard(image, [&](QPainter &p) {
    const TTreeLayout layout = LayoutExpressionTree(tree);
    int32_t minX = 0, width = 0, height = 0;
    GetExpressionTreeExtent(layout, minX, width, height);
    DrawExpressionTree(p, -minX, 2, tree, layout, Kompilator.CurrentMicroNode(), 0, kTreeFill);
  });
}

// --- Console ---

void Tcode::ResetConsole() {
  RichEditKonsola->clear();
  QTextCursor c(RichEditKonsola->document());
  QTextCharFormat f;
  f.setForeground(ConsoleInputColor);
  const QString prompt = QString::fromStdString(Console.Prompt);
  // The banner ends with the prompt, all in the input colour, so typing continues on that line.
  c.insertText("Quilo - version " + VersionText + "\nConsole - immediate mode\n" + prompt, f);
  RichEditKonsola->moveCursor(QTextCursor::End);
  RichEditKonsola->setTextColor(ConsoleInputColor);
  RichEditKonsola->setFontWeight(QFont::Normal);
}

void Tcode::NewConsolePrompt() {
  RichEditKonsola->moveCursor(QTextCursor::End);
  QTextCharFormat f;
  f.setForeground(ConsoleInputColor);
  f.setFontWeight(QFont::Normal);
  QTextCursor c = RichEditKonsola->textCursor();
  // Inserted at the end with an explicit format, so the prompt never takes the colour of the
  // result before it.
  c.insertText("\n" + QString::fromStdString(Console.Prompt), f);
  RichEditKonsola->setTextCursor(c);
  RichEditKonsola->setTextColor(ConsoleInputColor);
  RichEditKonsola->ensureCursorVisible();
}

void Tcode::AppendColoredText(QTextEdit *Edit, const QString &Text, const QColor &Color, bool Bold) {
  QTextCursor c(Edit->document());
  c.movePosition(QTextCursor::End);
  QTextCharFormat f;
  f.setForeground(Color);
  f.setFontWeight(Bold ? QFont::Bold : QFont::Normal);
  c.insertText(Text, f);
  QTextCursor start(Edit->document());
  // The edit's caret is left at the document start; ShowRunOutput and ShowRunInput call
  // NewConsolePrompt next, which moves it to the end.
  Edit->setTextCursor(start);
}

// Nothing happens until the text exceeds ConsoleTextLimit. Then whole lines are removed from the
// top while more than Target characters remain, leaving the last Keep lines. If that is still too
// much, the cut falls inside a line at length - Target, with a surrogate pair never split.
void Tcode::TrimConsole(int Target, int Keep) {
  QTextDocument *doc = RichEditKonsola->document();
  // characterCount counts the final paragraph separator, which cannot be removed, so it is
  // subtracted.
  const int length = doc->characterCount() - 1;
  if (length <= ConsoleTextLimit) return;
  QTextCursor first(doc);
  const int keepFrom = doc->blockCount() - Keep;
  while (length - first.position() > Target && first.blockNumber() < keepFrom &&
         first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor)) {
  }
  // Lines to keep that are longer than the console holds keep their end.
  if (length - first.position() > Target) {
    int from = length - Target;
    if (doc->characterAt(from).isLowSurrogate()) ++from;
    first.setPosition(from, QTextCursor::KeepAnchor);
  }
  if (!first.hasSelection()) return;
  // Undo would keep every character the console ever held; what is trimmed is gone for good.
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  first.removeSelectedText();
  doc->setUndoRedoEnabled(undo);
}

bool Tcode::RichEditKonsolaKeyDown(int key) {
  // A true result consumes the key. Left and Backspace are consumed when CaretAtPrompt says so,
  // which keeps the prompt from being edited.
  QTextCursor cursor = RichEditKonsola->textCursor();
  auto showLine = [&](const std::string *typed) {
    // A null from the history leaves the line unchanged, while the key is still consumed.
    if (!typed) return;
    QTextCursor line = RichEditKonsola->textCursor();
    line.movePosition(QTextCursor::StartOfBlock);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(ConsoleInputColor);
    line.insertText(QString::fromStdString(Console.Prompt) + QString::fromStdString(*typed), f);
    RichEditKonsola->setTextCursor(line);
  };
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Backspace:
      return Console.CaretAtPrompt(cursor.positionInBlock());
    case Qt::Key_Up:
      showLine(Console.Older());
      return true;
    case Qt::Key_Down:
      showLine(Console.Newer());
      return true;
    case Qt::Key_Escape:
      // Escape is handled only when CancelInput accepts it; otherwise the editor gets the key.
      if (!Console.CancelInput()) return false;
      EndConsoleInput();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: break;
    default: return false;
  }

  QString line = cursor.block().text();
  // The trim runs before `start` is taken, so that position stays valid for the recolouring below.
  TrimConsole(ConsoleTextLimit, 1);
  QTextDocument *doc = RichEditKonsola->document();
  // The prompt is removed by its length, which assumes the line begins with the current prompt.
  line.remove(0, static_cast<int>(Console.Prompt.size()));
  const int start = doc->characterCount() - 1;
  std::string shown;
  // A true result means a pending input was answered; otherwise the returned text is appended as
  // the command's result.
  if (Console.Enter(line.toStdString(), shown)) {
    EndConsoleInput();
  } else {
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    end.insertText("\n" + QString::fromStdString(shown));
  }
  // Everything appended after `start` is recoloured as a result before the new prompt is written.
  QTextCursor result(doc);
  result.setPosition(start);
  result.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setForeground(ConsoleResultColor);
  result.mergeCharFormat(f);
  NewConsolePrompt();
  return true;
}

void Tcode::RichEditKonsolaMouseUp() { RichEditKonsola->moveCursor(QTextCursor::End); }

void Tcode::RichEditKonsolaExit() {
  if (!Console.InputMode) return;
  // Give the focus back once the window that took it has settled.
  QTimer::singleShot(0, this, [this] {
    if (Console.InputMode && RichEditKonsola->isVisible()) RichEditKonsola->setFocus();
  });
}

void Tcode::BitBtn3Click() {
  ResetConsole();
  RichEditKonsola->setFocus();
}

bool Tcode::SaveConsole(const QString &path) const {
  // QSaveFile writes to a temporary file; without commit the target is left as it was, so a short
  // write returns false and changes nothing.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray rtf = WriteRichText(*RichEditKonsola->document(), RichEditKonsola->font().family(),
                                       RichEditKonsola->font().pointSize());
  if (f.write(rtf) != rtf.size()) return false;
  return f.commit();
}

void Tcode::btnZapiszKonsoleClick() {
  QString path = ChooseConsoleFile ? ChooseConsoleFile() : QString();
  if (path.isEmpty()) return;
  // Any ".rtf" in the path, in any case, counts; "log.txt" becomes "log.txt.rtf".
  if (!path.toUpper().contains(".RTF")) path += ".rtf";
  if (!SaveConsole(path)) ShowInfoMessage("Information", "Cannot save console contents.");
}

void Tcode::ShowRunOutput(const QString &Name, const QString &Value) {
  AppendColoredText(RichEditKonsola, Name, Qt::blue);
  // Only the tail of an oversized value is shown, using ConsoleEnd.
  AppendColoredText(RichEditKonsola, " = " + ConsoleEnd(Value), Qt::black);
  if (PageControl1->currentWidget() != TabSheetKonsola) PageControl1->setCurrentWidget(TabSheetKonsola);
  NewConsolePrompt();
  // Trims to ConsoleTrimTarget and keeps the last 2 lines: the result and the fresh prompt.
  TrimConsole(ConsoleTrimTarget, 2);
}

void Tcode::ShowRunInput(const QString &Name, const QString &Value) {
  AppendColoredText(RichEditKonsola, "\n" + Name, Qt::darkGreen);
  AppendColoredText(RichEditKonsola, " = " + ConsoleEnd(Value), Qt::black);
  // The prompt switches to the input prompt, so the next line reads as data entry.
  Console.Prompt = kConsoleInputPrompt;
  NewConsolePrompt();
  TrimConsole(ConsoleTrimTarget, 2);
  if (PageControl1->currentWidget() != TabSheetKonsola) PageControl1->setCurrentWidget(TabSheetKonsola);
  RichEditKonsola->setFocus();
}

void Tcode::WaitForConsoleInput() {
  Console.Answer.clear();
  panelWprowadzanie->setVisible(true);
  SetMainMenusEnabled(false);
  Console.InputMode = true;
  ImageInfoBlink->setVisible(true);
  // The first interval is the shown one, 355 ms, because the icon starts visible.
  BlinkTimer->start(71 * 5);
  // The panel may be deleted while events are processed, so self is checked before each iteration
  // and after the loop.
  QPointer<Tcode> self(this);
  // Blocks on events; EndConsoleInput wakes it.
  while (self && self->Console.InputMode && !QCoreApplication::closingDown())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  if (!self) return;
  BlinkTimer->stop();
  // The icon is left visible after the blinking stops.
  ImageInfoBlink->setVisible(true);
  SetMainMenusEnabled(true);
}

void Tcode::EndConsoleInput() {
  panelWprowadzanie->setVisible(false);
  const bool waking = Console.EndInput();
  // This wakes the dispatcher, so the WaitForMoreEvents wait in WaitForConsoleInput returns and
  // re-checks InputMode.
  if (waking)
    if (auto *d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void Tcode::dpNarzedziaClose() { EndConsoleInput(); }

void Tcode::Shape2MouseUp() { EndConsoleInput(); }

void Tcode::SetMainMenusEnabled(bool Value) {
  // With no MainMenusEnabled set, enabling and disabling the menus does nothing.
  if (MainMenusEnabled) MainMenusEnabled(Value);
}

}  // namespace quilo
