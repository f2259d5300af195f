/*
 * Turns the block editor's text into a block's text and back, and builds the Insert menu, the
 * completion list and the highlighter's keywords without any window. BlockTextFromEditor trims the
 * editor text and, by block kind, passes it to the condition or process conversion, both built on
 * ConvertSingleEquals. BuildInsertMenuModel fills the four submenus, the completion entries and
 * the keywords in one pass. It combines the operator table, the built-in functions and the
 * extension functions that ReadExtensionFunctions reads from a host. FilterCompletion then narrows
 * those entries by the word being typed.
 */
#include "workbench/editor/BlockTextRules.h"

#include <cstring>

#include "exthost/ExtensionList.h"
#include "language/BlockRecords.h"
#include "language/LanguageTables.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace {

// Operator rows equal to this are left out of the menu, but they still update the group number, so
// they can still cause a separator.
constexpr std::string_view kPlaceholderOperator = "#########################";

bool OneOf(char c, const char *set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// A lone "=" outside single quotes gets `insert` put in: before it (":") or after it ("=").
std::string ConvertSingleEquals(const std::string &text, char insert, bool before) {
  std::string s = text;
  int quotes = 0;
  // Quotes are counted before the test, so an "=" right after an opening quote is already inside.
  // Examples: "a=b" becomes "a==b" (after) or "a:=b" (before); "a<=b", "a==b", "a!=b" and "a:=b"
  // stay as they are, and in "x='='" the quoted "=" is left alone.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\'') ++quotes;
    if (s[i] != '=' || quotes % 2 != 0) continue;
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    const char prev = i > 0 ? s[i - 1] : '\0';
    if (OneOf(next, "=<>") || OneOf(prev, "=<>!:")) continue;
    s.insert(before ? i : i + 1, 1, insert);
    ++i;  // past the pair
  }
  return s;
}

// The cast keeps code page 1250 letters (bytes 128 and above) from counting as blanks; only bytes
// 0 to 32 do.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string ReplaceLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else if (text[i] == '\n') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

TInsertItem Separator() {
  TInsertItem item;
  item.Separator = true;
  return item;
}

}  // namespace

std::string ConvertConditionOperators(const std::string &Text, bool ZamieniajOperator) {
  if (!ZamieniajOperator) return Text;
  return ConvertSingleEquals(Text, '=', false);
}

std::string ConvertProcessOperators(const std::string &Text, bool ZamieniajOperator) {
  if (!ZamieniajOperator) return Text;
  // The "=" conversion runs first on the original text, where only single quotes count. Double
  // quotes turned into single quotes here are not counted, so they never change which later
  // characters count as quoted.
  std::string s = ConvertSingleEquals(Text, ':', true);
  int quotes = 0;
  for (char &c : s) {
    if (c == '\'') {
      ++quotes;
    } else if (c == '"' && quotes % 2 == 0) {
      c = '\'';  // not counted
    }
  }
  return s;
}

std::string BlockTextFromEditor(const std::string &EditorText, int32_t BlockKind, bool ZamieniajOperator) {
  size_t b = 0, e = EditorText.size();
  while (b < e && IsBlankOrControl(EditorText[b])) ++b;
  while (e > b && IsBlankOrControl(EditorText[e - 1])) --e;
  // Cutting control characters also drops CR LF at the ends. A text with nothing left becomes one
  // blank, which EditorTextFromBlock turns back into the empty text.
  std::string text = b < e ? EditorText.substr(b, e - b) : std::string(" ");
  switch (BlockKind) {
    case bkWarunek: return ConvertConditionOperators(text, ZamieniajOperator);
    case bkPrzetwarzanie:
    case bkWeWY: return ConvertProcessOperators(text, ZamieniajOperator);
    default: return text;
  }
}

std::string EditorTextFromBlock(const std::string &BlockText) { return BlockText == " " ? std::string() : BlockText; }

std::string InsertIntoLine(const std::string &Line, int32_t Column, const std::string &Text, int32_t *InsertedAt) {
  // Column -3 becomes 0, and column 10 on "abc" becomes 3, so the text is appended; InsertedAt may
  // be null.
  const size_t at = Column < 0 ? 0 : std::min(static_cast<size_t>(Column), Line.size());
  if (InsertedAt) *InsertedAt = static_cast<int32_t>(at);
  std::string out = Line;
  out.insert(at, Text);
  return out;
}

std::vector<TExtensionFunctions> ReadExtensionFunctions(ExtensionHost &Host) {
  std::vector<TExtensionFunctions> out;
  out.reserve(Host.ExtensionList.size());
  for (const TPlugInEntry &entry : Host.ExtensionList) {
    TExtensionFunctions ext;
    ext.Name = entry.Name.Text();
    ext.Functions = Host.ReadFunctionList(entry);
    out.push_back(std::move(ext));
  }
  return out;
}

