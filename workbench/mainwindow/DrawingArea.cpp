// The flowchart canvas in the main window: the drawing surface, the navigator, the zoom list and
// the editing actions bound to the document state.
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "platform/Cp1250Text.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/canvasview/Navigator.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

// Replaces the form's PaintBoxEdytor, pnKlientLupa and PaintBoxLupa widgets with a
// TFlowchartCanvas and a TNavigator built on it. It then links the zoom list, the editor hooks and
// the toolbar actions to the main window's widgets and settings.
void Tmain::CreateDrawingBuffers() {
  auto *canvas = new TFlowchartCanvas(Documents);
  canvas->setVisible(PaintBoxEdytor->isVisible());
  // replaceWidget returns the layout item that held the old widget; deleting that item frees only
  // the item, while the old widget lives on until its deleteLater.
  if (QLayout *layout = PanelEdycyjny->layout()) delete layout->replaceWidget(PaintBoxEdytor, canvas);
  // The stand-ins live until the event loop runs; their names belong to the real widgets now.
  for (QWidget *standIn : {PaintBoxEdytor, pnKlientLupa, PaintBoxLupa}) standIn->setObjectName(QString());
  PaintBoxEdytor->deleteLater();
  // From here on PaintBoxEdytor points at the canvas, so later code that reaches for it gets the
  // live widget.
  PaintBoxEdytor = canvas;

  auto *navigator = new TNavigator(canvas);
  navigator->setMinimumSize(pnKlientLupa->minimumSize());
  navigator->PaintBoxLupa->setVisible(PaintBoxLupa->isVisible());
  dpNavigator->setWidget(navigator);
  pnKlientLupa->deleteLater();
  pnKlientLupa = navigator;
  // PaintBoxLupa now names the navigator's own box, whose visibility was copied from the old one
  // above.
  PaintBoxLupa = navigator->PaintBoxLupa;

  auto *zoom = new TZoomControl(tbComboBoxLupa, canvas);
  // The zoom control calls back into the window, so it reads the current width and status bar
  // position at each use rather than values fixed at creation.
  zoom->DockTopWidth = [this] { return width(); };
  zoom->StatusBarTop = [this] { return StatusBarMain->y(); };
  zoom->ComputeDocumentExtents = [this] { Documents.ComputeDocumentExtents(); };
  // The list's closing popup hands the focus back to the list: the move waits until it has.
  zoom->FocusMainWindow = [this] {
    FocusButton->setFocus();
    // The first setFocus acts at once. The zero-delay repeat runs after the pending events,
    // including the popup's closing, have been handled, so the focus ends on FocusButton.
    QTimer::singleShot(0, FocusButton, [this] { FocusButton->setFocus(); });
  };

  TCanvasEditor &editor = canvas->Editor();
  TEditorHooks &h = editor.Hooks;
  // The editor hands over text in code page 1250; FromCp1250 converts it before it reaches the
  // label.
  h.SetStatusText = [this](const std::string &text) { StatusPanel0->setText(FromCp1250(text)); };
  h.ShowMessage = [this](const std::string &text) {
    ShowInfoMessage(kProgramTitle, text);
  };
  h.SetAlignEnabled = [this](bool on) {
    ActionWyrownajPionowo->setEnabled(on);
    ActionWyrownajPoziomo->setEnabled(on);
  };
  // The tools' cursors are the main window's: every part of the window shows them.
  h.ToolReset = [this, canvas] {
    ActionWybieranie->setChecked(true);
    canvas->Switches.HelperNodeTool = false;
    unsetCursor();
  };
  h.ShowNodesChanged = [this] { ActionWezel->setChecked(true); };
  // The two pan hooks share this one saved cursor: PanStarted stores the window's cursor, and
  // PanEnded puts it back, so a drawing tool's cross cursor returns after a pan.
  auto panCursor = std::make_shared<QCursor>();
  h.PanStarted = [this, panCursor, navigator] {
    navigator->PanStarted();
    *panCursor = cursor();
    setCursor(Qt::SizeAllCursor);
  };
  h.PanEnded = [this, panCursor, navigator] {
    setCursor(*panCursor);
    navigator->PanEnded();
  };
  h.RefuseEditing = [this] { StartEditRefusedBlink(); };
  h.PopupContextMenu = [this, canvas](TIntPoint pixel) {
    PopupMenuEdycja->popup(canvas->mapToGlobal(QPoint(pixel.X, pixel.Y)));
  };
  // Seeds the style for new blocks from the window's settings; each tool action refreshes it.
  editor.NewBlockStyle.KolorWypelnienia = static_cast<TColor>(KolorWypelnienia);
  editor.NewBlockStyle.KolorObrysu = static_cast<TColor>(KolorObrysu);
  editor.NewBlockStyle.NazwaCzcionki = NazwaCzcionki;
  editor.NewBlockStyle.RozmiarCzcionki = RozmiarCzcionki;
  WireCanvas(canvas);

  // Each tool action carries its tool (the tool table).
  for (QAction *action : ToolActions->actions()) {
    // The tool id comes from the action's data. The pan tool gets an arrow, the select tool the
    // inherited cursor, and every other tool a cross.
    const int32_t tool = action->data().toInt();
    connect(action, &QAction::triggered, canvas, [this, canvas, tool] {
      // New blocks take the settings in force when they are placed.
      TNewBlockStyle &style = canvas->Editor().NewBlockStyle;
      style.KolorWypelnienia = static_cast<TColor>(KolorWypelnienia);
      style.KolorObrysu = static_cast<TColor>(KolorObrysu);
      style.NazwaCzcionki = NazwaCzcionki;
      style.RozmiarCzcionki = RozmiarCzcionki;
      // The helper-node switch is set before SelectTool runs, so the tool switch already sees it.
      canvas->Switches.HelperNodeTool = tool == kToolHelperNode;
      canvas->Editor().SelectTool(tool);
      if (tool == kToolPan)
        setCursor(Qt::ArrowCursor);
      else if (tool == kToolSelect)
        unsetCursor();
      else
        setCursor(Qt::CrossCursor);
    });
  }
  // Seeds both switches from the current check states, so the canvas matches the toolbar before
  // any toggle.
  canvas->Switches.SimpleLinks = ActionLamana->isChecked();
  canvas->Switches.ShowNodes = ActionWezel->isChecked();
  connect(ActionLamana, &QAction::toggled, canvas, [canvas](bool on) {
    canvas->Switches.SimpleLinks = on;
    // The switch changes only how the document is drawn, so it is redrawn at once.
    canvas->RenderDocument(rmScreen);
  });
  connect(ActionWezel, &QAction::toggled, canvas, [canvas](bool on) {
    canvas->Switches.ShowNodes = on;
    canvas->RenderDocument(rmScreen);
  });
  connect(ActionWyrownajPionowo, &QAction::triggered, canvas, [canvas] { canvas->Editor().AlignVertical(); });
  connect(ActionWyrownajPoziomo, &QAction::triggered, canvas, [canvas] { canvas->Editor().AlignHorizontal(); });
  for (QAction *item : GridActions->actions()) {
    connect(item, &QAction::triggered, canvas, [this, canvas, item] {
      const std::string caption = item->text().toStdString();
      canvas->Editor().SetGridFromCaption(caption);
      // When a caption other than "Without mesh" or "5x5" leaves the grid at 5, the check moves to
      // the 5x5 item, so the menu shows the grid in force.
      if (caption != "Without mesh" && canvas->Editor().Model.GridSize == 5 &&
          caption != "5x5")
        for (QAction *other : GridActions->actions())
          if (other->text() == "5x5") other->setChecked(true);
    });
  }
}

}  // namespace quilo
