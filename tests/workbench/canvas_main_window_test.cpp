// The zoom list and the canvas as the whole main window wires them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QLabel>
#include <QStatusBar>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <memory>

#include "tests/support/Blocks.h"
#include "tests/workbench/CanvasTestState.h"
#include "RunTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/canvasview/Navigator.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/mainwindow/Startup.h"

namespace quilo {
namespace {

class CanvasInMainWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixtureOf::SetUp();
    MakeWindow();
    ShowWindow();
  }
};

TEST_F(CanvasInMainWindowTest, ScaleLabelStandsBeforeTheZoomList) {
  QToolBar *bar = w->toolbarPasekWidoku;
  const QList<QLabel *> labels = bar->findChildren<QLabel *>();
  const QLabel *scale = nullptr;
  for (const QLabel *l : labels)
    if (l->text() == "Scale") scale = l;
  ASSERT_NE(scale, nullptr);
  EXPECT_LT(scale->x(), w->tbComboBoxLupa->x());
  EXPECT_EQ(w->tbComboBoxLupa->maxVisibleItems(), 12);
}

TEST_F(CanvasInMainWindowTest, ChosenPercentCentresOnTheDockAndTheStatusBarTop) {
  QComboBox *combo = w->tbComboBoxLupa;
  // A selection in the list, however it is made, applies the entry once.
  combo->setCurrentIndex(6);
  EXPECT_DOUBLE_EQ(w->Documents.ZoomPercent, 150);
  const int32_t statusTop = w->StatusBarMain->y();
  ASSERT_NE(statusTop, MainCanvas()->height());
  EXPECT_EQ(w->Documents.OffsetX, w->width() / 2);
  EXPECT_EQ(w->Documents.OffsetY, statusTop / 2);

  w->Documents.OffsetX = 7;
  QCoreApplication::processEvents();
  emit combo->activated(6);  // choosing the same entry again applies it again
  EXPECT_EQ(w->Documents.OffsetX, w->width() / 2);
}

TEST_F(CanvasInMainWindowTest, LinkRefusalIsAMessageWithTheProgramTitle) {
  w->ActionNowySchemat->trigger();
  TWorkbenchState &ws = w->Documents;
  Tobj a;
  a.X = 40, a.Y = 60, a.Width = 80, a.Height = 40, a.Kind = bkPrzetwarzanie;
  Tobj b = a;
  b.X = 200;
  b.Link1 = 0;
  ws.Bloki = {a, b};
  ws.CurrentBlock = 0;
  ws.OffsetX = ws.OffsetY = 0;
  ws.ZoomPercent = 100;
  QWidget *editor = w->findChild<QWidget *>("PaintBoxEdytor");
  ASSERT_NE(editor, nullptr);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(240, 80), editor->mapToGlobal(QPointF(240, 80)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(editor, &e);
  }
  EXPECT_EQ(ws.ActiveDocument, 1);
  EXPECT_EQ(ws.Bloki.size(), 2u);
  EXPECT_EQ(ws.CurrentBlock, 1);
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Text, "Cannot join blocks from both ends!");
  EXPECT_EQ(presenter_.shown[0].Caption, kProgramTitle);
  EXPECT_EQ(ws.Bloki[0].Link1, -1);
  EXPECT_EQ(ws.CurrentBlock, 1);
}

// The tools' cursors belong to the main window, as the window's other parts show them too.
TEST_F(CanvasInMainWindowTest, ToolsSetTheMainWindowsCursor) {
  w->ActionNowySchemat->trigger();
  const struct {
    QAction *Tool;
    Qt::CursorShape Cursor;
  } rows[] = {{w->ActionBlokRozpoczynajacy, Qt::CrossCursor},     {w->ActionPrzesunObszarRoboczy, Qt::ArrowCursor},
              {w->ActionBlokKonczacy, Qt::CrossCursor},           {w->ActionWybieranie, Qt::ArrowCursor},
              {w->ActionBlokPrzetwarzaniaDanych, Qt::CrossCursor}, {w->ActionBlokWarunkowy, Qt::CrossCursor},
              {w->ActionBlokWejsciaWyjscia, Qt::CrossCursor},     {w->ActionBlokWezelPomocniczy, Qt::CrossCursor},
              {w->ActionBlokNotaOpis, Qt::CrossCursor}};
  for (const auto &row : rows) {
    row.Tool->trigger();
    EXPECT_EQ(w->cursor().shape(), row.Cursor) << row.Tool->objectName().toStdString();
    EXPECT_EQ(MainCanvas()->cursor().shape(), row.Cursor) << row.Tool->objectName().toStdString();
  }
  // A placing tool places one block, then the select tool and the default cursor come back.
  w->ActionBlokWarunkowy->trigger();
  QWidget *editor = MainCanvas();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(100, 100), editor->mapToGlobal(QPointF(100, 100)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &e);
  }
  EXPECT_EQ(w->Documents.Bloki.size(), 1u);
  EXPECT_TRUE(w->ActionWybieranie->isChecked());
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

  // The pan tool shows size-all while its button is held and its own cursor again after.
  w->ActionPrzesunObszarRoboczy->trigger();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 200), editor->mapToGlobal(QPointF(300, 200)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &press);
  EXPECT_EQ(w->cursor().shape(), Qt::SizeAllCursor);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 200), editor->mapToGlobal(QPointF(300, 200)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &release);
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(w->ActionPrzesunObszarRoboczy->isChecked());
}

