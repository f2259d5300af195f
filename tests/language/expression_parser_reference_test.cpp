// A second, literal rendering of the splitting rules (one pass per operator row over the places
// an operator may stand, one copy of the text per node), checked against the parser on generated
// expressions.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "language/ExpressionParser.h"
#include "language/LanguageTables.h"

namespace quilo {
namespace {

// A node of the reference tree. token holds the chosen operator or a fixed word ("structure",
// "function", "array", "Blad"), and text holds the node's slice of the input. kind is the Classify
// result, or 5 for a call's name leaf. A missing side stays null and prints as "_".
struct RefNode {
  std::string token, text;
  std::unique_ptr<RefNode> left, right;
  int kind = 0;
};

// Splits a text top-down: each Split picks one operator, then splits the text before and after it.
// error is shared by the whole recursion, and left sides are split before right ones, so after a
// failure every later node becomes a childless "Blad".
class Reference {
 public:
  bool error = false;

  // The inc/dec markers count as name characters, so a marked "x++" stays one word.
  static bool Name(char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == kDecMarker || c == kIncMarker;
  }
  // At p == 0 this returns t[0] itself, so a bracket at the very start has no name before it and
  // is never taken as a call.
  static char Prev(const std::string &t, int p) { return p == 0 ? t[0] : t[static_cast<size_t>(p - 1)]; }

  // -1: rejected
  static int Classify(int r, const std::string &t, int p) {
    // Kinds: 1 splits both ways, 3 is a prefix operator, 4 a call bracket, 6 an element bracket, 7
    // the comma, 9 the member dot; rows 6, 57 and 20 to 55 are the two-sided rows.
    const std::string op(OperatorRow(r).Operator);
    const size_t j = static_cast<size_t>(p) + op.size();
    // Past the end of the text both flags are true, so a dot or a word operator that ends the text
    // is rejected.
    const bool nextName = j >= t.size() || Name(t[j]);
    const bool nextDigit = j >= t.size() || isdigit(static_cast<unsigned char>(t[j]));
    int kind;
    // A dot before a digit belongs to a number, as in "1.5".
    if (op == ".") kind = nextDigit ? -1 : 9;
    else if (op == "->") kind = 1;
    else if (op == "!" || op == "not" || op == "~" || op == "@") kind = 3;
    else if (op == "(") kind = Name(Prev(t, p)) ? 4 : -1;
    else if (op == "[") kind = Name(Prev(t, p)) ? 6 : -1;
    else if (op == ",") kind = 7;
    else if (r == 6 || r == 57 || (r >= 20 && r <= 55)) kind = 1;
    else kind = -1;
    // A prefix operator with an earlier !, ~ or @ before it is refused, so in "!!a" only the first
    // '!' is taken and the second goes into its right operand.
    if (kind == 3) {
      const long plen = static_cast<long>(p) + 1 - static_cast<long>(op.size());
      const std::string prefix = plen > 0 ? t.substr(0, static_cast<size_t>(plen)) : "";
      if (prefix.find_first_of("!~@") != std::string::npos) kind = -1;
      const size_t f = prefix.find("not");
      // An earlier "not" refuses it too, unless that word's nearest non-blank neighbours are name
      // characters or the ends of the prefix; in "a+not !b" the '+' before "not" refuses the '!'.
      if (kind == 3 && f != std::string::npos) {
        long b = static_cast<long>(f) - 1;
        while (b >= 0 && prefix[static_cast<size_t>(b)] == ' ') --b;
        size_t a = f + 3;
        while (a < prefix.size() && prefix[a] == ' ') ++a;
        const bool before = b < 0 || Name(prefix[static_cast<size_t>(b)]);
        const bool after = a >= prefix.size() || Name(prefix[a]);
        if (!(before && after)) kind = -1;
      }
    }
    if (kind < 0) return -1;
    // A "not" running into a name, as in "nota", is part of that name. Word operators must touch
    // no name character on either side, so "band" and "cor" stay names.
    if (op == "not" && nextName) return -1;
    if ((op == "and" || op == "or" || op == "shl" || op == "shr" || op == "mod" || op == "div") &&
        (Name(Prev(t, p)) || nextName))
      return -1;
    return kind;
  }

