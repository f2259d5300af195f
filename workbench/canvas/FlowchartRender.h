// Recording of the flowchart picture: blocks, texts (which settle the block sizes), links,
// overlays, selection marks, drag feedback and breakpoint marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "workbench/canvas/CanvasGeometry.h"
#include "workbench/canvas/CanvasPicture.h"
#include "workbench/document/CanvasState.h"

namespace quilo {

enum TRenderMode : uint8_t { rmScreen = 0, rmScreenRunning = 1, rmDocument = 5, rmSelection = 6 };

constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clBlue = 0xFF0000, clGreen = 0x008000,
                 clRed = 0x0000FF, clSilver = 0xC0C0C0, clGray = 0x808080, clHighlight = 0xF0AA28,
                 clNoteFill = 0xE6FFEA, clNoteArrow = 0xE0F1EF, clNavigatorView = 0xC66931;

// What the compiled program shows on the flowchart. The default is "nothing compiled".
class TAnalysisOverlay {
 public:
  virtual ~TAnalysisOverlay() = default;
  virtual int32_t ProgramCounter() const { return kProgramEnded; }
  virtual int32_t CommandCount() const { return 0; }
  virtual int32_t CommandBlock(int32_t) const { return -1; }
  virtual int32_t CommandLine(int32_t) const { return 0; }
  virtual int32_t ErrorCount() const { return 0; }
  virtual int32_t ErrorBlock(int32_t) const { return -1; }
  virtual int32_t ErrorCommand(int32_t) const { return -1; }
  virtual int32_t WarningCount() const { return 0; }
  virtual int32_t WarningBlock(int32_t) const { return -1; }
  virtual int32_t WarningCommand(int32_t) const { return -1; }
  virtual int32_t SelectedError() const { return -1; }
  virtual int32_t SelectedWarning() const { return -1; }
  virtual int32_t SelectedCommand() const { return -1; }
  virtual bool BreakPointSelected() const { return false; }
  virtual int32_t SelectedBreakPointBlock() const { return -1; }
  virtual int32_t SelectedBreakPointLine() const { return 0; }
  virtual bool Running() const { return false; }
  virtual bool IsEmpty() const { return true; }
};

// Extents of the blocks, as the document measuring does them (without the change mark).
void MeasureExtents(TCanvasState &m);

// Values of PressState.
enum TPressState : int32_t {
  kPressNone = 0,
  kPressHeld = 1,       // on a block, on empty space, or placing
  kPressGroupMove = 2,  // inside the multi-selection box
};

// Mouse-editing state read by the drawing.
struct TEditorState {
  int32_t PressState = kPressNone;
  int32_t Dragging = 0;
  TIntPoint PressPixel;
  TIntPoint PressPoint;
  TIntRect TrackRect;
  bool BreakpointClicked = false;
  int32_t Panning = 0;
  int32_t SavedTool = 0;  // a TEditTool
  bool MouseMoved = false;
};

// The text anchor of the block editor: keeps an edited block centred.
struct TTextAnchor {
  int32_t AnchorX = -1, AnchorY = -1, AnchorWidth = -1, AnchorHeight = -1, AnchorBlock = -1;
};

struct TViewSwitches {
  bool ShowNodes = true;        // "Show/hide nodes"
  bool SimpleLinks = true;      // "Simple links"
  bool HelperNodeTool = false;  // the "Helper node" tool is checked
};

// The measured size of a block's text, kept between calls for the block at the same index.
struct TTextSizeMemo {
  uint64_t Key = 0;  // the text, its font and the measurer; 0 never measured
  int32_t Width = 0;
  int32_t Height = 0;
};

// State kept by the drawing between calls.
struct TRenderMemory {
  int32_t LineHeight = 0;
  TIntRect LastTrackRect;
  int32_t LastTrackValid = 0;
  std::vector<TTextSizeMemo> TextSizes;
};

struct TRenderContext {
  TCanvasState &Model;
  TEditorState &Editor;
  TRenderMemory &Memory;
  const TTextAnchor &Anchor;
  const TViewSwitches &Switches;
  const TAnalysisOverlay &Analysis;
  std::function<bool(int32_t)> IsInClipboard;
};

// How much of the drawing a record keeps, and what it tells besides the picture.
struct TRecordScope {
  // The screen's part of the document (document units): a block whose shape, text, marks and
  // links all lie outside it is not recorded, though its size settles all the same. Null:
  // everything is recorded. The whole-document modes (5 and 6) always record everything.
  const TIntRect *Only = nullptr;
  // Set by the record: equal keys stand for equal drawings, of the parts left out too.
  uint64_t Key = 0;
  // Texts whose font would be played below MinTextPixels pixels at TextScale are left out.
  double TextScale = 1.0;
  int32_t MinTextPixels = 0;
  // Between two blocks, once the picture holds FlushCommands commands, Flush is given it to play
  // and it is emptied: a record of any size then needs little memory. The caller plays the rest.
  size_t FlushCommands = 0;
  std::function<void(const TPicture &)> Flush;
};

// Steps 1 to 7 of a render: records the picture (blocks get their sizes from their texts).
// True when a block got a new size.
bool RecordDocument(TRenderContext &ctx, uint8_t mode, TPicture &picture, TTextMetrics &metrics,
                    TRecordScope *scope = nullptr);

int32_t LayoutBlockText(TRenderContext &ctx, uint8_t mode, TCanvasRecorder &canvas, int32_t index,
                        int32_t x, int32_t y, int32_t w, int32_t h, int32_t kind,
                        const std::string &text, int32_t &newHeight);
// Where the drawing puts a block's link (`second`: Link2) to `target`, in document coordinates:
// the ends of ComputeLinkEndpoints, except that a condition's links leave from its left ("No")
// and right ("Yes") points and a link into a condition ends at the middle of its top edge.
TLinkEnds DrawnLinkEnds(const Tobj &source, bool second, const Tobj &target, bool showNodes);
void DrawLink(TCanvasRecorder &canvas, uint8_t style, int32_t sourceIndex, double x1, double y1,
              double x2, double y2, int32_t targetIndex, bool simpleLinks, int32_t gridSize);
void DrawArrowHead(TCanvasRecorder &canvas, uint8_t style, double x1, double y1, double x2,
                   double y2, int32_t gridSize);

}  // namespace quilo
