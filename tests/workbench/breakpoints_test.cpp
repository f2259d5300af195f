// Breakpoints: the gutter of each block kind, the list texts, the dialog, the list's buttons,
// and in the real main window toggling from the flowchart, the list, a run stopping, and the
// document operations that keep or drop breakpoints.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QEventLoop>
#include <QFontMetrics>
#include <QTimer>
#include <QToolTip>
#include <memory>
#include <string>
#include <vector>

#include "RunTestSupport.h"
#include "tests/support/Blocks.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/analysis/BreakpointDialog.h"
#include "workbench/analysis/ExpressionTreeView.h"
#include "workbench/analysis/HoverHints.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/canvas/CanvasGeometry.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/run/RunController.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

struct GutterCase {
  const char *name;
  Tobj block;
  int32_t x, y, lineHeight, line;
};

void PrintTo(const GutterCase &c, std::ostream *os) { *os << c.name; }

class GutterLine : public testing::TestWithParam<GutterCase> {};

TEST_P(GutterLine, MapsAPressToTheLineDrawnUnderIt) {
  const GutterCase &c = GetParam();
  EXPECT_EQ(BreakpointGutterLine(c.block, c.x, c.y, c.lineHeight), c.line);
}

// Processing block at (100, 100), 120 x 80: text from y 115, lines of 16 pixels.
const Tobj kProc = test::Block(bkPrzetwarzanie, "a:=1\r\nb:=2\r\nc:=3").At(100, 100).Sized(120, 80);
const Tobj kCond = test::Block(bkWarunek, "a>1 and\r\nb>2").At(100, 100).Sized(120, 60);
const Tobj kCond3 = test::Block(bkWarunek, "a>1\r\nb>2\r\nc>3").At(100, 100).Sized(120, 60);
const Tobj kIo = test::Block(bkWeWY, "read a\r\nwrite a").At(100, 100).Sized(120, 60);

INSTANTIATE_TEST_SUITE_P(
    EveryBlockKind, GutterLine,
    testing::Values(
        GutterCase{"ProcessingFirstLineTop", kProc, 215, 115, 16, 1},
        GutterCase{"ProcessingTwentyLeftOfEdge", kProc, 200, 120, 16, 1},
        GutterCase{"ProcessingLeftEdgeOfGutter", kProc, 195, 120, 16, 1},
        GutterCase{"ProcessingLeftOfGutter", kProc, 194, 120, 16, 0},
        GutterCase{"ProcessingRightEdge", kProc, 220, 120, 16, 1},
        GutterCase{"ProcessingPastRightEdge", kProc, 221, 120, 16, 0},
        GutterCase{"ProcessingLastPixelOfLineOne", kProc, 215, 130, 16, 1},
        GutterCase{"ProcessingSecondLine", kProc, 215, 131, 16, 2},
        GutterCase{"ProcessingLastLine", kProc, 215, 150, 16, 3},
        GutterCase{"ProcessingBelowTheText", kProc, 215, 163, 16, 0},
        GutterCase{"ProcessingAboveTheText", kProc, 215, 110, 16, 0},
        GutterCase{"ProcessingBeforeFirstDrawing", kProc, 215, 120, 0, 0},
        GutterCase{"ConditionFirstLine", kCond, 215, 108, 16, 1},
        GutterCase{"ConditionFifteenPastEdge", kCond, 235, 108, 16, 1},
        GutterCase{"ConditionSixteenPastEdge", kCond, 236, 108, 16, 0},
        GutterCase{"ConditionSevenInside", kCond, 213, 108, 16, 0},
        GutterCase{"ConditionLastPixelOfLineOne", kCond, 225, 122, 16, 1},
        // A condition is one command on its first line: a mark on a later line would never stop.
        GutterCase{"ConditionSecondLine", kCond, 225, 124, 16, 0},
        GutterCase{"ConditionThirdLine", kCond3, 225, 140, 16, 0},
        GutterCase{"ConditionBelowText", kCond, 225, 140, 16, 0},
        GutterCase{"IoFirstLine", kIo, 210, 116, 16, 1},
        GutterCase{"IoTwentyLeftOfEdge", kIo, 200, 116, 16, 0},
        GutterCase{"IoLastLine", kIo, 210, 140, 16, 2},
        GutterCase{"BelowTheBlock", kProc, 215, 181, 16, 0},
        GutterCase{"Start", test::Block(bkStart, "Start").At(100, 100).Sized(120, 40), 215, 115, 16, 0},
        GutterCase{"End", test::Block(bkKoniec, "Stop").At(100, 100).Sized(120, 40), 215, 115, 16, 0},
        GutterCase{"Note", test::Block(bkNotatka, "note").At(100, 100).Sized(120, 40), 215, 115, 16, 0},
        GutterCase{"Node", test::Block(bkWezel, "").At(100, 100).Sized(120, 40), 215, 115, 16, 0}),
    [](const testing::TestParamInfo<GutterCase> &i) { return std::string(i.param.name); });

