/*
 * Maps token texts to TokenOp values and back, and keeps a mutex-guarded side table, keyed by node
 * address, of the few nodes' names and of second-child distances too large for a node's eight
 * bits. A tree is first built by index in a TTreeBuilder, then MoveNodes lays it out in pre-order
 * with relative links, either into a command's TNodeList (chunk space or its own block) or into a
 * loose block behind a LooseHeader that FreeTree releases. Nodes that move or die carry their
 * side-table entries along or erase them, so those entries always follow the node's current
 * address.
 */
#include "language/ExprTree.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <new>
#include <utility>
#include <vector>

namespace quilo {

namespace {

struct TokenName {
  std::string_view text;
  TokenOp op;
};

// Every TokenOp from OpenParen to Blad appears once here; TokenOpOf scans it in order and
// TokenTexts inverts it into an array indexed by the enum value.
constexpr TokenName kTokens[] = {
    {"(", TokenOp::OpenParen},     {")", TokenOp::CloseParen},
    {"[", TokenOp::OpenBracket},   {"]", TokenOp::CloseBracket},
    {"#########################", TokenOp::Placeholder},
    {"^", TokenOp::Caret},         {"->", TokenOp::Arrow},
    {"^.", TokenOp::CaretDot},     {".", TokenOp::Dot},
    {"!", TokenOp::Bang},          {"not", TokenOp::NotWord},
    {"~", TokenOp::Tilde},         {"@", TokenOp::At},
    {"*", TokenOp::Star},          {"/", TokenOp::Slash},
    {"div", TokenOp::DivWord},     {"%", TokenOp::Percent},
    {"mod", TokenOp::ModWord},     {"+", TokenOp::Plus},
    {"-", TokenOp::Minus},         {"<<", TokenOp::ShlSign},
    {"shl", TokenOp::ShlWord},     {">>", TokenOp::ShrSign},
    {"shr", TokenOp::ShrWord},     {"<", TokenOp::Less},
    {"<=", TokenOp::LessEqual},    {">", TokenOp::Greater},
    {">=", TokenOp::GreaterEqual}, {"==", TokenOp::EqualEqual},
    {"!=", TokenOp::BangEqual},    {"<>", TokenOp::LessGreater},
    {"&", TokenOp::Amp},           {"|", TokenOp::Pipe},
    {"&&", TokenOp::AmpAmp},       {"||", TokenOp::PipePipe},
    {"and", TokenOp::AndWord},     {"or", TokenOp::OrWord},
    {"=", TokenOp::Equal},         {":=", TokenOp::ColonEqual},
    {"*=", TokenOp::StarEqual},    {"/=", TokenOp::SlashEqual},
    {"%=", TokenOp::PercentEqual}, {"+=", TokenOp::PlusEqual},
    {"-=", TokenOp::MinusEqual},   {"<<=", TokenOp::ShlEqual},
    {">>=", TokenOp::ShrEqual},    {"&=", TokenOp::AmpEqual},
    {"^=", TokenOp::CaretEqual},   {"|=", TokenOp::PipeEqual},
    {",", TokenOp::Comma},         {"\xfb", TokenOp::GroupMarker},
    {"array", TokenOp::Array},     {"function", TokenOp::Function},
    {"structure", TokenOp::Structure}, {"dim", TokenOp::Dim},
    {"set", TokenOp::Set},         {"read", TokenOp::Read},
    {"write", TokenOp::Write},     {"!--", TokenOp::PostDec},
    {"--!", TokenOp::PreDec},      {"!++", TokenOp::PostInc},
    {"++!", TokenOp::PreInc},      {"Blad", TokenOp::Blad},
};

}  // namespace

// A linear exact-match scan; an empty token returns None without scanning.
TokenOp TokenOpOf(std::string_view token) {
  if (token.empty()) return TokenOp::None;
  for (const TokenName &t : kTokens)
    if (t.text == token) return t.op;
  return TokenOp::None;
}

namespace {

// Relies on Blad being the last enumerator of TokenOp.
constexpr size_t kTokenOpCount = static_cast<size_t>(TokenOp::Blad) + 1;

// Built at compile time; a value with no row in kTokens, such as None, keeps an empty view.
constexpr std::array<std::string_view, kTokenOpCount> TokenTexts() {
  std::array<std::string_view, kTokenOpCount> texts{};
  for (const TokenName &t : kTokens) texts[static_cast<size_t>(t.op)] = t.text;
  return texts;
}
constexpr std::array<std::string_view, kTokenOpCount> kTokenTexts = TokenTexts();

}  // namespace

std::string_view TokenText(TokenOp op) {
  const auto i = static_cast<size_t>(op);
  // Values at or past kTokenOpCount give an empty view instead of reading past the array.
  return i < kTokenOpCount ? kTokenTexts[i] : std::string_view();
}

namespace {

// The names of the few nodes that have any, and the distances to second children too far
// for a node's eight bits (in trees of hundreds of nodes), by node address: a node moves its
// entries along when it moves and drops them when it goes.
struct NamesTable {
  // Guards both maps; every access to the side table below takes it.
  std::mutex lock;
  std::map<const TwrTree *, TNodeNames> names;
  std::map<const TwrTree *, int32_t> far;
};
NamesTable &Names() {
  static NamesTable *table = new NamesTable;  // never destroyed: nodes may outlive statics
  return *table;
}

// A loose tree's block: its node count, then the nodes.
struct alignas(TwrTree) LooseHeader {
  size_t count;
};

}  // namespace

TwrTree::TwrTree(TwrTree &&o) noexcept
    : Text(std::move(o.Text)),
      Value(std::move(o.Value)),
      VariableIndex(o.VariableIndex),
      Kind(o.Kind),
      Op(o.Op),
      IncDec(o.IncDec),
      hasNames_(o.hasNames_),
      hasLeft_(o.hasLeft_),
      hasRight_(o.hasRight_),
      rightFirst_(o.rightFirst_),
      far_(o.far_),
      second_(o.second_) {
  // Most nodes have no side entries, so the lock is taken only when one of the two flags is set.
  if (!(hasNames_ | far_)) return;
  NamesTable &t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  // Map nodes move to the new key without allocating.
  if (hasNames_) {
    auto entry = t.names.extract(&o);
    entry.key() = this;
    t.names.insert(std::move(entry));
    // Clearing the source's flag keeps its destructor from erasing the entry that is now keyed to
    // this node.
    o.hasNames_ = 0;
  }
  if (far_) {
    auto entry = t.far.extract(&o);
    entry.key() = this;
    t.far.insert(std::move(entry));
    o.far_ = 0;
  }
}

// Called only when far_ is set, so the entry is assumed to exist and find is not checked.
int32_t TwrTree::FarSecond() const {
  NamesTable &t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.far.find(this)->second;
}

const TNodeNames &TwrTree::NamesOf() const {
  NamesTable &t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.names.find(this)->second;  // map entries stay where they are while others come and go
}

// An empty value on a node without names creates no entry; once an entry exists, values (empty
// ones too) are stored in it and it stays until the node goes.
void TwrTree::SetName(std::string TNodeNames::*name, std::string value) {
  NamesTable &t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!hasNames_) {
    if (value.empty()) return;
    t.names.try_emplace(this);
    hasNames_ = 1;
  }
  t.names.find(this)->second.*name = std::move(value);
}

