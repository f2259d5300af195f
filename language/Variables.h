// Storage of the algorithm's variables: every variable is a tree of value cells, so a plain
// variable, a vector and a matrix are one structure reached by index paths of different length.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/NodeText.h"
#include "language/Variant.h"

namespace quilo {

class TKompilatorVX;

// The base of the objects that events name as their sender.
// What a handler is told sent an event: only ever compared, never deleted through, so it adds
// nothing to a command's size.
class TObject {
 protected:
  ~TObject() = default;
};

// At most this many cells in one variable; a larger index or DIM is a run-time error.
inline constexpr int64_t kMaxCellsPerVariable = 16777216;

class TInstancjaZmiennej;

// The child list of a cell. Cells live in chunks that double in size, so a cell never moves
// once made and growing by one element costs amortised O(1) without copying any cell. A list
// made for one entry keeps it inside itself, so a plain variable needs no chunk; when such a
// list grows, its first entry stays there and the others go into chunks as in any list, the
// first of which is then the one reached with one comparison. The pointers to the later chunks
// take only as many places as there are chunks. The first chunk can be made as large as a DIM
// asks for, so the elements of a dimensioned array lie in one block. A list can also take a cell
// that lies elsewhere as its first chunk, of one cell.
class TCellList {
 public:
  TCellList() = default;
  TCellList(const TCellList &) = delete;
  TCellList &operator=(const TCellList &) = delete;
  ~TCellList() { Clear(); }

  int32_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // 0-based; the caller keeps i < Count().
  TInstancjaZmiennej &operator[](int32_t i);
  const TInstancjaZmiennej &operator[](int32_t i) const;
  // The element when i < Count(), otherwise null.
  TInstancjaZmiennej *Find(int32_t i) {
    if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(count_)) return nullptr;
    return &(*this)[i];
  }
  // Grows to exactly n entries (never shrinks); new entries are fresh cells. A list that has no
  // chunk yet makes its first one large enough for `expected` entries.
  void GrowTo(int32_t n, int32_t expected = 0);
  // Makes room for n entries in one block when the list has no other chunk yet; the cells made
  // so far then move there. True when they moved (pointers to them are stale).
  bool Reserve(int32_t n);
  // Makes an empty list hold `cell`, which lies elsewhere and stays there, as its entry 0: a
  // first chunk of one cell. It remains entry 0 when the list grows, and Clear leaves it empty.
  void Adopt(TInstancjaZmiennej *cell);
  void Clear();

 private:
  static constexpr int kFirstChunkBits = 3;  // at least 8 cells in a chunk of its own
  // Entry j of the chunks (the entries after the one kept aside, if any): chunk k holds
  // (1 << firstBits_) << k cells.
  static void Locate(int bits, uint32_t j, size_t &chunk, size_t &offset) {
    const uint32_t q = (j >> bits) + 1;
    chunk = static_cast<size_t>(std::bit_width(q) - 1);
    offset = static_cast<size_t>(j) - ((size_t{1} << (chunk + bits)) - (size_t{1} << bits));
  }
  TInstancjaZmiennej &Later(uint32_t j) const;
  TInstancjaZmiennej *One() const {
    return reinterpret_cast<TInstancjaZmiennej *>(const_cast<unsigned char *>(one_));
  }
  void AddChunk(size_t chunk);
  static TInstancjaZmiennej *NewChunk(int bits);
  static int ChunkBits(int32_t n);  // of a chunk of its own for n cells

  TInstancjaZmiennej *first_ = nullptr;  // chunk 0: One(), or a block of its own
  TInstancjaZmiennej **later_ = nullptr;  // chunks 1.. at later_[k - 1], as many as are made
  int32_t count_ = 0;
  uint8_t firstBits_ = 0;
  uint8_t chunks_ = 0;  // chunks made, the first included
  uint8_t aside_ = 0;   // 1 when entry 0 is One() and the chunks hold the entries after it
  uint8_t adopted_ = 0;  // 1 when first_ is an adopted cell, which the list does not free
  alignas(8) unsigned char one_[8];  // the entry of a list made for one entry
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
  friend class Tzmienna;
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
  // Makes the cell lead to `inner`, which someone else owns (the cell never deletes it), or
  // lets go of it again.
  void Borrow(InnerCell *inner) {
    word_.bits_ = Variant::kCellTag | (reinterpret_cast<uintptr_t>(inner) & Variant::kPayload);
  }
  void GiveBack() { word_.bits_ = Variant::kEmpty; }

  Variant word_;  // the value, or the marked address of the InnerCell
};

static_assert(sizeof(TInstancjaZmiennej) == sizeof(Variant));

// A variable: its name and its tree of cells. A plain variable is its name and its one cell: the
// root, its list of elements and the cell count are made the first time the variable needs more
// (another element, an element's children, its root), and the list then takes the plain cell as
// its element 1 where it lies. So element 1 and the list of elements never move for as long as
// the variable exists, apart from the moves the owner's VariableGeneration tells of.
class Tzmienna {
 public:
  explicit Tzmienna(TKompilatorVX *owner) noexcept : Owner(owner) {}
  ~Tzmienna();
  Tzmienna(const Tzmienna &) = delete;
  Tzmienna &operator=(const Tzmienna &) = delete;

