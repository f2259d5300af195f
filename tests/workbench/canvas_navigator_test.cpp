// The canvas widget, the navigator and the zoom list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPainter>
#include <string>

#include "tests/workbench/CanvasTestState.h"
#include "tests/support/CaseNames.h"
#include "tests/workbench/CanvasTestApp.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/Navigator.h"

namespace quilo {
namespace {

class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureCanvasTestApp();
    canvas = std::make_unique<TFlowchartCanvas>(store);
    canvas->resize(800, 600);
    navigator = std::make_unique<TNavigator>(canvas.get());
    navigator->resize(190, 140);
    comboBox = std::make_unique<QComboBox>();
    TZoomControl::FillZoomList(comboBox.get());
    zoom = new TZoomControl(comboBox.get(), canvas.get());
    zoom->DockTopWidth = [] { return 1000; };
    zoom->StatusBarTop = [] { return 700; };
  }

  void AddBlock(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h) {
    Tobj b;
    b.Kind = kind;
    b.X = x, b.Y = y, b.Width = w, b.Height = h;
    b.Styl = {0xFFFFFF, 0, 0, 0, 0, 0, "Arial", 10};
    store.Bloki.push_back(b);
  }

  void Choose(const QString &entry) {
    combo().setCurrentIndex(combo().findText(entry));
    zoom->tbComboBoxLupaChange();
  }

  test::TTestCanvasState store;
  std::unique_ptr<TFlowchartCanvas> canvas;
  std::unique_ptr<TNavigator> navigator;
  std::unique_ptr<QComboBox> comboBox;
  QComboBox &combo() { return *comboBox; }
  TZoomControl *zoom = nullptr;
};

TEST_F(NavigatorTest, ZoomListEntries) {
  ASSERT_EQ(combo().count(), 9);
  EXPECT_EQ(combo().itemText(0), "10%");
  EXPECT_EQ(combo().itemText(8), "Adapt");
  EXPECT_EQ(combo().currentIndex(), 4);
  EXPECT_EQ(combo().maxVisibleItems(), 12);
}

TEST_F(NavigatorTest, AdaptFitsTheDocument) {
  // Nodes keep their 15 x 15 size through a render; notes of unknown kind keep theirs.
  AddBlock(9, 50, 20, 500, 250);
  AddBlock(9, 550, 270, 500, 250);
  MeasureExtents(store);  // 1000 x 500 from (50, 20)
  Choose("Adapt");
  // With the margin of 10 units on both sides: 1020 x 520 into 800 x 600.
  EXPECT_DOUBLE_EQ(store.ZoomPercent, 80000.0 / 1020);
  EXPECT_EQ(combo().currentText(), "78%");
  EXPECT_EQ(combo().currentIndex(), 8);
  EXPECT_EQ(store.OffsetX, -50 + 10);
  EXPECT_EQ(store.OffsetY, -20 + 10);
}

TEST_F(NavigatorTest, AdaptOnAnEmptyDocumentShowsOneHundred) {
  store.ZoomPercent = 50;
  store.OffsetX = 3;
  Choose("Adapt");
  EXPECT_EQ(combo().currentText(), "100%");
  EXPECT_DOUBLE_EQ(store.ZoomPercent, 50);
  EXPECT_EQ(store.OffsetX, 3);
}

TEST_F(NavigatorTest, PercentEntryCentresOnTheDockAndStatusBar) {
  AddBlock(9, 100, 40, 300, 200);
  MeasureExtents(store);
  Choose("150%");
  EXPECT_DOUBLE_EQ(store.ZoomPercent, 150);
  EXPECT_EQ(store.OffsetX, 500 - 225 - 150);
  EXPECT_EQ(store.OffsetY, 350 - 150 - 60);
}

