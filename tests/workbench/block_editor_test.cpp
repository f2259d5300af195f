// The block text editor in the real main window: typing into the selected block, the Insert
// menu, completion, the highlighter, the style actions and the rules around documents and runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "RunTestSupport.h"
#include "exthost/ExtensionList.h"
#include "language/ExtensionModules.h"
#include "tests/support/Blocks.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/editor/CodeEditor.h"
#include "workbench/editor/ColorPalette.h"
#include "workbench/run/RunController.h"

namespace quilo {
namespace {

// The blocks of these documents: 100 by 40, white, in Arial CE 10.
const test::BlockBuilder kBlock = test::Block(bkPrzetwarzanie).Sized(100, 40).Fill(0xFFFFFF).Font("Arial CE", 10);

// Fixture for the block editor tests: each test gets a freshly built and shown main window, and
// the code editor widget is taken from its tools panel so that the key helpers can send events
// straight to it.
class BlockEditorTest : public test::MainWindowFixture {
 protected:
  // The order matters: the base fixture is set up first, then the window is made and shown. Only
  // after that can tools be read. The ASSERT stops SetUp before editor is taken from a null panel,
  // and gtest then skips the test body.
  void SetUp() override {
    MainWindowFixtureOf::SetUp();
    MakeWindow(true);
    ShowWindow();
    ASSERT_NE(tools, nullptr);
    editor = tools->CodeEditor;
  }

  // Returns the live workbench state by reference, so assignments through ws() change the window's
  // documents directly.
  TWorkbenchState &ws() { return w->Documents; }

  // A new document holding these blocks, as its first snapshot, unmarked.
  void NewDocument(const TBlockArray &blocks) {
    // Triggering the new-document action first makes the blocks land in a fresh document. The
    // offset and zoom are reset so that canvas coordinates equal block coordinates, which Select
    // relies on. The pushed snapshot becomes the undo baseline. The modified flag is cleared last,
    // so a test sees only its own edits as modifications.
    w->ActionNowySchemat->trigger();
    ws().Bloki = blocks;
    ws().OffsetX = ws().OffsetY = 0;
    ws().ZoomPercent = 100;
    ws().PushUndoSnapshot();
    ws().DocumentModified = false;
    RenderDocument(0);
  }

