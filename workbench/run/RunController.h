// The run controller: the program's one compiler and interpreter, the pacing of a run, and the
// widgets that show the run model's states (the model itself knows no widget).
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "language/KompilatorVX.h"
#include "workbench/canvas/CanvasAnalysis.h"
#include "workbench/run/RunWindow.h"
#include "workbench/runmodel/RunModel.h"

class QAction;
class QTimer;

namespace quilo {

// The document and drawing side of a run, bound by their owners; unset hooks do nothing.
struct TRunHooks {
  // The active document's blocks (null: no document) and its breakpoints.
  std::function<const TBlockArray *()> Blocks;
  std::function<TBreakPointArray()> BreakPoints;
  std::function<void(uint8_t mode)> RenderDocument;
  std::function<void()> ClearSelection;
  std::function<void()> HideBlockEditor;  // the block text editor shown with no block
  // The number-conversion toolbar: value text, source base, target base.
  std::function<void(const std::string &text, int32_t fromBase, int32_t toBase)> ShowConversion;
};

class Trun : public QObject, public TRunView {
  Q_OBJECT
  std::unique_ptr<TKompilatorVX> kompilator_;

 public:
  Trun(TRunWindow *window, QObject *parent);
  ~Trun() override;

  QTimer *Timer;  // owned by the application object
  TKompilatorVX &Kompilator;
  // What the compiled program shows on the flowchart.
  TCompilerOverlay Overlay;
  TRunHooks Hooks;
  // When to compile, what the states enable, the deferred clear.
  TRunModel Model;

  void TimerTick();
  void KompilatorStateChange(TObject *Sender, uint8_t State);
  void KompilatorVariableChange(TObject *Sender, int32_t Index);
  void KompilatorStep(TObject *Sender, uint8_t Kind);
  void KompilatorConversion(TObject *Sender, int32_t FromBase, int32_t ToBase, const std::string &Text);
  void KompilatorPoll(TObject *Sender);

  // Writes the variable changes gathered since the last call into the variable list.
  void FlushVariableList();
  // Discards the compiled program; inside a step it ends the run and clears once the step returns.
  void DiscardCompiledProgram() { Model.DiscardCompiledProgram(); }
  // Runs what was deferred while a step was under way; called when the outermost step returns.
  void FinishDeferred() { Model.FinishDeferred(); }
  // False while no document is active: no run action is enabled then.
  bool DocumentActive() const { return Model.DocumentActive(); }
  void SetDocumentActive(bool value) { Model.SetDocumentActive(value); }
  // Without highlighting, pending events are processed at most this often during a run.
  static constexpr int kEventIntervalMs = 10;

  // The model's view: the main window's widgets and the analysis panel.
  const TBlockArray *Blocks() override;
  TBreakPointArray BreakPoints() override;
  const std::vector<TPlugInEntry> &Extensions() override;
  TRunPanel *Panel() override;
  void StateReported(TKompilatorState state) override;
  void SetRunAction(TRunAction action, bool enabled) override;
  void ShowStatusMessage(const std::string &msg) override;
  void ShowDesignMode() override;
  void ShowAnalysisMode() override;
  void RenderDocument() override;
  void ShowAnalysisPanel() override;
  void ClearSelection() override;
  void HideBlockEditor() override;
  void SwitchHighlightingOn() override;
  void ShowVariables() override { FlushVariableList(); }
  void InputOutput(const std::string &value, const std::string &name, bool isOutput, bool &finish,
                   std::string &answer) override;

 private:
  void StopTimer();
  // Processes pending events and shows the variables gathered, at most every kEventIntervalMs.
  void LookAtEvents();
  // A continuous run without highlighting needs no step event: the interpreter then polls and
  // gathers variable changes, and keeps to its quick path. Decided at the start of a continuous
  // run and again whenever events were processed (highlighting may have been switched).
  void ChooseRunEvents();
  bool continuousRun_ = false;  // between the report of a continuous run and the next report
  TRunWindow *window_;
  std::vector<int32_t> dirtyVariables_;
  std::vector<uint8_t> dirtyMark_;
  int64_t lastEvents_ = 0;
};

// The run controller of the program; made at the start of the main window's creation.
extern Trun *run;

}  // namespace quilo
