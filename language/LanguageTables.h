// The vocabulary of the algorithm language: operator rows with their precedence groups,
// and the built-in functions with their help texts. Row numbers are 1-based, as stored
// as FindOperatorRow returns them and TwrTree::FunctionId holds them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quilo {

// Characters the parser inserts into an expression text and removes again.
inline constexpr char kGroupMarker = static_cast<char>(251);
inline constexpr char kDecMarker = static_cast<char>(252);
inline constexpr char kIncMarker = static_cast<char>(253);

// How the expression parser treats a row's operator.
enum class TRowRole : uint8_t {
  Bracket,      // "(", ")", "[", "]": split by bracket matching, never by a scan
  Placeholder,  // a row of hashes or "^.": never splits anything
  Binary,       // an operator between two operands
  Word,         // a binary operator spelt in letters: it may not touch a name
  Unary,        // a prefix operator
  Structure,    // "." between a record and its field
  List,         // "," between the items of a list
  GroupMarker,  // the grouping marker the parser inserts
};

struct TOperatorRow {
  std::string_view Operator;
  std::string_view Group;  // one character whose code is the group, 1 (tightest) to 12
  TRowRole Role;
  int GroupNumber() const { return static_cast<unsigned char>(Group[0]); }
  // Rows that the parser's scan for a root may accept.
  bool Scanned() const { return Role != TRowRole::Bracket && Role != TRowRole::Placeholder; }
};

inline constexpr int kOperatorRowCount = 57;

// Rows the parser names.
inline constexpr int kRowOpenParen = 1;
inline constexpr int kRowOpenBracket = 3;
inline constexpr int kRowNot = 11;
inline constexpr int kBuiltInFunctionCount = 59;

// OperatorTable[row - 1] is row `row`.
extern const std::array<TOperatorRow, kOperatorRowCount> OperatorTable;

struct TBuiltInCall;  // BuiltInFunctions.h

struct TBuiltInFunction {
  std::string_view Name;
  std::string_view Help;  // empty, or summary + "\r\r" + example
  int MinArguments;       // the counts a call may pass
  int MaxArguments;
  void (*Compute)(TBuiltInCall &call);
};

// BuiltInFunctionTable[id - 1] is function `id`.
extern const std::array<TBuiltInFunction, kBuiltInFunctionCount> BuiltInFunctionTable;

// Row 1..57; the caller must pass a valid row.
const TOperatorRow &OperatorRow(int row);
// Function 1..59; the caller must pass a valid id.
const TBuiltInFunction &BuiltInFunction(int id);

// First row whose operator equals the token exactly, or 0.
int FindOperatorRow(std::string_view token);

// Id 1..59 of the built-in function of that name, compared in upper case (code page 1250),
// or -1 when there is none.
int FindBuiltInFunction(std::string_view name);

}  // namespace quilo