  // Clicks a block on the canvas, as the user selects it: halfway down, left of the breakpoint
  // gutter that takes its right 25 pixels.
  void Select(size_t index) {
    const Tobj &b = ws().Bloki[index];
    // For a 100 by 40 kBlock at (20, 20) with offset 0, the click lands at x = 20 + max(2, 37) =
    // 57 and y = 20 + 20 = 40. The max(2, ...) keeps a block narrower than the gutter clickable:
    // for width 20, (20 - 25) / 2 = -2, so the click goes 2 pixels in.
    ClickCanvas(QPoint(ws().OffsetX + b.X + std::max(2, (b.Width - 25) / 2), ws().OffsetY + b.Y + b.Height / 2));
  }
  // sendEvent delivers the press synchronously, so the editor's handlers have finished when Key
  // returns. No key release is sent.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(editor, &e);
  }
  void Type(const QString &text) {
    // A newline becomes a Return key carrying "\r", as a keyboard sends it. Every other character
    // goes as key code 0 with the character as text, so the editor must act on the event text, not
    // the key code.
    for (QChar ch : text) {
      if (ch == '\n')
        Key(Qt::Key_Return, Qt::NoModifier, "\r");
      else
        Key(0, Qt::NoModifier, QString(ch));
    }
  }
  // The editor's own text, which can differ from the block's Kod: the editor keeps "=" and "\n"
  // where Kod holds ":=" or "==" and "\r\n".
  QString Shown() const { return editor->toPlainText(); }
  void CaretToEnd() {
    // Tests call this before typing so that text is appended. The Kod + "9" checks depend on the
    // caret being at the end.
    QTextCursor c = editor->textCursor();
    c.movePosition(QTextCursor::End);
    editor->setTextCursor(c);
  }
  QAction *MenuItem(QMenu *menu, const QString &caption) {
    // Matches the caption exactly, including doubled ampersands and padding blanks. Returns
    // nullptr when nothing matches, and some callers trigger the result without checking it.
    for (QAction *a : menu->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  // Index 0 is operators, 1 functions, 2 extensions and 3 instructions, in the order the captions
  // test expects. at() asserts on an index out of range.
  QMenu *Submenu(int index) { return tools->InsertMenu->actions().at(index)->menu(); }

  // Set in SetUp once the tools panel exists.
  TCodeEditor *editor = nullptr;
};

TEST_F(BlockEditorTest, PanelIsTheMainWindowsSourceCodeDock) {
  EXPECT_EQ(tools->objectName(), "tools");
  EXPECT_EQ(w->ToolsWindow(), tools);
  EXPECT_EQ(w->dpCode->widget(), tools->Panel);
  EXPECT_EQ(w->dpCode->windowTitle(), "Source code");
  EXPECT_EQ(w->dockWidgetArea(w->dpCode), Qt::RightDockWidgetArea);
  // These children are found by objectName under the dock, so renaming any of these widgets breaks
  // this list.
  for (const char *name : {"CodeEditor", "TBXButtonWstaw", "TBXButtonZamienTakNie", "LabelToolType", "PanelTools",
                           "ToolsStatusBar"})
    EXPECT_NE(w->dpCode->findChild<QWidget *>(name), nullptr) << name;
  for (const char *name : {"acZmienKolorTekstu", "acZmienKolorObrysuj", "acZmienKolorWypelnienia", "acZmienCzcionke"})
    EXPECT_NE(tools->findChild<QAction *>(name), nullptr) << name;
  EXPECT_NE(w->dpCode->findChild<QObject *>("SynAutoComplete"), nullptr);
  EXPECT_NE(w->dpCode->findChild<QObject *>("SynGeneralSyn"), nullptr);
  EXPECT_EQ(w->dpCode->findChild<QWidget *>("SynCompletionProposal"), tools->SynCompletionProposal);
  EXPECT_EQ(tools->TBXButtonWstaw->text(), "Insert");
  EXPECT_EQ(tools->TBXButtonZamienTakNie->text(), "Change");
  // With no block selected the label text is shown, Insert is disabled and the options panel is
  // hidden.
  EXPECT_EQ(tools->LabelToolType->text(), "No options for the selected block.");
  EXPECT_FALSE(tools->TBXButtonWstaw->isEnabled());
  EXPECT_TRUE(tools->PanelTools->isHidden());
  // The status bar's label texts, in child order.
  QStringList panels;
  for (QLabel *l : tools->ToolsStatusBar->findChildren<QLabel *>()) panels << l->text();
  EXPECT_EQ(panels, (QStringList{"Editor", "Hint: Ctrl + Space"}));
}

TEST_F(BlockEditorTest, TypingIntoANewBlockUpdatesTheFlowchartAndMarksTheDocument) {
  NewDocument({});
  // A block placed with the tool has the blank text; selecting it shows an empty editor.
  w->ActionBlokPrzetwarzaniaDanych->trigger();
  ClickCanvas(QPoint(100, 100));
  // A block placed with the tool stores one blank, which the editor shows as the empty text.
  ASSERT_EQ(ws().Bloki.size(), 1u);
  ASSERT_EQ(ws().Bloki[0].Kod, " ");
  Select(0);
  ASSERT_EQ(ws().CurrentBlock, 0);
  EXPECT_FALSE(tools->PanelTools->isHidden());
  EXPECT_TRUE(tools->LabelToolType->isHidden());
  EXPECT_TRUE(tools->TBXButtonWstaw->isEnabled());
  EXPECT_EQ(Shown(), "");
  // The flag is cleared and the undo stack size recorded here, so the checks after typing see only
  // what the typing did.
  ws().DocumentModified = false;
  const size_t snapshots = ws().ActiveRecord()->UndoStack.size();
  // copy() takes a separate image, so the later comparison can tell whether the canvas buffer was
  // redrawn.
  const QImage before = MainCanvas()->ScreenBuffer().copy();

  // In a bkPrzetwarzanie block, "a = 5\nb = a" is stored as "a := 5\r\nb := a": "=" becomes ":="
  // and line breaks become "\r\n".
  Type("a = 5\nb = a");
  EXPECT_EQ(Shown(), "a = 5\nb = a");  // the editor keeps the text as typed
  EXPECT_EQ(ws().Bloki[0].Kod, "a := 5\r\nb := a");
  EXPECT_TRUE(w->DocumentModified);
  // Only at least one new snapshot is required, not an exact count.
  EXPECT_GT(ws().ActiveRecord()->UndoStack.size(), snapshots);
  EXPECT_NE(MainCanvas()->ScreenBuffer(), before);

  // Selected again, the editor shows what the block holds.
  Select(0);
  // Selecting again reloads the editor from Kod, so the converted operators now appear, with "\n"
  // line breaks.
  EXPECT_EQ(Shown(), "a := 5\nb := a");
}

// Whatever leaves another block current (or none), the editor shows that block or hides, so
// that nothing typed goes to a block it was not shown for, or to no block at all.
TEST_F(BlockEditorTest, TheEditorFollowsTheCurrentBlockAfterEveryKindOfChange) {
  // Block 2 sits at (300, 20), away from the (300, 300) point that the placing actions click.
  const TBlockArray blocks = {kBlock.Of(bkPrzetwarzanie, "a := 1").At(20, 20), kBlock.Of(bkWarunek, "a < 2").At(20, 120),
                              kBlock.Of(bkPrzetwarzanie, "c := 3").At(300, 20)};
  // Pairs a trace name with an action that may add, move or remove blocks, or leave none current.
  struct Change {
    const char *name;
    std::function<void()> act;
  };
  const Change changes[] = {
      {"PlacingAProcessingBlock",
       [&] {
         w->ActionBlokPrzetwarzaniaDanych->trigger();
         ClickCanvas(QPoint(300, 300));
       }},
      {"PlacingAConditionWithADrag",
       [&] {
         w->ActionBlokWarunkowy->trigger();
         CanvasMouse(QEvent::MouseButtonPress, QPoint(300, 300));
         QMouseEvent move(QEvent::MouseMove, QPointF(380, 350), MainCanvas()->mapToGlobal(QPointF(380, 350)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
         QCoreApplication::sendEvent(MainCanvas(), &move);
         CanvasMouse(QEvent::MouseButtonRelease, QPoint(380, 350));
       }},
      {"PlacingANote",
       [&] {
         w->ActionBlokNotaOpis->trigger();
         ClickCanvas(QPoint(300, 300));
       }},
      {"Undo",
       [&] {
         // The move and snapshot give undo something to revert.
         ws().Bloki[2].X += 5;
         ws().PushUndoSnapshot();
         w->ActionCofnij->trigger();
       }},
      {"RemoveConnections", [&] { w->ActionUsunPolaczenia->trigger(); }},
      {"PasteOfAnotherBlock",
       [&] {
         // Block 2 is copied, then block 0 is selected before the paste, so the paste happens
         // while another block is shown.
         Select(2);
         w->ActionKopiuj->trigger();
         Select(0);
         w->ActionWklej->trigger();
       }},
  };
  // Every change starts from a fresh copy of the same three blocks, with block 0 selected and
  // shown.
  for (const Change &c : changes) {
    SCOPED_TRACE(c.name);
    NewDocument(blocks);
    Select(0);
    ASSERT_EQ(Shown(), "a := 1");
    c.act();
    // Current block and blocks are read after the action, so the typing check compares against the
    // state the change left.
    const int32_t current = ws().CurrentBlock;
    const TBlockArray before = ws().Bloki;
    // With no current block the panel must be hidden and the label shown; there is nothing to type
    // into.
    if (current < 0) {
      EXPECT_TRUE(tools->PanelTools->isHidden());
      EXPECT_FALSE(tools->LabelToolType->isHidden());
      continue;
    }
    ASSERT_FALSE(tools->PanelTools->isHidden());
    // The editor must show exactly the Kod of whatever block the change left current.
    EXPECT_EQ(Shown().toStdString(), ws().Bloki[static_cast<size_t>(current)].Kod);
    CaretToEnd();
    Type("9");
    // Typing "9" at the end must change only the current block, to its Kod plus "9". Every other
    // block keeps the Kod it had after the change.
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(ws().Bloki[i].Kod, static_cast<int32_t>(i) == current ? before[i].Kod + "9" : before[i].Kod) << i;
  }
}

// A way to lose the current block that the editor is not told of (printing clears it): the first
// key shows what is current instead of going nowhere, and so does the Yes/No swap.
TEST_F(BlockEditorTest, AnEditorLeftShowingAnotherBlockTakesNoEdit) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a := 1").At(20, 20), kBlock.Of(bkWarunek, "a < 2").At(20, 120)});
  Select(0);
  CaretToEnd();
  // Clearing CurrentBlock directly bypasses the editor, which still shows block 0.
  ws().CurrentBlock = -1;
  Type("9");
  // The key does not reach block 0, and the editor hides.
  EXPECT_EQ(ws().Bloki[0].Kod, "a := 1");
  EXPECT_TRUE(tools->PanelTools->isHidden());

  // Block 1 is a condition, so the swap button shows. CurrentBlock is then pointed at block 0
  // without telling the editor.
  Select(1);
  ASSERT_FALSE(tools->TBXButtonZamienTakNie->isHidden());
  ws().CurrentBlock = 0;
  tools->TBXButtonZamienTakNie->click();
  // A fresh condition starts with image 1, and a real swap turns NoYes to 0 (see
  // ChangeSwapsTheYesAndNoSides). Block 1 keeping 1 therefore means this click did not swap.
  EXPECT_EQ(ws().Bloki[0].NoYes, 1);
  EXPECT_EQ(ws().Bloki[1].NoYes, 1);
  EXPECT_EQ(Shown(), "a := 1");  // now shows the block that is current
  // Block 0 is a bkPrzetwarzanie block, so the swap button is hidden.
  EXPECT_TRUE(tools->TBXButtonZamienTakNie->isHidden());
  CaretToEnd();
  Type("9");
  // Edits go to block 0 again once the editor shows it.
  EXPECT_EQ(ws().Bloki[0].Kod, "a := 19");
}

TEST_F(BlockEditorTest, DeletingEverythingStoresOneBlankAndShowsEmpty) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "x").At(50, 50)});
  Select(0);
  CaretToEnd();
  // Backspace at the end of "x" empties the text, which is stored as one blank and shown empty
  // when selected again.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(ws().Bloki[0].Kod, " ");
  Select(0);
  EXPECT_EQ(Shown(), "");
}