// "Adapt" shows the whole document: the end block at the bottom, and the "No" label of a condition
// that stands furthest left, beyond every block. What the drawing area shows is all that a
// drawing of the whole document at that zoom holds, and nothing touches the area's edges.
TEST_F(CanvasInMainWindowTest, AdaptShowsTheWholeDocument) {
  w->ActionNowySchemat->trigger();
  TWorkbenchState &ws = w->Documents;
  // A column much taller than wide, so that its height decides the zoom; the condition's left
  // label "No" stands beyond every block.
  const test::BlockBuilder look = test::Block(bkStart).Font("Arial", 10).Fill(0xBBFFFF).Sized(60, 30);
  ws.Bloki = {look.Of(bkStart, "Start").At(100, 0).Linked(1), look.Of(bkWarunek, "i<n").At(60, 300).Linked(3, 2),
              look.Of(bkPrzetwarzanie, "s:=s+i\r\ni:=i+1").At(100, 600).Linked(1),
              look.Of(bkKoniec, "Stop").At(100, 1200)};
  ws.CurrentBlock = -1;
  RenderDocument(rmScreen);  // the blocks take the sizes of their texts
  ws.ComputeDocumentExtents();
  RenderDocument(rmScreen);

  QComboBox *combo = w->tbComboBoxLupa;
  combo->setCurrentIndex(combo->findText("Adapt"));
  TFlowchartCanvas *canvas = MainCanvas();
  const double z = ws.ZoomPercent;
  ASSERT_LT(z, 100) << "the document is larger than the area";
  const QImage shown = canvas->ScreenBuffer().copy(0, 0, canvas->width(), canvas->height());

  // Each block whole inside the area.
  const int32_t ox = ScreenOrigin(ws.OffsetX, z), oy = ScreenOrigin(ws.OffsetY, z);
  for (const Tobj &b : ws.Bloki) {
    EXPECT_GE(ox + b.X * z / 100, 0) << b.Kod;
    EXPECT_GE(oy + b.Y * z / 100, 0) << b.Kod;
    EXPECT_LT(ox + (b.X + b.Width) * z / 100, canvas->width()) << b.Kod;
    EXPECT_LT(oy + (b.Y + b.Height) * z / 100, canvas->height()) << b.Kod;
  }
  // The whole document drawn at the same zoom and place, with room all round.
  constexpr int kRoom = 300;
  QImage whole(shown.width() + 2 * kRoom, shown.height() + 2 * kRoom, QImage::Format_RGB32);
  whole.fill(Qt::white);
  {
    QPainter p(&whole);
    canvas->DrawWholeDocument(p, ox + kRoom, oy + kRoom, z / 100, z / 100);
  }
  const auto inked = [](const QImage &image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
  };
  const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(inked(screen, screen.rect()), 0);
  EXPECT_EQ(inked(screen, screen.rect()), inked(whole, whole.rect())) << "pixels of the document outside the area";
  const int right = screen.width() - 1, bottom = screen.height() - 1;
  for (const QRect edge : {QRect(0, 0, screen.width(), 1), QRect(0, bottom, screen.width(), 1),
                           QRect(0, 0, 1, screen.height()), QRect(right, 0, 1, screen.height())})
    EXPECT_EQ(inked(screen, edge), 0) << "the drawing reaches an edge of the area";
}