void TwrTree::DropSide() noexcept {
  NamesTable &t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  if (hasNames_) t.names.erase(this);
  if (far_) t.far.erase(this);
  hasNames_ = 0;
  far_ = 0;
}

// Trees over kLargestShared (256) nodes get null, and the caller allocates their own block. When
// the last chunk lacks room a new one is started and its tail is left unused: with used_ at 2000
// and count 100, only 48 remain, so a fresh chunk is taken. Reserving first means push_back cannot
// throw after operator new succeeded, so the new chunk cannot leak.
TwrTree *TNodeChunks::Take(size_t count) {
  if (count > kLargestShared) return nullptr;
  if (chunks_.empty() || kChunkNodes - used_ < count) {
    chunks_.reserve(chunks_.size() + 1);
    chunks_.push_back(static_cast<TwrTree *>(::operator new(kChunkNodes * sizeof(TwrTree))));
    used_ = 0;
  }
  TwrTree *at = chunks_.back() + used_;
  used_ += count;
  return at;
}

// Only releases memory; the nodes in the chunks must already have been destroyed by their
// TNodeLists. used_ set to full makes the next Take start a chunk.
void TNodeChunks::Clear() {
  for (TwrTree *chunk : chunks_) ::operator delete(chunk);
  chunks_.clear();
  chunks_.shrink_to_fit();
  used_ = kChunkNodes;
}

int32_t TTreeBuilder::Add() {
  // Indexes are int32_t, so the builder stops one short of INT32_MAX nodes.
  if (nodes_.size() >= static_cast<size_t>(INT32_MAX)) throw std::bad_alloc();
  links_.emplace_back();
  nodes_.emplace_back();
  return static_cast<int32_t>(nodes_.size()) - 1;
}

void TTreeBuilder::Reserve(size_t more) {
  const size_t need = nodes_.size() + more;
  // Grows at least geometrically, so repeated small Reserve calls do not reallocate every time.
  if (need > nodes_.capacity()) nodes_.reserve(std::max(need, 2 * nodes_.capacity()));
  if (need > links_.capacity()) links_.reserve(std::max(need, 2 * links_.capacity()));
}

