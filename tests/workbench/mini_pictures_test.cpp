// The small picture list: every user of a place gets that place's picture. The 16-pixel
// pictures are checked where the drawing decides the pixel alone (inside a fill or a mark, or
// clear of every shape), never at an antialiased edge; the 13-pixel icons are compared with Qt's
// own scaling of the same picture on this machine, whose smoothing differs from one machine to
// another.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <iterator>
#include <vector>

#include "WorkbenchTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/canvas/CanvasPicture.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/Pictures.h"

namespace quilo {
namespace {

QImage Argb(const QImage &image) { return image.convertToFormat(QImage::Format_ARGB32); }

// What the window's lists and status bar show: Qt's scaling of the picture to 13 pixels, made as
// the window makes it.
QImage Scaled13(TMiniPicture picture) {
  return Argb(QIcon(QPixmap::fromImage(MiniPicture(picture))).pixmap(13, 13).toImage());
}

struct Probe {
  int x, y;
  QRgb argb;  // 0: nothing drawn there
};

struct PictureCase {
  TMiniPicture Picture;
  std::vector<Probe> Probes;  // besides the corners, which stay empty in every picture
};

// The window's lists, status bar, menus and toolbars take these as icons.
const PictureCase kWindowPictures[] = {
    {TMiniPicture::Error, {{7, 3, qRgb(220, 30, 30)}, {7, 7, qRgb(255, 255, 255)}}},
    {TMiniPicture::Information, {{3, 7, qRgb(40, 110, 220)}, {7, 7, qRgb(255, 255, 255)}}},
    {TMiniPicture::Running, {{5, 7, qRgb(30, 170, 50)}, {12, 7, 0}}},
    {TMiniPicture::CurrentCommand, {{5, 7, qRgb(240, 200, 0)}, {12, 7, 0}}},
    {TMiniPicture::NextCommand, {{4, 7, qRgb(0, 120, 0)}, {4, 3, 0}}},
    {TMiniPicture::Warning, {{4, 12, qRgb(250, 200, 30)}, {7, 6, qRgb(0, 0, 0)}}},
    {TMiniPicture::BreakpointEnabled, {{7, 7, qRgb(200, 20, 20)}}},
    {TMiniPicture::BreakpointDisabled, {{7, 7, qRgb(190, 190, 190)}}},
    {TMiniPicture::BreakpointReached, {{3, 7, qRgb(200, 20, 20)}, {6, 7, qRgb(240, 200, 0)}}},
};

// The flowchart plays these at their size.
const PictureCase kFlowchartPictures[] = {
    {TMiniPicture::BlockError, {{7, 3, qRgb(220, 30, 30)}, {7, 7, qRgb(255, 255, 255)}}},
    {TMiniPicture::BlockWarning, {{4, 12, qRgb(250, 200, 30)}, {7, 7, qRgb(0, 0, 0)}}},
    {TMiniPicture::BlockRunsNext, {{5, 7, qRgb(0, 170, 0)}, {5, 3, 0}}},
    {TMiniPicture::BlockChosenCommand, {{5, 7, qRgb(40, 110, 230)}, {5, 3, 0}}},
    {TMiniPicture::BlockBreakpointEnabled, {{7, 7, qRgb(210, 20, 20)}}},
    {TMiniPicture::BlockBreakpointDisabled, {{7, 7, qRgb(235, 235, 235)}}},
};

void ExpectDrawn(const PictureCase &c) {
  const QImage img = Argb(MiniPicture(c.Picture));
  ASSERT_EQ(img.size(), QSize(16, 16));
  std::vector<Probe> probes = c.Probes;
  for (Probe corner : {Probe{0, 0, 0}, Probe{15, 0, 0}, Probe{15, 15, 0}}) probes.push_back(corner);
  for (const Probe &p : probes)
    EXPECT_EQ(img.pixel(p.x, p.y), p.argb) << std::hex << "at " << std::dec << p.x << "," << p.y;
}

bool Empty16(TMiniPicture picture) {
  const QImage img = Argb(MiniPicture(picture));
  if (img.size() != QSize(16, 16)) return false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (img.pixel(x, y) != 0) return false;
  return true;
}

class MiniPictures : public test::ProgramFolderFixture {};

TEST_F(MiniPictures, EachPlaceHoldsTheSamePicturesForTheWindowAndTheFlowchart) {
  for (const PictureCase &c : kWindowPictures) {
    SCOPED_TRACE(static_cast<int>(c.Picture));
    ExpectDrawn(c);
    // The icon holds the picture itself: menus and toolbars show it unscaled, the lists and the
    // status bar scaled by Qt.
    EXPECT_EQ(Argb(MiniIcon(c.Picture).pixmap(16, 16).toImage()), Argb(MiniPicture(c.Picture)));
    EXPECT_EQ(Argb(MiniIcon(c.Picture).pixmap(13, 13).toImage()), Scaled13(c.Picture));
  }
  for (const PictureCase &c : kFlowchartPictures) {
    SCOPED_TRACE(static_cast<int>(c.Picture));
    ExpectDrawn(c);
  }
  // A place without a picture, and one outside the list, are empty.
  EXPECT_TRUE(Empty16(static_cast<TMiniPicture>(5)));
  EXPECT_TRUE(Empty16(static_cast<TMiniPicture>(kMiniPictureCount)));
  EXPECT_TRUE(Empty16(static_cast<TMiniPicture>(-3)));
}

TEST_F(MiniPictures, TheFlowchartPlaysThePictureOfTheRecordedPlace) {
  for (const PictureCase &c : kFlowchartPictures) {
    TPicture recorded;
    TCanvasRecorder canvas(recorded, SharedTextMetrics());
    canvas.DrawImage(c.Picture, 0, 0);
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    PlayPicture(painter, recorded, 0, 0, 1, 1);
    painter.end();
    EXPECT_EQ(Argb(img), Argb(MiniPicture(c.Picture))) << static_cast<int>(c.Picture);
  }
}

TEST_F(MiniPictures, TheMainWindowShowsItsPicturesInTheStatusBarAndOnItsCommands) {
  auto w = test::MakeMainWindow();
  const std::pair<const char *, TMiniPicture> status[] = {{"!Errors during compilation.", TMiniPicture::Error},
                                                          {"@x", TMiniPicture::Information},
                                                          {">Algorithm running.", TMiniPicture::Running},
                                                          {"#Breakpoint.", TMiniPicture::BreakpointReached}};
  // Each message's picture tells it from the others.
  for (size_t i = 0; i < std::size(status); ++i)
    for (size_t k = i + 1; k < std::size(status); ++k)
      ASSERT_NE(Scaled13(status[i].second), Scaled13(status[k].second)) << i << " " << k;
  for (auto [message, picture] : status) {
    w->ShowStatusMessage(message);
    EXPECT_EQ(Argb(w->StatusPanel1Icon->pixmap().toImage()), Scaled13(picture)) << message;
  }
  w->ShowStatusMessage("Plain text.");
  EXPECT_TRUE(w->StatusPanel1Icon->pixmap().isNull());
  // "Run" shows the running picture; the highlight menu shows the disabled breakpoint when off.
  EXPECT_EQ(Argb(w->ActionUruchom->icon().pixmap(16, 16).toImage()), Argb(MiniPicture(TMiniPicture::Running)));
  w->SetHighlightImage(1);
  EXPECT_EQ(Argb(w->smiPodswietlaj->icon().pixmap(16, 16).toImage()),
            Argb(MiniPicture(TMiniPicture::BreakpointDisabled)));
}

}  // namespace
}  // namespace quilo