TEST_F(BlockEditorTest, AnEditSurvivesASwitchOfDocumentsAndCanBeUndone) {
  NewDocument({kBlock.Of(bkWarunek, "i < 3").At(50, 50)});
  NewDocument({kBlock.Of(bkPrzetwarzanie, "y := 2").At(50, 50)});
  // Document 1 is the one holding the condition; the conversion to "==" below confirms it.
  ws().ActivateDocument(1);
  ws().DocumentModified = false;
  Select(0);
  CaretToEnd();
  // In a condition, "=" becomes "==".
  Type(" or i = 9");
  EXPECT_EQ(ws().Bloki[0].Kod, "i < 3 or i == 9");

  // Switching documents leaves no block in the editor.
  ws().ActivateDocument(2);
  EXPECT_TRUE(tools->PanelTools->isHidden());  // documents switched: no block in the editor
  ws().ActivateDocument(1);
  EXPECT_EQ(ws().Bloki[0].Kod, "i < 3 or i == 9");
  // The modified flag is cleared at the start of the test, so it is true again here only through
  // the typing, after switching back.
  EXPECT_TRUE(w->DocumentModified);
  // Each key pushed its own snapshot, so one undo removes only the "9". The text before it, "i < 3
  // or i = ", converts to "i < 3 or i == " and is then trimmed.
  w->ActionCofnij->trigger();
  EXPECT_EQ(ws().Bloki[0].Kod, "i < 3 or i ==");  // the trailing blank was trimmed
}

