#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InterpreterFixture.h"
#include "language/RunErrors.h"
#include "language/text/Cp1250.h"

namespace quilo {
namespace {

using namespace testing_support;
using VariablesTest = Interpreter;

struct ListCase {
  const char *statement;
  const char *text;    // the variable's text afterwards
  const char *errors;  // "|"-separated
};

TEST_F(VariablesTest, ValueLists) {
  const ListCase cases[] = {
      {"SET a := (1, 2, 3)", "(1,2,3)", ""},
      {"SET a = (1,2,3)", "(1,2,3)", ""},
      {"SET m := ((1,4),(2,5),(3,6))", "((1,4),(2,5),(3,6))", ""},
      {"SET a := (1,,3)", "(1,?,3)", ""},
      {"SET a := (5)", "5", ""},
      {"SET a := 5", "?", ""},
      {"SET a := ((1,2),3)", "((1,2),(3))", ""},
      {"SET a := 1,2", "?", "Syntax error while trying to assign to an array."},
      {"SET a := (1,2))", "(1,2)", "Brackets do not match|Syntax error while trying to assign to an array."},
      {"SET a := (abc)", "?", "Cannot assign value:\"abc\""},
      {"SET a := ('a,b')", "(a,b)", ""},  // one text that looks like two elements
      {"SET a := ('a b', 2.5, true)", "(a b,2.5000,True)", ""},
      {"SET a := (0, 0.0, '', false)", "(0,0,0,0)", ""},
      {"SET a := (1, 1.2.)", "1", "Type conversion error - integer expected. "},
      {"SET a := (+-5)", "?", "Type conversion error - integer expected. "},
  };
  for (const ListCase &c : cases) {
    Run({c.statement});
    const char *name = std::string(c.statement).find(" m ") != std::string::npos ? "m" : "a";
    EXPECT_EQ(Var(name), c.text) << c.statement;
    EXPECT_EQ(Errors(), c.errors) << c.statement;
  }
}

TEST_F(VariablesTest, ValueListCellsAndPaths) {
  Run({"SET m := ((1,4),(2,5),(3,6))", "x := m[2,1]", "y := m[3,2]", "z := m"});
  EXPECT_EQ(Var("x"), "2");
  EXPECT_EQ(Var("y"), "6");
  EXPECT_EQ(Var("z"), "?");  // m stands for m[1], a cell with children and no value
  Run({"SET a := (1,2,3)", "x := a"});
  EXPECT_EQ(Var("x"), "1");
}

TEST_F(VariablesTest, DimCreatesEmptyCellsAndNeverShrinks) {
  Run({"DIM a[2,3]"});
  EXPECT_EQ(Var("a"), "((?,?,?),(?,?,?))");
  Run({"SET a := ((1,2,3),(4,5,6))", "DIM a[1,2]"});
  EXPECT_EQ(Var("a"), "((?,?,3),(4,5,6))");
  Run({"DIM a[3], b"});
  EXPECT_EQ(Var("a"), "(?,?,?)");
  EXPECT_EQ(Var("b"), "?");
}

TEST_F(VariablesTest, DimErrors) {
  Run({"DIM a[0]"});
  EXPECT_EQ(Errors(), "Out of bound table index.");
  Run({"DIM a[x]"});
  EXPECT_EQ(Errors(), "Type conversion error - integer expected. ");
  Run({"DIM a[5000,5000]"});
  EXPECT_EQ(Errors(), "Array too large: more than 16777216 cells in one variable.");
  EXPECT_EQ(Var("a"), "?");
}

TEST_F(VariablesTest, FailedDimOrSetRestoresDynamicArrays) {
  k.DynamiczneTablice = false;
  Run({"DIM a[x]"});
  EXPECT_FALSE(k.DynamiczneTablice);
  Run({"SET a := (1,2,3)"});
  EXPECT_EQ(Var("a"), "(1,2,3)");
  EXPECT_FALSE(k.DynamiczneTablice);
}

TEST_F(VariablesTest, DynamicArraysOffUsesTheSpareCell) {
  k.DynamiczneTablice = false;
  k.FallbackInstance->Value() = Variant::FromInt(77);
  Run({"x := a[5]", "y := 1"});
  EXPECT_EQ(Errors(), "Array index out of bound (dynamic arrays are turned off)");
  // The element's node holds the spare cell's value, but the run ended before the assignment.
  EXPECT_EQ(Describe(k.Rozkazy[0].Tree()->Right()->Value), "int 77");
  EXPECT_EQ(Var("x"), "?");
  EXPECT_EQ(Var("y"), "?");
  EXPECT_EQ(k.ProgramCounter, kProgramEnded);
}

TEST_F(VariablesTest, IndexBeyondTheCellLimit) {
  Run({"a[16777217] := 1"});
  EXPECT_EQ(Errors(), "Array too large: more than 16777216 cells in one variable.");
}

TEST_F(VariablesTest, CellsKeepTheirAddressesWhileArraysGrow) {
  Load({"a := 1"});
  Tzmienna &a = *k.Zmienne[0];
  TInstancjaZmiennej *first = a.First();
  first->Value() = Variant::FromInt(42);
  std::vector<int32_t> path{1000};
  a.GetInstance(path)->Value() = Variant::FromInt(7);
  EXPECT_EQ(a.First(), first);
  EXPECT_EQ(a.Root()->Children().Count(), 1000);
  EXPECT_EQ(a.CellCount(), 1000);
  EXPECT_EQ(first->Value().Int(), 42);
  path = {3, 2};
  a.GetInstance(path)->Value() = Variant::FromInt(9);
  EXPECT_EQ(a.Root()->Children()[2].Children().Count(), 2);
  EXPECT_EQ(a.CellCount(), 1002);
}

// A cell holds a value and children at once; its first child moves its value, so whoever
// may point at the old place is told through the variable generation.
TEST_F(VariablesTest, ACellKeepsItsValueWhenItGetsChildren) {
  Load({"a := 1"});
  Tzmienna &a = *k.Zmienne[0];
  a.First()->Value().SetText("kept");
  const uint64_t generation = k.VariableGeneration;
  const std::vector<int32_t> path{1, 3};
  a.GetInstance(path)->Value() = Variant::FromInt(5);
  EXPECT_NE(k.VariableGeneration, generation);
  EXPECT_EQ(a.First()->Value().Text(), "kept");
  EXPECT_EQ(a.First()->Children().Count(), 3);
  EXPECT_EQ(k.GetVariableText(0), "((?,?,5))");
  const uint64_t grown = k.VariableGeneration;
  a.GetInstance(std::vector<int32_t>{1, 7});  // more children: nothing moves
  a.GetInstance(std::vector<int32_t>{2});
  EXPECT_EQ(k.VariableGeneration, grown);
  EXPECT_EQ(a.First()->Value().Text(), "kept");
  EXPECT_EQ(a.GetInstance(path, 0), a.First());  // the walk stops at Last
  EXPECT_EQ(a.GetInstance(path, 1)->Value().Int(), 5);
  // Freeing the cells leaves a variable that starts afresh, and decoded commands let go of it.
  a.FreeInstances();
  EXPECT_EQ(a.Root(), nullptr);
  EXPECT_NE(k.VariableGeneration, grown);
  EXPECT_EQ(k.GetVariableText(0), "");
  EXPECT_TRUE(a.First()->Value().IsEmpty());
  EXPECT_EQ(k.GetVariableText(0), "?");
}

TEST_F(VariablesTest, FreedCellsAreMadeAgainByTheNextRun) {
  Load({"a[3] := 7", "x := a[3]"});
  RunAll();
  EXPECT_EQ(Var("x"), "7");
  k.Zmienne[k.FindVariable("a")]->FreeInstances();
  RunAll();
  EXPECT_EQ(Var("a"), "(?,?,7)");
  EXPECT_EQ(Var("x"), "7");
}

TEST_F(VariablesTest, Declaration) {
  k.AnnotatedCommand = -1;
  EXPECT_EQ(k.DeclareVariable("suma"), 0);
  EXPECT_EQ(k.DeclareVariable("Suma"), 1);
  EXPECT_EQ(k.DeclareVariable("Suma"), 1);
  EXPECT_EQ(Warnings(),
            "A variable with a similar name already exists \"Suma\", o nazwie \"suma\". Because "
            "variable name is case sensitive|"
            "A variable with a similar name already exists \"Suma\", o nazwie \"suma\". Because "
            "variable name is case sensitive");
  EXPECT_EQ(k.DeclareVariable("1abc"), 2);
  EXPECT_EQ(k.DeclareVariable("a b[1 2]"), 3);
  EXPECT_EQ(k.DeclareVariable("t[a b]"), 4);
  EXPECT_EQ(k.DeclareVariable(""), 5);
  EXPECT_EQ(Errors(), "Incorrect variable name \"1abc\"|Incorrect variable name \"a b[1 2]\"");
  EXPECT_EQ(k.GetVariableText(0), "?");
  EXPECT_EQ(k.FindVariable("SUMA"), -1);

  k.WielkoscLiter = false;
  EXPECT_EQ(k.FindVariable("SUMA"), 0);
  EXPECT_EQ(k.DeclareVariable("SUMA"), 0);
  EXPECT_EQ(k.Zmienne[0]->Name, "suma");

  k.AutoDeclare = false;
  EXPECT_EQ(k.DeclareVariable("nowa"), -1);
  EXPECT_NE(Errors().find("Variable nowa\" nie jest zadeklarowana!"), std::string::npos);
}

// Declarations go through an index of the names; it answers as a scan of the table in order
// would, under the rule in force at each call, with one warning per similar name before a match.
TEST_F(VariablesTest, DeclarationFindsWhatAScanOfTheTableFinds) {
  struct Step {
    const char *name;
    bool caseSensitive;
    int32_t index;
    size_t warnings;  // the list's length after the call
  };
  k.AnnotatedCommand = -1;
  const Step steps[] = {
      {"ab", true, 0, 0},  {"AB", true, 1, 1},  {"aB", true, 2, 3},  {"AB", true, 1, 4},   {"aB", true, 2, 6},
      {"ab", true, 0, 6},  {"Ab", false, 0, 6}, {"AB", false, 0, 6}, {"xy", false, 3, 6},  {"XY", true, 4, 7},
      {"XY", false, 3, 7}, {"ab_1", true, 5, 7}, {"AB_1", false, 5, 7}, {"\xB9", true, 6, 7}, {"\xA5", true, 7, 7},
  };
  for (const Step &s : steps) {
    k.WielkoscLiter = s.caseSensitive;
    EXPECT_EQ(k.DeclareVariable(s.name), s.index) << s.name << (s.caseSensitive ? " sensitive" : " insensitive");
    EXPECT_EQ(k.Ostrzezenia.size(), s.warnings) << s.name;
  }
  // A cleared table starts a new index; a variable put into the table directly is found too.
  k.ClearVariables();
  EXPECT_EQ(k.DeclareVariable("AB"), 0);
  k.Zmienne.Add(&k);
  k.Zmienne.back()->Name = "direct";
  EXPECT_EQ(k.DeclareVariable("direct"), 1);
  EXPECT_EQ(k.DeclareVariable("ab"), 2);
  EXPECT_EQ(k.Zmienne.size(), 3u);
}

TEST_F(VariablesTest, CaseInsensitiveNamesShareOneVariable) {
  k.WielkoscLiter = false;
  Run({"suma := 1", "Suma := Suma + 1"});
  EXPECT_EQ(k.Zmienne.size(), 1u);
  EXPECT_EQ(k.Zmienne[0]->Name, "suma");
  EXPECT_EQ(Var("suma"), "2");
  k.WielkoscLiter = true;
  Run({"suma := 1", "Suma := 5"});
  EXPECT_EQ(k.Zmienne.size(), 2u);
  EXPECT_EQ(Warnings(),
            "A variable with a similar name already exists \"Suma\", o nazwie \"suma\". Because "
            "variable name is case sensitive");
}

TEST_F(VariablesTest, VariableTexts) {
  Run({"a := 2.5", "b := 0", "c := ''", "d := false", "e := true", "f := 'x'", "g := 1 / 4"});
  ExpectTexts({{"a", "2.5000"}, {"b", "0"}, {"c", "0"}, {"d", "0"}, {"e", "True"}, {"f", "x"}, {"g", "0.2500"},
               {"never", ""}});
  SetDecimalSeparator(',');
  EXPECT_EQ(Var("a"), "2,5000");  // one element shows bare whatever its own text holds
}

TEST_F(VariablesTest, OneElementShowsBareAndArraysKeepBrackets) {
  Run({"a := 2.5", "t := 'x,y'", "b[1] := 1.5", "b[2] := 2", "c[1,1] := 7", "d[1,1] := 2.5"});
  SetDecimalSeparator(',');
  const std::vector<std::pair<const char *, const char *>> cases = {
      {"a", "2,5000"},          {"t", "(x,y)"},  {"b", "(1,5000,2)"},
      {"c", "(7)"},             {"d", "(2,5000)"},
  };
  for (const auto &[name, expected] : cases) EXPECT_EQ(Var(name), expected) << name;
  SetDecimalSeparator('.');
  EXPECT_EQ(Var("a"), "2.5000");
  EXPECT_EQ(Var("d"), "(2.5000)");
}

TEST_F(VariablesTest, Literals) {
  const std::vector<std::pair<const char *, const char *>> cases = {
      {"'abc'", "text 'abc'"}, {"\"abc\"", "text 'abc'"}, {"'abc", "text 'ab'"},
      {"'", "text ''"},        {"+5", "int 5"},             {"-0", "int 0"},
      {"0.5", "real 0.5"},     {".5", "real 0.5"},          {"-.5", "real -0.5"},
      {"5.", "empty"},         {"1.2.3", "empty"},          {"TRUE", "bool true"},
      {"false", "bool false"}, {"x1", "empty"},             {"", "empty"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(Describe(TKompilatorVX::ParseLiteral(text)), expected) << text;
  for (const char *bad : {"5-", "+-5", "2147483648", "1.2.", "-.5."})
    EXPECT_THROW(TKompilatorVX::ParseLiteral(bad), ERunTime) << bad;
  SetDecimalSeparator(',');
  TKompilatorVX::ParseLiteral("0.5");
  EXPECT_EQ(DecimalSeparator(), '.');  // the first real literal settles the separator
}

TEST_F(VariablesTest, BracketCheck) {
  EXPECT_TRUE(TKompilatorVX::CheckBrackets("(a(b)c)"));
  EXPECT_TRUE(TKompilatorVX::CheckBrackets(""));
  EXPECT_FALSE(TKompilatorVX::CheckBrackets(")("));
  EXPECT_FALSE(TKompilatorVX::CheckBrackets("(()"));
  EXPECT_FALSE(TKompilatorVX::CheckBrackets("')'("));  // quotes are not considered
}

TEST_F(VariablesTest, ClearingReportsTheWholeTable) {
  std::vector<int32_t> events;
  k.OnVariableChange = [&](TObject *sender, int32_t index) {
    EXPECT_EQ(sender, &k);
    events.push_back(index);
  };
  k.DeclareVariable("a");
  k.ClearVariables();
  EXPECT_TRUE(k.Zmienne.empty());
  EXPECT_EQ(events, std::vector<int32_t>{-1});
}

TEST_F(VariablesTest, FillingALargeArrayInALoop) {
  // One command run many times, as a loop would: growth must be amortised.
  Load({"a[i] := i", "i := i + 1"});
  k.Zmienne[k.FindVariable("i")]->First()->Value() = Variant::FromInt(1);
  for (int n = 0; n < 100000; ++n) {
    for (int32_t c = 0; c < 2; ++c) {
      k.ProgramCounter = c;
      k.Rozkazy[c].Execute();
    }
  }
  Tzmienna &a = *k.Zmienne[k.FindVariable("a")];
  EXPECT_EQ(a.Root()->Children().Count(), 100000);
  EXPECT_EQ(a.Root()->Children()[99999].Value().Int(), 100000);
  std::string text = Var("a");
  EXPECT_EQ(text.substr(0, 8), "(1,2,3,4");
  EXPECT_EQ(text.substr(text.size() - 7), "100000)");
}

// The child list keeps a list made for one entry inside itself and adds chunks as it grows:
// cells keep their addresses and values through every growth, past each chunk's end.
TEST(CellList, GrowthKeepsEveryCellInItsPlace) {
  struct Case {
    int32_t expected;
    std::vector<int32_t> sizes;  // GrowTo one after another
  };
  const Case cases[] = {
      {0, {1}},
      {0, {1, 2}},
      {0, {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17}},
      {0, {1, 1000}},
      {1, {1, 3, 64, 65, 4097}},
      {0, {2}},
      {0, {8, 9, 24, 25}},
      {0, {9, 100000}},
      {100, {1, 100, 101, 300}},
      {5, {3, 8, 9}},
      {0, {0}},
      {0, {1, 9, 10, 25, 26}},
      {3, {1, 9}},
  };
  for (const Case &c : cases) {
    TCellList list;
    std::vector<TInstancjaZmiennej *> cells;
    for (const int32_t n : c.sizes) {
      list.GrowTo(n, c.expected);
      ASSERT_EQ(list.Count(), n);
      for (int32_t i = 0; i < n; ++i) {
        if (i < static_cast<int32_t>(cells.size())) {
          ASSERT_EQ(&list[i], cells[static_cast<size_t>(i)]) << "cell " << i << " moved growing to " << n;
          ASSERT_EQ(list[i].Value().Int(), i) << i;
        } else {
          EXPECT_TRUE(list[i].Value().IsEmpty());
          list[i].Value() = Variant::FromInt(i);
          cells.push_back(&list[i]);
        }
      }
      // Every cell is its own: none shares a place with another.
      std::vector<TInstancjaZmiennej *> sorted = cells;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
      EXPECT_EQ(list.Find(n), nullptr);
      EXPECT_EQ(list.Find(-1), nullptr);
      if (n > 0) {
        EXPECT_EQ(list.Find(n - 1), cells.back());
      }
    }
    list.GrowTo(c.sizes.back() / 2);  // never shrinks
    EXPECT_EQ(list.Count(), c.sizes.back());
    list.Clear();
    EXPECT_TRUE(list.Empty());
    list.GrowTo(3);  // a cleared list starts afresh
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list[2].Value().IsEmpty());
  }
}

// Reserve moves the cells into a larger first chunk only while there is no other chunk.
TEST(CellList, ReserveMovesTheCellsOnlyWhileTheyAreInOneChunk) {
  struct Case {
    std::vector<int32_t> sizes;  // GrowTo one after another, expecting nothing more
    int32_t reserved;
    bool moves;
  };
  const Case cases[] = {
      {{0}, 5, false},      {{1}, 1, false},       {{1}, 2, true},       {{1}, 1000, true},
      {{3}, 8, false},      {{3}, 9, true},        {{8}, 9, true},       {{9}, 100, true},
      {{2}, 0, false},      {{8, 9}, 100, false},
      // A list made for one entry that grew: its first entry joins the others in one block.
      {{1, 2}, 100, true},  {{1, 9}, 2, true},     {{1, 10}, 100, true}, {{1, 2, 10}, 100, false},
  };
  for (const Case &c : cases) {
    TCellList list;
    for (const int32_t n : c.sizes) list.GrowTo(n);
    const int32_t grown = c.sizes.back();
    for (int32_t i = 0; i < grown; ++i) list[i].Value().SetText("cell " + std::to_string(i));
    // A cell with children of its own goes along with them.
    bool moved = false;
    if (grown) list[0].MakeChildren(moved).GrowTo(3);
    const TInstancjaZmiennej *before = grown ? &list[0] : nullptr;
    EXPECT_EQ(list.Reserve(c.reserved), c.moves) << grown << " " << c.reserved << " " << c.sizes.size();
    ASSERT_EQ(list.Count(), grown);
    if (grown) {
      EXPECT_EQ(&list[0] != before, c.moves);
    }
    for (int32_t i = 0; i < grown; ++i) EXPECT_EQ(list[i].Value().Text(), "cell " + std::to_string(i));
    if (grown) {
      EXPECT_EQ(list[0].Children().Count(), 3);
    }
    // Growing on from there keeps what there is.
    const int32_t more = std::max(grown, c.reserved) + 20;
    list.GrowTo(more);
    for (int32_t i = 0; i < grown; ++i) EXPECT_EQ(list[i].Value().Text(), "cell " + std::to_string(i));
    EXPECT_TRUE(list[more - 1].Value().IsEmpty());
  }
}

// A list given a cell from elsewhere keeps it as entry 0 wherever it grows; clearing the list
// leaves the cell empty for its owner, and moving the cells into one block empties it too.
TEST(CellList, AnAdoptedCellStaysEntryOneAndIsLeftEmpty) {
  struct Case {
    std::vector<int32_t> sizes;  // GrowTo one after another, after adopting
    int32_t reserved;            // 0: no Reserve
    bool withChildren;           // the adopted cell has children of its own
    bool moves;                  // expected of Reserve
  };
  // Once it has grown the cells are in more than one chunk, so Reserve leaves them.
  const Case cases[] = {{{1}, 0, false, false},      {{2}, 0, false, false},    {{9}, 0, true, false},
                        {{2, 100}, 0, false, false}, {{1}, 5, true, true},      {{1}, 1, false, false},
                        {{2}, 9, false, false},      {{100}, 200, true, false}, {{2, 10}, 100, false, false}};
  for (const Case &c : cases) {
    const int32_t grownTo = c.sizes.back();
    const std::string name = std::to_string(grownTo) + "/" + std::to_string(c.sizes.size()) + "/" +
                             std::to_string(c.reserved);
    TInstancjaZmiennej outside;
    outside.Value().SetText("adopted");
    if (c.withChildren) {
      bool moved;
      outside.MakeChildren(moved).GrowTo(4);
    }
    {
      TCellList list;
      list.Adopt(&outside);
      ASSERT_EQ(list.Count(), 1) << name;
      EXPECT_EQ(&list[0], &outside) << name;
      for (const int32_t n : c.sizes) list.GrowTo(n);
      for (int32_t i = 1; i < grownTo; ++i) list[i].Value() = Variant::FromInt(i);
      EXPECT_EQ(&list[0], &outside) << name;
      EXPECT_EQ(list.Find(0), &outside) << name;
      const bool moves = c.reserved && list.Reserve(c.reserved);
      EXPECT_EQ(moves, c.moves) << name;
      if (moves) {
        EXPECT_NE(&list[0], &outside) << name;
        EXPECT_TRUE(outside.Value().IsEmpty()) << name;
        EXPECT_TRUE(outside.Children().Empty()) << name;
      }
      EXPECT_EQ(list[0].Value().Text(), "adopted") << name;
      EXPECT_EQ(list[0].Children().Count(), c.withChildren ? 4 : 0) << name;
      for (int32_t i = 1; i < grownTo; ++i) EXPECT_EQ(list[i].Value().Int(), i) << name;
      list.GrowTo(grownTo + 20);
      EXPECT_EQ(list[0].Value().Text(), "adopted") << name;
      list.Clear();
      EXPECT_TRUE(list.Empty()) << name;
      EXPECT_TRUE(outside.Value().IsEmpty()) << name;
      EXPECT_TRUE(outside.Children().Empty()) << name;
      list.GrowTo(2);  // a cleared list starts afresh with cells of its own
      EXPECT_NE(&list[0], &outside) << name;
      outside.Value().SetText("again");
      list.Adopt(&outside);  // only an empty list adopts
      EXPECT_EQ(list.Count(), 2) << name;
      EXPECT_TRUE(list[0].Value().IsEmpty()) << name;
    }
    EXPECT_EQ(outside.Value().Text(), "again") << name;  // the list's end leaves it alone
  }
}

// Variables keep their places however many the table holds, across the borders of its chunks.
TEST(VariableTable, VariablesKeepTheirPlacesAndIndices) {
  for (const size_t n : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{48}, size_t{49}, size_t{8175},
                         size_t{8176}, size_t{8177}, size_t{8176 + 4096}, size_t{8176 + 4097}, size_t{20000}}) {
    TVariableTable table;
    EXPECT_TRUE(table.empty());
    std::vector<Tzmienna *> made;
    for (size_t i = 0; i < n; ++i) {
      Tzmienna &v = table.Add(nullptr);
      v.Name = "v" + std::to_string(i);
      v.First()->Value() = Variant::FromInt(static_cast<int32_t>(i));
      made.push_back(&v);
      ASSERT_EQ(table.back(), &v) << n;
    }
    ASSERT_EQ(table.size(), n);
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(table[i], made[i]) << n << " " << i;
      ASSERT_EQ(table[i]->Name, "v" + std::to_string(i)) << n << " " << i;
      ASSERT_EQ(table[i]->First()->Value().Int(), static_cast<int32_t>(i)) << n << " " << i;
    }
    std::sort(made.begin(), made.end());
    for (size_t i = 1; i < n; ++i) ASSERT_GE(made[i] - made[i - 1], 1) << n;
    table.clear();
    EXPECT_TRUE(table.empty());
    table.Add(nullptr).Name = "again";
    EXPECT_EQ(table[0]->Name, "again");
  }
}

// A plain variable is its one cell until it needs more; whatever makes the rest, element 1 and
// the list of elements stay where they were, and the variable reads as it did.
TEST_F(VariablesTest, APlainVariableGrowsWithoutMovingItsFirstCell) {
  struct Case {
    const char *value;
    const char *text;  // while it has one element
    std::vector<int32_t> grow;  // the path that makes more
    const char *grown;  // the text afterwards
    int64_t cells;
  };
  const Case cases[] = {
      {"5", "5", {2}, "(5,?)", 2},
      {"2.5", "2.5000", {3}, "(2.5000,?,?)", 3},
      {"'a,b'", "(a,b)", {2}, "(a,b,?)", 2},
      {"0", "0", {1, 2}, "((?,?))", 3},  // element 1 gets children: its value moves
      {"7", "7", {2, 2}, "(7,(?,?))", 4},
  };
  for (const Case &c : cases) {
    Run({std::string("a := ") + c.value});
    Tzmienna &a = *k.Zmienne[static_cast<size_t>(k.FindVariable("a"))];
    TInstancjaZmiennej *first = a.FirstCell();
    ASSERT_NE(first, nullptr) << c.value;
    EXPECT_EQ(a.First(), first) << c.value;
    EXPECT_EQ(a.CellCount(), 1) << c.value;
    EXPECT_EQ(Var("a"), c.text) << c.value;
    SetDecimalSeparator(',');
    const std::string comma = Var("a");
    SetDecimalSeparator('.');
    TCellList *elements = a.Elements();  // made now, around the cell as it lies
    ASSERT_NE(elements, nullptr) << c.value;
    EXPECT_EQ(elements->Count(), 1) << c.value;
    EXPECT_EQ(&(*elements)[0], first) << c.value;
    EXPECT_EQ(a.Root()->ChildList(), elements) << c.value;
    EXPECT_EQ(Var("a"), c.text) << c.value;
    SetDecimalSeparator(',');
    EXPECT_EQ(Var("a"), comma) << c.value;
    SetDecimalSeparator('.');
    a.GetInstance(c.grow);
    EXPECT_EQ(a.Elements(), elements) << c.value;
    EXPECT_EQ(a.First(), first) << c.value;
    EXPECT_EQ(a.CellCount(), c.cells) << c.value;
    EXPECT_EQ(Var("a"), c.grown) << c.value;
  }
  // A plain variable whose cells go reads as empty; its next cell is a fresh one.
  Run({"b := 3"});
  Tzmienna &b = *k.Zmienne[static_cast<size_t>(k.FindVariable("b"))];
  b.FreeInstances();
  EXPECT_EQ(b.FirstCell(), nullptr);
  EXPECT_EQ(b.Elements(), nullptr);
  EXPECT_EQ(b.CellCount(), 0);
  EXPECT_EQ(Var("b"), "");
  EXPECT_TRUE(b.First()->Value().IsEmpty());
  EXPECT_EQ(b.CellCount(), 1);
  EXPECT_EQ(Var("b"), "?");
}

// A variable whose cells were freed starts a new tree; decoded commands made meanwhile learn of
// its first cell through the generation.
TEST_F(VariablesTest, FreedVariableStartsAgain) {
  Load({"a := 1"});
  Tzmienna &a = *k.Zmienne[0];
  a.GetInstance(std::vector<int32_t>{3, 2})->Value() = Variant::FromInt(4);
  EXPECT_EQ(a.CellCount(), 5);
  a.FreeInstances();
  EXPECT_EQ(a.Root(), nullptr);
  EXPECT_EQ(a.CellCount(), 0);
  const uint64_t generation = k.VariableGeneration;
  a.First()->Value() = Variant::FromInt(6);
  EXPECT_NE(k.VariableGeneration, generation);
  ASSERT_NE(a.Root(), nullptr);
  EXPECT_EQ(a.Root()->Children().Count(), 1);
  EXPECT_EQ(a.CellCount(), 1);
  EXPECT_EQ(k.GetVariableText(0), "6");
  a.GetInstance(std::vector<int32_t>{2, 2})->Value() = Variant::FromInt(7);
  EXPECT_EQ(k.GetVariableText(0), "(6,(?,7))");
}

// The index of names answers as a scan of the table would, also once it has grown many times
// and names spelt alike lie far apart in the table.
TEST_F(VariablesTest, ManyDeclarationsFindWhatAScanFinds) {
  k.AnnotatedCommand = -1;
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "v" + std::to_string(i % 1000);
    // Every thousandth the spelling changes case: v7, V7, then v7 again.
    if (i / 1000 == 1) name[0] = 'V';
    names.push_back(name);
  }
  names.push_back("");
  names.push_back("\xB9x");
  names.push_back("\xA5X");
  for (const bool caseSensitive : {true, false}) {
    k.ClearVariables();
    k.ClearWarnings();
    k.WielkoscLiter = caseSensitive;
    for (const std::string &name : names) {
      int32_t scanned = -1;
      for (size_t i = 0; i < k.Zmienne.size() && scanned < 0; ++i)
        if (caseSensitive ? k.Zmienne[i]->Name == name : LowerAscii(k.Zmienne[i]->Name.view()) == LowerAscii(name))
          scanned = static_cast<int32_t>(i);
      const size_t count = k.Zmienne.size();
      const int32_t index = k.DeclareVariable(name);
      if (scanned >= 0) {
        EXPECT_EQ(index, scanned) << name;
        EXPECT_EQ(k.Zmienne.size(), count) << name;
      } else {
        EXPECT_EQ(index, static_cast<int32_t>(count)) << name;
      }
    }
    EXPECT_EQ(k.Zmienne.size(), caseSensitive ? 2003u : 1003u);
    // One warning for each V spelling: the second v finds its own spelling first.
    EXPECT_EQ(static_cast<int64_t>(k.Ostrzezenia.size()) + k.WarningsNotListed, caseSensitive ? 1000 : 0);
  }
}

}  // namespace
}  // namespace quilo
