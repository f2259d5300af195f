#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RunTestSupport.h"
#include "platform/Registry.h"

namespace quilo {
namespace {

using testing_support::Block;
using testing_support::Loop;
using testing_support::Straight;

class RunControllerTest : public test::RunFixture {};

TEST_F(RunControllerTest, CompletedRunShowsItsStatusListingAndVariables) {
  blocks = Straight("x:=1\r\ny:=x+1");
  EXPECT_EQ(Enabled(), "KUS");
  w->ActionUruchom->trigger();
  EXPECT_EQ(Status(), "Algorithm completed.");
  EXPECT_EQ(StatusIcon(), -1);
  EXPECT_EQ(Mode(), "Analysis mode");
  EXPECT_EQ(Enabled(), "KUS");
  EXPECT_EQ(code->ListBoxAlgorytm->model()->rowCount(), K().CommandCount());
  EXPECT_FALSE(code->RichEditPseudoKod->toPlainText().isEmpty());
  ASSERT_EQ(w->ValueListEditor->rowCount(), 2);
  EXPECT_EQ(Variable(0), "x=1");
  EXPECT_EQ(Variable(1), "y=2");
  EXPECT_GT(renders, 0);

}

// Continuous or stepped, a run-time error is the last word of the run.
TEST_F(RunControllerTest, RunTimeErrorEndsWithTheErrorStatus) {
  for (const bool stepping : {false, true}) {
    const char *name = stepping ? "stepping" : "continuous";
    blocks = Straight("x:=1 div 0");
    if (stepping) {
      w->ActionUruchomKrokPoKroku->trigger();
      EXPECT_EQ(Enabled(), "KUSRIBME") << name;
      for (int i = 0; i < 5 && !K().IsFinished(); ++i) w->ActionNastepnaInstrukcja->trigger();
    } else {
      w->ActionUruchom->trigger();
    }
    EXPECT_EQ(Status(), "Error during algorithm execution.") << name;
    EXPECT_EQ(StatusIcon(), 0) << name;
    EXPECT_EQ(Enabled(), "KUS") << name;
    ASSERT_TRUE(code->ErrorsTabAttached()) << name;
    EXPECT_EQ(code->PageControl1->currentWidget(), code->TabSheet4) << name;
    EXPECT_EQ(code->ListBox->count(), 1) << name;
    EXPECT_FALSE(w->dpNarzedzia->isHidden()) << name;
  }
}

TEST_F(RunControllerTest, ATextPastItsLimitAndAFailingBreakpointConditionAreRunTimeErrors) {
  struct Case {
    const char *name;
    const char *body;
    const char *condition;  // of a breakpoint at line 2, if any
    const char *error;
  };
  const testing_support::SmallTextLimit limit(16);
  for (const bool stepping : {false, true}) {
    for (const Case c : {Case{"text", "s:='abcdefgh'\r\ns:=s+s\r\ns:=s+s", nullptr, "Error: Out of memory.1 Line 3"},
                         Case{"condition", "x:=1\r\nx:=2", "1/0",
                              "Error: Breakpoint condition \"1/0\": Division by zero.1 Line 2"}}) {
      const std::string name = std::string(c.name) + (stepping ? " stepping" : " continuous");
      blocks = Straight(c.body);
      TBreakPoint point;
      point.BlockIndex = 1;
      point.Line = 2;
      point.Condition = c.condition ? c.condition : "";
      point.Enabled = c.condition != nullptr;
      run->Hooks.BreakPoints = [point] { return MakeBreakPointArray({point}); };
      if (stepping) {
        w->ActionUruchomKrokPoKroku->trigger();
        for (int i = 0; i < 5 && !K().IsFinished(); ++i) w->ActionNastepnaInstrukcja->trigger();
      } else {
        w->ActionUruchom->trigger();
      }
      EXPECT_EQ(Enabled(), "KUS") << name;
      ASSERT_TRUE(code->ErrorsTabAttached()) << name;
      ASSERT_EQ(code->ListBox->count(), 1) << name;
      EXPECT_EQ(code->ListBox->item(0)->text().toStdString(), c.error) << name;
    }
  }
}

TEST_F(RunControllerTest, CompilationOutcomes) {
  blocks = Straight("x:=(");
  w->ActionKompiluj->trigger();
  EXPECT_EQ(Status(), "Errors during compilation.");
  EXPECT_EQ(StatusIcon(), 0);
  EXPECT_TRUE(code->ErrorsTabAttached());
  EXPECT_GE(code->ListBox->count(), 1);
  EXPECT_EQ(code->ListBoxAlgorytm->model()->rowCount(), 0);

  blocks = Straight("Suma:=1;suma:=2");
  w->ActionKompiluj->trigger();
  EXPECT_EQ(Status(), "Compiled with warnings");
  EXPECT_EQ(StatusIcon(), -1);
  EXPECT_EQ(code->PageControl1->currentWidget(), code->TabSheet4);
  EXPECT_EQ(code->ListBox->count(), 1);
  EXPECT_EQ(Enabled(), "KUSRIBME");  // ready: everything but pause

  blocks = Straight("x:=1");
  w->ActionKompiluj->trigger();
  EXPECT_EQ(Status(), "Compiled");
  EXPECT_FALSE(code->ErrorsTabAttached());
  EXPECT_EQ(code->PageControl1->currentIndex(), 1);

  // Discarding the compiled program returns to design mode.
  run->DiscardCompiledProgram();
  EXPECT_EQ(Mode(), "Design mode");
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(code->ListBoxAlgorytm->model()->rowCount(), 0);
}

TEST_F(RunControllerTest, PauseKeepsTheStatusAndRunContinuesWithoutCompiling) {
  blocks = Loop("i:=1", "i<=3", "write i\r\ni:=i+1");
  int writes = 0;
  QTableWidgetItem *row = nullptr;
  onDialog = [&] {
    if (++writes == 1) w->ActionWstrzymaj->trigger();
    row = w->ValueListEditor->item(0, 1);
  };
  w->ActionUruchom->trigger();
  // Changes of a variable rewrite its cell; the rows are not rebuilt.
  EXPECT_EQ(w->ValueListEditor->item(0, 1), row);
  EXPECT_EQ(Variable(0), "i=1");  // paused after the write, before i:=i+1
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Status(), "Algorithm running.");
  EXPECT_EQ(StatusIcon(), 2);
  EXPECT_EQ(Enabled(), "KUSRIBME");
  EXPECT_FALSE(K().IsFinished());

