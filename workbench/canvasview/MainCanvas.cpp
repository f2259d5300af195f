// The flowchart canvas in the main window: the drawing surface, the navigator, the zoom list and
// the editing actions bound to the document state.
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/canvasview/CanvasHost.h"
#include "workbench/services/MainWindowLink.h"
#include "workbench/canvasview/Navigator.h"

namespace quilo {

// The host comes from the main window link. The result is null when there is no host yet or its
// widget is not a TFlowchartCanvas.
TFlowchartCanvas *MainCanvas() {
  const TCanvasHost *host = TMainWindowLink<TCanvasHost>::Get();
  return host ? qobject_cast<TFlowchartCanvas *>(host->CanvasWidget()) : nullptr;
}

TNavigator *MainNavigator() {
  const TCanvasHost *host = TMainWindowLink<TCanvasHost>::Get();
  return host ? qobject_cast<TNavigator *>(host->NavigatorWidget()) : nullptr;
}

void RenderDocument(uint8_t mode) {
  if (TFlowchartCanvas *canvas = MainCanvas()) canvas->RenderDocument(mode);
}

void DrawNavigator() {
  TFlowchartCanvas *canvas = MainCanvas();
  // While the screen is held, the navigator is only marked as asked for, so releasing the hold
  // draws it once.
  if (canvas && canvas->ScreenHeld())
    canvas->RedrawNavigator();
  else if (TNavigator *navigator = MainNavigator())
    navigator->DrawNavigator();
}

void EndCanvasPress() {
  // Only the field is set: nothing is rendered, and nothing happens when there is no canvas.
  if (TFlowchartCanvas *canvas = MainCanvas()) canvas->Editor().State.PressState = kPressNone;
}

void EndCanvasDrag() {
  if (TFlowchartCanvas *canvas = MainCanvas()) canvas->Editor().State.Dragging = 0;
}

}  // namespace quilo
