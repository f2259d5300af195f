// The canvas state of a test of its own: one open document, whose breakpoints the test sets.
#pragma once

#include "language/BlockRecords.h"
#include "workbench/document/CanvasState.h"

namespace quilo::test {

struct TTestCanvasState : TCanvasState {
  TTestCanvasState() { ActiveDocument = 1; }
  TBreakPointArray BreakPoints = MakeBreakPointArray();
  TBreakPointArray ActiveBreakPoints() const override { return BreakPoints; }
};

}  // namespace quilo::test
