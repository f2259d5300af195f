// The "Algorithm" listing of the analysis panel after Ctrl+F9 in the main window: the compiler's
// listing row for row, each row as tall as its text wraps, and a document flooded with empty lines
// costing the window little more than its compiled program.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFontMetrics>
#include <QListView>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "RunTestSupport.h"
#include "language/KompilatorVX.h"
#include "platform/Cp1250Text.h"
#include "tests/support/HeapInUse.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

using testing_support::Block;

using QuietMain = test::QuietMainAlone;

using test::HeapInUse;
using test::kHeapIsCounted;

class ListingInMainWindowTest : public test::MainWindowFixtureOf<QuietMain> {
 protected:
  void SetUp() override {
    MainWindowFixtureOf::SetUp();
    MakeWindow();
    ShowWindow();
  }
  void TearDown() override {
    if (w) w->Documents.DocumentModified = false;
    MainWindowFixtureOf::TearDown();
  }
  // Opens the blocks as a document, with the analysis panel shown.
  void Open(TBlockArray blocks) {
    int y = 20;
    for (Tobj &b : blocks) {
      b.X = 100;
      b.Y = y;
      b.Width = 120;
      b.Height = 50;
      y += 80;
    }
    ASSERT_TRUE(WriteAlgorithmFile(File("doc.alg"), blocks, "1.1.0.0"));
    w->OpenAlgorithmFile(QString::fromStdString(File("doc.alg")));
    ASSERT_EQ(w->Documents.ActiveDocument, 1);
    w->dpNarzedzia->setVisible(true);
    QCoreApplication::processEvents();
  }
  // Ctrl+F9: the listing comes to the front.
  void Compile() {
    w->ActionKompiluj->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(code->PageControl1->currentWidget(), code->TabSheet2);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const QAbstractItemModel *m = code->ListBoxAlgorytm->model();
    for (int r = 0; r < m->rowCount(); ++r) rows.push_back(ToCp1250(m->index(r, 0).data().toString()));
    return rows;
  }
  // The height the owner drawing gives a row of that many characters at the list's width.
  static int Measured(int characters) {
    const QListView *list = code->ListBoxAlgorytm;
    const int blank = QFontMetrics(list->font()).horizontalAdvance(' ');
    return (((blank + 4) * characters) / (list->viewport()->width() - 80) + 1) * 15 + 3;
  }
};

TEST_F(ListingInMainWindowTest, RowsAreTheCompilersListingEachAsTallAsItsTextWraps) {
  const std::string longStatement = "x:=1" + std::string(300, ' ') + "+2";
  struct Case {
    const char *name;
    TBlockArray blocks;
    bool wraps;  // some row is more than one line tall
  } cases[] = {
      {"one line each", {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "x:=1\r\ny:=2", 2), Block(bkKoniec, " ")}, false},
      {"a long statement",
       {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, "y:=0\r\n" + longStatement, 2), Block(bkKoniec, " ")},
       true},
      // A block of a kind without rows: the rows after it list the commands after its own.
      {"a block without rows",
       {Block(bkStart, " ", 1), Block(9, "a:=1\r\nb:=2", 2), Block(bkWarunek, "x>0", 3, 4),
        Block(bkPrzetwarzanie, "\r\n\r\n" + longStatement, 4), Block(bkKoniec, " ")},
       true},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.blocks);
    Compile();
    const std::vector<std::string> rows = Rows();
    EXPECT_EQ(rows, run->Kompilator.ListProgram());
    // Docked at the window's width, then floating and narrowed until every row wraps.
    for (const bool narrow : {false, true}) {
      if (narrow) {
        w->dpNarzedzia->setFloating(true);
        w->dpNarzedzia->resize(260, 300);
        QCoreApplication::processEvents();
      }
      int tall = 0;
      for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const int height = code->ListBoxAlgorytm->visualRect(code->ListBoxAlgorytm->model()->index(r, 0)).height();
        EXPECT_EQ(height, Measured(static_cast<int>(rows[static_cast<size_t>(r)].size()))) << r;
        if (height > Measured(0)) ++tall;
      }
      EXPECT_EQ(tall > 0, c.wraps || narrow) << narrow;
      // Rows all one line tall are laid out without measuring each.
      EXPECT_EQ(code->ListBoxAlgorytm->uniformItemSizes(), tall == 0) << narrow;
    }
    w->dpNarzedzia->setFloating(false);
    w->Documents.DocumentModified = false;
    w->Documents.Zamknij1Click();
  }
}

// Every empty line of a block is a command with its row; the listing keeps no text of its own
// for any of them.
TEST_F(ListingInMainWindowTest, AFloodOfEmptyLinesCostsTheWindowLittleMoreThanItsCompiledProgram) {
  constexpr int kBlocks = 8, kLines = 30000;
  std::string flood = "x:=1";
  for (int i = 0; i < kLines; ++i) flood += "\r\n";
  TBlockArray blocks{Block(bkStart, " ", 1)};
  for (int b = 1; b <= kBlocks; ++b) blocks.push_back(Block(bkPrzetwarzanie, flood, b + 1));
  blocks.push_back(Block(bkKoniec, " "));
  const double textBytes = static_cast<double>(kBlocks) * static_cast<double>(flood.size());

  // The compiled program alone, for comparison.
  malloc_trim(0);
  size_t before = HeapInUse();
  auto alone = std::make_unique<TKompilatorVX>();
  ASSERT_TRUE(alone->Kompiluj(blocks, MakeBreakPointArray(), {}));
  const double program = static_cast<double>(HeapInUse() - before);
  alone.reset();

  Open(blocks);
  malloc_trim(0);
  before = HeapInUse();
  Compile();
  const double window = static_cast<double>(HeapInUse() - before);
  ASSERT_EQ(code->ListBoxAlgorytm->model()->rowCount(), run->Kompilator.CommandCount());
  EXPECT_EQ(run->Kompilator.CommandCount(), kBlocks * kLines + 2);
  const QModelIndex last = code->ListBoxAlgorytm->model()->index(run->Kompilator.CommandCount() - 1, 0);
  EXPECT_EQ(last.data().toString(), "Quit");
  EXPECT_TRUE(code->ListBoxAlgorytm->uniformItemSizes());
  if (kHeapIsCounted) {
    // The listing's layout (an offset per row) and the window's redrawing come on top.
    EXPECT_LT(window - program, 16 * textBytes) << "program " << program / textBytes << " bytes per text byte, window "
                                                << window / textBytes;
  }
}

}  // namespace
}  // namespace quilo
