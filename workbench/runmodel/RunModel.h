// The run without widgets: when to compile before running, what follows a breakpoint stop, the
// deferred clear and the enabled states of the run actions. It drives the one interpreter and
// tells a TRunView what to show; the workbench maps that to its widgets, quilo-run to a terminal.
// No Qt here: the build gives this folder a target of its own that does not link Qt.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "language/KompilatorVX.h"

namespace quilo {

// The nine run actions, in the order of the action table.
enum class TRunAction : uint8_t {
  Compile,               // ActionKompiluj
  Run,                   // ActionUruchom
  StepOver,              // ActionUruchomKrokPoKroku
  Pause,                 // ActionWstrzymaj
  Resume,                // ActionWznowWykonywanie
  NextInstruction,       // ActionNastepnaInstrukcja
  NextBlock,             // ActionNastepnyBlok
  NextMicroInstruction,  // ActionNastepnaMikroInstrukcja
  End,                   // ActionZakonczWykonywanie
};
inline constexpr size_t kRunActionCount = 9;

// Enabled or not, indexed by TRunAction.
using TRunActionStates = std::array<bool, kRunActionCount>;

// One row per interpreter state: whether the report sets the run actions, and which are then on.
struct TRunStateRow {
  TKompilatorState State;
  bool SetsActions;  // false: the actions keep their state
  TRunActionStates Enabled;
};
extern const std::array<TRunStateRow, 7> kRunStateTable;

// The row of a state; null for a code that is no state.
const TRunStateRow *RunStateRow(TKompilatorState state);

// Tabs of the analysis panel that the run chooses.
enum class TRunTab : uint8_t { Algorithm = 1, Tree = 2 };

// What the analysis panel offers the run; the panel implements it.
class TRunPanel {
 public:
  virtual ~TRunPanel() = default;
  virtual void EndConsoleInput() = 0;
  virtual void SelectTab(TRunTab tab) = 0;
  virtual bool TreeTabSelected() const = 0;
  // Empties the errors list, the listing and the pseudocode.
  virtual void ClearLists() = 0;
  // "Errors and warnings": detached; or attached, in front and filled from the interpreter.
  virtual void HideErrors() = 0;
  virtual void ShowErrors() = 0;
  // The listing and the pseudocode of the compiled program.
  virtual void ShowProgram() = 0;
  virtual void RepaintListing() = 0;
  virtual void ResetTreeView() = 0;
  // Selects the command's line in the listing and shows its tree, as a click on it does.
  virtual void ShowCommandTree(int32_t command) = 0;
};

// Everything a run shows or needs from its owner; unimplemented parts do nothing.
class TRunView {
 public:
  virtual ~TRunView() = default;
  // Sources of a compilation: the active document's blocks (null: none), its breakpoints and
  // the loaded extensions.
  virtual const TBlockArray *Blocks() { return nullptr; }
  virtual TBreakPointArray BreakPoints() { return MakeBreakPointArray(); }
  virtual const std::vector<TPlugInEntry> &Extensions();
  // The panel the run writes to; null: none.
  virtual TRunPanel *Panel() { return nullptr; }

  // Every state report starts here, before the model acts on it.
  virtual void StateReported(TKompilatorState) {}
  virtual void SetRunAction(TRunAction, bool) {}
  virtual void ShowStatusMessage(const std::string &) {}
  virtual void ShowDesignMode() {}
  virtual void ShowAnalysisMode() {}
  virtual void RenderDocument() {}
  virtual void ShowAnalysisPanel() {}
  virtual void ClearSelection() {}
  virtual void HideBlockEditor() {}
  // The three step actions show each step: highlighting on, the registry untouched.
  virtual void SwitchHighlightingOn() {}
  // Shows the variables' current values (a continuous run gathers changes between its updates).
  virtual void ShowVariables() {}
  // A read (IsOutput false: Answer is the value typed) or a write of the running algorithm;
  // Finish as the interpreter's input/output event has it.
  virtual void InputOutput(const std::string & /*Value*/, const std::string & /*Name*/, bool /*IsOutput*/,
                           bool & /*Finish*/, std::string & /*Answer*/) {}
};

class TRunModel {
 public:
  // Takes the interpreter's state and input/output events; the view must outlive the model.
  TRunModel(TKompilatorVX &kompilator, TRunView &view);
  ~TRunModel();
  TRunModel(const TRunModel &) = delete;
  TRunModel &operator=(const TRunModel &) = delete;

  TKompilatorVX &Kompilator;

  // The state event's handler.
  void StateChanged(TKompilatorState state);
  // The last state reported (ksCleared before any).
  TKompilatorState LastState() const { return lastState_; }
  // The run stands at a breakpoint; Run continues it without compiling.
  bool AtBreakPoint() const { return lastState_ == ksBreakPoint; }

  // Compiles the active document into the interpreter and shows the result; true on success.
  bool Compile();
  // The last compilation failed (errors listed; nothing runs).
  bool CompileFailed() const { return compileFailed_; }
  // Compiling, starting and stepping wait while a step is under way.
  bool Busy() const { return Kompilator.InsideStep(); }

  // The run actions.
  void CompileAction();
  // Compiles first when nothing is compiled, the program has finished or the last compilation
  // failed; otherwise continues from the current command.
  void RunAction();
  void StepOverAction();
  void PauseAction();
  void ResumeAction();
  void EndAction();
  void NextMicroInstructionAction();
  void NextInstructionAction();
  void NextBlockAction();

  // Discards the compiled program; inside a step it ends the run and clears once the step returns.
  void DiscardCompiledProgram();
  // Runs what was deferred while a step was under way; called when the outermost step returns.
  void FinishDeferred();
  // False while no document is active: no run action is enabled then.
  bool DocumentActive() const { return documentActive_; }
  void SetDocumentActive(bool value) { documentActive_ = value; }
  // A document became active or inactive: discard and disable, or offer run, step over, compile.
  void EditingEnabled(bool value);

 private:
  void EnterAnalysis();
  // A step action: highlighting on, one step of the interpreter (its result unused) and, for the
  // micro-step, the "Tree" tab and the panel shown.
  void StepAction(bool (TKompilatorVX::*step)(), bool showTree);
  // At every stop (read, write, pause, breakpoint, end, error) the variable list, the marks of
  // the flowchart and the listing show where the run stands, highlighting or not.
  void ShowStop();
  void SetActions(const TRunActionStates &enabled);
  void DisableAll();
  TRunView &view_;
  TKompilatorState lastState_ = ksCleared;
  bool clearPending_ = false;
  bool compileFailed_ = false;
  bool documentActive_ = true;
};

}  // namespace quilo
