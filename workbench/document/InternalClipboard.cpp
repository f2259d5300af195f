/*
 * A clipboard of blocks kept in Schowek: each entry holds a copy of a block and its index in Bloki
 * (SourceIndex), and ClipboardDocument names the document it came from. Copy fills it from the
 * current block and, in multi-selection, every selected block. Cut deletes those indexes and
 * renumbers links and breakpoints. Paste appends shifted copies, keeps links among the pasted
 * blocks, and cuts or asks about links leading outside. The Action handlers chain these steps with
 * host redraws and, for changing actions, an undo snapshot.
 */
#include <unordered_map>

#include "workbench/document/WorkbenchState.h"

namespace quilo {

namespace {
constexpr const char *kOutsideLinksQuestion =
    "Some blocks contain bindings to blocks that haven't been selected. Do you wish to remove those bindings?";
}

void TWorkbenchState::UpdateClipboardActions() {
  host_->ClipboardActionsChanged(PasteEnabled(), SelectionActionsEnabled());
}

void TWorkbenchState::ClearClipboard() {
  Schowek.clear();
  // -1 names no document, so such a clipboard never counts as coming from the same document at
  // paste.
  ClipboardDocument = -1;
}

void TWorkbenchState::CopySelection() {
  ClearClipboard();
  if (const TOtwartePliki *doc = ActiveRecord()) ClipboardDocument = doc->Id;
  const int32_t count = static_cast<int32_t>(Bloki.size());
  // The current block is added first; if it is also selected in multi-selection it appears twice.
  // DeleteSelection marks it once, and PasteClipboard maps links to its first entry.
  if (CurrentBlock >= 0 && CurrentBlock < count)
    Schowek.push_back({CurrentBlock, Bloki[static_cast<size_t>(CurrentBlock)]});
  if (MultiSelection == 1)
    for (int32_t i = 0; i < count; ++i)
      if (Bloki[static_cast<size_t>(i)].Selected) Schowek.push_back({i, Bloki[static_cast<size_t>(i)]});
}

// Clears both links of the blocks the entries point at, skipping out-of-range entries; links from
// other blocks into them remain.
void TWorkbenchState::RemoveSelectionLinks() {
  for (const TSchowek &entry : Schowek) {
    if (entry.SourceIndex < 0 || entry.SourceIndex >= static_cast<int32_t>(Bloki.size())) continue;
    Tobj &b = Bloki[static_cast<size_t>(entry.SourceIndex)];
    b.Link1 = -1;
    b.Link2 = -1;
  }
}

// All entries leave in one pass: an index moves down by the number of removed blocks before it,
// which is what removing them one at a time and renumbering after each would give.
void TWorkbenchState::DeleteSelection() {
  const size_t n = Bloki.size();
  std::vector<uint8_t> removed(n, 0);
  for (const TSchowek &entry : Schowek)
    if (entry.SourceIndex >= 0 && static_cast<size_t>(entry.SourceIndex) < n)
      removed[static_cast<size_t>(entry.SourceIndex)] = 1;

  // before[i]: removed blocks with an index below i, for i in 0..n.
  std::vector<int32_t> before(n + 1, 0);
  // Example: removed = [0,1,0,1] gives before = [0,0,1,1,2]; block 2 moves to 1, and an index 7
  // past the array moves to 5.
  for (size_t i = 0; i < n; ++i) before[i + 1] = before[i] + removed[i];
  const auto isRemoved = [&](int32_t v) { return v >= 0 && static_cast<size_t>(v) < n && removed[static_cast<size_t>(v)]; };
  // Indexes that name no block (an undone block, a damaged file) move like the rest.
  const auto remap = [&](int32_t v) -> int32_t {
    if (v < 0) return v;
    if (static_cast<size_t>(v) >= n) return v - before[n];
    // A link to a removed block becomes -1.
    return removed[static_cast<size_t>(v)] ? -1 : v - before[static_cast<size_t>(v)];
  };

  if (TOtwartePliki *doc = ActiveRecord()) {
    std::vector<TBreakPoint> kept;
    if (doc->BreakPoints) {
      kept.reserve(doc->BreakPoints->size());
      for (const TBreakPoint &bp : *doc->BreakPoints) {
        // Breakpoints on removed blocks are dropped; the others follow their block.
        if (isRemoved(bp.BlockIndex)) continue;
        TBreakPoint moved = bp;
        moved.BlockIndex = remap(bp.BlockIndex);
        kept.push_back(std::move(moved));
      }
    }
    // A new array: a compiled program keeps the elements it was given.
    doc->BreakPoints = MakeBreakPointArray(std::move(kept));
  }
  host_->RefreshBreakpointList();

  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (removed[i]) continue;
    // Compacts in place and keeps order; out never passes i, so each move reads an element not yet
    // moved.
    if (out != i) Bloki[out] = std::move(Bloki[i]);
    Tobj &b = Bloki[out++];
    b.Link1 = remap(b.Link1);
    b.Link2 = remap(b.Link2);
  }
  Bloki.resize(out);