TBreakPoint Point(int32_t block, int32_t line, bool enabled = true, bool conditional = false,
                  const std::string &condition = "1", bool onEntry = false) {
  TBreakPoint b;
  b.BlockIndex = block, b.Line = line, b.Enabled = enabled, b.Conditional = conditional;
  b.Condition = condition, b.StopOnEntry = onEntry;
  return b;
}

TEST(BreakpointItemText, PlainConditionalDisabledAndStopOnEntry) {
  EXPECT_EQ(BreakpointItemText(Point(0, 2)), "Breakpoint (line 2) - Enabled");
  EXPECT_EQ(BreakpointItemText(Point(0, 1, false)), "Breakpoint (line 1) - Disabled");
  EXPECT_EQ(BreakpointItemText(Point(0, 4, true, true, "i==2")),
            "Conditional breakpoint (line 4, condition \"i==2\") - Enabled");
  EXPECT_EQ(BreakpointItemText(Point(0, 3, true, false, "1", true)),
            "Breakpoint (line 3) - EnabledFor every instruction");
}

class BreakpointWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixtureOf::SetUp();
    MakeWindow(true);
    ShowWindow();
    ASSERT_NE(code, nullptr);
    list = code->ListBoxBreakBoint;
  }
  void TearDown() override {
    SetModalRunner(nullptr);
    MainWindowFixtureOf::TearDown();
  }
  TWorkbenchState &ws() { return w->Documents; }
  std::vector<TBreakPoint> &Points() { return *ws().ActiveRecord()->BreakPoints; }

  // The squares loop: s := sum of i*i for i = 1..3.
  void NewLoopDocument() {
    w->ActionNowySchemat->trigger();
    ws().Bloki = test::SquaresLoop({160, 130, 130, 320, 160}, {20, 90, 190, 270, 370});
    ws().OffsetX = ws().OffsetY = 0;
    ws().ZoomPercent = 100;
    ws().PushUndoSnapshot();
    ws().DocumentModified = false;
    RenderDocument(0);
    RenderDocument(0);
    ASSERT_GT(MainCanvas()->LineHeight(), 0);
  }
  // A press in the gutter of a block, level with the middle of a text line.
  void ClickGutter(size_t block, int32_t line, int32_t fromRight = 5) {
    const Tobj &b = ws().Bloki[block];
    const int32_t lh = MainCanvas()->LineHeight();
    const int32_t top = b.Kind == bkWarunek ? b.Y + 7 : b.Y + 15;
    ClickCanvas(QPoint(ws().OffsetX + b.X + b.Width - fromRight, ws().OffsetY + top + (line - 1) * lh + lh / 2));
  }
  QString ItemText(int row) { return list->item(row)->data(Qt::AccessibleTextRole).toString(); }
  std::string S() { return w->ValueListEditor->item(0, 1)->text().toStdString(); }
  void EndRun() {
    if (w->ActionZakonczWykonywanie->isEnabled()) w->ActionZakonczWykonywanie->trigger();
  }

  QListWidget *list = nullptr;
};

TEST_F(BreakpointWindowTest, GutterClicksToggleTheLineAndFillTheList) {
  NewLoopDocument();
  ClickGutter(3, 2);
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_EQ(Points()[0].BlockIndex, 3);
  EXPECT_EQ(Points()[0].Line, 2);
  EXPECT_EQ(Points()[0].Condition, "1");
  EXPECT_TRUE(Points()[0].Enabled);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "BreakPoint. Line  2");
  EXPECT_EQ(ItemText(0), "Breakpoint (line 2) - Enabled");

  ClickGutter(1, 1);
  ClickGutter(2, 1, -10);  // beyond the condition's right edge
  ASSERT_EQ(Points().size(), 3u);
  EXPECT_EQ(Points()[1].BlockIndex, 1);
  EXPECT_EQ(Points()[1].Line, 1);
  EXPECT_EQ(Points()[2].BlockIndex, 2);
  EXPECT_EQ(list->count(), 3);
  // The press was used up: it neither selected the block nor started a link.
  EXPECT_EQ(ws().DocumentModified, false);

  ClickGutter(3, 2);  // the same line again removes it
  ASSERT_EQ(Points().size(), 2u);
  EXPECT_EQ(Points()[0].BlockIndex, 1);
  EXPECT_EQ(list->count(), 2);

  // A compiled program keeps the array it was given when the document's array grows.
  const TBreakPointArray before = ws().ActiveRecord()->BreakPoints;
  ClickGutter(1, 2);
  EXPECT_NE(ws().ActiveRecord()->BreakPoints, before);
  EXPECT_EQ(before->size(), 2u);

  // A press away from the gutter selects the block as usual.
  const Tobj &b = ws().Bloki[1];
  ClickCanvas(QPoint(b.X + 20, b.Y + 20));
  EXPECT_EQ(Points().size(), 3u);
}

