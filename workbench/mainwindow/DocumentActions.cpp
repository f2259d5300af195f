// The main window's document operations: the document state bound to the window's actions,
// tree, caption and zoom list.
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "workbench/canvasview/MainCanvas.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/documents/OpenDocuments.h"
#include "workbench/run/RunController.h"
#include "workbench/services/SystemClipboard.h"
#include "workbench/services/VersionInfo.h"

namespace quilo {

void Tmain::ResetDocumentGlobals() {
  Documents.DocumentResetting = false;
  Documents.MultiSelection = 0;
  Documents.SelectionCount = 0;
  Documents.CurrentBlock = -1;
  Documents.GridSize = 5;
  Documents.ActiveDocument = 0;
  Documents.VersionText = ProgramFileVersion();
}

// Runs after the tree's root node exists, so the documents' host is made here.
void Tmain::ResetClipboard() {
  if (!DocumentsUi) {
    DocumentsUi = new TOpenDocuments(Documents, this, TreeViewListaPlikow, FilesRootNode, PaintBoxEdytor, PaintBoxLupa);
    TDocumentHooks &h = DocumentsUi->Hooks;
    h.FocusEditor = [this] { FocusButton->setFocus(); };
    // The analysis window's holder stands inside its panel, which stays where the user put it.
    h.HideAnalysisWindow = [] {};
    h.ViewChanged = [this] {
      const QSignalBlocker block(tbComboBoxLupa);
      tbComboBoxLupa->setCurrentIndex(Documents.ZoomListIndex);
    };
    h.LegacySettings = [this](TLegacyStyleSettings &s) {
      s.KolorWypelnienia = static_cast<TColor>(KolorWypelnienia);
      s.KolorObrysu = static_cast<TColor>(KolorObrysu);
      s.NazwaCzcionki = NazwaCzcionki;
      s.RozmiarCzcionki = RozmiarCzcionki;
    };
    WireDocuments(h);
    connect(tbComboBoxLupa, &QComboBox::currentIndexChanged, this,
            [this](int index) { Documents.ZoomListIndex = index; });
  }
  Documents.ClearClipboard();
  Documents.UpdateClipboardActions();
}

void Tmain::OpenAlgorithmFile(const QString &path) { Documents.OpenAlgorithmFile(path.toStdString()); }

void Tmain::UpdateDocumentTitle() {
  Documents.UpdateDocumentTitle();
  if (!Documents.ActiveRecord()) {
    ShowStatusMessage("");
    ShowDesignMode();
  }
}

bool Tmain::FormCloseQuery() { return DocumentsUi ? DocumentsUi->FormCloseQuery() : true; }

}  // namespace quilo
