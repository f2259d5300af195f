// Parsing speed of long expressions: the split must not rescan a long chain per operator,
// binary or prefix; and compiling a program of many distinct variables, whose every
// occurrence is looked up among the names declared before it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"

namespace {

// Terms of several shapes joined by operators of several groups.
std::string MixedExpression(int terms) {
  static const char *const kTerms[] = {"a1", "b_2 * 3", "Sqr(x)", "v[i, 2]", "-y", "'t, (u'", "Power(z, 2)",
                                       "s.t", "(p + q)", "n++", "not m", "1.5"};
  static const char *const kOps[] = {" + ", " - ", " * ", " div ", " < ", " and ", " or ", " == ", ", "};
  std::string text = "r := ";
  for (int k = 0; k < terms; ++k) {
    if (k) text += kOps[k % 9];
    text += kTerms[k % 12];
  }
  return text;
}

// One flat chain of one operator: every split cuts off the last term.
std::string Chain(int terms) {
  std::string text = "x0";
  for (int k = 1; k < terms; ++k) text += " + x" + std::to_string(k);
  return text;
}

// A chain of prefix operators: every split cuts off the first one.
std::string PrefixChain(int operators) {
  static const char kUnary[] = {'!', '~', '@'};
  std::string text;
  for (int k = 0; k < operators; ++k) text += kUnary[k % 3];
  return text + "a";
}

void Parse(benchmark::State &state, const std::string &text) {
  for (auto _ : state) {
    quilo::TParseErrorInfo info;
    quilo::TwrTree *root = quilo::ParseExpression(text, info);
    benchmark::DoNotOptimize(root);
    quilo::FreeTree(root);
  }
  state.SetComplexityN(state.range(0));
  state.counters["chars"] = static_cast<double>(text.size());
}

void BM_ParseMixed(benchmark::State &state) { Parse(state, MixedExpression(static_cast<int>(state.range(0)))); }
void BM_ParseChain(benchmark::State &state) { Parse(state, Chain(static_cast<int>(state.range(0)))); }
void BM_ParsePrefixChain(benchmark::State &state) { Parse(state, PrefixChain(static_cast<int>(state.range(0)))); }

// start -> one processing block of `names` lines "vK:=vK+K" -> end.
quilo::TBlockArray DistinctVariables(int names) {
  quilo::Tobj start, body, end;
  start.Kind = quilo::bkStart;
  start.Kod = " ";
  start.Link1 = 1;
  body.Kind = quilo::bkPrzetwarzanie;
  body.Link1 = 2;
  for (int k = 0; k < names; ++k) {
    const std::string v = "v" + std::to_string(k);
    if (k) body.Kod += "\r\n";
    body.Kod += v + ":=" + v + "+" + std::to_string(k);
  }
  end.Kind = quilo::bkKoniec;
  end.Kod = " ";
  return {start, body, end};
}

void BM_CompileDistinctVariables(benchmark::State &state) {
  const quilo::TBlockArray blocks = DistinctVariables(static_cast<int>(state.range(0)));
  const std::vector<quilo::TPlugInEntry> none;
  quilo::TKompilatorVX k;
  for (auto _ : state) {
    if (!k.Kompiluj(blocks, quilo::MakeBreakPointArray(), none)) state.SkipWithError("did not compile");
    benchmark::DoNotOptimize(k.Zmienne.size());
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_ParseMixed)->Arg(10)->Arg(100)->Arg(1000)->Complexity();
BENCHMARK(BM_ParseChain)->Arg(10)->Arg(100)->Arg(1000)->Complexity();
BENCHMARK(BM_ParsePrefixChain)->Arg(1000)->Arg(20000)->Arg(65000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CompileDistinctVariables)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
