// The large flowcharts the window benchmarks draw: blocks on a grid, `perRow` to a row, a start,
// then processing, condition, input/output, processing and node blocks in turn, and an end; a chain
// of links and a second link out of every condition to the block one row down.
#pragma once

#include <string>

#include "language/BlockRecords.h"

namespace quilo::bench {

template <class TextOf>
void FillBlockGrid(TBlockArray &blocks, int n, int perRow, TColor fill, TextOf textOf) {
  blocks.clear();
  blocks.reserve(static_cast<size_t>(n));
  const int kinds[] = {bkPrzetwarzanie, bkWarunek, bkWeWY, bkPrzetwarzanie, bkWezel};
  for (int i = 0; i < n; ++i) {
    Tobj b;
    b.Kind = i == 0 ? bkStart : (i == n - 1 ? bkKoniec : kinds[i % 5]);
    b.X = (i % perRow) * 180;
    b.Y = (i / perRow) * 120;
    b.Width = 90;
    b.Height = 46;
    b.Kod = textOf(i);
    b.Styl = {fill, 0x000000, 0x000000, 0, 0, 0, "Arial CE", 10};
    b.Link1 = i + 1 < n ? i + 1 : -1;
    b.Link2 = b.Kind == bkWarunek && i + perRow < n ? i + perRow : -1;
    b.NoYes = 1;
    blocks.push_back(std::move(b));
  }
}

}  // namespace quilo::bench
