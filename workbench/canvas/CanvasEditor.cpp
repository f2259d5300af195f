/*
 * Turns mouse presses, moves and releases on the flowchart canvas into edits of the block list in
 * TCanvasState. MouseDown records in State where the press fell and what it hit, and sets links
 * when Ctrl or Shift is held. MouseMove either tracks a frame in State.TrackRect or pans. MouseUp
 * finishes the press by moving a block or a group, placing a new block or selecting by band, then
 * returns to the select tool. Every effect on the window goes through the optional Hooks, and
 * edits push an undo snapshot. While the analysis reports a run, presses and the text, NoYes and
 * align commands are refused.
 */
#include "workbench/canvas/CanvasEditor.h"

#include <algorithm>
#include <cstdlib>

namespace quilo {

namespace {
// Calls a hook only when it is set, so every hook may be left empty.
template <typename F, typename... A>
void Call(const F &f, A &&...args) {
  if (f) f(std::forward<A>(args)...);
}
}  // namespace

TCanvasEditor::TCanvasEditor(TCanvasState &model, TRenderMemory &memory, TViewSwitches &switches)
    : Model(model), Memory(memory), Switches(switches) {}

void TCanvasEditor::Redraw(uint8_t mode) { Call(Hooks.Render, mode); }

// Null for any index outside the block list, including -1 for no current block.
Tobj *TCanvasEditor::Block(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Model.Bloki.size())) return nullptr;
  return &Model.Bloki[static_cast<size_t>(index)];
}

TIntPoint TCanvasEditor::ToDoc(int32_t x, int32_t y) const {
  return {ScreenToDoc(x, Model.OffsetX, Model.ZoomPercent), ScreenToDoc(y, Model.OffsetY, Model.ZoomPercent)};
}

void TCanvasEditor::RefuseEditing() { Call(Hooks.RefuseEditing); }

void TCanvasEditor::MouseDown(TMouseButton button, bool ctrl, bool shift, int32_t x, int32_t y) {
  // Reset even for a refused press, so MouseUp does not see movement left over from an earlier
  // press.
  State.MouseMoved = false;
  if (Running()) {
    RefuseEditing();
    return;
  }
  // The unsnapped pixel is kept for the drag threshold, the breakpoint test and the context menu
  // position.
  State.PressPixel = {x, y};
  const int32_t grid = Model.GridSize;
  x = SnapToGrid(x, grid);
  y = SnapToGrid(y, grid);
  const double z = Model.ZoomPercent;

  if (Model.EditTool == kToolPan) {
    // Panning works in zoom-independent units: at 200% zoom, a 100-pixel position becomes 50.
    // MouseMove adds the change in this value to the offset.
    State.PressPoint = {Round32(x / z * 100), Round32(y / z * 100)};
    State.SavedTool = Model.EditTool;
    Call(Hooks.PanStarted);
    State.Panning = 1;
    State.PressState = kPressHeld;
    return;
  }

  State.PressState = kPressHeld;
  State.PressPoint = ToDoc(x, y);
  Memory.LastTrackValid = 0;
  const TIntPoint p = State.PressPoint;

  // A left or right press inside the multi-selection box starts a group move from the box's
  // corner; other buttons fall through to an ordinary press.
  if (InsideMultiSelection(p) && (button == TMouseButton::Left || button == TMouseButton::Right)) {
    State.TrackRect.Left = Model.SelectionLeft;
    State.TrackRect.Top = Model.SelectionTop;
    State.PressState = kPressGroupMove;
    return;
  }

  const int32_t prev = Model.CurrentBlock;
  // Only the select tool hits blocks; with a placing tool every press counts as empty space, so
  // the frame starts at the press point.
  const int32_t hit = Model.EditTool == kToolSelect ? HitTestBlock(Model.Bloki, p.X, p.Y) : -1;

  // The gutter takes the line under the pointer: the snapped point can lie on the line above.
  if (hit != -1 && Hooks.ToggleBreakpointAt) {
    const TIntPoint under = ToDoc(State.PressPixel.X, State.PressPixel.Y);
    if (Hooks.ToggleBreakpointAt(under.X, under.Y, hit)) {
      State.PressState = kPressNone;
      State.BreakpointClicked = true;
      return;
    }
  }

  if (hit != -1) {
    const int32_t hitKind = Block(hit)->Kind;
    const Tobj *prevBlock = Block(prev);
    if (hitKind != bkWarunek)
      Call(Hooks.SetStatusText, std::string(kStatusLink));
    else if (prevBlock && prevBlock->Kind == bkNotatka)
      Call(Hooks.SetStatusText, std::string("Description"));
    else
      Call(Hooks.SetStatusText, std::string(kStatusConditionLink));

    // Ctrl links prev's first exit to the hit block, and Shift links the second exit (conditionals
    // only). A link is refused when the hit block already links back to prev. Clicking prev itself
    // clears the link: for example, Ctrl-clicking block 3 while block 3 is current leaves Link1 at
    // -1. Notes cannot be link targets.
    if (hitKind != bkNotatka && prevBlock) {
      if (ctrl) {
        if (Block(hit)->Link1 == prev) {
          Call(Hooks.ShowMessage, std::string(kMsgBothEnds));
          State.PressState = kPressNone;
        } else {
          Block(prev)->Link1 = hit;
        }
        if (hit == prev) Block(prev)->Link1 = -1;
        Redraw();
      }
      if (shift) {
        if (Block(prev)->Kind != bkWarunek) {
          Call(Hooks.ShowMessage, std::string(kMsgNotConditional));
          State.PressState = kPressNone;
        } else {
          if (Block(hit)->Link2 == prev) {
            Call(Hooks.ShowMessage, std::string(kMsgBothEnds));
            State.PressState = kPressNone;
          } else {
            Block(prev)->Link2 = hit;
          }
          if (hit == prev) Block(prev)->Link2 = -1;
        }
        Redraw();
      }
    }
    if (hitKind == bkNotatka && (ctrl || shift)) Call(Hooks.ShowMessage, std::string(kMsgNoteLink));
    const Tobj &h = *Block(hit);
    // The tracking frame starts as the hit block's bounds, or as a zero-size frame at the press
    // point.
    State.TrackRect = {h.X, h.Y, h.X + h.Width, h.Y + h.Height};
  } else {
    Call(Hooks.SetStatusText, std::string());
    State.TrackRect = {p.X, p.Y, p.X, p.Y};
  }
  // The hit block, or -1 for empty space, becomes current before the redraw.
  Model.CurrentBlock = hit;
  Redraw();
}