TEST_F(NavigatorTest, MiniatureAndVisibleArea) {
  AddBlock(9, 0, 0, 1000, 500);
  MeasureExtents(store);
  canvas->RenderDocument(rmScreen);  // redraws the navigator too
  EXPECT_EQ(navigator->PaintBoxLupa->width(), 172);
  EXPECT_EQ(navigator->PaintBoxLupa->height(), 87);
  EXPECT_EQ(navigator->PaintBoxLupa->x(), 95 - 86);
  const TIntRect v = navigator->LastLayout.Visible;
  EXPECT_EQ(v.Left, 2);
  EXPECT_EQ(v.Top, 2);
  EXPECT_EQ(v.Right, Round32(800 / (1000 / 170.0)));
  // The grey frame and the blue-ish visible-area pen are on the bitmap.
  EXPECT_EQ(navigator->Bitmap.pixelColor(0, 40), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(navigator->Bitmap.pixelColor(170, 40), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(navigator->Bitmap.pixelColor(150, 85), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(navigator->Bitmap.pixelColor(150, 87), QColor(Qt::white));
  EXPECT_EQ(navigator->Bitmap.pixelColor(136, 40), QColor(0x31, 0x69, 0xC6));
}

TEST_F(NavigatorTest, MiniatureShowsTheWholeDocumentFromItsCorner) {
  // Blocks from (200, 100) to (1900, 1300): scale 10, the first block's corner at pixel (0, 0).
  AddBlock(9, 200, 100, 1000, 600);
  AddBlock(9, 1400, 1100, 500, 200);
  MeasureExtents(store);
  canvas->RenderDocument(rmScreen);
  const QColor silver(0xC0, 0xC0, 0xC0);
  EXPECT_EQ(navigator->Bitmap.pixelColor(0, 1), QColor(0x80, 0x80, 0x80));  // the frame
  EXPECT_EQ(navigator->Bitmap.pixelColor(99, 30), silver);  // the first block's right edge
  EXPECT_EQ(navigator->Bitmap.pixelColor(101, 30), QColor(Qt::white));
  EXPECT_EQ(navigator->Bitmap.pixelColor(150, 119), silver);  // the last block's bottom edge
}

TEST_F(NavigatorTest, ClickingTheCentreCentresTheDocument) {
  AddBlock(9, 0, 0, 1700, 1200);
  MeasureExtents(store);
  canvas->resize(850, 600);
  canvas->RenderDocument(rmScreen);
  navigator->PaintBoxLupaMouseDown(86, 61);
  // The view's centre is now the document's centre (within a navigator pixel).
  const double centreX = -store.OffsetX + 850 / 2.0;
  const double centreY = -store.OffsetY + 600 / 2.0;
  EXPECT_NEAR(centreX, 850, 10);
  EXPECT_NEAR(centreY, 600, 10);
}

TEST_F(NavigatorTest, ScreenBufferShowsTheDocumentAtTheOffset) {
  AddBlock(bkPrzetwarzanie, 0, 0, 50, 50);
  store.Bloki[0].Kod = "a";
  store.Bloki[0].Styl.KolorObrysu = 0xFF0000;  // blue
  store.OffsetX = 10;
  store.OffsetY = 20;
  MeasureExtents(store);
  canvas->RenderDocument(rmScreen);
  EXPECT_EQ(canvas->ScreenBuffer().pixelColor(10, 30), QColor(0, 0, 255));
  EXPECT_EQ(canvas->ScreenBuffer().pixelColor(9, 30), QColor(Qt::white));
  // At 50 % the offset is scaled too: Round(10 * 0.5) = 5.
  store.ZoomPercent = 50;
  canvas->RenderDocument(rmScreen);
  EXPECT_EQ(canvas->ScreenBuffer().pixelColor(5, 15), QColor(0, 0, 255));
  EXPECT_EQ(canvas->ScreenBuffer().pixelColor(4, 15), QColor(Qt::white));
}

// The miniature draws every block, and a block drawn for the first time takes its size from its
// text there as on the screen: the document's extents follow.
TEST_F(NavigatorTest, MiniatureSettlesSizesAndExtentsLikeTheScreen) {
  AddBlock(bkPrzetwarzanie, 0, 0, 25, 25);
  store.Bloki[0].Kod = "x := a longer text";
  MeasureExtents(store);
  navigator->DrawNavigator();
  EXPECT_GT(store.Bloki[0].Width, 100);
  EXPECT_EQ(store.DocWidth, store.Bloki[0].Width);
  EXPECT_EQ(store.DocHeight, store.Bloki[0].Height);
}

// Far out, the screen leaves out the texts that nobody could read (a 10-point text below 20 %);
// the whole-document picture that print and export play keeps every text.
TEST_F(NavigatorTest, FarOutTheScreenLeavesOutUnreadableTextsButTheWholeDocumentKeepsThem) {
  AddBlock(bkPrzetwarzanie, 0, 0, 100, 40);
  store.Bloki[0].Kod = "x := 1";
  MeasureExtents(store);
  canvas->RenderDocument(rmScreen);  // the size settles
  auto texts = [this] {
    int n = 0;
    for (const TPictureCommand &c : canvas->DocumentPicture().Commands) n += c.Kind == TCmd::Text;
    return n;
  };
  for (const auto &[zoom, shown] : {std::pair{100.0, 1}, {25.0, 1}, {20.0, 1}, {19.0, 0}, {10.0, 0}}) {
    store.ZoomPercent = zoom;
    canvas->RenderDocument(rmScreen);
    EXPECT_EQ(texts(), shown) << zoom << " %";
  }
  canvas->RenderDocument(rmDocument);
  EXPECT_EQ(texts(), 1);
}

// The screen records only the part of a large document that it shows, and copies small shapes
// from stamps: its pixels are still those of the whole document played by the painter.
struct ScreenView {
  const char *name;
  double Zoom;
  int32_t OffsetX, OffsetY;
  bool SimpleLinks;
  bool Cut;  // the view leaves part of the document out
};

void PrintTo(const ScreenView &v, std::ostream *os) { *os << v.name; }

class ScreenPartTest : public NavigatorTest, public ::testing::WithParamInterface<ScreenView> {
 protected:
  // A grid of every kind of block, much larger than the editor, with a chain of links, some long
  // links across the whole document, several fonts, a current condition, selected blocks and breakpoints.
  void FillLargeDocument() {
    const int32_t kinds[] = {bkStart, bkPrzetwarzanie, bkWarunek, bkWeWY, bkWezel, bkNotatka, bkKoniec, 9};
    const int n = 24 * 16;
    for (int i = 0; i < n; ++i) {
      Tobj b;
      b.Kind = kinds[(i * 7 + i / 24) % 8];
      b.X = (i % 24) * 170 + (i % 3) * 7;
      b.Y = (i / 24) * 110 + (i % 5) * 3;
      b.Width = 80, b.Height = 40;
      b.Kod = "a" + std::to_string(i) + " := a + 1\r\nwrite a&&b";
      b.Styl = {0xBBFFFF, 0x000000, 0x000000, 0, 0, 0, i % 4 == 0 ? "Courier New" : "Arial CE", 8 + i % 4};
      b.Link1 = i + 1 < n ? i + 1 : -1;
      b.Link2 = i % 7 == 0 ? (i * 97 + 13) % n : -1;
      b.NoYes = static_cast<uint8_t>(i % 2);
      b.Selected = i % 29 == 0;
      store.Bloki.push_back(b);
    }
    for (int i = 0; i < n; ++i)
      if (store.Bloki[static_cast<size_t>(i)].Kind == bkWarunek && store.Bloki[static_cast<size_t>(i)].X > 1600) {
        store.CurrentBlock = i;
        break;
      }
    store.BreakPoints = MakeBreakPointArray({TBreakPoint{25, 1, true}, TBreakPoint{26, 2, false}});
    MeasureExtents(store);
  }
};

TEST_P(ScreenPartTest, ShowsWhatTheWholeDocumentShows) {
  const ScreenView &v = GetParam();
  FillLargeDocument();
  store.ZoomPercent = v.Zoom;
  store.OffsetX = v.OffsetX;
  store.OffsetY = v.OffsetY;
  canvas->Switches.SimpleLinks = v.SimpleLinks;
  canvas->RenderDocument(rmScreen);  // sizes settle
  canvas->RenderDocument(rmScreen);

  TPicture whole;
  TRenderMemory memory;
  TRenderContext ctx{store, canvas->Editor().State, memory, canvas->Anchor, canvas->Switches,
                     canvas->Editor().GetAnalysis(), {}};
  TRecordScope scope;
  scope.TextScale = v.Zoom / 100.0;
  scope.MinTextPixels = kScreenTextPixels;
  RecordDocument(ctx, rmScreen, whole, SharedTextMetrics(), &scope);
  const QImage shown = canvas->ScreenBuffer();
  const int border = TFlowchartCanvas::kBorder;
  QImage expected(shown.width() + 2 * border, shown.height() + 2 * border, QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter p(&expected);
    PlayPicture(p, whole, ScreenOrigin(v.OffsetX, v.Zoom) + border, ScreenOrigin(v.OffsetY, v.Zoom) + border,
                v.Zoom / 100.0, v.Zoom / 100.0);
  }
  expected = expected.copy(border, border, shown.width(), shown.height());
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(whole.Commands.size(), 1500u);
  if (v.Cut) {
    EXPECT_LT(canvas->DocumentPicture().Commands.size(), whole.Commands.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, ScreenPartTest,
    ::testing::Values(ScreenView{"Middle", 100, -1500, -700, true, true},
                      ScreenView{"MiddleRoutedLinks", 100, -1500, -700, false, true},
                      ScreenView{"Corner", 100, 300, 200, true, true},
                      ScreenView{"OddZoom", 37.5, -900, -300, false, true},
                      ScreenView{"Large", 150, -2010, -933, false, true},
                      ScreenView{"FarOut", 25, -1200, -200, true, true},
                      ScreenView{"Whole", 10, 100, 50, false, false},
                      ScreenView{"Tiny", 3, 10, 10, true, false}),
    test::ByName());

}  // namespace
}  // namespace quilo