void TTreeBuilder::AppendPreOrder(int32_t root, std::vector<int32_t> &order) const {
  // An explicit stack: long operator chains must not exhaust the call stack.
  if (root < 0) return;
  std::vector<int32_t> stack{root};
  while (!stack.empty()) {
    const int32_t n = stack.back();
    stack.pop_back();
    order.push_back(n);
    // The right child is pushed before the left so that the left pops first, giving node, left,
    // right.
    if (const int32_t r = RightOf(n); r >= 0) stack.push_back(r);
    if (const int32_t l = LeftOf(n); l >= 0) stack.push_back(l);
  }
}

TwrTree *TTreeBuilder::Detach(int32_t root) {
  // A negative root yields no tree, but the builder is still emptied.
  if (root < 0) {
    Clear();
    return nullptr;
  }
  std::vector<int32_t> order;
  AppendPreOrder(root, order);
  bool owned = false;
  // The loose block is always its own allocation; FreeTree releases it through its header, so the
  // owned flag is not needed here.
  TwrTree *nodes = TNodeList::MoveNodes(*this, order, nullptr, TNodeList::Room::Loose, owned);
  Clear();
  return nodes;
}

void TTreeBuilder::Clear() {
  nodes_.clear();
  links_.clear();
  // A huge expression does not keep its memory for the rest of the run.
  if (nodes_.capacity() > (size_t{1} << 18)) {
    std::vector<TwrTree>().swap(nodes_);
    std::vector<Links>().swap(links_);
  }
}

TNodeList &TNodeList::operator=(TNodeList &&o) noexcept {
  if (this != &o) {
    // Destroys this list's own nodes first; the source is left with no nodes, so its own clear
    // returns early.
    clear();
    nodes_ = o.nodes_;
    count_ = o.count_;
    owned_ = o.owned_;
    o.nodes_ = nullptr;
    o.count_ = 0;
  }
  return *this;
}

TNodeList TNodeList::Pack(TTreeBuilder &builder, const std::vector<int32_t> &order, TNodeChunks *chunks) {
  TNodeList list;
  // An empty order makes an empty list with no allocation.
  if (order.empty()) return list;
  bool owned = false;
  list.nodes_ = MoveNodes(builder, order, chunks, Room::List, owned);
  list.count_ = static_cast<uint32_t>(order.size());
  list.owned_ = owned;
  return list;
}