void TCanvasEditor::MouseMove(bool, bool, int32_t x, int32_t y) {
  const int32_t grid = Model.GridSize;
  // A drag starts once the pointer has moved grid - 1 pixels from the press along either axis:
  // with grid 10, a 9-pixel move counts and an 8-pixel move does not.
  if (State.PressState != kPressNone &&
      (std::abs(x - State.PressPixel.X) >= grid - 1 || std::abs(y - State.PressPixel.Y) >= grid - 1)) {
    State.Dragging = 1;
    State.MouseMoved = true;
  }
  x = SnapToGrid(x, grid);
  y = SnapToGrid(y, grid);

  if (Model.EditTool == kToolPan && State.PressState == kPressHeld) {
    State.Dragging = 0;
    const double z = Model.ZoomPercent;
    const TIntPoint p{Round32(x / z * 100), Round32(y / z * 100)};
    // The offset grows by the change since the last move, and the new point is stored, so
    // successive moves add up to the whole drag.
    Model.OffsetX += p.X - State.PressPoint.X;
    Model.OffsetY += p.Y - State.PressPoint.Y;
    State.PressPoint = p;
    Call(Hooks.ComputeExtentsKeepMark);
    Redraw(Running() ? rmScreenRunning : rmScreen);
    return;
  }

  const TIntPoint p = ToDoc(x, y);
  if (Analysis->IsEmpty())
    Call(Hooks.ClearHint);
  else
    Call(Hooks.ShowAnalysisHint, p.X, p.Y);

  // During a held press with no current block, the far corner of the frame follows the pointer
  // (band or new block). Otherwise the block's frame moves by the distance from the press point.
  if (State.PressState == kPressHeld) {
    const Tobj *b = Block(Model.CurrentBlock);
    if (!b) {
      State.TrackRect.Right = p.X;
      State.TrackRect.Bottom = p.Y;
    } else {
      const int32_t dx = p.X - State.PressPoint.X, dy = p.Y - State.PressPoint.Y;
      State.TrackRect = {b->X + dx, b->Y + dy, b->X + b->Width + dx, b->Y + b->Height + dy};
      Call(Hooks.ComputeDocumentExtents);
    }
    Redraw();
  } else if (State.PressState == kPressGroupMove) {
    // During a group move, the frame keeps the selection box's size and follows the pointer.
    TIntRect &t = State.TrackRect;
    t.Left = p.X + Model.SelectionLeft - State.PressPoint.X;
    t.Top = p.Y + Model.SelectionTop - State.PressPoint.Y;
    t.Right = t.Left + std::abs(Model.SelectionRight - Model.SelectionLeft);
    t.Bottom = t.Top + std::abs(Model.SelectionBottom - Model.SelectionTop);
    Call(Hooks.ComputeDocumentExtents);
    Redraw();
  }
}

