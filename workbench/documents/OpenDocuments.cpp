/*
 * Implements the window side of TWorkbenchState's host: the constructor registers this object with
 * the state, which then calls back here for questions, file dialogs, tree nodes, the caption and
 * repaints. Most host calls run an optional hook from Hooks. When that hook is unset, they either
 * do nothing or act directly on the editor, navigator or analysis widget. Tree nodes travel to the
 * state as opaque pointers to QTreeWidgetItem. While this code changes the tree itself it raises
 * treeSync_, so the currentItemChanged handler does not send those changes back to the state. File
 * choices go through a replaceable TDocumentDialogs, which remembers the last Open folder.
 */
#include "workbench/documents/OpenDocuments.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "platform/SaveFileDialog.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/services/ActionTable.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

namespace {

// The path bytes are read as UTF-8 with their explicit length; ToPath goes back through
// toStdString, which also yields UTF-8.
QString FromPath(const std::string &path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }
std::string ToPath(const QString &path) { return path.toStdString(); }

// Runs a hook only when the std::function holds a target, so an unset hook does nothing instead of
// throwing std::bad_function_call.
template <typename F, typename... A>
void Call(const std::function<F> &hook, A &&...args) {
  if (hook) hook(std::forward<A>(args)...);
}

const QColor kTreeHighlight(0xC6, 0xD3, 0xEF);  // 0xEFD3C6 as a Windows colour

}  // namespace

// Any value other than 0 or 1, including the root's 2, gets the folder icon.
QIcon OpenFilesIcon(int image) {
  QStyle *style = QApplication::style();
  switch (image) {
    case 0: return style->standardIcon(QStyle::SP_FileIcon);
    case 1: return style->standardIcon(QStyle::SP_DialogSaveButton);
    default: return style->standardIcon(QStyle::SP_DirIcon);
  }
}

// On the first call openFolder_ is set to the program's Examples folder. An accepted dialog makes
// the folder of the first chosen file the next starting point. A cancelled dialog returns an empty
// vector and keeps the folder.
std::vector<std::string> TDocumentDialogs::ChooseFilesToOpen(QWidget *parent) {
  if (openFolder_.empty()) openFolder_ = ProgramFile("Examples");
  QFileDialog od1(parent);
  od1.setObjectName("od1");
  od1.setOption(QFileDialog::DontUseNativeDialog, true);
  od1.setAcceptMode(QFileDialog::AcceptOpen);
  od1.setFileMode(QFileDialog::ExistingFiles);
  // "*" rather than "*.*": here a file need not have an extension to be a file.
  od1.setNameFilters({"Algorithm file (*.alg)", "All files (*)"});
  // A folder that is not there would land in the name box; the dialog then starts where the program is.
  const QString folder = FromPath(openFolder_);
  od1.setDirectory(QFileInfo(folder).isDir() ? folder : FromPath(ProgramFolder()));
  if (RunModal(od1) != QDialog::Accepted) return {};
  const QStringList files = od1.selectedFiles();
  std::vector<std::string> result;
  for (const QString &f : files) result.push_back(ToPath(f));
  // Only the first file's folder is kept: choosing /a/b/x.alg and /a/b/y.alg stores /a/b.
  if (!files.isEmpty()) openFolder_ = ToPath(QFileInfo(files.front()).absolutePath());
  return result;
}

// Gives nullopt when the dialog is not accepted, when it selects nothing, or when the chosen name
// is empty.
std::optional<std::string> TDocumentDialogs::ChooseFileToSave(QWidget *parent) {
  QFileDialog sd1(parent);
  sd1.setObjectName("sd1");
  SetUpSaveDialog(sd1, "Algorithm file|*.alg");
  // Asked by the caller once the extension is on the name.
  sd1.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (RunModal(sd1) != QDialog::Accepted || sd1.selectedFiles().isEmpty()) return std::nullopt;
  const QString file = sd1.selectedFiles().first();
  if (file.isEmpty()) return std::nullopt;
  return ToPath(file);
}

// Starts from a white background and gray text. A disabled or focused node gets the highlight.
// Hover sets white and an underline. Selection wins last with the highlight and black text, so a
// selected node under the mouse is highlighted, black and underlined.
void TOpenFilesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem opt(option);
  QColor background = Qt::white;
  QColor text = Qt::gray;
  bool underline = false;
  const QStyle::State s = option.state;
  if (!(s & QStyle::State_Enabled) || (s & QStyle::State_HasFocus)) background = kTreeHighlight;
  if (s & QStyle::State_MouseOver) {
    background = Qt::white;
    underline = true;
  }
  if (s & QStyle::State_Selected) {
    background = kTreeHighlight;
    text = Qt::black;
  }
  // Without clearing these bits the base delegate would paint the style's own selection, focus and
  // hover look over the colours chosen above.
  opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
  opt.font.setUnderline(underline);
  opt.font.setBold(false);
  opt.font.setItalic(false);
  opt.palette.setColor(QPalette::Text, text);
  opt.palette.setColor(QPalette::WindowText, text);
  opt.backgroundBrush = background;
  // The whole cell is filled before the base paint draws the icon and text on top.
  painter->fillRect(option.rect, background);
  QStyledItemDelegate::paint(painter, opt, index);
}

