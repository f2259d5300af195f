#pragma once
// Flowcharts written in code (the shipped examples, the speed comparison's programs): blocks
// placed on a grid of columns and rows. Every row is as tall and every column as wide as its
// largest block as the canvas will draw it, so a block with many lines never covers its
// neighbours.
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "workbench/canvas/CanvasGeometry.h"

namespace quilo {

struct TGridBlock {
  Tobj Block;
  int Column = 0;
  int Row = 0;
};

struct TGridLayout {
  int32_t Left = 40, Top = 20;
  int32_t ColumnGap = 60, RowGap = 30;
  // The 9-point Courier New of new blocks as the screen draws it.
  int32_t CharWidth = 7, LineHeight = 14;
};

// A block styled like the workbench's new blocks. For a condition Link1 is "No", Link2 "Yes".
TGridBlock GridBlock(int32_t kind, std::string text, int column, int row, int32_t link1 = -1,
                     int32_t link2 = -1);
TGridBlock GridNote(std::string text, int column, int row);

// The size the canvas gives the block for its text, estimated from the grid's font measures.
TBlockSize EstimatedBlockSize(const Tobj &block, const TGridLayout &grid);

// What a block covers on the canvas: a condition's hexagon reaches half its height beyond its
// box on both sides, with the "No" and "Yes" words outside that.
struct TFootprint {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TFootprint BlockFootprint(const Tobj &block, int32_t charWidth);

// Sizes every block, then centres it in its column and row.
TBlockArray PlaceOnGrid(const std::vector<TGridBlock> &blocks, const TGridLayout &grid = {});

}  // namespace quilo
