/*
 * Pins the plain records of a flowchart. It checks the defaults of blocks (Tobj) and breakpoints,
 * and that a block copies its code and style by value. It also checks that a TBreakPointArray is
 * shared between its holders, while WithAdded and WithRemoved build a new array and leave the one
 * passed in unchanged.
 */
#include "language/BlockRecords.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

TEST(BlockRecords, DefaultsOfNewRecords) {
  const Tobj b;
  EXPECT_EQ(b.Link1, -1);
  EXPECT_EQ(b.Link2, -1);
  EXPECT_FALSE(b.Selected);
  const TBreakPoint bp;
  EXPECT_TRUE(bp.Enabled);
  EXPECT_FALSE(bp.Conditional);
  EXPECT_EQ(bp.Condition, "1");
  EXPECT_FALSE(bp.StopOnEntry);
  EXPECT_EQ(bkStart, 1);
  EXPECT_EQ(bkNotatka, 7);
}

TEST(BlockRecords, BlocksCopyByValue) {
  Tobj a;
  a.Kod = "x := 1";
  a.Styl.NazwaCzcionki = "Arial";
  Tobj b = a;
  b.Kod = "y := 2";
  b.Styl.NazwaCzcionki = "Tahoma";
  EXPECT_EQ(a.Kod, "x := 1");
  EXPECT_EQ(a.Styl.NazwaCzcionki, "Arial");
}

TEST(BlockRecords, ElementChangesAreSharedButResizingMakesANewArray) {
  TBreakPointArray document = MakeBreakPointArray({TBreakPoint{}, TBreakPoint{}});
  const TBreakPointArray compiled = document;  // what the compiler keeps
  (*document)[0].Enabled = false;
  EXPECT_FALSE((*compiled)[0].Enabled);

  document = WithAdded(document, TBreakPoint{3, 2, true, true, "x > 1", true});
  EXPECT_EQ(document->size(), 3u);
  EXPECT_EQ(compiled->size(), 2u);
  (*document)[1].Enabled = false;
  EXPECT_TRUE((*compiled)[1].Enabled);  // the old elements stay as they were

  const TBreakPointArray before = document;
  // Removing index 0 shifts the later elements down, so the added breakpoint moves from index 2 to
  // index 1.
  document = WithRemoved(document, 0);
  ASSERT_EQ(document->size(), 2u);
  EXPECT_EQ((*document)[1].Condition, "x > 1");
  EXPECT_EQ(before->size(), 3u);
  EXPECT_EQ(WithRemoved(document, 9)->size(), 2u);  // out of range removes nothing
  // A null array acts as empty for both WithAdded and WithRemoved.
  EXPECT_EQ(WithAdded(nullptr, TBreakPoint{})->size(), 1u);
  EXPECT_TRUE(WithRemoved(nullptr, 0)->empty());
}

}  // namespace
}  // namespace quilo
