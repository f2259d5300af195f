// The document operations inside the real main window: its closing question and its caption.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>

#include "WorkbenchTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/documents/PrintAndExport.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/documents/OpenDocuments.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/services/VersionInfo.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo {
namespace {

using QuietMain = test::QuietMainAlone;

// Answers "No" once the scripted answers are used up.
class AnsweringPresenter : public test::FakePresenter {
 public:
  AnsweringPresenter() : FakePresenter(drNo) {}
};

class NoSaveDialog : public TDocumentDialogs {
 public:
  std::optional<std::string> choice;
  std::optional<std::string> ChooseFileToSave(QWidget *) override { return choice; }
};

// Fixture that builds a real main window for each test. Message boxes go to presenter and
// save-file choices go to files, so no test blocks on a dialog.
class MainDocuments : public test::ProgramFolderFixture {
 protected:
  // The steps run in this order for a reason. The presenter is installed before the window exists,
  // so messages from FormCreate reach it. DocumentsUi exists only after FormCreate, as the
  // assertion checks, and only then can its dialogs be replaced.
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    // The presenter in place before this one is kept in previous_ and put back in TearDown.
    previous_ = SetDialogPresenter(&presenter);
    // The window starts from an empty argument list.
    CommandLineArguments() = {};
    SetReleaseFileMode(false);
    window = std::make_unique<QuietMain>();
    main = window.get();
    window->FormCreate();
    ASSERT_NE(window->DocumentsUi, nullptr);
    window->DocumentsUi->SetDialogs(&files);
    // The caption is set before the first check, since a test reads the title before any document
    // exists.
    window->UpdateDocumentTitle();
    window->show();
  }
  void TearDown() override {
    // If destroying the window asks about unsaved changes, each question is answered No, so the
    // window goes without saving and without waiting for a user.
    presenter.answers = {drNo, drNo, drNo};
    window.reset();
    main = nullptr;
    // The previous presenter is put back only after the window is gone, so nothing the dying
    // window shows reaches it.
    SetDialogPresenter(previous_);
    ProgramFolderFixture::TearDown();
  }

  std::unique_ptr<QuietMain> window;
  // Tests fill answers before an action that may ask, and read shown afterwards to see which
  // questions were asked and with what caption and text.
  AnsweringPresenter presenter;
  // ChooseFileToSave returns whatever choice holds. Left empty, it acts as a cancelled save
  // dialog, and nothing is written.
  NoSaveDialog files;
  DialogPresenter *previous_ = nullptr;
};

// The open documents work the window's own commands; on a window without them they make the
// same commands (caption, key, picture, category) for themselves.
TEST_F(MainDocuments, TheDocumentCommandsAreTheWindowsOwnAndAreMadeAlikeWithoutIt) {
  // A window that does not have the document commands, with every other collaborator passed as
  // null, so TOpenDocuments has to create its actions itself.
  QMainWindow bare;
  TWorkbenchState state;
  TOpenDocuments alone(state, &bare, nullptr, nullptr, nullptr);
  // Each entry pairs a pointer to a member of TOpenDocuments with that action's objectName. One
  // loop can then read the same field from both instances and look it up by name in both windows.
  const std::pair<QAction *TOpenDocuments::*, const char *> commands[] = {
      {&TOpenDocuments::ActionNowySchemat, "ActionNowySchemat"},
      {&TOpenDocuments::ActionOtworzPlik, "ActionOtworzPlik"},
      {&TOpenDocuments::ActionZapiszPlik, "ActionZapiszPlik"},
      {&TOpenDocuments::ActionZapiszJako, "ActionZapiszJako"},
      {&TOpenDocuments::ActionZamknijPlikZAlgorytmem, "ActionZamknijPlikZAlgorytmem"},
      {&TOpenDocuments::ActionCofnij, "ActionCofnij"},
      {&TOpenDocuments::ActionKopiuj, "ActionKopiuj"},
      {&TOpenDocuments::ActionWytnij, "ActionWytnij"},
      {&TOpenDocuments::ActionWklej, "ActionWklej"},
      {&TOpenDocuments::ActionUsunPolaczenia, "ActionUsunPolaczenia"}};
  for (auto [field, name] : commands) {
    QAction *own = window->DocumentsUi->*field;
    // Exactly one action of this name in the real window shows that the documents used the
    // window's action and did not add a second one.
    EXPECT_EQ(window->findChildren<QAction *>(name).size(), 1u) << name;
    EXPECT_EQ(own, window->findChild<QAction *>(name)) << name;
    QAction *made = alone.*field;
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made, bare.findChild<QAction *>(name)) << name;
    EXPECT_TRUE(bare.actions().contains(made)) << name;
    EXPECT_EQ(made->text(), own->text()) << name;
    EXPECT_EQ(made->shortcut(), own->shortcut()) << name;
    EXPECT_EQ(made->property("category"), own->property("category")) << name;
    EXPECT_EQ(made->icon().isNull(), own->icon().isNull()) << name;
    // Comparing 16x16 renderings checks that the pictures match, not just that both icons are
    // present.
    EXPECT_EQ(made->icon().pixmap(16, 16).toImage(), own->icon().pixmap(16, 16).toImage()) << name;
  }
}

