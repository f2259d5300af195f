// A parsed statement keeps its nodes in one array: every link stays inside it, the list holds
// each node of the tree once, root first, and the tree reads as the parser built it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

struct PackCase {
  const char *name;
  std::string text;
  size_t nodes;
};

void PrintTo(const PackCase &c, std::ostream *os) { *os << c.name; }

std::string LongChain(int terms) {
  std::string s = "x := 1";
  for (int i = 2; i <= terms; ++i) s += " + " + std::to_string(i);
  return s;
}

const std::vector<PackCase> kStatements = {
    {"Assignment", "x := a + b", 5},
    {"Call", "y := sqrt(x) * a[1, 2]", 11},
    {"Structure", "s.t := -s.u", 9},
    {"IncDec", "x++", 1},
    {"Dim", "dim a[2,3], b, c[4]", 3},
    {"Set", "set a = (1,2,3)", 1},
    {"Read", "read a, b[i], c", 8},
    {"Write", "write 'x', x + 1", 6},
    {"FailedParse", "x := (", 0},
    {"LongChain", LongChain(3000), 2 + 2 * 3000 - 1},
};

class PackedTree : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedTree, LinksStayInsideTheArrayAndTheTreeReadsAsParsed) {
  const PackCase &c = GetParam();
  Trozkaz command(nullptr);
  TParseErrorInfo info;
  command.ParseStatement(c.text, info);
  const TNodeList &nodes = command.Nodes;
  if (c.nodes == 0) {
    // A statement whose text failed still has the error operand's tree.
    ASSERT_FALSE(nodes.empty());
  } else {
    ASSERT_EQ(nodes.size(), c.nodes);
  }
  ASSERT_EQ(command.Tree(), nodes[0]);
  ASSERT_EQ(nodes.front(), nodes[0]);
  ASSERT_EQ(nodes.back(), nodes[nodes.size() - 1]);

  auto inside = [&](const TwrTree *n) { return n >= nodes[0] && n <= nodes.back(); };
  std::set<const TwrTree *> reached;
  std::vector<const TwrTree *> stack{command.Tree()};
  while (!stack.empty()) {
    const TwrTree *n = stack.back();
    stack.pop_back();
    ASSERT_TRUE(inside(n));
    ASSERT_TRUE(reached.insert(n).second) << "a node is reached twice";
    if (n->Left()) stack.push_back(n->Left());
    if (n->Right()) stack.push_back(n->Right());
  }
  EXPECT_EQ(reached.size(), nodes.size());
  size_t walked = 0;
  for (TwrTree *n : nodes) {
    EXPECT_EQ(n, nodes[walked]);
    ++walked;
  }
  EXPECT_EQ(walked, nodes.size());

  // The same text parsed into loose nodes reads the same.
  const std::string described = DescribeTree(command.Tree());
  if (command.Tree()->Kind != nkStatement) {
    TParseErrorInfo again;
    TwrTree *loose = ParseExpression(c.text, again);
    EXPECT_EQ(described, DescribeTree(loose));
    FreeTree(loose);
  }

  // Parsing anew replaces the array; clearing leaves nothing behind.
  command.ParseStatement(c.text, info);
  EXPECT_EQ(DescribeTree(command.Tree()), described);
  command.ClearTree();
  EXPECT_TRUE(command.Nodes.empty());
  EXPECT_EQ(command.Tree(), nullptr);
  command.ClearTree();
}

INSTANTIATE_TEST_SUITE_P(Statements, PackedTree, ::testing::ValuesIn(kStatements), quilo::test::ByName());

TEST(PackedTree, ListsMoveTheirNodes) {
  Trozkaz command(nullptr);
  TParseErrorInfo info;
  command.ParseStatement("x := a + b", info);
  TwrTree *root = command.Tree();
  TNodeList taken = std::move(command.Nodes);
  EXPECT_TRUE(command.Nodes.empty());  // NOLINT(bugprone-use-after-move)
  ASSERT_EQ(taken.size(), 5u);
  EXPECT_EQ(taken[0], root);
  TNodeList other;
  other = std::move(taken);
  EXPECT_EQ(other[0], root);
  EXPECT_TRUE(taken.empty());  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace quilo
