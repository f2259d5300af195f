// The shipped extensions in the whole main window: an algorithm draws a sine chart and a turtle
// spiral and ends normally; closing the window unloads both libraries without leaving a window,
// and a second main window in the same process loads them afresh. With QUILO_SCREENSHOT_DIR set,
// the chart and the board are saved there as PNG pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "RunTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

using testing_support::Block;

std::vector<QWidget *> TopLevelsNamed(const char *name) {
  std::vector<QWidget *> out;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) out.push_back(w);
  return out;
}

class ExtensionsInMainWindowTest : public test::WholeMainFixture {
 protected:
  void SetUp() override {
    WholeMainFixture::SetUp();
    namespace fs = std::filesystem;
    const fs::path bin = QUILO_BIN_DIR;
    if (!fs::exists(bin / "vxdllin.dat")) GTEST_SKIP() << "the shipped extensions are not built";
    fs::create_directories(File("Extensions"));
    for (const char *f : {"Extensions/VXGraph.so", "Extensions/VXLogo.so", "vxdllin.dat"}) fs::copy_file(bin / f, File(f));
  }

  // start -> set-up -> i<=n ? (draw, i:=i+1) : end
  void WriteAlgorithm() {
    TBlockArray blocks = {
        Block(bkStart, " ", 1),
        Block(bkPrzetwarzanie, "UtworzWykres('sinus')\r\nPlansza()\r\nKolor(12)\r\ni:=0", 2),
        Block(bkWarunek, "i<=200", 4, 3),
        Block(bkPrzetwarzanie, "PunktXY('sinus', i/20, Sin(i/20))\r\nIdz(i/2)\r\nPrawo(30)\r\ni:=i+1", 2),
        Block(bkKoniec, " ")};
    const int xs[] = {160, 110, 130, 300, 160}, ys[] = {20, 90, 170, 250, 330};
    for (size_t i = 0; i < blocks.size(); ++i) {
      blocks[i].X = xs[i];
      blocks[i].Y = ys[i];
      blocks[i].Width = i == 0 || i == 4 ? 100 : 220;
      blocks[i].Height = 60;
    }
    ASSERT_TRUE(WriteAlgorithmFile(File("spiral.alg"), blocks, "1.1.0.0"));
    const QByteArray shots = qgetenv("QUILO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
      ASSERT_TRUE(WriteAlgorithmFile(shots.toStdString() + "/spiral.alg", blocks, "1.1.0.0"));
    }
  }

  void RunOnce(const char *shots) {
    auto w = std::make_unique<test::QuietMain>();
    main = w.get();
    w->FormCreate();
    w->resize(1000, 700);
    w->show();
    w->OpenAlgorithmFile(QString::fromStdString(File("spiral.alg")));
    ASSERT_EQ(w->Documents.ActiveDocument, 1);
    w->PodswietlajBloki = false;
    w->ActionUruchom->trigger();
    EXPECT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
    const auto charts = TopLevelsNamed("FormGraph");
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->windowTitle(), "VX Graph - sinus");
    EXPECT_TRUE(charts[0]->isVisible());
    const auto boards = TopLevelsNamed("FormVL");
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_TRUE(boards[0]->isVisible());
    if (shots) {
      Shot(charts[0], (std::string(shots) + "-sine-chart").c_str());
      Shot(boards[0], (std::string(shots) + "-turtle-spiral").c_str());
      Shot(w.get(), (std::string(shots) + "-main-window").c_str());
    }
    // A second run finds the named chart again instead of opening another one.
    w->ActionUruchom->trigger();
    EXPECT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
    EXPECT_EQ(TopLevelsNamed("FormGraph").size(), 1u);
    w->close();
    w->FormDestroy();  // as the program does when its main window goes
    w.reset();
    main = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(TopLevelsNamed("FormGraph").empty()) << "the chart outlived its library";
    EXPECT_TRUE(TopLevelsNamed("FormVL").empty()) << "the board outlived its library";
  }

};

TEST_F(ExtensionsInMainWindowTest, AlgorithmDrawsWithBothExtensionsAndReloadingLeavesNoWindow) {
  WriteAlgorithm();
  RunOnce("extensions");
  RunOnce(nullptr);  // the libraries unloaded with the first window load again in the second
}

// Quit while the chart and the turtle's board are open, in the program's own main routine: the
// Quit question still comes first and Cancel keeps every window; after No the program ends and
// both windows go with their finished libraries.
TEST_F(ExtensionsInMainWindowTest, QuitWithExtensionWindowsOpenEndsTheProgram) {
  WriteAlgorithm();
  presenter_.answers = {drCancel, drNo};
  test::LoopWatchdog watchdog(20000);
  bool quit = false;
  QTimer::singleShot(0, [&] {
    main->OpenAlgorithmFile(QString::fromStdString(File("spiral.alg")));
    main->PodswietlajBloki = false;
    main->ActionUruchom->trigger();
    ASSERT_EQ(TopLevelsNamed("FormGraph").size(), 1u);
    ASSERT_EQ(TopLevelsNamed("FormVL").size(), 1u);
    main->DocumentModified = true;  // an edit not saved yet

    main->ActionZamknijProgram->trigger();
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_TRUE(main->isVisible()) << "Cancel keeps the program";
    EXPECT_TRUE(TopLevelsNamed("FormGraph")[0]->isVisible());
    EXPECT_TRUE(TopLevelsNamed("FormVL")[0]->isVisible());

    quit = true;
    main->ActionZamknijProgram->trigger();
  });
  EXPECT_EQ(RunProgram({}, [] { return new test::QuietMain; }), 0);
  const bool stuck = watchdog.Stop();
  EXPECT_TRUE(quit);
  EXPECT_FALSE(stuck) << "the program kept running after its main window had closed";
  EXPECT_EQ(presenter_.shown.size(), 2u);
  EXPECT_EQ(main, nullptr);
  EXPECT_TRUE(TopLevelsNamed("FormGraph").empty());
  EXPECT_TRUE(TopLevelsNamed("FormVL").empty());
}

}  // namespace
}  // namespace quilo
