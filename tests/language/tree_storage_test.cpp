// Where tree nodes live: a builder's growing array linked by index, a tree's own block or a
// program's chunks linked by offsets, and the few names kept beside the nodes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "tests/support/Blocks.h"
#include "tests/support/CaseNames.h"

namespace quilo {
namespace {

// A tree put together in a builder in an order of its own (children before or after their
// parent, the builder growing meanwhile) and the picture it must have once detached.
struct ShapeCase {
  const char *name;
  std::function<int32_t(TTreeBuilder &)> build;  // the root's index
  std::function<std::string()> picture;
  size_t nodes;
};

void PrintTo(const ShapeCase &c, std::ostream *os) { *os << c.name; }

int32_t Leaf(TTreeBuilder &b, const std::string &text) {
  const int32_t n = b.Add();
  b[n].Text = text;
  return n;
}

int32_t Op(TTreeBuilder &b, const char *token, int32_t l, int32_t r) {
  const int32_t n = b.Add();
  SetToken(b[n], token);
  b[n].Kind = nkBinary;
  b.SetLeft(n, l);
  b.SetRight(n, r);
  return n;
}

// The parent first, its children added later: links point forwards.
int32_t ParentFirst(TTreeBuilder &b, int depth) {
  const int32_t n = b.Add();
  SetToken(b[n], "+");
  b[n].Kind = nkBinary;
  if (depth == 0) {
    SetToken(b[n], "");
    b[n].Kind = nkOperand;
    b[n].Text = "v";
    return n;
  }
  const int32_t l = ParentFirst(b, depth - 1);
  const int32_t r = ParentFirst(b, depth - 1);
  b.SetLeft(n, l);
  b.SetRight(n, r);
  return n;
}

std::string Balanced(int depth) { return depth == 0 ? "v" : "(+ " + Balanced(depth - 1) + " " + Balanced(depth - 1) + ")"; }

const int kChain = 30000;

// Built from the outside in, in one pass: wrapping the picture once per node would copy it
// kChain times.
std::string ChainPicture(std::string_view open, std::string_view close) {
  std::string s;
  s.reserve(kChain * (open.size() + close.size()) + 1);
  for (int i = 0; i < kChain; ++i) s += open;
  s += 'x';
  for (int i = 0; i < kChain; ++i) s += close;
  return s;
}
std::string LeftChainPicture() { return ChainPicture("(- ", " 1)"); }
std::string RightChainPicture() { return ChainPicture("(- 1 ", ")"); }

const std::vector<ShapeCase> kShapes = {
    {"OneLeaf", [](TTreeBuilder &b) { return Leaf(b, "x"); }, [] { return std::string("x"); }, 1},
    {"OnlyRight", [](TTreeBuilder &b) { return Op(b, "-", -1, Leaf(b, "y")); }, [] { return std::string("(- _ y)"); }, 2},
    {"OnlyLeft", [](TTreeBuilder &b) { return Op(b, "-", Leaf(b, "y"), -1); }, [] { return std::string("(- y _)"); }, 2},
    {"ChildrenFirst",
     [](TTreeBuilder &b) {
       const int32_t sum = Op(b, "+", Leaf(b, "a"), Leaf(b, "b"));
       return Op(b, "*", sum, Leaf(b, "c"));
     },
     [] { return std::string("(* (+ a b) c)"); }, 5},
    {"ParentFirstBalanced", [](TTreeBuilder &b) { return ParentFirst(b, 10); }, [] { return Balanced(10); },
     (size_t{1} << 11) - 1},
    // The second child of every node lies past the whole first subtree: long offsets.
    {"LongLeftChain",
     [](TTreeBuilder &b) {
       int32_t n = Leaf(b, "x");
       for (int i = 0; i < kChain; ++i) n = Op(b, "-", n, Leaf(b, "1"));
       return n;
     },
     LeftChainPicture, 2 * kChain + 1},
    {"LongRightChain",
     [](TTreeBuilder &b) {
       int32_t n = Leaf(b, "x");
       for (int i = 0; i < kChain; ++i) n = Op(b, "-", Leaf(b, "1"), n);
       return n;
     },
     RightChainPicture, 2 * kChain + 1},
    // Nodes of no use around the tree stay behind in the builder.
    {"UnusedNodesAround",
     [](TTreeBuilder &b) {
       Leaf(b, "junk");
       const int32_t root = Op(b, "+", Leaf(b, "a"), -1);
       Leaf(b, "more junk");
       b.SetRight(root, Leaf(b, "b"));
       return root;
     },
     [] { return std::string("(+ a b)"); }, 3},
};

class TreeShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TreeShapes, ADetachedTreeReadsAsBuiltWithItsNodesInPreOrder) {
  const ShapeCase &c = GetParam();
  TTreeBuilder b;
  const int32_t root = c.build(b);
  const std::string picture = c.picture();
  std::vector<int32_t> order;
  b.AppendPreOrder(root, order);
  ASSERT_EQ(order.size(), c.nodes);
  TwrTree *tree = b.Detach(root);
  EXPECT_EQ(b.size(), 0);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(DescribeTree(tree), picture);
  // Pre-order: each node's first child follows it, and every link stays in the block.
  std::vector<const TwrTree *> stack{tree};
  size_t seen = 0;
  const TwrTree *next = tree;
  while (!stack.empty()) {
    const TwrTree *n = stack.back();
    stack.pop_back();
    ASSERT_EQ(n, next);
    ++next;
    ++seen;
    if (n->Right()) stack.push_back(n->Right());
    if (n->Left()) stack.push_back(n->Left());
  }
  EXPECT_EQ(seen, c.nodes);
  FreeTree(tree);
}

INSTANTIATE_TEST_SUITE_P(Builder, TreeShapes, ::testing::ValuesIn(kShapes), quilo::test::ByName());

TEST(TreeShapes, NodesWithNoChildFollowingThemAreRefusedAndTheBuilderKeepsThem) {
  TTreeBuilder b;
  const int32_t a = Leaf(b, "a");
  const int32_t root = Op(b, "+", a, Leaf(b, "b"));
  // A child before its parent: neither child follows the root.
  EXPECT_THROW(TNodeList::Pack(b, {a, root, a + 1}, nullptr), std::invalid_argument);
  EXPECT_EQ(b[a].Text, "a");
  TwrTree *tree = b.Detach(root);
  EXPECT_EQ(DescribeTree(tree), "(+ a b)");
  FreeTree(tree);
}

TEST(TreeNames, NamesFollowTheirNodeThroughEveryMove) {
  TTreeBuilder b;
  const int32_t statement = b.Add();
  b[statement].Kind = nkStatement;
  b[statement].SetTarget("a");
  b[statement].SetBounds("2,3");
  const int32_t call = b.Add();
  b[call].SetFunctionName("Echo");
  const int32_t plain = b.Add();
  b[plain].SetTarget("");  // an empty name keeps no entry
  b.SetLeft(statement, call);
  b.SetRight(statement, plain);
  for (int i = 0; i < 5000; ++i) b.Add();  // the builder grows: every node moves
  EXPECT_EQ(b[statement].Target(), "a");
  EXPECT_EQ(b[statement].Bounds(), "2,3");
  EXPECT_EQ(b[statement].FunctionName(), "");
  EXPECT_EQ(b[call].FunctionName(), "Echo");

  TNodeChunks chunks;
  std::vector<int32_t> order;
  b.AppendPreOrder(statement, order);
  TNodeList list = TNodeList::Pack(b, order, &chunks);
  b.Clear();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->Target(), "a");
  EXPECT_EQ(list[0]->Bounds(), "2,3");
  EXPECT_EQ(list[0]->Left()->FunctionName(), "Echo");
  EXPECT_EQ(list[0]->Right()->Target(), "");
  list.clear();
}