TEST_F(BlockEditorTest, WhatEachBlockKindShows) {
  NewDocument({kBlock.Of(bkStart, "Start").At(10, 10), kBlock.Of(bkKoniec, "End").At(10, 80),
               kBlock.Of(bkPrzetwarzanie, "a").At(10, 150), kBlock.Of(bkWarunek, "a").At(10, 220),
               kBlock.Of(bkWezel, " ").At(10, 290), kBlock.Of(bkWeWY, "read a").At(10, 360),
               kBlock.Of(bkNotatka, "note").At(10, 430)});
  // No click here: CurrentBlock is set and ShowBlockEditor is called directly with each kind, its
  // Kod and a third argument of 1.
  for (size_t i = 0; i < ws().Bloki.size(); ++i) {
    const int32_t kind = ws().Bloki[i].Kind;
    ws().CurrentBlock = static_cast<int32_t>(i);
    tools->ShowBlockEditor(static_cast<uint8_t>(kind), ws().Bloki[i].Kod, 1);
    // Only bkPrzetwarzanie, bkWarunek, bkWeWY and bkNotatka get the editor. bkStart, bkKoniec and
    // bkWezel get the label instead.
    const bool editable = kind == bkPrzetwarzanie || kind == bkWarunek || kind == bkWeWY || kind == bkNotatka;
    SCOPED_TRACE(kind);
    EXPECT_EQ(!tools->PanelTools->isHidden(), editable);
    EXPECT_EQ(!tools->LabelToolType->isHidden(), !editable);
    EXPECT_EQ(tools->TBXButtonWstaw->isEnabled(), editable);
    // The swap button is both enabled and visible only for bkWarunek.
    EXPECT_EQ(tools->TBXButtonZamienTakNie->isEnabled(), kind == bkWarunek);
    EXPECT_EQ(!tools->TBXButtonZamienTakNie->isHidden(), kind == bkWarunek);
    // The canvas anchor follows the shown block for every kind, editable or not.
    EXPECT_EQ(MainCanvas()->Anchor.AnchorBlock, static_cast<int32_t>(i));
    EXPECT_EQ(tools->EditedBlockKind, kind);
  }
  // Kind 0 with a third argument of 0 hides the editor, resets the anchor's X to -1 and disables
  // Insert.
  tools->ShowBlockEditor(0, "", 0);
  EXPECT_TRUE(tools->PanelTools->isHidden());
  EXPECT_EQ(MainCanvas()->Anchor.AnchorX, -1);
  EXPECT_FALSE(tools->TBXButtonWstaw->isEnabled());
}

TEST_F(BlockEditorTest, ChangeSwapsTheYesAndNoSides) {
  NewDocument({kBlock.Of(bkWarunek, "a > 0").At(50, 50)});
  Select(0);
  ws().DocumentModified = false;
  // The button's ImageIndex property follows NoYes: 1 before the click, 0 after it.
  EXPECT_EQ(tools->TBXButtonZamienTakNie->property("ImageIndex").toInt(), 1);
  tools->TBXButtonZamienTakNie->click();
  EXPECT_EQ(ws().Bloki[0].NoYes, 0);
  EXPECT_EQ(tools->TBXButtonZamienTakNie->property("ImageIndex").toInt(), 0);
  EXPECT_TRUE(w->DocumentModified);
}

TEST_F(BlockEditorTest, InsertMenuItemsAndCaretPlacement) {
  // Captions are read from the live menu. Their leading and trailing blanks are part of the text.
  const QStringList captions = [&] {
    QStringList l;
    for (QAction *a : tools->InsertMenu->actions()) l << a->text();
    return l;
  }();
  EXPECT_EQ(captions, (QStringList{" Insert operator   ", " Insert function   ", " Insert a function (extensions)   ",
                                   " Instructions (key words)   "}));
  // The Insert button drops down InsertMenu itself.
  EXPECT_EQ(tools->TBXButtonWstaw->menu(), tools->InsertMenu);

  NewDocument({kBlock.Of(bkWarunek, "ab").At(50, 50)});
  Select(0);
  QTextCursor c = editor->textCursor();
  // Puts the caret between "a" and "b".
  c.setPosition(1);
  editor->setTextCursor(c);
  // The caption doubles each ampersand, so that Qt shows "&&"; the model test checks that this
  // item inserts "&&".
  QAction *andAnd = MenuItem(Submenu(0), "&&&&");
  ASSERT_NE(andAnd, nullptr);
  andAnd->trigger();
  EXPECT_EQ(Shown(), "a&&b");
  EXPECT_EQ(ws().Bloki[0].Kod, "a&&b");  // the block gets it at once
  EXPECT_EQ(editor->textCursor().positionInBlock(), 1);  // the line is replaced, the caret keeps its column

  CaretToEnd();
  // A function inserts "Sin(  )". The caret lands after "a&&bSin( ", which is 4 + 4 + 1 = 9
  // characters into the line.
  MenuItem(Submenu(1), "Sin")->trigger();
  EXPECT_EQ(Shown(), "a&&bSin(  )");
  EXPECT_EQ(editor->textCursor().positionInBlock(), 9);  // between the two blanks
  EXPECT_EQ(ws().Bloki[0].Kod, "a&&bSin(  )");

  // Instruction items insert their caption, here "dim " with its trailing blank.
  MenuItem(Submenu(3), "dim ")->trigger();
  EXPECT_TRUE(Shown().contains("dim "));
}

