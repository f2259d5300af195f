// Storage of the algorithm's variables: every variable is a tree of value cells, so a plain
// variable, a vector and a matrix are one structure reached by index paths of different length.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/Variant.h"

namespace quilo {

class TKompilatorVX;

// The base of the objects that events name as their sender.
class TObject {
 public:
  virtual ~TObject() = default;
};

// At most this many cells in one variable; a larger index or DIM is a run-time error.
inline constexpr int64_t kMaxCellsPerVariable = 16777216;

class TInstancjaZmiennej;

// The child list of a cell. Cells live in chunks that double in size, so a cell never moves
// once made and growing by one element costs amortised O(1) without copying any cell. A cell
// without children pays one pointer; chunk memory is touched only as cells are made.
class TCellList {
 public:
  TCellList() = default;
  TCellList(const TCellList &) = delete;
  TCellList &operator=(const TCellList &) = delete;
  ~TCellList() { Clear(); }

  int32_t Count() const { return store_ ? store_->count : 0; }
  bool Empty() const { return !store_ || store_->count == 0; }
  // 0-based; the caller keeps i < Count().
  TInstancjaZmiennej &operator[](int32_t i);
  const TInstancjaZmiennej &operator[](int32_t i) const;
  // Grows to exactly n entries (never shrinks); new entries are fresh cells.
  void GrowTo(int32_t n);
  void Clear();

 private:
  static constexpr int kFirstChunkBits = 3;  // chunk k holds 8 << k cells
  static constexpr int kMaxChunks = 28;      // more than any 32-bit index needs
  static void Locate(int32_t i, size_t &chunk, size_t &offset) {
    uint32_t q = (static_cast<uint32_t>(i) >> kFirstChunkBits) + 1;
    chunk = static_cast<size_t>(std::bit_width(q) - 1);
    offset = static_cast<size_t>(i) - ((size_t{1} << (chunk + kFirstChunkBits)) - (size_t{1} << kFirstChunkBits));
  }
  struct Store {
    int32_t count = 0;
    TInstancjaZmiennej *chunks[kMaxChunks] = {};
  };
  Store *store_ = nullptr;
};

class TInstancjaZmiennej {
 public:
  TCellList Children;  // element i-1 is the cell of index i one level down
  Variant Value;
};

class Tzmienna : public TObject {
 public:
  explicit Tzmienna(TKompilatorVX *owner);
  ~Tzmienna() override;

  // The cell named by Path[0..Last]; grows arrays when dynamic arrays are on, otherwise
  // reports the index beyond the end and hands out the owner's spare cell.
  TInstancjaZmiennej *GetInstance(const int32_t *path, int32_t last);
  TInstancjaZmiennej *GetInstance(const std::vector<int32_t> &path) {
    return GetInstance(path.data(), static_cast<int32_t>(path.size()) - 1);
  }
  // Element 1, the cell that a plain use of the name stands for.
  TInstancjaZmiennej *First() {
    if (Root && !Root->Children.Empty()) return &Root->Children[0];
    static const int32_t one = 1;
    return GetInstance(&one, 0);
  }
  void FreeInstances();

  std::string Name;
  TInstancjaZmiennej *Root = nullptr;  // owned
  TKompilatorVX *Owner = nullptr;
  int64_t CellCount = 0;  // cells below Root
};

inline TInstancjaZmiennej &TCellList::operator[](int32_t i) {
  size_t c, o;
  Locate(i, c, o);
  return store_->chunks[c][o];
}

inline const TInstancjaZmiennej &TCellList::operator[](int32_t i) const {
  size_t c, o;
  Locate(i, c, o);
  return store_->chunks[c][o];
}

// Text of one cell and everything below it: lists in brackets, reals as "0.0000", "?" for
// the empty value itself and "0" for values equal to it.
// Never throws: when memory does not hold the whole text, the shown part (below), marked.
std::string ValueText(const TInstancjaZmiennej *cell) noexcept;

// A variable's text as the variable list and the runner show it: at most this many characters,
// followed by the mark when the text is longer.
inline constexpr size_t kShownVariableTextLimit = 65536;
inline constexpr const char *kCutTextMark = " ... [cut]";

}  // namespace quilo
