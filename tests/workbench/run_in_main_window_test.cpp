// The run controller inside the whole main window: a document read from a file, compiled, run
// with highlighting and stepped, drawn by the real canvas. With QUILO_SCREENSHOT_DIR set, the
// window is saved there as PNG pictures after each stage.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <memory>

#include "RunTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

using WholeMain = test::QuietMain;

using RunInMainWindowTest = test::WholeMainFixture;

TEST_F(RunInMainWindowTest, LoadedDocumentRunsHighlightedAndSteps) {
  const TBlockArray blocks = test::SquaresLoop({160, 130, 130, 300, 160}, {20, 90, 170, 250, 330});
  ASSERT_TRUE(WriteAlgorithmFile(File("squares.alg"), blocks, "1.1.0.0"));

  auto w = test::MakeMainWindow<WholeMain>();
  w->resize(1100, 760);
  w->show();
  w->OpenAlgorithmFile(QString::fromStdString(File("squares.alg")));
  ASSERT_EQ(w->Documents.ActiveDocument, 1);
  EXPECT_TRUE(w->ActionUruchom->isEnabled());
  ASSERT_NE(run, nullptr);
  ASSERT_NE(MainCanvas(), nullptr);
  EXPECT_EQ(&MainCanvas()->Editor().GetAnalysis(), &run->Overlay);

  w->spinEditOpoznieniePods->setValue(20);
  w->PodswietlajBloki = true;
  w->ActionUruchom->trigger();
  EXPECT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
  EXPECT_EQ(w->ValueListEditor->item(0, 1)->text().toStdString(), "14");
  EXPECT_EQ(w->ValueListEditor->item(0, 0)->text().toStdString(), "s");
  Shot(w.get(), "completed");

  w->ActionUruchomKrokPoKroku->trigger();
  code->PageControl1->setCurrentIndex(2);
  w->dpNarzedzia->setVisible(true);
  for (int i = 0; i < 4; ++i) w->ActionNastepnaInstrukcja->trigger();
  for (int i = 0; i < 4; ++i) w->ActionNastepnaMikroInstrukcja->trigger();
  EXPECT_EQ(w->StatusPanel2->text(), "Analysis mode");
  EXPECT_EQ(code->ShownCommand, run->Kompilator.ProgramCounter);
  Shot(w.get(), "stepping-tree");
  code->PageControl1->setCurrentIndex(1);
  Shot(w.get(), "stepping-listing");

  // A mouse press on the flowchart while a step waits is refused with the blinking message.
  bool refused = false;
  run->Hooks.RenderDocument = [&](uint8_t) {
    if (refused) return;
    refused = true;
    MainCanvas()->Editor().MouseDown(TMouseButton::Left, false, false, 10, 10);
    EXPECT_TRUE(w->Timer1->isActive());
  };
  w->ActionNastepnaInstrukcja->trigger();
  EXPECT_TRUE(refused);

  // Closing the document discards the compiled program.
  w->Documents.DocumentModified = false;
  w->ActionZamknijPlikZAlgorytmem->trigger();
  EXPECT_EQ(w->Documents.ActiveDocument, 0);
  EXPECT_FALSE(w->ActionUruchom->isEnabled());
  EXPECT_TRUE(run->Kompilator.IsEmpty());
  EXPECT_EQ(w->StatusPanel2->text(), "Design mode");
  w->close();
  w.reset();
  main = nullptr;
}

// A document of the test's own, read from its file into the whole main window.
class RunDocumentTest : public test::MainWindowFixture {
 protected:
  void Open(TBlockArray blocks) {
    // One column, as the blocks would be drawn.
    for (size_t i = 0; i < blocks.size(); ++i) {
      blocks[i].X = 100;
      blocks[i].Y = 20 + 90 * static_cast<int32_t>(i);
      blocks[i].Width = 160;
      blocks[i].Height = 50;
    }
    ASSERT_TRUE(WriteAlgorithmFile(File("run.alg"), blocks, "1.1.0.0"));
    MakeWindow(true);
    ShowWindow();
    w->OpenAlgorithmFile(QString::fromStdString(File("run.alg")));
    ASSERT_EQ(w->Documents.ActiveDocument, 1);
  }
  int StatusIcon() const { return w->StatusPanel1Icon->property("ImageIndex").toInt(); }
};