TEST_F(BlockEditorTest, CompletionOpensOnCtrlSpaceAndAfterADot) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "x := 1").At(50, 50)});
  Select(0);
  CaretToEnd();
  // The word before the caret, "Si", is what filters the list.
  Type("\ny = Si");
  Key(Qt::Key_Space, Qt::ControlModifier);
  TCompletionPopup *popup = tools->SynCompletionProposal;
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->Title->text(), "Hint");
  EXPECT_EQ(popup->width(), 360);
  // "Si" matches only Sin and Sinh.
  ASSERT_EQ(popup->List->count(), 2);
  // The shown entry is the name, " - ", then the hint, with its line breaks turned into blanks.
  EXPECT_EQ(popup->List->item(0)->text(), "Sin - Returns Sin of the given angle  Ex: a := Sin( angle )");
  // Down moves to the second entry, Sinh, and Return inserts its Insert text, replacing "Si".
  Key(Qt::Key_Down);
  Key(Qt::Key_Return, Qt::NoModifier, "\r");  // the insert text, not the display text
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(Shown(), "x := 1\ny = Sinh");
  // The block gets ":=" and "\r\n", while the editor keeps "=" and "\n".
  EXPECT_EQ(ws().Bloki[0].Kod, "x := 1\r\ny := Sinh");

  // "(" ends the word and completes the chosen entry.
  Type(" + Arc");
  Key(Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->List->item(0)->text(), "ArcCos");  // no help text: the name alone
  // With the list open, "(" accepts the selected entry, ArcCos in place of "Arc", and is then
  // typed itself.
  Type("(");
  EXPECT_EQ(Shown(), "x := 1\ny = Sinh + ArcCos(");

  // A "." opens the list 3000 ms later.
  Type(".");
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(editor->CompletionTimer->isActive());
  EXPECT_EQ(editor->CompletionTimer->interval(), 3000);
  // The timer is stopped and its slot called by hand, so the test does not wait three seconds.
  editor->CompletionTimer->stop();
  editor->CompletionTimerFired();
  EXPECT_TRUE(popup->isVisible());
  // After "." the word before the caret is empty, so every completion entry is listed.
  EXPECT_EQ(popup->List->count(), static_cast<int>(tools->InsertModel.Completion.size()));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(BlockEditorTest, RebuildingListsEveryFunctionOnceAndPicksUpExtensions) {
  // Before the extension is loaded, "sin" is a keyword and "Echo" is not.
  EXPECT_TRUE(tools->SynGeneralSyn->IsKeyword("sin"));
  EXPECT_FALSE(tools->SynGeneralSyn->IsKeyword("Echo"));
  // A handle of 0 means the module failed to load.
  const uint32_t module = LoadExtensionModule(std::string(QUILO_TEST_EXTENSIONS_DIR) + "/QuiloTestExt.so");
  ASSERT_NE(module, 0u);
  // Registering an enabled entry with the module's handle is what lets BuildInsertMenu pick up the
  // module's functions.
  TPlugInEntry entry;
  entry.Name.Assign("Test");
  entry.FileName.Assign("QuiloTestExt.so");
  entry.Enabled = 1;
  entry.Handle = module;
  w->Extensions()->ExtensionList.push_back(entry);

  // Two rebuilds must still leave exactly one Echo entry, so a rebuild replaces the lists rather
  // than appending to them.
  tools->BuildInsertMenu();
  tools->BuildInsertMenu();  // the extension manager's "Ok" twice
  EXPECT_TRUE(tools->SynGeneralSyn->IsKeyword("Echo"));
  int echoes = 0;
  for (const TCompletionEntry &e : editor->CompletionEntries) echoes += e.Insert == "Echo";
  EXPECT_EQ(echoes, 1);
  // The extensions submenu holds one submenu per extension, captioned with its name and padding
  // blanks.
  QMenu *extensions = Submenu(2);
  ASSERT_EQ(extensions->actions().size(), 1);
  EXPECT_EQ(extensions->actions()[0]->text(), " Test  ");
  QAction *echo = MenuItem(extensions->actions()[0]->menu(), "Echo");
  ASSERT_NE(echo, nullptr);
  // The tooltip carries the help text the module gives for the function.
  EXPECT_EQ(echo->toolTip(), "Zwraca pierwszy parametr");

  // The highlighter marks the new keyword in the editor's text.
  NewDocument({kBlock.Of(bkPrzetwarzanie, "x := 1").At(50, 50)});
  Select(0);
  // setPlainText makes the highlighter format the first text block.
  editor->setPlainText("Echo 12 'txt'");
  const QList<QTextLayout::FormatRange> formats = editor->document()->firstBlock().layout()->formats();
  bool keyword = false, number = false, string = false;
  for (const QTextLayout::FormatRange &r : formats) {
    // Each range is matched by its position: "Echo" at 0, length 4, bold; "12" at 5, length 2, in
    // 0x6F00 6F; "'txt'" at 8, length 5 with its quotes, in blue.
    keyword |= r.start == 0 && r.length == 4 && r.format.fontWeight() == QFont::Bold;
    number |= r.start == 5 && r.length == 2 && r.format.foreground().color() == QColor(0x6F, 0, 0x6F);
    string |= r.start == 8 && r.length == 5 && r.format.foreground().color() == QColor(Qt::blue);
  }
  EXPECT_TRUE(keyword && number && string);

  // With the list cleared, a rebuild drops the keyword. The module is released only after nothing
  // built from it remains.
  w->Extensions()->ExtensionList.clear();
  tools->BuildInsertMenu();
  EXPECT_FALSE(tools->SynGeneralSyn->IsKeyword("Echo"));
  ReleaseExtensionModule(module);
}

TEST_F(BlockEditorTest, FontGoesToTheSelectedBlocksOnly) {
  TBlockArray blocks;
  for (int i = 0; i < 5; ++i)
    blocks.push_back(kBlock.Of(bkPrzetwarzanie, "a := " + std::to_string(i)).At(10, 10 + 70 * i));
  NewDocument(blocks);
  // Blocks 1 and 3 are chosen through their Selected flags with MultiSelection set and no current
  // block, so the action must work from the selection.
  ws().Bloki[1].Selected = ws().Bloki[3].Selected = true;
  ws().Bloki[3].Styl.NazwaCzcionki = "Times";
  ws().Bloki[3].Styl.RozmiarCzcionki = 12;
  ws().MultiSelection = 1;
  ws().CurrentBlock = -1;
  std::string openedWith;
  // Stands in for the real dialog: records what it was opened with, answers Courier New 14 and
  // returns true, as Ok does.
  tools->FontDialog = [&](std::string &name, int32_t &size) {
    openedWith = name + "/" + std::to_string(size);
    name = "Courier New";
    size = 14;
    return true;
  };
  tools->acZmienCzcionke->trigger();
  EXPECT_EQ(openedWith, "Times/12");  // the last selected block wins
  // Only blocks 1 and 3 change; the others keep kBlock's Arial CE 10.
  for (size_t i = 0; i < 5; ++i) {
    const bool selected = i == 1 || i == 3;
    EXPECT_EQ(ws().Bloki[i].Styl.NazwaCzcionki, selected ? "Courier New" : "Arial CE") << i;
    EXPECT_EQ(ws().Bloki[i].Styl.RozmiarCzcionki, selected ? 14 : 10) << i;
  }
  EXPECT_TRUE(w->DocumentModified);

  // Nothing chosen: the dialog keeps its last font, and no block changes.
  ws().MultiSelection = 0;
  // With MultiSelection 0 and no current block nothing is chosen, and the dialog opens on the last
  // font it returned.
  tools->acZmienCzcionke->trigger();
  EXPECT_EQ(openedWith, "Courier New/14");
}