// Only line 1 of a condition takes a breakpoint, and one there stops the run; a press on a later
// line is no gutter press: it selects the block like any press on it.
TEST_F(BreakpointWindowTest, AConditionTakesABreakpointOnItsFirstLineOnly) {
  NewLoopDocument();
  ws().Bloki[2].Kod = "i<=3\r\ni>0";
  ws().PushUndoSnapshot();
  RenderDocument(0);
  RenderDocument(0);
  ClickGutter(2, 2);
  EXPECT_TRUE(Points().empty());
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(ws().CurrentBlock, 2);
  ClickGutter(2, 1);
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_EQ(Points()[0].BlockIndex, 2);
  EXPECT_EQ(Points()[0].Line, 1);
  w->ActionUruchom->trigger();
  EXPECT_EQ(w->StatusPanel1->text(), "Breakpoint.");
  EndRun();
}

TEST_F(BreakpointWindowTest, ButtonsDeleteAndSwitchAll) {
  NewLoopDocument();
  ws().ActiveRecord()->BreakPoints =
      MakeBreakPointArray({Point(1, 1), Point(3, 2, false, true, "i==2"), Point(3, 1, true, false, "1", true)});
  code->RefreshBreakpointList();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(ItemText(1), "Conditional breakpoint (line 2, condition \"i==2\") - Disabled");
  EXPECT_EQ(ItemText(2), "Breakpoint (line 1) - EnabledFor every instruction");

  const TBreakPointArray shared = ws().ActiveRecord()->BreakPoints;
  code->btnAllOn->click();
  for (const TBreakPoint &p : Points()) EXPECT_TRUE(p.Enabled);
  EXPECT_EQ(ItemText(1), "Conditional breakpoint (line 2, condition \"i==2\") - Enabled");
  code->btnAllOff->click();
  for (const TBreakPoint &p : Points()) EXPECT_FALSE(p.Enabled);
  EXPECT_EQ(ItemText(0), "Breakpoint (line 1) - Disabled");
  // Switching is done in place, so a running program sees it.
  EXPECT_EQ(ws().ActiveRecord()->BreakPoints, shared);

  // Selecting an item marks it for the flowchart.
  list->setCurrentRow(1);
  EXPECT_TRUE(run->Kompilator.BreakPointSelected);
  EXPECT_EQ(run->Kompilator.SelectedBreakPointBlock, 3);
  EXPECT_EQ(run->Kompilator.SelectedBreakPointLine, 2);

  code->btnDeleteBreakpoint->click();
  ASSERT_EQ(Points().size(), 2u);
  EXPECT_EQ(Points()[1].Line, 1);
  EXPECT_EQ(list->count(), 2);
  EXPECT_FALSE(run->Kompilator.BreakPointSelected);
  code->btnDeleteBreakpoint->click();  // nothing selected: nothing happens
  EXPECT_EQ(Points().size(), 2u);
}