  for (TSchowek &entry : Schowek)
    if (entry.SourceIndex >= 0) {
      const size_t s = static_cast<size_t>(entry.SourceIndex);
      // An entry of a removed block gets s - before[s], the slot the next surviving block moved
      // into; ActionWytnijExecute empties the clipboard right after.
      entry.SourceIndex -= s >= n ? before[n] : before[s];
    }
}

void TWorkbenchState::PasteClipboard() {
  if (Schowek.empty()) return;
  const TOtwartePliki *doc = ActiveRecord();
  const bool sameDocument = doc && ClipboardDocument == doc->Id;

  std::unordered_map<int32_t, size_t> entryOfSource;  // the first entry standing for an index
  entryOfSource.reserve(Schowek.size());
  // emplace keeps the first entry for a repeated index, so links map to that entry's copy.
  for (size_t i = 0; i < Schowek.size(); ++i) entryOfSource.emplace(Schowek[i].SourceIndex, i);
  const auto inner = [&](int32_t link) { return entryOfSource.count(link) != 0; };

  // 0 means not yet asked; the first answer applies to every outside link of this paste.
  int answer = 0;  // asked at most once per paste
  std::vector<int32_t> newIndex(Schowek.size());
  for (size_t i = 0; i < Schowek.size(); ++i) {
    Tobj copy = Schowek[i].Block;
    // The stored block is never shifted, only the copy, so each paste of the same clipboard is
    // placed 30 units right and down of the original.
    copy.X += 30;
    copy.Y += 30;
    for (int32_t *link : {&copy.Link1, &copy.Link2}) {
      // -1 and links to another entry are kept. A link from a different document is always cut,
      // since its index names unrelated blocks.
      if (*link == -1 || inner(*link)) continue;
      if (sameDocument) {
        if (answer == 0) answer = host_->AskYesNo("Information", kOutsideLinksQuestion, 0);
        if (answer == mrYes) *link = -1;
      } else {
        *link = -1;
      }
    }
    newIndex[i] = static_cast<int32_t>(Bloki.size());
    Bloki.push_back(std::move(copy));
  }

  // A single block becomes the current block, with multi-selection off.
  if (Schowek.size() == 1) {
    CurrentBlock = newIndex[0];
    MultiSelection = 0;
  } else {
    CurrentBlock = -1;
    MultiSelection = 1;
    SelectionCount = 0;
    for (size_t i = 0; i < Schowek.size(); ++i) {
      Tobj &b = Bloki[static_cast<size_t>(newIndex[i])];
      for (int32_t *link : {&b.Link1, &b.Link2}) {
        auto it = entryOfSource.find(*link);
        // An inner link is turned from the source index into the copy's new index. For example, an
        // entry linking to block 7 that was pasted as block 12 now links to 12.
        if (*link != -1 && it != entryOfSource.end()) *link = newIndex[it->second];
      }
      ++SelectionCount;
      b.Selected = true;
      // The selection rectangle starts at the first copy and grows to cover each next one.
      if (i == 0) {
        SelectionLeft = b.X;
        SelectionTop = b.Y;
        SelectionRight = b.X + b.Width;
        SelectionBottom = b.Y + b.Height;
      } else {
        SelectionLeft = std::min(SelectionLeft, b.X);
        SelectionTop = std::min(SelectionTop, b.Y);
        SelectionRight = std::max(SelectionRight, b.X + b.Width);
        SelectionBottom = std::max(SelectionBottom, b.Y + b.Height);
      }
    }
  }
  // The entries now name the pasted copies rather than their sources.
  for (size_t i = 0; i < Schowek.size(); ++i) Schowek[i].SourceIndex = newIndex[i];
}

void TWorkbenchState::ActionKopiujExecute() {
  if (!ActiveRecord()) return;
  CopySelection();
  UpdateClipboardActions();
  ComputeClipboardExtents();
  host_->PutSelectionPicture();
  ComputeDocumentExtents();
  host_->RenderScreen();
}

void TWorkbenchState::ActionWytnijExecute() {
  if (!ActiveRecord()) return;
  host_->HideBlockEditor();
  CopySelection();
  // The selection is copied before DeleteSelection uses its indexes, and the clipboard is emptied
  // afterwards, so a cut leaves nothing to paste.
  DeleteSelection();
  ClearSelection();
  ClearClipboard();
  UpdateClipboardActions();
  host_->RenderScreen();
  PushUndoSnapshot();
}

void TWorkbenchState::ActionWklejExecute() {
  if (!ActiveRecord()) return;
  ClearSelection();
  PasteClipboard();
  UpdateClipboardActions();
  host_->RenderScreen();
  PushUndoSnapshot();
}

void TWorkbenchState::ActionUsunPolaczeniaExecute() {
  if (!ActiveRecord()) return;
  // The clipboard serves only as the list of selected indexes; emptying it afterwards drops
  // whatever it held before.
  CopySelection();
  RemoveSelectionLinks();
  ClearSelection();
  ClearClipboard();
  UpdateClipboardActions();
  host_->RenderScreen();
  PushUndoSnapshot();
}

}  // namespace quilo
