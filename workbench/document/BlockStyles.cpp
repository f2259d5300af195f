#include "workbench/document/WorkbenchState.h"

namespace quilo {
namespace {

template <typename Style>
auto &ColourOf(Style &style, TBlockColour which) {
  switch (which) {
    case TBlockColour::Fill:
      return style.KolorWypelnienia;
    case TBlockColour::Border:
      return style.KolorObrysu;
    case TBlockColour::Text:
      break;
  }
  return style.KolorTekstu;
}

// The blocks a style action changes, in order; a block both current and selected comes twice,
// and a read keeps the last one.
template <typename Blocks, typename F>
int ForStyledBlocks(Blocks &blocks, int32_t current, int32_t multiSelection, F &&f) {
  int count = 0;
  if (current >= 0 && current < static_cast<int32_t>(blocks.size())) {
    f(blocks[static_cast<size_t>(current)]);
    ++count;
  }
  if (multiSelection == 1)
    for (auto &b : blocks)
      if (b.Selected) {
        f(b);
        ++count;
      }
  return count;
}

}  // namespace

TColor TWorkbenchState::BlockStyleColour(TBlockColour which) const {
  TColor colour = 0x000000;
  ForStyledBlocks(Bloki, CurrentBlock, MultiSelection, [&](const Tobj &b) { colour = ColourOf(b.Styl, which); });
  return colour;
}

bool TWorkbenchState::BlockStyleFont(std::string &name, int32_t &size) const {
  return ForStyledBlocks(Bloki, CurrentBlock, MultiSelection, [&](const Tobj &b) {
    name = b.Styl.NazwaCzcionki;
    size = b.Styl.RozmiarCzcionki;
  }) > 0;
}

void TWorkbenchState::BlockStyleChanged(int changed) {
  // Drawn first: a font gives the blocks their new sizes, which the snapshot then holds.
  host_->RenderScreen();
  if (changed) {
    ComputeDocumentExtents();
    PushUndoSnapshot();
  }
}

int TWorkbenchState::SetBlockStyleColour(TBlockColour which, TColor colour) {
  const int changed =
      ForStyledBlocks(Bloki, CurrentBlock, MultiSelection, [&](Tobj &b) { ColourOf(b.Styl, which) = colour; });
  BlockStyleChanged(changed);
  return changed;
}

int TWorkbenchState::SetBlockStyleFont(const std::string &name, int32_t size) {
  const int changed = ForStyledBlocks(Bloki, CurrentBlock, MultiSelection, [&](Tobj &b) {
    b.Styl.NazwaCzcionki = name;
    b.Styl.RozmiarCzcionki = size;
  });
  BlockStyleChanged(changed);
  return changed;
}

}  // namespace quilo