  // Where an operator may stand in the text, scanned from its end: the bracket depth at each
  // such position, kNoPlace where quotes or a bracket of its own rule it out. The same for every
  // operator row, so each row's scan only compares.
  static constexpr int kNoPlace = INT_MAX;
  static std::vector<int> Places(const std::string &t) {
    // Example: "(a)+b" gives {none, 1, none, 0, 0}: plain brackets are never places, and 'a' sits
    // one level in.
    std::vector<int> places(t.size(), kNoPlace);
    int q = 0, n = 0;
    for (int p = static_cast<int>(t.size()) - 1; p >= 0; --p) {
      const char c = t[static_cast<size_t>(p)];
      if (c == '\'') ++q;
      if (q % 2) continue;
      // A bracket right after a name steps out a level but stays a place at the outer depth, so in
      // "f(a)" the '(' gets depth 0 and can be chosen as the call.
      if ((c == '(' || c == '[') && Name(Prev(t, p))) {
        --n;
      } else if (c == ')' || c == ']') {
        ++n;
        continue;
      } else if (c == '(' || c == '[') {
        --n;
        continue;
      }
      places[static_cast<size_t>(p)] = n;
    }
    return places;
  }

  // Leaves pos at the rightmost accepted match among those at the shallowest depth: scanning from
  // the end, a further match replaces the current one only when it is strictly shallower. With no
  // match pos is -1 and kind is left as passed.
  static void Find(int r, const std::string &t, const std::vector<int> &places, int &pos, int &depth, int &kind) {
    const std::string_view op(OperatorRow(r).Operator);
    // Plain characters: the scan runs for every row of every node.
    const char *const text = t.data(), *const opText = op.data();
    const size_t length = t.size(), opLength = op.size();
    const int *const depths = places.data();
    pos = -1;
    depth = INT_MAX;
    for (int p = static_cast<int>(length) - 1; p >= 0; --p) {
      const int n = depths[p];
      if (n == kNoPlace || n >= depth || static_cast<size_t>(p) + opLength > length || text[p] != opText[0] ||
          std::memcmp(text + p, opText, opLength) != 0)
        continue;
      const int k = Classify(r, t, p);
      if (k >= 0) {
        pos = p;
        depth = n;
        kind = k;
      }
    }
  }

  std::unique_ptr<RefNode> Split(const std::string &t, bool root) {
    auto node = std::make_unique<RefNode>();
    int bestPos = -1, bestDepth = INT_MAX, bestRow = 0, bestKind = 0;
    const std::vector<int> places = Places(t);
    bool present[256] = {};  // a row whose first character the text lacks is not there
    for (char c : t) present[static_cast<unsigned char>(c)] = true;
    // Rows run from 57 down to 1. On equal depth the row seen first stays, unless the rule below
    // lets a later one take over.
    for (int r = 57; r >= 1; --r) {
      int pos = -1, depth = INT_MAX, kind = 0;
      const std::string_view first = OperatorRow(r).Operator.substr(0, 1);
      if (!first.empty() && !present[static_cast<unsigned char>(first[0])]) continue;
      Find(r, t, places, pos, depth, kind);
      if (pos < 0) continue;
      const std::string op(OperatorRow(r).Operator);
      // Same group: the operator that ends further right wins, which gives left grouping as in "a
      // - b - c". Other group: only a longer operator containing the current one wins, so a "<="
      // is not displaced by the "<" inside it.
      bool take = depth < bestDepth;
      if (!take && depth == bestDepth) {
        const std::string bop(OperatorRow(bestRow).Operator);
        if (OperatorRow(r).GroupNumber() == OperatorRow(bestRow).GroupNumber())
          take = bestPos + static_cast<int>(bop.size()) < pos + static_cast<int>(op.size());
        else
          take = bop.size() < op.size() && op.find(bop) != std::string::npos;
      }
      if (take) {
        bestPos = pos;
        bestDepth = depth;
        bestRow = r;
        bestKind = kind;
      }
    }
    // A failure in an earlier subtree turns this node into a childless "Blad", as in "(+ (! _ _)
    // Blad)".
    if (error) {
      node->token = node->text = "Blad";
      return node;
    }
    // The root keeps no text unless it is a leaf.
    node->text = root ? "" : t;
    if (bestPos < 0) {
      node->text = t;
      return node;
    }
    const std::string op(OperatorRow(bestRow).Operator);
    node->token = op;
    node->kind = bestKind;
    const std::string before = t.substr(0, static_cast<size_t>(bestPos));
    const std::string after = t.substr(static_cast<size_t>(bestPos) + op.size());
    if (bestKind == 1 || bestKind == 7 || bestKind == 9) {
      // Row 57 may only follow an opening bracket with nothing but blanks before it, and it must
      // have text after it. Otherwise the parse fails and this node is replaced by a bare "Blad".
      if (bestRow == 57) {
        bool clean = !after.empty() && bestPos >= 1 && (before.back() == '(' || before.back() == '[');
        for (size_t k = 0; clean && k + 1 < before.size(); ++k) clean = before[k] == ' ';
        if (!clean) {
          error = true;
          node = std::make_unique<RefNode>();
          node->token = node->text = "Blad";
          return node;
        }
      }
      if (bestKind == 9) node->token = "structure";
      if (!before.empty()) node->left = Split(before, false);
      if (!after.empty()) node->right = Split(after, false);
    } else if (bestKind == 3) {
      // All text before a prefix operator must vanish once blanks outside quotes and
      // bracket-plus-marker pairs are dropped. Otherwise the parse fails and the node stays
      // childless, so "a !b" prints "(! _ _)".
      std::string rest;
      bool q = false;
      for (char c : before) {
        if (c == '\'') q = !q;
        if (q || c != ' ') rest += c;
      }
      for (size_t k; (k = rest.find(std::string("(") + kGroupMarker)) != std::string::npos;) rest.erase(k, 2);
      if (!rest.empty()) {
        error = true;
        return node;
      }
      if (!after.empty()) node->right = Split(after, false);
    } else if (bestKind == 4 || bestKind == 6) {
      node->token = bestKind == 4 ? "function" : "array";
      int s = bestPos;
      while (s > 0 && Name(t[static_cast<size_t>(s - 1)])) --s;
      int depth = 0, end = static_cast<int>(t.size());
      bool q = false, closed = false;
      // Both bracket kinds share one counter and quoted text is skipped; end stays at the text's
      // end if nothing closes.
      for (int k = bestPos; k < static_cast<int>(t.size()); ++k) {
        const char c = t[static_cast<size_t>(k)];
        if (c == '\'') q = !q;
        if (q) continue;
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && --depth == 0) {
          end = k + 1;
          closed = true;
          break;
        }
      }
      if (s < bestPos) {
        // never closed, or text before or after it (closing brackets of outer groups aside)
        bool stray = !closed;
        for (int k = 0; !stray && k < s; ++k) stray = t[static_cast<size_t>(k)] != ' ';
        for (size_t k = static_cast<size_t>(end); !stray && k < t.size(); ++k)
          stray = t[k] != ' ' && t[k] != ')' && t[k] != ']';
        // The error is recorded but the node is still built. Its right side then splits to "Blad"
        // because error is already set, so "Abs(-5" prints "(function Abs Blad)".
        if (stray) error = true;
        node->left = std::make_unique<RefNode>();
        node->left->text = t.substr(static_cast<size_t>(s), static_cast<size_t>(bestPos - s));
        node->left->kind = 5;
        // The right side keeps both brackets; Describe drops them from its leaves.
        node->right = Split(t.substr(static_cast<size_t>(bestPos), static_cast<size_t>(end - bestPos)), false);
      }
    }
    return node;
  }