// Example: root A with left leaf B and right leaf C, order [A, B, C]. Places are 0, 1, 2, so for A
// dl = 1 and dr = 2; the first child is left, second = 2. With order [A, C, B], dr = 1, so
// rightFirst is set and second = dl = 2.
TwrTree *TNodeList::MoveNodes(TTreeBuilder &builder, const std::vector<int32_t> &order, TNodeChunks *chunks,
                              Room room, bool &owned) {
  const size_t n = order.size();
  if (n > static_cast<size_t>(INT32_MAX)) throw std::bad_alloc();
  // The new place of each listed node, by its index in the builder; then each node's links
  // as distances, the first child's checked to be 1, the second's kept.
  std::vector<int32_t> place(builder.nodes_.size(), -1);
  // Builder nodes not listed keep place -1, so a child missing from `order` gets a distance that
  // is not 1 and fails the checks below.
  for (size_t i = 0; i < n; ++i) place[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
  struct Shape {
    bool left, right, rightFirst;
    int32_t second;
  };
  std::vector<Shape> shapes(n);
  // Counts the nodes whose second distance exceeds kNearest (255) and so needs a side-table entry.
  size_t far = 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t from = order[i];
    const int32_t l = builder.LeftOf(from), r = builder.RightOf(from);
    const int32_t at = static_cast<int32_t>(i);
    const int32_t dl = l < 0 ? 0 : place[static_cast<size_t>(l)] - at;
    const int32_t dr = r < 0 ? 0 : place[static_cast<size_t>(r)] - at;
    Shape &s = shapes[i];
    s = {l >= 0, r >= 0, false, 0};
    if (s.left && s.right) {
      s.rightFirst = dr == 1;
      s.second = s.rightFirst ? dl : dr;
      // Also rejects a second child that lies before its parent or right after it.
      if ((s.rightFirst ? dr : dl) != 1 || s.second <= 1) throw std::invalid_argument("nodes out of order");
      if (s.second > TwrTree::kNearest) ++far;
    } else if ((s.left && dl != 1) || (s.right && dr != 1)) {
      throw std::invalid_argument("nodes out of order");
    }
  }
  TwrTree *nodes = nullptr;
  void *block = nullptr;  // what to release if the table below cannot be had
  if (room == Room::Loose) {
    block = ::operator new(sizeof(LooseHeader) + n * sizeof(TwrTree));
    static_cast<LooseHeader *>(block)->count = n;
    nodes = reinterpret_cast<TwrTree *>(static_cast<LooseHeader *>(block) + 1);
  } else {
    nodes = chunks ? chunks->Take(n) : nullptr;
    // Space from the chunks leaves block null, so owned is false and the list will not delete it.
    if (!nodes) block = nodes = static_cast<TwrTree *>(::operator new(n * sizeof(TwrTree)));
  }
  owned = block != nullptr;
  if (far) {
    // The table's entries are made before any node moves: once they are in, nothing fails.
    NamesTable &t = Names();
    std::lock_guard<std::mutex> hold(t.lock);
    try {
      for (size_t i = 0; i < n; ++i)
        if (shapes[i].second > TwrTree::kNearest) t.far[nodes + i] = shapes[i].second;
    } catch (...) {
      for (size_t i = 0; i < n; ++i) t.far.erase(nodes + i);
      ::operator delete(block);
      throw;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    // The move copies the builder node's flags and names entry; the packed links are then written
    // over them, so far_ is only set once the table entry made above exists.
    TwrTree *node = new (nodes + i) TwrTree(std::move(builder[order[i]]));
    const Shape &s = shapes[i];
    node->hasLeft_ = s.left;
    node->hasRight_ = s.right;
    node->rightFirst_ = s.rightFirst;
    node->far_ = s.second > TwrTree::kNearest;
    // A far node keeps 0 here, and Second() reads the distance from the table instead.
    node->second_ = node->far_ ? 0 : static_cast<uint16_t>(s.second);
  }
  return nodes;
}

void TNodeList::clear() {
  if (!nodes_) return;
  // Each destructor drops that node's side entries; the block is freed only when the list owns it.
  for (size_t i = 0; i < count_; ++i) nodes_[i].~TwrTree();
  if (owned_) ::operator delete(nodes_);
  nodes_ = nullptr;
  count_ = 0;
  owned_ = false;
}

void FreeTree(TwrTree *root) {
  if (!root) return;
  // `root` must be the address Detach returned, since the header is expected just before it.
  auto *header = reinterpret_cast<LooseHeader *>(root) - 1;
  for (size_t i = 0; i < header->count; ++i) root[i].~TwrTree();
  ::operator delete(header);
}

void ResetTreeValues(TwrTree *node) {
  std::vector<TwrTree *> pending;
  if (node) pending.push_back(node);
  while (!pending.empty()) {
    TwrTree *n = pending.back();
    pending.pop_back();
    // Only nodes with a child are cleared, so leaves keep their literals and names; an explicit
    // stack keeps deep trees off the call stack.
    if (n->Left() || n->Right()) {
      n->Text.clear();
      n->Value.Clear();
    }
    if (n->Left()) pending.push_back(n->Left());
    if (n->Right()) pending.push_back(n->Right());
  }
}

std::string DescribeTree(const TwrTree *node) {
  // Items are either a node or a literal piece; an explicit stack keeps deep trees safe.
  struct Item {
    const TwrTree *node;
    const char *piece;
  };
  std::string out;
  std::vector<Item> pending;
  pending.push_back({node, nullptr});
  while (!pending.empty()) {
    const Item it = pending.back();
    pending.pop_back();
    if (it.piece) {
      out += it.piece;
      continue;
    }
    const TwrTree *n = it.node;
    if (!n) {
      out += '_';
      continue;
    }
    // A childless operand or function name prints as a leaf; a leaf of any other kind takes the
    // parenthesized form with two "_".
    if (!n->Left() && !n->Right() && (n->Kind == nkOperand || n->Kind == nkFunctionName)) {
      if (n->Op == TokenOp::PostDec || n->Op == TokenOp::PreDec || n->Op == TokenOp::PostInc ||
          n->Op == TokenOp::PreInc) {
        out += n->Token();
        out += ':';
      }
      if (n->Text.empty()) out += '~';
      else out += n->Text.view();
      continue;
    }
    out += '(';
    out += n->Token();
    if (n->Kind == nkStatement) {
      out += ':';
      out += n->Target();
    }
    out += ' ';
    // Pushed in reverse so they pop as left, space, right, closing parenthesis: a "+" with leaves
    // a and b prints "(+ a b)".
    pending.push_back({nullptr, ")"});
    pending.push_back({n->Right(), nullptr});
    pending.push_back({nullptr, " "});
    pending.push_back({n->Left(), nullptr});
  }
  return out;
}

}  // namespace quilo
