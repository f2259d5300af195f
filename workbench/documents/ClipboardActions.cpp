// Edit actions of the main window over the internal clipboard, and Undo.
#include <QAction>
#include <QMainWindow>

#include "workbench/documents/OpenDocuments.h"

namespace quilo {

void TOpenDocuments::ConnectClipboardActions() {
  ActionCofnij = TakeWindowAction("ActionCofnij");
  ActionKopiuj = TakeWindowAction("ActionKopiuj");
  ActionWytnij = TakeWindowAction("ActionWytnij");
  ActionWklej = TakeWindowAction("ActionWklej");
  ActionUsunPolaczenia = TakeWindowAction("ActionUsunPolaczenia");
  // While the algorithm runs the flowchart is not edited, as with the mouse; Copy edits nothing.
  const auto refused = [this] { return Hooks.RefuseEdit && Hooks.RefuseEdit(); };
  connect(ActionCofnij, &QAction::triggered, this, [this, refused] {
    if (!refused()) state_.UndoLastChange();
  });
  connect(ActionKopiuj, &QAction::triggered, this, [this] { state_.ActionKopiujExecute(); });
  connect(ActionWytnij, &QAction::triggered, this, [this, refused] {
    if (!refused()) state_.ActionWytnijExecute();
  });
  connect(ActionWklej, &QAction::triggered, this, [this, refused] {
    if (refused()) return;
    state_.ActionWklejExecute();
    // One pasted block becomes the current one: the block text editor shows it.
    if (Hooks.ShowCurrentBlock) Hooks.ShowCurrentBlock();
  });
  connect(ActionUsunPolaczenia, &QAction::triggered, this, [this, refused] {
    if (!refused()) state_.ActionUsunPolaczeniaExecute();
  });
  ClipboardActionsChanged(state_.PasteEnabled(), state_.SelectionActionsEnabled());
}

void TOpenDocuments::ClipboardActionsChanged(bool pasteEnabled, bool selectionActionsEnabled) {
  ActionWklej->setEnabled(pasteEnabled);
  for (QAction *a : {ActionWytnij, ActionKopiuj, ActionUsunPolaczenia}) a->setEnabled(selectionActionsEnabled);
}

}  // namespace quilo