TOpenDocuments::TOpenDocuments(TWorkbenchState &state, QMainWindow *window, QTreeWidget *tree,
                               QTreeWidgetItem *filesRoot, QWidget *editor, QWidget *navigator,
                               QWidget *analysisWindow)
    : QObject(window),
      state_(state),
      window_(window),
      tree_(tree),
      root_(filesRoot),
      editor_(editor),
      navigator_(navigator),
      analysisWindow_(analysisWindow) {
  // From here on the state's questions, dialog requests and tree changes arrive in the methods
  // below.
  state_.SetHost(this);

  // Each lambda uses this object as its connection context, so the connections end when this
  // object is destroyed.
  ActionNowySchemat = TakeWindowAction("ActionNowySchemat");
  ActionOtworzPlik = TakeWindowAction("ActionOtworzPlik");
  ActionZapiszPlik = TakeWindowAction("ActionZapiszPlik");
  ActionZapiszJako = TakeWindowAction("ActionZapiszJako");
  ActionZamknijPlikZAlgorytmem = TakeWindowAction("ActionZamknijPlikZAlgorytmem");
  connect(ActionNowySchemat, &QAction::triggered, this, [this] { state_.Nowy1Click(); });
  connect(ActionOtworzPlik, &QAction::triggered, this, [this] { state_.Otwrz1Click(); });
  connect(ActionZapiszPlik, &QAction::triggered, this, [this] { state_.Zapisz1Click(); });
  connect(ActionZapiszJako, &QAction::triggered, this, [this] { state_.Zapiszjako1Click(); });
  connect(ActionZamknijPlikZAlgorytmem, &QAction::triggered, this, [this] { state_.Zamknij1Click(); });
  ConnectClipboardActions();

  if (tree_) {
    // The delegate is parented to the tree, which owns and deletes it.
    tree_->setItemDelegate(new TOpenFilesDelegate(tree_));
    // Without mouse tracking the view receives no moves while no button is pressed, so the
    // delegate would never see State_MouseOver.
    tree_->setMouseTracking(true);  // hot tracking
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Also fires for the programmatic changes in AddTreeNode, SelectTreeNode and RemoveTreeNode;
    // treeSync_ filters those in TreeViewListaPlikowChange.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { TreeViewListaPlikowChange(current); });
  }
}

// The main window's state is gone before its children are: the state is not touched here.
TOpenDocuments::~TOpenDocuments() = default;

QAction *TOpenDocuments::TakeWindowAction(const char *name) {
  // The window is searched (it may be null), and a created action is owned by the window or,
  // without one, by this object.
  return TakeAction(window_, name, window_ ? static_cast<QObject *>(window_) : this);
}

bool TOpenDocuments::FormCloseQuery() {
  // The running program is ended before the state's question, even when the state then keeps the
  // window open.
  Call(Hooks.EndRunningProgram);
  return state_.FormCloseQuery();
}

void TOpenDocuments::TreeViewListaPlikowChange(QTreeWidgetItem *node) {
  // A nonzero count means the change comes from this class's own tree updates; passing it on would
  // re-activate a document the state is already switching to.
  if (treeSync_) return;
  state_.ActivateDocumentByNode(node);
}

int TOpenDocuments::AskYesNoCancel(const std::string &caption, const std::string &text) {
  // The quilo:: qualification selects the free dialog function; without it the call would find
  // this member and recurse.
  return quilo::AskYesNoCancel(caption, text);
}
int TOpenDocuments::AskYesNo(const std::string &caption, const std::string &text, int iconKind) {
  return quilo::AskYesNo(caption, text, iconKind);
}
int TOpenDocuments::ShowInfoMessage(const std::string &caption, const std::string &text) {
  return quilo::ShowInfoMessage(caption, text);
}
// dialogs_ is never null, because SetDialogs(nullptr) restores the default dialogs.
std::vector<std::string> TOpenDocuments::ChooseFilesToOpen() { return dialogs_->ChooseFilesToOpen(window_); }
std::optional<std::string> TOpenDocuments::ChooseFileToSave() { return dialogs_->ChooseFileToSave(window_); }

bool TOpenDocuments::ConfirmOverwrite(const std::string &path, const std::string &openAs) {
  // Only the file name is shown, e.g. "/docs/loop.alg" gives "loop.alg".
  return AskReplaceFile(QFileInfo(FromPath(path)).fileName(), openAs);
}

void TOpenDocuments::EndConsoleInput() { Call(Hooks.EndConsoleInput); }
void TOpenDocuments::DiscardCompiledProgram(bool onlyWhenCompiled) {
  Call(Hooks.DiscardCompiledProgram, onlyWhenCompiled);
}
void TOpenDocuments::RefreshBreakpointList() { Call(Hooks.RefreshBreakpointList); }
void TOpenDocuments::RenderScreen() {
  // The hook takes precedence; the fallback only schedules a repaint of the editor widget through
  // update().
  if (Hooks.RenderScreen)
    Hooks.RenderScreen();
  else if (editor_)
    editor_->update();
}
void TOpenDocuments::RepaintNavigator() {
  if (Hooks.RepaintNavigator)
    Hooks.RepaintNavigator();
  else if (navigator_)
    navigator_->update();
}
void TOpenDocuments::HoldScreen(bool held) { Call(Hooks.HoldScreen, held); }
void TOpenDocuments::HideBlockEditor() { Call(Hooks.HideBlockEditor); }

