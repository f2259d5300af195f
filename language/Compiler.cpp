// Blocks of a flowchart -> linked commands, with the start/end checks and the extension notice.
#include <vector>

#include "language/ExpressionParser.h"
#include "language/ExtensionCalls.h"
#include "language/KompilatorVX.h"

namespace quilo {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimBlanks(const std::string &s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

int32_t TKompilatorVX::FirstCommandOf(int32_t blockIndex) const {
  if (blockIndex < 0) return -1;
  for (int32_t i = 0; i < CommandCount(); ++i)
    if (Rozkazy[i]->BlockIndex == blockIndex) return i;
  return -1;
}

void TKompilatorVX::AddCommand(const std::string &Text, int32_t BlockKind, int32_t BlockIndex,
                               int32_t Line, int32_t Column, int32_t Length) {
  const int32_t i = CommandCount();
  auto command = std::make_unique<Trozkaz>(this);
  command->Text = Text;
  command->BlockKind = BlockKind;
  command->BlockIndex = BlockIndex;
  command->Line = Line;
  command->Column = Column;
  command->Length = Length;
  command->Next = i + 1;
  command->Jump = i + 1;
  Trozkaz *c = command.get();
  Rozkazy.push_back(std::move(command));
  if (!CheckBrackets(Text)) {
    AddError("Brackets do not match", i);
    return;
  }
  TParseErrorInfo info;
  bool failed = false;
  c->ParseStatement(Text, info, &failed, &TreeChunks);
  if (failed) {
    // A statement the parser could not read must not run with a wrong value.
    AddError(kMsgSyntaxError, i);
    c->ClearTree();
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
      condition = "(" + TrimBlanks(lines[0]) + ")";
      for (size_t k = 1; k < lines.size(); ++k) condition += " and (" + TrimBlanks(lines[k]) + ")";
    }
    AddCommand(condition, bkWarunek, BlockIndex, 1, 1, static_cast<int32_t>(condition.size()));
    return;
  }

  int32_t line = 1;
  std::string statement;
  for (size_t p = 0; p < text.size(); ++p) {
    const char ch = text[p];
    if (ch == kCR || ch == ';') {
      const int32_t len = static_cast<int32_t>(statement.size());
      AddCommand(statement, Block.Kind, BlockIndex, line, static_cast<int32_t>(p + 1) - len, len);
      statement.clear();
      if (ch == kCR) ++line;
    } else {
      statement += ch;
    }
  }
  if (!statement.empty()) {
    const int32_t len = static_cast<int32_t>(statement.size());
    AddCommand(statement, Block.Kind, BlockIndex, line, static_cast<int32_t>(text.size()) - len, len);
  }
}

bool TKompilatorVX::Kompiluj(const TBlockArray &Bloki, const TBreakPointArray &BreakPoints,
                             const std::vector<TPlugInEntry> &Rozszerzenia) {
  if (InsideStep()) return false;

  this->Rozszerzenia.clear();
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

  CompileBlock(Bloki[start], start);
  for (int32_t b = 0; b < blockCount; ++b)
    if (b != start && Bloki[b].Kind != bkNotatka) CompileBlock(Bloki[b], b);

  // First command of every block, so that linking is linear in the size of the program.
  std::vector<int32_t> first(Bloki.size(), -1);
  for (int32_t i = CommandCount() - 1; i >= 0; --i) {
    const int32_t b = Rozkazy[i]->BlockIndex;
    if (b >= 0 && b < blockCount) first[b] = i;
  }
  auto firstOf = [&](int32_t b) { return b >= 0 && b < blockCount ? first[b] : -1; };

  for (int32_t b = 0; b < blockCount; ++b) {
    const Tobj &block = Bloki[b];
    if (block.Kind == bkNotatka) continue;
    const int32_t f = firstOf(b);
    if (f < 0) {
      AddError("Syntax error - instruction not found.", -1);
      Bledy.back().BlockIndex = b;
      ZakonczWykonywanie();
      return false;
    }
    int32_t last = f;
    while (last + 1 < CommandCount() && Rozkazy[last + 1]->BlockIndex == b) ++last;
    Trozkaz &c = *Rozkazy[last];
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

  AnnotateAll();
  ResolveAll();
  ProgramCounter = 0;
  const bool ok = Bledy.empty();
  for (const TPlugInEntry &e : this->Rozszerzenia)
    if (e.Used) DllKompilujAlgorytm(e.Handle);
  return ok;
}

}  // namespace quilo
