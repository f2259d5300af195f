#include "language/ExprTree.h"

#include <algorithm>
#include <array>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace quilo {

namespace {

struct TokenName {
  std::string_view text;
  TokenOp op;
};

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

TokenOp TokenOpOf(std::string_view token) {
  if (token.empty()) return TokenOp::None;
  for (const TokenName &t : kTokens)
    if (t.text == token) return t.op;
  return TokenOp::None;
}

namespace {

constexpr size_t kTokenOpCount = static_cast<size_t>(TokenOp::Blad) + 1;

constexpr std::array<std::string_view, kTokenOpCount> TokenTexts() {
  std::array<std::string_view, kTokenOpCount> texts{};
  for (const TokenName &t : kTokens) texts[static_cast<size_t>(t.op)] = t.text;
  return texts;
}
constexpr std::array<std::string_view, kTokenOpCount> kTokenTexts = TokenTexts();

}  // namespace

std::string_view TokenText(TokenOp op) {
  const auto i = static_cast<size_t>(op);
  return i < kTokenOpCount ? kTokenTexts[i] : std::string_view();
}

TNodeList &TNodeList::operator=(TNodeList &&o) noexcept {
  if (this != &o) {
    clear();
    nodes_ = o.nodes_;
    count_ = o.count_;
    o.nodes_ = nullptr;
    o.count_ = 0;
  }
  return *this;
}

TNodeList TNodeList::Pack(const std::vector<TwrTree *> &order) {
  TNodeList list;
  const size_t n = order.size();
  if (n == 0) return list;
  auto *nodes = static_cast<TwrTree *>(::operator new(n * sizeof(TwrTree)));
  for (size_t i = 0; i < n; ++i) new (nodes + i) TwrTree(std::move(*order[i]));
  // A moved node's old place points to its new one; the children still point to old places.
  for (size_t i = 0; i < n; ++i) order[i]->Left = nodes + i;
  for (size_t i = 0; i < n; ++i) {
    TwrTree &node = nodes[i];
    if (node.Left) node.Left = node.Left->Left;
    if (node.Right) node.Right = node.Right->Left;
  }
  for (TwrTree *old : order) {
    old->Left = old->Right = nullptr;
    delete old;
  }
  list.nodes_ = nodes;
  list.count_ = n;
  return list;
}

void TNodeList::clear() {
  if (!nodes_) return;
  for (size_t i = 0; i < count_; ++i) nodes_[i].~TwrTree();
  ::operator delete(nodes_);
  nodes_ = nullptr;
  count_ = 0;
}

void FreeTree(TwrTree *node) {
  // An explicit walk: a long chain of operators would otherwise recurse once per node.
  // A large tree is released in address order: freeing the newest nodes first makes the
  // allocator hand memory back to the system (and fetch it again) over and over.
  std::vector<TwrTree *> all;
  if (node) all.push_back(node);
  for (size_t k = 0; k < all.size(); ++k) {
    if (all[k]->Left) all.push_back(all[k]->Left);
    if (all[k]->Right) all.push_back(all[k]->Right);
  }
  if (all.size() > 256) std::sort(all.begin(), all.end(), std::less<TwrTree *>());
  for (TwrTree *n : all) delete n;
}

void ResetTreeValues(TwrTree *node) {
  std::vector<TwrTree *> pending;
  if (node) pending.push_back(node);
  while (!pending.empty()) {
    TwrTree *n = pending.back();
    pending.pop_back();
    if (n->Left || n->Right) {
      n->Text.clear();
      n->Value.Clear();
    }
    if (n->Left) pending.push_back(n->Left);
    if (n->Right) pending.push_back(n->Right);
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
    if (!n->Left && !n->Right && (n->Kind == nkOperand || n->Kind == nkFunctionName)) {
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
    pending.push_back({nullptr, ")"});
    pending.push_back({n->Right, nullptr});
    pending.push_back({nullptr, " "});
    pending.push_back({n->Left, nullptr});
  }
  return out;
}

}  // namespace quilo