void TOpenDocuments::SelectionCleared() {
  // The two alignment actions are looked up by name on each call; a missing window or action is
  // skipped.
  for (const char *name : {"ActionWyrownajPionowo", "ActionWyrownajPoziomo"})
    if (QAction *a = window_ ? window_->findChild<QAction *>(name) : nullptr) a->setEnabled(false);
  // With no block current the editor shows none (undo, Remove connections, a paste of several).
  Call(Hooks.HideBlockEditor);
  Call(Hooks.SelectionCleared);
}

void TOpenDocuments::DraggingEnded() { Call(Hooks.DraggingEnded); }

void TOpenDocuments::FocusEditor() {
  // The fallback skips a hidden editor, on which setFocus would not take effect.
  if (Hooks.FocusEditor)
    Hooks.FocusEditor();
  else if (editor_ && editor_->isVisible())
    editor_->setFocus();
}

void TOpenDocuments::ViewChanged() { Call(Hooks.ViewChanged); }

void TOpenDocuments::SetCaption(const std::string &cp1250) {
  // The caption arrives as CP1250 bytes and is converted for Qt.
  if (window_) window_->setWindowTitle(FromCp1250(cp1250));
}

void TOpenDocuments::SetDocumentVisible(bool active) {
  // The alignment actions below are disabled whether the document is being shown or hidden.
  if (editor_) editor_->setVisible(active);
  Call(Hooks.SetEditingEnabled, active);
  for (const char *name : {"ActionWyrownajPionowo", "ActionWyrownajPoziomo"})
    if (QAction *a = window_ ? window_->findChild<QAction *>(name) : nullptr) a->setEnabled(false);
}

void TOpenDocuments::HideDocumentWindows() {
  if (Hooks.HideAnalysisWindow)
    Hooks.HideAnalysisWindow();
  else if (analysisWindow_)
    analysisWindow_->hide();
  // The editor and navigator are hidden directly; no hook is consulted for them.
  for (QWidget *w : {editor_, navigator_})
    if (w) w->hide();
}

void TOpenDocuments::ShowNavigator() {
  if (navigator_) navigator_->show();
}

void TOpenDocuments::RefreshLegacySettings(TLegacyStyleSettings &settings) { Call(Hooks.LegacySettings, settings); }

void TOpenDocuments::PutSelectionPicture() { Call(Hooks.PutSelectionPicture); }

void TOpenDocuments::SnapshotFailed(const std::string &reason) {
  if (Hooks.SnapshotFailed)
    Hooks.SnapshotFailed(reason);
  else
    quilo::ShowInfoMessage("Error", "The change could not be recorded for undo: " + Utf8ToCp1250(reason));
}

void TOpenDocuments::SetNodeLook(QTreeWidgetItem *item, const TOtwartePliki &doc) {
  item->setText(0, FromCp1250(doc.Name));
  // Icon 0 stands for a document with no FullPath, and icon 1 for one that has a file.
  item->setIcon(0, OpenFilesIcon(doc.FullPath.empty() ? 0 : 1));
}

// Returns null without a tree. Otherwise the node goes under root_ when given, or at the top
// level. It becomes current while treeSync_ is raised, and is returned as the opaque handle the
// state keeps in TreeNode.
void *TOpenDocuments::AddTreeNode(const TOtwartePliki &doc) {
  if (!tree_) return nullptr;
  ++treeSync_;
  auto *item = root_ ? new QTreeWidgetItem(root_) : new QTreeWidgetItem(tree_);
  SetNodeLook(item, doc);
  tree_->setCurrentItem(item);
  --treeSync_;
  return item;
}

void TOpenDocuments::UpdateTreeNode(const TOtwartePliki &doc) {
  // A document whose TreeNode is null is left alone.
  if (auto *item = static_cast<QTreeWidgetItem *>(doc.TreeNode)) SetNodeLook(item, doc);
}

void TOpenDocuments::SelectTreeNode(void *node) {
  if (!tree_ || !node) return;
  ++treeSync_;
  tree_->setCurrentItem(static_cast<QTreeWidgetItem *>(node));
  --treeSync_;
}

// Deleting an item detaches it from the tree and may move the current item, which emits
// currentItemChanged; the raised count keeps that from reaching the state. A null node is a no-op
// delete.
void TOpenDocuments::RemoveTreeNode(void *node) {
  ++treeSync_;
  delete static_cast<QTreeWidgetItem *>(node);
  --treeSync_;
}

void TOpenDocuments::ExpandTree() {
  if (tree_) tree_->expandAll();
}

}  // namespace quilo