TEST_F(BreakpointWindowTest, DialogEditsTheSelectedBreakpoint) {
  NewLoopDocument();
  ws().ActiveRecord()->BreakPoints = MakeBreakPointArray({Point(3, 2)});
  code->RefreshBreakpointList();
  list->setCurrentRow(0);

  std::vector<std::string> seen;
  SetModalRunner([&](QDialog &d) {
    auto &f = dynamic_cast<TFormBreakPoint &>(d);
    EXPECT_EQ(f.windowTitle(), "Algorithm breakpoint");
    EXPECT_TRUE(f.RadioButton1->isChecked());
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_FALSE(f.Edit1->isEnabled());
    EXPECT_TRUE(f.CheckBox1->isChecked());
    f.RadioButton2->setChecked(true);
    EXPECT_TRUE(f.Edit1->isEnabled());
    EXPECT_TRUE(f.BitBtn3->isEnabled());
    // A condition that does not parse is refused with the parser's message; the dialog stays.
    f.Edit1->setText("i <= (3");
    f.BitBtn1->click();
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(presenter_.shown.size(), 1u);
    // Also one the parser marks as failed without raising: text beside a call.
    f.Edit1->setText("Sin(1) 2");
    f.BitBtn1->click();
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(presenter_.shown.size(), 2u);
    EXPECT_NE(presenter_.shown.back().Text.find(kMsgSyntaxError), std::string::npos);
    // The preview: "=" becomes "==" and the value is shown.
    f.Edit1->setText("2=2");
    f.BitBtn3->click();
    EXPECT_EQ(f.Edit1->text(), "2==2");
    EXPECT_FALSE(f.Label1->text().isEmpty());
    f.Edit1->setText("i=2");
    f.CheckBox2->setChecked(true);
    f.BitBtn1->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    return f.result();
  });
  code->btnSetupBreakpoint->click();
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_TRUE(Points()[0].Conditional);
  EXPECT_EQ(Points()[0].Condition, "i==2");
  EXPECT_TRUE(Points()[0].StopOnEntry);
  EXPECT_EQ(ItemText(0), "Conditional breakpoint (line 2, condition \"i==2\") - EnabledFor every instruction");
  EXPECT_EQ(list->currentRow(), 0);

  // A long condition keeps its first 254 characters; "Break always" stores "1".
  SetModalRunner([&](QDialog &d) {
    auto &f = dynamic_cast<TFormBreakPoint &>(d);
    EXPECT_TRUE(f.RadioButton2->isChecked());
    EXPECT_EQ(f.Edit1->text(), "i==2");
    f.Edit1->setText(QString(300, 'x'));
    return int(QDialog::Accepted);
  });
  code->btnSetupBreakpoint->click();
  EXPECT_EQ(Points()[0].Condition, std::string(254, 'x'));
  SetModalRunner([&](QDialog &d) {
    auto &f = dynamic_cast<TFormBreakPoint &>(d);
    f.RadioButton1->setChecked(true);
    EXPECT_FALSE(f.Edit1->isEnabled());
    f.CheckBox1->setChecked(false);
    return int(QDialog::Accepted);
  });
  code->btnSetupBreakpoint->click();
  EXPECT_FALSE(Points()[0].Conditional);
  EXPECT_EQ(Points()[0].Condition, "1");
  EXPECT_FALSE(Points()[0].Enabled);
  // Cancel changes nothing.
  SetModalRunner([&](QDialog &d) {
    dynamic_cast<TFormBreakPoint &>(d).CheckBox1->setChecked(true);
    return int(QDialog::Rejected);
  });
  code->btnSetupBreakpoint->click();
  EXPECT_FALSE(Points()[0].Enabled);
}

// With "Change operators" off the condition is kept as typed, on Ok and in the preview alike.
TEST_F(BreakpointWindowTest, DialogLeavesTheOperatorsAloneWhileChangeOperatorsIsOff) {
  NewLoopDocument();
  ws().ActiveRecord()->BreakPoints = MakeBreakPointArray({Point(3, 2)});
  code->RefreshBreakpointList();
  list->setCurrentRow(0);
  w->ZamieniajOperator = false;
  SetModalRunner([&](QDialog &d) {
    auto &f = dynamic_cast<TFormBreakPoint &>(d);
    f.RadioButton2->setChecked(true);
    f.Edit1->setText("2=2");
    f.BitBtn3->click();
    EXPECT_EQ(f.Edit1->text(), "2=2");
    f.Edit1->setText("i==2 or i=3");
    f.BitBtn1->click();
    EXPECT_EQ(f.Edit1->text(), "i==2 or i=3");
    return f.result();
  });
  code->btnSetupBreakpoint->click();
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_EQ(Points()[0].Condition, "i==2 or i=3");

  // Switched on again, the dialog converts.
  w->ZamieniajOperator = true;
  SetModalRunner([&](QDialog &d) {
    auto &f = dynamic_cast<TFormBreakPoint &>(d);
    f.Edit1->setText("i=3");
    f.BitBtn1->click();
    return f.result();
  });
  code->btnSetupBreakpoint->click();
  EXPECT_EQ(Points()[0].Condition, "i==3");
}

