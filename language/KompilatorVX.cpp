/*
 * Builds and destroys commands and the compiler, and records errors and warnings. In expression
 * mode both become text lines in ExpressionErrors; otherwise they go into Bledy or Ostrzezenia,
 * tagged with the command's block. RunTimeError picks the command to blame, reports a failing
 * breakpoint condition, and ends the run.
 */
#include "language/KompilatorVX.h"

#include <utility>

namespace quilo {

Trozkaz::~Trozkaz() { ClearTree(); }

// The TObject base is built fresh rather than moved. The node list and decoded form are moved, and
// the plain fields are copied, so the moved-from command keeps its plain fields.
Trozkaz::Trozkaz(Trozkaz &&o) noexcept
    : TObject(),
      Nodes(std::move(o.Nodes)),
      NodesDone(o.NodesDone),
      Next(o.Next),
      Jump(o.Jump),
      BlockKind(o.BlockKind),
      BlockIndex(o.BlockIndex),
      Line(o.Line),
      Column(o.Column),
      Length(o.Length),
      TextAt(o.TextAt),
      Owner(o.Owner),
      Decoded(std::move(o.Decoded)) {}

TKompilatorVX::TKompilatorVX() : FallbackInstance(std::make_unique<TInstancjaZmiennej>()) { NothingToRun.shared = true; }

TKompilatorVX::~TKompilatorVX() { Clear(); }

void TKompilatorVX::AddError(const std::string &message, int32_t commandIndex) {
  if (ExpressionMode) {
    // In expression mode, errors and warnings share one text, with a carriage return before each
    // line after the first, e.g. "Error: a\rWarning: b".
    if (!ExpressionErrors.empty()) ExpressionErrors += '\r';
    ExpressionErrors += "Error: ";
    ExpressionErrors += message;
    return;
  }
  // An index at or past the end of the command list is dropped. A negative index is still
  // recorded, with block -1.
  if (commandIndex < CommandCount()) {
    TBlad e;
    e.Message = message;
    e.CommandIndex = commandIndex;
    e.BlockIndex = commandIndex < 0 ? -1 : Rozkazy[commandIndex].BlockIndex;
    Bledy.push_back(std::move(e));
  }
}

void TKompilatorVX::AddWarning(const std::string &message, int32_t commandIndex) {
  if (ExpressionMode) {
    if (!ExpressionErrors.empty()) ExpressionErrors += '\r';
    ExpressionErrors += "Warning: ";
    ExpressionErrors += message;
    return;
  }
  if (WarningListFull()) {
    ++WarningsNotListed;
    return;
  }
  TOstrzezenie w;
  w.Message = message;
  w.CommandIndex = commandIndex;
  // A command index beyond the list (the ended program counter) names no block.
  w.BlockIndex = commandIndex >= 0 && commandIndex < CommandCount() ? Rozkazy[commandIndex].BlockIndex : -1;
  Ostrzezenia.push_back(std::move(w));
}

void TKompilatorVX::RunTimeError(const std::string &message) {
  // When a step has already ended the run, StepCommand still names the command that failed, so the
  // error is charged to it.
  const int32_t command = ProgramCounter == kProgramEnded && StepCommand >= 0 ? StepCommand : ProgramCounter;
  // The failed condition ends the run: it is reported as the run's error, not only as a line of
  // the evaluation's own (which the check does not show).
  if (BreakPointCondition) ReportConditionFailure(message, command, false);
  AddError(message, command);
  ZakonczWykonywanie();
}

void TKompilatorVX::ReportConditionFailure(const std::string &message, int32_t command, bool warning) {
  // Expression mode is switched off for the call, so the failure lands in Bledy or Ostrzezenia
  // rather than in ExpressionErrors, and is restored afterwards. BreakPointCondition must not be
  // null here.
  const bool mode = ExpressionMode;
  ExpressionMode = false;
  const std::string text = "Breakpoint condition \"" + *BreakPointCondition + "\": " + message;
  if (warning) AddWarning(text, command);
  else AddError(text, command);
  ExpressionMode = mode;
}

const char *StateName(TKompilatorState s) {
  switch (s) {
    case ksStopped: return "ksStopped";
    case ksPaused: return "ksPaused";
    case ksRunning: return "ksRunning";
    case ksReady: return "ksReady";
    case ksError: return "ksError";
    case ksBreakPoint: return "ksBreakPoint";
    case ksCleared: return "ksCleared";
  }
  return "?";
}

const char *StepName(TStepKind s) {
  switch (s) {
    case skInstruction: return "skInstruction";
    case skMicroInstruction: return "skMicroInstruction";
    case skStop: return "skStop";
  }
  return "?";
}

}  // namespace quilo
