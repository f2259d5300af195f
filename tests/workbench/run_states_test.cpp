// Run states seen from the window: breakpoints, End on a paused program, the variable list
// after evaluations in the console.
#include <gtest/gtest.h>

#include <QTextBlock>

#include "RunTestSupport.h"

namespace quilo {
namespace {

using testing_support::Loop;
using testing_support::Straight;

// Adds two helpers to the run fixture: At builds a breakpoint, and Console types a line into the
// console editor the way a user would.
class RunStatesTest : public test::RunFixture {
 protected:
  // Sets only the block index and the line; every other field keeps TBreakPoint's default.
  static TBreakPoint At(int32_t block, int32_t line) {
    TBreakPoint b;
    b.BlockIndex = block;
    b.Line = line;
    return b;
  }
  // Each character is sent as its own KeyPress, with key code 0 and the character as its text, so
  // the editor sees typed text; ConsoleTyper then presses Return to submit the line.
  void Console(const QString &line) {
    for (QChar ch : line) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(code->RichEditKonsola, &press);
    }
    test::ConsoleTyper::Key(Qt::Key_Return);
  }
};

TEST_F(RunStatesTest, BreakpointStopsThenRunContinuesWithoutCompiling) {
  blocks = Loop("i:=0", "i<5", "i:=i+1");
  const TBreakPointArray points = MakeBreakPointArray({At(3, 1)});
  // The hook captures the array handle, not a copy of its entries, so disabling the entry through
  // points later is seen by the runner on the next Run.
  run->Hooks.BreakPoints = [points] { return points; };
  w->ActionUruchom->trigger();
  ASSERT_TRUE(K().BreakPointHit);
  EXPECT_EQ(Status(), "Breakpoint.");
  EXPECT_EQ(StatusIcon(), 10);
  EXPECT_EQ(Enabled(), "KUSRIBME");  // only Pause is off
  EXPECT_FALSE(K().Running);
  const int pc = K().ProgramCounter;

  (*points)[0].Enabled = false;
  int listed = 0;
  QObject scope;
  // A model reset of the listing is taken as the sign of a compile, so zero resets after Run shows
  // the run resumed from the breakpoint; scope ends the connection with this body.
  QObject::connect(code->ListBoxAlgorytm->model(), &QAbstractItemModel::modelReset, &scope, [&] { ++listed; });
  w->ActionUruchom->trigger();
  EXPECT_EQ(listed, 0);  // not compiled again
  EXPECT_NE(K().ProgramCounter, pc);
  EXPECT_EQ(Status(), "Algorithm completed.");
  // The loop counts i up from 0 and leaves when i<5 fails, so it ends with i=5.
  EXPECT_EQ(Variable(0), "i=5");
}

// A continuous run without highlighting shows nothing between its stops: each stop brings the
// variable list, the flowchart's marks and the listing to the command where the run stands.
TEST_F(RunStatesTest, EveryStopShowsTheVariablesAndMarksWhereTheRunStands) {
  struct Case {
    const char *name;
    TBlockArray program;
    std::vector<TBreakPoint> points;
    bool pauseAtDialog;
  };
  const Case cases[] = {
      {"write", Straight("x:=1\r\nx:=5\r\nwrite x"), {}, false},
      {"read", Straight("x:=1\r\nx:=5\r\nread y"), {}, false},
      {"breakpoint", Straight("x:=1\r\nx:=5\r\nx:=7"), {At(1, 3)}, false},
      {"pause", Straight("x:=1\r\nx:=5\r\nwrite x\r\nx:=9"), {}, true},
  };
  for (const Case &c : cases) {
    blocks = c.program;
    const TBreakPointArray points = MakeBreakPointArray(c.points);
    run->Hooks.BreakPoints = [points] { return points; };
    int renderedAt = -2;
    // Records the program counter at the latest render, so comparing it with the counter later
    // tells whether the marks stand where the run is.
    run->Hooks.RenderDocument = [&](uint8_t) { renderedAt = K().ProgramCounter; };
    std::string atDialog;
    // Runs while a write or read dialog is up; in the pause case it presses Pause from inside, so
    // the run stops at the write.
    onDialog = [&] {
      atDialog = Variable(0) + (renderedAt == K().ProgramCounter ? " marked" : " not marked");
      if (c.pauseAtDialog) w->ActionWstrzymaj->trigger();
    };
    w->ActionUruchom->trigger();
    if (c.points.empty()) {
      EXPECT_EQ(atDialog, "x=5 marked") << c.name;
    }
    // The breakpoint and pause cases end stopped rather than finished, and the last render and the
    // list must still match that stop.
    if (!c.points.empty() || c.pauseAtDialog) {
      EXPECT_FALSE(K().IsFinished()) << c.name;
      EXPECT_EQ(renderedAt, K().ProgramCounter) << c.name;
      EXPECT_EQ(Variable(0), "x=5") << c.name;
    }
    w->ActionZakonczWykonywanie->trigger();
    dialogs.clear();
  }
}

TEST_F(RunStatesTest, EndOnAPausedProgramKeepsTheStatusText) {
  blocks = Loop("i:=0", "i<5", "i:=i+1");
  const TBreakPointArray points = MakeBreakPointArray({At(3, 1)});
  run->Hooks.BreakPoints = [points] { return points; };
  w->ActionUruchom->trigger();
  ASSERT_EQ(Status(), "Breakpoint.");
  // End from a breakpoint returns to analysis mode but keeps that stop's status text and icon,
  // while the enabled set shrinks to the first three letters shown at the stop.
  w->ActionZakonczWykonywanie->trigger();
  EXPECT_EQ(Status(), "Breakpoint.");
  EXPECT_EQ(StatusIcon(), 10);
  EXPECT_EQ(Mode(), "Analysis mode");
  EXPECT_EQ(Enabled(), "KUS");
}

TEST_F(RunStatesTest, ConsoleAssignmentShowsInTheVariableListAtOnce) {
  blocks = Straight("x:=1\r\ny:=2");
  // Starts step by step and takes two steps; after them the first assignment has run, so the list
  // shows x=1.
  w->ActionUruchomKrokPoKroku->trigger();
  w->ActionNastepnaInstrukcja->trigger();
  w->ActionNastepnaInstrukcja->trigger();
  ASSERT_EQ(Variable(0), "x=1");
  Console("x:=7");
  EXPECT_EQ(Variable(0), "x=7");
}

TEST_F(RunStatesTest, ConsoleReadClosesThePanelAgainAndWritesAreColoured) {
  // With console input on and the tools panel hidden, the read is answered through the console,
  // and the panel is hidden again afterwards.
  w->KonsolaWejscie = true;
  w->KonsolaWyjscie = false;
  w->dpNarzedzia->setVisible(false);
  blocks = Straight("read x");
  {
    // The typer answers the read with 3 while it lives; the block ends it before the checks.
    test::ConsoleTyper typer({"3"});
    w->ActionUruchom->trigger();
  }
  EXPECT_EQ(Variable(0), "x=3");
  EXPECT_TRUE(w->dpNarzedzia->isHidden());

  // With console output on, the write goes to the console, which shows the panel on its console
  // tab.
  w->KonsolaWejscie = false;
  w->KonsolaWyjscie = true;
  blocks = Straight("x:=5\r\nwrite x");
  w->ActionUruchom->trigger();
  // The console ends with a fresh prompt line, so the written line is the one before it.
  QTextBlock line = code->RichEditKonsola->document()->lastBlock();
  EXPECT_EQ(line.text(), ">");
  line = line.previous();
  ASSERT_EQ(line.text(), ">x = 5");
  // QTextCursor::charFormat gives the format of the character before the cursor, so the +1 turns
  // column into an index of the line's text: in ">x = 5", column 1 is x and column 4 is 5.
  auto colourAt = [&](int column) {
    QTextCursor c(line);
    c.setPosition(line.position() + column + 1);
    return c.charFormat().foreground().color();
  };
  EXPECT_EQ(colourAt(1), QColor(Qt::blue));   // x
  EXPECT_EQ(colourAt(4), QColor(Qt::black));  // 5
  EXPECT_FALSE(w->dpNarzedzia->isHidden());
  EXPECT_EQ(code->PageControl1->currentWidget(), code->TabSheetKonsola);
}

}  // namespace
}  // namespace quilo
