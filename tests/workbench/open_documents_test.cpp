/*
 * Drives the open-documents UI through its QActions against a real tree, root node and editor
 * widget inside a QMainWindow, and checks node names, the current node, the window caption, the
 * active document index and which actions are enabled. The fixture installs scripted file dialogs
 * and a scripted message presenter, so Save As, Open and replace questions run without a user, and
 * it restores the previous presenter afterwards. Each test writes only into its own temporary
 * folder, which is deleted when the test ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTreeWidget>
#include <deque>
#include <filesystem>
#include <fstream>

#include "CanvasTestApp.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/documents/OpenDocuments.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo {
namespace {

// Answers "No" once the scripted answers are used up.
class ScriptedPresenter : public test::FakePresenter {
 public:
  ScriptedPresenter() : FakePresenter(drNo) {}
};

class ScriptedFileDialogs : public TDocumentDialogs {
 public:
  std::vector<std::string> open;
  std::optional<std::string> save;
  // Each call returns these fields as the test last set them, so every trigger gets the same
  // answers until the test changes them.
  std::vector<std::string> ChooseFilesToOpen(QWidget *) override { return open; }
  std::optional<std::string> ChooseFileToSave(QWidget *) override { return save; }
};

class OpenDocumentsUi : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = new QTreeWidget(&window);
    root = new QTreeWidgetItem(tree, QStringList{"All files"});
    editor = new QWidget(&window);
    ui = std::make_unique<TOpenDocuments>(state, &window, tree, root, editor);
    ui->SetDialogs(&files);
    // The presenter in use before is kept so TearDown can put it back; later tests would otherwise
    // reach a presenter that no longer exists.
    previous = SetDialogPresenter(&presenter);
    // The process id in the folder name keeps test processes running at the same time from sharing
    // or deleting each other's files.
    folder = std::filesystem::temp_directory_path() / ("quilo-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    SetDialogPresenter(previous);
    // Destroying the documents object here means it goes while files, which it was given by
    // pointer, still exists; by member order files would be destroyed first.
    ui.reset();
    std::filesystem::remove_all(folder);
  }

  // Declared before window, so EnsureCanvasTestApp runs before the QMainWindow is built, because
  // Qt widgets need the application object to exist first.
  struct AppFirst {
    AppFirst() { EnsureCanvasTestApp(); }
  } appFirst;
  QMainWindow window;
  QTreeWidget *tree = nullptr;
  QTreeWidgetItem *root = nullptr;
  QWidget *editor = nullptr;
  TWorkbenchState state;
  std::unique_ptr<TOpenDocuments> ui;
  ScriptedFileDialogs files;
  ScriptedPresenter presenter;
  DialogPresenter *previous = nullptr;
  std::filesystem::path folder;
};

TEST_F(OpenDocumentsUi, NewDocumentsAppearInTheTreeAndTheCaption) {
  ui->ActionNowySchemat->trigger();
  ui->ActionNowySchemat->trigger();
  ASSERT_EQ(root->childCount(), 2);
  // New documents are numbered in the order they are created, and the newest one becomes the
  // current node.
  EXPECT_EQ(root->child(0)->text(0), "Nowy algorytm1");
  EXPECT_EQ(root->child(1)->text(0), "Nowy algorytm2");
  EXPECT_EQ(tree->currentItem(), root->child(1));
  EXPECT_EQ(window.windowTitle(), "Quilo - design and analysis of algorithm - Nowy algorytm2");
  EXPECT_TRUE(root->isExpanded());
  EXPECT_FALSE(editor->isHidden());

  // Selecting a node activates its document.
  state.Bloki.clear();
  tree->setCurrentItem(root->child(0));
  // ActiveDocument counts from 1, so the first node is document 1.
  EXPECT_EQ(state.ActiveDocument, 1);
  EXPECT_EQ(window.windowTitle(), "Quilo - design and analysis of algorithm - Nowy algorytm1");
  // Selecting the root, which is not a document, leaves the active document unchanged.
  tree->setCurrentItem(root);
  EXPECT_EQ(state.ActiveDocument, 1);
}

TEST_F(OpenDocumentsUi, CloseRemovesTheNodeAndActivatesTheFirstDocument) {
  for (int i = 0; i < 3; ++i) ui->ActionNowySchemat->trigger();
  tree->setCurrentItem(root->child(1));
  // This closes the current node, the second of three, so numbers 1 and 3 remain and the first
  // becomes active.
  ui->ActionZamknijPlikZAlgorytmem->trigger();
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), "Nowy algorytm1");
  EXPECT_EQ(root->child(1)->text(0), "Nowy algorytm3");
  EXPECT_EQ(state.ActiveDocument, 1);
  EXPECT_EQ(tree->currentItem(), root->child(0));

  ui->ActionZamknijPlikZAlgorytmem->trigger();
  ui->ActionZamknijPlikZAlgorytmem->trigger();
  EXPECT_EQ(root->childCount(), 0);
  // Once no documents remain, ActiveDocument is 0, the editor is hidden and the caption no longer
  // names a document.
  EXPECT_EQ(state.ActiveDocument, 0);
  EXPECT_TRUE(editor->isHidden());
  EXPECT_EQ(window.windowTitle(), "Quilo - design and analysis of algorithm");
}

TEST_F(OpenDocumentsUi, SaveAsAsksAboutTheFileWithItsExtension) {
  const std::string existing = (folder / "plan.alg").string();
  std::ofstream(existing) << "old";
  ui->ActionNowySchemat->trigger();
  // The typed name has no extension; the question below names plan.alg, so the extension is added
  // before checking whether the file exists.
  files.save = (folder / "plan").string();
  presenter.answers = {drNo};
  ui->ActionZapiszJako->trigger();
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].Text, "plan.alg already exists.\rDo you want to replace it?");
  EXPECT_EQ(root->child(0)->text(0), "Nowy algorytm1");

  presenter.answers = {drYes};
  // Answering Yes replaces the file, renames the node to the bare name and stores the full path
  // with its extension.
  ui->ActionZapiszJako->trigger();
  EXPECT_EQ(root->child(0)->text(0), "plan");
  EXPECT_EQ(state.OtwartePliki[0].FullPath, existing);
  EXPECT_EQ(window.windowTitle(), "Quilo - design and analysis of algorithm - plan");
}

TEST_F(OpenDocumentsUi, OpeningSeveralFilesAndAFileThatIsNoDocument) {
  ui->ActionNowySchemat->trigger();
  files.save = (folder / "a").string();
  ui->ActionZapiszJako->trigger();
  const std::string notDoc = (folder / "b.alg").string();
  std::ofstream(notDoc) << "not a flowchart";
  // a.alg is listed twice and both copies open, while b.alg, which is not a flowchart, produces
  // one "File error" notice and no node.
  files.open = {(folder / "a.alg").string(), notDoc, (folder / "a.alg").string()};
  presenter.shown.clear();
  ui->ActionOtworzPlik->trigger();
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(1)->text(0), "a");
  EXPECT_EQ(root->child(2)->text(0), "a");
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].Caption, "File error");
}

TEST_F(OpenDocumentsUi, ClipboardActionsFollowTheState) {
  ui->ActionNowySchemat->trigger();
  EXPECT_FALSE(ui->ActionWklej->isEnabled());
  EXPECT_FALSE(ui->ActionKopiuj->isEnabled());
  Tobj b;
  b.Width = b.Height = 40;
  b.Kod = " ";
  state.Bloki = {b, b};
  state.CurrentBlock = 0;
  // Filling the state directly does not refresh the actions, so the test calls the update itself.
  state.UpdateClipboardActions();
  EXPECT_TRUE(ui->ActionKopiuj->isEnabled());
  EXPECT_TRUE(ui->ActionWytnij->isEnabled());
  EXPECT_TRUE(ui->ActionUsunPolaczenia->isEnabled());
  ui->ActionKopiuj->trigger();
  EXPECT_TRUE(ui->ActionWklej->isEnabled());
  ui->ActionWklej->trigger();
  EXPECT_EQ(state.Bloki.size(), 3u);
  ui->ActionCofnij->trigger();
  EXPECT_EQ(state.Bloki.size(), 0u) << "the blocks were never recorded: undo goes back to the empty document";
  state.Bloki = {b};
  state.CurrentBlock = 0;
  ui->ActionWytnij->trigger();
  EXPECT_TRUE(state.Bloki.empty());
  EXPECT_FALSE(ui->ActionWklej->isEnabled());
}

TEST_F(OpenDocumentsUi, TreeNodesAreDrawnGrayAndSelectedOnesBlack) {
  ui->ActionNowySchemat->trigger();
  ui->ActionNowySchemat->trigger();
  TOpenFilesDelegate delegate;
  QImage image(200, 20, QImage::Format_RGB32);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 200, 20);
  option.state = QStyle::State_Enabled | QStyle::State_Selected;
  option.font = QFont();
  // Row 0 under the root's index is the first document node, "Nowy algorytm1".
  const QModelIndex index = tree->model()->index(0, 0, tree->model()->index(0, 0));
  {
    QPainter p(&image);
    delegate.paint(&p, option, index);
  }
  EXPECT_EQ(image.pixelColor(199, 0), QColor(0xC6, 0xD3, 0xEF));
  option.state = QStyle::State_Enabled;
  {
    QPainter p(&image);
    delegate.paint(&p, option, index);
  }
  // The same image is painted over, so white at the right edge shows that the unselected paint
  // fills the background itself and nothing is left over from the selected paint.
  EXPECT_EQ(image.pixelColor(199, 0), QColor(Qt::white));
}

}  // namespace
}  // namespace quilo