// A teacher points at blocks while the run waits at a breakpoint: the run, its variables and the
// undo stay as they were. Moving a block is an edit and ends the run as before.
TEST_F(BreakpointWindowTest, AClickThatChangesNothingKeepsAWaitingRun) {
  const TBlockArray loop = test::SquaresLoop({160, 130, 130, 320, 160}, {20, 90, 190, 270, 370});
  ASSERT_TRUE(WriteAlgorithmFile(File("loop.alg"), loop, "1.1.0.0"));
  w->OpenAlgorithmFile(QString::fromStdString(File("loop.alg")));
  ClickGutter(3, 2);  // before "i:=i+1"
  ASSERT_EQ(Points().size(), 1u);
  w->ActionUruchom->trigger();
  ASSERT_EQ(w->StatusPanel1->text(), "Breakpoint.");
  ASSERT_EQ(S(), "1");
  const size_t snapshots = ws().ActiveRecord()->UndoStack.size();
  const auto centre = [this](size_t block) {
    const Tobj &b = ws().Bloki[block];
    return QPoint(ws().OffsetX + b.X + b.Width / 2, ws().OffsetY + b.Y + b.Height / 2);
  };
  for (size_t block : {1, 3, 2}) ClickCanvas(centre(block));
  EXPECT_EQ(ws().CurrentBlock, 2);
  EXPECT_FALSE(run->Kompilator.IsEmpty());
  EXPECT_EQ(S(), "1");
  EXPECT_EQ(ws().ActiveRecord()->UndoStack.size(), snapshots);
  EXPECT_FALSE(w->DocumentModified);
  w->ActionWznowWykonywanie->trigger();
  EXPECT_EQ(w->StatusPanel1->text(), "Breakpoint.");
  EXPECT_EQ(S(), "5");

  const QPoint from = centre(4);
  CanvasMouse(QEvent::MouseButtonPress, from);
  CanvasMouse(QEvent::MouseMove, from + QPoint(40, 20));
  CanvasMouse(QEvent::MouseButtonRelease, from + QPoint(40, 20));
  EXPECT_TRUE(run->Kompilator.IsEmpty());
  EXPECT_TRUE(w->DocumentModified);
  EndRun();
}

TEST_F(BreakpointWindowTest, ARunStopsAtAnEnabledBreakpointOnly) {
  NewLoopDocument();
  ClickGutter(3, 2);  // before "i:=i+1"
  ASSERT_EQ(Points().size(), 1u);
  w->ActionUruchom->trigger();
  EXPECT_EQ(w->StatusPanel1->text(), "Breakpoint.");
  EXPECT_EQ(S(), "1");
  w->ActionWznowWykonywanie->trigger();
  EXPECT_EQ(S(), "5");
  EndRun();

  code->btnAllOff->click();
  w->ActionUruchom->trigger();
  EXPECT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
  EXPECT_EQ(S(), "14");

  Points()[0] = Point(3, 2, true, true, "i==3");
  w->ActionUruchom->trigger();
  EXPECT_EQ(w->StatusPanel1->text(), "Breakpoint.");
  EXPECT_EQ(S(), "14");
  EndRun();
}

TEST_F(BreakpointWindowTest, BreakpointsLiveWithTheirDocument) {
  NewLoopDocument();
  ClickGutter(3, 2);
  ClickGutter(1, 1);
  ASSERT_EQ(Points().size(), 2u);

  // Undo leaves them alone.
  ws().Bloki[1].X += 10;
  ws().PushUndoSnapshot();
  ws().UndoLastChange();
  EXPECT_EQ(Points().size(), 2u);

  // Another document has its own (none); switching back shows these again.
  w->ActionNowySchemat->trigger();
  EXPECT_EQ(list->count(), 0);
  ws().ActivateDocument(1);
  EXPECT_EQ(list->count(), 2);
  ASSERT_EQ(Points().size(), 2u);

  // Removing a block's breakpoints leaves the others.
  code->DeleteBlockBreakpoints(1);
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_EQ(Points()[0].BlockIndex, 3);
}

