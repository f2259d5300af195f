// The small picture list: every user of a place gets the pixels it has always shown. The
// expected values are checksums of the pictures as each user drew them before the list was one.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QPainter>
#include <cstdint>

#include "WorkbenchTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/canvas/CanvasPicture.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/Pictures.h"

namespace quilo {
namespace {

uint64_t PixelSum(const QImage &source) {
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  uint64_t h = 0xcbf29ce484222325ULL;
  auto mix = [&h](uint32_t v) {
    for (int k = 0; k < 4; ++k) {
      h ^= (v >> (8 * k)) & 0xFF;
      h *= 0x100000001b3ULL;
    }
  };
  mix(static_cast<uint32_t>(img.width()));
  mix(static_cast<uint32_t>(img.height()));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) mix(img.pixel(x, y));
  return h;
}

uint64_t IconSum(const QIcon &icon, int size) { return PixelSum(icon.pixmap(size, size).toImage()); }

struct WindowPicture {
  TMiniPicture Picture;
  uint64_t At13;  // the status bar, the listing, the error list, the breakpoint list
  uint64_t At16;  // menus and toolbars
};

// The window's lists and status bar take these as icons.
constexpr WindowPicture kWindowPictures[] = {
    {TMiniPicture::Error, 0xc30bac91162c9ebeULL, 0xd142320b3942b92eULL},
    {TMiniPicture::Information, 0x3398830d5d4e330aULL, 0x09e2385d3c9e8e6fULL},
    {TMiniPicture::Running, 0x76a6b9223cf2e69eULL, 0x50f384402e2abdbaULL},
    {TMiniPicture::CurrentCommand, 0xdc03d1ebe0ec3a29ULL, 0x8e260a3f2bbd66e5ULL},
    {TMiniPicture::NextCommand, 0xa23d2828dcd654fdULL, 0xdcf89b8c63af2773ULL},
    {TMiniPicture::Warning, 0x3744d8932babc5f5ULL, 0x609fe345928f62a4ULL},
    {TMiniPicture::BreakpointEnabled, 0xcf47333f3667ef63ULL, 0xe5c7b03745994b33ULL},
    {TMiniPicture::BreakpointDisabled, 0x4a563ed28ee49944ULL, 0x9078fe83468ab075ULL},
    {TMiniPicture::BreakpointReached, 0x3a95dc7ca1b875ceULL, 0xa97b2359897bd46eULL},
};

// The flowchart plays these at their size.
constexpr std::pair<TMiniPicture, uint64_t> kFlowchartPictures[] = {
    {TMiniPicture::BlockError, 0x83287916a209468eULL},
    {TMiniPicture::BlockWarning, 0xda0c8539e639c104ULL},
    {TMiniPicture::BlockRunsNext, 0xe410b2df0ac199d7ULL},
    {TMiniPicture::BlockChosenCommand, 0x984a69a2bad8691dULL},
    {TMiniPicture::BlockBreakpointEnabled, 0x88975b8f0cb9d100ULL},
    {TMiniPicture::BlockBreakpointDisabled, 0x70b5788d93206cbeULL},
};

constexpr uint64_t kEmpty16 = 0xe8b06666d48cf4e5ULL;

class MiniPictures : public test::ProgramFolderFixture {};

TEST_F(MiniPictures, EachPlaceHoldsTheSamePicturesForTheWindowAndTheFlowchart) {
  for (const WindowPicture &c : kWindowPictures) {
    const int place = static_cast<int>(c.Picture);
    EXPECT_EQ(IconSum(MiniIcon(c.Picture), 13), c.At13) << place;
    EXPECT_EQ(IconSum(MiniIcon(c.Picture), 16), c.At16) << place;
  }
  for (auto [picture, sum] : kFlowchartPictures)
    EXPECT_EQ(PixelSum(MiniPicture(picture)), sum) << static_cast<int>(picture);
  // A place without a picture, and one outside the list, are empty.
  EXPECT_EQ(PixelSum(MiniPicture(static_cast<TMiniPicture>(5))), kEmpty16);
  EXPECT_EQ(PixelSum(MiniPicture(static_cast<TMiniPicture>(kMiniPictureCount))), kEmpty16);
  EXPECT_EQ(PixelSum(MiniPicture(static_cast<TMiniPicture>(-3))), kEmpty16);
}

TEST_F(MiniPictures, TheFlowchartPlaysThePictureOfTheRecordedPlace) {
  for (auto [picture, sum] : kFlowchartPictures) {
    TPicture recorded;
    TCanvasRecorder canvas(recorded, SharedTextMetrics());
    canvas.DrawImage(picture, 0, 0);
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    PlayPicture(painter, recorded, 0, 0, 1, 1);
    painter.end();
    EXPECT_EQ(PixelSum(img), sum) << static_cast<int>(picture);
  }
}

TEST_F(MiniPictures, TheMainWindowShowsItsPicturesInTheStatusBarAndOnItsCommands) {
  auto w = test::MakeMainWindow();
  const std::pair<const char *, uint64_t> status[] = {{"!Errors during compilation.", kWindowPictures[0].At13},
                                                      {"@x", kWindowPictures[1].At13},
                                                      {">Algorithm running.", kWindowPictures[2].At13},
                                                      {"#Breakpoint.", kWindowPictures[8].At13}};
  for (auto [message, sum] : status) {
    w->ShowStatusMessage(message);
    EXPECT_EQ(PixelSum(w->StatusPanel1Icon->pixmap().toImage()), sum) << message;
  }
  // "Run" shows the running picture; the highlight menu shows the disabled breakpoint when off.
  EXPECT_EQ(IconSum(w->ActionUruchom->icon(), 16), kWindowPictures[2].At16);
  w->SetHighlightImage(1);
  EXPECT_EQ(IconSum(w->smiPodswietlaj->icon(), 16), kWindowPictures[7].At16);
}

}  // namespace
}  // namespace quilo
