// The run controller: the program's one compiler and interpreter, its event handlers, the pacing
// of a run and what the run shows on the flowchart.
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

class QAction;
class QTimer;

namespace quilo {

class Tmain;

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

class Trun : public QObject {
  Q_OBJECT
 public:
  explicit Trun(Tmain *window);
  ~Trun() override;

  QTimer *Timer;  // owned by the application object
  TKompilatorVX &Kompilator;
  // What the compiled program shows on the flowchart.
  TCompilerOverlay Overlay;
  TRunHooks Hooks;

  void TimerTick();
  void KompilatorStateChange(TObject *Sender, uint8_t State);
  void KompilatorVariableChange(TObject *Sender, int32_t Index);
  void KompilatorStep(TObject *Sender, uint8_t Kind);
  void KompilatorConversion(TObject *Sender, int32_t FromBase, int32_t ToBase, const std::string &Text);

  // Writes the variable changes gathered since the last call into the variable list.
  void FlushVariableList();
  // Discards the compiled program; inside a step it ends the run and clears once the step returns.
  void DiscardCompiledProgram();
  // Runs what was deferred while a step was under way; called when the outermost step returns.
  void FinishDeferred();
  // False while no document is active: no run action is enabled then.
  bool DocumentActive() const { return documentActive_; }
  void SetDocumentActive(bool value) { documentActive_ = value; }
  // Without highlighting, pending events are processed at most this often during a run.
  static constexpr int kEventIntervalMs = 10;

 private:
  void SetRunActions(std::initializer_list<QAction *> on, std::initializer_list<QAction *> off);
  void StopTimer();
  std::unique_ptr<TKompilatorVX> kompilator_;
  Tmain *window_;
  std::vector<int32_t> dirtyVariables_;
  std::vector<uint8_t> dirtyMark_;
  bool clearPending_ = false;
  bool documentActive_ = true;
  int64_t lastEvents_ = 0;
};

// The run controller of the program; made at the start of the main window's creation.
extern Trun *run;

}  // namespace quilo
