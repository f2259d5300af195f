// The analysis panel "Algorithm analysis tools": pseudocode, the command listing, the expression
// tree of a command, the breakpoints, the console and the errors and warnings.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "workbench/runmodel/Console.h"
#include "workbench/runmodel/RunModel.h"
#include "workbench/services/PlainTextEdit.h"

class QDockWidget;
class QFrame;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

namespace quilo {

class TKompilatorVX;
class TListingModel;
class Tcode;

inline constexpr int ConsoleTextLimit = 65536;
// Where output trims the console down to once it passes the limit: a writing loop then moves
// the console's text once per few thousand characters, not at every line.
inline constexpr int ConsoleTrimTarget = ConsoleTextLimit - ConsoleTextLimit / 8;
inline const QColor ConsoleResultColor = Qt::blue;
inline const QColor ConsoleInputColor = Qt::black;

// The console's rich edit: the panel decides what its keys do.
class TConsoleEdit : public TPlainTextEdit {
  Q_OBJECT
 public:
  TConsoleEdit(Tcode *owner, QWidget *parent);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  Tcode *owner_;
};

// The "Tree" tab's drawing surface.
class TTreePaintBox : public QWidget {
  Q_OBJECT
 public:
  TTreePaintBox(Tcode *owner, QWidget *parent);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Tcode *owner_;
};

// Also the panel through which the run model shows a run (RunPanel.cpp).
class Tcode : public QWidget, public TRunPanel {
  Q_OBJECT
 public:
  Tcode(TKompilatorVX &kompilator, QWidget *parent = nullptr);
  ~Tcode() override;

  TKompilatorVX &Kompilator;

  // Tabs, in their design order; TabSheet4 is attached only while it has something to show.
  QTabWidget *PageControl1;
  QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet5, *TabSheetKonsola, *TabSheet4;
  QTextEdit *RichEditPseudoKod;
  // The command listing: its rows come from the compiled program as they are drawn.
  QListView *ListBoxAlgorytm;
  TListingModel *ListingModel;
  TTreePaintBox *PaintBox;
  QPushButton *BitBtn1;
  QListWidget *ListBoxBreakBoint;
  QPushButton *btnSetupBreakpoint, *btnDeleteBreakpoint, *btnAllOn, *btnAllOff;
  TConsoleEdit *RichEditKonsola;
  QPushButton *BitBtn3, *btnZapiszKonsole;
  QWidget *panelWprowadzanie;
  QLabel *ImageInfoBlink;
  QFrame *Shape2;
  QListWidget *ListBox;
  QTimer *BlinkTimer;
  // The dockable panel that holds this window (the main window's, or null).
  QDockWidget *dpNarzedzia = nullptr;

  // State of the panel.
  int32_t ShownCommand = -1;
  int32_t TreeWidth = 0;
  int32_t TreeHeight = 0;
  int32_t TreePanX = 0, TreePanY = 0;
  int32_t TreeDragging = 0;
  QPoint TreeDragPoint;
  // The console's prompt, history and data entry; the edit RichEditKonsola shows it.
  TConsole Console;
  // The last picture of the "Tree" tab.
  QImage TreeImage;

  // What the panel needs from the main window; unset hooks do nothing.
  std::function<void()> RenderDocument;
  std::function<void(bool)> MainMenusEnabled;
  std::function<QString()> ChooseConsoleFile;  // empty: cancelled
  QString VersionText;
  // The active document's breakpoints; null when no document is open.
  std::function<TBreakPointArray *()> ActiveBreakPoints;
  // The option "Change operators" in force; unset: on.
  std::function<bool()> ChangeOperators;

  // Breakpoints of the active document: the list of the "Breakpoints" tab and its buttons.
  // True when the press at (X, Y) hit a gutter line of the block and has been used up.
  bool ToggleBreakpointAt(int32_t X, int32_t Y, int32_t BlockIndex, const Tobj &Block, int32_t LineHeight);
  void RefreshBreakpointList();
  void DeleteBreakpoint(int32_t Index);
  void DeleteBlockBreakpoints(int32_t BlockIndex);
  void ListBoxBreakBointClick();
  void ListBoxBreakBointDblClick();
  void BitBtn2Click();  // "Setup breakpoint"
  void BitBtn4Click();  // "Delete"
  void BitBtn6Click();  // "Turn all on"
  void BitBtn5Click();  // "Switch off all"

  void ShowTree(int32_t Index);
  void ResetTreeView() override;
  void DrawTreeTab();
  void ResetConsole();
  void NewConsolePrompt();
  // A running algorithm's write and read in the console, with the console tab brought forward;
  // after ShowRunInput the caller waits with WaitForConsoleInput.
  void ShowRunOutput(const QString &Name, const QString &Value);
  void ShowRunInput(const QString &Name, const QString &Value);
  void AppendColoredText(QTextEdit *Edit, const QString &Text, const QColor &Color, bool Bold = false);
  // Once the console holds more than ConsoleTextLimit characters, deletes whole first lines until
  // at most Target remain, sparing the last Keep lines; when those alone are longer, their
  // beginning goes too, so Target characters remain.
  void TrimConsole(int Target, int Keep);
  void WaitForConsoleInput();
  void EndConsoleInput() override;
  void SetMainMenusEnabled(bool Value);

  // "Errors and warnings" is appended as the last tab / removed.
  void AttachErrorsTab();
  void DetachErrorsTab();
  bool ErrorsTabAttached() const;
  // Fill the lists from the compiler.
  void ListErrorsIntoList();
  void ListProgramIntoListing();
  void ShowPseudocode();
  void ClearLists() override;
  void RepaintListing() override;

  // The run's side of the panel.
  void SelectTab(TRunTab tab) override;
  bool TreeTabSelected() const override;
  void HideErrors() override;
  void ShowErrors() override;
  void ShowProgram() override;
  void ShowCommandTree(int32_t command) override;

  // Event handlers.
  void FormResize();
  void PageControl1Change(int index);
  void FkodAlgorytmu1ListBoxClick();
  void PaintBoxPaint();
  void PaintBoxMouseDown(Qt::MouseButton button, const QPoint &p);
  void PaintBoxMouseMove(const QPoint &p);
  void PaintBoxMouseUp();
  void BitBtn1Click();
  void ListBoxClick();
  // True when the key was swallowed.
  bool RichEditKonsolaKeyDown(int key);
  void RichEditKonsolaMouseUp();
  void RichEditKonsolaExit();
  void BitBtn3Click();
  void btnZapiszKonsoleClick();
  void dpNarzedziaClose();
  void Shape2MouseUp();
  // Writes the console in rich-text form; false on any failure.
  bool SaveConsole(const QString &path) const;
  // The picture that "Copy to clipboard" puts there (null when the tab is blank).
  QImage TreeClipboardImage() const;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildTabs();
  void InstallBreakpointList();
  void SetAllBreakpoints(bool enabled);
  int lastTab_ = -1;
  int tabGuard_ = 0;
  bool painting_ = false;
};

// The analysis window of the program (null before it is made).
extern Tcode *code;

}  // namespace quilo
