/*
 * Keeps the list of open documents and moves the canvas state (blocks, view, change mark) between
 * them, drawing and asking everything through the host, which falls back to a silent one. Only the
 * active document's blocks live in Bloki. An inactive document is its newest undo snapshot plus
 * its stored scroll and zoom, and ActivateDocument decodes that snapshot when it is shown again.
 * New, Open, Save, Save As, Close and Quit go through these methods. Saving records a digest of
 * the bytes written, so a later Save can notice the file changed under it, and it marks the other
 * documents open on that file as modified.
 */
#include "workbench/document/WorkbenchState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "language/text/Cp1250.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/FileBytes.h"

namespace quilo {

namespace {
constexpr const char *kCloseQuestion =
    "If you do not save your algorithm, changes will be lost.\rDo you want to save the algorithm?";
constexpr const char *kQuitQuestion =
    "If you do not save your algorithm, it will be lost.\rDo you want to save the algorithm?";
constexpr const char *kNotAlgorithm =
    "The selected file does not contain an algorithm.\rFile has not been created with this program. ";
constexpr const char *kReadOnlyQuestion =
    "Read only file. Do you want to change the attributes of this file and save the algorithm?";
}  // namespace

// Only '/' separates: "dir/plan.alg" gives "plan.alg", and a path without a slash comes back
// whole.
std::string DocumentFileName(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts from the last dot of the file name only: "dir.v1/plan.v2.alg" gives "plan.v2", and a name
// without a dot stays whole.
std::string DocumentNameFromPath(const std::string &path) {
  std::string name = DocumentFileName(path);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// A null host is replaced by the member silent_, so host_ is never null.
TWorkbenchState::TWorkbenchState(TWorkbenchHost *host) : host_(host ? host : &silent_) {}

TOtwartePliki *TWorkbenchState::ActiveRecord() {
  // ActiveDocument is 1-based: 0, or an index past the end, gives nullptr instead of reading
  // outside the vector.
  if (ActiveDocument < 1 || ActiveDocument > static_cast<int32_t>(OtwartePliki.size())) return nullptr;
  return &OtwartePliki[static_cast<size_t>(ActiveDocument - 1)];
}

const TOtwartePliki *TWorkbenchState::ActiveRecord() const {
  return const_cast<TWorkbenchState *>(this)->ActiveRecord();
}

TBreakPointArray TWorkbenchState::ActiveBreakPoints() const {
  const TOtwartePliki *doc = ActiveRecord();
  return doc ? doc->BreakPoints : nullptr;
}

// Ids come from nextDocumentId_ and are unique, so the first match is the only one.
int TWorkbenchState::IndexOfDocumentId(int32_t id) const {
  for (size_t i = 0; i < OtwartePliki.size(); ++i)
    if (OtwartePliki[i].Id == id) return static_cast<int>(i) + 1;
  return 0;
}

bool TWorkbenchState::DocumentIsModified(int index) const {
  if (index < 1 || index > static_cast<int>(OtwartePliki.size())) return false;
  // While a document is active its record's Modified is stale; SetActiveDocument copies the live
  // mark into it only when the document is left.
  return index == ActiveDocument ? DocumentModified : OtwartePliki[static_cast<size_t>(index - 1)].Modified;
}

void TWorkbenchState::SetActiveDocument(int index) {
  // This must run before ActiveDocument changes, or the leaving document's mark is lost; arriving
  // at index 0 clears the mark.
  if (TOtwartePliki *leaving = ActiveRecord()) leaving->Modified = DocumentModified;
  ActiveDocument = index;
  const TOtwartePliki *arriving = ActiveRecord();
  DocumentModified = arriving && arriving->Modified;
}

std::string TWorkbenchState::DocumentCaption() const {
  const TOtwartePliki *doc = ActiveRecord();
  return doc ? std::string(kProgramTitle) + " - " + doc->Name : std::string(kProgramTitle);
}

std::string TWorkbenchState::QuestionAboutDocument(const std::string &question) const {
  const TOtwartePliki *doc = ActiveRecord();
  if (!doc) return question;
  int sameName = 0, onFile = 0, place = 0;
  for (const TOtwartePliki &other : OtwartePliki) {
    if (other.Name == doc->Name) ++sameName;
    // Never-saved documents have an empty FullPath and never count as being on a file; place is
    // the active one's 1-based position among those that do.
    if (!doc->FullPath.empty() && !other.FullPath.empty() && SameFile(other.FullPath, doc->FullPath)) {
      ++onFile;
      if (&other == doc) place = onFile;
    }
  }
  // A unique name already identifies the document in the caption. With two documents "plan" open
  // on the same file, the second gets "…(open 2 times: this is number 2 of them…)" above the
  // question.
  if (sameName < 2) return question;
  std::string line = doc->FullPath.empty() ? "\"" + doc->Name + "\" (never saved)" : Utf8ToCp1250(doc->FullPath);
  if (onFile > 1)
    line += " (open " + std::to_string(onFile) + " times: this is number " + std::to_string(place) +
            " of them in the list of open files)";
  return line + "\r" + question;
}

int TWorkbenchState::AskYesNoCancel(const std::string &caption, const std::string &text) {
  // An unmodified document is never asked about: No lets Close and Quit go on without saving.
  if (!DocumentModified) return mrNo;
  return host_->AskYesNoCancel(caption, text);
}

void TWorkbenchState::StoreViewState() {
  TOtwartePliki *doc = ActiveRecord();
  if (!doc) return;
  doc->ScrollX = OffsetX;
  doc->ScrollY = OffsetY;
  doc->Zoom = ZoomPercent;
  doc->ZoomIndex = ZoomListIndex;
}

void TWorkbenchState::RestoreViewState(const TOtwartePliki &doc) {
  OffsetX = doc.ScrollX;
  OffsetY = doc.ScrollY;
  ZoomPercent = doc.Zoom;
  ZoomListIndex = doc.ZoomIndex;
  host_->ViewChanged();
}

void TWorkbenchState::Nowy1Click() {
  host_->EndConsoleInput();
  // The leaving document's view is stored before ResetDocument zeroes the offsets and zoom.
  if (ActiveRecord()) {
    StoreViewState();
    host_->DiscardCompiledProgram(false);
  }
  ResetDocument();

  std::string name;
  // Takes the lowest free number: with "Nowy algorytm1" and "Nowy algorytm3" open, the name is
  // "Nowy algorytm2".
  for (long n = 1;; ++n) {
    name = std::string(kNewDocumentName) + std::to_string(n);
    bool taken = false;
    for (const TOtwartePliki &doc : OtwartePliki)
      if (doc.Name == name) {
        taken = true;
        break;
      }
    if (!taken) break;
  }

  TOtwartePliki doc;
  doc.Name = name;
  doc.Id = nextDocumentId_++;
  OtwartePliki.push_back(std::move(doc));
  // The new record arrives unmodified; the leaving document keeps its own mark in its record.
  SetActiveDocument(static_cast<int>(OtwartePliki.size()));
  host_->RefreshBreakpointList();
  // Records the empty content as the snapshot that ActivateDocument below decodes.
  PushUndoSnapshot();
  host_->SetCaption(DocumentCaption());

  TOtwartePliki &added = OtwartePliki.back();
  // The flag makes ActivateDocumentByNode ignore the tree's change event raised by adding the
  // node.
  treeChanging_ = true;
  added.TreeNode = host_->AddTreeNode(added);
  treeChanging_ = false;
  // Selecting the new node in the tree activates the document again, reading back its snapshot.
  ActivateDocument(ActiveDocument);

  // ActivateDocument stored the current view into this record, so the defaults are written after
  // it and then restored to the canvas.
  TOtwartePliki &record = OtwartePliki[static_cast<size_t>(ActiveDocument - 1)];
  record.ScrollX = 0;
  record.ScrollY = 0;
  record.Zoom = 100.0;
  record.ZoomIndex = kDefaultZoomIndex;
  UpdateDocumentTitle();
  host_->ExpandTree();
  RestoreViewState(record);
  host_->FocusEditor();
  host_->ShowNavigator();
}

void TWorkbenchState::Otwrz1Click() {
  // Each chosen file opens as its own document; a file that fails shows its message and the rest
  // still open.
  for (const std::string &path : host_->ChooseFilesToOpen()) OpenAlgorithmFile(path);
  host_->ExpandTree();
}

bool TWorkbenchState::ReadDocumentFile(const std::string &path, TBlockArray &blocks, TContentDigest *read) {
  std::vector<uint8_t> bytes;
  std::string why;
  // A failed or oversized read shows the format message; why is not shown.
  if (!ReadFileBytes(path, bytes, &why, kMaxAlgorithmFileBytes)) {
    host_->ShowInfoMessage(kAlgFormatCaption, kAlgFormatMessage);
    return false;
  }
  // The digest is of the bytes as read, before decoding, which is what ConfirmReplacingChangedFile
  // later compares the file against.
  if (read) *read = DigestOf(bytes);
  // Refreshed before decoding so converted old documents take the current style of new blocks.
  host_->RefreshLegacySettings(LegacySettings);
  return DecodeAlgorithm(bytes, blocks, LegacySettings, *host_);
}

bool TWorkbenchState::OpenAlgorithmFile(const std::string &path) {
  if (!IsAlgorithmFile(path)) {
    host_->ShowInfoMessage("File error", kNotAlgorithm);
    return false;
  }
  // Read before anything changes: a file that cannot be read opens no document.
  TBlockArray blocks;
  TContentDigest read;
  if (!ReadDocumentFile(path, blocks, &read)) return false;
  // The new empty document and the loaded one are drawn on the way: the screen shows the end.
  struct Hold {
    TWorkbenchHost &Host;
    explicit Hold(TWorkbenchHost &host) : Host(host) { Host.HoldScreen(true); }
    ~Hold() { Host.HoldScreen(false); }
  } hold(*host_);

  // Nowy1Click adds and activates a blank record, which the next lines turn into the file's
  // document.
  Nowy1Click();
  TOtwartePliki &doc = OtwartePliki[static_cast<size_t>(ActiveDocument - 1)];
  doc.Name = Utf8ToCp1250(DocumentNameFromPath(path));
  doc.FullPath = path;
  doc.FileContent = read;
  host_->UpdateTreeNode(doc);
  doc.BreakPoints = MakeBreakPointArray();
  host_->RefreshBreakpointList();
  host_->SetCaption(DocumentCaption());
  ApplyLoadedBlocks(std::move(blocks));
  // The history then holds only the loaded content, so Undo cannot go back to the blank document.
  ClearUndo();
  PushUndoSnapshot();
  UpdateDocumentTitle();
  return true;
}

// Replaces the active document's blocks only: its name, path, digest and undo history stay as they
// were.
bool TWorkbenchState::LoadAlgorithmFile(const std::string &path) {
  TBlockArray blocks;
  if (!ReadDocumentFile(path, blocks)) return false;
  ApplyLoadedBlocks(std::move(blocks));
  return true;
}

void TWorkbenchState::ApplyLoadedBlocks(TBlockArray &&blocks) {
  ResetDocument();
  Bloki = std::move(blocks);
  host_->DraggingEnded();
  ComputeDocumentExtents();
  // Puts the leftmost and topmost block edges 10 units from the view origin: DocMinX -40 gives
  // OffsetX 50.
  OffsetX = 10 - DocMinX;
  OffsetY = 10 - DocMinY;
  host_->ViewChanged();
  ClearSelection();
  // Cleared after ResetDocument and the load, so the freshly read document counts as equal to its
  // file.
  DocumentModified = false;
  host_->RenderScreen();
  host_->RenderScreen();
}

bool TWorkbenchState::SaveAlgorithmFile(const std::string &path) {
  TSnapshot written;
  return WriteDocumentFile(path, written);
}

bool TWorkbenchState::WriteDocumentFile(const std::string &path, TSnapshot &written) {
  const auto writeError = [this] {
    host_->ShowInfoMessage("Write error", "Cannot save algorithm file.");
    return false;
  };
  bool readOnly = false;
  // A file whose attribute cannot be checked is reported as a write error, before anything is
  // encoded.
  if (!FileIsReadOnly(path, readOnly)) return writeError();
  if (readOnly) {
    // Declining returns false without a message; the Save commands then report the document as not
    // written.
    if (host_->AskYesNo("Information", kReadOnlyQuestion, 0) != mrYes) return false;
    if (!MakeFileWritable(path)) return writeError();
  }
  TSnapshot bytes;
  std::string why;
  if (!EncodeAlgorithm(Bloki, VersionText, bytes, &why)) return writeError();
  if (!ReplaceFileBytes(path, bytes, &why)) return writeError();
  // written receives the bytes only on success, and stays untouched otherwise.
  written.swap(bytes);
  return true;
}

void TWorkbenchState::NoteFileWritten(const std::string &path, const TSnapshot &written) {
  for (size_t i = 0; i < OtwartePliki.size(); ++i) {
    TOtwartePliki &doc = OtwartePliki[i];
    // The digest is of the exact bytes written, so the next Save finds the file unchanged unless
    // something else wrote it.
    if (static_cast<int>(i) + 1 == ActiveDocument) {
      doc.FileContent = DigestOf(written);
      doc.WroteFile = true;
    } else if (!doc.FullPath.empty() && SameFile(doc.FullPath, path)) {
      // Left unmarked, its edits would go without a question at Close or Quit.
      doc.Modified = true;
      // The file no longer holds this document's save, so it cannot be named as the writer.
      doc.WroteFile = false;
    }
  }
}

bool TWorkbenchState::ConfirmReplacingChangedFile() {
  // Precondition: an active record exists; Zapisz1Click checks this before calling.
  const TOtwartePliki &doc = *ActiveRecord();
  std::vector<uint8_t> bytes;
  // A file that is gone is simply written; one that cannot be read is left to the write.
  if (!doc.FileContent || !ReadFileBytes(doc.FullPath, bytes, nullptr, kMaxAlgorithmFileBytes)) return true;
  const TContentDigest found = DigestOf(bytes);
  // A matching digest means the file is as this document last read or wrote it.
  if (found == *doc.FileContent) return true;

  // The open document whose save the file holds, told apart from others of its name by its place
  // among the documents on this file.
  const TOtwartePliki *writer = nullptr;
  int onFile = 0, place = 0, sameName = 0;
  for (const TOtwartePliki &other : OtwartePliki) {
    if (other.FullPath.empty() || !SameFile(other.FullPath, doc.FullPath)) continue;
    ++onFile;
    // The writer is the first other document, in list order, that last wrote this file and whose
    // digest matches what the file holds now.
    if (!writer && &other != &doc && other.WroteFile && other.FileContent == found) {
      writer = &other;
      place = onFile;
    }
  }
  std::string text =
      Utf8ToCp1250(DocumentFileName(doc.FullPath)) + " was changed since this document was opened or saved.\r";
  if (writer) {
    for (const TOtwartePliki &other : OtwartePliki)
      if (other.Name == writer->Name) ++sameName;
    text += "It was written by the document \"" + writer->Name + "\"";
    if (sameName > 1)
      text += " (number " + std::to_string(place) + " of the " + std::to_string(onFile) +
              " documents open on this file)";
    text += ".\r";
  }
  // The default host answers No, so a headless Save never replaces a changed file.
  return host_->AskYesNo("Information", text + "Do you want to replace it?", 0) == mrYes;
}

bool TWorkbenchState::Zapisz1Click() {
  TOtwartePliki *doc = ActiveRecord();
  if (!doc) return false;
  bool written = false;
  // A never-saved document goes to Save As, which asks about overwriting instead of checking a
  // digest.
  if (doc->FullPath.empty()) {
    written = Zapiszjako1Click();
  } else if (ConfirmReplacingChangedFile()) {
    TSnapshot bytes;
    written = WriteDocumentFile(doc->FullPath, bytes);
    if (written) NoteFileWritten(doc->FullPath, bytes);
  }
  if (written) DocumentModified = false;
  host_->ExpandTree();
  return written;
}

bool TWorkbenchState::Zapiszjako1Click() {
  if (!ActiveRecord()) return false;
  std::optional<std::string> chosen = host_->ChooseFileToSave();
  if (!chosen || chosen->empty()) return false;
  std::string path = *chosen;
  // Any ".ALG" in the path, in any case, keeps it as chosen: "plan" becomes "plan.alg", while
  // "plan.alg.bak" is left alone.
  if (UpperAscii(path).find(".ALG") == std::string::npos) path += ".alg";
  // The name with its extension is the one whose overwriting the user is asked about.
  bool exists = false;
  // When existence cannot be determined, the file is taken to exist so the user is asked.
  if (!FileExists(path, exists)) exists = true;
  if (exists) {
    std::string openAs;
    for (const TOtwartePliki &other : OtwartePliki)
      if (&other != ActiveRecord() && !other.FullPath.empty() && SameFile(other.FullPath, path)) {
        openAs = other.Name;
        break;
      }
    if (!host_->ConfirmOverwrite(path, openAs)) return false;
  }
  TSnapshot bytes;
  if (!WriteDocumentFile(path, bytes)) return false;
  NoteFileWritten(path, bytes);
  DocumentModified = false;

  // The record is renamed only after a successful write, so a failed Save As keeps its old name
  // and path; NoteFileWritten above already matched the active record by its index.
  TOtwartePliki &doc = *ActiveRecord();
  doc.Name = Utf8ToCp1250(DocumentNameFromPath(path));
  doc.FullPath = path;
  host_->UpdateTreeNode(doc);
  host_->SetCaption(DocumentCaption());
  return true;
}

bool TWorkbenchState::Zamknij1Click() {
  if (!ActiveRecord()) return false;
  // Restored when a Yes answer's save fails or is cancelled, so the document stays open with its
  // mark.
  const bool wasModified = DocumentModified;
  const int answer = AskYesNoCancel("Information", QuestionAboutDocument(kCloseQuestion));
  if (answer == mrCancel) return false;
  if (answer == mrYes && !Zapisz1Click()) {
    DocumentModified = wasModified;
    return false;
  }
  DocumentModified = false;

  const TOtwartePliki *doc = ActiveRecord();
  // A clipboard taken from the closing document, matched by Id, is emptied with it.
  if (ClipboardDocument == doc->Id) ClearClipboard();
  void *node = doc->TreeNode;
  // The index is taken before SetActiveDocument(0) sets ActiveDocument to 0.
  const size_t index = static_cast<size_t>(ActiveDocument - 1);
  // The active document is forgotten before its node goes, so the tree's change event
  // during the removal activates nothing.
  SetActiveDocument(0);
  treeChanging_ = true;
  host_->RemoveTreeNode(node);
  treeChanging_ = false;
  OtwartePliki.erase(OtwartePliki.begin() + static_cast<std::ptrdiff_t>(index));
  host_->DiscardCompiledProgram(false);

  if (!OtwartePliki.empty()) {
    // The first document in the list becomes active, not the neighbour of the closed one.
    ActivateDocument(1);
  } else {
    // The block editor would otherwise keep the text of a block that is gone, open for typing.
    host_->HideBlockEditor();
    host_->HideDocumentWindows();
    ActiveDocument = 0;
    Bloki.clear();
    ClearSelection();
    // Nothing is left to copy, cut or paste into.
    UpdateClipboardActions();
  }
  UpdateDocumentTitle();
  host_->ExpandTree();
  return true;
}

bool TWorkbenchState::FormCloseQuery() {
  // Every modified document is asked about in turn, shown first so that its name stands in the
  // caption and the tree when the question comes. A save marks the other documents on its file,
  // an earlier one too: the first modified document not yet declined is asked next.
  std::vector<int32_t> declined;
  for (;;) {
    int index = 0;
    for (int i = 1; i <= static_cast<int>(OtwartePliki.size()) && !index; ++i) {
      const int32_t id = OtwartePliki[static_cast<size_t>(i - 1)].Id;
      // Declined documents are skipped by Id; a document whose save succeeded has its mark cleared
      // and is not chosen again.
      if (DocumentIsModified(i) && std::find(declined.begin(), declined.end(), id) == declined.end()) index = i;
    }
    if (!index) return true;
    // Showing the document first puts its name in the caption and the tree while it is asked
    // about.
    if (index != ActiveDocument) ActivateDocument(index);
    const int answer = AskYesNoCancel("Information", QuestionAboutDocument(kQuitQuestion));
    if (answer == mrCancel) return false;
    if (answer == mrYes && !Zapisz1Click()) return false;
    // With the default host every answer is No, so each modified document is declined and the
    // window may close.
    if (answer != mrYes) declined.push_back(OtwartePliki[static_cast<size_t>(index - 1)].Id);
  }
}

void TWorkbenchState::ActivateDocument(int index) {
  // An index out of range changes nothing and leaves the current document active.
  if (index < 1 || index > static_cast<int>(OtwartePliki.size())) return;
  host_->HideBlockEditor();
  ClearSelection();
  // Reactivating the active index also stores its view first and then restores that same view.
  if (ActiveRecord()) {
    StoreViewState();
    host_->DiscardCompiledProgram(false);
  }
  SetActiveDocument(index);
  host_->SetCaption(DocumentCaption());

  TOtwartePliki &doc = OtwartePliki[static_cast<size_t>(index - 1)];
  treeChanging_ = true;
  host_->SelectTreeNode(doc.TreeNode);
  treeChanging_ = false;
  TBlockArray blocks;
  // The leaving document's Bloki is not kept here: the newest snapshot is its content, and a
  // missing or undecodable snapshot shows an empty document.
  if (!doc.UndoStack.empty() && DecodeSnapshot(doc.UndoStack.front(), blocks))
    Bloki = std::move(blocks);
  else
    Bloki.clear();
  RestoreViewState(doc);
  host_->RefreshBreakpointList();
  host_->FocusEditor();
  ComputeDocumentExtents();
  host_->RepaintNavigator();
  host_->RenderScreen();
  host_->RenderScreen();
  UpdateClipboardActions();
}

void TWorkbenchState::ActivateDocumentByNode(const void *node) {
  // Console input is ended even when the event is ignored below.
  host_->EndConsoleInput();
  if (!node || treeChanging_) return;
  for (size_t i = 0; i < OtwartePliki.size(); ++i)
    if (OtwartePliki[i].TreeNode == node) {
      ActivateDocument(static_cast<int>(i) + 1);
      return;
    }
}

// Resets the active document's blocks, selection and view, but not its change mark or undo
// history.
void TWorkbenchState::ResetDocument() {
  host_->EndConsoleInput();
  DocumentResetting = true;
  Bloki.clear();
  ZoomPercent = 100.0;
  CurrentBlock = -1;
  MultiSelection = 0;
  SelectionCount = 0;
  ZoomListIndex = kDefaultZoomIndex;
  host_->FocusEditor();
  OffsetX = 0;
  OffsetY = 0;
  host_->ViewChanged();
  host_->RenderScreen();
  DocumentResetting = false;
}

void TWorkbenchState::ClearSelection() {
  host_->SelectionCleared();
  MultiSelection = 0;
  CurrentBlock = -1;
  for (Tobj &b : Bloki) b.Selected = false;
}

void TWorkbenchState::UpdateDocumentTitle() {
  host_->SetCaption(DocumentCaption());
  host_->SetDocumentVisible(ActiveRecord() != nullptr);
}

void TWorkbenchState::ComputeDocumentExtents() {
  DocWidth = 0;
  DocHeight = 0;
  // With no blocks, DocMin and DocMax keep their previous values and only the size becomes 0.
  if (Bloki.empty()) return;
  DocMinX = Bloki[0].X;
  DocMinY = Bloki[0].Y;
  DocMaxX = Bloki[0].X + Bloki[0].Width;
  DocMaxY = Bloki[0].Y + Bloki[0].Height;
  // Blocks at (0,0) 50×20 and (-10,40) 30×20 give min (-10,0) and max (50,60), so width 60 and
  // height 60.
  for (const Tobj &b : Bloki) {
    DocMinX = std::min(DocMinX, b.X);
    DocMinY = std::min(DocMinY, b.Y);
    DocMaxX = std::max(DocMaxX, b.X + b.Width);
    DocMaxY = std::max(DocMaxY, b.Y + b.Height);
  }
  DocWidth = std::abs(DocMaxX - DocMinX);
  DocHeight = std::abs(DocMaxY - DocMinY);
}

void TWorkbenchState::ComputeClipboardExtents() {
  DocWidth = 0;
  DocHeight = 0;
  bool first = true;
  for (const TSchowek &entry : Schowek) {
    // Entries whose SourceIndex falls outside Bloki are skipped; the source blocks in Bloki are
    // measured, not the copies kept in the entries.
    if (entry.SourceIndex < 0 || entry.SourceIndex >= static_cast<int32_t>(Bloki.size())) continue;
    const Tobj &b = Bloki[static_cast<size_t>(entry.SourceIndex)];
    if (first) {
      DocMinX = b.X;
      DocMinY = b.Y;
      DocMaxX = b.X + b.Width;
      DocMaxY = b.Y + b.Height;
      first = false;
    }
    DocMinX = std::min(DocMinX, b.X);
    DocMinY = std::min(DocMinY, b.Y);
    DocMaxX = std::max(DocMaxX, b.X + b.Width);
    DocMaxY = std::max(DocMaxY, b.Y + b.Height);
  }
  // When no entry is valid, DocMin and DocMax keep their previous values and the size stays 0.
  if (first) return;
  DocWidth = std::abs(DocMaxX - DocMinX);
  DocHeight = std::abs(DocMaxY - DocMinY);
}

}  // namespace quilo
