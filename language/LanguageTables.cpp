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

const std::array<TBuiltInFunction, kBuiltInFunctionCount> BuiltInFunctionTable = {{
    {"Random", "returns a random number from range\r\rEx: a := Random( range )"},
    {"ArcCos", ""},
    {"ArcCosh", ""},
    {"ArcCtg", ""},
    {"ArcCtgH", ""},
    {"ArcCsc", ""},
    {"ArcCscH", ""},
    {"ArcSec", ""},
    {"ArcSecH", ""},
    {"ArcSin", ""},
    {"ArcSinh", ""},
    {"ArcTan", ""},
    {"ArcTan2", ""},
    {"ArcTanh", ""},
    {"Cos", "Returns Cos of the given angle\r\rEx: a := Cos( angle )"},
    {"Cosecant", ""},
    {"Cosh", "Returns Cosh of the given angle\r\rEx: a := Cosh( angle )"},
    {"Cot", ""},
    {"Cotan", "Returns CTan of the given angle\r\rEx: a := Cotan( range )"},
    {"CotH", "Returns CTanH of the given angle\r\rEx: a := Coth( range )"},
    {"Csc", ""},
    {"CscH", ""},
    {"Hypot", ""},
    {"Sec", ""},
    {"Secant", ""},
    {"SecH", ""},
    {"Sin", "Returns Sin of the given angle\r\rEx: a := Sin( angle )"},
    {"Sinh", "Returns SinH of the given angle\r\rEx: a := Sinh( angle )"},
    {"Tan", "Returns Tan of the given angle\r\rEx: a := Tan( range )"},
    {"Tanh", "Returns TanH of the given angle\r\rEx: a := Tanh( range )"},
    {"Sqrt", "Root (Sqrt)\r\rEx: a := Sqrt( 9 )"},
    {"Sqr", "Square\r\rEx: a := Sqr( 3 )"},
    {"Length", "Returns variable length\r\rNp: a := Length( 'abc' )"},
    {"Copy", "Copies text\r\rEx: a := Copy(Str, index, length)"},
    {"Pos", "Returns occurrence index of substring in text\r\rEx: a := Pos(substring, text)"},
    {"Insert", "Inserts a substring into text\r\rEx: a := Insert(substring, text, index)"},
    {"Delete", "Remove selected text\r\rEx: a := Delete(substring, index, length)"},
    {"Str", "Converts a number to text\r\rEx: text := Str( numeric )"},
    {"Val", "Converts text to a number\r\rEx: numeric := Val( text )"},
    {"Abs", "Returns an absolute value\r\rEx: number := Abs( number )"},
    {"Ln", "Returns base-e logarithm\r\rEx: number := Ln( x )"},
    {"Log2", "Returns base-2 logarithm\r\rEx: number := Log2( x )"},
    {"Log10", "Returns base-10 logarithm\r\rEx: number := Log10( x )"},
    {"LogN", "Returns base-N logarithm\r\rEx: number := LogN( x )"},
    {"Exp", "Returns the given power of e\r\rEx: number := Exp( x )"},
    {"Power", "Returns an arbitrary power of the given number\r\rEx: number := Power( base, power )"},
    {"Round", "Rounds a float into an numeric\r\rEx: numeric := Round( real )"},
    {"Trunc", "Number of digits after the comma\r\rEx: numeric := Trunc( numeric )"},
    {"HexToBin", "Converts an number from hexadecimal to binary\r\rEx: number := HexToBin('3A')"},
    {"BinToHex", "Converts an number from binary to hexadecimal\r\rEx: number := BinToHex('1001')"},
    {"HexToDec", "Converts an number from hexadecimal to decimal\r\rEx: number := HexToDec('3A')"},
    {"OctToDec", "Converts an number from octal to decimal\r\rEx: number := OctToDec('67')"},
    {"BinToDec", "Converts an number from binary to decimal\r\rEx: number := BinToDec('1001')"},
    {"DecToHex", "Converts an number from decimal to hexadecimal\r\rEx: number := DecToHex('91')"},
    {"DecToOct", "Converts an number from decimal to oct\r\rEx: number := DecToOct('91')"},
    {"DecToBin", "Converts an number from decimal to binary\r\rEx: number := DecToBin('91')"},
    {"SystemToDec", "Converts an number from any base to decimal\r\rEx: number := SystemToDec(systemBase,'3A')"},
    {"DecToSystem", "Converts a decimal number into any base\r\rEx: number := DecToSystem(systemBase,'91')"},
    {"SystemToSystem",
     "Converts an number from decimal to any base\r\rEx: number := "
     "SystemToSystem(systemBase,destinationSystemBase,'3A')"},
}};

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
