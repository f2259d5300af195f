// Builds the help of the workbench from one HTML source: the help panel's start page
// "Helph.htm" and the printed manual, with the language's operator and function tables
// taken from the core itself, so the help never disagrees with the program.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHashSeed>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>
#include <iterator>
#include <string>
#include <map>
#include <vector>

#include "language/LanguageTables.h"
#include "platform/Cp1250Text.h"
#include "tools/ToolArguments.h"
#include "workbench/document/WorkbenchState.h"

namespace {

QString Html(std::string_view cp1250) {
  return quilo::FromCp1250(cp1250).toHtmlEscaped();
}

QString OperatorTableHtml() {
  std::map<int, std::vector<QString>> groups;
  for (const quilo::TOperatorRow &row : quilo::OperatorTable) {
    const int group = row.GroupNumber();
    // Placeholder rows (never accepted) and the parser's own group marker are not part of the language.
    if (row.Role == quilo::TRowRole::Placeholder || group == 12) continue;
    groups[group].push_back(Html(row.Operator));
  }
  QString html = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th>Group</th><th>Operators</th></tr>";
  for (const auto &[group, ops] : groups) {
    html += "<tr><td>" + QString::number(group) + "</td><td><tt>";
    for (size_t i = 0; i < ops.size(); ++i) html += (i ? "&nbsp;&nbsp; " : "") + ops[i];
    html += "</tt></td></tr>";
  }
  return html + "</table>";
}

// What each built-in function does, as the interpreter computes it, in the order of the core's
// table. The block editor's hints are the program's own short texts; some of them promise other
// results (Val, Trunc), so the manual does not take its descriptions from them.
struct TManualFunction {
  const char *Name;
  const char *Arguments;
  const char *Result;
  const char *Does;
};
const TManualFunction kManualFunctions[] = {
    {"Random", "n, or a, b", "integer", "a random integer from 0 to n - 1; with two arguments from a to b - 1"},
    {"ArcCos", "x", "real", "arc cosine"},
    {"ArcCosh", "x", "real", "inverse hyperbolic cosine"},
    {"ArcCtg", "x", "real", "inverse cotangent"},
    {"ArcCtgH", "x", "real", "inverse hyperbolic cotangent"},
    {"ArcCsc", "x", "real", "inverse cosecant"},
    {"ArcCscH", "x", "real", "inverse hyperbolic cosecant"},
    {"ArcSec", "x", "real", "inverse secant"},
    {"ArcSecH", "x", "real", "inverse hyperbolic secant"},
    {"ArcSin", "x", "real", "arc sine"},
    {"ArcSinh", "x", "real", "inverse hyperbolic sine"},
    {"ArcTan", "x", "real", "arc tangent"},
    {"ArcTan2", "y, x", "real", "the angle of the point (x, y)"},
    {"ArcTanh", "x", "real", "inverse hyperbolic tangent"},
    {"Cos", "angle", "real", "cosine; angles are in radians"},
    {"Cosecant", "angle", "real", "1 / sine"},
    {"Cosh", "x", "real", "hyperbolic cosine"},
    {"Cot", "angle", "real", "1 / tangent"},
    {"Cotan", "angle", "real", "1 / tangent"},
    {"CotH", "x", "real", "hyperbolic cotangent"},
    {"Csc", "angle", "real", "1 / sine"},
    {"CscH", "x", "real", "hyperbolic cosecant"},
    {"Hypot", "x, y", "real", "the square root of x * x + y * y"},
    {"Sec", "angle", "real", "1 / cosine"},
    {"Secant", "angle", "real", "1 / cosine"},
    {"SecH", "x", "real", "hyperbolic secant"},
    {"Sin", "angle", "real", "sine"},
    {"Sinh", "x", "real", "hyperbolic sine"},
    {"Tan", "angle", "real", "tangent"},
    {"Tanh", "x", "real", "hyperbolic tangent"},
    {"Sqrt", "x", "real", "square root"},
    {"Sqr", "x", "real", "x * x"},
    {"Length", "text", "integer", "the number of characters: Length(12345) is 5"},
    {"Copy", "text, start, count", "text",
     "count characters from position start (1 is the first): Copy('abcdef', 2, 3) is bcd"},
    {"Pos", "part, whole", "integer", "the position of part in whole, 0 when it is not there: Pos('cd', 'abcdef') is 3"},
    {"Insert", "part, whole, index", "text",
     "whole with part put in before position index: Insert('X', 'abc', 2) is aXbc"},
    {"Delete", "text, start, count", "text",
     "the text without count characters from position start: Delete('abcdef', 2, 3) is aef"},
    {"Str", "n", "text", "the integer n written in decimal (a real is rounded first): Str(2.5) is the text 2"},
    {"Val", "n", "text",
     "the same as Str: n read as an integer and written in decimal. The result is a text, not a number: "
     "Val('12') is the text 12"},
    {"Abs", "x", "real", "the absolute value"},
    {"Ln", "x", "real", "logarithm to base e"},
    {"Log2", "x", "real", "logarithm to base 2"},
    {"Log10", "x", "real", "logarithm to base 10"},
    {"LogN", "base, x", "real", "logarithm of x to the given base"},
    {"Exp", "x", "real", "e to the power x"},
    {"Power", "base, exponent", "real", "base to the power exponent"},
    {"Round", "x", "integer", "the nearest integer, halves to the even one: Round(2.5) is 2, Round(3.5) is 4"},
    {"Trunc", "x", "integer", "the integer part, towards zero: Trunc(-2.7) is -2"},
    {"HexToBin", "digits", "text", "hexadecimal digits written in binary: HexToBin('3A') is 111010"},
    {"BinToHex", "digits", "text", "binary digits written in hexadecimal"},
    {"HexToDec", "digits", "text", "hexadecimal digits written in decimal: HexToDec('3A') is the text 58"},
    {"OctToDec", "digits", "text", "octal digits written in decimal"},
    {"BinToDec", "digits", "text", "binary digits written in decimal"},
    {"DecToHex", "digits", "text", "decimal digits written in hexadecimal"},
    {"DecToOct", "digits", "text", "decimal digits written in octal"},
    {"DecToBin", "digits", "text", "decimal digits written in binary"},
    {"SystemToDec", "base, digits", "integer", "the value of the digits in the given base: SystemToDec(16, '3A') is 58"},
    {"DecToSystem", "base, digits", "text", "decimal digits written in the given base: DecToSystem(2, '5') is 101"},
    {"SystemToSystem", "from, to, digits", "text", "digits of base from written in base to"},
};
static_assert(std::size(kManualFunctions) == quilo::kBuiltInFunctionCount);

// Empty when the table above names every built-in function in its place; else the first it misses.
std::string MissingFunction() {
  for (int id = 1; id <= quilo::kBuiltInFunctionCount; ++id)
    if (quilo::BuiltInFunction(id).Name != kManualFunctions[id - 1].Name)
      return std::string(quilo::BuiltInFunction(id).Name);
  return {};
}

QString FunctionTableHtml() {
  QString html =
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th>Function</th><th>Arguments</th>"
      "<th>Result</th><th>What it does</th></tr>";
  for (const TManualFunction &f : kManualFunctions)
    html += QString("<tr><td><tt>%1</tt></td><td><tt>%2</tt></td><td>%3</td><td>%4</td></tr>")
                .arg(QString(f.Name).toHtmlEscaped(), QString(f.Arguments).toHtmlEscaped(), f.Result,
                     QString(f.Does).toHtmlEscaped());
  return html + "</table>";
}

// The writer stamps the time of writing; a fixed stamp of the same length keeps the offsets of
// the cross-reference table right and the manual the same in every build.
void FixCreationDate(QByteArray &pdf) {
  static const QByteArray key = "/CreationDate (D:";
  const qsizetype at = pdf.indexOf(key);
  if (at < 0) return;
  const qsizetype digits = at + key.size();
  qsizetype n = 0;
  while (digits + n < pdf.size() && n < 14 && pdf[digits + n] >= '0' && pdf[digits + n] <= '9') ++n;
  pdf.replace(digits, n, QByteArray("20260101000000").left(n));
}

}  // namespace

