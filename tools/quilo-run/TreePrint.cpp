#include "language/ExpressionParser.h"
#include "language/text/Cp1250.h"
#include "tools/quilo-run/RunnerCommands.h"

namespace quilo::runner {

int PrintTree(const std::string &exprUtf8, std::ostream &out) {
  TParseErrorInfo info;
  TwrTree *root = ParseExpression(Utf8ToCp1250(exprUtf8), info);
  out << Cp1250ToUtf8(DescribeTree(root)) << '\n';
  FreeTree(root);
  if (info.Failed) out << "parse error at " << info.Position << " length " << info.Length << '\n';
  return 0;
}

}  // namespace quilo::runner
