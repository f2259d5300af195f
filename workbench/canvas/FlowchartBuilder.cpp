/*
 * Builds a flowchart from blocks given by column and row. Each block is sized from a character
 * count of its text. Each column then takes the width of its widest footprint and each row the
 * height of its tallest block, and every block is centred in its cell.
 */
#include "workbench/canvas/FlowchartBuilder.h"

#include <algorithm>

namespace quilo {

TGridBlock GridBlock(int32_t kind, std::string text, int column, int row, int32_t link1, int32_t link2) {
  TGridBlock g;
  Tobj &o = g.Block;
  o.Kind = kind;
  o.Kod = std::move(text);
  o.Link1 = link1;
  o.Link2 = link2;
  // With NoYes 1, the renderer shows "No" on a condition's left exit, which is where Link1 leaves.
  o.NoYes = 1;
  o.Styl.KolorWypelnienia = kind == bkWarunek ? 0xCCFFFF : kind == bkNotatka ? 0xE6FFEA : 0xFFFFCC;
  o.Styl.KolorObrysu = 0x000000;
  o.Styl.KolorTekstu = 0x000000;
  o.Styl.NazwaCzcionki = "Courier New";
  o.Styl.RozmiarCzcionki = 9;
  g.Column = column;
  g.Row = row;
  return g;
}

TGridBlock GridNote(std::string text, int column, int row) {
  return GridBlock(bkNotatka, std::move(text), column, row);
}

TBlockSize EstimatedBlockSize(const Tobj &block, const TGridLayout &grid) {
  std::string shown = block.Kod;
  if (block.Kind == bkStart) shown = "Start";
  if (block.Kind == bkKoniec) shown = "Stop";
  // Counts lines and the longest line in characters: "ab\r\ncde" gives 2 lines with a longest of
  // 3, so 21 by 28 with the default measures of 7 by 14.
  int32_t lines = 1, longest = 0, current = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\r' || shown[i] == '\n') {
      if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') ++i;
      ++lines;
      current = 0;
      continue;
    }
    longest = std::max(longest, ++current);
  }
  return BlockSizeForText(block.Kind, longest * grid.CharWidth, lines * grid.LineHeight, block.Width, block.Height);
}

TFootprint BlockFootprint(const Tobj &b, int32_t charWidth) {
  TFootprint f{b.X, b.Y, b.X + b.Width, b.Y + b.Height};
  if (b.Kind == bkWarunek) {
    const int32_t words = 4 * charWidth;  // "Yes" and a space
    // Each side grows by half the height plus the label; with Height 40 and charWidth 7 that is 20
    // + 28 = 48.
    f.Left -= b.Height / 2 + words;
    f.Right += b.Height / 2 + words;
  }
  return f;
}

TBlockArray PlaceOnGrid(const std::vector<TGridBlock> &blocks, const TGridLayout &grid) {
  TBlockArray out;
  out.reserve(blocks.size());
  int columns = 0, rows = 0;
  for (const TGridBlock &g : blocks) {
    Tobj o = g.Block;
    const TBlockSize s = EstimatedBlockSize(o, grid);
    o.Width = s.Width;
    o.Height = s.Height;
    out.push_back(o);
    // The grid size is the largest column and row used, plus one. Column and row must not be
    // negative, because they index the vectors below.
    columns = std::max(columns, g.Column + 1);
    rows = std::max(rows, g.Row + 1);
  }
  // The widest footprint of each column and the tallest block of each row.
  std::vector<int32_t> width(static_cast<size_t>(columns), 0), height(static_cast<size_t>(rows), 0);
  for (size_t i = 0; i < out.size(); ++i) {
    const TFootprint f = BlockFootprint(out[i], grid.CharWidth);
    // blocks[i] matches out[i] because out was filled in the same order.
    int32_t &w = width[static_cast<size_t>(blocks[i].Column)];
    w = std::max(w, f.Right - f.Left);
    int32_t &h = height[static_cast<size_t>(blocks[i].Row)];
    h = std::max(h, f.Bottom - f.Top);
  }
  std::vector<int32_t> left(static_cast<size_t>(columns)), top(static_cast<size_t>(rows));
  // Columns are laid out left to right with the gap between them: Left 40, widths 100 and 80, and
  // gap 60 give lefts of 40 and 200.
  for (int c = 0, x = grid.Left; c < columns; ++c) {
    left[static_cast<size_t>(c)] = x;
    x += width[static_cast<size_t>(c)] + grid.ColumnGap;
  }
  for (int r = 0, y = grid.Top; r < rows; ++r) {
    top[static_cast<size_t>(r)] = y;
    y += height[static_cast<size_t>(r)] + grid.RowGap;
  }
  for (size_t i = 0; i < out.size(); ++i) {
    Tobj &o = out[i];
    const size_t c = static_cast<size_t>(blocks[i].Column), r = static_cast<size_t>(blocks[i].Row);
    // The box, not the footprint, is centred. The footprint is symmetric, so a condition's hexagon
    // and labels also stay inside the column width.
    o.X = left[c] + width[c] / 2 - o.Width / 2;
    o.Y = top[r] + height[r] / 2 - o.Height / 2;
  }
  return out;
}

}  // namespace quilo