  // The cell named by Path[0..Last]; grows arrays when dynamic arrays are on, otherwise
  // reports the index beyond the end and hands out the owner's spare cell. `expected`, when
  // given, holds for each level the size a new list there is going to reach.
  TInstancjaZmiennej *GetInstance(const int32_t *path, int32_t last, const int32_t *expected = nullptr) {
    if (!tree_ && last == 0 && path[0] == 1) return &plain_;
    return GetInTree(path, last, expected);
  }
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
    if (TInstancjaZmiennej *first = FirstCell()) return first;
    static const int32_t one = 1;
    return GetInstance(&one, 0);
  }
  // Element 1 when it exists; makes nothing.
  TInstancjaZmiennej *FirstCell() {
    if (!tree_) return &plain_;
    return tree_->hasCells ? tree_->root.children.Find(0) : nullptr;
  }
  // The root cell while the variable has its cells, otherwise null.
  TInstancjaZmiennej *Root() {
    if (!tree_) MakeTree();
    return tree_->hasCells ? &tree_->rootCell : nullptr;
  }
  // The root's list of elements, null while the cells are freed. It stays where it is for as long
  // as the variable exists.
  TCellList *Elements();
  // For reading without making anything: true while the variable has its cells; then either
  // `root` or, for a plain variable, `only` (its one element) is set and the other is null.
  bool Cells(const TInstancjaZmiennej *&root, const TInstancjaZmiennej *&only) const {
    root = tree_ && tree_->hasCells ? &tree_->rootCell : nullptr;
    only = tree_ ? nullptr : &plain_;
    return root || only;
  }
  // Cells below the root.
  int64_t CellCount() const { return tree_ ? tree_->cellCount : 1; }
  // Frees the whole cell tree; Root() is null until the next GetInstance starts a new one.
  // Decoded commands keep a variable's cells, so they are told through the owner's generation.
  void FreeInstances();

  TNodeText Name;
  TKompilatorVX *Owner = nullptr;

 private:
  struct Tree {
    TInstancjaZmiennej rootCell;  // always leads to root
    TInstancjaZmiennej::InnerCell root;
    int64_t cellCount = 0;
    bool hasCells = true;
  };
  void MakeTree();
  TInstancjaZmiennej *GetInTree(const int32_t *path, int32_t last, const int32_t *expected);

  TInstancjaZmiennej plain_;  // element 1, adopted by the tree's list once there is one
  Tree *tree_ = nullptr;
};

// The variables by index. They lie in chunks that never move, so a variable and its cells keep
// their places for as long as the table holds it. The first chunks double in size, from 16
// variables to 4096, and the later ones all hold 4096.
class TVariableTable {
 public:
  TVariableTable() = default;
  TVariableTable(const TVariableTable &) = delete;
  TVariableTable &operator=(const TVariableTable &) = delete;
  ~TVariableTable() { clear(); }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The caller keeps i < size().
  Tzmienna *operator[](size_t i) const {
    size_t chunk, offset;
    Locate(i, chunk, offset);
    return &chunks_[chunk][offset];
  }
  Tzmienna *back() const { return (*this)[count_ - 1]; }
  // A new variable at the end, with its one empty cell.
  Tzmienna &Add(TKompilatorVX *owner);
  void clear();

 private:
  static constexpr int kFirstBits = 4;
  static constexpr size_t kDoublings = 8;  // chunks 0..8 double, the later ones are as chunk 8
  static constexpr size_t kDoubled = ((size_t{2} << kDoublings) - 1) << kFirstBits;  // their entries
  static constexpr int kLastBits = kFirstBits + static_cast<int>(kDoublings);
  static void Locate(size_t i, size_t &chunk, size_t &offset) {
    if (i < kDoubled) [[likely]] {
      chunk = static_cast<size_t>(std::bit_width((i >> kFirstBits) + 1) - 1);
      offset = i - (((size_t{1} << chunk) - 1) << kFirstBits);
    } else {
      chunk = kDoublings + 1 + ((i - kDoubled) >> kLastBits);
      offset = (i - kDoubled) & ((size_t{1} << kLastBits) - 1);
    }
  }

  std::vector<Tzmienna *> chunks_;
  size_t count_ = 0;
};

// The variables' names by their spelling with A-Z taken as a-z. Under either case rule a name can
// only be found among those spelt alike, so a declaration looks at them instead of the whole
// table. The index holds numbers only: open addressing on the folded spelling, one slot for each
// index, compared against the table's names. The indices spelt alike lie in table order along
// their run of slots, as each was put after the ones before it.
class TVariableNames {
 public:
  using Table = TVariableTable;
  // The first index of the names equal to `name` but for ASCII letter case; -1 when there are
  // none. `at` keeps the place for Next.
  int32_t First(std::string_view name, const Table &table, size_t &at) const;
  // The next index spelt as `name`, after the one found at `at`, or -1.
  int32_t Next(std::string_view name, const Table &table, size_t &at) const;
  // Takes in table[Count()], the next name of the table.
  void Add(const Table &table);
  void Clear();
  int32_t Count() const { return count_; }

 private:
  static uint64_t Hash(std::string_view name);
  // From slot `s` on: the first slot holding an index spelt as `name`, or the free one that ends the run.
  size_t Probe(std::string_view name, size_t s, const Table &table) const;
  void Put(int32_t index, const Table &table);
  void Grow(const Table &table);

  std::vector<int32_t> slots_;  // indices or -1; a power of two long
  int32_t count_ = 0;           // slots in use
};

inline TInstancjaZmiennej &TCellList::Later(uint32_t j) const {
  if (j == UINT32_MAX) [[unlikely]]
    return *One();  // entry 0 kept aside
  size_t c, o;
  Locate(firstBits_, j, c, o);
  return later_[c - 1][o];
}

inline TInstancjaZmiennej &TCellList::operator[](int32_t i) {
  const uint32_t j = static_cast<uint32_t>(i) - aside_;
  if (j < (uint32_t{1} << firstBits_)) return first_[j];
  return Later(j);
}

inline const TInstancjaZmiennej &TCellList::operator[](int32_t i) const {
  const uint32_t j = static_cast<uint32_t>(i) - aside_;
  if (j < (uint32_t{1} << firstBits_)) return first_[j];
  return Later(j);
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