  w->ActionUruchom->trigger();
  EXPECT_EQ(Status(), "Algorithm completed.");
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0], "i=|1|ro");
  EXPECT_EQ(dialogs[2], "i=|3|ro");
  EXPECT_EQ(w->ValueListEditor->item(0, 1), row);
  EXPECT_EQ(Variable(0), "i=4");
}

TEST_F(RunControllerTest, EndDuringAContinuousRunAndResumeAfterAPause) {
  blocks = Loop("i:=1", "i<=3", "write i\r\ni:=i+1");
  onDialog = [&] { w->ActionZakonczWykonywanie->trigger(); };
  w->ActionUruchom->trigger();
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(Status(), "Algorithm completed.");
  EXPECT_EQ(Enabled(), "KUS");

  dialogs.clear();
  int writes = 0;
  onDialog = [&] {
    if (++writes == 2) w->ActionWstrzymaj->trigger();
  };
  w->ActionUruchom->trigger();
  EXPECT_EQ(dialogs.size(), 2u);
  w->ActionWznowWykonywanie->trigger();
  EXPECT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(Status(), "Algorithm completed.");
}

TEST_F(RunControllerTest, SteppingFollowsOnTheListingAndTheTreeAndSwitchesHighlightingOn) {
  blocks = {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1\r\ny:=x*2+1", 2), Block(bkPrzetwarzanie, "z:=3", 3),
            Block(bkKoniec, " ")};
  w->ActionUruchomKrokPoKroku->trigger();
  ASSERT_EQ(K().ProgramCounter, 0);
  EXPECT_EQ(Mode(), "Analysis mode");

  code->PageControl1->setCurrentIndex(2);
  w->ActionNastepnaInstrukcja->trigger();
  EXPECT_TRUE(w->PodswietlajBloki);
  EXPECT_TRUE(w->ActionPodswietlaj->isChecked());
  EXPECT_EQ(w->HighlightImage(), 0);
  QString stored = "unset";
  RegistryKey("1.0").ReadString("PodswietlajBloki", stored);
  EXPECT_TRUE(stored.isEmpty() || stored == "unset");  // the step actions leave the registry alone
  const int pc = K().ProgramCounter;
  EXPECT_EQ(pc, 1);
  EXPECT_EQ(code->ListBoxAlgorytm->currentIndex().row(), pc);
  EXPECT_EQ(code->ShownCommand, pc);

  // Micro-steps: the tree tab comes to the front and follows the evaluation.
  w->ActionNastepnaMikroInstrukcja->trigger();
  EXPECT_EQ(code->PageControl1->currentIndex(), 2);
  EXPECT_FALSE(w->dpNarzedzia->isHidden());
  EXPECT_EQ(K().ProgramCounter, pc);
  EXPECT_NE(K().CurrentMicroNode(), nullptr);

  // Next block finishes the block's commands one after another.
  w->ActionNastepnyBlok->trigger();
  EXPECT_EQ(Variable(1), "y=3");
  EXPECT_EQ(K().Rozkazy[K().ProgramCounter].BlockIndex, 2);
  w->ActionNastepnyBlok->trigger();
  w->ActionNastepnyBlok->trigger();  // the end block: the program ends inside the block, unreported
  EXPECT_TRUE(K().IsFinished());
  EXPECT_EQ(Status(), "Compiled");
  w->ActionNastepnyBlok->trigger();  // nothing left: the run is ended and reported
  EXPECT_EQ(Status(), "Algorithm completed.");
  EXPECT_EQ(Enabled(), "KUS");
  EXPECT_EQ(code->ShownCommand, -1);
}

