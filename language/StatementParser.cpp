// Statements into command trees: DIM, SET, READ and WRITE build chains of keyword nodes;
// everything else is one expression.
#include <vector>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace {

// Compares the first letters of `text`, uppercased by UpperAscii, with `keyword`, which must
// already be uppercase. The trailing blank in the keywords used here means a bare "DIM" or a word
// such as "DIMX" does not match.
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

// A quote mark flips the quoted state and is kept itself, so blanks between quotes survive: "a =
// 'x y'" becomes "a='x y'".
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

// Appends a statement node named by `token`, with no variable slot (-1), and returns its index in
// the builder.
int32_t KeywordNode(TTreeBuilder &b, std::string_view token) {
  const int32_t i = b.Add();
  SetToken(b[i], token);
  b[i].Kind = nkStatement;
  b[i].VariableIndex = -1;
  return i;
}

}  // namespace

// Invalidates Decoded, resets NodesDone and empties Nodes, so nothing from an earlier statement
// survives a new parse.
void Trozkaz::ClearTree() {
  Decoded.Invalidate();
  NodesDone = 0;
  Nodes.clear();
}

// Builds the command tree of one statement into Nodes, replacing any earlier tree. DIM and SET
// parse no expression and reset `errorInfo` themselves; the other forms leave in it whatever the
// expression parses put there. When `anyFailed` is given, it says whether any of those parses
// failed.
void Trozkaz::ParseStatement(const std::string &textIn, TParseErrorInfo &errorInfo, bool *anyFailed,
                             TNodeChunks *chunks) {
  if (anyFailed) *anyFailed = false;
  // Only leading blanks are skipped, so each keyword test sees the first word at position 0.
  size_t lead = 0;
  while (lead < textIn.size() && textIn[lead] == ' ') ++lead;
  const std::string text = textIn.substr(lead);
  ClearTree();
  // The statement's nodes are built in one array for this thread's parses, then packed.
  thread_local TTreeBuilder b;
  // The builder lives on across calls on this thread, so it is emptied before use; pack empties it
  // again after copying.
  b.Clear();
  // The node list in the order a run steps it backwards (the root first), packed at the end.
  std::vector<int32_t> order;
  auto pack = [&] {
    Nodes = TNodeList::Pack(b, order, chunks);
    b.Clear();
  };

  if (StartsWithKeyword(text, "DIM ")) {
    errorInfo = TParseErrorInfo{};
    // All blanks go, a leading "=" is dropped, and a comma is appended so that the split loop also
    // flushes the last item.
    std::string body = RemoveBlanks(std::string_view(text).substr(4));
    if (!body.empty() && body.front() == '=') body.erase(0, 1);
    body += ',';
    std::vector<std::string> items;
    std::string item;
    int brackets = 0;
    for (char c : body) {
      // Both '[' and ']' raise the count, so an odd count means inside brackets and commas there
      // stay in the item: "a[1,2],b" splits into "a[1,2]" and "b".
      if (c == '[' || c == ']') ++brackets;
      if (c == ',' && brackets % 2 == 0) {
        items.push_back(std::move(item));
        item.clear();
      } else {
        item += c;
      }
    }
    int32_t previous = -1;
    for (const std::string &it : items) {
      // With no brackets the bounds default to "1". With "[...]" the bounds are the text between
      // the brackets and the name is the rest, so "m[2,3]x" gives name "mx" and bounds "2,3". A
      // '[' with no later ']' keeps the whole item as the name and leaves the bounds empty.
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
      const int32_t at = KeywordNode(b, "dim");
      TwrTree &node = b[at];
      node.Text = "[" + bounds + "]";
      node.SetTarget(name);
      node.SetBounds(bounds);
      node.Value = Variant::FromText(node.Text.view());
      order.push_back(at);
      // Each node becomes the left child of the one before it, so the first item is the root and
      // the chain follows the source order.
      if (previous >= 0) b.SetLeft(previous, at);
      previous = at;
    }
    pack();
    return;
  }

  if (StartsWithKeyword(text, "SET ")) {
    errorInfo = TParseErrorInfo{};
    std::string body = RemoveBlanksOutsideQuotes(std::string_view(text).substr(4));
    const int32_t at = KeywordNode(b, "set");
    TwrTree &node = b[at];
    // Without '=' the text is the body minus its first character. Otherwise the target is what
    // precedes '=', with a trailing ':' dropped so that "x:=5" and "x=5" both target "x".
    size_t eq = body.find('=');
    if (eq == std::string::npos) {
      node.Text = body.empty() ? std::string() : body.substr(1);
    } else {
      std::string target = body.substr(0, eq);
      if (!target.empty() && target.back() == ':') target.pop_back();
      node.SetTarget(std::move(target));
      node.Text = body.substr(eq + 1);
    }
    order.push_back(at);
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
    // No comma follows the last item, so it is pushed here; an empty body still yields one empty
    // item.
    items.push_back(std::move(item));
    int32_t following = -1;
    // Items are handled from last to first, so the last item's node heads `order`, each followed
    // by the pre-order of its expression. Each earlier item's node becomes the left child of the
    // node after it.
    for (size_t i = items.size(); i-- > 0;) {
      const int32_t at = KeywordNode(b, keyword);
      b[at].Text = items[i];
      b[at].SetTarget(items[i]);
      const int32_t right = ParseExpressionInto(b, items[i], errorInfo);
      b.SetRight(at, right);
      if (errorInfo.Failed && anyFailed) *anyFailed = true;
      order.push_back(at);
      b.AppendPreOrder(right, order);
      if (following >= 0) b.SetLeft(following, at);
      following = at;
    }
    pack();
    return;
  }

  // Any other statement is a single expression, stored in pre-order.
  const int32_t root = ParseExpressionInto(b, text, errorInfo);
  if (errorInfo.Failed && anyFailed) *anyFailed = true;
  b.AppendPreOrder(root, order);
  pack();
}

}  // namespace quilo