TInsertMenuModel BuildInsertMenuModel(const std::vector<TExtensionFunctions> &Extensions) {
  TInsertMenuModel m;
  m.Submenus.resize(4);
  TInsertSubmenu &operators = m.Submenus[0], &functions = m.Submenus[1], &extensions = m.Submenus[2],
                 &instructions = m.Submenus[3];
  operators.Caption = " Insert operator   ";
  functions.Caption = " Insert function   ";
  extensions.Caption = " Insert a function (extensions)   ";
  instructions.Caption = " Instructions (key words)   ";

  m.Keywords = {"dim", "set", "read", "write"};
  m.Completion = {{"set", "set"}, {"dim", "dim"}, {"read", "read"}, {"write", "write"}};

  int previousGroup = -1;
  // Rows 1 to 56 are read in order, and a separator goes in whenever the group number changes.
  // That includes the first row, unless its group is -1.
  for (int row = 1; row <= 56; ++row) {
    const TOperatorRow &op = OperatorRow(row);
    if (op.GroupNumber() != previousGroup) operators.Items.push_back(Separator());
    previousGroup = op.GroupNumber();
    if (op.Operator == kPlaceholderOperator) continue;
    TInsertItem item;
    // A single "&" becomes "&&" in the caption so the menu shows it instead of taking it as a
    // mnemonic; Text keeps the operator as it is.
    for (char c : op.Operator) item.Caption += c == '&' ? std::string("&&") : std::string(1, c);
    item.Text = std::string(op.Operator);
    operators.Items.push_back(std::move(item));
  }

  for (const TBuiltInFunction &f : BuiltInFunctionTable) {
    TInsertItem item;
    item.Caption = std::string(f.Name);
    item.Hint = std::string(f.Help);
    item.Text = std::string(f.Name);
    item.Function = true;
    functions.Items.push_back(item);
    // Only the completion display has CR replaced by a blank; the hint keeps the help unchanged.
    // With an empty help the display is the name alone.
    std::string help(f.Help);
    for (char &c : help)
      if (c == '\r') c = ' ';
    m.Completion.push_back({help.empty() ? item.Text : item.Text + " - " + help, item.Text});
    m.Keywords.push_back(Trimmed(f.Name));
  }

  for (const TExtensionFunctions &ext : Extensions) {
    TInsertSubmenu sub;
    sub.Caption = " " + ext.Name + "  ";
    for (const auto &[name, description] : ext.Functions) {
      TInsertItem item;
      item.Caption = name;
      item.Hint = description;
      item.Text = name;
      item.Function = true;
      sub.Items.push_back(item);
      const std::string oneLine = ReplaceLineBreaks(description);
      m.Completion.push_back({oneLine.empty() ? name : name + " - " + oneLine, name});
      m.Keywords.push_back(name);
    }
    extensions.Submenus.push_back(std::move(sub));
  }

  static const std::pair<const char *, const char *> kInstructions[] = {
      {"read", "Data entry"},
      {"read myVariable", ""},
      {"read myVariable1, myVariable2", ""},
      {"write", "Data display"},
      {"write variable", ""},
      {"write variable1, variable2", ""},
      {"dim ", "Declaration of variables and arrays"},
      {"dim myVariable", ""},
      {"dim myVariable1, myVariable2", ""},
      {"dim myArray[10]", ""},
      {"set", "Assignment of values to arrays"},
      {"set myArray:=(1,2,3)", ""},
      {"set myArray:=((1,2),(3,4),(5,6))", ""},
      {"set myArray:=(((1,2),(3,4)),((5,6),(7,8)))", ""},
  };
  for (const auto &[caption, hint] : kInstructions) {
    TInsertItem item;
    item.Caption = caption;
    item.Hint = hint;
    item.Text = caption;
    instructions.Items.push_back(std::move(item));
  }
  return m;
}

std::vector<int32_t> FilterCompletion(const std::vector<TCompletionEntry> &Entries, const std::string &Prefix) {
  std::vector<int32_t> out;
  // Both the prefix and the first prefix.size() bytes of each insert text are upper-cased in code
  // page 1250, so "WR" matches "write". An empty prefix matches every entry, and an entry shorter
  // than the prefix never matches.
  const std::string prefix = UpperCp1250(Prefix);
  for (size_t i = 0; i < Entries.size(); ++i) {
    const std::string &insert = Entries[i].Insert;
    if (insert.size() >= prefix.size() && UpperCp1250(std::string_view(insert).substr(0, prefix.size())) == prefix)
      out.push_back(static_cast<int32_t>(i));
  }
  return out;
}

}  // namespace quilo
