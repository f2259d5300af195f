// Storage of the algorithm's variables: every variable is a tree of value cells, so a plain
// variable, a vector and a matrix are one structure reached by index paths of different length.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
// without children pays one pointer; chunk memory is touched only as cells are made. The first
// chunk can be made as large as a DIM asks for, so the elements of a dimensioned array lie in
// one block and are reached with one comparison.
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
  // The element when i < Count(), otherwise null.
  TInstancjaZmiennej *Find(int32_t i) {
    if (!store_ || static_cast<uint32_t>(i) >= static_cast<uint32_t>(store_->count)) return nullptr;
    return &(*this)[i];
  }
  // Grows to exactly n entries (never shrinks); new entries are fresh cells. A list that has no
  // chunk yet makes its first one large enough for `expected` entries.
  void GrowTo(int32_t n, int32_t expected = 0);
  // Makes room for n entries in the first chunk when the list has no other chunk yet; the cells
  // made so far then move there. True when they moved (pointers to them are stale).
  bool Reserve(int32_t n);
  void Clear();

 private:
  static constexpr int kFirstChunkBits = 3;  // at least 8 cells in the first chunk
  static constexpr int kMaxChunks = 28;      // more than any 32-bit index needs
  struct Store {
    int32_t count = 0;
    int32_t firstBits = kFirstChunkBits;  // chunk k holds (1 << firstBits) << k cells
    TInstancjaZmiennej *chunks[kMaxChunks] = {};
  };
  static void Locate(const Store &s, int32_t i, size_t &chunk, size_t &offset) {
    const int bits = s.firstBits;
    if (static_cast<uint32_t>(i) < (uint32_t{1} << bits)) {
      chunk = 0;
      offset = static_cast<size_t>(i);
      return;
    }
    uint32_t q = (static_cast<uint32_t>(i) >> bits) + 1;
    chunk = static_cast<size_t>(std::bit_width(q) - 1);
    offset = static_cast<size_t>(i) - ((size_t{1} << (chunk + bits)) - (size_t{1} << bits));
  }
  Store *store_ = nullptr;
};

// One cell: eight bytes while it has no children, so the cells of a vector cost no more than
// their values. A cell that gets children keeps them, with its value, in a block of its own;
// its value then moves there once, and pointers to the old place go stale (the owner's
// VariableGeneration tells).
class TInstancjaZmiennej {
 public:
  TInstancjaZmiennej() = default;
  TInstancjaZmiennej(const TInstancjaZmiennej &) = delete;
  TInstancjaZmiennej &operator=(const TInstancjaZmiennej &) = delete;
  ~TInstancjaZmiennej() {
    if (IsInner()) delete Inner();
  }

  Variant &Value() { return IsInner() ? Inner()->value : word_; }
  const Variant &Value() const { return IsInner() ? Inner()->value : word_; }
  // Element i-1 is the cell of index i one level down; empty until the cell gets children.
  const TCellList &Children() const { return IsInner() ? Inner()->children : NoChildren(); }
  TCellList *ChildList() { return IsInner() ? &Inner()->children : nullptr; }
  // Child i (0-based) when it exists.
  TInstancjaZmiennej *Child(int32_t i) { return IsInner() ? Inner()->children.Find(i) : nullptr; }
  // The child list, made on first use; true in `moved` when the value moved for it.
  TCellList &MakeChildren(bool &moved);

 private:
  friend class TCellList;
  struct InnerCell {
    TCellList children;
    Variant value;
  };
  bool IsInner() const { return (word_.bits_ >> 48) == (Variant::kCellTag >> 48); }
  InnerCell *Inner() const {
    return reinterpret_cast<InnerCell *>(static_cast<uintptr_t>(word_.bits_ & Variant::kPayload));
  }
  // Hands the cell's contents to a fresh cell at another place; `from` is left empty.
  static void Relocate(TInstancjaZmiennej &to, TInstancjaZmiennej &from) {
    to.word_.bits_ = from.word_.bits_;
    from.word_.bits_ = Variant::kEmpty;
  }
  static const TCellList &NoChildren();

  Variant word_;  // the value, or the marked address of the InnerCell
};

static_assert(sizeof(TInstancjaZmiennej) == sizeof(Variant));

class Tzmienna : public TObject {
 public:
  explicit Tzmienna(TKompilatorVX *owner);
  ~Tzmienna() override;

  // The cell named by Path[0..Last]; grows arrays when dynamic arrays are on, otherwise
  // reports the index beyond the end and hands out the owner's spare cell. `expected`, when
  // given, holds for each level the size a new list there is going to reach.
  TInstancjaZmiennej *GetInstance(const int32_t *path, int32_t last, const int32_t *expected = nullptr);
  TInstancjaZmiennej *GetInstance(const std::vector<int32_t> &path) {
    return GetInstance(path.data(), static_cast<int32_t>(path.size()) - 1);
  }
  // Path[0..Last] only: a longer path serves for its leading levels too.
  TInstancjaZmiennej *GetInstance(const std::vector<int32_t> &path, int32_t last) {
    if (last >= static_cast<int32_t>(path.size())) last = static_cast<int32_t>(path.size()) - 1;
    return GetInstance(path.data(), last);
  }
  // Element 1, the cell that a plain use of the name stands for.
  TInstancjaZmiennej *First() {
    if (TInstancjaZmiennej *first = Root ? Root->Child(0) : nullptr) return first;
    static const int32_t one = 1;
    return GetInstance(&one, 0);
  }
  // Frees the whole cell tree, Root included; the next GetInstance starts a new one. Decoded
  // commands keep a variable's root cell, so they are told through the owner's generation.
  void FreeInstances();

  std::string Name;
  TInstancjaZmiennej *Root = nullptr;  // owned
  TKompilatorVX *Owner = nullptr;
  int64_t CellCount = 0;  // cells below Root
};

// The variables' names by their spelling with A-Z taken as a-z: each leads to the table indices
// of the names spelt so, in table order. Under either case rule a name can only be found among
// these, so a declaration looks at them instead of the whole table.
class TVariableNames {
 public:
  // The indices of the names equal to `name` but for ASCII letter case; null when there are none.
  const std::vector<int32_t> *Similar(std::string_view name) const;
  void Add(std::string_view name, int32_t index);
  void Clear() {
    groups_.clear();
    count_ = 0;
  }
  int32_t Count() const { return count_; }

 private:
  std::unordered_map<std::string, std::vector<int32_t>> groups_;
  int32_t count_ = 0;
};

inline TInstancjaZmiennej &TCellList::operator[](int32_t i) {
  size_t c, o;
  Locate(*store_, i, c, o);
  return store_->chunks[c][o];
}

inline const TInstancjaZmiennej &TCellList::operator[](int32_t i) const {
  size_t c, o;
  Locate(*store_, i, c, o);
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
