/*
 * Holds the operator rows in fixed order, each with its precedence group and parser role, and
 * looks up rows and built-in functions by 1-based number or by text. Placeholder rows of hashes
 * keep the numbering fixed, so the header's row constants name the right operators, e.g. kRowNot
 * is row 11, "not".
 */
#include "language/LanguageTables.h"

#include "language/text/Cp1250.h"

namespace quilo {

namespace {
// Returns a one-character view into a static string, so every row's Group stays valid for the
// program's lifetime. n runs from 1 to 12.
constexpr std::string_view G(int n) {
  constexpr std::string_view groups = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";
  return groups.substr(static_cast<size_t>(n - 1), 1);
}
constexpr std::string_view kHashes = "#########################";

constexpr TRowRole B = TRowRole::Binary, W = TRowRole::Word, U = TRowRole::Unary, P = TRowRole::Placeholder,
                   K = TRowRole::Bracket;
}  // namespace

const std::array<TOperatorRow, kOperatorRowCount> OperatorTable = {{
    {"(", G(1), K},   {")", G(1), K},   {"[", G(1), K},   {"]", G(1), K},   {kHashes, G(1), P},
    {"^", G(2), B},   {"->", G(2), B},  {"^.", G(2), P},  {".", G(2), TRowRole::Structure},
    {"!", G(2), U},   {"not", G(2), U}, {"~", G(2), U},   {kHashes, G(2), P}, {kHashes, G(2), P},
    {kHashes, G(2), P}, {"@", G(2), U}, {kHashes, G(2), P}, {kHashes, G(2), P}, {kHashes, G(2), P},
    {"*", G(3), B},   {"/", G(3), B},   {"div", G(3), W}, {"%", G(3), B},   {"mod", G(3), W},
    {"+", G(4), B},   {"-", G(4), B},
    {"<<", G(5), B},  {"shl", G(5), W}, {">>", G(5), B},  {"shr", G(5), W},
    {"<", G(6), B},   {"<=", G(6), B},  {">", G(6), B},   {">=", G(6), B},
    {"==", G(7), B},  {"!=", G(7), B},  {"<>", G(7), B},
    {"&", G(8), B},   {"|", G(8), B},
    {"&&", G(9), B},  {"||", G(9), B},  {"and", G(9), W}, {"or", G(9), W},
    {"=", G(10), B},  {":=", G(10), B}, {"*=", G(10), B}, {"/=", G(10), B}, {"%=", G(10), B},
    {"+=", G(10), B}, {"-=", G(10), B}, {"<<=", G(10), B}, {">>=", G(10), B}, {"&=", G(10), B},
    {"^=", G(10), B}, {"|=", G(10), B},
    {",", G(11), TRowRole::List},
    {"\xfb", G(12), TRowRole::GroupMarker},
}};

// BuiltInFunctionTable lives with the computations, in BuiltInFunctions.cpp.

const TOperatorRow &OperatorRow(int row) { return OperatorTable[static_cast<size_t>(row - 1)]; }

const TBuiltInFunction &BuiltInFunction(int id) { return BuiltInFunctionTable[static_cast<size_t>(id - 1)]; }

// A linear scan that returns the first exact match, numbered from 1. For example, "=" gives row
// 44, and an unknown token gives 0.
int FindOperatorRow(std::string_view token) {
  for (int i = 0; i < kOperatorRowCount; ++i)
    if (OperatorTable[static_cast<size_t>(i)].Operator == token) return i + 1;
  return 0;
}

// Both sides are upper-cased in code page 1250 on every comparison, so case is ignored. A miss
// gives -1, unlike FindOperatorRow's 0.
int FindBuiltInFunction(std::string_view name) {
  const std::string upper = UpperCp1250(name);
  for (int i = 0; i < kBuiltInFunctionCount; ++i)
    if (UpperCp1250(BuiltInFunctionTable[static_cast<size_t>(i)].Name) == upper) return i + 1;
  return -1;
}

}  // namespace quilo
