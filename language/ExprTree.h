// Expression trees: each tree lies in one array of nodes linked by relative offsets. The parser
// builds into a growing array (TTreeBuilder); a command packs its tree into one array
// (TNodeList), a loose tree gets a block of its own (freed with FreeTree).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/NodeText.h"
#include "language/Variant.h"

namespace quilo {

// One value per token text the parser can give a node: the node keeps the value, and its
// text is TokenText(Op), so that evaluation switches on a number instead of comparing strings.
enum class TokenOp : uint8_t {
  None,  // empty token (plain operand) or a text that is no token
  // grouping and placeholder rows of the operator table
  OpenParen,     // "("
  CloseParen,    // ")"
  OpenBracket,   // "["
  CloseBracket,  // "]"
  Placeholder,   // "#########################"
  // group 2
  Caret,     // "^"
  Arrow,     // "->"
  CaretDot,  // "^."
  Dot,       // "."
  Bang,      // "!"
  NotWord,   // "not"
  Tilde,     // "~"
  At,        // "@"
  // group 3
  Star,      // "*"
  Slash,     // "/"
  DivWord,   // "div"
  Percent,   // "%"
  ModWord,   // "mod"
  // group 4
  Plus,   // "+"
  Minus,  // "-"
  // group 5
  ShlSign,  // "<<"
  ShlWord,  // "shl"
  ShrSign,  // ">>"
  ShrWord,  // "shr"
  // group 6
  Less,          // "<"
  LessEqual,     // "<="
  Greater,       // ">"
  GreaterEqual,  // ">="
  // group 7
  EqualEqual,  // "=="
  BangEqual,   // "!="
  LessGreater, // "<>"
  // group 8
  Amp,   // "&"
  Pipe,  // "|"
  // group 9
  AmpAmp,    // "&&"
  PipePipe,  // "||"
  AndWord,   // "and"
  OrWord,    // "or"
  // group 10
  Equal,          // "="
  ColonEqual,     // ":="
  StarEqual,      // "*="
  SlashEqual,     // "/="
  PercentEqual,   // "%="
  PlusEqual,      // "+="
  MinusEqual,     // "-="
  ShlEqual,       // "<<="
  ShrEqual,       // ">>="
  AmpEqual,       // "&="
  CaretEqual,     // "^="
  PipeEqual,      // "|="
  // group 11 and 12
  Comma,        // ","
  GroupMarker,  // the single character 251
  // node labels that are no operator text
  Array,      // "array"
  Function,   // "function"
  Structure,  // "structure"
  Dim,        // "dim"
  Set,        // "set"
  Read,       // "read"
  Write,      // "write"
  PostDec,    // "!--"
  PreDec,     // "--!"
  PostInc,    // "!++"
  PreInc,     // "++!"
  Blad,       // "Blad" (node built after a parse error)
};

// Exact (case-sensitive) match of a token text.
TokenOp TokenOpOf(std::string_view token);
// The token text of a value; empty for None.
std::string_view TokenText(TokenOp op);
// Whether the operator is one BinaryOperation computes a value for.
inline bool ComputesValue(TokenOp op) {
  switch (op) {
    case TokenOp::Plus: case TokenOp::Minus: case TokenOp::Star: case TokenOp::Slash:
    case TokenOp::DivWord: case TokenOp::Percent: case TokenOp::ModWord:
    case TokenOp::EqualEqual: case TokenOp::BangEqual: case TokenOp::LessGreater:
    case TokenOp::Less: case TokenOp::LessEqual: case TokenOp::Greater:
    case TokenOp::GreaterEqual: case TokenOp::AndWord: case TokenOp::AmpAmp:
    case TokenOp::OrWord: case TokenOp::PipePipe: case TokenOp::ShlSign:
    case TokenOp::ShlWord: case TokenOp::ShrSign: case TokenOp::ShrWord:
      return true;
    default:
      return false;
  }
}

// Values of TwrTree::Kind.
enum TNodeKind : uint8_t {
  nkOperand = 0,          // variable name, literal, or any text without an operator
  nkBinary = 1,           // Left and Right operands (either may be absent)
  nkUnused = 2,           // never produced; annotation treats it like the operators
  nkUnary = 3,            // Right is the operand
  nkFunction = 4,         // Left is the name leaf, Right the argument expression
  nkFunctionName = 5,     // name of a called function
  nkArray = 6,            // Left is the name leaf, Right the index expression
  nkList = 7,             // comma list: Left the items before the last comma, Right the last
  nkStatement = 8,        // "dim", "set", "read" or "write"
  nkStructure = 9,        // "." access: Left the text before the dot, Right after it
  nkStructureLeft = 10,   // the left child of a structure access until it is parsed
};

// The names only a few nodes carry (a statement's target and bounds, an extension function's
// name), kept apart so that every other node goes without them.
struct TNodeNames {
  std::string Target;
  std::string Bounds;
  std::string FunctionName;
};

class TTreeBuilder;
class TNodeList;

// A packed tree lies in one array in pre-order: a node's first child follows it, and only the
// other child's distance is kept, in eight bits (a larger one in a table beside the nodes).
// Links stay right when the whole array moves. While a tree is built, its links are the
// builder's (TTreeBuilder), not the nodes'.
struct TwrTree {
  TNodeText Text;
  Variant Value;
  // A function call (nkFunction) has no variable: it keeps its function there instead, a
  // built-in function's id or the index of the extension that has the function in the
  // compiler's list (which is searched up to kMaxExtensionIndex).
  union {
    int32_t VariableIndex = -1;
    int32_t FunctionId;
  };
  uint8_t Kind = 0;
  TokenOp Op = TokenOp::None;  // set through SetToken
  uint16_t IncDec : 3 = 0;  // 1 x--, 2 --x, 3 x++, 4 ++x

