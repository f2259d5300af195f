// The picture of a compiled command's expression tree: layout of the nodes, the bounding box and
// the drawing shared by the "Tree" tab, its clipboard copy and the hover hint.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "language/ExprTree.h"

class QPainter;

namespace quilo {

inline constexpr int32_t TreeUnitWidth = 20;
inline constexpr int32_t TreeLevelHeight = 35;
inline constexpr int32_t TreeBoxSize = 12;
// Offsets double with every level, so deep trees get astronomically wide. Positions are worked
// out in 64 bits and kept within this bound; nodes beyond it are not drawn.
inline constexpr int64_t TreeDrawLimit = 1000000;

struct TTreePoint {
  int32_t X = 0;
  int32_t Y = 0;
};
// Where each node of a tree stands, the root at (0, 0). The picture keeps it beside the tree:
// the nodes themselves carry nothing of the view.
using TTreeLayout = std::unordered_map<const TwrTree *, TTreePoint>;

// The place of every node; empty for null.
TTreeLayout LayoutExpressionTree(const TwrTree *Tree);
// Bounding box of a laid-out tree; MinX is relative to the root's X.
void GetExpressionTreeExtent(const TTreeLayout &Layout, int32_t &MinX, int32_t &Width, int32_t &Height);
// Paints a tree laid out as Layout with its root at (X0, Y0); Current is framed in green.
// FillColor is 0x00BBGGRR.
void DrawExpressionTree(QPainter &Canvas, int32_t X0, int32_t Y0, const TwrTree *Tree, const TTreeLayout &Layout,
                        const TwrTree *Current, int32_t ShadowOffset, uint32_t FillColor);
// The value text a node shows under its box (code page 1250): reals with four decimals.
std::string TreeValueText(const TwrTree &node);

}  // namespace quilo
