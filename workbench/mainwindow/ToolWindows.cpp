// The windows beside the main one (block text editor, navigator) and the number-conversion picture;
// the analysis panel and the input/output dialog are made with the run controller.
#include <QMenu>

#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/documents/OpenDocuments.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/RunController.h"

namespace quilo {

namespace {

void HideBlockEditor() {
  if (tools) tools->ShowBlockEditor(0, std::string(), 0);
}

}  // namespace

void Tmain::CreateToolWindows() {
  if (!tools) {
    tools = new Ttools(this);
    tools->FormCreate();
  }
  if (DocumentsUi) DocumentsUi->Hooks.HideBlockEditor = HideBlockEditor;
  if (run) run->Hooks.HideBlockEditor = HideBlockEditor;
  TFlowchartCanvas *canvas = MainCanvas();
  if (!canvas) return;
  TEditorHooks &h = canvas->Editor().Hooks;
  h.ShowBlockEditor = [](uint8_t kind, const std::string &text, uint8_t noYes) {
    if (tools) tools->ShowBlockEditor(kind, text, noYes);
  };
  // A block whose number of lines changed has breakpoints on lines that no longer mean the same.
  h.DeleteBlockBreakpoints = [this](int32_t block) {
    TOtwartePliki *doc = Documents.ActiveRecord();
    if (!doc || !doc->BreakPoints) return;
    std::vector<TBreakPoint> kept;
    for (const TBreakPoint &bp : *doc->BreakPoints)
      if (bp.BlockIndex != block) kept.push_back(bp);
    if (kept.size() != doc->BreakPoints->size()) doc->BreakPoints = MakeBreakPointArray(std::move(kept));
  };
  h.RefreshBreakpointList = [this] {
    if (DocumentsUi) DocumentsUi->RefreshBreakpointList();
  };
  h.PopupContextMenu = [canvas](TIntPoint at) {
    if (tools) tools->PopupMenuEdycja->popup(canvas->mapToGlobal(QPoint(at.X, at.Y)));
  };
}

QWidget *Tmain::ToolsWindow() const { return tools; }

void Tmain::ResetBlockEditorState() {
  if (TFlowchartCanvas *canvas = MainCanvas()) canvas->Anchor = TTextAnchor{};
}

void Tmain::SetConversionLabelsEnglish() {}

}  // namespace quilo