  TwrTree() = default;
  // Moves only along with the rest of its array (the offsets stay as they are).
  TwrTree(TwrTree &&o) noexcept;
  TwrTree(const TwrTree &) = delete;
  TwrTree &operator=(const TwrTree &) = delete;
  TwrTree &operator=(TwrTree &&) = delete;
  ~TwrTree() {
    if (hasNames_ | far_) DropSide();
  }

  TwrTree *Left() const {
    if (!hasLeft_) return nullptr;
    return const_cast<TwrTree *>(this) + (hasRight_ && rightFirst_ ? Second() : 1);
  }
  TwrTree *Right() const {
    if (!hasRight_) return nullptr;
    return const_cast<TwrTree *>(this) + (hasLeft_ && !rightFirst_ ? Second() : 1);
  }
  // The variable of a name or an element's name; -1 for a call, which keeps its function there.
  int32_t Variable() const { return Kind == nkFunction ? -1 : VariableIndex; }

  std::string_view Token() const { return TokenText(Op); }
  const std::string &Target() const { return hasNames_ ? NamesOf().Target : NoName(); }
  const std::string &Bounds() const { return hasNames_ ? NamesOf().Bounds : NoName(); }
  const std::string &FunctionName() const { return hasNames_ ? NamesOf().FunctionName : NoName(); }
  void SetTarget(std::string value) { SetName(&TNodeNames::Target, std::move(value)); }
  void SetBounds(std::string value) { SetName(&TNodeNames::Bounds, std::move(value)); }
  void SetFunctionName(std::string value) { SetName(&TNodeNames::FunctionName, std::move(value)); }

 private:
  friend class TTreeBuilder;
  friend class TNodeList;

  static const std::string &NoName() {
    static const std::string none;
    return none;
  }
  const TNodeNames &NamesOf() const;
  void SetName(std::string TNodeNames::*name, std::string value);
  void DropSide() noexcept;
  int32_t Second() const { return far_ ? FarSecond() : second_; }
  int32_t FarSecond() const;

  uint16_t hasNames_ : 1 = 0;  // the names are kept in a table beside the nodes, by address
  uint16_t hasLeft_ : 1 = 0;
  uint16_t hasRight_ : 1 = 0;
  uint16_t rightFirst_ : 1 = 0;  // the right child follows the node, the left one comes later
  uint16_t far_ : 1 = 0;         // the second child's distance is in the table beside the nodes
  uint16_t second_ : 8 = 0;      // else here

  static constexpr int32_t kNearest = 255;
};

// A program's trees in a few large chunks instead of one block per command; the chunks go
// with the program (Clear), after every tree in them.
class TNodeChunks {
 public:
  TNodeChunks() = default;
  TNodeChunks(const TNodeChunks &) = delete;
  TNodeChunks &operator=(const TNodeChunks &) = delete;
  ~TNodeChunks() { Clear(); }

  // Room for `count` nodes, or null for a tree too large to share a chunk.
  TwrTree *Take(size_t count);
  void Clear();
  size_t ChunkCount() const { return chunks_.size(); }

  static constexpr size_t kChunkNodes = 2048;
  static constexpr size_t kLargestShared = 256;

 private:
  std::vector<TwrTree *> chunks_;
  size_t used_ = kChunkNodes;  // nodes taken from the last chunk
};

// The nodes of one tree while it is built, in one array that grows: the builder hands out
// indexes, which survive the growth where addresses would not.
class TTreeBuilder {
 public:
  int32_t Add();
  TwrTree &operator[](int32_t i) { return nodes_[static_cast<size_t>(i)]; }
  const TwrTree &operator[](int32_t i) const { return nodes_[static_cast<size_t>(i)]; }
  int32_t size() const { return static_cast<int32_t>(nodes_.size()); }
  // Room for `more` nodes, so that references to the nodes stay valid while they are added.
  void Reserve(size_t more);
  // Children by index; -1: none.
  void SetLeft(int32_t parent, int32_t child) { links_[static_cast<size_t>(parent)].left = child; }
  void SetRight(int32_t parent, int32_t child) { links_[static_cast<size_t>(parent)].right = child; }
  int32_t LeftOf(int32_t i) const { return links_[static_cast<size_t>(i)].left; }
  int32_t RightOf(int32_t i) const { return links_[static_cast<size_t>(i)].right; }
  // Appends the tree under `root` in pre-order (node, left, right) to `order`.
  void AppendPreOrder(int32_t root, std::vector<int32_t> &order) const;
  // Moves the tree under `root` into a block of its own, in pre-order (the root first, at the
  // returned address), for FreeTree to release. The builder is emptied.
  TwrTree *Detach(int32_t root);
  void Clear();

