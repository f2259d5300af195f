// The example documents that the installer ships, opened in the whole main window: drawn, no
// block covers another, and the turtle drawings run to their end with the shipped VXLogo. With
// QUILO_SCREENSHOT_DIR set, each drawn example is saved there as a PNG picture.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "tests/workbench/QuietMainWindow.h"
#include "RunTestSupport.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/canvas/FlowchartBuilder.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/run/InputOutputDialog.h"

namespace quilo {
namespace {

namespace fs = std::filesystem;

const char *const kDocuments[] = {"Sum and mean.alg",
                                   "Bubble sort.alg",
                                   "Linear search.alg",
                                   "Binary search.alg",
                                   "Base conversion.alg",
                                   "Greatest common divisor.alg",
                                   "Lessons/Lesson 1 - Loops.alg",
                                   "Lessons/Lesson 2 - Conditions.alg",
                                   "VXLogo/Spiral.alg",
                                   "VXLogo/Star.alg",
                                   "VXLogo/Flower.alg"};

std::string CaseName(const ::testing::TestParamInfo<const char *> &info) {
  std::string name;
  for (const char *p = info.param; *p && std::string(p) != ".alg"; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

class ExamplesInMainWindow : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    test::MainWindowFixture::SetUp();
    // Every output the run shows in the input/output dialog, as "name=value".
    TinputEdit::TestModal = [this](TinputEdit &d) {
      outputs_.push_back(d.Label1->text().toStdString() + d.memo1->toPlainText().toStdString());
      return QDialog::Accepted;
    };
    const pid_t pid = fork();
    if (pid == 0) {
      execl(QUILO_MAKE_EXAMPLES, QUILO_MAKE_EXAMPLES, File("Examples").c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "make_examples failed";
  }
  void TearDown() override {
    window_.reset();
    test::MainWindowFixture::TearDown();
  }

  test::QuietMain &Open(const char *document) {
    window_.reset();
    window_ = test::MakeMainWindow(true);  // with its tool windows, as the program starts
    window_->resize(1000, 700);
    window_->show();
    window_->OpenAlgorithmFile(QString::fromStdString(File(std::string("Examples/") + document)));
    // Drawing the whole document gives every block the size of its text.
    RenderDocument(rmDocument);
    QCoreApplication::processEvents();
    return *window_;
  }

  std::unique_ptr<test::QuietMain> window_;
  std::vector<std::string> outputs_;
};

class ShippedExamplesTest : public ExamplesInMainWindow, public ::testing::WithParamInterface<const char *> {};

TEST_P(ShippedExamplesTest, NoBlockCoversAnotherOnceDrawn) {
  test::QuietMain &w = Open(GetParam());
  ASSERT_EQ(w.Documents.ActiveDocument, 1);
  const TBlockArray &blocks = w.Documents.Bloki;
  ASSERT_GE(blocks.size(), 5u);
  if (const QByteArray dir = qgetenv("QUILO_SCREENSHOT_DIR"); !dir.isEmpty()) {
    w.resize(1600, 1000);
    w.Documents.OffsetX = w.Documents.OffsetY = 0;
    RenderDocument(rmScreen);
    QCoreApplication::processEvents();
    w.findChild<QWidget *>("PaintBoxEdytor")->grab().save(QString::fromUtf8(dir) + "/example-" + QString::fromStdString(CaseName({GetParam(), 0})) + ".png");
  }
  for (size_t i = 0; i < blocks.size(); ++i)
    for (size_t j = i + 1; j < blocks.size(); ++j) {
      const TFootprint a = BlockFootprint(blocks[i], 7), b = BlockFootprint(blocks[j], 7);
      const bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
      EXPECT_TRUE(apart) << "block " << i << " (" << blocks[i].Kod << ") covers block " << j << " ("
                         << blocks[j].Kod << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedExamplesTest, ::testing::ValuesIn(kDocuments), CaseName);

struct TurtleExample {
  const char *document;
  const char *lastOutput;
};

using ShippedTurtleExamplesTest = ExamplesInMainWindow;

// quilo-run has no board window, so the turtle drawings run to their end only here.
TEST_F(ShippedTurtleExamplesTest, RunToTheirEndWithTheShippedLibrary) {
  const fs::path bin = QUILO_BIN_DIR;
  if (!fs::exists(bin / "vxdllin.dat")) GTEST_SKIP() << "the shipped extensions are not built";
  fs::create_directories(File("Extensions"));
  for (const char *f : {"Extensions/VXGraph.so", "Extensions/VXLogo.so", "vxdllin.dat"}) fs::copy_file(bin / f, File(f));
  for (const TurtleExample &e : {TurtleExample{"VXLogo/Spiral.alg", "i=61"}, TurtleExample{"VXLogo/Star.alg", "i=6"},
                                 TurtleExample{"VXLogo/Flower.alg", "k=13"}}) {
    SCOPED_TRACE(e.document);
    outputs_.clear();
    test::QuietMain &w = Open(e.document);
    w.PodswietlajBloki = false;
    w.ActionUruchom->trigger();
    EXPECT_EQ(w.StatusPanel1->text(), "Algorithm completed.");
    ASSERT_FALSE(outputs_.empty());
    EXPECT_EQ(outputs_.back(), e.lastOutput);
    bool board = false;
    for (QWidget *top : QApplication::topLevelWidgets())
      board = board || (top->objectName() == QLatin1String("FormVL") && top->isVisible());
    EXPECT_TRUE(board) << "the turtle's board is not shown";
    w.close();
    w.FormDestroy();
    window_.reset();
    QApplication::processEvents();
  }
}

using ShippedExampleGutterTest = ExamplesInMainWindow;

// A press in the breakpoint gutter takes the text line under the pointer, wherever the grid
// would have put the press.
TEST_F(ShippedExampleGutterTest, APressSetsTheLineUnderThePointer) {
  test::QuietMain &w = Open("Sum and mean.alg");
  ASSERT_EQ(w.Documents.ZoomPercent, 100);
  ASSERT_EQ(w.Documents.GridSize, 5);
  const TBlockArray &blocks = w.Documents.Bloki;
  const auto first = std::find_if(blocks.begin(), blocks.end(), [](const Tobj &b) {
    return b.Kind == bkPrzetwarzanie && b.Kod.rfind("n:=8\r\n", 0) == 0;
  });
  ASSERT_NE(first, blocks.end());
  const int32_t index = static_cast<int32_t>(first - blocks.begin());
  const int32_t lh = MainCanvas()->LineHeight();
  ASSERT_GT(lh, 0);
  const int32_t right = w.Documents.OffsetX + first->X + first->Width - 5;
  const int32_t top = w.Documents.OffsetY + first->Y;
  struct Case {
    int32_t row;  // below the block's top
    int32_t line;
  };
  std::vector<Case> cases = {{44, 3}, {58, 4}, {72, 5}};
  // The first and the last row of each of the first five lines, whatever their place on the grid.
  for (int32_t line = 1; line <= 5; ++line)
    for (const int32_t row : {15 + (line - 1) * lh, 15 + line * lh - 1}) cases.push_back({row, line});
  for (const Case &c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    ClickCanvas(QPoint(right, top + c.row));
    const TBreakPointArray &points = w.Documents.ActiveRecord()->BreakPoints;
    ASSERT_TRUE(points && points->size() == 1);
    EXPECT_EQ((*points)[0].BlockIndex, index);
    EXPECT_EQ((*points)[0].Line, c.line);
    ClickCanvas(QPoint(right, top + c.row));  // the same press takes it away again
    EXPECT_TRUE(points->empty());
  }
}

}  // namespace
}  // namespace quilo