TEST_F(RunControllerTest, DialogReadsAndWrites) {
  blocks = Straight("read x\r\nwrite x");
  dialogAnswers = {"5"};
  w->ActionUruchom->trigger();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0], "x=?||rw");
  EXPECT_EQ(dialogs[1], "x=|5|ro");
  EXPECT_EQ(Status(), "Algorithm completed.");

  // "Finish" on a read ends the algorithm: nothing is written.
  dialogs.clear();
  dialogAnswers = {"<finish>"};
  w->ActionUruchom->trigger();
  EXPECT_EQ(dialogs.size(), 1u);

  // An empty memo is an answer like any other: the algorithm goes on.
  dialogs.clear();
  dialogAnswers = {""};
  w->ActionUruchom->trigger();
  EXPECT_EQ(dialogs.size(), 2u);

  // "Finish" on a write ends the algorithm too.
  blocks = Straight("write 1\r\nwrite 2");
  dialogs.clear();
  dialogAnswers = {"<finish>"};
  w->ActionUruchom->trigger();
  EXPECT_EQ(dialogs.size(), 1u);
}

// "Load" in the dialog of a read takes only a regular file below its bound; a FIFO (which would
// wait for a writer), a device, a folder or a larger file is "Cannot read from file." and leaves
// the memo as it was, and the read goes on with what the memo holds.
TEST_F(RunControllerTest, TheDialogOfAReadLoadsOnlyARegularFileBelowItsBound) {
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(File("folder"));
  {
    std::ofstream sparse(File("huge.txt"), std::ios::binary);
    sparse.seekp(std::streamoff(TinputEdit::kMaxLoadedFile));
    sparse.put('9');
  }
  WriteBytes("in.txt", {'4', '2'});
  const struct {
    std::string path;
    bool loads;
  } cases[] = {{File("fifo"), false},   {File("huge.txt"), false}, {File("folder"), false},
               {File("missing.txt"), false}, {"/dev/zero", false},     {File("in.txt"), true}};
  blocks = Straight("read x");
  onDialog = [&] {
    TinputEdit &d = *inputEdit;
    d.memo1->setPlainText("typed");
    for (const auto &c : cases) {
      SCOPED_TRACE(c.path);
      presenter.shown.clear();
      d.ChooseOpenFile = [&] { return QString::fromStdString(c.path); };
      d.spOdczyt->click();
      EXPECT_EQ(d.memo1->toPlainText(), c.loads ? "42" : "typed");
      if (c.loads) {
        EXPECT_TRUE(presenter.shown.empty());
      } else {
        ASSERT_EQ(presenter.shown.size(), 1u);
        EXPECT_EQ(presenter.shown[0].Caption, "Reading error");
        EXPECT_EQ(presenter.shown[0].Text, "Cannot read from file.");
      }
    }
  };
  // A writer that comes after all, so a read that waits for one fails instead of hanging.
  std::thread writer([fifo = File("fifo")] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  });
  w->ActionUruchom->trigger();
  // Sends the writer on when nothing opened the FIFO for reading.
  const int reader = ::open(File("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (reader >= 0) ::close(reader);
  EXPECT_EQ(Status(), "Algorithm completed.");
  EXPECT_EQ(Variable(0), "x=42");
}

TEST_F(RunControllerTest, ConsoleReadsAndWrites) {
  w->KonsolaWejscie = w->KonsolaWyjscie = true;
  w->dpNarzedzia->setVisible(false);
  blocks = Straight("read x\r\nwrite x");
  bool shownDuringRead = false;
  int tabDuringRead = -1;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (code->Console.InputMode) {
      shownDuringRead = !w->dpNarzedzia->isHidden();
      tabDuringRead = code->PageControl1->currentIndex();
    }
  });
  probe.start();
  {
    test::ConsoleTyper typer({"7"});
    w->ActionUruchom->trigger();
  }
  probe.stop();
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(shownDuringRead);
  EXPECT_EQ(tabDuringRead, 4);
  EXPECT_FALSE(code->Console.InputMode);
  EXPECT_EQ(Status(), "Algorithm completed.");
  EXPECT_EQ(Variable(0), "x=7");
  const QString text = code->RichEditKonsola->toPlainText();
  EXPECT_TRUE(text.contains("x = \n?7\n>x = 7\n>")) << text.toStdString();
  EXPECT_FALSE(w->dpNarzedzia->isHidden());  // the write showed it and left it shown

  // An empty line, and Esc, end the algorithm without writing.
  for (const char *answer : {"", "<esc>"}) {
    const QString before = code->RichEditKonsola->toPlainText();
    test::ConsoleTyper typer({answer});
    w->ActionUruchom->trigger();
    EXPECT_FALSE(code->RichEditKonsola->toPlainText().mid(before.size()).contains("x = 7")) << answer;
    EXPECT_EQ(Status(), "Algorithm completed.") << answer;
  }
}