TEST_F(RunDocumentTest, AContinuousRunThatFailsEndsWithTheErrorAsASteppedOneDoes) {
  Open(testing_support::Straight("x:=1\r\ny:=x div 0\r\nz:=2"));
  for (const bool highlight : {false, true}) {
    SCOPED_TRACE(highlight ? "highlighted" : "plain");
    w->spinEditOpoznieniePods->setValue(20);
    w->PodswietlajBloki = highlight;
    w->ActionUruchom->trigger();
    EXPECT_EQ(w->StatusPanel1->text().toStdString(), "Error during algorithm execution.");
    EXPECT_EQ(StatusIcon(), 0);
    EXPECT_EQ(w->StatusPanel2->text(), "Analysis mode");
    EXPECT_EQ(code->PageControl1->currentWidget(), code->TabSheet4);
    EXPECT_EQ(code->ListBox->count(), 1);
    EXPECT_TRUE(w->ActionUruchom->isEnabled());
    EXPECT_FALSE(w->ActionZakonczWykonywanie->isEnabled());
  }
  // A run that reaches its end after that is a success again.
  w->Documents.Bloki[1].Kod = "x:=1\r\ny:=x div 1";
  w->Documents.PushUndoSnapshot();
  w->ActionUruchom->trigger();
  EXPECT_EQ(w->StatusPanel1->text().toStdString(), "Algorithm completed.");
  EXPECT_EQ(StatusIcon(), -1);
}

// A writing loop keeps the console near its limit, with the newest output at its end.
TEST_F(RunDocumentTest, AWritingLoopKeepsTheConsoleWithinItsLimit) {
  const std::string line(400, 'x');
  Open(testing_support::Loop("s:='" + line + "'\r\ni:=1", "i<=400", "write i\r\nwrite s\r\ni:=i+1"));
  w->KonsolaWyjscie = true;
  w->PodswietlajBloki = false;
  w->ActionUruchom->trigger();
  ASSERT_EQ(w->StatusPanel1->text().toStdString(), "Algorithm completed.");
  const QString text = code->RichEditKonsola->toPlainText();
  EXPECT_LE(text.size(), ConsoleTextLimit);
  // Far more was written than the console holds; it lost whole first lines only.
  EXPECT_GT(text.size(), ConsoleTrimTarget - 500);
  EXPECT_TRUE(text.startsWith(">i = ") || text.startsWith(">s = ")) << text.left(40).toStdString();
  EXPECT_TRUE(text.endsWith(">i = 400\n>s = " + QString::fromStdString(line) + "\n>"))
      << text.right(40).toStdString();
  EXPECT_EQ(code->RichEditKonsola->document()->lastBlock().text(), ">");
}

// The console holds at most its limit whatever the length of the lines written: a text longer
// than the console keeps its end, and the lines after it stay whole.
TEST_F(RunDocumentTest, AWriteLongerThanTheConsoleKeepsItsEnd) {
  // 10 characters doubled 14 times: 163,840, then the mark of the end.
  std::string doubling;
  for (int i = 0; i < 14; ++i) doubling += "\r\ns:=s+s";
  const struct {
    const char *name;
    std::string code;
    QString end;  // what the console ends with
  } cases[] = {
      {"one long line", "s:='0123456789'" + doubling + "\r\ns:=s+'END'\r\nwrite s", "6789END\n>"},
      {"a long line, then a short one", "s:='0123456789'" + doubling + "\r\nwrite s\r\nwrite 5",
       "\n>5 = 5\n>"},
      {"a line just over the limit", "s:='" + std::string(1024, 'x') + "'" + doubling.substr(0, 6 * 8) +
                                          "\r\ns:=s+'END'\r\nwrite s",
       "xxEND\n>"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    w.reset();
    main = nullptr;
    Open(testing_support::Straight(c.code));
    w->KonsolaWyjscie = true;
    w->PodswietlajBloki = false;
    code->ResetConsole();
    w->ActionUruchom->trigger();
    ASSERT_EQ(w->StatusPanel1->text().toStdString(), "Algorithm completed.");
    const QString text = code->RichEditKonsola->toPlainText();
    EXPECT_LE(text.size(), ConsoleTextLimit);
    EXPECT_GT(text.size(), 1000);
    EXPECT_TRUE(text.endsWith(c.end)) << text.right(40).toStdString();
    EXPECT_EQ(code->RichEditKonsola->document()->lastBlock().text(), ">");
  }
}

}  // namespace
}  // namespace quilo
