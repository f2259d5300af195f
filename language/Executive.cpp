// Run control. Only what evaluation needs is here so far: ending a run, the index check and
// discarding the compiled program.
#include "language/ExtensionCalls.h"
#include "language/KompilatorVX.h"

namespace quilo {

void TKompilatorVX::ZakonczWykonywanie() {
  if (Running) {
    Running = false;
    PendingState = psStop;
  } else {
    SendState(ksStopped);
  }
  if (ProgramCounter >= 0 && ProgramCounter < CommandCount()) {
    Rozkazy[ProgramCounter]->NodesDone = kProgramEnded;
    ProgramCounter = kProgramEnded;
  }
  if (!Bledy.empty()) SendState(ksError);
  SendStep(skStop);
}

bool TKompilatorVX::CheckIndices() {
  const char *error = nullptr;
  if (Indices.empty()) {
    error = "Invalid array index";
  } else {
    for (int32_t i : Indices)
      if (i < 1) {
        error = "Out of bound table index.";
        break;
      }
  }
  if (!error) return true;
  RunTimeError(error);
  return false;
}

void TKompilatorVX::Clear() {
  if (InsideStep()) return;  // the step under way still uses the commands
  for (const TPlugInEntry &e : Rozszerzenia)
    if (e.Used) DllZakonczAlgorytm(e.Handle);
  ClearVariables();
  Rozkazy.clear();
  TreeChunks.Clear();
  Bledy.clear();
  ClearWarnings();
  ResetSelection();
  Rozszerzenia.clear();
  ConditionCache.clear();
  SendState(ksCleared);
}

}  // namespace quilo
