// The main window as a new user meets it: keys reaching the right place, the clipboard, the
// analysis panel's lists and dialog, the zoom list, the navigator and the context menu.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QHelpEvent>
#include <functional>
#include <QTreeWidget>
#include <map>
#include <memory>

#include "RunTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/canvasview/Navigator.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/editor/CodeEditor.h"

namespace quilo {
namespace {

using testing_support::Block;

using QuietMain = test::QuietMainAlone;

// Fixture for key and mouse tests on a shown main window with documents written to disk and opened
// from there.
class MainWindowKeysTest : public test::MainWindowFixtureOf<QuietMain> {
 protected:
  void SetUp() override {
    MainWindowFixtureOf::SetUp();
    MakeWindow();
    ShowWindow();
    // The window must be the active one before keys are sent, or shortcuts and focus changes would
    // not reach it. The wait makes that state certain.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }
  void TearDown() override {
    // The modal input hook, the console's input mode and the document mark are all reset, so
    // nothing waits or asks while the window is torn down.
    TinputEdit::TestModal = nullptr;
    if (code) code->Console.InputMode = false;
    w->Documents.DocumentModified = false;
    MainWindowFixtureOf::TearDown();
    // Tests put their own data on the system clipboard, so it is cleared for the next test.
    QApplication::clipboard()->clear();
  }
  // Writes the blocks to doc.alg, stacked 80 units apart in one column with a common fill and
  // font, and opens that file as document 1.
  void Open(TBlockArray blocks) {
    int y = 20;
    for (Tobj &b : blocks) {
      b.X = 100;
      b.Y = y;
      b.Width = 120;
      b.Height = 50;
      b.Styl.KolorWypelnienia = 0xBBFFFF;
      b.Styl.NazwaCzcionki = "Arial";
      b.Styl.RozmiarCzcionki = 10;
      y += 80;
    }
    ASSERT_TRUE(WriteAlgorithmFile(File("doc.alg"), blocks, "1.1.0.0"));
    w->OpenAlgorithmFile(QString::fromStdString(File("doc.alg")));
    ASSERT_EQ(w->Documents.ActiveDocument, 1);
    QCoreApplication::processEvents();
  }
  void ShowConsole() {
    w->dpNarzedzia->setVisible(true);
    code->PageControl1->setCurrentWidget(code->TabSheetKonsola);
    code->RichEditKonsola->setFocus();
    QCoreApplication::processEvents();
    // Keys sent afterwards go to the console, which the assertion makes sure of.
    ASSERT_TRUE(code->RichEditKonsola->hasFocus());
  }
  static void EmptyClipboard() {
    // What an X server's empty clipboard hands over: data without any format.
    QApplication::clipboard()->setMimeData(new QMimeData);
  }
};

TEST_F(MainWindowKeysTest, CtrlKeysInTheConsoleGoToTheWindowsActions) {
  Open({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1", 2), Block(bkKoniec, " ")});
  // With block 1 current, Copy becomes enabled once the clipboard actions are worked out again.
  w->Documents.CurrentBlock = 1;
  w->Documents.UpdateClipboardActions();
  ASSERT_TRUE(w->ActionKopiuj->isEnabled());
  ASSERT_TRUE(w->ActionCofnij->isEnabled());
  ShowConsole();
  // Text is typed first, so any change made by Ctrl+C or Ctrl+Z would show in the comparison.
  QTest::keyClicks(code->RichEditKonsola, "12");
  const QString console = code->RichEditKonsola->toPlainText();
  QSignalSpy copy(w->ActionKopiuj, &QAction::triggered), undo(w->ActionCofnij, &QAction::triggered);
  QTest::keyClick(code->RichEditKonsola, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(code->RichEditKonsola, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(copy.count(), 1);
  EXPECT_EQ(undo.count(), 1);
  // The console text is unchanged, so both keys reached the window's actions and not the text box.
  EXPECT_EQ(code->RichEditKonsola->toPlainText(), console);

  // A console waiting for a value swallows the window's shortcuts.
  code->Console.InputMode = true;
  QTest::keyClick(code->RichEditKonsola, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copy.count(), 1);
  code->Console.InputMode = false;

  // The same rule for any other child of the window, a list for instance.
  w->TreeViewListaPlikow->setFocus();
  QTest::keyClick(w->TreeViewListaPlikow, Qt::Key_C, Qt::ControlModifier);
  // From the list, Ctrl+C triggers Copy a second time.
  EXPECT_EQ(copy.count(), 2);
}

TEST_F(MainWindowKeysTest, ConsoleUndoCannotTakeItsTextApart) {
  ShowConsole();
  QTest::keyClicks(code->RichEditKonsola, "1+");
  // A new prompt after typed text: undo must not be able to take the prompt or the earlier text
  // apart.
  code->NewConsolePrompt();
  const QString before = code->RichEditKonsola->toPlainText();
  ASSERT_FALSE(w->ActionCofnij->isEnabled());  // no document: the key reaches the console
  QTest::keyClick(code->RichEditKonsola, Qt::Key_Z, Qt::ControlModifier);
  // With no action to take it, Ctrl+Z reaches the console and still leaves its text as it was.
  EXPECT_EQ(code->RichEditKonsola->toPlainText(), before);
  code->ResetConsole();
  // Even after a reset, the console's document keeps undo turned off.
  EXPECT_FALSE(code->RichEditKonsola->document()->isUndoRedoEnabled());
}

TEST_F(MainWindowKeysTest, PastingAnEmptyClipboardInsertsNothingAndTextComesPlain) {
  ShowConsole();
  const QString console = code->RichEditKonsola->toPlainText();
  EmptyClipboard();
  // Pasting is checked both by key and by a direct paste() call.
  QTest::keyClick(code->RichEditKonsola, Qt::Key_V, Qt::ControlModifier);
  code->RichEditKonsola->paste();
  EXPECT_EQ(code->RichEditKonsola->toPlainText(), console);

  TinputEdit &dialog = *inputEdit;
  // The dialog's text box is made writable and emptied first, because pasting into a read-only box
  // would insert nothing whatever the clipboard held.
  dialog.memo1->setReadOnly(false);
  dialog.memo1->clear();
  dialog.memo1->paste();
  EXPECT_EQ(dialog.memo1->toPlainText(), "");

  // The clipboard offers HTML in red together with plain text. Only the plain text may arrive, so
  // the pasted HTML must contain no red.
  auto *rich = new QMimeData;
  rich->setHtml("<b style='color:red'>5</b>");
  rich->setText("5");
  QApplication::clipboard()->setMimeData(rich);
  dialog.memo1->paste();
  EXPECT_EQ(dialog.memo1->toHtml().contains("color:#ff0000"), false);
  EXPECT_EQ(dialog.memo1->toPlainText(), "5");
  // The console also takes only the plain text, which is appended after its earlier content.
  QTest::keyClick(code->RichEditKonsola, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(code->RichEditKonsola->toPlainText(), console + "5");
}

TEST_F(MainWindowKeysTest, TheBlockEditorPastesNothingFromAnEmptyClipboard) {
  w->CreateToolWindows();
  ASSERT_NE(tools, nullptr);
  tools->CodeEditor->setPlainText("a := 1");
  EmptyClipboard();
  tools->CodeEditor->paste();
  EXPECT_EQ(tools->CodeEditor->toPlainText(), "a := 1");
}

TEST_F(MainWindowKeysTest, EveryShortcutHasOneOwnerAndMenusLeaveTheRunKeysWorking) {
  // Maps each shortcut's text to the names of the actions that own it. Any key with more than one
  // name fails the next check.
  std::map<QString, QStringList> owners;
  for (const QAction *a : w->findChildren<QAction *>())
    for (const QKeySequence &k : a->shortcuts()) owners[k.toString()] << a->objectName();
  for (const auto &[key, names] : owners) EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(' ').toStdString();

  Open({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1", 2), Block(bkKoniec, " ")});
  QSignalSpy runs(w->ActionUruchom, &QAction::triggered);
  // The Run menu is opened through the menu bar and closed with Escape, to show that a menu once
  // open and shut does not keep F9 from running.
  w->MainMenuBar->setActiveAction(w->mmUruchom->menuAction());
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->mmUruchom->isVisible());
  QTest::keyClick(w->mmUruchom, Qt::Key_Escape);
  QCoreApplication::processEvents();
  ASSERT_FALSE(w->mmUruchom->isVisible());
  // If no widget has the focus, the key goes to the window itself.
  QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
  QTest::keyClick(focus, Qt::Key_F9);
  EXPECT_EQ(runs.count(), 1);
  EXPECT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
}

TEST_F(MainWindowKeysTest, TabInTheDialogsTextBoxMovesTheFocus) {
  TinputEdit &dialog = *inputEdit;
  dialog.memo1->setReadOnly(false);
  dialog.memo1->clear();
  dialog.Label1->setText("x=?");
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.memo1->setFocus();
  QTest::keyClicks(dialog.memo1, "12");
  // Tab is not typed into the box: the text stays "12" and the focus moves on.
  QTest::keyClick(dialog.memo1, Qt::Key_Tab);
  EXPECT_EQ(dialog.memo1->toPlainText(), "12");
  EXPECT_FALSE(dialog.memo1->hasFocus());
  dialog.hide();
}

TEST_F(MainWindowKeysTest, ChoosingAZoomHandsTheFocusBackToTheWindow) {
  Open({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1", 2), Block(bkKoniec, " ")});
  QComboBox *combo = w->tbComboBoxLupa;
  combo->setFocus();
  combo->showPopup();
  QCoreApplication::processEvents();
  QAbstractItemView *view = combo->view();
  ASSERT_TRUE(view->isVisible());
  // The popup is clicked as a user would, and the short wait lets it close and the focus move.
  const QModelIndex entry = view->model()->index(6, 0);  // 150%
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
  QTest::qWait(20);
  EXPECT_EQ(w->Documents.ZoomPercent, 150.0);
  QWidget *focus = QApplication::focusWidget();
  EXPECT_FALSE(focus == combo || (focus && combo->isAncestorOf(focus)));
  // If the focus were still in the zoom list, typing would pick another entry. The zoom must stay
  // at 150.
  if (focus) QTest::keyClicks(focus, "5");
  EXPECT_EQ(w->Documents.ZoomPercent, 150.0);
}

// Closing the last document hides the drawing area; the analysis panel stays where the user put
// it, also through the next Open and compilation, and holds the analysis window as before.
TEST_F(MainWindowKeysTest, ClosingTheLastDocumentLeavesTheAnalysisPanelAsTheUserHadIt) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "closed by the user");
    Open({Block(bkStart, " ", 1), Block(bkKoniec, " ")});
    // Shown or closed, the panel is left as the user set it before the last document is closed.
    w->dpNarzedzia->setVisible(shown);
    // The mark is cleared so closing asks no question.
    w->Documents.DocumentModified = false;
    w->ActionZamknijPlikZAlgorytmem->trigger();
    ASSERT_EQ(w->Documents.ActiveDocument, 0);
    EXPECT_TRUE(w->PaintBoxEdytor->isHidden());
    EXPECT_EQ(w->dpNarzedzia->isHidden(), !shown);
    EXPECT_EQ(w->visibleToggleNadzedziaMenu->isChecked(), shown);
    Open({Block(bkStart, " ", 1), Block(bkKoniec, " ")});
    // Ctrl+F9 compiles, and the panel's visibility must still match the user's choice afterwards.
    QTest::keyClick(w.get(), Qt::Key_F9, Qt::ControlModifier);
    ASSERT_EQ(w->StatusPanel1->text(), "Compiled");
    EXPECT_EQ(w->dpNarzedzia->isHidden(), !shown);
    EXPECT_EQ(code->isVisible(), shown);
    w->Documents.DocumentModified = false;
    w->ActionZamknijPlikZAlgorytmem->trigger();
  }
}

TEST_F(MainWindowKeysTest, KeysMoveTheSelectionOfTheListingAndTheErrors) {
  Open({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1\r\ny:=2", 2), Block(bkKoniec, " ")});
  // This action fills the listing that the test then walks through. It must hold at least three
  // rows.
  w->ActionUruchomKrokPoKroku->trigger();
  w->dpNarzedzia->setVisible(true);
  code->PageControl1->setCurrentWidget(code->TabSheet2);
  QListView *listing = code->ListBoxAlgorytm;
  ASSERT_GE(listing->model()->rowCount(), 3);
  listing->setFocus();
  // A click on row 0 selects command 0, and each Down moves SelectedCommand one row further.
  QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, listing->visualRect(listing->model()->index(0, 0)).center());
  EXPECT_EQ(run->Kompilator.SelectedCommand, 0);
  QTest::keyClick(listing, Qt::Key_Down);
  EXPECT_EQ(run->Kompilator.SelectedCommand, 1);
  QTest::keyClick(listing, Qt::Key_Down);
  EXPECT_EQ(run->Kompilator.SelectedCommand, 2);
  // The run is ended before the block is edited and compiled again.
  w->ActionZakonczWykonywanie->trigger();

  // Parentheses split across the two lines make the compiler report at least two errors, so Down
  // has a second error to move to.
  w->Documents.Bloki[1].Kod = "x:=(1\r\ny:=)2";
  w->ActionKompiluj->trigger();
  ASSERT_TRUE(code->ErrorsTabAttached());
  QListWidget *errors = code->ListBox;
  ASSERT_GE(errors->count(), 2);
  errors->setFocus();
  QTest::mouseClick(errors->viewport(), Qt::LeftButton, {}, errors->visualItemRect(errors->item(0)).center());
  EXPECT_EQ(run->Kompilator.SelectedError, 0);
  QTest::keyClick(errors, Qt::Key_Down);
  EXPECT_EQ(run->Kompilator.SelectedError, 1);
}

TEST_F(MainWindowKeysTest, RightClickOnABlockPopsUpTheEditMenu) {
  Open({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1", 2), Block(bkKoniec, " ")});
  QMenu *menu = w->findChild<QMenu *>("PopupMenuEdycja");
  ASSERT_NE(menu, nullptr);
  QStringList names;
  for (const QAction *a : menu->actions()) names << a->objectName();
  // Only the first four entries of the menu and their order are checked.
  EXPECT_EQ(names.mid(0, 4), (QStringList{"ActionWytnij", "ActionKopiuj", "ActionWklej", "ActionUsunPolaczenia"}));
  TFlowchartCanvas *canvas = MainCanvas();
  const Tobj &b = w->Documents.Bloki[1];
  // A point in the document maps to (offset + coordinate) × zoom. At 100% and zero offsets, block
  // 1 at X=100, Y=100, 120x50 is clicked at (160, 125).
  const double z = w->Documents.ZoomPercent / 100.0;
  const QPoint at(static_cast<int>((w->Documents.OffsetX + b.X + b.Width / 2) * z),
                  static_cast<int>((w->Documents.OffsetY + b.Y + b.Height / 2) * z));
  // The left click selects the block first, and the right click then pops up the menu with Copy
  // enabled.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
  QTest::mouseClick(canvas, Qt::RightButton, {}, at);
  QCoreApplication::processEvents();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(w->ActionKopiuj->isEnabled());
  menu->hide();
}

TEST_F(MainWindowKeysTest, TheNavigatorOfOneBlockShowsTheWholeMiniature) {
  Open({Block(bkStart, " ")});
  // The document is drawn first, so the navigator has a miniature to show.
  RenderDocument(0);
  TNavigator *navigator = MainNavigator();
  ASSERT_NE(navigator, nullptr);
  const QImage shown = navigator->PaintBoxLupa->Shown;
  ASSERT_FALSE(shown.isNull());
  // The block fills the miniature from one side of the box to the other.
  const int w1 = navigator->PaintBoxLupa->width() - 2, h1 = navigator->PaintBoxLupa->height() - 2;
  ASSERT_GT(w1, 100);
  // Saves the miniature only when this environment variable names a folder.
  if (!qEnvironmentVariableIsEmpty("QUILO_SCREENSHOT_DIR"))
    shown.save(qEnvironmentVariable("QUILO_SCREENSHOT_DIR") + "/navigator-one-block.png");
  // The block's light yellow fill (the frame is grey, the visible area blue).
  auto ink = [&](int x, int y) {
    const QRgb p = shown.pixel(x, y);
    // A pixel counts as fill when red and green are both very high and blue is in a middle band.
    // This keeps apart the grey frame and the blue visible area.
    return qRed(p) > 0xF0 && qGreen(p) > 0xF0 && qBlue(p) > 0x90 && qBlue(p) < 0xE0;
  };
  // Scans the middle row for the first and last fill pixel, which should lie within 8 pixels of
  // the left and right edges.
  int left = -1, right = -1;
  for (int x = 0; x < w1; ++x)
    if (ink(x, h1 / 2)) {
      if (left < 0) left = x;
      right = x;
    }
  EXPECT_GE(left, 0);
  EXPECT_LE(left, 8);
  EXPECT_GE(right, w1 - 8);
}

}  // namespace
}  // namespace quilo

namespace quilo {
namespace {

// Where a click on a block's centre lands on the drawing area.
QPoint BlockCentre(const Tmain &w, const Tobj &b) {
  // Same mapping as the right-click test. For example, at 150% with zero offsets, block 1 at
  // X=100, Y=100, 120x50 lands at (240, 187).
  const double z = w.Documents.ZoomPercent / 100.0;
  return {static_cast<int>((w.Documents.OffsetX + b.X + b.Width / 2) * z),
          static_cast<int>((w.Documents.OffsetY + b.Y + b.Height / 2) * z)};
}

// While the algorithm runs, Paste, Undo, Cut and Remove connections leave the flowchart as it is
// and show the blinking refusal, as a mouse edit does, by key, toolbar and menu alike; the run
// goes on to its end.
TEST_F(MainWindowKeysTest, EditsDuringARunAreRefusedAndTheRunGoesOn) {
  // The condition block sends the flow back to block 2, which adds 1 to i until i passes 6. That
  // makes the run last several steps.
  Open({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "i:=1", 2), Block(bkWarunek, "i<=6", 3, 4),
        Block(bkPrzetwarzanie, "i:=i+1", 2), Block(bkKoniec, " ")});
  // Something to paste and something to undo.
  w->Documents.CurrentBlock = 1;
  w->Documents.UpdateClipboardActions();
  w->ActionKopiuj->trigger();
  // Copy then Paste adds a sixth block and an undo entry, so both Paste and Undo have something
  // they could do.
  w->ActionWklej->trigger();
  ASSERT_EQ(w->Documents.Bloki.size(), 6u);
  ASSERT_TRUE(w->ActionWklej->isEnabled());
  ASSERT_TRUE(w->ActionCofnij->isEnabled());
  QWidget *pasteButton = w->toolbarPasekStandardowy->widgetForAction(w->ActionWklej);
  QWidget *undoButton = w->toolbarPasekStandardowy->widgetForAction(w->ActionCofnij);
  ASSERT_TRUE(pasteButton && undoButton);
  const struct {
    const char *name;
    std::function<void()> edit;
    bool selected;  // with a block selected, as no click can make during a run
  } cases[] = {
      {"Ctrl+V", [&] { QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier); }, false},
      {"Ctrl+Z", [&] { QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier); }, false},
      {"Paste on the toolbar", [&] { QTest::mouseClick(pasteButton, Qt::LeftButton); }, false},
      {"Undo on the toolbar", [&] { QTest::mouseClick(undoButton, Qt::LeftButton); }, false},
      {"Edit > Paste", [&] { w->ActionWklej->trigger(); }, false},
      {"Ctrl+X", [&] { QTest::keyClick(w.get(), Qt::Key_X, Qt::ControlModifier); }, true},
      {"Ctrl+D", [&] { QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier); }, true},
  };
  // Encodes the blocks to bytes, so one comparison covers every field of the flowchart.
  const auto content = [&] {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodeAlgorithm(w->Documents.Bloki, "1.1.0.0", bytes, nullptr));
    return bytes;
  };
  const std::vector<uint8_t> before = content();
  const size_t undoEntries = w->Documents.ActiveRecord()->UndoStack.size();
  bool tried = false;
  QTimer during;
  during.setInterval(1);
  // Fires between steps of the run, once the compiler reports that it is running. The tried flag
  // makes every case run at most once.
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (!run->Kompilator.Running || tried) return;
    tried = true;
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      if (c.selected) {
        w->Documents.CurrentBlock = 1;
        w->Documents.UpdateClipboardActions();
      }
      // Timer1 is stopped before each edit. Finding it active afterwards shows that the refusal
      // started it again.
      w->Timer1->stop();
      c.edit();
      EXPECT_TRUE(w->Timer1->isActive());
      EXPECT_EQ(content(), before);
      EXPECT_EQ(w->Documents.ActiveRecord()->UndoStack.size(), undoEntries);
      // After every refused edit the flowchart bytes, the undo count and the running state are all
      // unchanged.
      EXPECT_TRUE(run->Kompilator.Running);
    }
  });
  // Highlighting with a 20 ms delay slows the run enough for the 1 ms timer to fire during it.
  w->PodswietlajBloki = true;
  w->spinEditOpoznieniePods->setValue(20);
  during.start();
  // This call returns only when the run is over, which is why the timer is stopped and the status
  // read right after it.
  w->ActionUruchom->trigger();
  during.stop();
  EXPECT_TRUE(tried);
  EXPECT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
  EXPECT_EQ(content(), before);
}

// Hovering a tool on the View toolbar shows its hint; the Note/Description tool has none.
TEST_F(MainWindowKeysTest, HoveringAToolShowsItsHintAndTheNoteToolNone) {
  Open({Block(bkStart, " ")});
  const struct {
    QAction *tool;
    const char *hint;  // null: none
  } cases[] = {{w->ActionPrzesunObszarRoboczy, "Move the work area"},
               {w->ActionWybieranie, "Block selection and moving"},
               {w->ActionBlokRozpoczynajacy, "Start\nAlgorithm start block"},
               {w->ActionBlokKonczacy, "End\nAlgorithm end block"},
               {w->ActionBlokPrzetwarzaniaDanych, "Data processing"},
               {w->ActionBlokWarunkowy, "&Conditional block"},
               {w->ActionBlokWejsciaWyjscia, "Input/output block"},
               {w->ActionBlokWezelPomocniczy, "Helper node(sum)"},
               {w->ActionBlokNotaOpis, nullptr}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tool->objectName().toStdString());
    QWidget *button = w->toolbarPasekWidoku->widgetForAction(c.tool);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // A point just inside the button's corner serves for both the placeholder text and the hover
    // event.
    const QPoint at(4, 4);
    // Whatever the hover shows replaces this.
    QToolTip::showText(button->mapToGlobal(at), "before", button);
    // A ToolTip help event sent to the button acts as the hover. For the tool without a hint, the
    // placeholder text stays.
    QHelpEvent hover(QEvent::ToolTip, at, button->mapToGlobal(at));
    QCoreApplication::sendEvent(button, &hover);
    EXPECT_EQ(QToolTip::text(), c.hint ? QString(c.hint) : QString("before"));
  }
  QToolTip::hideText();
}

TEST_F(MainWindowKeysTest, RunningFromTheBlockEditorLeavesTheZoomListAlone) {
  w->CreateToolWindows();
  Open({Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1", 2), Block(bkKoniec, " ")});
  w->dpCode->setVisible(true);
  // A click on the block's centre selects it and gives the block editor the focus, as the
  // assertion checks.
  QTest::mouseClick(MainCanvas(), Qt::LeftButton, {}, BlockCentre(*w, w->Documents.Bloki[1]));
  QCoreApplication::processEvents();
  ASSERT_TRUE(tools->CodeEditor->hasFocus());
  // Run hides the block editor, which had the focus; the arrow keys that follow must not zoom.
  QTest::keyClick(tools->CodeEditor, Qt::Key_F9);
  ASSERT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
  QWidget *focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_FALSE(focus == w->tbComboBoxLupa || w->tbComboBoxLupa->isAncestorOf(focus));
  // Each key goes where the focus is by then: an arrow must not carry it into the zoom list.
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_5}) QTest::keyClick(QApplication::focusWidget(), key);
  // The focus ends on FocusButton, and neither the zoom nor the zoom list's entry has changed.
  EXPECT_EQ(QApplication::focusWidget(), w->FocusButton);
  EXPECT_EQ(w->Documents.ZoomPercent, 100.0);
  EXPECT_EQ(w->tbComboBoxLupa->currentIndex(), 4);
}

}  // namespace
}  // namespace quilo