// The comparisons are strict, so a point on the box's edge counts as outside.
bool TCanvasEditor::InsideMultiSelection(TIntPoint p) const {
  return Model.MultiSelection == 1 && Model.SelectionLeft < p.X && p.X < Model.SelectionRight &&
         Model.SelectionTop < p.Y && p.Y < Model.SelectionBottom;
}

void TCanvasEditor::MouseUp(TMouseButton button, bool, bool, int32_t x, int32_t y) {
  // A press that toggled a breakpoint ends here without touching the selection or the tool.
  if (State.BreakpointClicked) {
    State.BreakpointClicked = false;
    return;
  }
  // Returns before the running check, so the saved tool is given back even while a run is under
  // way.
  if (Model.EditTool == kToolPan) return EndPan();
  if (Running()) {
    State.PressState = kPressNone;
    State.Dragging = 0;
    Memory.LastTrackValid = 0;
    return RefuseEditing();
  }
  State.Dragging = 0;
  Memory.LastTrackValid = 0;
  const int32_t grid = Model.GridSize;
  const TIntPoint released = ToDoc(x, y);
  // The release snaps in document units, whereas the press snapped in screen pixels.
  const TIntPoint p = {SnapToGrid(released.X, grid), SnapToGrid(released.Y, grid)};
  // A group press without movement falls through, so a right click inside the selection can still
  // open the menu.
  if (State.PressState == kPressGroupMove && Model.MultiSelection == 1 && State.MouseMoved) return EndGroupMove();

  Tobj *current = Block(Model.CurrentBlock);
  // With no current block, the frame is closed at the release point, giving the band or the new
  // block's frame.
  if (!current) {
    State.TrackRect.Right = p.X;
    State.TrackRect.Bottom = p.Y;
  }
  const TIntRect t = State.TrackRect;
  if (Model.EditTool == kToolSelect && current) {
    EndBlockDrag(*current, t);
  } else {
    // No block is current: a press on empty space, or a placing tool, whose new block is not
    // selected. The editor must not go on showing a block that typing no longer reaches.
    Call(Hooks.ShowBlockEditor, uint8_t{0}, std::string(), uint8_t{0});
  }

  // A right click on a block or inside the multi-selection opens the context menu.
  if (button == TMouseButton::Right && !State.MouseMoved && (Block(Model.CurrentBlock) || InsideMultiSelection(p))) {
    Call(Hooks.UpdateClipboardActions);
    Call(Hooks.PopupContextMenu, State.PressPixel);
    State.PressState = kPressNone;
    return;
  }

  // The multi-selection is cleared here; SelectInBand may set it again.
  State.PressState = kPressNone;
  Model.MultiSelection = 0;
  const int32_t tool = Model.EditTool;
  // Tools from kToolStart to kToolNote place blocks; a select release with no current block
  // selects by band.
  if (tool >= kToolStart && tool <= kToolNote)
    PlaceBlock(tool, t);
  else if (tool == kToolSelect && !Block(Model.CurrentBlock))
    SelectInBand(t);

  // Every release ends with the select tool.
  State.Dragging = 0;
  Model.EditTool = kToolSelect;
  Redraw();
  Call(Hooks.ToolReset);
  Call(Hooks.UpdateClipboardActions);
}

// Panning ends: a pan begun with the mouse gives the tool back.
void TCanvasEditor::EndPan() {
  State.PressState = kPressNone;
  // Panning is 1 only for a pan that MouseDown began, so any other release leaves the tool
  // unchanged.
  if (State.Panning == 1) {
    Model.EditTool = State.SavedTool;
    State.Panning = 0;
    Call(Hooks.PanEnded);
  }
}

