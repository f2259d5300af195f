// Seam of the document operations (open documents, clipboard, editing tools): replaced by their
// own files when they are wired into the main window.
#include <QWidget>

#include "workbench/MainWindow.h"

namespace quilo {

void Tmain::ResetDocumentGlobals() {}
void Tmain::ResetEditTool() {}
void Tmain::ResetClipboard() {}
void Tmain::OpenAlgorithmFile(const QString &) {}

// No document is ever active yet: the caption is the title alone and the drawing surface hidden.
void Tmain::UpdateDocumentTitle() {
  setWindowTitle(kProgramTitle);
  PaintBoxEdytor->setVisible(false);
  ShowStatusMessage("");
  ShowDesignMode();
}

bool Tmain::FormCloseQuery() { return true; }

}  // namespace quilo