// Cut removes the cut block's breakpoints and moves the later ones with their blocks, as links
// move; pasted copies come without breakpoints; a block text with another number of lines loses
// its own.
TEST_F(BreakpointWindowTest, CutPasteAndNewLineCountsThroughTheWindowsCommands) {
  NewLoopDocument();
  ClickGutter(1, 2);
  ClickGutter(3, 1);
  ClickGutter(3, 2);
  ASSERT_EQ(Points().size(), 3u);
  const std::string body = ws().Bloki[3].Kod;
  const auto select = [&](size_t block) {
    const Tobj &b = ws().Bloki[block];
    ClickCanvas(QPoint(ws().OffsetX + b.X + 20, ws().OffsetY + b.Y + 20));
    ASSERT_EQ(ws().CurrentBlock, static_cast<int32_t>(block));
  };
  const auto shown = [&] {
    std::vector<std::pair<std::string, int32_t>> r;
    for (const TBreakPoint &bp : Points()) r.emplace_back(ws().Bloki[static_cast<size_t>(bp.BlockIndex)].Kod, bp.Line);
    return r;
  };
  const std::vector<std::pair<std::string, int32_t>> bodyOnly = {{body, 1}, {body, 2}};

  select(1);
  w->ActionWytnij->trigger();
  ASSERT_EQ(ws().Bloki.size(), 4u);
  ASSERT_EQ(Points().size(), 2u);
  EXPECT_EQ(Points()[0].BlockIndex, 2);
  EXPECT_EQ(shown(), bodyOnly);
  EXPECT_EQ(list->count(), 2);

  select(2);
  w->ActionKopiuj->trigger();
  w->ActionWklej->trigger();
  ASSERT_EQ(ws().Bloki.size(), 5u);
  EXPECT_EQ(ws().Bloki[4].Kod, body);
  EXPECT_EQ(shown(), bodyOnly);
  EXPECT_EQ(list->count(), 2);
  // Cutting the pasted copy leaves the original's breakpoints where they are.
  ASSERT_EQ(ws().CurrentBlock, 4);
  w->ActionWytnij->trigger();
  EXPECT_EQ(shown(), bodyOnly);

  // The same number of lines keeps them; another number removes them.
  select(2);
  TCanvasEditor &editor = MainCanvas()->Editor();
  editor.SetSelectedBlockText("s:=s+2*i\r\ni:=i+1");
  EXPECT_EQ(Points().size(), 2u);
  editor.SetSelectedBlockText("s:=s+2*i\r\ni:=i+1\r\nj:=i");
  EXPECT_TRUE(Points().empty());
  EXPECT_EQ(list->count(), 0);
}

struct WordCase {
  const char *name;
  const char *span;
  int32_t offset;
  const char *word;
};
void PrintTo(const WordCase &c, std::ostream *os) { *os << c.name; }
class HintWord : public testing::TestWithParam<WordCase> {};

// Every character is 10 pixels wide.
TEST_P(HintWord, IsTheWordUnderThePointerOrTheNextOne) {
  const WordCase &c = GetParam();
  EXPECT_EQ(HintWordAt(c.span, c.offset, [](const std::string &s) { return int32_t(s.size() * 10); }), c.word);
}

INSTANTIATE_TEST_SUITE_P(
    Words, HintWord,
    testing::Values(WordCase{"FirstCharacter", "x:=x+1", 5, "x"}, WordCase{"BeforeTheText", "x:=x+1", 0, ""},
                    WordCase{"OnAnOperatorGivesTheNextWord", "x:=x+1", 25, "x"},
                    WordCase{"InsideAFunctionName", "s:=Sqrt(2)", 45, "Sqrt"},
                    WordCase{"PastTheEnd", "s:=Sqrt(2)", 500, ""},
                    WordCase{"ApostropheAndDotAreWordCharacters", "a:='b.c'", 65, "'b.c'"}),
    [](const testing::TestParamInfo<WordCase> &i) { return std::string(i.param.name); });

