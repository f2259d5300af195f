#include <gtest/gtest.h>

#include "workbench/canvas/PrintPlacement.h"
#include "workbench/documents/PrintAndExport.h"

namespace quilo {
namespace {

struct PlacementCase {
  const char *Name;
  int32_t DocWidth, DocHeight;
  TPrinterQuantities Printer;
  TPrintPlacement Expected;
};
void PrintTo(const PlacementCase &c, std::ostream *os) { *os << c.Name; }

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, CentresOrScalesToFit) {
  const PlacementCase &c = GetParam();
  const TPrintPlacement got = PlacePrint(c.Printer, c.DocWidth, c.DocHeight);
  EXPECT_EQ(got.X, c.Expected.X);
  EXPECT_EQ(got.Y, c.Expected.Y);
  EXPECT_EQ(got.Width, c.Expected.Width);
  EXPECT_EQ(got.Height, c.Expected.Height);
  EXPECT_EQ(got.Centered, c.Expected.Centered);
  // Whatever the case, the picture stays inside the printable area.
  EXPECT_GE(got.X, c.Printer.OffsetLeft);
  EXPECT_GE(got.Y, c.Printer.OffsetTop);
  EXPECT_LE(got.X + got.Width, c.Printer.PaperWidth - c.Printer.OffsetLeft);
  EXPECT_LE(got.Y + got.Height, c.Printer.PaperHeight - c.Printer.OffsetTop);
}

const TPrinterQuantities k600{600, 600, 4960, 7016, 100, 100};
const TPrinterQuantities k72{72, 72, 720, 520, 10, 10};      // usable 700 x 500
const TPrinterQuantities k72Wide{72, 72, 720, 120, 10, 10};  // usable 700 x 100

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlacementCase{"FitsAndIsCentred", 500, 300, k600, {397, 2258, 4167, 2500, true}},
                      PlacementCase{"OverflowsInWidth", 2000, 300, k600, {100, 3151, 4760, 714, false}},
                      PlacementCase{"FitsExactly", 700, 500, k72, {10, 10, 700, 500, true}},
                      PlacementCase{"OverflowsInHeight", 100, 1000, k72, {335, 10, 50, 500, false}},
                      // Both overflow by 100 pixels: the smaller ratio (the height's) is taken.
                      PlacementCase{"TieOfOverflows", 800, 600, k72, {27, 10, 667, 500, false}},
                      // The width overflows more in pixels, the height more as a ratio: scaling by the
                      // width alone would leave the picture taller than the page.
                      PlacementCase{"SmallerRatioDecides", 1000, 150, k72Wide, {27, 10, 667, 100, false}}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.Name); });

TEST(ExportNames, TheExtensionIsAddedUnlessTheNameHoldsItAnywhereInAnyCase) {
  EXPECT_EQ(ExportFileName("/t/plan", 1), "/t/plan.emf");
  EXPECT_EQ(ExportFileName("/t/plan", 2), "/t/plan.jpg");
  EXPECT_EQ(ExportFileName("/t/plan.EMF", 1), "/t/plan.EMF");
  EXPECT_EQ(ExportFileName("/t/plan.Jpg", 2), "/t/plan.Jpg");
  EXPECT_EQ(ExportFileName("/t/a.emf.old", 1), "/t/a.emf.old");
  EXPECT_EQ(ExportFileName("/t/plan.jpg", 1), "/t/plan.jpg.emf");
}

}  // namespace
}  // namespace quilo
