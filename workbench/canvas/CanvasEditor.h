// Mouse editing of the flowchart: press, move and release, the tools, the grid, alignment and
// the accessors of the block text editor. No Qt: the window side is reached through hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "workbench/canvas/CanvasGeometry.h"
#include "workbench/canvas/FlowchartRender.h"

namespace quilo {

enum class TMouseButton : uint8_t { Left, Right, Middle };

// Values of EditTool: select and move, place a block of a kind (the kind's code), or pan.
enum TEditTool : int32_t {
  kToolSelect = 0,
  kToolStart = bkStart,
  kToolEnd = bkKoniec,
  kToolProcessing = bkPrzetwarzanie,
  kToolCondition = bkWarunek,
  kToolHelperNode = bkWezel,
  kToolInputOutput = bkWeWY,
  kToolNote = bkNotatka,
  kToolPan = 10,
};

// The tool actions of the main window, in menu and toolbar order; each is checkable in one group
// and has Ctrl with its digit as shortcut.
struct TToolRow {
  TEditTool Tool;
  const char *Action;  // objectName
  const char *Caption;
  char Digit;
  const char *Hint;
};
inline constexpr TToolRow kToolTable[] = {
    {kToolPan, "ActionPrzesunObszarRoboczy", "Move the work area", '1', "Move the work area"},
    {kToolSelect, "ActionWybieranie", "Block selection and moving", '2', "Block selection and moving"},
    {kToolStart, "ActionBlokRozpoczynajacy", "Program start block", '3', "Start\nAlgorithm start block"},
    {kToolEnd, "ActionBlokKonczacy", "Program ending block", '4', "End\nAlgorithm end block"},
    {kToolProcessing, "ActionBlokPrzetwarzaniaDanych", "Data processing block", '5', "Data processing"},
    {kToolCondition, "ActionBlokWarunkowy", "&Conditional block", '6', "&Conditional block"},
    {kToolInputOutput, "ActionBlokWejsciaWyjscia", "Input / output block", '7', "Input/output block"},
    {kToolHelperNode, "ActionBlokWezelPomocniczy", "Helper node", '8', "Helper node(sum)"},
    {kToolNote, "ActionBlokNotaOpis", "Note/Description", '9', ""},
};

inline constexpr const char *kMsgBothEnds = "Cannot join blocks from both ends!";
inline constexpr const char *kMsgNotConditional = "The selected block is not a conditional block!";
inline constexpr const char *kMsgNoteLink = "Cannot join block with a description block.";
inline constexpr const char *kStatusLink = "Press Ctrl and choose a block to which the selected object is to be bound.";
inline constexpr const char *kStatusConditionLink =
    "Press Ctrl (if false) or Shift (if true) and choose a block to which the selected object is to be bound to.";
inline constexpr const char *kNoteText = "[Write description]";

// Settings that new blocks take (font, colours).
struct TNewBlockStyle {
  TColor KolorWypelnienia = 0xFFFFFF;
  TColor KolorObrysu = 0x000000;
  std::string NazwaCzcionki = "Arial CE";
  int32_t RozmiarCzcionki = 10;
};

struct TEditorHooks {
  std::function<void(uint8_t mode)> Render;
  std::function<void()> ComputeDocumentExtents;  // measures; a change is marked by its snapshot
  std::function<void()> ComputeExtentsKeepMark;  // panning
  std::function<void()> PushUndoSnapshot;
  std::function<void(uint8_t kind, const std::string &text, uint8_t noYes)> ShowBlockEditor;
  std::function<bool(int32_t x, int32_t y, int32_t block)> ToggleBreakpointAt;
  std::function<void(int32_t block)> DeleteBlockBreakpoints;
  std::function<void()> RefreshBreakpointList;
  std::function<void()> UpdateClipboardActions;
  std::function<void(const std::string &text)> ShowMessage;  // modal, program title
  std::function<void(const std::string &text)> SetStatusText;
  std::function<void()> RefuseEditing;
  std::function<void(bool enabled)> SetAlignEnabled;
  std::function<void()> ToolReset;  // the select tool checked, default cursor
  std::function<void(TIntPoint pressPixel)> PopupContextMenu;
  std::function<void()> PanStarted;  // zoom window to the top right, navigator, size-all cursor
  std::function<void()> PanEnded;    // tool and cursor back, zoom window hidden
  std::function<void(int32_t x, int32_t y)> ShowAnalysisHint;
  std::function<void()> ClearHint;
  std::function<void()> ShowNodesChanged;  // "Show/hide nodes" was switched on by a tool
};

class TCanvasEditor {
 public:
  TCanvasEditor(TCanvasState &model, TRenderMemory &memory, TViewSwitches &switches);

  void SetAnalysis(const TAnalysisOverlay *analysis) { Analysis = analysis ? analysis : &NoAnalysis; }
  const TAnalysisOverlay &GetAnalysis() const { return *Analysis; }

  void MouseDown(TMouseButton button, bool ctrl, bool shift, int32_t x, int32_t y);
  void MouseMove(bool ctrl, bool shift, int32_t x, int32_t y);
  void MouseUp(TMouseButton button, bool ctrl, bool shift, int32_t x, int32_t y);

  void SelectTool(int32_t tool);
  // "Without mesh" or "NxN"; returns the grid size now in force.
  int32_t SetGridFromCaption(const std::string &caption);

  void AlignVertical();
  void AlignHorizontal();

  // Accessors of the block text editor.
  void GetSelectedBlockRect(int32_t &x, int32_t &y, int32_t &w, int32_t &h, int32_t &index) const;
  int32_t GetSelectedBlockIndex() const { return Model.CurrentBlock; }
  int32_t IsMultiSelection() const { return Model.MultiSelection; }
  void SetSelectedNoYes(uint8_t value);
  static int32_t CountLines(const std::string &text);
  void SetSelectedBlockText(const std::string &text);
  void RefuseEditing();

  TCanvasState &Model;
  TEditorState State;
  TRenderMemory &Memory;
  TViewSwitches &Switches;
  TEditorHooks Hooks;
  TNewBlockStyle NewBlockStyle;

 private:
  void Redraw(uint8_t mode = rmScreen);
  TIntPoint ToDoc(int32_t x, int32_t y) const;
  bool Running() const { return Analysis->Running(); }
  Tobj *Block(int32_t index);
  bool InsideMultiSelection(TIntPoint p) const;
  // The parts of a release, by what the press began.
  void EndPan();
  void EndGroupMove();
  void EndBlockDrag(Tobj &current, const TIntRect &track);
  void PlaceBlock(int32_t tool, const TIntRect &track);
  void SelectInBand(const TIntRect &track);

  TAnalysisOverlay NoAnalysis;
  const TAnalysisOverlay *Analysis = &NoAnalysis;
};

}  // namespace quilo
