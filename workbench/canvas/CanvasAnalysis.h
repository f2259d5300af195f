// The compiler's fields as the flowchart shows them: run position, chosen error, warning,
// command and breakpoint, and whether editing is refused.
#pragma once

#include "language/KompilatorVX.h"
#include "workbench/canvas/FlowchartRender.h"

namespace quilo {

// Adapter that gives the renderer the compiler's state through TAnalysisOverlay. It only reads a
// compiler it does not own. With no compiler, the counts are zero, the selections are -1, the
// position is kProgramEnded, and it reports not running and empty.
class TCompilerOverlay : public TAnalysisOverlay {
 public:
  explicit TCompilerOverlay(const TKompilatorVX *compiler = nullptr) : Compiler(compiler) {}
  void SetCompiler(const TKompilatorVX *compiler) { Compiler = compiler; }

  int32_t ProgramCounter() const override { return Compiler ? Compiler->ProgramCounter : kProgramEnded; }
  int32_t CommandCount() const override { return Compiler ? Compiler->CommandCount() : 0; }
  int32_t CommandBlock(int32_t i) const override { return Command(i) ? Command(i)->BlockIndex : -1; }
  int32_t CommandLine(int32_t i) const override { return Command(i) ? Command(i)->Line : 0; }
  int32_t ErrorCount() const override { return Compiler ? static_cast<int32_t>(Compiler->Bledy.size()) : 0; }
  // Requires a compiler to be set and i below ErrorCount; no check is made here (the same holds
  // for the warning lookups).
  int32_t ErrorBlock(int32_t i) const override { return Compiler->Bledy[static_cast<size_t>(i)].BlockIndex; }
  int32_t ErrorCommand(int32_t i) const override { return Compiler->Bledy[static_cast<size_t>(i)].CommandIndex; }
  int32_t WarningCount() const override {
    return Compiler ? static_cast<int32_t>(Compiler->Ostrzezenia.size()) : 0;
  }
  int32_t WarningBlock(int32_t i) const override { return Compiler->Ostrzezenia[static_cast<size_t>(i)].BlockIndex; }
  int32_t WarningCommand(int32_t i) const override {
    return Compiler->Ostrzezenia[static_cast<size_t>(i)].CommandIndex;
  }
  int32_t SelectedError() const override { return Compiler ? Compiler->SelectedError : -1; }
  int32_t SelectedWarning() const override { return Compiler ? Compiler->SelectedWarning : -1; }
  int32_t SelectedCommand() const override { return Compiler ? Compiler->SelectedCommand : -1; }
  bool BreakPointSelected() const override { return Compiler && Compiler->BreakPointSelected; }
  int32_t SelectedBreakPointBlock() const override { return Compiler ? Compiler->SelectedBreakPointBlock : -1; }
  int32_t SelectedBreakPointLine() const override { return Compiler ? Compiler->SelectedBreakPointLine : 0; }
  // Editing waits for as long as a step is under way, not only in a continuous run.
  bool Running() const override { return Compiler && (Compiler->Running || Compiler->InsideStep()); }
  bool IsEmpty() const override { return !Compiler || Compiler->IsEmpty(); }

 private:
  // Null when there is no compiler or the index lies outside 0 to CommandCount() - 1.
  const Trozkaz *Command(int32_t i) const {
    if (!Compiler || i < 0 || i >= Compiler->CommandCount()) return nullptr;
    return &Compiler->Rozkazy[static_cast<size_t>(i)];
  }
  const TKompilatorVX *Compiler;
};

}  // namespace quilo
