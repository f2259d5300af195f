/*
 * Checks the analysis panel (Tcode) built on a compiler of the test's own: its tabs, the
 * immediate-mode console with its trimming, prompt guard, history and data entry, saving the
 * console, the listing and tree views of a compiled program, and the input/output dialog. The
 * fixture routes message boxes to a FakePresenter, so a test checks what would have been shown by
 * reading `presenter.shown`. Keys are sent straight to the console widget with sendEvent, so no
 * focus or shown window is needed for them. Listing and tree tests first compile with `k` and step
 * it; the panel then reads the commands from `k`.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <memory>

#include "WorkbenchTestSupport.h"
#include "language/KompilatorVX.h"
#include "tests/language/ProgramHarness.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/run/InputOutputDialog.h"
#include "workbench/services/MessageDialogs.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo {
namespace {

using testing_support::Straight;

using Presenter = test::FakePresenter;

class AnalysisPanelTest : public test::ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    // SetDialogPresenter hands back the presenter it replaces; TearDown puts that one back, so
    // later tests are not answered by this fixture's presenter.
    previous_ = SetDialogPresenter(&presenter);
    // The panel is made on `k`, so `k` must outlive it; `k` is declared before `panel` and
    // TearDown also resets the panel explicitly.
    panel = std::make_unique<Tcode>(k);
    panel->resize(500, 300);
    // Set before ResetConsole, because the console's first line carries it: "Quilo - version 1.1".
    panel->VersionText = "1.1";
    panel->ResetConsole();
  }
  void TearDown() override {
    // The panel goes before the previous presenter comes back.
    panel.reset();
    SetDialogPresenter(previous_);
    ProgramFolderFixture::TearDown();
  }
  // Key code 0 with a text is how Type sends plain characters; named keys come with an empty text.
  void Key(int key, const QString &text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(panel->RichEditKonsola, &press);
  }
  void Type(const QString &s) {
    for (QChar c : s) Key(0, QString(c));
  }
  void Enter(const QString &s) {
    Type(s);
    Key(Qt::Key_Return);
  }
  QString LastLine() const { return panel->RichEditKonsola->document()->lastBlock().text(); }
  // Walks back `fromEnd` blocks from the last one; Line(0) equals LastLine and Line(1) is the line
  // above the prompt.
  QString Line(int fromEnd) const {
    QTextBlock b = panel->RichEditKonsola->document()->lastBlock();
    for (int i = 0; i < fromEnd; ++i) b = b.previous();
    return b.text();
  }
  // The line holding the caret, which is where history recall shows up.
  QString CaretLine() const { return panel->RichEditKonsola->textCursor().block().text(); }

  TKompilatorVX k;
  Presenter presenter;
  DialogPresenter *previous_ = nullptr;
  std::unique_ptr<Tcode> panel;
};

TEST_F(AnalysisPanelTest, TabsInTheirOrderWithTheErrorsTabAttachedOnlyWhenNeeded) {
  QTabWidget *tabs = panel->PageControl1;
  ASSERT_EQ(tabs->count(), 5);
  const char *captions[] = {"Pseudocode", "Algorithm", "Tree", "Breakpoints", "Console"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), captions[i]);
  EXPECT_EQ(tabs->currentWidget(), panel->TabSheetKonsola);
  // Attaching twice still gives a single extra tab: six, not seven.
  panel->AttachErrorsTab();
  panel->AttachErrorsTab();
  ASSERT_EQ(tabs->count(), 6);
  EXPECT_EQ(tabs->tabText(5), "Errors and warnings");
  panel->DetachErrorsTab();
  EXPECT_EQ(tabs->count(), 5);
}

TEST_F(AnalysisPanelTest, ConsoleStartsWithItsThreeLinesAndEvaluatesInImmediateMode) {
  EXPECT_EQ(panel->RichEditKonsola->toPlainText(), "Quilo - version 1.1\nConsole - immediate mode\n>");
  Enter("2+3");
  EXPECT_EQ(Line(1), "Result = 5");
  EXPECT_EQ(LastLine(), ">");
  // Results are blue, the prompt black.
  QTextCursor c(panel->RichEditKonsola->document()->lastBlock().previous());
  c.movePosition(QTextCursor::Right);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::blue));
  Enter("(");
  EXPECT_TRUE(Line(1).startsWith("Error")) << Line(1).toStdString();
  EXPECT_EQ(LastLine(), ">");

  // Clearing brings back exactly the three starting lines.
  panel->BitBtn3Click();
  EXPECT_EQ(panel->RichEditKonsola->toPlainText(), "Quilo - version 1.1\nConsole - immediate mode\n>");
}

// Past its limit the console loses whole first lines: at Enter down to the limit, after an
// algorithm's write further, but never the newest output or the prompt.
TEST_F(AnalysisPanelTest, ConsolePastItsLimitLosesWholeFirstLines) {
  // Each filled line reads as this: the prompt and 99 letters, 100 characters, 101 with its
  // newline.
  const QString line = ">" + QString(99, 'y');
  const auto fill = [&] {
    panel->ResetConsole();
    QTextCursor end(panel->RichEditKonsola->document());
    end.movePosition(QTextCursor::End);
    // Each insert finishes the prompt line with 99 letters and opens a new prompt, giving 1000
    // full lines after the two header lines.
    for (int i = 0; i < 1000; ++i) end.insertText(QString(99, 'y') + "\n>");
  };
  const auto text = [&] { return panel->RichEditKonsola->toPlainText(); };

  fill();
  Enter("1");
  const QString result = "\nResult = 1\n>";
  ASSERT_TRUE(text().endsWith("\n>1" + result));
  // The console's length as it stood once Enter trimmed it, without the result and new prompt that
  // came after.
  const qsizetype before = text().size() - result.size();  // what stood there at Enter
  EXPECT_LE(before, ConsoleTextLimit);
  // Trimming went at most one whole line (101 characters) below the limit, so it dropped no more
  // lines than needed.
  EXPECT_GT(before, ConsoleTextLimit - line.size() - 1);
  EXPECT_EQ(text().section('\n', 0, 0), line);

  fill();
  panel->ShowRunOutput("s", "5");
  ASSERT_TRUE(text().endsWith("\n>s = 5\n>"));
  // After a write the console is cut further, to the trim target, again by whole lines and within
  // one line of it.
  EXPECT_LE(text().size(), ConsoleTrimTarget);
  EXPECT_GT(text().size(), ConsoleTrimTarget - line.size() - 1);
  EXPECT_EQ(text().section('\n', 0, 0), line);

  // A single write longer than the limit keeps its end, whatever the length of its line.
  for (const qsizetype size : {qsizetype(ConsoleTextLimit), qsizetype(8) * ConsoleTextLimit}) {
    panel->ResetConsole();
    const QString value = QString(size, 'v') + "end";
    panel->ShowRunOutput("s", value);
    EXPECT_EQ(text().size(), ConsoleTrimTarget);
    // The 2 is the newline and the prompt: the text's tail of target minus 2 characters plus "\n>"
    // is exactly the target long, the "s = " lost with the head.
    EXPECT_EQ(text(), value.right(ConsoleTrimTarget - 2) + "\n>");
  }
}

TEST_F(AnalysisPanelTest, PromptCannotBeDeletedOrPassed) {
  Key(Qt::Key_Backspace);
  EXPECT_EQ(LastLine(), ">");
  // Left from position 1 stays at 1, just after the prompt.
  Key(Qt::Key_Left);
  EXPECT_EQ(panel->RichEditKonsola->textCursor().positionInBlock(), 1);
  Type("ab");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(LastLine(), ">a");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(LastLine(), ">");
}

TEST_F(AnalysisPanelTest, HistoryWalksBackAndForthAndKeepsTwentyEntries) {
  Enter("1");
  Key(Qt::Key_Up);
  // On a fresh console Up recalls the only entry, "1".
  EXPECT_EQ(CaretLine(), ">1");  // the first entry of a fresh console
  Key(Qt::Key_Down);  // past the newest: the line stays
  EXPECT_EQ(CaretLine(), ">1");
  // Removes the recalled "1", leaving the bare prompt before "2" is typed.
  Key(Qt::Key_Backspace);
  Enter("2");
  Key(Qt::Key_Up);
  EXPECT_EQ(CaretLine(), ">1");  // the entry before the newest
  Key(Qt::Key_Down);
  EXPECT_EQ(CaretLine(), ">2");

  // 25 entries, of which the newest 20 stay: "5" to "24", with the index one past the newest.
  for (int i = 0; i < 25; ++i) panel->Console.PushHistory(std::to_string(i));
  ASSERT_EQ(panel->Console.History().size(), 20u);
  EXPECT_EQ(panel->Console.History().front(), "5");
  EXPECT_EQ(panel->Console.History().back(), "24");
  EXPECT_EQ(panel->Console.HistoryIndex(), 20);
}

TEST_F(AnalysisPanelTest, DataEntryLocksTheTabsAndEndsWithAnAnswerOnlyThroughEnter) {
  panel->PageControl1->setCurrentWidget(panel->TabSheetKonsola);
  // While data entry is on, changing the tab is refused and the console stays current.
  panel->Console.InputMode = true;
  panel->PageControl1->setCurrentIndex(0);
  EXPECT_EQ(panel->PageControl1->currentWidget(), panel->TabSheetKonsola);
  panel->Console.Prompt = "?";
  panel->NewConsolePrompt();
  Enter("42");
  EXPECT_FALSE(panel->Console.InputMode);
  EXPECT_EQ(panel->Console.Answer, "42");
  EXPECT_EQ(LastLine(), ">");

  panel->Console.InputMode = true;
  panel->Console.Answer = "old";
  // Esc ends the entry with an empty answer, dropping the "old" one, and frees the tabs again.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(panel->Console.InputMode);
  EXPECT_EQ(panel->Console.Answer, "");
  panel->PageControl1->setCurrentIndex(0);
  EXPECT_EQ(panel->PageControl1->currentIndex(), 0);
}

TEST_F(AnalysisPanelTest, ConsoleSavesAsRichTextUnderAnRtfName) {
  struct Case {
    const char *chosen, *written;
  };
  // A chosen name without an .rtf ending gets ".rtf" added; "keep.RtF" shows the ending is matched
  // without regard to case.
  for (const Case c : {Case{"out.txt", "out.txt.rtf"}, Case{"keep.RtF", "keep.RtF"}}) {
    panel->ChooseConsoleFile = [&] { return QString::fromStdString(File(c.chosen)); };
    panel->btnZapiszKonsoleClick();
    QFile f(QString::fromStdString(File(c.written)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written;
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << c.written;
    EXPECT_TRUE(rtf.contains("Console - immediate mode"));
  }
  // The folder does not exist, so saving fails with a single message.
  panel->ChooseConsoleFile = [&] { return QString::fromStdString(File("missing/dir/x.rtf")); };
  panel->btnZapiszKonsoleClick();
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].Text, "Cannot save console contents.");
}

TEST_F(AnalysisPanelTest, ListingMarksTheCurrentAndNextCommands) {
  ASSERT_TRUE(k.Kompiluj(Straight("x:=1\r\ny:=2"), MakeBreakPointArray(), {}));
  k.Reset();
  panel->ListProgramIntoListing();
  ASSERT_EQ(panel->ListBoxAlgorytm->model()->rowCount(), k.CommandCount());
  // After one step the current row is 1 and the next is 2; row 0 stays white.
  k.NastepnaInstrukcja();  // stands at command 1, next is 2
  panel->PageControl1->setCurrentWidget(panel->TabSheet2);
  panel->show();
  const QImage image = panel->ListBoxAlgorytm->viewport()->grab().toImage();
  auto rowColour = [&](int row) {
    const QRect r = panel->ListBoxAlgorytm->visualRect(panel->ListBoxAlgorytm->model()->index(row, 0));
    // Samples near the row's right edge at its middle, away from the text, so only the row's
    // background is read.
    return image.pixelColor(r.right() - 5, r.center().y());
  };
  EXPECT_EQ(rowColour(0), QColor(Qt::white));
  EXPECT_EQ(rowColour(1), QColor(0xE9, 0xFE, 0xEB));
  EXPECT_EQ(rowColour(2), QColor(0xF3, 0xF3, 0xF3));

  // A click shows the command's tree and marks the command for the flowchart.
  int renders = 0;
  panel->RenderDocument = [&] { ++renders; };
  panel->ListBoxAlgorytm->setCurrentIndex(panel->ListBoxAlgorytm->model()->index(2, 0));
  // The click takes the row set current just before, row 2.
  panel->FkodAlgorytmu1ListBoxClick();
  EXPECT_EQ(panel->ShownCommand, 2);
  EXPECT_EQ(k.SelectedCommand, 2);
  EXPECT_EQ(renders, 1);
  EXPECT_FALSE(panel->TreeClipboardImage().isNull());
  panel->BitBtn1Click();
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());

  // With no command shown the tree is blank, so copying it gives an information message instead.
  panel->ResetTreeView();
  EXPECT_EQ(panel->ShownCommand, -1);
  panel->BitBtn1Click();
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].Caption, "Information");
  EXPECT_EQ(presenter.shown[0].Text, "Cannot copy a blank drawing into the clipboard.");
}

TEST_F(AnalysisPanelTest, DraggingTheTreeNeverMovesItAboveItsStart) {
  ASSERT_TRUE(k.Kompiluj(Straight("x:=1+2"), MakeBreakPointArray(), {}));
  k.Reset();
  k.NastepnaInstrukcja();
  panel->PageControl1->setCurrentWidget(panel->TabSheet3);
  panel->PaintBox->resize(300, 400);
  panel->ShowTree(1);
  // Drag from (50,50) to (70,10): x moves by 20, y would move by -40 but stops at 0.
  panel->PaintBoxMouseDown(Qt::LeftButton, QPoint(50, 50));
  panel->PaintBoxMouseMove(QPoint(70, 10));
  EXPECT_EQ(panel->TreePanX, 20);
  EXPECT_EQ(panel->TreePanY, 0);
  panel->PaintBoxMouseUp();
  // After the button is released moves no longer pan.
  panel->PaintBoxMouseMove(QPoint(0, 0));
  EXPECT_EQ(panel->TreePanX, 20);
}

TEST_F(AnalysisPanelTest, TreeOfACommandAfterTheRunEndedShowsNotFoundOnTheNextRepaint) {
  ASSERT_TRUE(k.Kompiluj(Straight("x:=1+2"), MakeBreakPointArray(), {}));
  k.Reset();
  k.NastepnaInstrukcja();
  panel->PageControl1->setCurrentWidget(panel->TabSheet3);
  panel->show();
  QCoreApplication::processEvents();
  panel->ShowTree(1);
  // Kept to show that ShowTree after the end does not redraw it.
  const QImage tree = panel->TreeImage;
  // At most five steps, enough for this one-statement program to finish.
  for (int i = 0; i < 5 && !k.IsFinished(); ++i) k.NastepnaInstrukcja();
  ASSERT_TRUE(k.IsFinished());
  panel->ShowTree(1);
  EXPECT_EQ(panel->ShownCommand, -1);
  EXPECT_TRUE(panel->TreeImage == tree);  // nothing is redrawn now
  // The repaint differs from the old tree and matches the picture ResetTreeView then stores, so
  // the paint itself draws the not-found state.
  const QImage repainted = panel->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
  panel->ResetTreeView();
  EXPECT_FALSE(repainted == tree.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(repainted == panel->TreeImage.convertToFormat(QImage::Format_RGB32));
}

// A plain text file loads as text; the memo is saved in rich-text form whatever the name, and
// loads back the same.
TEST_F(AnalysisPanelTest, InputOutputDialogLoadsTextAndSavesRichText) {
  TinputEdit dialog;
  EXPECT_EQ(dialog.windowTitle(), "Input/Output");
  EXPECT_EQ(dialog.Button1->text(), "Next");
  EXPECT_EQ(dialog.Button2->text(), "Finish");
  const std::string cp1250 = "za\xBF\xF3\xB3\xE6\r\n2";  // "zażółć", line break, "2"
  WriteBytes("in.txt", std::vector<uint8_t>(cp1250.begin(), cp1250.end()));
  dialog.ChooseOpenFile = [&] { return QString::fromStdString(File("in.txt")); };
  dialog.spOdczytClick();
  // The file's bytes are read as code-page text with the CR LF pair becoming one line break.
  EXPECT_EQ(dialog.memo1->toPlainText(), QString::fromUtf8("zażółć\n2"));
  dialog.ChooseSaveFile = [&] { return QString::fromStdString(File("out.txt")); };
  dialog.spZapisClick();
  const std::vector<uint8_t> bytes = Bytes("out.txt");
  // Starts with "{\rtf": the memo is saved as rich text even under a .txt name.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).rfind("{\\rtf", 0), 0u);
  dialog.memo1->clear();
  dialog.ChooseOpenFile = [&] { return QString::fromStdString(File("out.txt")); };
  dialog.spOdczytClick();
  EXPECT_EQ(dialog.memo1->toPlainText(), QString::fromUtf8("zażółć\n2"));

  // A missing file and a missing folder each give one message, and the memo keeps its text.
  dialog.ChooseOpenFile = [&] { return QString::fromStdString(File("missing.txt")); };
  dialog.spOdczytClick();
  dialog.ChooseSaveFile = [&] { return QString::fromStdString(File("no/such/dir.txt")); };
  dialog.spZapisClick();
  ASSERT_EQ(presenter.shown.size(), 2u);
  EXPECT_EQ(presenter.shown[0].Caption, "Reading error");
  EXPECT_EQ(presenter.shown[0].Text, "Cannot read from file.");
  EXPECT_EQ(presenter.shown[1].Caption, "Write error");
  EXPECT_EQ(presenter.shown[1].Text, "Cannot save file.");
  EXPECT_EQ(dialog.memo1->toPlainText(), QString::fromUtf8("zażółć\n2"));
}

}  // namespace
}  // namespace quilo