// The real font dialog of the Font action, answered with Ok as it opened or with a size only.
TEST_F(BlockEditorTest, TheFontDialogOpensOnTheDrawnFaceAndKeepsTheBlocksFontName) {
  // Some stored names may not exist on the machine, so the face the dialog shows can differ from
  // the name stored.
  const struct {
    const char *Stored;
    int ChosenSize;  // 0: Ok without a change
  } cases[] = {{"Courier New", 0}, {"Courier New", 14}, {"Arial CE", 0}, {"Tahoma", 12}, {"DejaVu Sans Mono", 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Stored) + " " + std::to_string(c.ChosenSize));
    TBlockArray blocks = {kBlock.Of(bkPrzetwarzanie, "a := 1").At(10, 10)};
    blocks[0].Styl.NazwaCzcionki = c.Stored;
    blocks[0].Styl.RozmiarCzcionki = 9;
    NewDocument(blocks);
    Select(0);
    QFont openedOn;
    // The runner receives the dialog in place of its exec and answers Accepted.
    SetModalRunner([&](QDialog &d) {
      EXPECT_EQ(d.objectName(), "FontDialog");
      auto &fonts = static_cast<QFontDialog &>(d);
      openedOn = fonts.currentFont();
      // Only the size is changed, and only when ChosenSize is nonzero; the family stays the one
      // the dialog opened on.
      if (c.ChosenSize) {
        QFont f = openedOn;
        f.setPointSize(c.ChosenSize);
        fonts.setCurrentFont(f);
      }
      return int(QDialog::Accepted);
    });
    tools->acZmienCzcionke->trigger();
    // The runner is reset so that later dialogs run normally.
    SetModalRunner({});
    // The dialog must open on the family that QFontInfo resolves for the stored name at 9 points,
    // which is the face actually drawn.
    const QString drawn = QFontInfo(MakeQFont(TFontState{c.Stored, 9, 0, false})).family();
    EXPECT_EQ(openedOn.family().toStdString(), drawn.toStdString());
    EXPECT_EQ(openedOn.pointSize(), 9);
    // The stored name survives even when the dialog showed another face for it. The size follows
    // the pick, or stays 9 when none was made.
    EXPECT_EQ(ws().Bloki[0].Styl.NazwaCzcionki, c.Stored);
    EXPECT_EQ(ws().Bloki[0].Styl.RozmiarCzcionki, c.ChosenSize ? c.ChosenSize : 9);
  }

  // Another face is stored by its name.
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a := 1").At(10, 10)});
  Select(0);
  // Picking a different family stores that family's name and the dialog's size.
  SetModalRunner([&](QDialog &d) {
    QFont serif("DejaVu Serif");
    serif.setPointSize(11);
    static_cast<QFontDialog &>(d).setCurrentFont(serif);
    return int(QDialog::Accepted);
  });
  tools->acZmienCzcionke->trigger();
  SetModalRunner({});
  EXPECT_EQ(ws().Bloki[0].Styl.NazwaCzcionki, "DejaVu Serif");
  EXPECT_EQ(ws().Bloki[0].Styl.RozmiarCzcionki, 11);
}

TEST_F(BlockEditorTest, ColoursFromTheActionsAndThePalettes) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a").At(10, 10), kBlock.Of(bkPrzetwarzanie, "b").At(10, 80),
               kBlock.Of(bkPrzetwarzanie, "c").At(10, 150)});
  // With no current block, the fill getter returns black.
  EXPECT_EQ(tools->GetBlockFillColor(), 0x000000u);  // no block: black
  ws().CurrentBlock = 0;
  ws().Bloki[0].Styl.KolorTekstu = 0x0000FF;
  EXPECT_EQ(tools->GetBlockFontColor(), 0x0000FFu);
  // With MultiSelection set, the border getter reads the last selected block, block 2, which is
  // green.
  ws().Bloki[1].Selected = ws().Bloki[2].Selected = true;
  ws().Bloki[2].Styl.KolorObrysu = 0x00FF00;
  ws().MultiSelection = 1;
  EXPECT_EQ(tools->GetBlockBorderColor(), 0x00FF00u);  // the last selected block wins

  // offered starts at 1, so its later value proves that the hook was called with the fill colour.
  TColor offered = 1;
  tools->ColorDialog = [&](TColor &c) {
    offered = c;
    c = 0x123456;
    return true;
  };
  tools->acZmienKolorWypelnienia->trigger();
  // The dialog opens on 0xFFFFFF, the fill that kBlock gives.
  EXPECT_EQ(offered, 0xFFFFFFu);
  // The fill goes to the current block 0 and to the selected blocks 1 and 2 alike.
  for (const Tobj &b : ws().Bloki) EXPECT_EQ(b.Styl.KolorWypelnienia, 0x123456u);

  // Returning false is a cancel, so no border changes.
  tools->ColorDialog = [](TColor &) { return false; };  // cancelled
  tools->acZmienKolorObrysuj->trigger();
  EXPECT_EQ(ws().Bloki[0].Styl.KolorObrysu, 0u);

  // The drawing area's popup: opening a submenu shows the getter's colour, a pick sets it.
  ASSERT_NE(w->findChild<QMenu *>("PopupMenuEdycja"), nullptr);
  EXPECT_EQ(tools->smiPopUpKolorTekstu->title(), "Text color");
  EXPECT_EQ(tools->smiPopUpKolorWypelnienia->title(), "Foreground color");
  EXPECT_EQ(tools->smiPopUpKolorObramowania->title(), "Border color");
  // Emitting aboutToShow by hand runs the handler that loads the palette with the getter's colour,
  // the green of block 2.
  emit tools->smiPopUpKolorObramowania->aboutToShow();
  EXPECT_EQ(tools->colpalObramowanie->Color(), 0x00FF00u);
  // A pick in the text palette applies to all three blocks, as the action did.
  emit tools->colpalTekst->Change(0x0080FF);
  for (const Tobj &b : ws().Bloki) EXPECT_EQ(b.Styl.KolorTekstu, 0x0080FFu);
  EXPECT_TRUE(MenuItem(tools->smiPopUpKolorTekstu, "More colors ..."));
}

