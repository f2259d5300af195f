// The workbench's document state: open documents, the active document's blocks, selection,
// undo snapshots and the internal clipboard. No Qt: everything the user sees or answers goes
// through TWorkbenchHost, so the rules can be driven from tests and benchmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/document/CanvasState.h"
#include "workbench/document/FileBytes.h"

namespace quilo {

// Application title while the workbench runs, prefix of the window caption and of print jobs.
inline constexpr const char *kProgramTitle = "Quilo - design and analysis of algorithm";
inline constexpr const char *kNewDocumentName = "Nowy algorytm";
inline constexpr int UndoDepth = 20;
inline constexpr int kDefaultZoomIndex = 4;  // "100%" in the zoom list

// Modal results, compared as numbers by the callers.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// One snapshot: the bytes of a whole ".alg" document.
using TSnapshot = std::vector<uint8_t>;

struct TOtwartePliki {
  std::string Name;      // code page 1250
  std::string FullPath;  // file-system bytes as the system gives them; empty until read or written
  std::vector<TSnapshot> UndoStack;  // newest first; entry 0 is the content while inactive
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  double Zoom = 100.0;
  int32_t ZoomIndex = kDefaultZoomIndex;
  void *TreeNode = nullptr;  // the host's node in the tree of open documents
  TBreakPointArray BreakPoints = MakeBreakPointArray();
  int32_t Id = 0;  // stable for the life of the record; the clipboard names its source by it
  bool Modified = false;  // the change mark while the document is not active
  // What the document last read from or wrote to its file: a Save that finds the file holding
  // anything else asks before replacing it. Empty while it has no file.
  std::optional<TContentDigest> FileContent;
  bool WroteFile = false;  // its last save wrote its file, and no other open document wrote it since
};

struct TSchowek {
  int32_t SourceIndex = -1;
  Tobj Block;
};

// Everything the document rules need from the windows. Defaults do nothing and answer No,
// so a bare host is a silent, headless workbench.
class TWorkbenchHost {
 public:
  virtual ~TWorkbenchHost() = default;

  // Message dialogs. The change-mark rule of the Yes/No/Cancel question is applied before this.
  virtual int AskYesNoCancel(const std::string & /*caption*/, const std::string & /*text*/) { return mrNo; }
  virtual int AskYesNo(const std::string & /*caption*/, const std::string & /*text*/, int /*iconKind*/) {
    return mrNo;
  }
  virtual int ShowInfoMessage(const std::string & /*caption*/, const std::string & /*text*/) { return mrOk; }

  // File dialogs; paths are file-system bytes. Empty / nullopt: cancelled.
  virtual std::vector<std::string> ChooseFilesToOpen() { return {}; }
  virtual std::optional<std::string> ChooseFileToSave() { return std::nullopt; }
  // Asked when the chosen name (with its extension) names an existing file; openAs names another
  // open document that holds the file (code page 1250), empty when none does.
  virtual bool ConfirmOverwrite(const std::string & /*path*/, const std::string & /*openAs*/) { return false; }

  // Editor and window side effects.
  virtual void EndConsoleInput() {}
  virtual void DiscardCompiledProgram(bool /*onlyWhenCompiled*/) {}
  virtual void RefreshBreakpointList() {}
  virtual void RenderScreen() {}
  virtual void RepaintNavigator() {}
  // While held, renders settle the blocks' sizes but show nothing; the release shows the result.
  virtual void HoldScreen(bool /*held*/) {}
  virtual void HideBlockEditor() {}
  virtual void SelectionCleared() {}  // align actions off, no press in progress
  virtual void DraggingEnded() {}
  virtual void FocusEditor() {}
  virtual void ViewChanged() {}  // offsets, zoom or the zoom list's item changed
  virtual void SetCaption(const std::string & /*cp1250*/) {}
  virtual void SetDocumentVisible(bool /*active*/) {}
  virtual void HideDocumentWindows() {}  // analysis window, editor surface and navigator picture
  virtual void ShowNavigator() {}
  virtual void ClipboardActionsChanged(bool /*pasteEnabled*/, bool /*selectionActionsEnabled*/) {}
  // The picture of the copied blocks on the system clipboard.
  virtual void PutSelectionPicture() {}
  // The settings of new blocks, which converted old documents take their style from.
  virtual void RefreshLegacySettings(TLegacyStyleSettings & /*settings*/) {}
  // A snapshot that cannot be written (a text too long for the format).
  virtual void SnapshotFailed(const std::string & /*reason*/) {}

  // Tree of open documents; the record keeps the node the host returns.
  virtual void *AddTreeNode(const TOtwartePliki & /*doc*/) { return nullptr; }
  virtual void UpdateTreeNode(const TOtwartePliki & /*doc*/) {}
  virtual void SelectTreeNode(void * /*node*/) {}  // shows the active document's node as selected
  virtual void RemoveTreeNode(void * /*node*/) {}
  virtual void ExpandTree() {}
};

// The three colours of a block's style.
enum class TBlockColour : uint8_t { Text, Fill, Border };

// The document globals: the canvas state of the active document (its blocks, selection and view)
// with the open documents, the clipboard and the undo.
class TWorkbenchState : public TCanvasState {
 public:
  explicit TWorkbenchState(TWorkbenchHost *host = nullptr);

