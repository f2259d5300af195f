// The windows beside the main one (block text editor, hover hints) and the number-conversion picture;
// the analysis panel and the input/output dialog are made with the run controller.

#include "workbench/analysis/HoverHints.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/conversion/ConversionPanel.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/RunController.h"

namespace quilo {

void Tmain::CreateToolWindows() {
  if (!tools) {
    tools = new Ttools(this);
    WireBlockEditor(*tools);
    tools->FormCreate();
  }
  TFlowchartCanvas *canvas = MainCanvas();
  if (canvas && run && !MainHoverHints()) new THoverHints(run->Kompilator, canvas, this);
  WireToolWindows(canvas);
}

QWidget *Tmain::ToolsWindow() const { return tools; }

void Tmain::ResetBlockEditorState() {
  if (TFlowchartCanvas *canvas = MainCanvas()) canvas->Anchor = TTextAnchor{};
}

void Tmain::SetConversionLabelsEnglish() {
  if (ConversionPanel) ConversionPanel->KonwersjaSystemow->EnglishLabels = true;
}

}  // namespace quilo
