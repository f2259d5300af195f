// The state of the flowchart that the canvas draws and edits: the active document's blocks, the
// selection, the tool, and the view (offsets, zoom, extents). The workbench state is one; the
// canvas takes it by reference, and tests and benchmarks make one of their own.
#pragma once

#include <cstdint>

#include "language/BlockRecords.h"

namespace quilo {

struct TCanvasState {
  TCanvasState() = default;
  TCanvasState(const TCanvasState &) = default;
  TCanvasState &operator=(const TCanvasState &) = default;
  virtual ~TCanvasState() = default;

  TBlockArray Bloki;
  int32_t ActiveDocument = 0;  // 1-based, 0 none
  int32_t CurrentBlock = -1;
  int32_t MultiSelection = 0;
  int32_t SelectionCount = 0;
  int32_t SelectionLeft = 0, SelectionTop = 0, SelectionRight = 0, SelectionBottom = 0;
  int32_t GridSize = 5;
  int32_t EditTool = 0;  // a TEditTool
  bool DocumentResetting = false;
  int32_t DocMinX = 0, DocMaxX = 0, DocMinY = 0, DocMaxY = 0;
  int32_t DocWidth = 0, DocHeight = 0;
  int32_t OffsetX = 0, OffsetY = 0;
  double ZoomPercent = 100.0;

  // The active document's breakpoints (null or empty: none).
  virtual TBreakPointArray ActiveBreakPoints() const { return nullptr; }
};

}  // namespace quilo