TEST_F(BreakpointWindowTest, HoverHintsForVariablesFunctionsAndInstructions) {
  using testing_support::Block;
  TBlockArray blocks = {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=Sqrt(16)\r\nt[2]:=x", 2),
                        Block(bkKoniec, " ")};
  const int ys[] = {20, 100, 220};
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].X = 100;
    blocks[i].Y = ys[i];
    blocks[i].Width = 200;
    blocks[i].Height = 60;
    blocks[i].Styl.NazwaCzcionki = "Arial";
    blocks[i].Styl.RozmiarCzcionki = 10;
  }
  w->ActionNowySchemat->trigger();
  ws().Bloki = blocks;
  ws().PushUndoSnapshot();
  RenderDocument(0);
  RenderDocument(0);
  w->ActionUruchomKrokPoKroku->trigger();
  for (int i = 0; i < 3; ++i) w->ActionNastepnaInstrukcja->trigger();
  TKompilatorVX &k = run->Kompilator;
  ASSERT_FALSE(k.IsEmpty());
  THoverHints *hints = MainHoverHints();
  ASSERT_NE(hints, nullptr);
  const Tobj &b = ws().Bloki[1];
  const int32_t lh = MainCanvas()->LineHeight();
  const int32_t line1 = b.Y + 15 + lh / 2, line2 = b.Y + 15 + lh + lh / 2;
  const QFont font("Arial", 10);
  const QFontMetrics fm(font);

  // A scalar variable.
  hints->ShowAnalysisHint(b.X + 18, line1);
  EXPECT_EQ(hints->HintText.toStdString(), "x=" + k.GetVariableText(k.FindVariable("x")));
  EXPECT_EQ(hints->HintText.toStdString().rfind("x=4", 0), 0u);
  EXPECT_TRUE(hints->Window->isVisible());
  EXPECT_FALSE(hints->Window->hasFocus());
  EXPECT_EQ(hints->Window->HideTimer.interval(), 20000);
  EXPECT_TRUE(hints->Window->HideTimer.isActive());
  // A built-in function, and an operator, which names the word after it.
  hints->ShowAnalysisHint(b.X + 15 + fm.horizontalAdvance("x:=Sq"), line1);
  std::string help;
  ASSERT_TRUE(k.DescribeWord("Sqrt", help));
  EXPECT_EQ(hints->HintText.toStdString(), "Sqrt" + help);
  EXPECT_EQ(help.rfind(" - Function: ", 0), 0u);
  hints->ShowAnalysisHint(b.X + 15 + fm.horizontalAdvance("x:") + 1, line1);
  EXPECT_EQ(hints->HintText.toStdString(), "Sqrt" + help);
  // An array.
  hints->ShowAnalysisHint(b.X + 18, line2);
  EXPECT_EQ(hints->HintText.toStdString(), "t=" + k.GetVariableText(k.FindVariable("t")));
  // On the closing bracket, where no word follows: the instruction with its tree.
  hints->ShowAnalysisHint(b.X + 15 + fm.horizontalAdvance("x:=Sqrt(16)") - 2, line1);
  EXPECT_EQ(hints->HintText.toStdString(), k.Rozkazy[static_cast<size_t>(k.FindCommand(1, 1))].Text());
  EXPECT_EQ(hints->LastHintCommand, k.FindCommand(1, 1));
  EXPECT_FALSE(hints->HintTreeBitmap.isNull());
  EXPECT_FALSE(hints->Window->Picture.isNull());

  // Leaving the canvas, a key or a press hides it.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(MainCanvas(), &leave);
  EXPECT_FALSE(hints->Window->isVisible());
  hints->ShowAnalysisHint(b.X + 18, line1);
  EXPECT_TRUE(hints->Window->isVisible());
  hints->Window->HideTimer.setInterval(1);
  hints->Window->HideTimer.start();
  {
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_FALSE(hints->Window->isVisible());
  hints->Window->HideTimer.setInterval(HintHidePause);
  // Off every block: nothing shown.
  hints->ShowAnalysisHint(5, 5);
  EXPECT_FALSE(hints->Window->isVisible());
  EndRun();
}

// A document of one processing block for the hint tests, drawn once so line heights are known.
void NewHintDocument(TWorkbenchState &ws, const std::string &text, int32_t width) {
  using testing_support::Block;
  TBlockArray blocks = {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, text, 2), Block(bkKoniec, " ")};
  const int ys[] = {20, 100, 220};
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].X = 100;
    blocks[i].Y = ys[i];
    blocks[i].Width = i == 1 ? width : 200;
    blocks[i].Height = 60;
    blocks[i].Styl.NazwaCzcionki = "Arial";
    blocks[i].Styl.RozmiarCzcionki = 10;
  }
  main->ActionNowySchemat->trigger();
  ws.Bloki = blocks;
  ws.PushUndoSnapshot();
  RenderDocument(0);
  RenderDocument(0);
}

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A hint is shown anew only for another text: moving over the same word neither brings back a
// hint that its 20 s took away nor starts the 20 s again.
TEST_F(BreakpointWindowTest, AHintComesBackOnlyForAnotherText) {
  NewHintDocument(ws(), "x:=Sqrt(16)", 200);
  w->ActionUruchomKrokPoKroku->trigger();
  for (int i = 0; i < 3; ++i) w->ActionNastepnaInstrukcja->trigger();
  THoverHints *hints = MainHoverHints();
  ASSERT_NE(hints, nullptr);
  const Tobj &b = ws().Bloki[1];
  const int32_t line1 = b.Y + 15 + MainCanvas()->LineHeight() / 2;
  const int32_t overSqrt = b.X + 15 + QFontMetrics(QFont("Arial", 10)).horizontalAdvance("x:=Sq");
  const auto timeOut = [&] {
    hints->Window->HideTimer.setInterval(1);
    hints->Window->HideTimer.start();
    Wait(30);
    hints->Window->HideTimer.setInterval(HintHidePause);
  };

  hints->ShowAnalysisHint(b.X + 18, line1);
  ASSERT_TRUE(hints->Window->isVisible());
  EXPECT_EQ(hints->Window->HideTimer.interval(), 20000);
  timeOut();
  ASSERT_FALSE(hints->Window->isVisible());
  hints->ShowAnalysisHint(b.X + 19, line1);  // still over x
  EXPECT_FALSE(hints->Window->isVisible());
  EXPECT_FALSE(hints->Window->HideTimer.isActive());

  hints->ShowAnalysisHint(overSqrt, line1);
  EXPECT_TRUE(hints->Window->isVisible());
  EXPECT_TRUE(hints->Window->HideTimer.isActive());
  EXPECT_TRUE(hints->HintText.startsWith("Sqrt"));
  timeOut();
  hints->ShowAnalysisHint(overSqrt + 1, line1);
  EXPECT_FALSE(hints->Window->isVisible());
  // Off the blocks and back: the text was emptied, so the same word shows again.
  hints->ShowAnalysisHint(5, 5);
  hints->ShowAnalysisHint(overSqrt, line1);
  EXPECT_TRUE(hints->Window->isVisible());
  EndRun();
}

