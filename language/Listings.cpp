// The compiled program as the workbench shows it: error list, listing, hover help, the commands
// of a block line and the node of the next micro-step.
#include <charconv>
#include <string>
#include <vector>

#include "language/ExtensionCalls.h"
#include "language/KompilatorVX.h"
#include "language/LanguageTables.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace {

// Same bound as name resolution: a library that never ends its list must not hang the hint.
constexpr int kMaxExtensionFunctions = 65536;

// Joins the prefix, the message and the block index with nothing between message and number; "
// Line n" follows only when CommandIndex names an existing command, so an entry with CommandIndex
// -1 gets no line.
template <class Entry>
std::string ErrorItem(const char *prefix, const Entry &e, const TKompilatorVX &k) {
  std::string item = prefix;
  item += e.Message;
  item += std::to_string(e.BlockIndex);
  if (e.CommandIndex >= 0 && e.CommandIndex < k.CommandCount()) {
    item += " Line ";
    item += std::to_string(k.Rozkazy[e.CommandIndex].Line);
  }
  return item;
}

// Without a temporary: the listing makes a row each time it draws or measures one.
void AppendNumber(std::string &s, int32_t n) {
  // Twelve chars hold the longest int32_t, "-2147483648" with its 11 characters; to_chars returns
  // the end of what it wrote, and only that much is appended.
  char digits[12];
  s.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

}  // namespace

// Errors come first, then warnings, each in stored order; a count of held-back warnings adds one
// last entry, e.g. 3 gives "Warning: 3 more warnings are not listed."
std::vector<std::string> TKompilatorVX::ListErrors() const {
  std::vector<std::string> items;
  items.reserve(Bledy.size() + Ostrzezenia.size());
  for (const TBlad &e : Bledy) items.push_back(ErrorItem("Error: ", e, *this));
  for (const TOstrzezenie &w : Ostrzezenia) items.push_back(ErrorItem("Warning: ", w, *this));
  if (WarningsNotListed > 0)
    items.push_back("Warning: " + std::to_string(WarningsNotListed) + " more warnings are not listed.");
  return items;
}

std::vector<std::string> TKompilatorVX::ListProgram() const {
  std::vector<std::string> items;
  items.reserve(Rozkazy.size());
  std::string row;
  // One row string serves all commands; a command whose block kind has no row is skipped, so an
  // item's position can differ from its command index.
  for (int32_t i = 0; i < CommandCount(); ++i)
    if (ListProgramRow(i, row)) items.push_back(row);
  return items;
}

bool TKompilatorVX::ListProgramRow(int32_t Command, std::string &Row) const {
  Row.clear();
  if (Command < 0 || Command >= CommandCount()) return false;
  const Trozkaz &c = Rozkazy[Command];
  switch (c.BlockKind) {
    case bkStart: Row += "Start from line "; break;
    case bkKoniec: Row += "Quit"; return true;
    case bkPrzetwarzanie:
      if (c.Text() == " ") {
        Row += "No command, Jump to line ";
      } else {
        Row += "Execute";
        Row += c.Text();
        Row += " then jump to line ";
      }
      break;
    case bkWarunek:
      if (c.Text().empty()) {
        Row += "No command, Jump to line";
      } else {
        Row += "If ";
        Row += c.Text();
        Row += " then jump to line ";
        AppendNumber(Row, c.Jump);
        Row += " otherwise jump to line ";
      }
      break;
    case bkWezel: Row += "Node, jump to line "; break;
    case bkWeWY: Row += "Conditional blockjump to line "; break;  // the statement's text is not shown
    default: return false;
  }
  AppendNumber(Row, c.Next);
  return true;
}

std::string TKompilatorVX::ShowPseudocode() const { return "Pseudocode not available"; }

// Words are compared after UpperCp1250, so case does not matter. A built-in counts only while no
// variable has the word's name, and a later matching table entry overwrites an earlier one's help.
bool TKompilatorVX::DescribeWord(const std::string &Word, std::string &Description) {
  Description.clear();
  const std::string w = UpperCp1250(Word);
  bool known = false;
  for (const TBuiltInFunction &f : BuiltInFunctionTable)
    if (UpperCp1250(f.Name) == w && FindVariable(Word) == -1) {
      Description = " - Function: ";
      Description += f.Help;
      known = true;
    }
  // The first library is searched even after a built-in match and its match replaces that help;
  // from the second library on, the loop ends once any match is known.
  for (size_t e = 0; e < Rozszerzenia.size(); ++e) {
    if (e > 0 && known) break;
    const TPlugInEntry &ext = Rozszerzenia[e];
    std::string fn = DllPobierzPierwszaFunkcje(ext.Handle);
    // An empty name ends a library's list; kMaxExtensionFunctions ends one that never does.
    for (int n = 0; !fn.empty() && n < kMaxExtensionFunctions; ++n) {
      if (UpperCp1250(fn) == w) {
        Description = " - Function: " + DllPobierzOpisFunkcji(ext.Handle) + "\r(Extension function " +
                      ext.Name.Text() + ")";
        known = true;
        break;
      }
      fn = DllPobierzNastepnaFunkcje(ext.Handle);
    }
  }
  if (known) return true;
  static const struct {
    const char *word, *description;
  } kKeywords[] = {
      {"READ", " - Input block defining keyword (data entry)"},
      {"WRITE", " - Output block defining keyword (data display)"},
      {"SET", " - Table data entry keyword"},
      {"DIM", " - Array and table size defining keyword"},
      {"STRUCT", " - Structure declaration keyword"},
  };
  // Keywords are tried only when no function matched, and without the variable check the functions
  // have.
  for (const auto &kw : kKeywords)
    if (w == kw.word) {
      Description = kw.description;
      return true;
    }
  return false;
}

// Linear search: the first command of that block and line, or -1.
int32_t TKompilatorVX::FindCommand(int32_t BlockIndex, int32_t Line) const {
  for (int32_t i = 0; i < CommandCount(); ++i)
    if (Rozkazy[i].BlockIndex == BlockIndex && Rozkazy[i].Line == Line) return i;
  return -1;
}

// Column comes from the first matching command and the span runs to the end of the last: first at
// column 4, last at 10 with length 3 gives 10 + 3 - 4 + 1 = 10. No match leaves -1 and 0.
void TKompilatorVX::GetCommandSpan(int32_t BlockIndex, int32_t Line, int32_t &Column,
                                   int32_t &Length) const {
  Column = -1;
  Length = 0;
  bool matched = false;
  for (const Trozkaz &c : Rozkazy) {
    if (c.BlockIndex != BlockIndex || c.Line != Line) continue;
    if (!matched) Column = c.Column;
    matched = true;
    Length = c.Column + c.Length - Column + 1;
  }
  if (!matched) Length = 0;
}

// Nodes run from the back, so the next one is count - 1 - NodesDone: 5 nodes with 2 done give
// Nodes[2]. Null when the counter is outside the program or all nodes are done.
TwrTree *TKompilatorVX::CurrentMicroNode() const {
  if (ProgramCounter < 0 || ProgramCounter >= CommandCount()) return nullptr;
  const Trozkaz &c = Rozkazy[ProgramCounter];
  const int32_t count = static_cast<int32_t>(c.Nodes.size());
  if (c.NodesDone < 0 || c.NodesDone >= count) return nullptr;
  return c.Nodes[static_cast<size_t>(count - 1 - c.NodesDone)];
}

}  // namespace quilo
