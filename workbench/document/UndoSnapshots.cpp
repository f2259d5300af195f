#include <algorithm>
#include <iterator>

#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/WorkbenchState.h"

namespace quilo {

bool TWorkbenchState::PushUndoSnapshot() {
  TOtwartePliki *doc = ActiveRecord();
  if (!doc) return false;
  // Written aside first: entry 0 is the document's only copy once the user switches away,
  // so a failed write must leave the stack as it was.
  TSnapshot snapshot;
  std::string why;
  if (!EncodeAlgorithm(Bloki, VersionText, snapshot, &why)) {
    host_->SnapshotFailed(why);
    return false;
  }
  std::vector<TSnapshot> &stack = doc->UndoStack;
  // A click that moved, linked and typed nothing leaves the document as it was: nothing to undo,
  // nothing to save, and a paused run goes on.
  if (!stack.empty() && stack.front() == snapshot) return false;
  // The first snapshot is the document as it was made or read, not a change of it.
  if (!stack.empty()) DocumentModified = true;
  if (stack.size() >= static_cast<size_t>(UndoDepth)) stack.resize(UndoDepth - 1);
  stack.insert(stack.begin(), std::move(snapshot));
  host_->DiscardCompiledProgram(true);
  return true;
}

void TWorkbenchState::UndoLastChange() {
  TOtwartePliki *doc = ActiveRecord();
  if (!doc || doc->UndoStack.size() < 2) return;
  TBlockArray blocks;
  if (!DecodeSnapshot(doc->UndoStack[1], blocks)) return;
  Bloki = std::move(blocks);
  doc->UndoStack.erase(doc->UndoStack.begin());
  DocumentModified = true;
  host_->DiscardCompiledProgram(true);
  DropBreakpointsOfMissingBlocks();
  ClearSelection();
  host_->RenderScreen();
  host_->RenderScreen();
}

void TWorkbenchState::ClearUndo() {
  if (TOtwartePliki *doc = ActiveRecord()) doc->UndoStack.clear();
}

// An undo can take away the block a breakpoint names; such a breakpoint would point at nothing.
void TWorkbenchState::DropBreakpointsOfMissingBlocks() {
  TOtwartePliki *doc = ActiveRecord();
  if (!doc || !doc->BreakPoints) return;
  const auto missing = [this](const TBreakPoint &bp) {
    return bp.BlockIndex < 0 || bp.BlockIndex >= static_cast<int32_t>(Bloki.size());
  };
  if (std::none_of(doc->BreakPoints->begin(), doc->BreakPoints->end(), missing)) return;
  std::vector<TBreakPoint> kept;
  std::copy_if(doc->BreakPoints->begin(), doc->BreakPoints->end(), std::back_inserter(kept),
               [&](const TBreakPoint &bp) { return !missing(bp); });
  doc->BreakPoints = MakeBreakPointArray(std::move(kept));
  host_->RefreshBreakpointList();
}

}  // namespace quilo
