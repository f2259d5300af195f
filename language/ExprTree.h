// Expression trees: nodes linked by raw pointers. The parser makes one heap node per operator
// or operand (freed with FreeTree); a command packs its tree into one array (TNodeList).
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

struct TwrTree {
  TNodeText Text;
  Variant Value;
  TwrTree *Left = nullptr;
  TwrTree *Right = nullptr;
  std::unique_ptr<TNodeNames> Names;  // null while every name is empty
  int32_t VariableIndex = -1;
  uint8_t Kind = 0;
  TokenOp Op = TokenOp::None;  // set through SetToken
  // A built-in function's id, or the index of the extension that has the function in the
  // compiler's list (which is searched up to kMaxExtensionIndex). Kind and Op, read at every
  // node, keep whole bytes; these two share sixteen bits.
  int16_t FunctionId : 12 = -1;
  uint16_t IncDec : 4 = 0;  // 1 x--, 2 --x, 3 x++, 4 ++x

  std::string_view Token() const { return TokenText(Op); }
  const std::string &Target() const { return Names ? Names->Target : NoName(); }
  const std::string &Bounds() const { return Names ? Names->Bounds : NoName(); }
  const std::string &FunctionName() const { return Names ? Names->FunctionName : NoName(); }
  void SetTarget(std::string value) { SetName(&TNodeNames::Target, std::move(value)); }
  void SetBounds(std::string value) { SetName(&TNodeNames::Bounds, std::move(value)); }
  void SetFunctionName(std::string value) { SetName(&TNodeNames::FunctionName, std::move(value)); }

 private:
  static const std::string &NoName() {
    static const std::string none;
    return none;
  }
  void SetName(std::string TNodeNames::*name, std::string value) {
    if (!Names) {
      if (value.empty()) return;
      Names = std::make_unique<TNodeNames>();
    }
    (*Names).*name = std::move(value);
  }
};

// A command's nodes in one array, in the order of its node list (the root first): one block
// for the whole tree instead of one per node, and no list of pointers beside it. Iterating
// yields the nodes' addresses, as a list of pointers would.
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
  TNodeList(TNodeList &&o) noexcept : nodes_(o.nodes_), count_(o.count_) {
    o.nodes_ = nullptr;
    o.count_ = 0;
  }
  TNodeList &operator=(TNodeList &&o) noexcept;
  TNodeList(const TNodeList &) = delete;
  TNodeList &operator=(const TNodeList &) = delete;
  ~TNodeList() { clear(); }

  // Moves the nodes of `order` into one array in that order, links them among themselves and
  // deletes the given ones. `order` holds every node of the tree rooted at order[0], each once.
  // When the array cannot be had, nothing changes and std::bad_alloc is thrown.
  static TNodeList Pack(const std::vector<TwrTree *> &order);

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  TwrTree *operator[](size_t i) const { return nodes_ + i; }
  TwrTree *front() const { return nodes_; }
  TwrTree *back() const { return nodes_ + count_ - 1; }
  iterator begin() const { return iterator(nodes_); }
  iterator end() const { return iterator(nodes_ + count_); }
  // Destroys the nodes.
  void clear();

 private:
  TwrTree *nodes_ = nullptr;
  size_t count_ = 0;
};

inline constexpr int32_t kMaxExtensionIndex = 2047;
// Five words and the small fields in a sixth: a command's nodes lie in one array of these.
static_assert(sizeof(TwrTree) == 48);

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

// Frees a whole tree, children first; null is ignored. Deep trees do not exhaust the stack.
void FreeTree(TwrTree *node);

// Clears Text and Value on every node with a child; operand leaves keep theirs.
void ResetTreeValues(TwrTree *node);

// One-line picture of a tree (code page 1250), as the headless runner prints it: an operand
// (kind 0 or 5) prints its text, "~" when empty, "!++:x" with an increment or decrement
// label; any other node prints "(TOKEN LEFT RIGHT)" with "_" for a missing child, and a
// statement keyword "(TOKEN:TARGET LEFT RIGHT)".
std::string DescribeTree(const TwrTree *node);

}  // namespace quilo
