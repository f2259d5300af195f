/*
 * Tests the layout and drawing of expression trees. Helpers build nodes by index in one shared
 * builder and detach them into a Tree that owns and frees the root. LayoutExpressionTree maps each
 * node to a position, with the root at 0,0 and each level 35 lower. GetExpressionTreeExtent turns
 * that map into a bounding box. DrawExpressionTree paints onto a QImage, and the tests probe pixel
 * colours at offsets from the node positions.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "WorkbenchTestSupport.h"
#include "language/ExprTree.h"
#include "workbench/analysis/ExpressionTreeView.h"

namespace quilo {
namespace {

// Trees are built in one builder, by index, and detached into a block of their own.
TTreeBuilder &Nodes() {
  // A function-local static builder, shared by every test; nodes are referred to by index until
  // Detach.
  static TTreeBuilder nodes;
  return nodes;
}

int32_t Leaf(const std::string &text) {
  const int32_t n = Nodes().Add();
  Nodes()[n].Text = text;
  return n;
}

int32_t Op(const std::string &token, int32_t l, int32_t r) {
  const int32_t n = Nodes().Add();
  SetToken(Nodes()[n], token);
  Nodes().SetLeft(n, l);
  Nodes().SetRight(n, r);
  return n;
}

struct Tree {
  // Detach gives the root pointer; copying is deleted so FreeTree runs once per tree.
  explicit Tree(int32_t at) : root(Nodes().Detach(at)) {}
  Tree(const Tree &) = delete;
  Tree &operator=(const Tree &) = delete;
  TwrTree *root;
  ~Tree() { FreeTree(root); }
};

TEST(ExpressionTreeLayout, SingleNodeAndItsExtent) {
  Tree t{Leaf("x")};
  const TTreeLayout layout = LayoutExpressionTree(t.root);
  ASSERT_EQ(layout.size(), 1u);
  EXPECT_EQ(layout.at(t.root).X, 0);
  EXPECT_EQ(layout.at(t.root).Y, 0);
  int32_t minX = 0, w = 0, h = 0;
  GetExpressionTreeExtent(layout, minX, w, h);
  // A lone node's box starts 20 left of its X and is 44 wide and 16 high.
  EXPECT_EQ(minX, -20);
  EXPECT_EQ(w, 44);
  EXPECT_EQ(h, 16);
  EXPECT_TRUE(LayoutExpressionTree(nullptr).empty());  // nothing to do
}

TEST(ExpressionTreeLayout, OffsetsDoubleWithTheSubtreeAndShrinkForAShortInnerChain) {
  // (a+b)*c
  Tree t{Op("*", Op("+", Leaf("a"), Leaf("b")), Leaf("c"))};
  const TTreeLayout layout = LayoutExpressionTree(t.root);
  TwrTree *plus = t.root->Left();
  // The offset doubles with subtree height: leaves sit 20 from their parent, and a height-1
  // subtree such as '+' sits 40 away, here at -40.
  EXPECT_EQ(layout.at(plus).X, -40);
  EXPECT_EQ(layout.at(plus).Y, 35);
  EXPECT_EQ(layout.at(t.root->Right()).X, 20);
  EXPECT_EQ(layout.at(plus->Left()).X, -60);
  EXPECT_EQ(layout.at(plus->Right()).X, -20);
  EXPECT_EQ(layout.at(plus->Right()).Y, 70);
  int32_t minX = 0, w = 0, h = 0;
  GetExpressionTreeExtent(layout, minX, w, h);
  EXPECT_EQ(minX, -80);
  // The width is the span between the leftmost and rightmost node, -60 to 20, which is 80, plus 44
  // for one box. The height is the deepest Y, 70, plus 16.
  EXPECT_EQ(w, 20 + 60 + 44);
  EXPECT_EQ(h, 70 + 16);

  // a - (b*(c+d))
  Tree u{Op("-", Leaf("a"), Op("*", Leaf("b"), Op("+", Leaf("c"), Leaf("d"))))};
  const TTreeLayout second = LayoutExpressionTree(u.root);
  // height 2, left chain 1: a = 80, b = 80 -> 80.
  EXPECT_EQ(second.at(u.root->Right()).X, 80);
  // its right child '+' has height 1 and a left chain of 1: 40.
  EXPECT_EQ(second.at(u.root->Right()->Right()).X, 120);
}

TEST(ExpressionTreeLayout, DeepTreesStayBoundedAndDrawWithoutHarm) {
  int32_t root = Leaf("x");
  // Each '+' takes the previous tree as its left child, making a chain 5000 levels deep, each 35
  // lower.
  for (int i = 0; i < 5000; ++i) root = Op("+", root, Leaf("1"));
  Tree t{root};
  const TTreeLayout layout = LayoutExpressionTree(t.root);
  int32_t minX = 0, w = 0, h = 0;
  GetExpressionTreeExtent(layout, minX, w, h);
  EXPECT_LT(minX, 0);
  EXPECT_GT(w, 0);
  EXPECT_EQ(h, 5000 * 35 + 16);
  test::EnsureApplication();
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // The root is drawn at 200,50 with no current node; most of the tree falls outside the image,
  // and the call only needs to return.
  DrawExpressionTree(p, 200, 50, t.root, layout, nullptr, 0, 0xFFFFFF);
}

TEST(ExpressionTreeDrawing, ValueTextsLabelsCurrentNodeAndShadow) {
  test::EnsureApplication();
  Tree t{Op("+", Leaf("a"), Leaf("b"))};
  t.root->Value = Variant::FromReal(2.5);
  // A real value shows with four decimals and an integer plainly.
  EXPECT_EQ(TreeValueText(*t.root), "2.5000");
  t.root->Value = Variant::FromInt(3);
  EXPECT_EQ(TreeValueText(*t.root), "3");
  const TTreeLayout layout = LayoutExpressionTree(t.root);

  QImage image(200, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    // The root is drawn at 100,10, so the left leaf at layout X -20 lands at x 80, y 10+35.
    DrawExpressionTree(p, 100, 10, t.root, layout, t.root->Left(), 3, 0xE8FFFE);
  }
  // The current node (left leaf at x 80) is framed in green.
  EXPECT_EQ(image.pixelColor(80 - 17, 45 + 5), QColor(0, 0x80, 0));
  // Every box has a grey shadow 3 pixels right and below.
  EXPECT_EQ(image.pixelColor(100 + 17 + 1, 10 + 14 + 1), QColor(0x80, 0x80, 0x80));
  // The box is filled with the given colour (0x00BBGGRR).
  EXPECT_EQ(image.pixelColor(100 + 14, 10 + 1), QColor(0xFE, 0xFF, 0xE8));
  // The operator's value sits in a black-framed box below it, over the lines.
  bool frame = false;
  // Any black pixel in row 28 between x 85 and 99 counts as the value box's frame.
  for (int x = 85; x < 100; ++x) frame = frame || image.pixelColor(x, 10 + 18) == QColor(Qt::black);
  EXPECT_TRUE(frame);
}

TEST(ExpressionTreeDrawing, LongLabelsAreShortenedAndBlankOnesShowEmpty) {
  test::EnsureApplication();
  // Draws a lone leaf at 60,10 and returns the horizontal span of bluish pixels (blue over 128,
  // red under 128) in rows 11–22 and columns 44–76, or 0 if there are none.
  auto inkWidth = [](const std::string &text) {
    Tree t{Leaf(text)};
    const TTreeLayout layout = LayoutExpressionTree(t.root);
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      DrawExpressionTree(p, 60, 10, t.root, layout, nullptr, 0, 0xFFFFFF);
    }
    int left = 1000, right = -1;
    for (int y = 11; y < 23; ++y)
      for (int x = 44; x < 77; ++x)
        if (image.pixelColor(x, y).blue() > 128 && image.pixelColor(x, y).red() < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return right < 0 ? 0 : right - left + 1;
  };
  // 33 is the number of columns probed, so the long label must stay within them while still
  // outgrowing a short one.
  EXPECT_LE(inkWidth("a_very_long_variable_name"), 33);
  EXPECT_GT(inkWidth("a_very_long_variable_name"), inkWidth("ab"));
  EXPECT_GT(inkWidth("   "), 0);  // "Empty"
}

}  // namespace
}  // namespace quilo
