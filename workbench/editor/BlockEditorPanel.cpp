/*
 * Builds and drives the block editing panel: a frameless tool window holding an Insert button, a
 * condition orientation button, a code editor and a status bar, plus colour and font items added
 * to the drawing area's context menu. ShowBlockEditor loads the selected block's text under the
 * Loading flag. CodeEditoroldChange turns each user edit into CP1250 with CRLF breaks, strips
 * characters CP1250 cannot hold, refuses texts over kMaxDocumentText and writes the rest to the
 * selected block. Edits are refused while the analysis runs, and a text edit aimed at a block
 * other than the one shown reloads the current block instead.
 */
#include "workbench/editor/BlockEditorPanel.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDockWidget>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QWindow>

#include "exthost/ExtensionList.h"
#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"
#include "platform/FormControls.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/document/WorkbenchState.h"
#include "workbench/editor/BlockEditorWindow.h"
#include "workbench/editor/CodeEditor.h"
#include "workbench/editor/ColorPalette.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

// The destructor clears this pointer only when it holds the instance being destroyed.
Ttools *tools = nullptr;

namespace {

// The editor's faces where Tahoma is missing.
const QStringList kTahomaStandIns = {"Liberation Sans", "DejaVu Sans"};

// The orientation of a condition: picture 1 has "No" on the left and "Yes" on the right.
QPixmap OrientationPicture(int index) {
  // The 62x18 size matches the button's icon size; the diamond spans x 22..40, between the two
  // 22-pixel label boxes.
  QPixmap pm(62, 18);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath diamond;
  diamond.moveTo(31, 1);
  diamond.lineTo(40, 9);
  diamond.lineTo(31, 17);
  diamond.lineTo(22, 9);
  diamond.closeSubpath();
  p.fillPath(diamond, QColor(0xFF, 0xFF, 0xBB));
  p.setPen(Qt::black);
  p.drawPath(diamond);
  p.setFont(FormFont(9, kTahomaStandIns));
  p.setPen(QColor(0x80, 0, 0));
  // Only index 1 puts "No" on the left; any other index swaps the labels.
  p.drawText(QRect(0, 0, 22, 18), Qt::AlignCenter, index == 1 ? "No" : "Yes");
  p.setPen(QColor(0, 0x80, 0));
  p.drawText(QRect(40, 0, 22, 18), Qt::AlignCenter, index == 1 ? "Yes" : "No");
  return pm;
}

// Puts '\r' before each '\n' after the CP1250 conversion, e.g. "a\nb" becomes "a\r\nb"; the
// reserve is only a capacity guess of one break per 16 bytes.
std::string EditorTextCp1250(const QString &text) {
  std::string out = ToCp1250(text);
  std::string crlf;
  crlf.reserve(out.size() + out.size() / 16);
  for (char c : out) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// CRLF is replaced before lone CR, so "a\r\nb\rc" gives "a\nb\nc"; the reverse order would turn
// each CRLF into two breaks.
QString BlockTextForEditor(const std::string &text) {
  QString s = FromCp1250(EditorTextFromBlock(text));
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

}  // namespace

// A character counts as outside CP1250 when it maps to '?' without being '?' itself; 0 means every
// character fits.
char32_t FirstCharacterOutsideCp1250(const QString &Text) {
  for (char32_t c : Text.toUcs4())
    if (c != '?' && UnicodeToCp1250(c) == '?') return c;
  return 0;
}

Ttools::Ttools(TBlockEditorWindow *window)
    : QWidget(window ? window->EditorParent() : nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      window_(window) {
  setObjectName("tools");
  setFont(FormFont(11, kTahomaStandIns));
  resize(303, 254);
  setMinimumSize(150, 150);
  dpCode = window->BlockEditorDock();
  // BuildPanel must come first, because the popup menu reuses the colour and font actions it
  // creates.
  BuildPanel();
  BuildPopupMenu();
}

Ttools::~Ttools() {
  if (tools == this) tools = nullptr;
}

// MainCanvas() may give null, and each caller checks for that.
TFlowchartCanvas *Ttools::Canvas() const { return MainCanvas(); }

void Ttools::BuildPanel() {
  Panel = new QWidget;
  Panel->setObjectName("dpCodeClient");
  Panel->setFont(FormFont(11, kTahomaStandIns));
  Panel->setMinimumSize(260, 200);
  auto *layout = new QVBoxLayout(Panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *row = new QWidget;
  row->setObjectName("ToolsButtonRow");
  row->setFixedHeight(30);
  TBXButtonWstaw = new QToolButton(row);
  TBXButtonWstaw->setObjectName("TBXButtonWstaw");
  TBXButtonWstaw->setText("Insert");
  TBXButtonWstaw->setGeometry(8, 4, 60, 22);
  TBXButtonWstaw->setPopupMode(QToolButton::InstantPopup);
  // Insert stays disabled until ShowBlockEditor shows the text panel; its menu is attached in
  // BuildInsertMenu.
  TBXButtonWstaw->setEnabled(false);
  TBXButtonZamienTakNie = new QToolButton(row);
  TBXButtonZamienTakNie->setObjectName("TBXButtonZamienTakNie");
  TBXButtonZamienTakNie->setText("Change");
  TBXButtonZamienTakNie->setGeometry(75, 4, 108, 22);
  TBXButtonZamienTakNie->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  TBXButtonZamienTakNie->setLayoutDirection(Qt::RightToLeft);  // the picture right of the caption
  TBXButtonZamienTakNie->setIconSize(QSize(62, 18));
  TBXButtonZamienTakNie->setEnabled(false);
  TBXButtonZamienTakNie->setVisible(false);
  connect(TBXButtonZamienTakNie, &QToolButton::clicked, this, &Ttools::TBXButtonZamienTakNieClick);
  layout->addWidget(row);
  auto *line = new QFrame;
  line->setObjectName("ToolsButtonRowLine");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setFixedHeight(1);
  layout->addWidget(line);

  LabelToolType = new QLabel("No options for the selected block.");
  LabelToolType->setObjectName("LabelToolType");
  LabelToolType->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  LabelToolType->setContentsMargins(4, 8, 4, 4);
  layout->addWidget(LabelToolType, 1);

  PanelTools = new QWidget;
  PanelTools->setObjectName("PanelTools");
  auto *inner = new QVBoxLayout(PanelTools);
  inner->setContentsMargins(0, 0, 0, 0);
  CodeEditor = new TCodeEditor;
  CodeEditor->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right click in the editor opens the Insert menu instead of the standard text menu, mapped
  // from viewport to screen coordinates; nothing happens before the menu exists.
  connect(CodeEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    if (InsertMenu) InsertMenu->popup(CodeEditor->viewport()->mapToGlobal(at));
  });
  CodeEditor->EditRefused = [this] { return RefuseTextEdit(); };
  // textChanged also fires for programmatic text, which the handler skips while Loading is set.
  connect(CodeEditor, &QPlainTextEdit::textChanged, this, &Ttools::CodeEditoroldChange);
  inner->addWidget(CodeEditor);
  PanelTools->setVisible(false);
  layout->addWidget(PanelTools, 1);
  // These are aliases of the editor's own highlighter and completion, not separate objects.
  SynGeneralSyn = CodeEditor->Highlighter;
  SynCompletionProposal = CodeEditor->Completion;

  ToolsStatusBar = new QStatusBar;
  ToolsStatusBar->setObjectName("ToolsStatusBar");
  ToolsStatusBar->setSizeGripEnabled(false);
  auto *editorPanel = new QLabel("Editor");
  editorPanel->setObjectName("ToolsStatusBarPanel0");
  editorPanel->setFixedWidth(43);
  auto *hintPanel = new QLabel("Hint: Ctrl + Space");
  hintPanel->setObjectName("ToolsStatusBarPanel1");
  hintPanel->setFixedWidth(190);
  ToolsStatusBar->addWidget(editorPanel);
  ToolsStatusBar->addWidget(hintPanel);
  layout->addWidget(ToolsStatusBar);

  auto *actionList = new QObject(this);
  actionList->setObjectName("ActionList");
  auto makeAction = [this, actionList](const char *name, const char *caption, void (Ttools::*handler)()) {
    auto *a = new QAction(caption, actionList);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  acZmienKolorTekstu = makeAction("acZmienKolorTekstu", "Font color", &Ttools::acZmienKolorTekstuExecute);
  acZmienKolorObrysuj = makeAction("acZmienKolorObrysuj", "Border", &Ttools::acZmienKolorObrysujExecute);
  acZmienKolorWypelnienia =
      makeAction("acZmienKolorWypelnienia", "Block background", &Ttools::acZmienKolorWypelnieniaExecute);
  acZmienCzcionke = makeAction("acZmienCzcionke", "Font", &Ttools::acZmienCzcionkeExecute);

  // An invalid colour means the dialog was cancelled: the result is false and the colour is left
  // unchanged.
  ColorDialog = [this](TColor &colour) {
    const QColor chosen = QColorDialog::getColor(ToQColor(colour), window_ ? window_->EditorParent() : nullptr);
    if (!chosen.isValid()) return false;
    colour = FromQColor(chosen);
    return true;
  };
  // The size is kept when the chosen font reports no point size (pointSize() <= 0).
  FontDialog = [this](std::string &name, int32_t &size) {
    // A name this machine lacks opens on the face that draws it instead of on the dialog's default.
    QFont initial(DrawnFontFamily(name));
    if (size > 0) initial.setPointSize(size);
    QFontDialog dialog(initial, window_ ? window_->EditorParent() : nullptr);
    dialog.setObjectName("FontDialog");
    if (RunModal(dialog) != QDialog::Accepted) return false;
    const QFont chosen = dialog.currentFont();
    name = ChosenFontName(name, chosen.family());
    size = chosen.pointSize() > 0 ? chosen.pointSize() : size;
    return true;
  };
}

void Ttools::BuildPopupMenu() {
  // The main window's context menu of the drawing area (with its Edit actions) gets the style items.
  PopupMenuEdycja = window_->DrawingAreaMenu();
  PopupMenuEdycja->addSeparator();
  // Each submenu holds a palette widget and a "More colors" item that triggers the matching dialog
  // action. aboutToShow sets the palette to the current style colour. A palette choice closes the
  // whole popup before applying the colour.
  auto submenu = [this](const char *name, const char *caption, const char *paletteName, TColorPalette *&palette,
                        QAction *more, TColor (Ttools::*get)() const, void (Ttools::*set)(TColor)) {
    QMenu *menu = PopupMenuEdycja->addMenu(caption);
    menu->setObjectName(name);
    palette = new TColorPalette;
    palette->setObjectName(paletteName);
    auto *holder = new QWidgetAction(menu);
    holder->setDefaultWidget(palette);
    menu->addAction(holder);
    auto *moreItem = menu->addAction("More colors ...");
    moreItem->setObjectName(QString(name) + "More");
    connect(moreItem, &QAction::triggered, more, &QAction::trigger);
    connect(menu, &QMenu::aboutToShow, this, [this, palette, get] { palette->SetColor((this->*get)()); });
    connect(palette, &TColorPalette::Change, this, [this, set](TColor c) {
      PopupMenuEdycja->close();
      (this->*set)(c);
    });
    return menu;
  };
  smiPopUpKolorTekstu = submenu("smiPopUpKolorTekstu", "Text color", "colpalTekst", colpalTekst, acZmienKolorTekstu,
                                &Ttools::GetBlockFontColor, &Ttools::SetBlockFontColor);
  smiPopUpKolorWypelnienia =
      submenu("smiPopUpKolorWypelnienia", "Foreground color", "colpalWypelnienie", colpalWypelnienie,
              acZmienKolorWypelnienia, &Ttools::GetBlockFillColor, &Ttools::SetBlockFillColor);
  smiPopUpKolorObramowania =
      submenu("smiPopUpKolorObramowania", "Border color", "colpalObramowanie", colpalObramowanie,
              acZmienKolorObrysuj, &Ttools::GetBlockBorderColor, &Ttools::SetBlockBorderColor);
  PopupMenuEdycja->addAction(acZmienCzcionke);
}

void Ttools::FormCreate() {
  // BuildInsertMenu deletes the previous menu, so it must start from null here.
  InsertMenu = nullptr;
  EditedBlockKind = 0;
  BuildInsertMenu();
  dpCode->setWidget(Panel);
  dpCode->setVisible(true);
  // The clear runs under Loading so its textChanged writes nothing to a block.
  Loading = true;
  CodeEditor->clear();
  Loading = false;
}

// The top 30 pixels but the right 25 move the borderless form, the bottom-right corner sizes it.
bool Ttools::event(QEvent *e) {
  // windowHandle() may be null before the window is shown. Example at 303x254: presses with y < 30
  // and x < 278 move the window, and presses with x >= 291 and y >= 242 resize it.
  if (e->type() == QEvent::MouseButtonPress && windowHandle()) {
    const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
    if (p.y() < 30 && p.x() < width() - 25) return windowHandle()->startSystemMove();
    if (p.x() >= width() - 12 && p.y() >= height() - 12)
      return windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
  }
  return QWidget::event(e);
}

bool Ttools::RefuseEdit() {
  TFlowchartCanvas *canvas = Canvas();
  // Without a canvas, or while no analysis runs, nothing is refused; a refusal starts the window's
  // blink.
  if (!canvas || !canvas->Editor().GetAnalysis().Running()) return false;
  window_->StartEditRefusedBlink();
  return true;
}

bool Ttools::RefuseTextEdit() {
  if (RefuseEdit()) return true;
  TFlowchartCanvas *canvas = Canvas();
  // A shown panel whose block is no longer the selected one is reloaded, so stale text is not
  // written onto another block.
  if (!canvas || PanelTools->isHidden() || canvas->Editor().GetSelectedBlockIndex() == ShownBlock) return false;
  ShowCurrentBlock();
  return true;
}

void Ttools::ShowCurrentBlock() {
  TFlowchartCanvas *canvas = Canvas();
  if (!canvas) return;
  TCanvasEditor &editor = canvas->Editor();
  // A multi-selection reported as 1 counts as no single block, which leads to the empty editor.
  const int32_t index = editor.IsMultiSelection() == 1 ? -1 : editor.GetSelectedBlockIndex();
  const TBlockArray &blocks = editor.Model.Bloki;
  const Tobj *block =
      index >= 0 && index < static_cast<int32_t>(blocks.size()) ? &blocks[static_cast<size_t>(index)] : nullptr;
  if (!block) {
    // Reloads the empty editor only when another kind is shown, so repeated calls do nothing.
    if (EditedBlockKind != 0) ShowBlockEditor(0, std::string(), 0);
    return;
  }
  // Reloads only when the block or its kind changed, so typing into the shown block is not reset.
  if (index != ShownBlock || EditedBlockKind != block->Kind)
    ShowBlockEditor(static_cast<uint8_t>(block->Kind), block->Kod, block->NoYes);
}

void Ttools::ShowChangePicture() {
  TBXButtonZamienTakNie->setIcon(QIcon(OrientationPicture(EditedNoYes)));
  TBXButtonZamienTakNie->setProperty("ImageIndex", static_cast<int>(EditedNoYes));
}

void Ttools::ShowBlockEditor(uint8_t Kind, const std::string &Text, uint8_t NoYes) {
  if (EndConsoleInput) EndConsoleInput();
  Loading = true;
  EditedBlockKind = Kind;
  TFlowchartCanvas *canvas = Canvas();
  // The anchor is cleared here and refilled below only for block kinds.
  if (canvas) canvas->Anchor = TTextAnchor{};

  switch (Kind) {
    case 0:
    case bkStart:
    case bkKoniec:
    case bkWezel: {
      // Hiding the focused editor would pass the focus to the next control of the main window, the
      // zoom list, where the keys that follow would change the zoom.
      QWidget *focus = QApplication::focusWidget();
      const bool hadFocus = focus && PanelTools->isAncestorOf(focus);
      PanelTools->setVisible(false);
      if (hadFocus && FocusMainWindow) FocusMainWindow();
      break;
    }
    // A condition first takes its orientation, then falls through to load its text like the other
    // text blocks.
    case bkWarunek:
      EditedNoYes = NoYes;
      ShowChangePicture();
      [[fallthrough]];
    case bkPrzetwarzanie:
    case bkWeWY:
    case bkNotatka:
      CodeEditor->setPlainText(BlockTextForEditor(Text));
      PanelTools->setVisible(true);
      if (CodeEditor->isVisible() && CodeEditor->isEnabled()) CodeEditor->setFocus();
      break;
    // Any other kind leaves the panel as it is.
    default: break;
  }
  if (canvas && Kind >= bkStart && Kind <= bkNotatka) {
    TTextAnchor &a = canvas->Anchor;
    canvas->Editor().GetSelectedBlockRect(a.AnchorX, a.AnchorY, a.AnchorWidth, a.AnchorHeight, a.AnchorBlock);
  }
  // Kind 0 clears ShownBlock; a kind outside bkStart..bkNotatka leaves it unchanged.
  if (Kind == 0)
    ShownBlock = -1;
  else if (Kind >= bkStart && Kind <= bkNotatka)
    ShownBlock = canvas ? canvas->Editor().GetSelectedBlockIndex() : -1;
  QTextCursor c = CodeEditor->textCursor();
  c.movePosition(QTextCursor::Start);
  CodeEditor->setTextCursor(c);
  CodeEditor->CloseCompletion();
  // acceptedText_ is the baseline that a refused edit rolls back to.
  acceptedText_ = CodeEditor->toPlainText();
  Loading = false;

  // Showing the text panel hides the "no options" label; the orientation button appears only for
  // conditions.
  const bool shown = !PanelTools->isHidden();
  LabelToolType->setVisible(!shown);
  TBXButtonWstaw->setEnabled(shown);
  TBXButtonZamienTakNie->setEnabled(shown && Kind == bkWarunek);
  TBXButtonZamienTakNie->setVisible(shown && Kind == bkWarunek);
}

void Ttools::CodeEditoroldChange() {
  // Loading marks programmatic text, which is already the block's own.
  if (Loading) return;
  QString text = CodeEditor->toPlainText();
  const int caret = CodeEditor->textCursor().position();
  if (const char32_t bad = FirstCharacterOutsideCp1250(text)) {
    // Taken out of the editor at once, so the editor never shows what the block cannot hold.
    int removedBefore = 0;
    QString kept;
    int i = 0;
    for (char32_t ch : text.toUcs4()) {
      const QString piece = QString::fromUcs4(&ch, 1);
      if (ch != '?' && UnicodeToCp1250(ch) == '?') {
        if (i < caret) removedBefore += static_cast<int>(piece.size());
      } else {
        kept += piece;
      }
      i += static_cast<int>(piece.size());
    }
    ReplaceEditorText(kept, caret - removedBefore);
    text = kept;
    NotifyLater(QString("The character \"%1\" (U+%2) cannot be written into a block's text and was left out.")
                    .arg(QString::fromUcs4(&bad, 1), QString::number(bad, 16).toUpper().rightJustified(4, '0')));
  }
  TFlowchartCanvas *canvas = Canvas();
  if (!canvas) return;
  // The length limit is checked on the stored bytes, where each line break is two bytes.
  const std::string stored =
      BlockTextFromEditor(EditorTextCp1250(text), EditedBlockKind, window_ && window_->ChangesOperators());
  if (stored.size() > kMaxDocumentText) {
    // Refused whole: the block keeps only what Save can write.
    ReplaceEditorText(acceptedText_, CodeEditor->textCursor().position() - static_cast<int>(text.size()) +
                                         static_cast<int>(acceptedText_.size()));
    NotifyLater(QString("The text of a block can hold at most %1 characters (a line break counts as two); "
                        "the change was not made.")
                    .arg(kMaxDocumentText));
    return;
  }
  // The baseline advances only when the text has been accepted.
  acceptedText_ = text;
  canvas->Editor().SetSelectedBlockText(stored);
}

void Ttools::ReplaceEditorText(const QString &text, int caret) {
  // Loading keeps this replacement from re-entering the change handler; the edit block makes it a
  // single undo step.
  Loading = true;
  QTextCursor c = CodeEditor->textCursor();
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  c.insertText(text);
  c.endEditBlock();
  // A caret outside the text is clamped, e.g. -3 becomes 0.
  c.setPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
  CodeEditor->setTextCursor(c);
  Loading = false;
}

// Shown once the key or paste that caused it is over; a second refusal meanwhile adds nothing.
void Ttools::NotifyLater(const QString &message) {
  // Only one notice waits at a time. The zero-time timer shows it after control returns to the
  // event loop, and it is dropped if this object is destroyed first.
  if (!pendingNotice_.isEmpty()) return;
  pendingNotice_ = message;
  QTimer::singleShot(0, this, [this] {
    // The message is cleared before the dialog opens, so a refusal during the dialog can queue a
    // new one.
    const QString shown = pendingNotice_;
    pendingNotice_.clear();
    ShowInfoMessage(kProgramTitle, ToCp1250(shown), shown);
  });
}

void Ttools::TBXButtonZamienTakNieClick() {
  if (RefuseTextEdit()) return;
  // Toggles between 0 and 1, and is refused while running or when the shown block is stale.
  EditedNoYes = static_cast<uint8_t>(1 - EditedNoYes);
  ShowChangePicture();
  if (TFlowchartCanvas *canvas = Canvas()) canvas->Editor().SetSelectedNoYes(EditedNoYes);
}

void Ttools::BuildInsertMenu() {
  std::vector<TExtensionFunctions> extensions;
  // Extension functions are read only when the window has an extension host; otherwise the model
  // is built from none.
  if (ExtensionHost *host = window_ ? window_->Extensions() : nullptr) extensions = ReadExtensionFunctions(*host);
  InsertModel = BuildInsertMenuModel(extensions);

  delete InsertMenu;
  InsertMenu = new QMenu(this);
  InsertMenu->setObjectName("InsertMenu");
  InsertMenu->setToolTipsVisible(true);
  const std::function<void(QMenu *, const TInsertSubmenu &)> fill = [&](QMenu *menu, const TInsertSubmenu &model) {
    for (const TInsertItem &item : model.Items) {
      if (item.Separator) {
        menu->addSeparator();
        continue;
      }
      QAction *a = menu->addAction(FromCp1250(item.Caption));
      if (!item.Hint.empty()) {
        QString hint = FromCp1250(item.Hint);
        hint.replace("\r\n", "\n").replace('\r', '\n');
        a->setToolTip(hint);
        a->setStatusTip(hint);
      }
      // The caption's text and function flag are captured by value, so each action keeps them
      // after the model is rebuilt.
      connect(a, &QAction::triggered, this, [this, text = item.Text, function = item.Function] {
        InsertAtCaret(text, function);
      });
    }
    for (const TInsertSubmenu &sub : model.Submenus) {
      QMenu *child = menu->addMenu(FromCp1250(sub.Caption));
      child->setToolTipsVisible(true);
      fill(child, sub);
    }
  };
  for (const TInsertSubmenu &sub : InsertModel.Submenus) {
    QMenu *menu = InsertMenu->addMenu(FromCp1250(sub.Caption));
    menu->setToolTipsVisible(true);
    fill(menu, sub);
  }
  // Highlighting again reports a change of the document, which is no edit of the block's text.
  const bool loading = Loading;
  Loading = true;
  SynGeneralSyn->SetKeywords(InsertModel.Keywords);
  Loading = loading;
  CodeEditor->CompletionEntries = InsertModel.Completion;
  TBXButtonWstaw->setMenu(InsertMenu);
}

// Works on the caret's line only, with any selection dropped. Replacing that line fires
// textChanged, whose handler stores the block's text.
void Ttools::InsertAtCaret(const std::string &Text, bool Function) {
  if (PanelTools->isHidden() || RefuseTextEdit()) return;
  const std::string text = Function ? FunctionInsertText(Text) : Text;
  QTextCursor c = CodeEditor->textCursor();
  c.clearSelection();
  const int column = c.positionInBlock();
  const std::string line = ToCp1250(c.block().text());
  int32_t insertedAt = 0;
  const std::string replaced = InsertIntoLine(line, column, text, &insertedAt);
  c.movePosition(QTextCursor::StartOfBlock);
  const int lineStart = c.position();
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.insertText(FromCp1250(replaced));  // the change handler stores the block's text
  // The line is replaced, the caret keeps its column; a function puts it between "(" and ")".
  const int caretColumn = Function ? insertedAt + static_cast<int32_t>(text.size()) - 2 : column;
  c.setPosition(lineStart + caretColumn);
  CodeEditor->setTextCursor(c);
  CodeEditor->setFocus();
}

// --- Style of blocks ---

// The styles are the document's; without a canvas there is no document to style.
TWorkbenchState *Ttools::StyledDocument() const { return Canvas() ? &window_->DocumentState() : nullptr; }

void Ttools::SetBlockColour(TBlockColour which, TColor Colour) {
  if (RefuseEdit()) return;
  // Without a canvas there is no styled document and the colour is dropped.
  if (TWorkbenchState *state = StyledDocument()) state->SetBlockStyleColour(which, Colour);
}

TColor Ttools::BlockColour(TBlockColour which) const {
  const TWorkbenchState *state = StyledDocument();
  // Black (0x000000) is returned when there is no document.
  return state ? state->BlockStyleColour(which) : 0x000000;
}

void Ttools::SetBlockFontColor(TColor Colour) { SetBlockColour(TBlockColour::Text, Colour); }
void Ttools::SetBlockFillColor(TColor Colour) { SetBlockColour(TBlockColour::Fill, Colour); }
void Ttools::SetBlockBorderColor(TColor Colour) { SetBlockColour(TBlockColour::Border, Colour); }
TColor Ttools::GetBlockFontColor() const { return BlockColour(TBlockColour::Text); }
TColor Ttools::GetBlockFillColor() const { return BlockColour(TBlockColour::Fill); }
TColor Ttools::GetBlockBorderColor() const { return BlockColour(TBlockColour::Border); }

void Ttools::acZmienKolorTekstuExecute() {
  TColor c = GetBlockFontColor();
  if (ColorDialog && ColorDialog(c)) SetBlockFontColor(c);
}

void Ttools::acZmienKolorObrysujExecute() {
  TColor c = GetBlockBorderColor();
  if (ColorDialog && ColorDialog(c)) SetBlockBorderColor(c);
}

void Ttools::acZmienKolorWypelnieniaExecute() {
  TColor c = GetBlockFillColor();
  if (ColorDialog && ColorDialog(c)) SetBlockFillColor(c);
}

void Ttools::acZmienCzcionkeExecute() {
  TWorkbenchState *state = StyledDocument();
  // The current style font is read into the dialog fields first, so the dialog opens on it.
  if (state) state->BlockStyleFont(FontDialogName, FontDialogSize);
  std::string name = FontDialogName;
  int32_t size = FontDialogSize;
  // The dialog runs before the refusal check, so a running analysis refuses only after a choice is
  // made; the chosen font is still remembered for the next dialog.
  if (!FontDialog || !FontDialog(name, size)) return;
  FontDialogName = name;
  FontDialogSize = size;
  if (RefuseEdit()) return;
  if (state) state->SetBlockStyleFont(name, size);
}

}  // namespace quilo
