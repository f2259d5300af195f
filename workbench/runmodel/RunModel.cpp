/*
 * Maps the interpreter's state reports onto the run actions and the view, and drives the
 * interpreter for each run action. The constructor installs the model's handlers on the
 * interpreter's state and input/output events, and the destructor clears them. StateChanged looks
 * the state up in kRunStateTable to set the actions, then tells the view what to show. Most
 * actions refuse while Busy and end with FinishDeferred, which performs a clear that
 * DiscardCompiledProgram deferred during a step.
 */
#include "workbench/runmodel/RunModel.h"

namespace quilo {

namespace {

// Names for the cells of the table, so each row reads as its nine columns.
constexpr bool on = true, off = false;

}  // namespace

// Columns: compile, run, step over, pause, resume, next instruction, next block,
// next micro-instruction, end.
const std::array<TRunStateRow, 7> kRunStateTable = {{
    {ksCleared, false, {}},
    {ksStopped, true, {on, on, on, off, off, off, off, off, off}},
    {ksRunning, true, {off, off, off, on, off, off, off, off, on}},
    {ksPaused, true, {on, on, on, off, on, on, on, on, on}},
    {ksReady, true, {on, on, on, off, on, on, on, on, on}},
    {ksBreakPoint, true, {on, on, on, off, on, on, on, on, on}},
    {ksError, false, {}},
}};

// Linear search over the seven rows; a code not in the table gives null, and StateChanged then
// leaves the actions as they are.
const TRunStateRow *RunStateRow(TKompilatorState state) {
  for (const TRunStateRow &row : kRunStateTable)
    if (row.State == state) return &row;
  return nullptr;
}

// The default view offers no extensions; the function-local static keeps the returned reference
// valid.
const std::vector<TPlugInEntry> &TRunView::Extensions() {
  static const std::vector<TPlugInEntry> kNone;
  return kNone;
}

TRunModel::TRunModel(TKompilatorVX &kompilator, TRunView &view) : Kompilator(kompilator), view_(view) {
  // The destructor sets both events back to null, so the interpreter does not call into a
  // destroyed model.
  Kompilator.OnStateChange = [this](TObject *, TKompilatorState state) { StateChanged(state); };
  Kompilator.OnInputOutput = [this](TObject *, const std::string &value, const std::string &name, bool isOutput,
                                    bool &finish, std::string &answer) {
    // A read or write is a stop: variables, flowchart and listing are brought up to date before
    // the view handles the exchange.
    ShowStop();
    view_.InputOutput(value, name, isOutput, finish, answer);
  };
}

TRunModel::~TRunModel() {
  Kompilator.OnStateChange = nullptr;
  Kompilator.OnInputOutput = nullptr;
}

void TRunModel::ShowStop() {
  view_.ShowVariables();
  view_.RenderDocument();
  if (TRunPanel *panel = view_.Panel()) panel->RepaintListing();
}

// Each action is also gated by documentActive_, so with no document all come out disabled whatever
// the row says.
void TRunModel::SetActions(const TRunActionStates &enabled) {
  for (size_t i = 0; i < kRunActionCount; ++i)
    view_.SetRunAction(static_cast<TRunAction>(i), enabled[i] && documentActive_);
}

void TRunModel::DisableAll() {
  for (size_t i = 0; i < kRunActionCount; ++i) view_.SetRunAction(static_cast<TRunAction>(i), false);
}

void TRunModel::StateChanged(TKompilatorState state) {
  // Stored before the view hears of the state, so AtBreakPoint already holds during StateReported.
  lastState_ = state;
  view_.StateReported(state);
  TRunPanel *panel = view_.Panel();
  // The cleared and error rows have SetsActions false, so those reports leave the actions
  // untouched.
  if (const TRunStateRow *row = RunStateRow(state); row && row->SetsActions) SetActions(row->Enabled);
  switch (state) {
    case ksCleared:
      if (panel) {
        panel->SelectTab(TRunTab::Algorithm);
        panel->ClearLists();
        panel->HideErrors();
      }
      view_.ShowStatusMessage("");
      view_.ShowDesignMode();
      if (panel) panel->ResetTreeView();
      break;
    case ksStopped:
      ShowStop();
      if (panel) panel->ResetTreeView();
      // A continuous run reports its error before it stops: the error stays the last word.
      if (Kompilator.IsFinished())
        view_.ShowStatusMessage(Kompilator.HasErrors() ? "!Error during algorithm execution." : "Algorithm completed.");
      else
        view_.ShowAnalysisMode();
      break;
    case ksRunning:
      view_.ShowStatusMessage(">Algorithm running.");
      view_.ShowAnalysisMode();
      break;
    case ksPaused:
    case ksReady:
    case ksBreakPoint:
      // Ready skips ShowStop; a pause or breakpoint refreshes the stop display first.
      if (state != ksReady) ShowStop();
      view_.ShowAnalysisMode();
      if (state == ksBreakPoint) {
        view_.ShowStatusMessage("#Breakpoint.");
        // The interpreter leaves its run flag to this handler: the run stands until Run.
        Kompilator.Running = false;
      }
      break;
    case ksError:
      view_.ShowStatusMessage("!Error during algorithm execution.");
      if (panel) panel->ShowErrors();
      ShowStop();
      if (panel) panel->ResetTreeView();
      view_.ShowAnalysisMode();
      view_.ShowAnalysisPanel();
      break;
    default: break;
  }
}

bool TRunModel::Compile() {
  TRunPanel *panel = view_.Panel();
  if (panel) {
    panel->SelectTab(TRunTab::Algorithm);
    panel->HideErrors();
  }
  // With no active document the compilation gets an empty block array; the static outlives the
  // call.
  static const TBlockArray kNoBlocks;
  const TBlockArray *blocks = view_.Blocks();
  const bool ok = Kompilator.Kompiluj(blocks ? *blocks : kNoBlocks, view_.BreakPoints(), view_.Extensions());
  // Recorded on every attempt; warnings alone still count as success but bring the errors list
  // forward.
  compileFailed_ = !ok;
  if (!ok) {
    if (panel) panel->ShowErrors();
    view_.ShowAnalysisPanel();
    view_.ShowStatusMessage("!Errors during compilation.");
    return false;
  }
  if (!Kompilator.Ostrzezenia.empty()) {
    if (panel) panel->ShowErrors();
    view_.ShowStatusMessage("Compiled with warnings");
  } else {
    view_.ShowStatusMessage("Compiled");
  }
  if (panel) panel->ShowProgram();
  return true;
}

// Step 1 of a compilation: analysis mode, no selection, no block editor.
void TRunModel::EnterAnalysis() {
  view_.ShowAnalysisMode();
  view_.ClearSelection();
  view_.HideBlockEditor();
  if (TRunPanel *panel = view_.Panel()) panel->EndConsoleInput();
}

void TRunModel::CompileAction() {
  if (Busy()) return;
  EnterAnalysis();
  // The interpreter is reset only after a successful compilation.
  if (Compile()) Kompilator.Reset();
  FinishDeferred();
}

void TRunModel::RunAction() {
  if (Busy()) return;
  EnterAnalysis();
  // A pause or breakpoint leaves the program neither finished nor in error, so Run continues it
  // without recompiling; a failed compilation returns before FinishDeferred.
  if (Kompilator.IsFinished() || Kompilator.IsEmpty() || Kompilator.HasErrors()) {
    if (!Compile()) return;
    Kompilator.Reset();
  }
  Kompilator.Uruchom();
  FinishDeferred();
}

void TRunModel::StepOverAction() {
  if (Busy()) return;
  EnterAnalysis();
  // Unlike Run, step over always recompiles, and starts stepping only when that succeeded.
  if (Compile()) Kompilator.UruchomKrokPoKroku();
  FinishDeferred();
}

// Not gated by Busy and defers nothing: the pause is passed straight to the interpreter.
void TRunModel::PauseAction() { Kompilator.Wstrzymaj(); }

void TRunModel::ResumeAction() {
  if (Busy()) return;
  Kompilator.Uruchom();
  FinishDeferred();
}

void TRunModel::EndAction() {
  // Also not gated by Busy; a waiting console read is closed before execution ends.
  if (TRunPanel *panel = view_.Panel()) panel->EndConsoleInput();
  Kompilator.ZakonczWykonywanie();
  FinishDeferred();
}

// Calls the chosen step through a member pointer; its bool result is ignored.
void TRunModel::StepAction(bool (TKompilatorVX::*step)(), bool showTree) {
  if (Busy()) return;
  view_.SwitchHighlightingOn();
  (Kompilator.*step)();
  if (showTree) {
    if (TRunPanel *panel = view_.Panel()) panel->SelectTab(TRunTab::Tree);
    view_.ShowAnalysisPanel();
  }
  FinishDeferred();
}

void TRunModel::NextMicroInstructionAction() { StepAction(&TKompilatorVX::NastepnaMikroInstrukcja, true); }

void TRunModel::NextInstructionAction() { StepAction(&TKompilatorVX::NastepnaInstrukcja, false); }

void TRunModel::NextBlockAction() { StepAction(&TKompilatorVX::NastepnyBlok, false); }

void TRunModel::DiscardCompiledProgram() {
  // Inside a step the program is ended now and cleared later, by FinishDeferred once the step has
  // returned.
  if (Kompilator.InsideStep()) {
    Kompilator.ZakonczWykonywanie();
    clearPending_ = true;
    return;
  }
  Kompilator.Clear();
}

void TRunModel::FinishDeferred() {
  // Does nothing while a step is under way, so the deferred clear waits for a call made after the
  // outermost step.
  if (Kompilator.InsideStep()) return;
  if (clearPending_) {
    clearPending_ = false;
    Kompilator.Clear();
  }
  if (!documentActive_) DisableAll();
}

void TRunModel::EditingEnabled(bool value) {
  // Set before discarding, so any state report the discard causes already sees no document and
  // enables nothing.
  documentActive_ = value;
  if (!value) {
    DiscardCompiledProgram();
    DisableAll();
  } else {
    // Only run, step over and compile come on; the others wait for a state report.
    for (TRunAction a : {TRunAction::Run, TRunAction::StepOver, TRunAction::Compile}) view_.SetRunAction(a, true);
  }
}

}  // namespace quilo