// The hidden zoom window follows the miniature's size; a pan puts it at the top right of the
// screen without showing it and hides it again.
TEST_F(CanvasInMainWindowTest, PanMovesTheHiddenZoomWindowToTheTopRight) {
  w->ActionNowySchemat->trigger();
  TWorkbenchState &ws = w->Documents;
  Tobj a;
  a.X = 40, a.Y = 60, a.Width = 400, a.Height = 100, a.Kind = bkPrzetwarzanie;
  ws.Bloki = {a};
  ws.ComputeDocumentExtents();
  QWidget *lupa = nullptr;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (top->objectName() == "lupa") lupa = top;
  ASSERT_NE(lupa, nullptr);
  EXPECT_EQ(lupa->windowTitle(), "zoom");
  ASSERT_NE(lupa->findChild<QWidget *>("PaintBox1"), nullptr);
  RenderDocument(rmScreen);
  EXPECT_EQ(lupa->size(), w->PaintBoxLupa->size());
  EXPECT_TRUE(lupa->isHidden());

  w->ActionPrzesunObszarRoboczy->trigger();
  QWidget *editor = MainCanvas();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 200), editor->mapToGlobal(QPointF(300, 200)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &press);
  const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
  EXPECT_EQ(lupa->pos(), QPoint(screenWidth - lupa->width(), 20));
  EXPECT_TRUE(lupa->isHidden());
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 200), editor->mapToGlobal(QPointF(300, 200)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &release);
  EXPECT_TRUE(lupa->isHidden());
}

// A document larger than the drawing area, as a saved document has it (sizes settled).
TBlockArray GridOfBlocks(int n) {
  test::TTestCanvasState store;
  for (int i = 0; i < n; ++i) {
    Tobj b;
    b.Kind = i % 3 == 1 ? bkWarunek : bkPrzetwarzanie;
    b.X = (i % 30) * 180, b.Y = (i / 30) * 120, b.Width = 90, b.Height = 46;
    b.Kod = "x" + std::to_string(i) + " := 1";
    b.Styl = {0xBBFFFF, 0, 0, 0, 0, 0, "Arial CE", 10};
    b.Link1 = i + 1 < n ? i + 1 : -1;
    b.Link2 = b.Kind == bkWarunek && i + 30 < n ? i + 30 : -1;
    store.Bloki.push_back(b);
  }
  MeasureExtents(store);
  TFlowchartCanvas canvas(store);
  canvas.RenderDocument(rmDocument);
  return store.Bloki;
}

// Every change reaches the screen as one new picture, and the navigator's miniature, which goes
// through every block, is drawn only when the document or the miniature's place changed.
class OneRenderPerChangeTest : public CanvasInMainWindowTest {
 protected:
  void SetUp() override {
    CanvasInMainWindowTest::SetUp();
    path = File("grid.alg");
    ASSERT_TRUE(WriteAlgorithmFile(path, GridOfBlocks(600), "1.1.0.0", nullptr));
    MainCanvas()->ScreenPictureMade = [this] { ++pictures; };
    MainNavigator()->MiniatureDrawn = [this] { ++miniatures; };
  }
  void Count(const std::function<void()> &change) {
    pictures = miniatures = 0;
    change();
    QCoreApplication::processEvents();
  }
  std::string path;
  int pictures = 0, miniatures = 0;
};

TEST_F(OneRenderPerChangeTest, OpeningSwitchingAndResizing) {
  Count([&] { w->OpenAlgorithmFile(QString::fromStdString(path)); });
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(miniatures, 1);

  w->ActionNowySchemat->trigger();
  QCoreApplication::processEvents();
  Count([&] { w->Documents.ActivateDocument(1); });
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(miniatures, 1);

  Count([&] { w->resize(w->width() - 100, w->height() - 60); });
  EXPECT_LE(pictures, 1);
  EXPECT_EQ(miniatures, 0);
}

TEST_F(OneRenderPerChangeTest, ZoomAndPanMoveOnlyTheVisibleArea) {
  w->OpenAlgorithmFile(QString::fromStdString(path));
  QCoreApplication::processEvents();
  const TIntRect before = MainNavigator()->LastLayout.Visible;
  Count([&] { w->tbComboBoxLupa->setCurrentIndex(2); });  // 50%
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(miniatures, 0);
  EXPECT_FALSE(MainNavigator()->LastLayout.Visible == before);

  Count([&] { MainNavigator()->PaintBoxLupaMouseDown(60, 40); });
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(miniatures, 0);

  // An edit changes the document's drawing: the miniature follows it.
  Count([&] {
    w->Documents.Bloki[5].X += 40;
    RenderDocument(rmScreen);
    RenderDocument(rmScreen);
  });
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(miniatures, 1);
}

}  // namespace
}  // namespace quilo