TEST_F(MainDocuments, ClosingTheWindowAsksOnlyWithUnsavedChanges) {
  EXPECT_EQ(window->windowTitle(), "Quilo - design and analysis of algorithm");
  window->ActionNowySchemat->trigger();
  // A new document takes the next default name. It appears in the caption and as the first file
  // under the tree's first top-level item.
  EXPECT_EQ(window->windowTitle(), "Quilo - design and analysis of algorithm - Nowy algorytm1");
  EXPECT_EQ(window->TreeViewListaPlikow->topLevelItem(0)->child(0)->text(0), "Nowy algorytm1");
  EXPECT_FALSE(window->DocumentModified) << "an untouched new document has nothing to lose";
  Tobj block;
  block.X = 40, block.Y = 60, block.Width = 80, block.Height = 40, block.Kind = bkPrzetwarzanie;
  // Replacing Bloki directly leaves no undo record. PushUndoSnapshot records the change, after
  // which the window reports unsaved changes, as the next assertion checks.
  window->Documents.Bloki = {block};
  ASSERT_TRUE(window->Documents.PushUndoSnapshot());
  ASSERT_TRUE(window->DocumentModified);
  EXPECT_TRUE(window->ActionZapiszJako->isEnabled());
  EXPECT_TRUE(window->ActionZamknijPlikZAlgorytmem->isEnabled());

  // Cancel at the save question leaves the document unsaved, and close() reports that the window
  // stayed open.
  presenter.answers = {drCancel};
  EXPECT_FALSE(window->close());
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].Caption, "Information");
  EXPECT_EQ(presenter.shown[0].Text,
            "If you do not save your algorithm, it will be lost.\rDo you want to save the algorithm?");

  presenter.answers = {drYes};  // Save as, then its dialog is cancelled: the window stays
  EXPECT_FALSE(window->close());

  // The chosen name has no extension, and the file is written as kept.alg.
  files.choice = File("kept");
  presenter.answers = {drYes};
  // This time Yes leads to a chosen file: the document is saved and the window closes.
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(std::filesystem::exists(File("kept.alg")));
}

TEST_F(MainDocuments, OpeningAFileClearsTheMarkSoTheWindowClosesSilently) {
  window->ActionNowySchemat->trigger();
  files.choice = File("plan");
  // Save As writes plan.alg, and the next line's existing comment says the document still carries
  // the mark.
  ASSERT_TRUE(window->Documents.Zapiszjako1Click());
  ASSERT_TRUE(window->Documents.Zamknij1Click());  // asks: the mark is set
  // Questions from the close just before are dropped, so the check at the end counts only what
  // opening and closing the window show.
  presenter.shown.clear();
  window->OpenAlgorithmFile(QString::fromStdString(File("plan.alg")));
  EXPECT_EQ(window->windowTitle(), "Quilo - design and analysis of algorithm - plan");
  EXPECT_FALSE(window->DocumentModified);
  // The reopened file carries no mark, so close() succeeds without any question.
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(presenter.shown.empty());
}

