// The windows beside the main one (block text editor, navigator) and the number-conversion picture;
// the analysis panel and the input/output dialog are made with the run controller.

#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/analysis/HoverHints.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/conversion/ConversionPanel.h"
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
  if (DocumentsUi) {
    DocumentsUi->Hooks.HideBlockEditor = HideBlockEditor;
    DocumentsUi->Hooks.ShowCurrentBlock = [] {
      if (tools) tools->ShowCurrentBlock();
    };
  }
  if (run) run->Hooks.HideBlockEditor = HideBlockEditor;
  TFlowchartCanvas *canvas = MainCanvas();
  if (!canvas) return;
  TEditorHooks &h = canvas->Editor().Hooks;
  h.ShowBlockEditor = [](uint8_t kind, const std::string &text, uint8_t noYes) {
    if (tools) tools->ShowBlockEditor(kind, text, noYes);
  };
  if (code) {
    code->ActiveBreakPoints = [this]() -> TBreakPointArray * {
      TOtwartePliki *doc = Documents.ActiveRecord();
      return doc ? &doc->BreakPoints : nullptr;
    };
    if (DocumentsUi) DocumentsUi->Hooks.RefreshBreakpointList = [] {
      if (code) code->RefreshBreakpointList();
    };
  }
  h.ToggleBreakpointAt = [this, canvas](int32_t x, int32_t y, int32_t block) {
    if (!code || block < 0 || block >= static_cast<int32_t>(Documents.Bloki.size())) return false;
    return code->ToggleBreakpointAt(x, y, block, Documents.Bloki[static_cast<size_t>(block)], canvas->LineHeight());
  };
  // A block whose number of lines changed has breakpoints on lines that no longer mean the same.
  h.DeleteBlockBreakpoints = [](int32_t block) {
    if (code) code->DeleteBlockBreakpoints(block);
  };
  h.RefreshBreakpointList = [this] {
    if (DocumentsUi) DocumentsUi->RefreshBreakpointList();
  };
  if (run && !MainHoverHints()) new THoverHints(run->Kompilator, canvas, this);
  h.ShowAnalysisHint = [](int32_t x, int32_t y) {
    if (THoverHints *hints = MainHoverHints()) hints->ShowAnalysisHint(x, y);
  };
  h.ClearHint = [] {
    if (THoverHints *hints = MainHoverHints()) hints->ClearHint();
  };
}

QWidget *Tmain::ToolsWindow() const { return tools; }

void Tmain::ResetBlockEditorState() {
  if (TFlowchartCanvas *canvas = MainCanvas()) canvas->Anchor = TTextAnchor{};
}

void Tmain::SetConversionLabelsEnglish() {
  if (ConversionPanel) ConversionPanel->KonwersjaSystemow->EnglishLabels = true;
}

}  // namespace quilo
