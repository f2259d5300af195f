#include "language/LanguageTables.h"

#include "language/text/Cp1250.h"

namespace quilo {

namespace {
constexpr std::string_view G(int n) {
  constexpr std::string_view groups = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";
  return groups.substr(static_cast<size_t>(n - 1), 1);
}
constexpr std::string_view kHashes = "#########################";
}  // namespace

const std::array<TOperatorRow, kOperatorRowCount> OperatorTable = {{
    {"(", G(1)},   {")", G(1)},   {"[", G(1)},   {"]", G(1)},   {kHashes, G(1)},
    {"^", G(2)},   {"->", G(2)},  {"^.", G(2)},  {".", G(2)},   {"!", G(2)},
    {"not", G(2)}, {"~", G(2)},   {kHashes, G(2)}, {kHashes, G(2)}, {kHashes, G(2)},
    {"@", G(2)},   {kHashes, G(2)}, {kHashes, G(2)}, {kHashes, G(2)},
    {"*", G(3)},   {"/", G(3)},   {"div", G(3)}, {"%", G(3)},   {"mod", G(3)},
    {"+", G(4)},   {"-", G(4)},
    {"<<", G(5)},  {"shl", G(5)}, {">>", G(5)},  {"shr", G(5)},
    {"<", G(6)},   {"<=", G(6)},  {">", G(6)},   {">=", G(6)},
    {"==", G(7)},  {"!=", G(7)},  {"<>", G(7)},
    {"&", G(8)},   {"|", G(8)},
    {"&&", G(9)},  {"||", G(9)},  {"and", G(9)}, {"or", G(9)},
    {"=", G(10)},  {":=", G(10)}, {"*=", G(10)}, {"/=", G(10)}, {"%=", G(10)}, {"+=", G(10)},
    {"-=", G(10)}, {"<<=", G(10)}, {">>=", G(10)}, {"&=", G(10)}, {"^=", G(10)}, {"|=", G(10)},
    {",", G(11)},
    {"\xfb", G(12)},
}};

// BuiltInFunctionTable lives with the computations, in BuiltInFunctions.cpp.

const TOperatorRow &OperatorRow(int row) { return OperatorTable[static_cast<size_t>(row - 1)]; }

const TBuiltInFunction &BuiltInFunction(int id) { return BuiltInFunctionTable[static_cast<size_t>(id - 1)]; }

int FindOperatorRow(std::string_view token) {
  for (int i = 0; i < kOperatorRowCount; ++i)
    if (OperatorTable[static_cast<size_t>(i)].Operator == token) return i + 1;
  return 0;
}

int FindBuiltInFunction(std::string_view name) {
  const std::string upper = UpperCp1250(name);
  for (int i = 0; i < kBuiltInFunctionCount; ++i)
    if (UpperCp1250(BuiltInFunctionTable[static_cast<size_t>(i)].Name) == upper) return i + 1;
  return -1;
}

}  // namespace quilo