TEST_F(BlockEditorTest, ANewLineDeletesTheBlocksBreakpoints) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a := 1").At(10, 10), kBlock.Of(bkPrzetwarzanie, "b := 1").At(10, 80)});
  TBreakPoint first, second;
  first.BlockIndex = 0;
  second.BlockIndex = 1;
  // One breakpoint on each block.
  ws().ActiveRecord()->BreakPoints = MakeBreakPointArray({first, second});
  Select(0);
  CaretToEnd();
  Type("2");  // same number of lines: kept
  EXPECT_EQ(ws().ActiveRecord()->BreakPoints->size(), 2u);
  // Adding a line to block 0 drops its breakpoint; block 1's breakpoint stays.
  Type("\nc = 3");
  ASSERT_EQ(ws().ActiveRecord()->BreakPoints->size(), 1u);
  EXPECT_EQ(ws().ActiveRecord()->BreakPoints->at(0).BlockIndex, 1);
}

TEST_F(BlockEditorTest, TypingDuringARunIsRefusedWithTheBlink) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a := 1").At(10, 10)});
  Select(0);
  CaretToEnd();
  // The Running flag is set directly. Both typing and an Insert menu item are then refused.
  run->Kompilator.Running = true;
  Type("9");
  MenuItem(Submenu(1), "Sin")->trigger();
  run->Kompilator.Running = false;
  EXPECT_EQ(Shown(), "a := 1");
  EXPECT_EQ(ws().Bloki[0].Kod, "a := 1");
  // The timer left running is the blink that marks the refusal.
  EXPECT_TRUE(w->Timer1->isActive());
}

TEST_F(BlockEditorTest, ACharacterOutsideTheCodePageIsRefusedWithAMessage) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a := 1").At(10, 10)});
  Select(0);
  CaretToEnd();
  Type(QString::fromUtf8(" + \xE2\x98\x83\xC4\x85"));  // a snowman, then a letter the code page has
  EXPECT_EQ(Shown(), QString::fromUtf8("a := 1 + \xC4\x85"));
  // The block stores the code page's single byte for the accepted letter, not its UTF-8 bytes.
  EXPECT_EQ(ws().Bloki[0].Kod, "a := 1 + \xB9");
  // The notice is posted, so it appears only once the event loop runs.
  QCoreApplication::processEvents();
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].ShownText,
            QString::fromUtf8("The character \"\xE2\x98\x83\" (U+2603) cannot be written into a block's text and "
                              "was left out."));
}

// The notice names the character typed, whether the code page lacks it or it lies beyond 16 bits.
TEST_F(BlockEditorTest, TheRefusalNamesTheCharacterTyped) {
  // Each case holds the typed UTF-8 text, the character the notice must name, and that character's
  // hex code.
  struct Case {
    const char *typed, *named, *code;
  };
  const Case cases[] = {
      {"\xD0\x96", "\xD0\x96", "0416"},                      // Cyrillic Zhe
      {"\xE2\x82\xAC\xE2\x98\x83", "\xE2\x98\x83", "2603"},  // the code page has the euro sign, not the snowman
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "1F600"},      // an emoji, two UTF-16 units
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    presenter_.shown.clear();
    NewDocument({kBlock.Of(bkPrzetwarzanie, "a := 1").At(10, 10)});
    Select(0);
    CaretToEnd();
    // insertPlainText puts the emoji in as one insertion. Type would split its two UTF-16 units
    // into separate keys.
    editor->insertPlainText(QString::fromUtf8(c.typed));
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter_.shown.size(), 1u);
    // Each notice carries the program title as its caption.
    EXPECT_EQ(presenter_.shown[0].Caption, kProgramTitle);
    EXPECT_EQ(presenter_.shown[0].ShownText,
              QString("The character \"%1\" (U+%2) cannot be written into a block's text and was left out.")
                  .arg(QString::fromUtf8(c.named), c.code));
  }
}

