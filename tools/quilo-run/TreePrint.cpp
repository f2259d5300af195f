#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "language/text/Cp1250.h"
#include "tools/quilo-run/RunnerCommands.h"

namespace quilo::runner {

int PrintTree(const std::string &exprUtf8, std::ostream &out) {
  const std::string text = Utf8ToCp1250(exprUtf8);
  TParseErrorInfo info;
  bool failed = false;
  // DIM, SET, READ and WRITE are statements: their keyword chain is the tree a command holds.
  Trozkaz statement(nullptr);
  statement.ParseStatement(text, info, &failed);
  if (statement.Tree() && statement.Tree()->Kind == nkStatement) {
    out << Cp1250ToUtf8(DescribeTree(statement.Tree())) << '\n';
  } else {
    info = TParseErrorInfo{};
    TwrTree *root = ParseExpression(text, info);
    failed = info.Failed != 0;
    out << Cp1250ToUtf8(DescribeTree(root)) << '\n';
    FreeTree(root);
  }
  // Any item of a statement counts; the position is the last failed item's.
  if (failed) out << "parse error at " << info.Position << " length " << info.Length << '\n';
  return 0;
}

}  // namespace quilo::runner
