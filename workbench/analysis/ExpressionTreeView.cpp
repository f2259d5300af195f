/*
 * Lays out a binary expression tree and paints it with Qt. LayoutExpressionTree first finds every
 * subtree's height, then walks down from the root with an explicit stack. Each child goes one
 * level lower and sideways by an offset that doubles with its height; positions are kept in 64
 * bits and clamped when stored. GetExpressionTreeExtent turns a layout into a bounding box.
 * DrawExpressionTree paints boxes, labels, connecting lines and value boxes through one shared
 * DrawContext, and the layout it is given must come from the same tree.
 */
#include "workbench/analysis/ExpressionTreeView.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "language/DecimalSeparator.h"
#include "language/ValueRules.h"
#include "language/text/NumberFormat.h"
#include "platform/Cp1250Text.h"
#include "platform/WindowsColor.h"

namespace quilo {

namespace {

// Far beyond anything drawn, yet small enough that sums of a few never overflow 64 bits.
constexpr int64_t kSaturation = int64_t{1} << 40;

// Bounds every intermediate position, so adding a level height or an offset to it cannot overflow
// 64 bits.
int64_t Clamp64(int64_t v) { return std::clamp<int64_t>(v, -kSaturation, kSaturation); }

// Narrows a position to the stored int32, limited to ±2^30; anything that far out already lies
// past TreeDrawLimit and is not drawn.
int32_t ToStored(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
}

// True for an empty string or one made only of spaces and control characters, so such a value gets
// no value box.
bool Blank(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Subtree heights (0 for a leaf), worked out without recursion: trees can be very deep.
std::unordered_map<const TwrTree *, int64_t> Heights(const TwrTree *root) {
  std::unordered_map<const TwrTree *, int64_t> h;
  // Each node is pushed twice: first unvisited, which queues it again as visited beneath its
  // children, so when it comes back both children's heights are already in the map.
  std::vector<std::pair<const TwrTree *, bool>> stack{{root, false}};
  while (!stack.empty()) {
    auto [n, visited] = stack.back();
    stack.pop_back();
    if (visited) {
      int64_t v = 0;
      if (n->Left()) v = std::max(v, h[n->Left()] + 1);
      if (n->Right()) v = std::max(v, h[n->Right()] + 1);
      h[n] = v;
      continue;
    }
    stack.push_back({n, true});
    if (n->Left()) stack.push_back({n->Left(), false});
    if (n->Right()) stack.push_back({n->Right(), false});
  }
  return h;
}

// Distance from a parent to a child of the given height: TreeUnitWidth doubled per level, 20, 40,
// 80 for heights 0, 1, 2. Past 20<<(chain+1), that amount is taken off and one unit added back:
// height 2, chain 0 gives 80 - 40 + 20 = 60, while height 1, chain 0 stays 40 because a equals b.
// Powers of 38 and up give kSaturation instead of shifting.
int64_t Offset(int64_t height, int64_t chain) {
  auto unitsTimesPow = [](int64_t p) {
    return p >= 38 ? kSaturation : int64_t{TreeUnitWidth} << p;
  };
  const int64_t a = unitsTimesPow(height);
  const int64_t b = unitsTimesPow(chain + 1);
  return a <= b ? a : a - b + TreeUnitWidth;
}

struct DrawContext {
  QPainter &p;
  const TTreeLayout &layout;
  int32_t x0, y0;
  const TwrTree *current;
  int32_t shadow;
  QColor fill;
  QFont font;
};

TTreePoint PlaceOf(const DrawContext &c, const TwrTree *n) {
  const auto it = c.layout.find(n);
  return it == c.layout.end() ? TTreePoint{} : it->second;
}

bool Drawable(TTreePoint at) {
  return at.X > -TreeDrawLimit && at.X < TreeDrawLimit && at.Y >= 0 && at.Y < TreeDrawLimit;
}

// Paints the node, then each child whose point is drawable, recursively, so the whole subtree
// under a skipped child is skipped. The value box comes after the children, so it covers the start
// of the lines leaving this box.
void DrawNode(DrawContext &c, const TwrTree *n) {
  const TTreePoint at = PlaceOf(c, n);
  const int32_t cx = at.X + c.x0, cy = at.Y + c.y0;
  QPainter &p = c.p;
  p.setFont(c.font);
  const QFontMetrics fm(c.font);
  if (c.shadow != 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(QRect(QPoint(cx - 17 + c.shadow, cy - 2 + c.shadow), QPoint(cx + 17 + c.shadow - 1, cy + 14 + c.shadow - 1)));
  }
  const bool current = n == c.current;
  p.setBrush(c.fill);
  p.setPen(QPen(current ? QColor(0, 0x80, 0) : QColor(Qt::black), current ? 2 : 1));
  p.drawRect(QRect(QPoint(cx - 17, cy - 2), QPoint(cx + 17 - 1, cy + 14 - 1)));

  // A node's own Text replaces the operator label and suppresses the value line; otherwise Dim
  // nodes show their bounds in brackets and others their token.
  std::string label = n->Op == TokenOp::Dim ? "[" + n->Bounds() + "]" : std::string(n->Token());
  std::string value;
  if (!n->Text.empty())
    label = n->Text.str();
  else
    value = TreeValueText(*n);
  QString text = FromCp1250(label);
  // A label wider than 32 pixels (2 * TreeBoxSize + 8) loses characters from its end until it fits
  // together with "...".
  if (fm.horizontalAdvance(text) > 2 * TreeBoxSize + 8) {
    while (!text.isEmpty() && fm.horizontalAdvance(text + "...") > 2 * TreeBoxSize + 8) text.chop(1);
    text += "...";
  }
  if (text.trimmed().isEmpty()) text = "Empty";
  p.setPen(Qt::blue);
  p.drawText(cx - fm.horizontalAdvance(text) / 2, cy + fm.ascent(), text);

  for (const TwrTree *child : {n->Left(), n->Right()}) {
    if (!child) continue;
    const TTreePoint to = PlaceOf(c, child);
    if (!Drawable(to)) continue;
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.drawLine(cx, cy + 15, to.X + c.x0, to.Y + c.y0);
    DrawNode(c, child);
  }

  if (!Blank(value)) {
    p.setFont(c.font);
    const QString v = FromCp1250(value);
    const int w = fm.horizontalAdvance(v);
    p.setBrush(c.fill);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRect(QPoint(cx - w / 2 - 4, cy + 13), QPoint(cx + w / 2 + 4 - 1, cy + 15 + fm.height() - 1)));
    p.setPen(Qt::blue);
    p.drawText(cx - w / 2, cy + 14 + fm.ascent(), v);
  }
}

}  // namespace

std::string TreeValueText(const TwrTree &node) {
  if (node.Value.IsReal()) return FormatFixed4(node.Value.Real(), DecimalSeparator());
  return ValueToText(node.Value);
}

TTreeLayout LayoutExpressionTree(const TwrTree *Tree) {
  TTreeLayout layout;
  if (!Tree) return layout;
  const auto heights = Heights(Tree);
  layout.reserve(heights.size());
  struct Item {
    const TwrTree *node;
    int64_t x, y;
  };
  std::vector<Item> stack{{Tree, 0, 0}};
  while (!stack.empty()) {
    const Item it = stack.back();
    stack.pop_back();
    layout[it.node] = {ToStored(it.x), ToStored(it.y)};
    const int64_t y = Clamp64(it.y + TreeLevelHeight);
    if (const TwrTree *l = it.node->Left()) {
      int64_t chain = 0;
      // The left child's chain counts the right children running back towards the parent; the
      // right child's chain mirrors this with left children.
      for (const TwrTree *r = l->Right(); r; r = r->Right()) ++chain;
      stack.push_back({l, Clamp64(it.x - Offset(heights.at(l), chain)), y});
    }
    if (const TwrTree *r = it.node->Right()) {
      int64_t chain = 0;
      for (const TwrTree *l = r->Left(); l; l = l->Left()) ++chain;
      stack.push_back({r, Clamp64(it.x + Offset(heights.at(r), chain)), y});
    }
  }
  return layout;
}

// Starting minX and maxX at 0 keeps the root inside the box. An empty layout gives MinX -20, Width
// 44, Height 16.
void GetExpressionTreeExtent(const TTreeLayout &Layout, int32_t &MinX, int32_t &Width, int32_t &Height) {
  int64_t minX = 0, maxX = 0, maxY = 0;
  for (const auto &[node, at] : Layout) {
    minX = std::min<int64_t>(minX, at.X);
    maxX = std::max<int64_t>(maxX, at.X);
    maxY = std::max<int64_t>(maxY, at.Y);
  }
  MinX = static_cast<int32_t>(minX - TreeUnitWidth);
  Width = static_cast<int32_t>(std::min<int64_t>(maxX - minX + 2 * TreeUnitWidth + 4, INT32_MAX));
  Height = static_cast<int32_t>(maxY + TreeBoxSize + 4);
}

void DrawExpressionTree(QPainter &Canvas, int32_t X0, int32_t Y0, const TwrTree *Tree, const TTreeLayout &Layout,
                        const TwrTree *Current, int32_t ShadowOffset, uint32_t FillColor) {
  if (!Tree) return;
  const QFont font(QStringLiteral("tahoma"), 7);
  DrawContext c{Canvas, Layout, X0, Y0, Current, ShadowOffset, ToQColor(FillColor), font};
  // save and restore leave the caller's painter as it was, whatever pens, brushes and hints are
  // set here.
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setBackgroundMode(Qt::TransparentMode);
  DrawNode(c, Tree);
  Canvas.restore();
}

}  // namespace quilo