// The selected blocks and their box move by the distance the box was dragged.
void TCanvasEditor::EndGroupMove() {
  // Example: a box at (100, 50) dragged so that the frame's corner lies at (130, 40) moves every
  // selected block and the box by (30, -10).
  const int32_t dx = State.TrackRect.Left - Model.SelectionLeft, dy = State.TrackRect.Top - Model.SelectionTop;
  for (Tobj &b : Model.Bloki)
    if (b.Selected) {
      b.X += dx;
      b.Y += dy;
    }
  Model.SelectionLeft += dx;
  Model.SelectionRight += dx;
  Model.SelectionTop += dy;
  Model.SelectionBottom += dy;
  State.PressState = kPressNone;
  Call(Hooks.ComputeDocumentExtents);
  Call(Hooks.PushUndoSnapshot);
  Redraw();
  Call(Hooks.UpdateClipboardActions);
}

// The current block takes the place and size of the frame it was dragged to; any group selection
// is dropped.
void TCanvasEditor::EndBlockDrag(Tobj &current, const TIntRect &t) {
  for (Tobj &b : Model.Bloki) b.Selected = false;
  current.X = t.Left;
  current.Y = t.Top;
  // abs keeps the size positive when a frame is dragged backwards; a block is never made smaller
  // than 10 by 10.
  current.Width = std::max(std::abs(t.Right - t.Left), 10);
  current.Height = std::max(std::abs(t.Bottom - t.Top), 10);
  Call(Hooks.ShowBlockEditor, static_cast<uint8_t>(current.Kind), current.Kod, current.NoYes);
  Call(Hooks.ComputeDocumentExtents);
  Call(Hooks.PushUndoSnapshot);
  Redraw();
}

// A placing tool adds a new block of its kind in the frame drawn, in the new blocks' style.
void TCanvasEditor::PlaceBlock(int32_t tool, const TIntRect &t) {
  Tobj b;
  b.X = t.Left;
  b.Y = t.Top;
  // New blocks are at least 25 by 25, so a plain click still places a visible block.
  b.Width = std::max(std::abs(t.Right - t.Left), 25);
  b.Height = std::max(std::abs(t.Bottom - t.Top), 25);
  b.Kind = tool;
  b.Link1 = -1;
  b.Link2 = -1;
  b.NoYes = 1;
  b.Kod = " ";
  b.Selected = false;
  b.Styl.KolorWypelnienia = NewBlockStyle.KolorWypelnienia;
  b.Styl.KolorObrysu = NewBlockStyle.KolorObrysu;
  // The text colour is black for every new block; notes take their own face one size smaller,
  // their own fill and their own starting text.
  b.Styl.KolorTekstu = clBlack;
  b.Styl.NazwaCzcionki = NewBlockStyle.NazwaCzcionki;
  b.Styl.RozmiarCzcionki = NewBlockStyle.RozmiarCzcionki;
  if (tool == kToolNote) {
    b.Styl.NazwaCzcionki = "Arial Ce";
    b.Styl.RozmiarCzcionki = NewBlockStyle.RozmiarCzcionki - 1;
    b.Styl.KolorWypelnienia = clNoteFill;
    b.Kod = kNoteText;
  }
  // The block is appended, so its index is the old size; it does not become current.
  Model.Bloki.push_back(std::move(b));
  Call(Hooks.ComputeDocumentExtents);
  Redraw();
  Call(Hooks.PushUndoSnapshot);
}

// A band drawn on empty space selects the blocks inside it: one becomes the current block, two
// or more a multi-selection that can be aligned.
void TCanvasEditor::SelectInBand(const TIntRect &t) {
  TBlockArray &blocks = Model.Bloki;
  const TBandResult r = SelectByBand(blocks, t);
  // SelectionCount is set even when nothing was caught, while the box keeps its old corners in
  // that case.
  Model.SelectionCount = r.Count;
  if (r.Count > 0) {
    Model.SelectionLeft = r.Box.Left;
    Model.SelectionTop = r.Box.Top;
    Model.SelectionRight = r.Box.Right;
    Model.SelectionBottom = r.Box.Bottom;
  }
  Model.MultiSelection = 0;
  if (r.Count == 1) {
    Model.CurrentBlock = r.LastSelected;
    // With exactly one block caught, r.LastSelected is its index and becomes current.
    const Tobj &b = blocks[static_cast<size_t>(r.LastSelected)];
    Call(Hooks.ShowBlockEditor, static_cast<uint8_t>(b.Kind), b.Kod, b.NoYes);
  }
  if (r.Count >= 2) {
    Model.MultiSelection = 1;
    Call(Hooks.ShowBlockEditor, uint8_t{0}, std::string(), uint8_t{0});
    Call(Hooks.SetAlignEnabled, true);
  } else {
    Call(Hooks.SetAlignEnabled, false);
  }
}

