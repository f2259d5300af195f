// Blocks of a flowchart -> linked commands, with the start/end checks and the extension notice.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "language/ExpressionParser.h"
#include "language/ExtensionCalls.h"
#include "language/KompilatorVX.h"

namespace quilo {

namespace {

// A statement ends at a CR or ';'. LF is dropped everywhere, so a CR LF pair counts as one break
// and a lone LF separates nothing.
constexpr char kCR = '\r';
constexpr char kLF = '\n';

// Any byte up to space counts as blank, tabs and control characters included; the unsigned cast
// keeps bytes above 127 from reading as negative and being trimmed.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// An all-blank string gives an empty result, because b meets e.
std::string TrimBlanks(const std::string &s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// How many commands CompileBlock makes of the block, so that the list is allocated once.
size_t CommandsOf(const Tobj &Block) {
  // A condition block always becomes one command, whose lines CompileBlock joins.
  if (Block.Kind == bkWarunek) return 1;
  size_t count = 0;
  bool pending = false;  // a statement is under way
  for (char ch : Block.Kod) {
    if (ch == kLF) continue;
    // This counts exactly as CompileBlock splits: each CR or ';' ends a statement, even an empty
    // one, and trailing text adds one more, so "a;b\r\n" and "a;b" both give 2.
    if (ch == kCR || ch == ';') {
      ++count;
      pending = false;
    } else {
      pending = true;
    }
  }
  return count + (pending ? 1 : 0);
}

}  // namespace

// Linear scan; gives -1 for a negative index or for a block that has no commands.
int32_t TKompilatorVX::FirstCommandOf(int32_t blockIndex) const {
  if (blockIndex < 0) return -1;
  for (int32_t i = 0; i < CommandCount(); ++i)
    if (Rozkazy[i].BlockIndex == blockIndex) return i;
  return -1;
}

void TKompilatorVX::SetCommandText(Trozkaz &command, std::string_view text) {
  constexpr size_t kMaxTexts = INT32_MAX;  // so that every offset and length fits its field
  // Written as a subtraction so the sum cannot wrap; the shared text store never exceeds INT32_MAX
  // bytes.
  if (text.size() > kMaxTexts - CommandTexts.size()) throw std::length_error("command texts");
  // Commands hold an offset and length into the one shared CommandTexts string, not their own
  // strings.
  command.TextAt = static_cast<uint32_t>(CommandTexts.size());
  command.Length = static_cast<int32_t>(text.size());
  CommandTexts.append(text);
}

void TKompilatorVX::AddCommand(const std::string &Text, int32_t BlockKind, int32_t BlockIndex,
                               int32_t Line, int32_t Column) {
  // The index is read before emplace_back, so it is the new command's position. Next and Jump
  // point to the following command until Kompiluj relinks each block's last command.
  const int32_t i = CommandCount();
  Trozkaz &c = Rozkazy.emplace_back(this);
  SetCommandText(c, Text);
  c.BlockKind = BlockKind;
  c.BlockIndex = BlockIndex;
  c.Line = Line;
  c.Column = Column;
  c.Next = i + 1;
  c.Jump = i + 1;
  // An empty statement (blanks at most) does nothing: it needs no tree. A document may hold
  // millions of them (every empty line of a block is one), so each costs only its command.
  if (BlockKind != bkWarunek && Text.find_first_not_of(' ') == std::string::npos) return;
  // An unbalanced statement is reported against this command's index and is left without a parse
  // tree.
  if (!CheckBrackets(Text)) {
    AddError("Brackets do not match", i);
    return;
  }
  TParseErrorInfo info;
  bool failed = false;
  c.ParseStatement(Text, info, &failed, &TreeChunks);
  if (failed) {
    // A statement the parser could not read must not run with a wrong value.
    AddError(kMsgSyntaxError, i);
    c.ClearTree();
  }
}

void TKompilatorVX::CompileBlock(const Tobj &Block, int32_t BlockIndex) {
  LastBreakPointBlock = -1;
  LastBreakPointLine = -1;
  std::string text;
  text.reserve(Block.Kod.size());
  for (char ch : Block.Kod)
    if (ch != kLF) text += ch;

  if (Block.Kind == bkWarunek) {
    std::vector<std::string> lines(1);
    for (char ch : text) {
      if (ch == kCR)
        lines.emplace_back();
      else
        lines.back() += ch;
    }
    std::string condition;
    if (lines.size() == 1) {
      condition = TrimBlanks(lines[0]);
    } else {
      // Lines of a condition are ANDed: lines "x>1" and "y<2" give "(x>1) and (y<2)"; a single
      // line is only trimmed.
      condition = "(" + TrimBlanks(lines[0]) + ")";
      for (size_t k = 1; k < lines.size(); ++k) condition += " and (" + TrimBlanks(lines[k]) + ")";
    }
    AddCommand(condition, bkWarunek, BlockIndex, 1, 1);
    return;
  }

  int32_t line = 1;
  std::string statement;
  for (size_t p = 0; p < text.size(); ++p) {
    const char ch = text[p];
    if (ch == kCR || ch == ';') {
      const int32_t len = static_cast<int32_t>(statement.size());
      // The column is the 1-based offset within the whole LF-free block text, not within the line:
      // in "a;bc\r", "bc" ends at p 4 with length 2, giving column 3.
      AddCommand(statement, Block.Kind, BlockIndex, line, static_cast<int32_t>(p + 1) - len);
      statement.clear();
      // Only a CR advances the line; ';' splits statements on the same line.
      if (ch == kCR) ++line;
    } else {
      statement += ch;
    }
  }
  // Text after the last separator forms one more statement; an empty tail adds none.
  if (!statement.empty()) {
    const int32_t len = static_cast<int32_t>(statement.size());
    AddCommand(statement, Block.Kind, BlockIndex, line, static_cast<int32_t>(text.size()) - len);
  }
}

bool TKompilatorVX::Kompiluj(const TBlockArray &Bloki, const TBreakPointArray &BreakPoints,
                             const std::vector<TPlugInEntry> &Rozszerzenia) {
  // Refused while a step is under way, so the command list is not rebuilt beneath it.
  if (InsideStep()) return false;

  this->Rozszerzenia.clear();
  // Only enabled extensions are kept, each with Used cleared. After linking, DllKompilujAlgorytm
  // is called only for those marked used by then.
  for (const TPlugInEntry &e : Rozszerzenia) {
    if (e.Enabled == 0) continue;
    this->Rozszerzenia.push_back(e);
    this->Rozszerzenia.back().Used = 0;
  }
  this->BreakPoints = BreakPoints;
  ConditionCache.clear();
  ResetSelection();
  ClearVariables();
  Rozkazy.clear();
  Rozkazy.shrink_to_fit();  // allocated below at the size of this program
  CommandTexts.clear();
  CommandTexts.shrink_to_fit();
  TreeChunks.Clear();
  Bledy.clear();
  ClearWarnings();

  const int32_t blockCount = static_cast<int32_t>(Bloki.size());
  int32_t starts = 0, ends = 0, start = -1;
  for (int32_t b = 0; b < blockCount; ++b) {
    if (Bloki[b].Kind == bkStart) {
      ++starts;
      start = b;
    } else if (Bloki[b].Kind == bkKoniec) {
      ++ends;
    }
  }
  // One start block and at least one end block are required; otherwise compilation stops before
  // any command is made.
  if (starts == 0) {
    AddError("Algorithm start block not present.", -1);
    return false;
  }
  if (starts > 1) {
    AddError("Too many start blocks. The algorithm should have only one start block.", -1);
    return false;
  }
  if (ends == 0) {
    AddError("Algorithm end block not present.", -1);
    return false;
  }

  size_t commands = 0, texts = 0;
  for (const Tobj &block : Bloki)
    if (block.Kind != bkNotatka) {
      // Summing CommandsOf reserves Rozkazy exactly, so emplace_back in AddCommand never
      // reallocates during compilation.
      commands += CommandsOf(block);
      texts += block.Kod.size();
    }
  Rozkazy.reserve(commands);
  CommandTexts.reserve(texts);  // enough but for joined condition lines, and cut to size below
  // The start block is compiled first, so its first command is index 0, where ProgramCounter is
  // set at the end.
  CompileBlock(Bloki[start], start);
  for (int32_t b = 0; b < blockCount; ++b)
    if (b != start && Bloki[b].Kind != bkNotatka) CompileBlock(Bloki[b], b);

  // First command of every block, so that linking is linear in the size of the program.
  std::vector<int32_t> first(Bloki.size(), -1);
  // Walking backwards leaves the lowest command index of each block in first[b].
  for (int32_t i = CommandCount() - 1; i >= 0; --i) {
    const int32_t b = Rozkazy[i].BlockIndex;
    if (b >= 0 && b < blockCount) first[b] = i;
  }
  auto firstOf = [&](int32_t b) { return b >= 0 && b < blockCount ? first[b] : -1; };

  for (int32_t b = 0; b < blockCount; ++b) {
    const Tobj &block = Bloki[b];
    if (block.Kind == bkNotatka) continue;
    const int32_t f = firstOf(b);
    // A non-note block that produced no command, such as one with empty code, cannot be linked;
    // the error is tied to that block.
    if (f < 0) {
      AddError("Syntax error - instruction not found.", -1);
      Bledy.back().BlockIndex = b;
      ZakonczWykonywanie();
      return false;
    }
    // A block's commands are contiguous, since CompileBlock adds them together; only the last one
    // is relinked.
    int32_t last = f;
    while (last + 1 < CommandCount() && Rozkazy[last + 1].BlockIndex == b) ++last;
    Trozkaz &c = Rozkazy[last];
    // On true a condition goes to Jump, on false to Next. A nonzero NoYes sends true to Link2,
    // zero sends true to Link1, and a missing target gives -1.
    if (block.Kind != bkWarunek) {
      c.Next = firstOf(block.Link1);
    } else if (block.NoYes != 0) {
      c.Next = firstOf(block.Link1);
      c.Jump = firstOf(block.Link2);
    } else {
      c.Jump = firstOf(block.Link1);
      c.Next = firstOf(block.Link2);
    }
  }

  CommandTexts.shrink_to_fit();
  AnnotateAll();
  ResolveAll();
  ProgramCounter = 0;
  // ok is read before the extension calls, so errors they add do not change the result.
  const bool ok = Bledy.empty();
  for (const TPlugInEntry &e : this->Rozszerzenia)
    if (e.Used) DllKompilujAlgorytm(e.Handle);
  return ok;
}

}  // namespace quilo