TEST_F(RunControllerTest, WhileAStepIsUnderWayOnlyPauseAndEndAct) {
  blocks = Straight("write 1\r\nwrite 2");
  int moved = 0;
  onDialog = [&] {
    const int before = K().ProgramCounter;
    w->ActionKompilujExecute();
    w->ActionUruchomExecute();
    w->ActionNastepnaInstrukcjaExecute();
    w->ActionUruchomKrokPoKrokuExecute();
    w->ActionWznowWykonywanieExecute();
    moved += K().ProgramCounter != before || K().IsEmpty();
  };
  w->ActionUruchom->trigger();
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(Status(), "Algorithm completed.");

  // The same while stepping, where the step actions are enabled.
  dialogs.clear();
  w->ActionUruchomKrokPoKroku->trigger();
  onDialog = [&] {
    const int before = K().ProgramCounter;
    w->ActionNastepnaInstrukcja->trigger();
    w->ActionKompiluj->trigger();
    moved += K().ProgramCounter != before;
  };
  w->ActionNastepnaInstrukcja->trigger();  // the start
  w->ActionNastepnaInstrukcja->trigger();  // write 1
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(K().ProgramCounter, 2);

  // Closing the last document during a run ends it; no run action is left enabled and the
  // compiled program is discarded once the step has returned.
  onDialog = [&] { w->SetEditingEnabled(false); };
  dialogs.clear();
  w->ActionUruchom->trigger();
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(Enabled(), "");
  EXPECT_TRUE(K().IsEmpty());
  EXPECT_EQ(Mode(), "Design mode");
  EXPECT_FALSE(run->Overlay.Running());
}

