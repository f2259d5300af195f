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
    // Placeholder rows and the parser's own group marker are not part of the language.
    if (row.Operator.find('#') != std::string_view::npos || group == 12) continue;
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

QString FunctionTableHtml() {
  QString html =
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th>Function</th><th>What it does</th>"
      "<th>Example</th></tr>";
  for (int id = 1; id <= quilo::kBuiltInFunctionCount; ++id) {
    const auto &function = quilo::BuiltInFunction(id);
    const std::string_view help = function.Help;
    const size_t split = help.find("\r\r");
    const std::string_view summary = split == std::string_view::npos ? help : help.substr(0, split);
    const std::string_view example = split == std::string_view::npos ? std::string_view() : help.substr(split + 2);
    html += "<tr><td><tt>" + Html(function.Name) + "</tt></td><td>" +
            (summary.empty() ? QString("the mathematical function of that name") : Html(summary)) +
            "</td><td><tt>" + Html(example) + "</tt></td></tr>";
  }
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
