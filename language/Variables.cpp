#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <new>
#include <utility>

#include "language/DecimalSeparator.h"
#include "language/KompilatorVX.h"
#include "language/ValueRules.h"
#include "language/text/Cp1250.h"
#include "language/text/NumberFormat.h"

namespace quilo {

namespace {

constexpr const char *kMsgIndexOutOfBound = "Array index out of bound (dynamic arrays are turned off)";
constexpr const char *kMsgArrayTooLarge = "Array too large: more than 16777216 cells in one variable.";
constexpr const char *kMsgListSyntax = "Syntax error while trying to assign to an array.";
// Deeper value lists are refused as a syntax error: the cell tree and its text are walked
// recursively.
constexpr int32_t kMaxListDepth = 256;

// An item that is no value is quoted in the error by its start only: an answer of many megabytes
// is not repeated whole on the error list.
constexpr size_t kQuotedItemLimit = 256;

std::string QuotedItem(const std::string &item) {
  if (item.size() <= kQuotedItemLimit) return item;
  return item.substr(0, kQuotedItemLimit) + kCutTextMark;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool ValidName(const std::string &name) {
  size_t end = name.find('[');
  if (end == std::string::npos) end = name.size();
  for (size_t i = 0; i < end; ++i)
    if (!IsNameChar(name[i])) return false;
  return name.empty() || !(name[0] >= '0' && name[0] <= '9');
}

}  // namespace

// ---- TCellList ----

static_assert(sizeof(TInstancjaZmiennej) == 8 && alignof(TInstancjaZmiennej) <= 8);

void TCellList::Clear() {
  if (!chunks_) return;
  for (int32_t i = 0; i < count_; ++i) (*this)[i].~TInstancjaZmiennej();
  if (adopted_) new (first_) TInstancjaZmiennej;  // its owner still has it
  else if (first_ != One()) ::operator delete(first_);
  for (size_t k = 1; k < chunks_; ++k) ::operator delete(later_[k - 1]);
  std::free(later_);
  first_ = nullptr;
  later_ = nullptr;
  count_ = 0;
  firstBits_ = 0;
  chunks_ = 0;
  aside_ = 0;
  adopted_ = 0;
}

void TCellList::Adopt(TInstancjaZmiennej *cell) {
  if (chunks_) return;
  adopted_ = 1;
  first_ = cell;
  firstBits_ = 0;  // the chunks after it hold 2, 4, 8, ... cells
  chunks_ = 1;
  count_ = 1;
}

TInstancjaZmiennej *TCellList::NewChunk(int bits) {
  return static_cast<TInstancjaZmiennej *>(::operator new((size_t{1} << bits) * sizeof(TInstancjaZmiennej)));
}

void TCellList::AddChunk(size_t chunk) {
  // Room for the pointer first: a failed allocation of the chunk leaves the list as it was.
  auto **later = static_cast<TInstancjaZmiennej **>(std::realloc(later_, chunk * sizeof(TInstancjaZmiennej *)));
  if (!later) throw std::bad_alloc();
  later_ = later;
  later_[chunk - 1] = NewChunk(static_cast<int>(chunk) + firstBits_);
  chunks_ = static_cast<uint8_t>(chunk + 1);
}

int TCellList::ChunkBits(int32_t n) {
  return std::max(kFirstChunkBits, n <= 1 ? 0 : static_cast<int>(std::bit_width(static_cast<uint32_t>(n - 1))));
}

void TCellList::GrowTo(int32_t n, int32_t expected) {
  if (n <= count_) return;
  if (firstBits_ == 0 && !adopted_) {  // no chunk yet, or only the entry kept inside
    const int32_t wanted = std::max(n, expected);
    if (!chunks_ && wanted <= 1) {
      first_ = One();
    } else {
      // A list made for one entry that grows keeps that entry, and the others go into chunks.
      const bool aside = chunks_ != 0;
      const int bits = ChunkBits(wanted - aside);
      first_ = NewChunk(bits);
      firstBits_ = static_cast<uint8_t>(bits);
      aside_ = aside;
    }
    chunks_ = 1;
  }
  for (int32_t i = count_; i < n; ++i) {
    const uint32_t j = static_cast<uint32_t>(i) - aside_;  // i > 0 while an entry is aside
    TInstancjaZmiennej *cell;
    if (j < (uint32_t{1} << firstBits_)) {
      cell = &first_[j];
    } else {
      size_t c, o;
      Locate(firstBits_, j, c, o);
      if (c >= chunks_) AddChunk(c);
      cell = &later_[c - 1][o];
    }
    new (cell) TInstancjaZmiennej;
    count_ = i + 1;  // counted one by one: a failed allocation leaves a consistent list
  }
}

bool TCellList::Reserve(int32_t n) {
  if (chunks_ != 1) return false;
  if (!aside_ && static_cast<uint32_t>(n) <= (uint32_t{1} << firstBits_)) return false;
  const int bits = ChunkBits(std::max(n, count_));
  TInstancjaZmiennej *chunk = NewChunk(bits);
  for (int32_t i = 0; i < count_; ++i) {
    TInstancjaZmiennej &old = (*this)[i];
    TInstancjaZmiennej::Relocate(*new (&chunk[i]) TInstancjaZmiennej, old);
    old.~TInstancjaZmiennej();
  }
  if (adopted_) new (first_) TInstancjaZmiennej;  // emptied by the move; its owner still has it
  else if (first_ != One()) ::operator delete(first_);
  first_ = chunk;
  firstBits_ = static_cast<uint8_t>(bits);
  aside_ = 0;
  adopted_ = 0;
  return true;
}

// ---- TInstancjaZmiennej ----

TCellList &TInstancjaZmiennej::MakeChildren(bool &moved) {
  moved = !IsInner();
  if (moved) {
    auto *inner = new InnerCell;
    inner->value = std::move(word_);
    word_.bits_ = Variant::kCellTag | (reinterpret_cast<uintptr_t>(inner) & Variant::kPayload);
  }
  return Inner()->children;
}

const TCellList &TInstancjaZmiennej::NoChildren() {
  static const TCellList none{};
  return none;
}

// ---- Tzmienna ----

Tzmienna::~Tzmienna() {
  if (!tree_) return;
  tree_->rootCell.GiveBack();
  delete tree_;  // its list leaves plain_ empty
}

void Tzmienna::MakeTree() {
  auto *tree = new Tree;
  tree->rootCell.Borrow(&tree->root);
  tree->root.children.Adopt(&plain_);
  tree->cellCount = 1;
  tree_ = tree;
}

TCellList *Tzmienna::Elements() {
  if (!tree_) MakeTree();
  return tree_->hasCells ? &tree_->root.children : nullptr;
}

void Tzmienna::FreeInstances() {
  if (!tree_) MakeTree();
  tree_->root.children.Clear();
  tree_->root.value.Clear();
  tree_->hasCells = false;
  tree_->cellCount = 0;
  if (Owner) ++Owner->VariableGeneration;
}

TInstancjaZmiennej *Tzmienna::GetInTree(const int32_t *path, int32_t last, const int32_t *expected) {
  if (!tree_) MakeTree();
  tree_->hasCells = true;
  int64_t &cellCount = tree_->cellCount;
  TInstancjaZmiennej *cell = &tree_->rootCell;
  for (int32_t k = 0; k <= last; ++k) {
    int32_t i = path[k];
    if (i < 1) return Owner->FallbackInstance.get();  // callers reject these first
    TCellList *list = cell->ChildList();
    const int32_t count = list ? list->Count() : 0;
    if (count < i) {
      if (!Owner->DynamiczneTablice) {
        Owner->RunTimeError(kMsgIndexOutOfBound);
        return Owner->FallbackInstance.get();
      }
      int64_t added = int64_t{i} - count;
      if (cellCount + added > kMaxCellsPerVariable) {
        Owner->RunTimeError(kMsgArrayTooLarge);
        return Owner->FallbackInstance.get();
      }
      if (!list) {
        bool moved;
        list = &cell->MakeChildren(moved);
        if (moved) ++Owner->VariableGeneration;
      } else if (count == 0) {
        // The variable's first cells: decoded commands may have been made while it had none.
        ++Owner->VariableGeneration;
      }
      list->GrowTo(i, expected ? expected[k] : 0);
      cellCount += added;
    }
    cell = &(*list)[i - 1];
  }
  return cell;
}

// ---- value texts ----

namespace {

// Stops, with false, once out holds limit characters: a huge text is never copied whole.
bool AppendCellText(std::string &out, const TInstancjaZmiennej *cell, size_t limit) {
  if (!cell) return true;  // a variable whose cells were freed
  auto put = [&](char c) {
    if (out.size() >= limit) return false;
    out += c;
    return true;
  };
  const TCellList &children = cell->Children();
  if (!children.Empty()) {
    if (!put('(')) return false;
    for (int32_t i = 0; i < children.Count(); ++i) {
      if (i && !put(',')) return false;
      if (!AppendCellText(out, &children[i], limit)) return false;
    }
    return put(')');
  }
  const Variant &v = cell->Value();
  if (v.IsEmpty()) return put('?');
  if (ValuesEqual(v, Variant())) return put('0');
  if (v.IsText()) {
    const std::string &text = v.Text();
    const size_t room = limit - std::min(limit, out.size());
    out.append(text, 0, std::min(room, text.size()));
    return text.size() <= room;
  }
  const size_t before = out.size();
  if (v.IsReal()) out += FormatFixed4(v.Real(), DecimalSeparator());
  else AppendValueText(out, v);
  if (out.size() - before > limit - std::min(limit, before)) {
    out.resize(std::max(before, limit));
    return false;
  }
  return true;
}

// One element on every level below `element`, and a real at the bottom.
bool SingleReal(const TInstancjaZmiennej *element) {
  const TInstancjaZmiennej *leaf = element;
  for (; !leaf->Children().Empty(); leaf = &leaf->Children()[0])
    if (leaf->Children().Count() != 1) return false;
  return leaf->Value().IsReal();
}

// A variable's cells as AppendCellText writes a root; a plain variable's one cell stands as the
// root's only element. `singleReal`: one real on every level, whose regional decimal comma does
// not make it an array, so the outer brackets go as they do with a decimal point.
bool AppendVariableText(std::string &out, const Tzmienna &var, size_t limit, bool &singleReal) {
  const TInstancjaZmiennej *root, *only;
  singleReal = false;
  if (!var.Cells(root, only)) return true;
  if (root) {
    singleReal = root->Children().Count() == 1 && SingleReal(&root->Children()[0]);
    return AppendCellText(out, root, limit);
  }
  singleReal = SingleReal(only);
  if (out.size() >= limit) return false;
  out += '(';
  if (!AppendCellText(out, only, limit)) return false;
  if (out.size() >= limit) return false;
  out += ')';
  return true;
}

}  // namespace

std::string ValueText(const TInstancjaZmiennej *cell) noexcept {
  std::string out;
  if (!cell) return out;
  try {
    AppendCellText(out, cell, std::string::npos);
  } catch (...) {
    // Out of memory: the part that the variable list would show, marked.
    try {
      std::string part;
      if (!AppendCellText(part, cell, kShownVariableTextLimit)) part += kCutTextMark;
      return part;
    } catch (...) {
      return std::string();
    }
  }
  return out;
}

// ---- TVariableTable ----

Tzmienna &TVariableTable::Add(TKompilatorVX *owner) {
  size_t chunk, offset;
  Locate(count_, chunk, offset);
  if (chunk == chunks_.size()) {
    chunks_.reserve(chunk + 1);  // a failed allocation leaves the table as it was
    const size_t n = size_t{1} << (kFirstBits + static_cast<int>(std::min(chunk, kDoublings)));
    chunks_.push_back(static_cast<Tzmienna *>(::operator new(n * sizeof(Tzmienna))));
  }
  Tzmienna *v = new (&chunks_[chunk][offset]) Tzmienna(owner);
  ++count_;
  return *v;
}

void TVariableTable::clear() {
  for (size_t i = count_; i-- > 0;) (*this)[i]->~Tzmienna();
  count_ = 0;
  for (Tzmienna *chunk : chunks_) ::operator delete(chunk);
  std::vector<Tzmienna *>().swap(chunks_);
}

// ---- TVariableNames ----

namespace {

bool SameSpelling(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

uint64_t TVariableNames::Hash(std::string_view name) {
  uint64_t h = 0xcbf29ce484222325u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 0x100000001b3u;
  // FNV's low bits mix poorly, and the slot is taken from them.
  h ^= h >> 32;
  h *= 0x9e3779b97f4a7c15u;
  return h ^ (h >> 29);
}

size_t TVariableNames::Probe(std::string_view name, size_t s, const Table &table) const {
  const size_t mask = slots_.size() - 1;
  for (;; s = (s + 1) & mask) {
    const int32_t index = slots_[s];
    if (index < 0 || SameSpelling(table[static_cast<size_t>(index)]->Name.view(), name)) return s;
  }
}

int32_t TVariableNames::First(std::string_view name, const Table &table, size_t &at) const {
  if (slots_.empty()) return -1;
  at = Probe(name, static_cast<size_t>(Hash(name)) & (slots_.size() - 1), table);
  return slots_[at];
}

int32_t TVariableNames::Next(std::string_view name, const Table &table, size_t &at) const {
  at = Probe(name, (at + 1) & (slots_.size() - 1), table);
  return slots_[at];
}

void TVariableNames::Put(int32_t index, const Table &table) {
  const size_t mask = slots_.size() - 1;
  size_t s = static_cast<size_t>(Hash(table[static_cast<size_t>(index)]->Name.view())) & mask;
  while (slots_[s] >= 0) s = (s + 1) & mask;
  slots_[s] = index;
}

void TVariableNames::Grow(const Table &table) {
  std::vector<int32_t>(slots_.empty() ? 16 : slots_.size() * 2, -1).swap(slots_);
  // In table order, so that names spelt alike keep it along their run.
  for (int32_t i = 0; i < count_; ++i) Put(i, table);
}

void TVariableNames::Add(const Table &table) {
  // At most three slots in four in use keeps the probes short enough for a declaration.
  if ((static_cast<size_t>(count_) + 1) * 4 > slots_.size() * 3) Grow(table);
  Put(count_, table);
  ++count_;
}

void TVariableNames::Clear() {
  std::vector<int32_t>().swap(slots_);
  count_ = 0;
}

// ---- TKompilatorVX: variables ----

int32_t TKompilatorVX::DeclareVariable(const std::string &name) {
  if (!ValidName(name)) AddError("Incorrect variable name \"" + name + "\"", AnnotatedCommand);
  int32_t count = static_cast<int32_t>(Zmienne.size());
  if (VariableNames.Count() != count) {  // the table was changed other than through here
    VariableNames.Clear();
    for (int32_t i = 0; i < count; ++i) VariableNames.Add(Zmienne);
  }
  // The names that differ only in ASCII case, in table order: the only ones either rule matches.
  size_t at = 0;
  for (int32_t i = VariableNames.First(name, Zmienne, at); i >= 0; i = VariableNames.Next(name, Zmienne, at)) {
    if (!WielkoscLiter) return i;
    const std::string_view existing = Zmienne[i]->Name.view();
    if (existing == name) return i;
    if (WarningListFull())
      ++WarningsNotListed;
    else
      AddWarning("A variable with a similar name already exists \"" + name + "\", o nazwie \"" + std::string(existing) +
                     "\". Because variable name is case sensitive",
                 AnnotatedCommand);
  }
  if (!AutoDeclare) {
    AddError("Variable " + name + "\" nie jest zadeklarowana!", AnnotatedCommand);
    return -1;
  }
  TNodeText spelling(name);
  Zmienne.Add(this).Name = std::move(spelling);  // with its one empty cell
  // Decoded commands took indices beyond the table for no variable.
  ++VariableGeneration;
  VariableNames.Add(Zmienne);
  return count;
}

int32_t TKompilatorVX::FindVariable(const std::string &name) const {
  int32_t count = static_cast<int32_t>(Zmienne.size());
  for (int32_t i = 0; i < count; ++i) {
    const std::string_view existing = Zmienne[i]->Name.view();
    if (WielkoscLiter ? existing == name : SameTextCp1250(existing, name)) return i;
  }
  return -1;
}

bool TKompilatorVX::DimInit(int32_t variableIndex, const std::vector<int32_t> &bounds) {
  if (variableIndex < 0 || variableIndex >= static_cast<int32_t>(Zmienne.size()) || bounds.empty())
    return false;
  Tzmienna &var = *Zmienne[variableIndex];
  // Refuse what cannot fit before making any cell: every level's cells are counted.
  int64_t total = 0, level = 1;
  for (int32_t b : bounds) {
    if (b < 1) return false;
    level *= b;
    total += level;
    if (level > kMaxCellsPerVariable || total > kMaxCellsPerVariable) {
      RunTimeError(kMsgArrayTooLarge);
      return false;
    }
  }
  // The elements in one block: a DIM usually follows the declaration's single cell.
  if (TCellList *list = var.Elements(); list && list->Reserve(bounds[0]))
    ++VariableGeneration;
  std::vector<int32_t> counter(bounds.size(), 1);
  const int32_t last = static_cast<int32_t>(bounds.size()) - 1;
  for (;;) {
    TInstancjaZmiennej *cell = var.GetInstance(counter.data(), last, bounds.data());
    if (cell == FallbackInstance.get()) return true;  // reported by GetInstance; cells may have changed
    cell->Value().Clear();
    size_t k = 0;
    while (k < counter.size()) {
      if (++counter[k] <= bounds[k]) break;
      for (size_t j = 0; j <= k; ++j) counter[j] = 1;
      ++k;
    }
    if (k == counter.size()) break;
  }
  return true;
}

void TKompilatorVX::AssignList(int32_t variableIndex, const std::string &textIn) {
  if (!CheckBrackets(textIn)) AddError("Brackets do not match", ProgramCounter);
  // Blanks go, except inside quotes; so do CR LF pairs.
  std::string text;
  text.reserve(textIn.size());
  bool quoted = false;
  for (size_t i = 0; i < textIn.size(); ++i) {
    char c = textIn[i];
    if (c == '\'') quoted = !quoted;
    if (c == ' ' && !quoted) continue;
    if (c == '\r' && i + 1 < textIn.size() && textIn[i + 1] == '\n') {
      ++i;
      continue;
    }
    text += c;
  }
  Tzmienna *var = variableIndex >= 0 && variableIndex < static_cast<int32_t>(Zmienne.size())
                      ? Zmienne[static_cast<size_t>(variableIndex)]
                      : nullptr;
  int32_t depth = 0;
  int32_t quotes = 0;
  std::string item;
  std::vector<int32_t> path;
  for (char c : text) {
    if (quotes % 2 == 1 && c != '\'') {
      item += c;
      continue;
    }
    if (c == '\'') {
      ++quotes;
      item += c;
      continue;
    }
    if (c == '(') {
      ++depth;
      if (depth > kMaxListDepth) {
        RunTimeError(kMsgListSyntax);
        return;
      }
      if (depth > static_cast<int32_t>(path.size())) path.push_back(1);
      continue;
    }
    if (c != ')' && c != ',') {
      item += c;
      continue;
    }
    if (c == ')') {
      --depth;
      if (depth < 0) {
        RunTimeError(kMsgListSyntax);
        return;
      }
    } else if (depth == 0) {
      RunTimeError(kMsgListSyntax);
      return;
    }
    if (!item.empty()) {
      Variant value = ParseLiteral(item);
      if (value.IsEmpty()) {
        RunTimeError("Cannot assign value:\"" + QuotedItem(item) + "\"");
        return;
      }
      if (value.IsText() && value.Text().size() > TextLengthLimit()) {
        RunTimeError(kMsgOutOfMemory);
        return;
      }
      if (var && !path.empty()) {
        TInstancjaZmiennej *cell = var->GetInstance(path);
        cell->Value() = std::move(value);
      }
    }
    if (c == ')') {
      path[depth] = 1;
    } else {
      path[depth - 1] += 1;
    }
    item.clear();
  }
}

std::string TKompilatorVX::GetVariableText(int32_t index) const noexcept {
  if (index < 0 || index >= static_cast<int32_t>(Zmienne.size())) return std::string();
  try {
    std::string text;
    bool singleReal;
    AppendVariableText(text, *Zmienne[static_cast<size_t>(index)], std::string::npos, singleReal);
    if (singleReal || text.find(',') == std::string::npos) {
      if (text.size() >= 2) text = text.substr(1, text.size() - 2);
      else text.clear();
    }
    return text;
  } catch (...) {
  }
  // Out of memory: the part that the variable list shows, marked.
  bool cut = false;
  std::string part = GetVariableText(index, kShownVariableTextLimit, cut);
  if (cut) {
    try {
      part += kCutTextMark;
    } catch (...) {
    }
  }
  return part;
}

std::string TKompilatorVX::GetVariableText(int32_t index, size_t maxLength, bool &cut) const noexcept {
  cut = false;
  if (index < 0 || index >= static_cast<int32_t>(Zmienne.size())) return std::string();
  try {
    std::string text;
    // Room for the outer brackets, which are usually dropped.
    const size_t limit = maxLength > std::string::npos - 2 ? std::string::npos : maxLength + 2;
    bool singleReal;
    cut = !AppendVariableText(text, *Zmienne[static_cast<size_t>(index)], limit, singleReal);
    if (singleReal || text.find(',') == std::string::npos) {
      if (!cut) text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
      else if (!text.empty() && text[0] == '(') text.erase(0, 1);
    }
    if (text.size() > maxLength) {
      text.resize(maxLength);
      cut = true;
    }
    return text;
  } catch (...) {
    cut = true;  // not even the shortened text fits in memory
    return std::string();
  }
}

bool TKompilatorVX::CheckBrackets(const std::string &text) {
  int64_t open = 0, close = 0;
  for (char c : text) {
    if (c == '(') ++open;
    else if (c == ')' && ++close > open) return false;
  }
  return open == close;
}

void TKompilatorVX::GatherVariableChange(int32_t index) {
  if (index < 0) return;
  const auto i = static_cast<size_t>(index);
  if (gathered_.size() <= i) gathered_.resize(i + 1, 0);
  gathered_[i] = 1;
  ChangedVariables.push_back(index);
}

std::vector<int32_t> TKompilatorVX::TakeChangedVariables() {
  std::vector<int32_t> taken;
  taken.swap(ChangedVariables);
  for (int32_t i : taken) gathered_[static_cast<size_t>(i)] = 0;
  return taken;
}

void TKompilatorVX::ClearVariables() {
  Zmienne.clear();
  // The indexes gathered name variables that are gone.
  TakeChangedVariables();
  VariableNames.Clear();
  ++VariableGeneration;
  if (OnVariableChange) OnVariableChange(this, -1);
}

}  // namespace quilo