TEST(TreeNames, ANodeInTheStorageOfAGoneOneHasNoneOfItsNames) {
  alignas(TwrTree) unsigned char storage[sizeof(TwrTree)];
  auto *first = new (storage) TwrTree;
  first->SetTarget("a");
  first->SetBounds("9");
  first->~TwrTree();
  auto *second = new (storage) TwrTree;
  EXPECT_EQ(second->Target(), "");
  second->SetTarget("b");
  EXPECT_EQ(second->Target(), "b");
  EXPECT_EQ(second->Bounds(), "");
  second->~TwrTree();
}

struct ChunkCase {
  const char *name;
  std::vector<size_t> trees;  // node counts, in the order they are packed
  size_t chunks;              // chunks taken in the end
  std::vector<bool> shared;   // whether each tree lies in a chunk
};

void PrintTo(const ChunkCase &c, std::ostream *os) { *os << c.name; }

constexpr size_t kChunk = TNodeChunks::kChunkNodes;
constexpr size_t kShared = TNodeChunks::kLargestShared;

const std::vector<ChunkCase> kChunkCases = {
    {"OneSmall", {5}, 1, {true}},
    {"LargestShared", {kShared}, 1, {true}},
    {"TooLargeToShare", {kShared + 1}, 0, {false}},
    {"FillOneChunkExactly", std::vector<size_t>(kChunk / kShared, kShared), 1, std::vector<bool>(kChunk / kShared, true)},
    {"OneMoreNodeStartsAChunk", [] {
       std::vector<size_t> t(kChunk / kShared, kShared);
       t.push_back(1);
       return t;
     }(),
     2, std::vector<bool>(kChunk / kShared + 1, true)},
    {"LargeBetweenSmall", {3, kShared * 2, 4}, 1, {true, false, true}},
};

