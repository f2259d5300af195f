// Run control: reset, continuous run, pause and stop, stepping by block, instruction and
// micro-instruction, the program counter and the breakpoint check.
#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "language/RunErrors.h"
#include "language/ValueRules.h"

namespace quilo {

// Defined in ImmediateEvaluation.cpp: a breakpoint condition evaluated from its cached parse.
Variant EvaluateBreakPointCondition(TKompilatorVX &k, const std::string &condition);

namespace {

// Marks the interpreter as inside a step for as long as the scope lasts.
struct StepScope {
  explicit StepScope(TKompilatorVX &k) : k(k) { ++k.StepDepth; }
  ~StepScope() { --k.StepDepth; }
  StepScope(const StepScope &) = delete;
  StepScope &operator=(const StepScope &) = delete;
  TKompilatorVX &k;
};

bool Fires(const Variant &v) {
  switch (v.Type()) {
    case VarType::Boolean: return v.Bool();
    case VarType::Integer: return v.Int() != 0;
    case VarType::Real: return v.Real() != 0;
    default: return false;  // "Error!" and other texts, or nothing
  }
}

// Any failure that escapes a step becomes a run-time error of the current command.
void ReportFailure(TKompilatorVX &k, const char *message) {
  try {
    k.RunTimeError(message);
  } catch (...) {
    // A handler that fails again while the error is reported must not leave the run flag set.
    k.Running = false;
  }
}

template <class F>
void Guarded(TKompilatorVX &k, F &&body) {
  Protected(body, [&](const char *message) { ReportFailure(k, message); });
}

bool StepInstruction(TKompilatorVX &k);

}  // namespace

void TKompilatorVX::AdvancePc() {
  Trozkaz &c = Rozkazy[ProgramCounter];
  int32_t next;
  if (c.BlockKind == bkWarunek) {
    bool yes;
    if (c.RootHoldsItsValue()) {
      const Variant &value = c.Tree()->Value;
      yes = value.IsBool() ? value.Bool() : ReadBoolean(value);
    } else {
      Variant v;
      c.EvaluateNode(c.Tree(), nullptr, v);
      yes = ReadBoolean(v);
    }
    next = yes ? c.Jump : c.Next;
  } else {
    next = c.Next;
  }
  ProgramCounter = next < 0 ? kProgramEnded : next;
}

void TKompilatorVX::CheckBreakPoints(bool &result) {
  TKompilatorVX &k = *this;
  if (!k.BreakPoints || k.BreakPoints->empty()) return;
  const TBreakPointArray points = k.BreakPoints;  // a handler may replace the document's array
  const int32_t pc = k.ProgramCounter;
  const Trozkaz &d = k.Rozkazy[pc];
  const int32_t block = d.BlockIndex, line = d.Line;
  // Arriving at the first command of a line enters it again, so a stop-on-entry breakpoint
  // there is checked anew; the following commands of the same line are not entries.
  const Trozkaz &before = k.Rozkazy[pc - 1];
  if (before.BlockIndex != block || before.Line != line) {
    k.LastBreakPointBlock = -1;
    k.LastBreakPointLine = -1;
  }
  for (size_t i = 0; i < points->size(); ++i) {
    const TBreakPoint bp = (*points)[i];
    if (!bp.Enabled || bp.BlockIndex != block || bp.Line != line) continue;
    if (!(bp.StopOnEntry && bp.BlockIndex == k.LastBreakPointBlock && bp.Line == k.LastBreakPointLine)) {
      if (Fires(EvaluateBreakPointCondition(k, bp.Condition))) {
        k.BreakPointHit = true;
        result = false;
      }
      if (k.ProgramCounter != pc) {
        // The condition failed and ended the run: that, not a stop, is what the run reports.
        k.BreakPointHit = false;
        return;
      }
    }
    k.LastBreakPointBlock = bp.BlockIndex;
    k.LastBreakPointLine = bp.Line;
  }
}

namespace {

bool StepInstruction(TKompilatorVX &k) {
  k.ResetSelection();
  bool result = true;
  if (k.ProgramCounter >= k.CommandCount() || k.ProgramCounter < 0) return false;
  StepScope scope(k);
  bool advanced = false;
  Guarded(k, [&] {
    Trozkaz &c = k.Rozkazy[k.ProgramCounter];
    if (c.SteppedPartWay()) {
      while (c.MicroStep()) {
      }
    } else {
      c.Execute();
    }
    if (k.ProgramCounter < k.CommandCount()) {
      k.AdvancePc();
      advanced = true;
    }
  });
  // A run-time error or a stop inside the command has already sent its own step event.
  if (!advanced) return result;
  Guarded(k, [&] {
    k.SendStep(skInstruction);
    if (k.Running && --k.PollCountdown <= 0) k.Poll();
    if (k.ProgramCounter > 0 && k.ProgramCounter < k.CommandCount()) k.CheckBreakPoints(result);
  });
  return result;
}

// The continuous run's stream: StepInstruction's work for command after command, in one
// protected region. True when the next command needs StepInstruction itself (it was stepped part
// way, or commands are not decoded); false when the run stops here as the loop of StepInstruction
// calls would have stopped.
bool RunStream(TKompilatorVX &k) {
  bool stop = false, slow = false;
  while (!stop && !slow && k.Running) Guarded(k, [&] { k.RunDecodedStream(stop, slow); });
  return slow && !stop && k.Running;
}

}  // namespace

void TKompilatorVX::Poll() {
  PollCountdown = kPollInterval;
  if (OnPoll) OnPoll(this);
}

void TKompilatorVX::Reset() {
  if (InsideStep()) return;
  ResetSelection();
  ZakonczWykonywanie();
  ProgramCounter = 0;
  for (Trozkaz &c : Rozkazy) {
    ResetTreeValues(c.Tree());
    c.ResetValues();
  }
  // Warnings are recorded again by the annotation; keeping the old ones would double them.
  ClearWarnings();
  AnnotateAll();
  if (!Bledy.empty()) {
    ZakonczWykonywanie();
    ProgramCounter = kProgramEnded;  // also with no command at all
  }
  SendState(ksReady);
}

bool TKompilatorVX::NastepnaInstrukcja() {
  if (InsideStep()) return false;
  return StepInstruction(*this);
}

bool TKompilatorVX::NastepnaMikroInstrukcja() {
  if (InsideStep()) return false;
  ResetSelection();
  StepScope scope(*this);
  bool result = false;
  Guarded(*this, [&] {
    if (ProgramCounter < 0 || ProgramCounter >= CommandCount()) return;
    Trozkaz &c = Rozkazy[ProgramCounter];
    // A command reached by whole instructions (a run stopped at a breakpoint, Next instruction)
    // may still hold a finished earlier pass of a loop: it starts afresh rather than count as done.
    if (c.NodesDone >= static_cast<int32_t>(c.Nodes.size())) c.ResetValues();
    const bool stepped = c.MicroStep();
    if (stepped && c.NodesDone < static_cast<int32_t>(c.Nodes.size())) {
      result = true;
      return;
    }
    if (ProgramCounter >= CommandCount()) return;  // the step ended the run
    AdvancePc();
    c.ResetValues();
    if (ProgramCounter < CommandCount()) {
      Rozkazy[ProgramCounter].ResetValues();
      result = true;
    }
  });
  Guarded(*this, [&] { SendStep(skMicroInstruction); });
  return result;
}

bool TKompilatorVX::NastepnyBlok() {
  if (InsideStep()) return false;
  ResetSelection();
  if (ProgramCounter < 0 || ProgramCounter >= CommandCount()) {
    ZakonczWykonywanie();
    return false;
  }
  Running = true;
  const int32_t block = Rozkazy[ProgramCounter].BlockIndex;
  bool result = true;
  {
    StepScope scope(*this);
    while (ProgramCounter >= 0 && ProgramCounter < CommandCount() &&
           Rozkazy[ProgramCounter].BlockIndex == block) {
      if (!StepInstruction(*this)) {
        result = false;
        break;
      }
    }
  }
  Running = false;
  return result;
}

void TKompilatorVX::Uruchom() {
  if (InsideStep()) return;
  ResetSelection();
  Running = true;
  try {
    SendState(ksRunning);
    BreakPointHit = false;
    StepScope scope(*this);
    while (RunStream(*this) && StepInstruction(*this) && Running) {
    }
  } catch (...) {
    Running = false;
    throw;
  }
  if (BreakPointHit) {
    SendState(ksBreakPoint);
    return;
  }
  if (Running) {
    Running = false;
    ZakonczWykonywanie();
    return;
  }
  Running = false;
  if (PendingState == psPause)
    SendState(ksPaused);
  else if (PendingState == psStop)
    SendState(ksStopped);
  PendingState = psNone;
}

void TKompilatorVX::Wstrzymaj() {
  if (Running) {
    Running = false;
    PendingState = psPause;
  } else {
    SendState(ksPaused);
  }
}

}  // namespace quilo
