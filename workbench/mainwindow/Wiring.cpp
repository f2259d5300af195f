// How the main window joins its parts. Each part reaches the others only through its hooks, and
// every hook that crosses from one part to another is set here:
//   documents -> canvas, run, panel: redraw, end the press, discard or end the run, end console input
//   run -> documents, canvas, conversion panel: the active document's blocks and breakpoints, redraw,
//          clear the selection, the algorithm's base conversions
//   canvas -> documents, run: measure, push a snapshot, the clipboard actions, the run's overlay
// The main window calls these while it creates the parts (FormCreate); the order there stays.
#include <QPainter>

#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/conversion/ConversionPanel.h"
#include "workbench/documents/OpenDocuments.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/SystemClipboard.h"
#include "workbench/run/RunController.h"

namespace quilo {

void Tmain::WireDocuments(TDocumentHooks &h) {
  h.RenderScreen = [] { RenderDocument(rmScreen); };
  h.RepaintNavigator = [] { DrawNavigator(); };
  h.HoldScreen = [](bool held) {
    if (TFlowchartCanvas *canvas = MainCanvas()) canvas->HoldScreen(held);
  };
  // Only a picture travels through the system clipboard; the blocks stay in the internal one.
  h.PutSelectionPicture = [] {
    TFlowchartCanvas *canvas = MainCanvas();
    if (!canvas) return;
    canvas->RenderDocument(rmSelection);
    const QImage image = canvas->PictureImage();
    PutPictureOnClipboard(image, [canvas](QPainter &p) { PlayPicture(p, canvas->DocumentPicture(), 0, 0, 1.0, 1.0); });
  };
  h.SelectionCleared = [] { EndCanvasPress(); };
  h.DraggingEnded = [] { EndCanvasDrag(); };
  h.SetEditingEnabled = [this](bool value) { SetEditingEnabled(value); };
  h.DiscardCompiledProgram = [](bool onlyWhenCompiled) {
    if (run && !(onlyWhenCompiled && run->Kompilator.IsEmpty())) run->DiscardCompiledProgram();
  };
  h.EndRunningProgram = [this] {
    if (run && run->Kompilator.Running) ActionZakonczWykonywanieExecute();
  };
  h.EndConsoleInput = [] {
    if (code) code->EndConsoleInput();
  };
}

void Tmain::WireRun() {
  code->RenderDocument = [] {
    if (run) run->RenderDocument();
  };
  run->Hooks.Blocks = [this]() -> const TBlockArray * {
    return Documents.ActiveDocument > 0 ? &Documents.Bloki : nullptr;
  };
  run->Hooks.RenderDocument = [](uint8_t mode) { RenderDocument(mode); };
  run->Hooks.ClearSelection = [this] { Documents.ClearSelection(); };
  run->Hooks.ShowConversion = [this](const std::string &text, int32_t fromBase, int32_t toBase) {
    if (ConversionPanel) ConversionPanel->OnConversion(text, fromBase, toBase);
  };
  run->Hooks.BreakPoints = [this]() -> TBreakPointArray {
    const TOtwartePliki *doc = Documents.ActiveRecord();
    return doc ? doc->BreakPoints : MakeBreakPointArray();
  };
}

void Tmain::WireCanvas(TFlowchartCanvas *canvas) {
  TEditorHooks &h = canvas->Editor().Hooks;
  h.ComputeDocumentExtents = [this] { Documents.ComputeDocumentExtents(); };
  h.ComputeExtentsKeepMark = [this] {
    const bool modified = Documents.DocumentModified;
    Documents.ComputeDocumentExtents();
    Documents.DocumentModified = modified;
  };
  h.PushUndoSnapshot = [this] { Documents.PushUndoSnapshot(); };
  h.UpdateClipboardActions = [this] { Documents.UpdateClipboardActions(); };
  if (run) canvas->SetAnalysis(&run->Overlay);
  canvas->IsInClipboard = [this](int32_t index) {
    for (const TSchowek &entry : Documents.Schowek)
      if (entry.SourceIndex == index) return true;
    return false;
  };
}

}  // namespace quilo