// Two blocks in a new document; Copy with the first one chosen, or with both selected. The
// system clipboard's offer, or null.
const QMimeData *CopyOfTwoBlocks(Tmain &window, int secondX, int secondY, bool both) {
  window.ActionNowySchemat->trigger();
  TWorkbenchState &ws = window.Documents;
  Tobj a, b;
  a.X = 40, a.Y = 60, a.Width = 80, a.Height = 40, a.Kind = bkPrzetwarzanie;
  b = a;
  b.X = secondX, b.Y = secondY;
  // Both blocks are marked selected only for a multiple selection. Otherwise CurrentBlock alone
  // picks block 0 as the one to copy.
  a.Selected = b.Selected = both ? 1 : 0;
  ws.Bloki = {a, b};
  if (both)
    ws.MultiSelection = 1;
  else
    ws.CurrentBlock = 0;
  // The selection was set directly, not by a click, so the Copy action's enabled state has to be
  // worked out again before it is read.
  ws.UpdateClipboardActions();
  if (!window.ActionKopiuj->isEnabled()) return nullptr;
  // The clipboard is cleared first, so the data returned can only have come from this Copy.
  QGuiApplication::clipboard()->clear();
  window.ActionKopiuj->trigger();
  return QGuiApplication::clipboard()->mimeData();
}

TEST_F(MainDocuments, CopyPutsAPictureOfJustTheCopiedBlocksOnTheSystemClipboard) {
  // The second block sits far off at (400, 300). A picture of the whole document would then be
  // wider than 400 pixels, well past the bounds checked below.
  const QMimeData *data = CopyOfTwoBlocks(*window, 400, 300, false);
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasImage());
  const QImage image = qvariant_cast<QImage>(data->imageData());
  // The copied block is 80x40. A width from 80 to 100 and a height up to 60 allow only a small
  // margin around that single block.
  EXPECT_LE(image.width(), 100) << "only the copied block, not the whole document";
  EXPECT_LE(image.height(), 60);
  EXPECT_GE(image.width(), 80);
  EXPECT_TRUE(data->hasFormat("image/svg+xml"));
  const TWorkbenchState &ws = window->Documents;
  // The internal clipboard holds one entry, and its source is block 0.
  EXPECT_TRUE(ws.Schowek.size() == 1 && ws.Schowek[0].SourceIndex == 0) << "the blocks stay internal";
}

// A selection past the export limit would need a bitmap of gigabytes: only the drawing goes.
TEST_F(MainDocuments, CopyOfAHugeSelectionPutsOnlyItsDrawingOnTheSystemClipboard) {
  // Both blocks are selected. The second one starts 400 past kMaxExportSide, so the selection is
  // wider than the export limit.
  const QMimeData *data = CopyOfTwoBlocks(*window, kMaxExportSide + 400, 60, true);
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasImage());
  const QByteArray svg = data->data("image/svg+xml");
  EXPECT_TRUE(svg.contains("<svg"));
  // The selection runs from the first block's X of 40 to the second block's right edge,
  // kMaxExportSide + 400 + 80. That gives a width of kMaxExportSide + 440, and with the added 1
  // this is the number expected in the SVG.
  EXPECT_TRUE(svg.contains(QByteArray::number(kMaxExportSide + 400 - 40 + 80 + 1))) << "sized as the selection";
  EXPECT_EQ(window->Documents.Schowek.size(), 2u) << "the blocks are copied all the same";
}

TEST_F(MainDocuments, TheEditorAndNavigatorShowOnlyWhileADocumentIsOpen) {
  // A widget that cannot be found counts as not shown.
  const auto shown = [this](const char *name) {
    QWidget *w = window->findChild<QWidget *>(name);
    return w && w->isVisible();
  };
  window->ActionNowySchemat->trigger();
  EXPECT_TRUE(shown("PaintBoxEdytor"));
  EXPECT_TRUE(shown("PaintBoxLupa"));
  // No is given in case closing asks about the document.
  presenter.answers = {drNo};
  window->ActionZamknijPlikZAlgorytmem->trigger();
  // An ActiveDocument of 0 means no document is open.
  EXPECT_EQ(window->Documents.ActiveDocument, 0);
  EXPECT_FALSE(shown("PaintBoxEdytor"));
  EXPECT_FALSE(shown("PaintBoxLupa"));
  EXPECT_EQ(window->windowTitle(), "Quilo - design and analysis of algorithm");
  EXPECT_EQ(window->TreeViewListaPlikow->topLevelItem(0)->childCount(), 0);
}

