// Flowchart blocks for tests: kind, text and links as the interpreter reads them, then only the
// place, size and look a test looks at; every other field keeps Tobj's default.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "language/BlockRecords.h"

namespace quilo::test {

// A Tobj with chained setters, so it goes wherever a block does.
struct BlockBuilder : Tobj {
  BlockBuilder At(int32_t x, int32_t y) const {
    BlockBuilder b = *this;
    b.X = x;
    b.Y = y;
    return b;
  }
  BlockBuilder Linked(int32_t link1, int32_t link2 = -1) const {
    BlockBuilder b = *this;
    b.Link1 = link1;
    b.Link2 = link2;
    return b;
  }
  BlockBuilder Sized(int32_t width, int32_t height) const {
    BlockBuilder b = *this;
    b.Width = width;
    b.Height = height;
    return b;
  }
  BlockBuilder Fill(TColor colour) const {
    BlockBuilder b = *this;
    b.Styl.KolorWypelnienia = colour;
    return b;
  }
  BlockBuilder Font(std::string name, int32_t size) const {
    BlockBuilder b = *this;
    b.Styl.NazwaCzcionki = std::move(name);
    b.Styl.RozmiarCzcionki = size;
    return b;
  }
  // Another text with this block's kind, place, size and look.
  BlockBuilder Text(std::string kod) const {
    BlockBuilder b = *this;
    b.Kod = std::move(kod);
    return b;
  }
  // Another kind and text with this block's place, size and look: a test's blocks share one look.
  BlockBuilder Of(int32_t kind, std::string kod) const {
    BlockBuilder b = *this;
    b.Kind = kind;
    b.Kod = std::move(kod);
    return b;
  }
};

inline BlockBuilder Block(int32_t kind, std::string kod = {}, int32_t link1 = -1, int32_t link2 = -1,
                          uint8_t noYes = 1) {
  BlockBuilder b;
  b.Kind = kind;
  b.Kod = std::move(kod);
  b.Link1 = link1;
  b.Link2 = link2;
  b.NoYes = noYes;
  return b;
}

}  // namespace quilo::test
