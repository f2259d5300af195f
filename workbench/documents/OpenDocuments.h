// The windows' side of the open documents: actions, the tree of open documents, the caption,
// file and message dialogs. The rules themselves live in TWorkbenchState.
#pragma once

#include <QObject>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "workbench/document/WorkbenchState.h"

class QAction;
class QMainWindow;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quilo {

// File dialogs; tests install their own.
class TDocumentDialogs {
 public:
  virtual ~TDocumentDialogs() = default;
  // "Algorithm file|*.alg|All files|*.*", several files, existing ones only.
  virtual std::vector<std::string> ChooseFilesToOpen(QWidget *parent);
  // "Algorithm file|*.alg"; the overwrite question comes later, after the extension is added.
  virtual std::optional<std::string> ChooseFileToSave(QWidget *parent);

 private:
  std::string openFolder_;  // empty until the first Open: then the program's "Examples"
};

// What other parts of the workbench do when documents change (run controller, editor,
// breakpoints, navigator, console). Unset hooks do nothing.
struct TDocumentHooks {
  std::function<void()> EndConsoleInput;
  std::function<void(bool onlyWhenCompiled)> DiscardCompiledProgram;
  std::function<void()> EndRunningProgram;  // before the main window's closing question
  std::function<void()> RefreshBreakpointList;
  std::function<void()> RenderScreen;
  std::function<void()> RepaintNavigator;
  std::function<void(bool)> HoldScreen;
  std::function<void()> HideBlockEditor;
  std::function<void()> ShowCurrentBlock;  // the block text editor shows the current block, or hides
  std::function<void()> SelectionCleared;
  std::function<void()> DraggingEnded;
  std::function<void()> FocusEditor;
  std::function<void()> ViewChanged;
  std::function<void(bool)> SetEditingEnabled;
  std::function<void()> PutSelectionPicture;  // the copied blocks' picture on the system clipboard
  std::function<void(const std::string &)> SnapshotFailed;
  std::function<void()> HideAnalysisWindow;
  // True when an edit of the flowchart must wait (the algorithm runs); the refusal is shown.
  std::function<bool()> RefuseEdit;
  std::function<void(TLegacyStyleSettings &)> LegacySettings;
};

// The tree's node drawing: gray text, highlighted focus and selection, underlined hot node.
class TOpenFilesDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TOpenDocuments : public QObject, public TWorkbenchHost {
  Q_OBJECT
 public:
  // Finds the actions by their names on the window and creates those that are missing.
  TOpenDocuments(TWorkbenchState &state, QMainWindow *window, QTreeWidget *tree, QTreeWidgetItem *filesRoot,
                 QWidget *editor, QWidget *navigator = nullptr, QWidget *analysisWindow = nullptr);
  ~TOpenDocuments() override;

  TDocumentHooks Hooks;
  void SetDialogs(TDocumentDialogs *dialogs) { dialogs_ = dialogs ? dialogs : &defaultDialogs_; }
  TWorkbenchState &State() { return state_; }

  QAction *ActionNowySchemat = nullptr;
  QAction *ActionOtworzPlik = nullptr;
  QAction *ActionZapiszPlik = nullptr;
  QAction *ActionZapiszJako = nullptr;
  QAction *ActionZamknijPlikZAlgorytmem = nullptr;
  QAction *ActionCofnij = nullptr;
  QAction *ActionKopiuj = nullptr;
  QAction *ActionWytnij = nullptr;
  QAction *ActionWklej = nullptr;
  QAction *ActionUsunPolaczenia = nullptr;

  // The main window's closing question; true when it may close.
  bool FormCloseQuery();
  void TreeViewListaPlikowChange(QTreeWidgetItem *node);

  // TWorkbenchHost
  int AskYesNoCancel(const std::string &caption, const std::string &text) override;
  int AskYesNo(const std::string &caption, const std::string &text, int iconKind) override;
  int ShowInfoMessage(const std::string &caption, const std::string &text) override;
  std::vector<std::string> ChooseFilesToOpen() override;
  std::optional<std::string> ChooseFileToSave() override;
  bool ConfirmOverwrite(const std::string &path, const std::string &openAs) override;
  void EndConsoleInput() override;
  void DiscardCompiledProgram(bool onlyWhenCompiled) override;
  void RefreshBreakpointList() override;
  void RenderScreen() override;
  void RepaintNavigator() override;
  void HoldScreen(bool held) override;
  void HideBlockEditor() override;
  void SelectionCleared() override;
  void DraggingEnded() override;
  void FocusEditor() override;
  void ViewChanged() override;
  void SetCaption(const std::string &cp1250) override;
  void SetDocumentVisible(bool active) override;
  void HideDocumentWindows() override;
  void ShowNavigator() override;
  void ClipboardActionsChanged(bool pasteEnabled, bool selectionActionsEnabled) override;
  void PutSelectionPicture() override;
  void SnapshotFailed(const std::string &reason) override;
  void RefreshLegacySettings(TLegacyStyleSettings &settings) override;
  void *AddTreeNode(const TOtwartePliki &doc) override;
  void UpdateTreeNode(const TOtwartePliki &doc) override;
  void SelectTreeNode(void *node) override;
  void RemoveTreeNode(void *node) override;
  void ExpandTree() override;

 private:
  // The window's command of this name (made from the action table when there is no window).
  QAction *TakeWindowAction(const char *name);
  void ConnectClipboardActions();
  void SetNodeLook(QTreeWidgetItem *item, const TOtwartePliki &doc);

  TWorkbenchState &state_;
  QMainWindow *window_;
  QTreeWidget *tree_;
  QTreeWidgetItem *root_;
  QWidget *editor_;
  QWidget *navigator_;
  QWidget *analysisWindow_;
  TDocumentDialogs defaultDialogs_;
  TDocumentDialogs *dialogs_ = &defaultDialogs_;
  int treeSync_ = 0;  // programmatic tree changes in progress
};

// Icons of the tree: 0 a document never read or written, 1 a document with a file, 2 the root.
QIcon OpenFilesIcon(int image);

}  // namespace quilo