 private:
  friend class TNodeList;
  struct Links {
    int32_t left = -1, right = -1;
  };
  std::vector<TwrTree> nodes_;
  std::vector<Links> links_;
};

// A command's nodes in one array, in the order of its node list (the root first): one block
// for the whole tree or a place in the program's chunks, and no list of pointers beside it.
// Iterating yields the nodes' addresses, as a list of pointers would.
class TNodeList {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TwrTree *;
    using difference_type = std::ptrdiff_t;
    using pointer = TwrTree *const *;
    using reference = TwrTree *;
    iterator() = default;
    explicit iterator(TwrTree *at) : at_(at) {}
    TwrTree *operator*() const { return at_; }
    iterator &operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const iterator &) const = default;

   private:
    TwrTree *at_ = nullptr;
  };

  TNodeList() = default;
  TNodeList(TNodeList &&o) noexcept : nodes_(o.nodes_), count_(o.count_), owned_(o.owned_) {
    o.nodes_ = nullptr;
    o.count_ = 0;
  }
  TNodeList &operator=(TNodeList &&o) noexcept;
  TNodeList(const TNodeList &) = delete;
  TNodeList &operator=(const TNodeList &) = delete;
  ~TNodeList() { clear(); }

  // Moves the builder's nodes listed in `order` into one array in that order and links them
  // among themselves; `order` holds every node of the tree rooted at order[0], each once, and
  // a node with children has one of them right after it (std::invalid_argument else). The
  // array is taken from `chunks` when they have room for it, else it is a block of its own.
  // When no memory can be had, nothing changes and std::bad_alloc is thrown.
  static TNodeList Pack(TTreeBuilder &builder, const std::vector<int32_t> &order, TNodeChunks *chunks = nullptr);

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  TwrTree *operator[](size_t i) const { return nodes_ + i; }
  TwrTree *front() const { return nodes_; }
  TwrTree *back() const { return nodes_ + count_ - 1; }
  iterator begin() const { return iterator(nodes_); }
  iterator end() const { return iterator(nodes_ + count_); }
  // Destroys the nodes (a place in chunks stays taken until the chunks go).
  void clear();

 private:
  friend class TTreeBuilder;
  // Where Pack puts the nodes: the chunks or a block of the list's own, or a loose tree's block.
  enum class Room { List, Loose };
  static TwrTree *MoveNodes(TTreeBuilder &builder, const std::vector<int32_t> &order, TNodeChunks *chunks,
                            Room room, bool &owned);

  TwrTree *nodes_ = nullptr;
  // Twelve bytes in all, so that a command's next fields fill the rest of the eight-byte word.
  uint32_t count_ : 31 = 0;
  uint32_t owned_ : 1 = 0;
};

inline constexpr int32_t kMaxExtensionIndex = 2047;
// Three words: a program's nodes lie in arrays of these.
static_assert(sizeof(TwrTree) == 24);
static_assert(sizeof(TNodeList) == 16);

// Whether running a command's tree does any work at this node (`root` is the tree's root):
// operators, calls, element accesses and statements compute; operands, names and commas are
// only counted, unless an increment stands alone as the statement; other kinds act only at
// the root.
inline bool NodeNeedsStep(const TwrTree *node, const TwrTree *root) {
  switch (node->Kind) {
    case nkBinary: case nkUnary: case nkFunction: case nkArray: case nkStatement:
      return true;
    case nkOperand: case nkFunctionName: case nkList:
      return node == root && node->IncDec != 0;
    default:
      return node == root;
  }
}

// Sets the node's token; every token text the parser gives a node has its own TokenOp.
inline void SetToken(TwrTree &node, std::string_view token) { node.Op = TokenOpOf(token); }

// Frees a tree that TTreeBuilder::Detach (or ParseExpression) made; null is ignored.
void FreeTree(TwrTree *root);

// Clears Text and Value on every node with a child; operand leaves keep theirs.
void ResetTreeValues(TwrTree *node);

// One-line picture of a tree (code page 1250), as the headless runner prints it: an operand
// (kind 0 or 5) prints its text, "~" when empty, "!++:x" with an increment or decrement
// label; any other node prints "(TOKEN LEFT RIGHT)" with "_" for a missing child, and a
// statement keyword "(TOKEN:TARGET LEFT RIGHT)".
std::string DescribeTree(const TwrTree *node);

}  // namespace quilo
