// Micro-steps per second of the interpreter on the statements of a counting loop, of an array
// fill and of updates of an array grown without DIM, and the text of a large array as the
// variable list shows it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"

namespace {

using quilo::TKompilatorVX;
using quilo::Trozkaz;
using quilo::Variant;

// A compiler holding the given statements as annotated commands.
std::unique_ptr<TKompilatorVX> Program(const std::vector<std::string> &statements) {
  auto k = std::make_unique<TKompilatorVX>();
  for (const std::string &s : statements) {
    Trozkaz &c = k->Rozkazy.emplace_back(k.get());
    quilo::TParseErrorInfo info;
    c.ParseStatement(s, info);
    c.BlockKind = 3;
  }
  k->AnnotateAll();
  k->ProgramCounter = 0;
  return k;
}

Variant &Cell(TKompilatorVX &k, const char *name) {
  return k.Zmienne[k.FindVariable(name)]->First()->Value();
}

void BM_SumStatement(benchmark::State &state) {
  auto k = Program({"s := s + i"});
  Trozkaz &c = k->Rozkazy[0];
  Cell(*k, "i") = Variant::FromInt(1);
  const int64_t steps = static_cast<int64_t>(c.Nodes.size());
  constexpr int kBatch = 1000;
  for (auto _ : state) {
    Cell(*k, "s") = Variant::FromInt(0);
    for (int n = 0; n < kBatch; ++n) c.Execute();
  }
  benchmark::DoNotOptimize(Cell(*k, "s").Int());
  state.SetItemsProcessed(state.iterations() * kBatch * steps);
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kBatch * steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SumStatement);

void BM_ArrayFill(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  auto k = Program({"a[i] := i"});
  Trozkaz &c = k->Rozkazy[0];
  const int64_t steps = static_cast<int64_t>(c.Nodes.size());
  for (auto _ : state) {
    state.PauseTiming();
    k->AnnotateAll();  // a fresh array of one element each round
    Variant &i = Cell(*k, "i");
    state.ResumeTiming();
    for (int32_t v = 1; v <= n; ++v) {
      i.SetInt(v);
      c.Execute();
    }
  }
  state.SetItemsProcessed(state.iterations() * n * steps);
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n * steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArrayFill)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading and writing the elements of an array that grew without DIM, as a loop over it would:
// its cells lie in chunks made as it grew, not in one block.
void BM_GrownArrayUpdate(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  auto k = Program({"a[i] := i", "a[i] := a[i] + 1"});
  Trozkaz &fill = k->Rozkazy[0];
  Trozkaz &update = k->Rozkazy[1];
  Variant &i = Cell(*k, "i");
  for (int32_t v = 1; v <= n; ++v) {
    i.SetInt(v);
    fill.Execute();
  }
  const int64_t steps = static_cast<int64_t>(update.Nodes.size());
  constexpr int32_t kRounds = 100;
  for (auto _ : state) {
    for (int32_t r = 0; r < kRounds; ++r)
      for (int32_t v = 1; v <= n; ++v) {
        i.SetInt(v);
        update.Execute();
      }
  }
  benchmark::DoNotOptimize(k->GetVariableText(k->FindVariable("a")).size());
  state.SetItemsProcessed(state.iterations() * kRounds * n);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kRounds * n * steps),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GrownArrayUpdate)->Arg(8)->Arg(1000);

void BM_ArrayText(benchmark::State &state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  auto k = Program({"a[i] := i * 3"});
  Trozkaz &c = k->Rozkazy[0];
  Variant &i = Cell(*k, "i");
  for (int32_t v = 1; v <= n; ++v) {
    i.SetInt(v);
    c.Execute();
  }
  const int32_t a = k->FindVariable("a");
  size_t length = 0;
  for (auto _ : state) {
    std::string text = k->GetVariableText(a);
    length = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_ArrayText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
