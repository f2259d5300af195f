// The memory a compiled flowchart takes beyond the document itself: bytes the compiler holds
// after compiling and resetting a document of N blocks, and after one run through it (the
// decoded commands), per block, counted by the allocator (mallinfo2) before and after. The
// documents are the large ones of bench_main_window: a square of blocks, every fifth a
// condition, each processing block "xI := xI + 1" and "y := 2"; and blocks flooded with empty
// lines, per byte of their texts.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "language/KompilatorVX.h"

namespace quilo {
namespace {

TBlockArray Document(int n) {
  TBlockArray blocks(static_cast<size_t>(n));
  int perRow = 1;
  while (perRow * perRow < n) ++perRow;
  for (int i = 0; i < n; ++i) {
    Tobj &b = blocks[static_cast<size_t>(i)];
    const int kinds[] = {bkPrzetwarzanie, bkWarunek, bkPrzetwarzanie, bkPrzetwarzanie, bkWezel};
    b.Kind = i == 0 ? bkStart : (i == n - 1 ? bkKoniec : kinds[i % 5]);
    const std::string x = "x" + std::to_string(i);
    b.Kod = b.Kind == bkWarunek ? x + " < 1" : x + " := " + x + " + 1\r\ny := 2";
    if (b.Kind == bkStart || b.Kind == bkKoniec || b.Kind == bkWezel) b.Kod = " ";
    b.Link1 = i + 1 < n ? i + 1 : -1;
    b.Link2 = b.Kind == bkWarunek ? (i + perRow < n ? i + perRow : i + 1) : -1;
    b.NoYes = 1;
  }
  return blocks;
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Compiles, resets and runs the document once per iteration; the bytes held after the compiling
// and after the run, per `unit` (a block, a byte of the blocks' texts).
void MeasureCompiled(benchmark::State &state, const TBlockArray &blocks, double units, const char *unit) {
  double compiled = 0, ran = 0;
  bool completed = false;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = HeapInUse();
    auto k = std::make_unique<TKompilatorVX>();
    if (!k->Kompiluj(blocks, MakeBreakPointArray(), {})) {
      state.SkipWithError("the document does not compile");
      return;
    }
    k->Reset();
    compiled = static_cast<double>(HeapInUse() - before);
    k->Uruchom();
    completed = k->IsFinished() && !k->HasErrors();
    ran = static_cast<double>(HeapInUse() - before);
    benchmark::DoNotOptimize(k.get());
  }
  if (!completed) state.SkipWithError("the run did not complete");
  state.counters[std::string("compiled_bytes_per_") + unit] = compiled / units;
  state.counters[std::string("after_run_bytes_per_") + unit] = ran / units;
}

void BM_CompiledBytesPerBlock(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  MeasureCompiled(state, Document(n), n, "block");
  state.counters["commands"] = n;
}
BENCHMARK(BM_CompiledBytesPerBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Blocks of one assignment followed by thousands of empty lines (each line a command), per byte of
// their texts: what an empty statement costs beside the two bytes of its line end.
void BM_EmptyLineFloodBytesPerTextByte(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  std::string flood = "x:=1";
  for (int i = 0; i < 30000; ++i) flood += "\r\n";
  TBlockArray blocks(static_cast<size_t>(n) + 2);
  double bytes = 0;
  for (int i = 0; i < n + 2; ++i) {
    Tobj &b = blocks[static_cast<size_t>(i)];
    b.Kind = i == 0 ? bkStart : (i == n + 1 ? bkKoniec : bkPrzetwarzanie);
    b.Kod = b.Kind == bkPrzetwarzanie ? flood : " ";
    b.Link1 = i <= n ? i + 1 : -1;
    bytes += static_cast<double>(b.Kod.size());
  }
  MeasureCompiled(state, blocks, bytes, "text_byte");
  state.counters["text_bytes"] = bytes;
}
BENCHMARK(BM_EmptyLineFloodBytesPerTextByte)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quilo

BENCHMARK_MAIN();