int main(int argc, char **argv) {
  if (!quilo::ToolArgumentsFit(argc, argv, argc == 4, "make_manual", "<manual.html> <Helph.htm> <manual.pdf>")) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The embedded font subsets are built through hashes; a fixed seed writes them the same way in
  // every build, so the package is reproducible.
  QHashSeed::setDeterministicGlobalSeed();
  QGuiApplication app(argc, argv);
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make_manual: cannot read %s\n", argv[1]);
    return 1;
  }
  if (const std::string missing = MissingFunction(); !missing.empty()) {
    std::fprintf(stderr, "make_manual: the function table does not describe %s in its place\n", missing.c_str());
    return 1;
  }
  QString html = QString::fromUtf8(source.readAll());
  html.replace("<!--OPERATORS-->", OperatorTableHtml());
  html.replace("<!--FUNCTIONS-->", FunctionTableHtml());

  // A short write (a full disk) must fail the build rather than ship a cut page.
  const QByteArray pageBytes = html.toUtf8();
  QFile page(QString::fromLocal8Bit(argv[2]));
  if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(pageBytes) != pageBytes.size() ||
      !page.flush()) {
    std::fprintf(stderr, "make_manual: cannot write %s\n", argv[2]);
    return 1;
  }
  page.close();

  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setTitle(QString::fromLatin1(quilo::kProgramTitle));
    pdf.setCreator("Quilo");
    QTextDocument document;
    document.setDefaultFont(QFont("Liberation Sans", 10));
    document.setHtml(html);
    document.print(&pdf);
  }
  FixCreationDate(bytes);
  QFile manual(QString::fromLocal8Bit(argv[3]));
  if (bytes.isEmpty() || !manual.open(QIODevice::WriteOnly | QIODevice::Truncate) || manual.write(bytes) != bytes.size() ||
      !manual.flush()) {
    std::fprintf(stderr, "make_manual: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