  // Consumes the tree: each group-marker node is replaced by its right child before printing.
  static std::string Describe(std::unique_ptr<RefNode> &n) {
    while (n && n->token == std::string(1, kGroupMarker)) n = std::move(n->right);
    if (!n) return "_";
    if (!n->left && !n->right) {
      std::string out;
      bool q = false;
      for (char c : n->text) {
        if (c == '\'') q = !q;
        if (!q && (c == ' ' || c == '(' || c == ')' || c == '[' || c == ']')) continue;
        out += c;
      }
      std::string token = n->token;
      // Marker bytes at either end of a leaf become its token: a trailing kIncMarker on "x" prints
      // "!++:x", and a leading kDecMarker prints "--!:x". The checks run in order, so the last one
      // to match sets the token.
      if (!out.empty() && out.front() == kDecMarker) out.erase(0, 1), token = "--!";
      if (!out.empty() && out.back() == kDecMarker) out.pop_back(), token = "!--";
      if (!out.empty() && out.front() == kIncMarker) out.erase(0, 1), token = "++!";
      if (!out.empty() && out.back() == kIncMarker) out.pop_back(), token = "!++";
      const bool marked = token == "--!" || token == "!--" || token == "++!" || token == "!++";
      // A childless operator node, left by a refused prefix split, prints as "(token _ _)".
      if (n->kind != 0 && n->kind != 5) return "(" + token + " _ _)";
      // A leaf with nothing left after stripping, such as the blank and bracket before a sign,
      // prints as "~".
      return (marked ? token + ":" : "") + (out.empty() ? "~" : out);
    }
    return "(" + n->token + " " + Describe(n->left) + " " + Describe(n->right) + ")";
  }
};

// Applies MarkIncDec, InsertGroupMarkers and WrapMinus in that order, splits the result as the
// root, and reports in failed whether any node set error.
std::string ReferenceTree(const std::string &text, bool &failed) {
  Reference ref;
  std::unique_ptr<RefNode> root = ref.Split(WrapMinus(InsertGroupMarkers(MarkIncDec(text))), true);
  failed = ref.error;
  return Reference::Describe(root);
}

// A fixed seed makes each failing input repeat from run to run; reporting stops after 10
// mismatches.
TEST(ExpressionParserReference, AgreesOnGeneratedExpressions) {
  const char *atoms[] = {"a", "b1", "x_y", "12", "1.5", "'s t'", "'(,'", "f(a, b)", "g(h(1), -x)", "a[i]",
                         "v[1, 2]", "p.q", "x++", "--y", "band", "cor", "not z", "!w", "~1", "@r",
                         "(a+b)", "[c]", "Sqr(2)", "nota", "'don''t'", " q "};
  const char *ops[] = {"+", "-", "*", "/", " div ", " mod ", "%", "<<", ">>", " shl ", " shr ", "<", "<=", ">",
                       ">=", "==", "!=", "<>", "&", "|", "&&", "||", " and ", " or ", "=", ":=", "*=", "/=",
                       "%=", "+=", "-=", "<<=", ">>=", "&=", "^=", "|=", ",", "^", "->", ".", " - ", "*-",
                       " not ", "!"};
  std::mt19937 rng(1234);
  int failures = 0;
  for (int round = 0; round < 4000 && failures < 10; ++round) {
    std::string text;
    // Every fourth round draws up to 30 terms, the others up to 7.
    const int terms = 1 + static_cast<int>(rng() % (round % 4 == 0 ? 30 : 7));
    int open = 0;
    for (int k = 0; k < terms; ++k) {
      if (k) text += ops[rng() % std::size(ops)];
      // About one term in six opens a bracket, and while any is open about one in three closes
      // one; the rest are closed at the end, so the generated brackets balance.
      if (rng() % 6 == 0) {
        text += "(";
        ++open;
      }
      text += atoms[rng() % std::size(atoms)];
      if (open && rng() % 3 == 0) {
        text += ")";
        --open;
      }
    }
    while (open-- > 0) text += ")";
    bool refFailed = false;
    const std::string expected = ReferenceTree(text, refFailed);
    TParseErrorInfo info;
    TwrTree *root = ParseExpression(text, info);
    const std::string got = DescribeTree(root);
    FreeTree(root);
    if (got != expected || info.Failed != (refFailed ? 1 : 0)) {
      ++failures;
      ADD_FAILURE() << "input: " << text << "\n parser:    " << got << " failed=" << info.Failed
                    << "\n reference: " << expected << " failed=" << refFailed;
    }
  }
}

// Runs of prefix operators, blanks between them or not, inside and around other operators.
TEST(ExpressionParserReference, AgreesOnPrefixChains) {
  const char *prefixes[] = {"!", "~", "@", " ", "not ", "-", "("};
  const char *atoms[] = {"a", "1", "f(x)", "v[i]", "'!~'", "(b)", "x++"};
  const char *ops[] = {" + ", "*", " == ", "!=", ", ", " and ", ":=", "."};
  std::mt19937 rng(4321);
  int failures = 0;
  for (int round = 0; round < 3000 && failures < 10; ++round) {
    std::string text;
    int open = 0;
    const int terms = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < terms; ++k) {
      if (k) text += ops[rng() % std::size(ops)];
      // Every fifth round allows runs of up to 39 prefixes, the others up to 5.
      const int run = static_cast<int>(rng() % (round % 5 == 0 ? 40 : 6));
      for (int r = 0; r < run; ++r) {
        // The first four prefixes may repeat freely; "not ", a sign and an opening bracket are
        // drawn only at every third place in a run.
        const char *p = prefixes[rng() % (r % 3 == 0 ? std::size(prefixes) : 4)];
        if (*p == '(') ++open;
        text += p;
      }
      text += atoms[rng() % std::size(atoms)];
      if (open && rng() % 2) {
        text += ")";
        --open;
      }
    }
    while (open-- > 0) text += ")";
    bool refFailed = false;
    const std::string expected = ReferenceTree(text, refFailed);
    TParseErrorInfo info;
    TwrTree *root = ParseExpression(text, info);
    const std::string got = DescribeTree(root);
    FreeTree(root);
    if (got != expected || info.Failed != (refFailed ? 1 : 0)) {
      ++failures;
      ADD_FAILURE() << "input: " << text << "\n parser:    " << got << " failed=" << info.Failed
                    << "\n reference: " << expected << " failed=" << refFailed;
    }
  }
}

}  // namespace
}  // namespace quilo