TEST_F(MainDocuments, ClosingTheLastDocumentLeavesNoClipboardActionEnabled) {
  window->ActionNowySchemat->trigger();
  Tobj block;
  block.X = 10, block.Y = 10, block.Width = 50, block.Height = 30, block.Kind = bkPrzetwarzanie;
  window->Documents.Bloki.push_back(block);
  window->Documents.CurrentBlock = 0;
  window->Documents.UpdateClipboardActions();
  // Copy leaves something to paste, as the assertion confirms, so the test shows that closing
  // disables Paste even with a filled clipboard.
  window->ActionKopiuj->trigger();
  ASSERT_TRUE(window->ActionWklej->isEnabled());
  presenter.answers = {drNo};
  window->ActionZamknijPlikZAlgorytmem->trigger();
  ASSERT_EQ(window->Documents.ActiveDocument, 0);
  for (QAction *a : {window->ActionKopiuj, window->ActionWytnij, window->ActionWklej, window->ActionUsunPolaczenia})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(MainDocuments, ClosingTheLastDocumentPutsAwayTheBlockEditor) {
  // The tool windows are created here, and only after this is tools set.
  window->CreateToolWindows();
  ASSERT_NE(tools, nullptr);
  window->ActionNowySchemat->trigger();
  Tobj block;
  block.X = 10, block.Y = 10, block.Width = 50, block.Height = 30, block.Kind = bkPrzetwarzanie;
  block.Kod = "a := 1";
  window->Documents.Bloki.push_back(block);
  window->Documents.CurrentBlock = 0;
  // The block editor is opened on the current block's text, as a selection would open it.
  tools->ShowBlockEditor(block.Kind, block.Kod, 0);
  ASSERT_FALSE(tools->PanelTools->isHidden());
  presenter.answers = {drNo};
  window->ActionZamknijPlikZAlgorytmem->trigger();
  ASSERT_EQ(window->Documents.ActiveDocument, 0);
  EXPECT_TRUE(tools->PanelTools->isHidden()) << "the text of a block that is gone stays open for typing";
}

// The File menu's own dialogs, answered as a user would through the program's modal routine.
TEST_F(MainDocuments, OpenAndSaveAsShowTheNamedFileDialogs) {
  // With no scripted dialogs, the window builds its real QFileDialogs, named sd1 for saving and
  // od1 for opening.
  window->DocumentsUi->SetDialogs(nullptr);
  // The Open dialog is expected to start in this folder, as checked further down.
  std::filesystem::create_directories(File("Examples"));
  // A dialog that does not come through the modal routine is closed, so the test fails, not hangs.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget *w = QApplication::activeModalWidget()) w->close();
  });
  closer.start(2000);
  std::vector<std::string> seen;
  // The modal routine is replaced: the callback checks the dialog, selects a file and reports
  // Accepted without running an event loop. The previous routine is restored once both actions
  // have run.
  const TModalRunner previousRunner = SetModalRunner([&](QDialog &dialog) {
    auto &files = static_cast<QFileDialog &>(dialog);
    seen.push_back(dialog.objectName().toStdString());
    if (dialog.objectName() == "sd1") {
      EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(files.nameFilters().size(), 1);
      // The name is given without an extension, and the file appears as plan.alg.
      files.selectFile(QString::fromStdString(File("Examples/plan")));
    } else {
      EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptOpen);
      EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFiles);
      EXPECT_EQ(files.nameFilters().size(), 2);
      EXPECT_EQ(std::filesystem::path(files.directory().absolutePath().toStdString()),
                std::filesystem::path(File("Examples")));
      files.selectFile(QString::fromStdString(File("Examples/plan.alg")));
    }
    return int(QDialog::Accepted);
  });
  window->ActionNowySchemat->trigger();
  window->ActionZapiszJako->trigger();
  window->ActionOtworzPlik->trigger();
  SetModalRunner(previousRunner);

  EXPECT_EQ(seen, (std::vector<std::string>{"sd1", "od1"}));
  EXPECT_TRUE(std::filesystem::exists(File("Examples/plan.alg")));
  // The saved file is opened again and becomes the second entry of the open files.
  ASSERT_EQ(window->Documents.OtwartePliki.size(), 2u);
  EXPECT_EQ(window->Documents.OtwartePliki[1].FullPath, File("Examples/plan.alg"));
  EXPECT_EQ(window->windowTitle(), "Quilo - design and analysis of algorithm - plan");
}

}  // namespace
}  // namespace quilo
