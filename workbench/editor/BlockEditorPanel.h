// The block text editor: the form `tools` whose panel "Source code" shows the selected block's
// text, the Insert menu, the Yes/No swap of a condition and the style actions of the blocks.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "language/BlockRecords.h"
#include "workbench/document/WorkbenchState.h"
#include "workbench/editor/BlockTextRules.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;

namespace quilo {

class TBlockHighlighter;
class TCodeEditor;
class TColorPalette;
class TCompletionPopup;
class TFlowchartCanvas;
struct TBlockEditorWindow;

class Ttools : public QWidget {
  Q_OBJECT
 public:
  // Makes the form and its panel; FormCreate fills them and docks the panel.
  explicit Ttools(TBlockEditorWindow *window);
  ~Ttools() override;

  void FormCreate();
  // Set by the main window before FormCreate: the analysis console's input ends (a block is
  // shown), and the focus goes back to the main window (the focused editor hides).
  std::function<void()> EndConsoleInput;
  std::function<void()> FocusMainWindow;
  // Kind 0 hides the editor; 1, 2 and 5 show "No options for the selected block.".
  void ShowBlockEditor(uint8_t Kind, const std::string &Text, uint8_t NoYes);
  // Shows the current block, or hides the editor when there is none (or several are selected);
  // nothing happens when the editor already shows the current block.
  void ShowCurrentBlock();
  void BuildInsertMenu();
  void CodeEditoroldChange();
  void TBXButtonZamienTakNieClick();
  // Puts Text in at the caret as an Insert menu item does; a function item gets "(  )".
  void InsertAtCaret(const std::string &Text, bool Function);

  // Style of the current block and, with a multi-selection, of the selected blocks.
  void SetBlockFontColor(TColor Colour);
  void SetBlockFillColor(TColor Colour);
  void SetBlockBorderColor(TColor Colour);
  TColor GetBlockFontColor() const;
  TColor GetBlockFillColor() const;
  TColor GetBlockBorderColor() const;
  void acZmienKolorTekstuExecute();
  void acZmienKolorObrysujExecute();
  void acZmienKolorWypelnieniaExecute();
  void acZmienCzcionkeExecute();

  // The main window's colour and font dialogs; true when the user confirmed. Tests answer here.
  std::function<bool(TColor &colour)> ColorDialog;
  std::function<bool(std::string &name, int32_t &size)> FontDialog;

  // State of the editor.
  int32_t EditedBlockKind = 0;
  // Index of the block the editor was filled from; -1 when it shows none.
  int32_t ShownBlock = -1;
  bool Loading = false;
  uint8_t EditedNoYes = 0;
  QMenu *InsertMenu = nullptr;
  TInsertMenuModel InsertModel;

  // The panel and what it holds.
  QDockWidget *dpCode;
  QWidget *Panel;  // the panel's client area
  QToolButton *TBXButtonWstaw, *TBXButtonZamienTakNie;
  QLabel *LabelToolType;
  QWidget *PanelTools;
  TCodeEditor *CodeEditor;
  QStatusBar *ToolsStatusBar;
  TBlockHighlighter *SynGeneralSyn;
  TCompletionPopup *SynCompletionProposal;
  QAction *acZmienKolorTekstu, *acZmienKolorObrysuj, *acZmienKolorWypelnienia, *acZmienCzcionke;

  // The drawing area's popup menu with the three colour palettes and "Font".
  QMenu *PopupMenuEdycja;
  QMenu *smiPopUpKolorTekstu, *smiPopUpKolorWypelnienia, *smiPopUpKolorObramowania;
  TColorPalette *colpalTekst, *colpalWypelnienie, *colpalObramowanie;

  // The font the font dialog opens with when no block is chosen: the last one it had.
  std::string FontDialogName = "Arial CE";
  int32_t FontDialogSize = 10;

 protected:
  bool event(QEvent *event) override;

 private:
  void BuildPanel();
  void BuildPopupMenu();
  void ShowChangePicture();
  TWorkbenchState *StyledDocument() const;
  void SetBlockColour(TBlockColour which, TColor Colour);
  TColor BlockColour(TBlockColour which) const;
  bool RefuseEdit();
  // RefuseEdit, and also true when the editor still shows a block that is no longer the current
  // one: the editor then shows the current block (or hides) instead of taking the edit.
  bool RefuseTextEdit();
  TFlowchartCanvas *Canvas() const;
  // The editor's whole text becomes `text`, the caret at `caret`, without the change handler.
  void ReplaceEditorText(const QString &text, int caret);
  void NotifyLater(const QString &message);
  TBlockEditorWindow *window_;
  QString pendingNotice_;
  QString acceptedText_;  // the editor's text as the block last took it
};

// The block text editor of the program; made with the main window's tool windows.
extern Ttools *tools;

// A character of Text that code page 1250 cannot hold, or 0 when there is none.
char32_t FirstCharacterOutsideCp1250(const QString &Text);

}  // namespace quilo
