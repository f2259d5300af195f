#include "language/ExpressionParser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "language/LanguageTables.h"

namespace quilo {

namespace {

// The last failed parse's position survives successful ones (callers may read it).
thread_local int32_t gLastErrorPosition = 0;
thread_local int32_t gLastErrorLength = 0;
thread_local int64_t gScanWork = 0;

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == kDecMarker || c == kIncMarker;
}
bool IsLetterDigitUnderscore(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsLetterUnderscore(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOpen(char c) { return c == '(' || c == '['; }
bool IsClose(char c) { return c == ')' || c == ']'; }
// After a call, blanks and the closing brackets of enclosing groups may follow.
bool IsBlankOrClose(char c) { return c == ' ' || IsClose(c); }

TRowRole Role(int r) { return OperatorRow(r).Role; }
bool IsUnaryRow(int r) { return Role(r) == TRowRole::Unary; }

// Rows that can ever be accepted at a position, by the first character of their operator.
// Brackets are handled apart, and the placeholder rows and "^." never split anything.
struct RowIndex {
  std::array<std::array<uint8_t, 8>, 256> rows{};
  std::array<uint8_t, 256> count{};
  std::array<uint8_t, 256> unaryChar{};  // row of a one-character unary operator, or 0
  RowIndex() {
    for (int r = 1; r <= kOperatorRowCount; ++r) {
      const TOperatorRow &row = OperatorRow(r);
      if (row.Role == TRowRole::Unary && row.Operator.size() == 1)
        unaryChar[static_cast<unsigned char>(row.Operator[0])] = static_cast<uint8_t>(r);
      if (!row.Scanned()) continue;
      const auto c = static_cast<unsigned char>(row.Operator[0]);
      rows[c][count[c]++] = static_cast<uint8_t>(r);
    }
  }
};
const RowIndex &Rows() {
  static const RowIndex index;
  return index;
}


struct RootChoice {
  int pos = -1;  // absolute index into the buffer, -1 when none
  int row = 0;
  uint8_t kind = nkOperand;
};

class Parser {
 public:
  Parser(std::string text, TTreeBuilder &nodes) : t_(std::move(text)), b_(nodes) { Precompute(); }

  // The root's index in the builder.
  int32_t Run(bool startWithError) {
    error_ = startWithError;
    const int32_t root = b_.Add();
    std::vector<Work> &stack = stack_;
    stack.push_back({root, 0, static_cast<int>(t_.size()), true, -1});
    std::vector<Work> &children = children_;
    while (!stack.empty()) {
      Work w = stack.back();
      stack.pop_back();
      children.clear();
      // A split adds two nodes at most: the node's reference stays valid meanwhile.
      b_.Reserve(2);
      Split(w.node, w.s, w.e, w.isRoot, w.scan, children);
      // Left side first, as a recursive split would go.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return root;
  }

  bool failed() const { return error_; }
  int32_t position() const { return position_; }
  int32_t length() const { return length_; }

  void SetError(int32_t position, int32_t length) {
    error_ = true;
    position_ = position;
    length_ = length;
  }

 private:
  // Every accepted operator occurrence of one range [s, end), by row, positions ascending.
  // A left side [s, p) cut at a root chosen from it is answered from the same scan: depths
  // only shift by a constant and quote parity is unchanged, so long chains are scanned once.
  struct Occurrence {
    int pos;
    int depth;
    int rightmostMin;  // index (in the row's run) of the rightmost smallest depth up to here
    uint8_t kind;
  };
  struct RowRun {
    int row, begin, end;  // occurrences of one row in occ_[begin, end)
  };
  struct Scan {
    int s, end;
    int runsBegin, runsEnd;  // in runs_, rows descending
  };
  struct Work {
    int32_t node;
    int s, e;
    bool isRoot;
    int scan;  // index of a scan of [s, end) with end >= e, or -1
  };

  void Split(int32_t at, int s, int e, bool isRoot, int scan, std::vector<Work> &children) {
    TwrTree &node = b_[at];
    b_.SetLeft(at, -1);
    b_.SetRight(at, -1);
    if (error_) {
      MakeBlad(at);
      return;
    }
    if (scan < 0) scan = ScanRange(s, e);
    const RootChoice root = ChooseRoot(scans_[static_cast<size_t>(scan)], e);
    if (root.pos < 0) {
      SetToken(node, {});
      node.Kind = nkOperand;
      node.Text.assign(t_, static_cast<size_t>(s), static_cast<size_t>(e - s));
      return;
    }
    const std::string_view op = OperatorRow(root.row).Operator;
    const int i = root.pos;
    const int len = static_cast<int>(op.size());
    SetToken(node, op);
    node.Kind = root.kind;
    // An operator node keeps the text its parent gave it; only a childless one shows it.
    auto keepText = [&] {
      if (!isRoot) node.Text.assign(t_, static_cast<size_t>(s), static_cast<size_t>(e - s));
    };
    auto child = [&](int cs, int ce, uint8_t kind) {
      const int32_t c = b_.Add();
      b_[c].Kind = kind;
      children.push_back({c, cs, ce, false, cs == s ? scan : -1});
      return c;
    };
    switch (root.kind) {
      case nkBinary:
      case nkList:
      case nkStructure: {
        if (Role(root.row) == TRowRole::GroupMarker && !GroupIsClean(s, i, e)) {
          SetError(i - s + 1, 1);
          MakeBlad(at);
          return;
        }
        if (root.kind == nkStructure) SetToken(node, "structure");
        if (i > s) b_.SetLeft(at, child(s, i, root.kind == nkStructure ? nkStructureLeft : nkOperand));
        if (i + len < e) b_.SetRight(at, child(i + len, e, nkOperand));
        if (b_.LeftOf(at) < 0 && b_.RightOf(at) < 0) keepText();
        return;
      }
      case nkUnary: {
        if (!NothingBeforeUnary(s, i)) {
          SetError(i - s + 1, len);
          keepText();
          return;
        }
        if (i + len < e) {
          b_.SetRight(at, child(i + len, e, nkOperand));
          if (len == 1) {
            int j = i + 1;
            while (j < e && t_[static_cast<size_t>(j)] == ' ') ++j;
            if (j < e && UnaryCharRow(t_[static_cast<size_t>(j)])) children.back().scan = ChainScan(scan, i, j);
          }
        } else {
          keepText();
        }
        return;
      }
      case nkFunction:
      case nkArray: {
        int nameStart = i;
        while (nameStart > s && IsNameChar(t_[static_cast<size_t>(nameStart - 1)])) --nameStart;
        SetToken(node, root.kind == nkFunction ? "function" : "array");
        if (nameStart == i) {
          keepText();
          return;
        }
        // A bracket never closed, or text beside a call or an element, which would vanish
        // with nothing to show for it: the argument then parses as the error operand.
        const int end = MatchingEnd(i, e);
        if (end < 0) {
          SetError(i - s + 1, 1);
        } else {
          int strayFrom = s, strayTo = nameStart;
          while (strayFrom < strayTo && t_[static_cast<size_t>(strayFrom)] == ' ') ++strayFrom;
          while (strayTo > strayFrom && t_[static_cast<size_t>(strayTo - 1)] == ' ') --strayTo;
          if (strayFrom == strayTo) {
            strayFrom = end;
            strayTo = e;
            while (strayFrom < strayTo && IsBlankOrClose(t_[static_cast<size_t>(strayFrom)])) ++strayFrom;
            while (strayTo > strayFrom && IsBlankOrClose(t_[static_cast<size_t>(strayTo - 1)])) --strayTo;
          }
          if (strayFrom < strayTo) SetError(strayFrom - s + 1, strayTo - strayFrom);
        }
        const int32_t name = b_.Add();
        b_[name].Kind = root.kind == nkFunction ? nkFunctionName : nkOperand;
        b_[name].Text.assign(t_, static_cast<size_t>(nameStart), static_cast<size_t>(i - nameStart));
        b_.SetLeft(at, name);
        b_.SetRight(at, child(i, end < 0 ? e : end, nkOperand));
        return;
      }
      default:
        keepText();
        return;
    }
  }

  void MakeBlad(int32_t at) {
    TwrTree &node = b_[at];
    SetToken(node, "Blad");
    node.Text = "Blad";
    node.SetTarget("Blad");
    node.Kind = nkOperand;
    b_.SetLeft(at, -1);
    b_.SetRight(at, -1);
  }

  // A grouping bracket must have something inside and nothing but blanks before it,
  // or that text would vanish when the group is unwrapped.
  bool GroupIsClean(int s, int i, int e) const {
    if (i + 1 >= e) return false;
    if (i - 1 < s || !IsOpen(t_[static_cast<size_t>(i - 1)])) return false;
    for (int k = s; k < i - 1; ++k)
      if (t_[static_cast<size_t>(k)] != ' ') return false;
    return true;
  }

  // Text before a unary operator: only blanks outside quotes and "(" + group marker pairs.
  bool NothingBeforeUnary(int s, int i) const {
    bool inQuote = false;
    for (int k = s; k < i; ++k) {
      const char c = t_[static_cast<size_t>(k)];
      if (c == '\'') {
        inQuote = !inQuote;
        return false;
      }
      if (inQuote) return false;
      if (c == ' ') continue;
      if (c == '(' && k + 1 < i && t_[static_cast<size_t>(k + 1)] == kGroupMarker) {
        ++k;
        continue;
      }
      return false;
    }
    return true;
  }

  // End (exclusive) of the argument text of the call or element whose bracket is at i:
  // just past the matching bracket, or -1 when the range holds none.
  int MatchingEnd(int i, int e) const {
    int depth = 0;
    bool inQuote = false;
    for (int k = i; k < e; ++k) {
      const char c = t_[static_cast<size_t>(k)];
      if (c == '\'') inQuote = !inQuote;
      if (inQuote) continue;
      if (IsOpen(c)) ++depth;
      else if (IsClose(c) && --depth == 0) return k + 1;
    }
    return -1;
  }

  // Scans live in arenas for the whole parse: no allocation or release per node.
  int ScanRange(int s, int e) {
    gScanWork += e - s;
    std::vector<Found> &found = found_;
    found.clear();
    std::array<int, kOperatorRowCount + 2> count{};
    const RowIndex &rows = Rows();
    int n = 0;
    int quotes = 0;
    for (int i = e - 1; i >= s; --i) {
      const char c = t_[static_cast<size_t>(i)];
      if (c == '\'') ++quotes;
      if (quotes & 1) continue;
      if (IsOpen(c)) {
        --n;
        const char prev = i == s ? t_[static_cast<size_t>(s)] : t_[static_cast<size_t>(i - 1)];
        if (IsNameChar(prev)) {
          const int row = c == '(' ? kRowOpenParen : kRowOpenBracket;
          found.push_back({i, n, row, static_cast<uint8_t>(c == '(' ? 4 : 6)});
          ++count[static_cast<size_t>(row)];
        }
        continue;
      }
      if (IsClose(c)) {
        ++n;
        continue;
      }
      const auto uc = static_cast<unsigned char>(c);
      for (int k = 0; k < rows.count[uc]; ++k) {
        const int r = rows.rows[uc][k];
        const std::string_view op = OperatorRow(r).Operator;
        if (i + static_cast<int>(op.size()) > e || std::memcmp(t_.data() + i, op.data(), op.size()) != 0)
          continue;
        const int kind = Classify(r, op, i, s, e);
        if (kind < 0) continue;
        found.push_back({i, n, r, static_cast<uint8_t>(kind)});
        ++count[static_cast<size_t>(r)];
      }
    }
    // Group by row, rows descending; the scan ran right to left, so walking it backwards
    // gives ascending positions within a row.
    Scan scan{s, e, static_cast<int>(runs_.size()), 0};
    std::array<int, kOperatorRowCount + 2> fill{};
    int next = static_cast<int>(occ_.size());
    for (int r = kOperatorRowCount; r >= 1; --r) {
      const int c = count[static_cast<size_t>(r)];
      if (!c) continue;
      runs_.push_back({r, next, next + c});
      fill[static_cast<size_t>(r)] = next;
      next += c;
    }
    scan.runsEnd = static_cast<int>(runs_.size());
    occ_.resize(static_cast<size_t>(next));
    std::array<int, kOperatorRowCount + 2> first = fill;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      const int slot = fill[static_cast<size_t>(it->row)]++;
      const int begin = first[static_cast<size_t>(it->row)];
      int best = slot - begin;
      if (slot > begin) {
        const int prevBest = occ_[static_cast<size_t>(slot - 1)].rightmostMin;
        if (occ_[static_cast<size_t>(begin + prevBest)].depth < it->depth) best = prevBest;
      }
      occ_[static_cast<size_t>(slot)] = {it->pos, it->depth, best, it->kind};
    }
    scans_.push_back(scan);
    return static_cast<int>(scans_.size()) - 1;
  }

  // Row of a one-character unary operator, or 0.
  static int UnaryCharRow(char c) { return Rows().unaryChar[static_cast<unsigned char>(c)]; }

  // The scan of [i + 1, end) made from the scan of the range whose root is the unary
  // operator at i, when the next operator after blanks is another one, at j. Nothing but
  // blanks stands before a valid unary root, and every other unary occurrence of that range
  // was rejected for the operator before it, so the two ranges differ only by the unary
  // occurrence: at i there, at j here, at the same depth. Chains of prefix operators are
  // then split in linear time instead of being rescanned at every level. -1: scan afresh.
  int ChainScan(int parentIndex, int i, int j) {
    const Scan parent = scans_[static_cast<size_t>(parentIndex)];
    int depth = 0;
    bool found = false;
    for (int k = parent.runsBegin; k < parent.runsEnd; ++k) {
      const RowRun &run = runs_[static_cast<size_t>(k)];
      if (!IsUnaryRow(run.row)) continue;
      if (found || run.end - run.begin != 1 || occ_[static_cast<size_t>(run.begin)].pos != i) return -1;
      depth = occ_[static_cast<size_t>(run.begin)].depth;
      found = true;
    }
    if (!found) return -1;
    // A "not" is judged by the text before its first letter but two: one right after the
    // operator at j can still be an operator there.
    for (size_t q = static_cast<size_t>(j) + 1; q <= static_cast<size_t>(j) + 2 && q + 3 <= t_.size(); ++q)
      if (t_.compare(q, 3, "not") == 0) return -1;
    const int row = UnaryCharRow(t_[static_cast<size_t>(j)]);
    const int slot = static_cast<int>(occ_.size());
    occ_.push_back({j, depth, 0, nkUnary});
    Scan scan{i + 1, parent.end, static_cast<int>(runs_.size()), 0};
    bool placed = false;
    for (int k = parent.runsBegin; k < parent.runsEnd; ++k) {
      const RowRun run = runs_[static_cast<size_t>(k)];  // a copy: the arena may grow below
      if (IsUnaryRow(run.row)) continue;
      if (!placed && run.row < row) {
        runs_.push_back({row, slot, slot + 1});
        placed = true;
      }
      runs_.push_back(run);
    }
    if (!placed) runs_.push_back({row, slot, slot + 1});
    scan.runsEnd = static_cast<int>(runs_.size());
    scans_.push_back(scan);
    return static_cast<int>(scans_.size()) - 1;
  }

  // The root of [scan.s, e): per row the rightmost occurrence at its smallest depth, then the
  // rows from the loosest group on.
  RootChoice ChooseRoot(const Scan &scan, int e) const {
    RootChoice out;
    int bestDepth = INT_MAX, bestGroup = 0;
    for (int k = scan.runsBegin; k < scan.runsEnd; ++k) {
      const RowRun &run = runs_[static_cast<size_t>(k)];
      const int r = run.row;
      const TOperatorRow &row = OperatorRow(r);
      const int len = static_cast<int>(row.Operator.size());
      const Occurrence *first = occ_.data() + run.begin;
      const Occurrence *last = occ_.data() + run.end;
      // occurrences that end at or before e
      const Occurrence *upto = std::upper_bound(first, last, e - len,
                                                [](int p, const Occurrence &o) { return p < o.pos; });
      if (upto != first && e < scan.end && (upto - 1)->pos + len == e && Classify(r, row.Operator, e - len, scan.s, e) < 0)
        --upto;  // the end of the range now follows it
      if (upto == first) continue;
      const Occurrence &b = first[(upto - 1)->rightmostMin];
      const int group = row.GroupNumber();
      bool take = b.depth < bestDepth;
      if (!take && b.depth == bestDepth) {
        const std::string_view bestOp = OperatorRow(out.row).Operator;
        if (group == bestGroup)
          take = out.pos + static_cast<int>(bestOp.size()) < b.pos + len;
        else
          take = bestOp.size() < row.Operator.size() && row.Operator.find(bestOp) != std::string_view::npos;
      }
      if (take) {
        out = {b.pos, r, b.kind};
        bestDepth = b.depth;
        bestGroup = group;
      }
    }
    return out;
  }

  // Node kind of an accepted occurrence, or -1 when the occurrence is rejected.
  int Classify(int r, std::string_view op, int i, int s, int e) const {
    const int j = i + static_cast<int>(op.size());
    const bool nextName = j >= e || IsNameChar(t_[static_cast<size_t>(j)]);
    const bool nextDigit = j >= e || IsDigit(t_[static_cast<size_t>(j)]);
    const TRowRole role = Role(r);
    if (role == TRowRole::Structure) return nextDigit ? -1 : nkStructure;
    if (role == TRowRole::Unary) {
      if (!UnaryPrefixAllows(s, i + 1 - static_cast<int>(op.size()))) return -1;
      if (r == kRowNot && nextName) return -1;
      return nkUnary;
    }
    if (role == TRowRole::List) return nkList;
    if (role == TRowRole::Word) {
      const bool prevName = IsNameChar(i == s ? t_[static_cast<size_t>(s)] : t_[static_cast<size_t>(i - 1)]);
      if (prevName || nextName) return -1;
    }
    return nkBinary;
  }

  // Of several unary operators in a row the leftmost is the root: one whose prefix
  // [s, x) holds another unary operator is no operator here.
  bool UnaryPrefixAllows(int s, int x) const {
    if (x <= s) return true;
    if (nextUnaryChar_[static_cast<size_t>(s)] < x) return false;
    const int f = nextNot_[static_cast<size_t>(s)];
    if (f + 3 > x) return true;
    const int b = prevNonBlank_[static_cast<size_t>(f)];  // last non-blank before f
    const bool beforeName = b < s ? true : IsNameChar(t_[static_cast<size_t>(b)]);
    const int a = nextNonBlank_[static_cast<size_t>(f + 3)];
    const bool afterName = a >= x ? true : IsNameChar(t_[static_cast<size_t>(a)]);
    return beforeName && afterName;
  }

  void Precompute() {
    const int n = static_cast<int>(t_.size());
    nextUnaryChar_.assign(static_cast<size_t>(n) + 1, INT_MAX);
    nextNot_.assign(static_cast<size_t>(n) + 1, INT_MAX / 2);
    nextNonBlank_.assign(static_cast<size_t>(n) + 1, n);
    prevNonBlank_.assign(static_cast<size_t>(n) + 1, -1);
    for (int k = n - 1; k >= 0; --k) {
      const char c = t_[static_cast<size_t>(k)];
      const size_t u = static_cast<size_t>(k);
      nextUnaryChar_[u] = (c == '!' || c == '~' || c == '@') ? k : nextUnaryChar_[u + 1];
      nextNot_[u] = t_.compare(u, 3, "not") == 0 ? k : nextNot_[u + 1];
      nextNonBlank_[u] = c != ' ' ? k : nextNonBlank_[u + 1];
    }
    // prevNonBlank_[k]: the last non-blank index below k.
    for (int k = 1; k <= n; ++k) {
      const size_t u = static_cast<size_t>(k);
      prevNonBlank_[u] = t_[u - 1] != ' ' ? k - 1 : prevNonBlank_[u - 1];
    }
  }

  std::string t_;
  TTreeBuilder &b_;
  bool error_ = false;
  int32_t position_ = 0;
  int32_t length_ = 0;
  struct Found {
    int pos, depth, row;
    uint8_t kind;
  };
  // Working memory of this thread's parses, kept between them: releasing and fetching it
  // again for every expression costs more than the parse itself.
  struct Scratch {
    std::vector<int> nextUnaryChar, nextNot, nextNonBlank, prevNonBlank;
    std::vector<Found> found;
    std::vector<Occurrence> occ;
    std::vector<RowRun> runs;
    std::vector<Scan> scans;
    std::vector<Work> stack, children;
  };
  static Scratch &TakeScratch() {
    thread_local Scratch scratch;
    scratch.found.clear();
    scratch.occ.clear();
    scratch.runs.clear();
    scratch.scans.clear();
    scratch.stack.clear();
    scratch.children.clear();
    return scratch;
  }

 public:
  ~Parser() {
    // An extreme expression does not keep its memory for the rest of the run.
    if (occ_.capacity() > (1u << 20)) scratch_ = Scratch();
  }

 private:
  Scratch &scratch_ = TakeScratch();
  std::vector<int> &nextUnaryChar_ = scratch_.nextUnaryChar;
  std::vector<int> &nextNot_ = scratch_.nextNot;
  std::vector<int> &nextNonBlank_ = scratch_.nextNonBlank;
  std::vector<int> &prevNonBlank_ = scratch_.prevNonBlank;
  std::vector<Found> &found_ = scratch_.found;
  std::vector<Occurrence> &occ_ = scratch_.occ;
  std::vector<RowRun> &runs_ = scratch_.runs;
  std::vector<Scan> &scans_ = scratch_.scans;
  std::vector<Work> &stack_ = scratch_.stack;
  std::vector<Work> &children_ = scratch_.children;
};

// The leaf's text without blanks and brackets outside quotes; an increment or decrement
// marker becomes the node's token.
std::string CleanLeaf(TwrTree &node) {
  std::string out;
  out.reserve(node.Text.size());
  bool inQuote = false;
  for (char c : node.Text.view()) {
    if (c == '\'') inQuote = !inQuote;
    if (!inQuote && (c == ' ' || IsOpen(c) || IsClose(c))) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.front() == kDecMarker) {
    out.erase(0, 1);
    SetToken(node, "--!");
  }
  if (!out.empty() && out.back() == kDecMarker) {
    out.pop_back();
    SetToken(node, "!--");
  }
  if (!out.empty() && out.front() == kIncMarker) {
    out.erase(0, 1);
    SetToken(node, "++!");
  }
  if (!out.empty() && out.back() == kIncMarker) {
    out.pop_back();
    SetToken(node, "!++");
  }
  return out;
}

// Code page 1250 gives the marker values to letters (ű, ü, ý). Such bytes of the input are
// parsed under stand-ins, byte values that the text does not hold and that the parser treats
// like any other letter outside the name characters, and get their own values back in the
// leaves.
class MarkerLetters {
 public:
  static constexpr char kMarkers[3] = {kGroupMarker, kDecMarker, kIncMarker};

  static bool Holds(std::string_view text) {
    for (char c : text)
      if (IsMarker(c)) return true;
    return false;
  }

  // False when the text holds so many different bytes that no stand-in is left.
  bool Hide(std::string &text) {
    size_t first = 0;
    while (first < text.size() && !IsMarker(text[first])) ++first;
    if (first == text.size()) return true;
    std::array<bool, 256> present{};
    for (char c : text) present[static_cast<unsigned char>(c)] = true;
    int candidate = 0x80;
    for (int m = 0; m < 3; ++m) {
      if (!present[static_cast<unsigned char>(kMarkers[m])]) continue;
      while (candidate < 0x100 && (present[static_cast<size_t>(candidate)] || IsMarker(static_cast<char>(candidate))))
        ++candidate;
      if (candidate == 0x100) return false;
      standIn_[m] = static_cast<char>(candidate++);
      used_ = true;
    }
    for (size_t k = first; k < text.size(); ++k)
      for (int m = 0; m < 3; ++m)
        if (text[k] == kMarkers[m]) text[k] = standIn_[m];
    return true;
  }

  void Restore(std::string &leaf) const {
    if (!used_) return;
    for (char &c : leaf)
      for (int m = 0; m < 3; ++m)
        if (standIn_[m] && c == standIn_[m]) c = kMarkers[m];
  }

  static bool IsMarker(char c) { return c == kGroupMarker || c == kDecMarker || c == kIncMarker; }

 private:
  char standIn_[3] = {0, 0, 0};
  bool used_ = false;
};

// Unwraps group-marker nodes, empties the text of inner nodes and cleans the leaves. An
// unwrapped node stays behind in the builder, out of the tree. Returns the root.
int32_t NormaliseTree(TTreeBuilder &b, int32_t root, const MarkerLetters &letters) {
  struct Frame {
    int32_t parent;  // -1: the root
    bool right;
    bool expanded;
    int32_t node;
  };
  std::vector<Frame> stack;
  stack.push_back({-1, false, false, root});
  while (!stack.empty()) {
    Frame &f = stack.back();
    if (!f.expanded) {
      int32_t node = f.node;
      while (node >= 0 && b[node].Op == TokenOp::GroupMarker) node = b.RightOf(node);
      if (f.parent < 0) root = node;
      else if (f.right) b.SetRight(f.parent, node);
      else b.SetLeft(f.parent, node);
      if (node < 0) {
        stack.pop_back();
        continue;
      }
      f.node = node;
      f.expanded = true;
      const int32_t right = b.RightOf(node), left = b.LeftOf(node);
      stack.push_back({node, true, false, right});
      stack.push_back({node, false, false, left});
      continue;
    }
    TwrTree &node = b[f.node];
    const bool inner = b.LeftOf(f.node) >= 0 || b.RightOf(f.node) >= 0;
    stack.pop_back();
    if (inner) {
      node.Text.clear();
    } else {
      std::string leaf = CleanLeaf(node);
      letters.Restore(leaf);
      node.Text = leaf;
    }
  }
  return root;
}

}  // namespace

std::string MarkIncDec(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inQuote = false;
  size_t a = 0;
  while (a < text.size()) {
    const char c = text[a];
    if (c == '\'') inQuote = !inQuote;
    if (!inQuote && a + 1 < text.size() && (c == '-' || c == '+') && text[a + 1] == c) {
      const bool afterName = !out.empty() && IsLetterDigitUnderscore(out.back());
      const bool beforeName = a + 2 < text.size() && IsLetterUnderscore(text[a + 2]);
      if (afterName || beforeName) {
        out.push_back(c == '-' ? kDecMarker : kIncMarker);
        a += 2;
        continue;
      }
    }
    out.push_back(c);
    ++a;
  }
  return out;
}

std::string InsertGroupMarkers(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  bool inQuote = false;
  for (char c : text) {
    out.push_back(c);
    if (c == '\'') inQuote = !inQuote;
    if (!inQuote && IsOpen(c)) out.push_back(kGroupMarker);
  }
  return out;
}

namespace {

bool IsOperatorChar(char c) {
  return std::strchr("+-*/%<>=!&|^~@:,", c) != nullptr && c != '\0';
}

// A minus is a sign at the start, after an operator (word operators included), after an
// opening bracket (its group marker) or after a comma; after an operand it subtracts.
bool MinusIsSign(const std::string &t, size_t p) {
  size_t k = p;
  while (k > 0 && t[k - 1] == ' ') --k;
  if (k == 0) return true;
  const char prev = t[k - 1];
  if (prev == kGroupMarker || IsOpen(prev) || IsOperatorChar(prev)) return true;
  if (!IsNameChar(prev)) return false;
  size_t w = k;
  while (w > 0 && IsNameChar(t[w - 1])) --w;
  const std::string_view word(t.data() + w, k - w);
  return word == "not" || word == "div" || word == "mod" || word == "shl" || word == "shr" || word == "and" ||
         word == "or";
}

}  // namespace

std::string WrapMinus(std::string_view text) {
  std::string t(text);
  bool inQuote = false;
  for (size_t p = 0; p + 1 < t.size(); ++p) {
    const char c = t[p];
    if (c == '\'') inQuote = !inQuote;
    if (inQuote || c != '-' || !IsNameChar(t[p + 1]) || !MinusIsSign(t, p)) continue;
    t.insert(p, " (");
    p += 2;  // at the "-" again
    // The operand ends at the first character outside its own brackets that cannot
    // continue a name or number; a bracket that closes the operand's own group stays in.
    int depth = 0;
    bool quoted = false, done = false;
    for (size_t k = p + 1; k < t.size(); ++k) {
      const char d = t[k];
      if (quoted) {
        if (d == '\'') quoted = false;
        continue;
      }
      if (IsOpen(d)) {
        ++depth;
        continue;
      }
      if (IsClose(d)) {
        --depth;
        if (depth < 0) {
          t.insert(k, ")");
          done = true;
          break;
        }
        if (depth == 0) {
          t.insert(k + 1, ")");
          done = true;
          break;
        }
        continue;
      }
      if (depth > 0) {
        if (d == '\'') quoted = true;
        continue;
      }
      if (IsNameChar(d) || d == '.') continue;
      t.insert(k, ")");
      done = true;
      break;
    }
    if (!done) t.push_back(')');
  }
  return t;
}

int64_t LastParseScanWork() { return gScanWork; }

int32_t ParseExpressionInto(TTreeBuilder &nodes, std::string_view text, TParseErrorInfo &errorInfo) {
  gScanWork = 0;
  MarkerLetters letters;
  std::string hidden;
  if (MarkerLetters::Holds(text)) {
    hidden.assign(text);
    if (!letters.Hide(hidden)) {
      // No stand-in left (the text holds nearly every byte value): refused, not misread.
      size_t k = 0;
      while (!MarkerLetters::IsMarker(hidden[k])) ++k;
      Parser parser(std::string{}, nodes);
      parser.SetError(static_cast<int32_t>(k) + 1, 1);
      const int32_t root = parser.Run(true);
      gLastErrorPosition = parser.position();
      gLastErrorLength = parser.length();
      errorInfo = {1, gLastErrorPosition, gLastErrorLength};
      return NormaliseTree(nodes, root, letters);
    }
    text = hidden;
  }
  std::string marked = InsertGroupMarkers(MarkIncDec(text));
  // Nesting is bounded before anything recursive looks at the text.
  int depth = 0, tooDeepAt = 0;
  bool inQuote = false;
  for (size_t k = 0; k < marked.size() && tooDeepAt == 0; ++k) {
    const char c = marked[k];
    if (c == '\'') inQuote = !inQuote;
    if (inQuote) continue;
    if (IsOpen(c) && ++depth > kMaxBracketNesting) tooDeepAt = static_cast<int>(k) + 1;
    if (IsClose(c) && depth > 0) --depth;
  }
  if (tooDeepAt == 0) marked = WrapMinus(marked);
  Parser parser(std::move(marked), nodes);
  if (tooDeepAt) parser.SetError(tooDeepAt, 1);
  const int32_t root = parser.Run(tooDeepAt != 0);
  if (parser.failed()) {
    gLastErrorPosition = parser.position();
    gLastErrorLength = parser.length();
  }
  errorInfo.Failed = parser.failed() ? 1 : 0;
  errorInfo.Position = gLastErrorPosition;
  errorInfo.Length = gLastErrorLength;
  return NormaliseTree(nodes, root, letters);
}

TwrTree *ParseExpression(std::string_view text, TParseErrorInfo &errorInfo) {
  thread_local TTreeBuilder nodes;
  nodes.Clear();
  const int32_t root = ParseExpressionInto(nodes, text, errorInfo);
  return nodes.Detach(root);
}

}  // namespace quilo
