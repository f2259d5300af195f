// What the block text editor does to a block's text, without a window: the operator conversion
// by block kind, trimming, the Insert menu, the completion list and the highlighter's keywords.
// Texts are code page 1250.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quilo {

class ExtensionHost;

// Turns a single "=" outside single quotes into "==" (switched by `ZamieniajOperator`).
std::string ConvertConditionOperators(const std::string &Text, bool ZamieniajOperator = true);
// Turns a single "=" outside single quotes into ":=" and double quotes outside single quotes
// into single quotes.
std::string ConvertProcessOperators(const std::string &Text, bool ZamieniajOperator = true);

// The text a block receives from the editor's text (lines separated by CR LF): trimmed of blanks
// and control characters at both ends, one blank when nothing is left, converted by block kind.
std::string BlockTextFromEditor(const std::string &EditorText, int32_t BlockKind, bool ZamieniajOperator);
// The editor's text for a block's text: a text of exactly one blank is the empty text.
std::string EditorTextFromBlock(const std::string &BlockText);

// A line with Text put in at Column (0-based; appended when Column stands beyond the line's end).
// InsertedAt receives the column the text went to.
std::string InsertIntoLine(const std::string &Line, int32_t Column, const std::string &Text, int32_t *InsertedAt = nullptr);

// One entry of the Insert menu.
struct TInsertItem {
  std::string Caption;  // as the menu shows it ("&" doubled for an ampersand)
  std::string Hint;
  std::string Text;     // inserted at the caret
  bool Separator = false;
  bool Function = false;  // inserted as Text + "(  )" with the caret between the blanks
};

struct TInsertSubmenu {
  std::string Caption;
  std::vector<TInsertItem> Items;
  std::vector<TInsertSubmenu> Submenus;  // the extensions' own submenus
};

struct TCompletionEntry {
  std::string Display;
  std::string Insert;
};

// One extension as the Insert menu lists it: its name and its functions with descriptions.
struct TExtensionFunctions {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Functions;  // name, description
};

struct TInsertMenuModel {
  // " Insert operator   ", " Insert function   ", " Insert a function (extensions)   ",
  // " Instructions (key words)   ", in this order.
  std::vector<TInsertSubmenu> Submenus;
  std::vector<TCompletionEntry> Completion;
  std::vector<std::string> Keywords;
};

// The functions of every entry of the host's list in order, read from its library (none when it is
// not loaded) under the host's start record.
std::vector<TExtensionFunctions> ReadExtensionFunctions(ExtensionHost &Host);

TInsertMenuModel BuildInsertMenuModel(const std::vector<TExtensionFunctions> &Extensions);

// What a function item inserts: the name and "(  )"; the caret goes between the two blanks.
inline std::string FunctionInsertText(const std::string &Name) { return Name + "(  )"; }

// Indexes of the completion entries whose insert text begins with Prefix (letter case ignored);
// every entry for an empty prefix.
std::vector<int32_t> FilterCompletion(const std::vector<TCompletionEntry> &Entries, const std::string &Prefix);

// The characters that end a word in the completion list and complete the chosen entry.
inline constexpr const char *kCompletionEndOfWord = "()[]. ";

}  // namespace quilo
