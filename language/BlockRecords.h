// Flowchart blocks and breakpoints: what a document holds and the compiler reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quilo {

using TColor = uint32_t;  // Windows colour value 0x00BBGGRR

// The compiler's program counter once no command is current: the program ended or never ran.
inline constexpr int32_t kProgramEnded = 0x3FFFFFFF;

enum TBlockKind : int32_t {
  bkStart = 1,
  bkKoniec = 2,
  bkPrzetwarzanie = 3,
  bkWarunek = 4,
  bkWezel = 5,
  bkWeWY = 6,
  bkNotatka = 7,
};

struct TObjStyl {
  TColor KolorWypelnienia = 0;
  TColor KolorObrysu = 0;
  TColor KolorTekstu = 0;
  uint8_t Flag1 = 0;
  uint8_t Flag2 = 0;
  uint8_t Flag3 = 0;
  std::string NazwaCzcionki;
  int32_t RozmiarCzcionki = 0;
};

struct Tobj {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Kind = 0;
  TObjStyl Styl;
  std::string Kod;  // code page 1250, lines separated by CR LF
  int32_t Link1 = -1;
  int32_t Link2 = -1;
  uint8_t NoYes = 0;
  bool Selected = false;  // editor state only, never stored
};

using TBlockArray = std::vector<Tobj>;

struct TBreakPoint {
  int32_t BlockIndex = 0;
  int32_t Line = 1;
  bool Enabled = true;
  bool Conditional = false;
  std::string Condition = "1";  // at most 255 characters
  bool StopOnEntry = false;
};

// Shared by reference: the compiler keeps the array it was given, so toggling an element is
// seen by a running program, while a document that grows or shrinks its array makes a new one
// (see WithAdded / WithRemoved) and the compiled program keeps the old elements.
using TBreakPointArray = std::shared_ptr<std::vector<TBreakPoint>>;

inline TBreakPointArray MakeBreakPointArray(std::vector<TBreakPoint> items = {}) {
  return std::make_shared<std::vector<TBreakPoint>>(std::move(items));
}

inline TBreakPointArray WithAdded(const TBreakPointArray &a, const TBreakPoint &bp) {
  auto r = MakeBreakPointArray(a ? *a : std::vector<TBreakPoint>{});
  r->push_back(bp);
  return r;
}

inline TBreakPointArray WithRemoved(const TBreakPointArray &a, size_t index) {
  auto r = MakeBreakPointArray(a ? *a : std::vector<TBreakPoint>{});
  if (index < r->size()) r->erase(r->begin() + static_cast<std::ptrdiff_t>(index));
  return r;
}

}  // namespace quilo
