// Statements into command trees: DIM, SET, READ and WRITE build chains of keyword nodes;
// everything else is one expression.
#include <vector>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace {

bool StartsWithKeyword(const std::string &text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (UpperAscii(text[i]) != keyword[i]) return false;
  return true;
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::string RemoveBlanksOutsideQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool quoted = false;
  for (char c : text) {
    if (c == '\'') quoted = !quoted;
    if (c == ' ' && !quoted) continue;
    out += c;
  }
  return out;
}

TwrTree *KeywordNode(std::string_view token) {
  auto *node = new TwrTree;
  SetToken(*node, token);
  node->Kind = nkStatement;
  node->VariableIndex = -1;
  return node;
}

// Appends the nodes of a tree in pre-order, with an explicit stack: long operator chains must
// not exhaust the stack.
void AppendNodes(std::vector<TwrTree *> &order, TwrTree *node) {
  if (!node) return;
  std::vector<TwrTree *> stack{node};
  while (!stack.empty()) {
    TwrTree *n = stack.back();
    stack.pop_back();
    order.push_back(n);
    if (n->Right) stack.push_back(n->Right);
    if (n->Left) stack.push_back(n->Left);
  }
}

}  // namespace

void Trozkaz::ClearTree() {
  Decoded.Invalidate();
  NodesDone = 0;
  if (Nodes.empty()) FreeTree(Tree);  // not packed yet: a parse that broke off
  Nodes.clear();
  Tree = nullptr;
}

void Trozkaz::ParseStatement(const std::string &textIn, TParseErrorInfo &errorInfo, bool *anyFailed) {
  if (anyFailed) *anyFailed = false;
  size_t lead = 0;
  while (lead < textIn.size() && textIn[lead] == ' ') ++lead;
  const std::string text = textIn.substr(lead);
  ClearTree();
  // The node list in the order a run steps it backwards (the root first), packed at the end.
  std::vector<TwrTree *> order;
  auto pack = [&] {
    Nodes = TNodeList::Pack(order);
    Tree = Nodes.empty() ? nullptr : Nodes[0];
  };

  if (StartsWithKeyword(text, "DIM ")) {
    errorInfo = TParseErrorInfo{};
    std::string body = RemoveBlanks(std::string_view(text).substr(4));
    if (!body.empty() && body.front() == '=') body.erase(0, 1);
    body += ',';
    std::vector<std::string> items;
    std::string item;
    int brackets = 0;
    for (char c : body) {
      if (c == '[' || c == ']') ++brackets;
      if (c == ',' && brackets % 2 == 0) {
        items.push_back(std::move(item));
        item.clear();
      } else {
        item += c;
      }
    }
    TwrTree *previous = nullptr;
    for (const std::string &it : items) {
      std::string name = it, bounds = "1";
      size_t open = it.find('[');
      if (open != std::string::npos) {
        size_t close = it.find(']');
        if (close != std::string::npos && close > open) {
          bounds = it.substr(open + 1, close - open - 1);
          name = it.substr(0, open) + it.substr(close + 1);
        } else {
          bounds.clear();
        }
      }
      TwrTree *node = KeywordNode("dim");
      node->Text = "[" + bounds + "]";
      node->SetTarget(name);
      node->SetBounds(bounds);
      node->Value = Variant::FromText(node->Text.view());
      order.push_back(node);
      if (previous) previous->Left = node;
      else Tree = node;
      previous = node;
    }
    pack();
    return;
  }

  if (StartsWithKeyword(text, "SET ")) {
    errorInfo = TParseErrorInfo{};
    std::string body = RemoveBlanksOutsideQuotes(std::string_view(text).substr(4));
    TwrTree *node = KeywordNode("set");
    size_t eq = body.find('=');
    if (eq == std::string::npos) {
      node->Text = body.empty() ? std::string() : body.substr(1);
    } else {
      std::string target = body.substr(0, eq);
      if (!target.empty() && target.back() == ':') target.pop_back();
      node->SetTarget(std::move(target));
      node->Text = body.substr(eq + 1);
    }
    Tree = node;
    order.push_back(node);
    pack();
    return;
  }

  std::string_view keyword;
  size_t skip = 0;
  if (StartsWithKeyword(text, "READ ")) keyword = "read", skip = 5;
  else if (StartsWithKeyword(text, "WRITE ")) keyword = "write", skip = 6;
  if (!keyword.empty()) {
    std::string body = RemoveBlanksOutsideQuotes(std::string_view(text).substr(skip));
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    int brackets = 0;
    for (char c : body) {
      if (c == '\'') quoted = !quoted;
      if (!quoted && (c == '[' || c == ']')) ++brackets;
      if (c == ',' && !quoted && brackets % 2 == 0) {
        items.push_back(std::move(item));
        item.clear();
      } else {
        item += c;
      }
    }
    items.push_back(std::move(item));
    TwrTree *following = nullptr;
    for (size_t i = items.size(); i-- > 0;) {
      TwrTree *node = KeywordNode(keyword);
      node->Text = items[i];
      node->SetTarget(items[i]);
      node->Right = ParseExpression(items[i], errorInfo);
      if (errorInfo.Failed && anyFailed) *anyFailed = true;
      order.push_back(node);
      AppendNodes(order, node->Right);
      if (following) following->Left = node;
      else Tree = node;
      following = node;
    }
    pack();
    return;
  }

  Tree = ParseExpression(text, errorInfo);
  if (errorInfo.Failed && anyFailed) *anyFailed = true;
  AppendNodes(order, Tree);
  pack();
}

}  // namespace quilo