void TCanvasEditor::SelectTool(int32_t tool) {
  Model.EditTool = tool;
  // Choosing the helper-node tool turns node display on when it is off, and tells the window.
  if (tool == kToolHelperNode && !Switches.ShowNodes) {
    Switches.ShowNodes = true;
    Call(Hooks.ShowNodesChanged);
    Redraw();
  }
}

// Takes the number before the first 'x': "20x20" sets 20, "Without mesh" sets 1, and anything else
// (empty, non-digits, over 9 digits) falls back to 5. The value set is also returned.
int32_t TCanvasEditor::SetGridFromCaption(const std::string &caption) {
  if (caption == "Without mesh") return Model.GridSize = 1;
  const size_t xPos = caption.find('x');
  const std::string number = caption.substr(0, xPos);
  int32_t value = 0;
  bool ok = !number.empty() && number.size() <= 9;
  for (char ch : number) {
    if (ch < '0' || ch > '9') {
      ok = false;
      break;
    }
    value = value * 10 + (ch - '0');
  }
  return Model.GridSize = ok ? value : 5;
}

void TCanvasEditor::AlignVertical() {
  if (Running()) return RefuseEditing();
  AlignVerticalCenters(Model.Bloki, Model.SelectionLeft, Model.SelectionRight);
  // Alignment is an edit like any other: marked, kept across a document switch.
  Call(Hooks.ComputeDocumentExtents);
  Call(Hooks.PushUndoSnapshot);
  Redraw();
}

void TCanvasEditor::AlignHorizontal() {
  if (Running()) return RefuseEditing();
  AlignHorizontalCenters(Model.Bloki, Model.SelectionTop, Model.SelectionBottom);
  Call(Hooks.ComputeDocumentExtents);
  Call(Hooks.PushUndoSnapshot);
  Redraw();
}

// When no valid block is current, all outputs are -1.
void TCanvasEditor::GetSelectedBlockRect(int32_t &x, int32_t &y, int32_t &w, int32_t &h, int32_t &index) const {
  const int32_t cur = Model.CurrentBlock;
  if (cur >= 0 && cur < static_cast<int32_t>(Model.Bloki.size())) {
    const Tobj &b = Model.Bloki[static_cast<size_t>(cur)];
    x = b.X, y = b.Y, w = b.Width, h = b.Height, index = cur;
  } else {
    x = y = w = h = index = -1;
  }
}

void TCanvasEditor::SetSelectedNoYes(uint8_t value) {
  Tobj *b = Block(Model.CurrentBlock);
  // A missing current block is checked before the run, so such a call does nothing even during a
  // run.
  if (!b) return;
  if (Running()) return RefuseEditing();
  b->NoYes = value;
  State.Dragging = 0;
  Call(Hooks.ComputeDocumentExtents);
  Call(Hooks.PushUndoSnapshot);
  Redraw();
}

// Counts '\r' characters: "a\rb" gives 1, and a CR LF pair counts once.
int32_t TCanvasEditor::CountLines(const std::string &text) {
  return static_cast<int32_t>(std::count(text.begin(), text.end(), '\r'));
}

void TCanvasEditor::SetSelectedBlockText(const std::string &text) {
  Tobj *b = Block(Model.CurrentBlock);
  if (!b) return;
  if (Running()) return RefuseEditing();
  const int32_t n = CountLines(b->Kod);
  b->Kod = text;
  // The block's breakpoints are dropped only when the number of lines changes; an edit that keeps
  // the line count keeps them.
  if (CountLines(text) != n) {
    Call(Hooks.DeleteBlockBreakpoints, Model.CurrentBlock);
    Call(Hooks.RefreshBreakpointList);
  }
  State.Dragging = 0;
  Redraw();
  Redraw();
  Call(Hooks.ComputeDocumentExtents);
  // Kept in the document's newest snapshot, so a switch of documents does not lose it.
  Call(Hooks.PushUndoSnapshot);
}

}  // namespace quilo