class ChunkTrees : public ::testing::TestWithParam<ChunkCase> {};

int32_t Chain(TTreeBuilder &b, size_t nodes) {
  int32_t n = Leaf(b, "x");
  for (size_t i = 1; i + 1 < nodes; i += 2) n = Op(b, "+", n, Leaf(b, std::to_string(i)));
  if (nodes % 2 == 0) n = Op(b, "-", -1, n);
  return n;
}

TEST_P(ChunkTrees, SmallTreesShareChunksAndLargeOnesHaveTheirOwn) {
  const ChunkCase &c = GetParam();
  TNodeChunks chunks;
  std::vector<TNodeList> lists;
  std::vector<std::string> pictures;
  for (size_t size : c.trees) {
    TTreeBuilder b;
    TwrTree *loose = b.Detach(Chain(b, size));
    pictures.push_back(DescribeTree(loose));
    FreeTree(loose);
    const int32_t root = Chain(b, size);
    std::vector<int32_t> order;
    b.AppendPreOrder(root, order);
    ASSERT_EQ(order.size(), size);
    lists.push_back(TNodeList::Pack(b, order, &chunks));
  }
  EXPECT_EQ(chunks.ChunkCount(), c.chunks);
  for (size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(DescribeTree(lists[i][0]), pictures[i]) << i;
    // A tree in a chunk lies right after the one packed before it, unless a chunk began.
    if (i > 0 && c.shared[i] && c.shared[i - 1] && c.chunks == 1) {
      EXPECT_EQ(lists[i][0], lists[i - 1].back() + 1) << i;
    }
  }
  lists.clear();  // the trees go before their chunks
  chunks.Clear();
  EXPECT_EQ(chunks.ChunkCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ChunkTrees, ::testing::ValuesIn(kChunkCases), quilo::test::ByName());

TBlockArray Program(int statements) {
  TBlockArray blocks;
  blocks.push_back(test::Block(bkStart, " ", 1));
  for (int i = 0; i < statements; ++i)
    blocks.push_back(test::Block(bkPrzetwarzanie, "x" + std::to_string(i) + " := x" + std::to_string(i) + " + 1",
                                 i + 2));
  blocks.push_back(test::Block(bkKoniec, " "));
  return blocks;
}

TEST(ProgramTrees, ACompiledProgramKeepsItsTreesInAFewChunksUntilItGoes) {
  auto k = std::make_unique<TKompilatorVX>();
  const int statements = 3000;  // five nodes each
  ASSERT_TRUE(k->Kompiluj(Program(statements), MakeBreakPointArray(), {}));
  const size_t chunks = k->TreeChunks.ChunkCount();
  EXPECT_GE(chunks, size_t{statements} * 5 / kChunk);
  EXPECT_LE(chunks, size_t{statements} * 5 / kChunk + 2);
  k->Uruchom();
  EXPECT_TRUE(k->IsFinished());
  EXPECT_FALSE(k->HasErrors());

  // Evaluations and breakpoint conditions parse outside the chunks: asking again and again
  // takes nothing more from them.
  for (int i = 0; i < 2000; ++i) {
    TParseErrorInfo info;
    std::string errors;
    EXPECT_EQ(k->EvaluateExpression("x7 + " + std::to_string(i), info, errors, false).Int(), 1 + i);
  }
  EXPECT_EQ(k->TreeChunks.ChunkCount(), chunks);

  // Compiling again starts the chunks afresh.
  ASSERT_TRUE(k->Kompiluj(Program(10), MakeBreakPointArray(), {}));
  EXPECT_EQ(k->TreeChunks.ChunkCount(), 1u);
  k->Clear();
  EXPECT_EQ(k->TreeChunks.ChunkCount(), 0u);
}

}  // namespace
}  // namespace quilo