  void SetHost(TWorkbenchHost *host) { host_ = host ? host : &silent_; }
  TWorkbenchHost &Host() const { return *host_; }

  // Document globals besides the canvas state.
  std::vector<TOtwartePliki> OtwartePliki;
  std::vector<TSchowek> Schowek;
  int32_t ClipboardDocument = -1;  // Id of the source document, -1 when emptied

  // Main-window fields that belong to the same state.
  // The active document's change mark: it differs from its file. Set by every recorded change
  // and by undo; cleared when the document is read and when it is saved. Measuring, switching,
  // zoom, Copy, printing and exporting leave it alone.
  bool DocumentModified = false;
  int32_t ZoomListIndex = kDefaultZoomIndex;  // selected item of the zoom list

  // Written into every document and snapshot.
  std::string VersionText;
  // Style of the blocks of converted old documents (the settings of new blocks).
  TLegacyStyleSettings LegacySettings;

  TOtwartePliki *ActiveRecord();
  const TOtwartePliki *ActiveRecord() const;
  TBreakPointArray ActiveBreakPoints() const override;
  int IndexOfDocumentId(int32_t id) const;  // 1-based, 0 when not open
  // The change mark of an open document (1-based): `DocumentModified` for the active one.
  bool DocumentIsModified(int index) const;

  // Open documents.
  void Nowy1Click();
  void Otwrz1Click();
  bool OpenAlgorithmFile(const std::string &path);
  bool LoadAlgorithmFile(const std::string &path);
  bool SaveAlgorithmFile(const std::string &path);
  bool Zapisz1Click();      // true when the document was written
  bool Zapiszjako1Click();  // true when the document was written
  bool Zamknij1Click();     // true when the document was closed
  bool FormCloseQuery();    // true when the main window may close
  void ActivateDocument(int index);
  void ActivateDocumentByNode(const void *node);
  void ResetDocument();
  void ClearSelection();
  void UpdateDocumentTitle();
  void ComputeDocumentExtents();
  void ComputeClipboardExtents();
  std::string DocumentCaption() const;
  // A question about the active document. When another open document has the same name, a first
  // line tells which one it is: its file, and its place among the documents open on that file.
  std::string QuestionAboutDocument(const std::string &question) const;
  int AskYesNoCancel(const std::string &caption, const std::string &text);

  // Undo snapshots. A push records the document when it differs from the newest snapshot, and
  // then sets the change mark (unless it is the document's first); true when recorded.
  bool PushUndoSnapshot();
  void UndoLastChange();
  void ClearUndo();

  // Internal clipboard.
  void UpdateClipboardActions();
  bool PasteEnabled() const { return !Schowek.empty(); }
  bool SelectionActionsEnabled() const { return CurrentBlock != -1 || MultiSelection == 1; }
  void ClearClipboard();
  static void CopyBlockRecord(const Tobj &source, Tobj &target) { target = source; }
  void CopySelection();
  void RemoveSelectionLinks();
  void DeleteSelection();
  void PasteClipboard();
  void ActionKopiujExecute();
  void ActionWytnijExecute();
  void ActionWklejExecute();
  void ActionUsunPolaczeniaExecute();

  // Style of blocks. The style actions change the current block and, with a multi-selection, the
  // selected blocks; a read gives the last of them (black, or false, when there is none).
  TColor BlockStyleColour(TBlockColour which) const;
  bool BlockStyleFont(std::string &name, int32_t &size) const;
  // A change is an edit like any other: measured, marked, pushed for undo; the screen is drawn
  // again whether or not a block changed. The count is of the blocks changed.
  int SetBlockStyleColour(TBlockColour which, TColor colour);
  int SetBlockStyleFont(const std::string &name, int32_t size);

 private:
  bool ReadDocumentFile(const std::string &path, TBlockArray &blocks, TContentDigest *read = nullptr);
  // SaveAlgorithmFile, giving the bytes written.
  bool WriteDocumentFile(const std::string &path, TSnapshot &written);
  // The active document was written to path: it holds that file now, and every other open
  // document on the file differs from it.
  void NoteFileWritten(const std::string &path, const TSnapshot &written);
  // Asks before Save replaces a file that changed since the active document read or wrote it;
  // true when it may be written.
  bool ConfirmReplacingChangedFile();
  void ApplyLoadedBlocks(TBlockArray &&blocks);
  void StoreViewState();
  // Each document keeps its own change mark: the leaving one's goes into its record and the
  // window's mark shows the arriving one's.
  void SetActiveDocument(int index);
  void RestoreViewState(const TOtwartePliki &doc);
  void DropBreakpointsOfMissingBlocks();
  void BlockStyleChanged(int changed);

  TWorkbenchHost silent_;
  TWorkbenchHost *host_;
  int32_t nextDocumentId_ = 1;
  bool treeChanging_ = false;  // the tree's change events activate nothing meanwhile
};

// The file-name part of a path.
std::string DocumentFileName(const std::string &path);
// The file-name part of a path without its last extension.
std::string DocumentNameFromPath(const std::string &path);

}  // namespace quilo
