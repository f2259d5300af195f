// What the whole main window shows when a run stops: a breakpoint whose condition cannot be
// evaluated ends the run with that error, and the variable list holds the variables' values at
// every pause, whatever changed them.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <string>

#include "RunTestSupport.h"
#include "tests/support/CaseNames.h"
#include "workbench/analysis/BreakpointDialog.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

class PausesInMainWindow : public test::MainWindowFixture {
 protected:
  void TearDown() override {
    SetModalRunner(nullptr);
    test::MainWindowFixture::TearDown();
  }
  // A straight program read from its file into the window.
  void Open(const std::string &body) {
    TBlockArray blocks = testing_support::Straight(body);
    for (size_t i = 0; i < blocks.size(); ++i) {
      blocks[i].X = 100;
      blocks[i].Y = 20 + 90 * static_cast<int32_t>(i);
      blocks[i].Width = 160;
      blocks[i].Height = 60;
    }
    ASSERT_TRUE(WriteAlgorithmFile(File("pause.alg"), blocks, "1.1.0.0"));
    MakeWindow(true);
    ShowWindow();
    w->OpenAlgorithmFile(QString::fromStdString(File("pause.alg")));
    ASSERT_EQ(w->Documents.ActiveDocument, 1);
    w->spinEditOpoznieniePods->setValue(20);
  }
  // A breakpoint on a line of the program's block, set up in the breakpoint dialog.
  void BreakAt(int32_t line, const char *condition) {
    TBreakPoint bp;
    bp.BlockIndex = 1;
    bp.Line = line;
    w->Documents.ActiveRecord()->BreakPoints = MakeBreakPointArray({bp});
    code->RefreshBreakpointList();
    code->ListBoxBreakBoint->setCurrentRow(0);
    if (!condition) return;
    SetModalRunner([&](QDialog &d) {
      auto &f = dynamic_cast<TFormBreakPoint &>(d);
      f.RadioButton2->setChecked(true);
      f.Edit1->setText(QString::fromUtf8(condition));
      f.BitBtn1->click();
      return f.result();
    });
    code->btnSetupBreakpoint->click();
    SetModalRunner(nullptr);
    ASSERT_TRUE((*w->Documents.ActiveRecord()->BreakPoints)[0].Conditional);
    ASSERT_EQ((*w->Documents.ActiveRecord()->BreakPoints)[0].Condition, condition);
  }
  // The variable list's text for a name.
  std::string Shown(const char *name) const {
    QTableWidget *list = w->ValueListEditor;
    for (int row = 0; row < list->rowCount(); ++row)
      if (list->item(row, 0) && list->item(row, 0)->text() == name)
        return list->item(row, 1) ? list->item(row, 1)->text().toStdString() : "<no value>";
    return "<no row>";
  }
  int StatusIcon() const { return w->StatusPanel1Icon->property("ImageIndex").toInt(); }
  std::string Status() const { return w->StatusPanel1->text().toStdString(); }
};

struct FailingConditionCase {
  const char *name;
  const char *condition;
  const char *error;
};

void PrintTo(const FailingConditionCase &c, std::ostream *os) { *os << c.name; }

class ConditionsInMainWindow : public PausesInMainWindow,
                               public ::testing::WithParamInterface<FailingConditionCase> {};

// The run ends at the breakpoint with the error listed and shown as an error, not at the end.
TEST_P(ConditionsInMainWindow, ThatCannotBeEvaluatedEndTheRunWithTheError) {
  const FailingConditionCase &c = GetParam();
  Open("x:=1\r\ny:=2\r\nz:=3");
  BreakAt(2, c.condition);
  for (const bool highlight : {false, true}) {
    SCOPED_TRACE(highlight ? "highlighted" : "plain");
    w->PodswietlajBloki = highlight;
    w->ActionUruchom->trigger();
    EXPECT_EQ(Status(), "Error during algorithm execution.");
    EXPECT_EQ(StatusIcon(), 0);
    EXPECT_EQ(w->StatusPanel2->text(), "Analysis mode");
    EXPECT_EQ(code->PageControl1->currentWidget(), code->TabSheet4);
    ASSERT_EQ(code->ListBox->count(), 1);
    EXPECT_EQ(code->ListBox->item(0)->text().toStdString(), c.error);
    EXPECT_EQ(Shown("x"), "1");
    EXPECT_EQ(Shown("y"), "?");
    EXPECT_EQ(Shown("z"), "?");
    EXPECT_TRUE(w->ActionUruchom->isEnabled());
    EXPECT_FALSE(w->ActionZakonczWykonywanie->isEnabled());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionsInMainWindow,
    ::testing::Values(
        FailingConditionCase{"UnknownVariable", "zz > 2",
                             "Error: Breakpoint condition \"zz > 2\": Variable zz\" nie jest zadeklarowana!1 Line 2"},
        FailingConditionCase{"UnknownFunction", "Foo(1)",
                             "Error: Breakpoint condition \"Foo(1)\": Unknown function name:Foo1 Line 2"},
        // Stored as entered, as the dialog stores every condition that parses.
        FailingConditionCase{"Empty", "", "Error: Breakpoint condition \"\": Empty condition.1 Line 2"}),
    quilo::test::ByName());

struct PauseCase {
  const char *name;
  const char *body;  // three lines; the pause comes before the third
  const char *variable;
  const char *shown;
};

void PrintTo(const PauseCase &c, std::ostream *os) { *os << c.name; }

class VariableListInMainWindow : public PausesInMainWindow, public ::testing::WithParamInterface<PauseCase> {};

// Stopped by a breakpoint (with and without block highlighting) and by stepping, the list shows
// what the second line changed without an assignment to it.
TEST_P(VariableListInMainWindow, ShowsAtAPauseWhatTheVariablesHold) {
  const PauseCase &c = GetParam();
  Open(c.body);
  BreakAt(3, nullptr);
  for (const bool highlight : {false, true}) {
    SCOPED_TRACE(highlight ? "highlighted" : "plain");
    w->PodswietlajBloki = highlight;
    w->ActionUruchom->trigger();
    ASSERT_EQ(Status(), "Breakpoint.");
    EXPECT_EQ(Shown(c.variable), c.shown);
    w->ActionZakonczWykonywanie->trigger();
  }
  SCOPED_TRACE("stepped");
  w->PodswietlajBloki = false;
  w->ActionUruchomKrokPoKroku->trigger();
  for (int i = 0; i < 3; ++i) w->ActionNastepnaInstrukcja->trigger();  // start, line 1, line 2
  ASSERT_EQ(run->Kompilator.ProgramCounter, 3);
  EXPECT_EQ(Shown(c.variable), c.shown);
  w->ActionZakonczWykonywanie->trigger();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VariableListInMainWindow,
    ::testing::Values(PauseCase{"IncrementInAnExpression", "x:=5\r\ny:=x++\r\nz:=0", "x", "6"},
                      PauseCase{"Dim", "x:=7\r\ndim x[3]\r\nz:=0", "x", "(?,?,?)"},
                      PauseCase{"ReadingPastTheEnd", "a:=1\r\ny:=a[4]\r\nz:=0", "a", "(1,?,?,?)"}),
    quilo::test::ByName());

}  // namespace
}  // namespace quilo
