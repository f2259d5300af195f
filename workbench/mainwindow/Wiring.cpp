// How the main window joins its rooms. Each room reaches the others only through its hooks and
// interfaces, and every hook that crosses from one room to another is set here:
//   services, canvas view, start-up: the main window of the moment, through lookups
//   documents -> canvas, run, panel: redraw, end the press, discard or end the run, end console input
//   run -> documents, canvas, conversion panel: the active document's blocks and breakpoints, redraw,
//          clear the selection, the algorithm's base conversions
//   canvas -> documents, run: measure, push a snapshot, the clipboard actions, the run's overlay
//   block editor, breakpoints, hints -> documents, canvas, analysis panel
// The main window calls these while it creates the rooms (FormCreate); the order there stays.
#include <QPainter>
#include <QPushButton>

#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/analysis/HoverHints.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/conversion/ConversionPanel.h"
#include "workbench/documents/OpenDocuments.h"
#include "workbench/documents/PrintAndExport.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/SystemClipboard.h"
#include "workbench/run/RunController.h"
#include "workbench/services/MainWindowLink.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

// The rooms find the program's main window (whichever it is at the time) through these.
void Tmain::LinkRooms() {
  TMainWindowLink<TCanvasHost>::Lookup = []() -> TCanvasHost * { return main; };
  TMainWindowLink<TProgramWindow>::Lookup = []() -> TProgramWindow * { return main; };
  DocumentModifiedLookup = [] { return main && main->DocumentModified; };
}

void Tmain::WireBlockEditor(Ttools &editor) {
  editor.EndConsoleInput = [] {
    if (code) code->EndConsoleInput();
  };
  editor.FocusMainWindow = [] {
    if (main) main->FocusButton->setFocus();
  };
}

namespace {

void HideBlockEditor() {
  if (tools) tools->ShowBlockEditor(0, std::string(), 0);
}

}  // namespace

// The block text editor and the analysis panel's breakpoints and hints, joined to the documents,
// the run and the canvas.
void Tmain::WireToolWindows(TFlowchartCanvas *canvas) {
  if (DocumentsUi) {
    DocumentsUi->Hooks.HideBlockEditor = HideBlockEditor;
    DocumentsUi->Hooks.ShowCurrentBlock = [] {
      if (tools) tools->ShowCurrentBlock();
    };
  }
  if (run) run->Hooks.HideBlockEditor = HideBlockEditor;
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
  if (THoverHints *hints = MainHoverHints())
    hints->Blocks = []() -> const TBlockArray * { return main ? &main->Documents.Bloki : nullptr; };
  h.ShowAnalysisHint = [](int32_t x, int32_t y) {
    if (THoverHints *hints = MainHoverHints()) hints->ShowAnalysisHint(x, y);
  };
  h.ClearHint = [] {
    if (THoverHints *hints = MainHoverHints()) hints->ClearHint();
  };
}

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
    const TPicture &picture = canvas->DocumentPicture();
    const auto draw = [&picture](QPainter &p) { PlayPicture(p, picture, 0, 0, 1.0, 1.0); };
    // A selection wider or taller than an export may be goes as its drawing only: its bitmap
    // would take gigabytes in a large document.
    if (picture.Width > kMaxExportSide || picture.Height > kMaxExportSide)
      PutDrawingOnClipboard(QSize(picture.Width + 1, picture.Height + 1), draw);
    else
      PutPictureOnClipboard(canvas->PictureImage(), draw);
  };
  h.SelectionCleared = [] { EndCanvasPress(); };
  h.DraggingEnded = [] { EndCanvasDrag(); };
  h.SetEditingEnabled = [this](bool value) { SetEditingEnabled(value); };
  h.DiscardCompiledProgram = [](bool onlyWhenCompiled) {
    if (run && !(onlyWhenCompiled && run->Kompilator.IsEmpty())) run->Model.DiscardCompiledProgram();
  };
  h.EndRunningProgram = [this] {
    if (run && run->Kompilator.Running) ActionZakonczWykonywanieExecute();
  };
  h.RefuseEdit = [this] {
    if (!run || !run->Overlay.Running()) return false;
    StartEditRefusedBlink();
    return true;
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