// A block text longer than a document can hold is refused as it is typed or pasted: the editor
// and the block keep the text before it, and the notice names the limit.
TEST_F(BlockEditorTest, ATextBeyondWhatTheDocumentHoldsIsRefusedAtInput) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a := 1").At(10, 10)});
  Select(0);
  CaretToEnd();
  // The 6 characters of "a := 1" plus max - 6 'b's bring Kod exactly to kMaxDocumentText, which is
  // accepted without a notice.
  const QString fits(static_cast<int>(kMaxDocumentText) - 6, 'b');
  editor->insertPlainText(fits);
  ASSERT_EQ(ws().Bloki[0].Kod.size(), kMaxDocumentText);
  EXPECT_TRUE(w->DocumentModified);
  QCoreApplication::processEvents();
  EXPECT_TRUE(presenter_.shown.empty());

  w->DocumentModified = false;
  const size_t snapshots = ws().ActiveRecord()->UndoStack.size();
  // One character more is refused: the editor reverts with the caret at the end, the flag stays
  // clear and no snapshot is pushed.
  Type("c");
  EXPECT_EQ(Shown(), "a := 1" + fits);
  EXPECT_EQ(ws().Bloki[0].Kod.size(), kMaxDocumentText);
  EXPECT_EQ(editor->textCursor().position(), Shown().size());
  EXPECT_FALSE(w->DocumentModified);
  EXPECT_EQ(ws().ActiveRecord()->UndoStack.size(), snapshots);
  QCoreApplication::processEvents();
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Text,
            "The text of a block can hold at most 65535 characters (a line break counts as two); the change was "
            "not made.");

  // A line break in the middle is refused the same way; what the editor shows is what Save writes.
  QTextCursor c = editor->textCursor();
  // A Return at column 3 would add "\r\n", two characters, to a Kod that is already full. It is
  // refused and the caret stays at 3.
  c.setPosition(3);
  editor->setTextCursor(c);
  Key(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Shown(), "a := 1" + fits);
  EXPECT_EQ(editor->textCursor().position(), 3);
  // The block text is saved and read back, and the file must hold the same Kod.
  ASSERT_TRUE(ws().SaveAlgorithmFile(File("long.alg")));
  TBlockArray read;
  ASSERT_TRUE(ReadAlgorithmFile(File("long.alg"), read, {}, nullptr));
  EXPECT_EQ(read.at(0).Kod, ws().Bloki[0].Kod);
}

// The extension manager's "Ok" rebuilds the lists while a block is shown; the text is not edited.
TEST_F(BlockEditorTest, RebuildingTheInsertMenuLeavesTheShownBlockAlone) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a = 1").At(10, 10)});  // as read from a file, not yet converted
  Select(0);
  ASSERT_EQ(Shown(), "a = 1");
  ws().DocumentModified = false;
  // The rebuild neither converts the shown text nor sets the modified flag.
  tools->BuildInsertMenu();
  QCoreApplication::processEvents();
  EXPECT_EQ(ws().Bloki[0].Kod, "a = 1");
  EXPECT_FALSE(w->DocumentModified);
  CaretToEnd();
  // The next keystroke converts the whole text: "a = 10" becomes "a := 10".
  Type("0");
  EXPECT_EQ(ws().Bloki[0].Kod, "a := 10");
}

TEST_F(BlockEditorTest, CompilingHidesTheEditor) {
  NewDocument({kBlock.Of(bkPrzetwarzanie, "a := 1").At(10, 10)});
  Select(0);
  ASSERT_FALSE(tools->PanelTools->isHidden());
  // Compiling hides the editor panel and shows the label.
  w->ActionKompilujExecute();
  EXPECT_TRUE(tools->PanelTools->isHidden());
  EXPECT_FALSE(tools->LabelToolType->isHidden());
}

}  // namespace
}  // namespace quilo

namespace quilo {
namespace {

// The vertical centres of the ink runs (rows holding a pixel that `ink` accepts) between x0 and x1.
std::vector<int> InkRunCentres(const QImage &image, int x0, int x1, const std::function<bool(QRgb)> &ink) {
  std::vector<int> centres;
  int start = -1;
  // y runs to height inclusive, so a run reaching the bottom row is still closed. At y == height
  // the inner loop reads no pixel and row stays false.
  for (int y = 0; y <= image.height(); ++y) {
    bool row = false;
    // The scan of a row stops at the first pixel that ink accepts.
    for (int x = x0; y < image.height() && x < x1 && !row; ++x) row = ink(image.pixel(x, y));
    if (row && start < 0) start = y;
    if (!row && start >= 0) {
      // Ink in rows 10 to 14 closes at y = 15 and gives (10 + 15 - 1) / 2 = 12.
      centres.push_back((start + y - 1) / 2);
      start = -1;
    }
  }
  return centres;
}

TEST(BlockEditorGutterTest, EveryLineNumberStandsBesideItsLine) {
  // The application object must exist before any widget is made.
  test::EnsureApplication();
  TCodeEditor editor;
  editor.resize(260, 200);
  editor.setPlainText("xx\nxx\nxx\nxx");
  editor.show();
  // Processing events lets the editor lay out and paint before the grab.
  QCoreApplication::processEvents();
  const QImage shot = editor.grab().toImage();
  // navy accepts a pixel whose blue exceeds red and green by more than 40; dark accepts one with
  // all three channels below 110.
  const auto navy = [](QRgb p) { return qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 40; };
  const auto dark = [](QRgb p) { return qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110; };
  // Numbers are searched inside the gutter. Text is searched from 2 pixels past the gutter to 20
  // pixels short of the right edge.
  const std::vector<int> numbers = InkRunCentres(shot, 0, editor.GutterWidth(), navy);
  const std::vector<int> lines = InkRunCentres(shot, editor.GutterWidth() + 2, shot.width() - 20, dark);
  ASSERT_EQ(numbers.size(), 4u);
  ASSERT_EQ(lines.size(), 4u);
  // A constant offset between each number and its line is allowed, but no line may drift more than
  // 1 pixel from the first line's offset.
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(numbers[i] - lines[i], numbers[0] - lines[0], 1) << "line " << i + 1;
}

}  // namespace
}  // namespace quilo