// A continuous run without highlighting goes without step events (the interpreter polls instead
// and gathers the variables it changes); what the window shows while it runs, when it is paused,
// stopped at a breakpoint or ended, and after highlighting is switched on during it, stays as the
// step events showed it.
TEST_F(RunControllerTest, AContinuousRunWithoutHighlightingGoesWithoutStepEvents) {
  enum Act { Nothing, Pause, BreakPoint, Highlight };
  struct Case {
    const char *name;
    Act act;
    const char *status;
    bool finished;
  };
  const auto shownAsHeld = [this] {
    std::string wrong;
    if (w->ValueListEditor->rowCount() != static_cast<int>(K().Zmienne.size())) wrong = "rows";
    for (int i = 0; i < w->ValueListEditor->rowCount(); ++i)
      if (Variable(i) != K().Zmienne[i]->Name.str() + "=" + K().GetVariableText(i)) wrong += " " + Variable(i);
    return wrong;
  };
  for (const Case c : {Case{"nothing", Nothing, "Algorithm completed.", true},
                       Case{"pause", Pause, "Algorithm running.", false},
                       Case{"breakpoint", BreakPoint, "Breakpoint.", false},
                       Case{"highlight", Highlight, "Algorithm completed.", true}}) {
    w->PodswietlajBloki = false;
    w->ActionPodswietlaj->setChecked(false);
    const TBreakPointArray points = MakeBreakPointArray();
    run->Hooks.BreakPoints = [points] { return points; };
    blocks = Loop("s:=0\r\ni:=0", "i<3000000", "i:=i+1\r\ns:=s+i");
    w->ActionKompiluj->trigger();
    renders = 0;
    int ticks = 0, rendersAtSwitch = 0;
    bool stepEvents = true, gathering = false;
    std::string shownDuring = "none", heldDuring;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!K().Running) return;
      if (++ticks == 1) {
        stepEvents = static_cast<bool>(K().OnStep);
        gathering = K().GatherVariableChanges;
        shownDuring = Variable(1);
        heldDuring = "i=" + K().GetVariableText(1);
        if (c.act == Pause) w->ActionWstrzymaj->trigger();
        if (c.act == BreakPoint) {
          TBreakPoint point;
          point.BlockIndex = 3;
          point.Line = 2;
          point.Condition = "1";
          points->push_back(point);
        }
        if (c.act == Highlight) {
          w->ActionPodswietlaj->trigger();
          rendersAtSwitch = renders;
        }
      } else if (c.act == Highlight && renders > rendersAtSwitch + 3) {
        stepEvents = static_cast<bool>(K().OnStep);
        w->ActionZakonczWykonywanie->trigger();
      }
    });
    timer.start();
    w->ActionUruchom->trigger();
    timer.stop();
    EXPECT_FALSE(stepEvents && c.act != Highlight) << c.name;
    EXPECT_TRUE(gathering) << c.name;
    // Shown during the run: the variable list keeps up with the run at every look at the events.
    EXPECT_EQ(shownDuring, heldDuring) << c.name;
    EXPECT_EQ(Status(), c.status) << c.name;
    EXPECT_EQ(K().IsFinished(), c.finished) << c.name;
    EXPECT_EQ(shownAsHeld(), "") << c.name;
    if (c.act == BreakPoint) {
      EXPECT_EQ(K().Rozkazy[K().ProgramCounter].Text(), "s:=s+i") << c.name;
    }
    if (c.act == Highlight) {
      EXPECT_TRUE(stepEvents) << c.name;
      EXPECT_GT(renders, rendersAtSwitch + 3) << c.name;
    }
    if (c.act == Nothing) {
      EXPECT_EQ(Variable(0), "s=4500001500000.0000") << c.name;
    }
    // Whatever the run ended with, steps get their step events (highlighted) again.
    EXPECT_TRUE(K().OnStep) << c.name;
    EXPECT_FALSE(K().GatherVariableChanges) << c.name;
    if (!c.finished) {
      points->clear();
      w->PodswietlajBloki = false;
      w->ActionPodswietlaj->setChecked(false);
      w->ActionUruchom->trigger();
      EXPECT_EQ(Status(), "Algorithm completed.") << c.name;
      EXPECT_EQ(Variable(0), "s=4500001500000.0000") << c.name;
      EXPECT_EQ(shownAsHeld(), "") << c.name;
    }
  }
}

TEST_F(RunControllerTest, HighlightSwitchDelayAndEditRefusedBlink) {
  w->ActionPodswietlaj->trigger();
  EXPECT_TRUE(w->PodswietlajBloki);
  EXPECT_EQ(w->HighlightImage(), 0);
  w->ActionPodswietlaj->trigger();
  EXPECT_FALSE(w->PodswietlajBloki);
  EXPECT_EQ(w->HighlightImage(), 1);
  QString stored;
  RegistryKey("1.0").ReadString("PodswietlajBloki", stored);
  EXPECT_EQ(stored, "Wylacz");

  w->spinEditOpoznieniePods->setValue(300);
  EXPECT_EQ(run->Timer->interval(), 300);

  w->StartEditRefusedBlink();
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(w->Timer1->interval(), 1);
  const QString message = "If you wish to enter the edit mode, you need to stop algorithm analysis(F2).";
  const QString expected[] = {"", message, "", message};
  for (const QString &e : expected) {
    w->Timer1Timer();
    EXPECT_EQ(w->StatusPanel0->text(), e);
  }
  EXPECT_FALSE(w->Timer1->isActive());
  EXPECT_EQ(w->Timer1->interval(), 200);
}

TEST_F(RunControllerTest, ShortcutsAndEditingSwitch) {
  EXPECT_EQ(w->ActionKompiluj->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
  EXPECT_EQ(w->ActionZakonczWykonywanie->shortcut(), QKeySequence(Qt::Key_F2));
  w->SetEditingEnabled(false);
  EXPECT_EQ(Enabled(), "");
  EXPECT_FALSE(w->ActionZapiszPlik->isEnabled());
  EXPECT_FALSE(w->ActionBlokWarunkowy->isEnabled());
  w->SetEditingEnabled(true);
  EXPECT_EQ(Enabled(), "KUS");
  EXPECT_TRUE(w->ActionDrukuj->isEnabled());
}

}  // namespace
}  // namespace quilo