// The buttons of the "Breakpoints" tab go by the names of their click handlers.
TEST_F(BreakpointWindowTest, BreakpointButtonsCarryTheirHandlersNames) {
  const std::pair<const char *, const char *> buttons[] = {
      {"BitBtn2", "Setup breakpoint"}, {"BitBtn4", "Delete"}, {"BitBtn6", "Turn all on"}, {"BitBtn5", "Switch off all"}};
  for (const auto &[name, caption] : buttons) {
    auto *b = code->TabSheet5->findChild<QPushButton *>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->text(), caption) << name;
  }
  NewLoopDocument();
  ClickGutter(1, 1);
  code->TabSheet5->findChild<QPushButton *>("BitBtn5")->click();
  EXPECT_FALSE(Points()[0].Enabled);
  code->TabSheet5->findChild<QPushButton *>("BitBtn6")->click();
  EXPECT_TRUE(Points()[0].Enabled);
}

// Every hint of the program, the toolbar's included, is written in 9-point "tahoma".
TEST_F(BreakpointWindowTest, EveryHintUsesNinePointTahoma) {
  THoverHints *hints = MainHoverHints();
  ASSERT_NE(hints, nullptr);
  for (const QFont &f : {QToolTip::font(), hints->Window->font()}) {
    EXPECT_EQ(f.family(), "tahoma");
    EXPECT_EQ(f.pointSize(), 9);
    EXPECT_FALSE(f.bold());
  }
}

// An instruction whose tree is wider than half the flowchart gets no picture but a notice.
TEST_F(BreakpointWindowTest, ATreeTooLargeForTheFlowchartIsNamedNotDrawn) {
  std::string sum = "x:=(1";
  for (int i = 2; i <= 60; ++i) sum += "+" + std::to_string(i);
  sum += ")";
  NewHintDocument(ws(), sum, 3000);
  w->ActionUruchomKrokPoKroku->trigger();
  TKompilatorVX &k = run->Kompilator;
  THoverHints *hints = MainHoverHints();
  ASSERT_NE(hints, nullptr);
  const Tobj &b = ws().Bloki[1];
  const int32_t line1 = b.Y + 15 + MainCanvas()->LineHeight() / 2;
  const int32_t cmd = k.FindCommand(1, 1);
  ASSERT_GE(cmd, 0);
  const Trozkaz &c = k.Rozkazy[static_cast<size_t>(cmd)];
  int32_t minX = 0, width = 0, height = 0;
  GetExpressionTreeExtent(LayoutExpressionTree(c.Tree()), minX, width, height);
  ASSERT_GE(width, MainCanvas()->width() / 2);

  // Past the closing bracket no word follows: the instruction's hint.
  hints->ShowAnalysisHint(b.X + 15 + QFontMetrics(QFont("Arial", 10)).horizontalAdvance(QString::fromStdString(sum)) + 20,
                          line1);
  EXPECT_EQ(hints->LastHintCommand, cmd);
  EXPECT_EQ(hints->HintText.toStdString(),
            std::string(c.Text()) +
                "\n\nThe tree takes up too much space and will not be displayed.\nIf you wish to view the tree, "
                "press Ctrl-K,\nthen go to the \"tree\" tab.");
  EXPECT_TRUE(hints->HintTreeBitmap.isNull());
  EXPECT_TRUE(hints->Window->Picture.isNull());
  EXPECT_TRUE(hints->Window->isVisible());
  EndRun();
}

}  // namespace
}  // namespace quilo
