// The memory a compiled flowchart takes beyond the document itself: bytes the compiler holds
// after compiling and resetting a document of N blocks, and after one run through it (the
// decoded commands), per block, counted by the allocator (mallinfo2) before and after. The
// documents are the large ones of bench_main_window: a square of blocks, every fifth a
// condition, each processing block "xI := xI + 1" and "y := 2".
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

void BM_CompiledBytesPerBlock(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const TBlockArray blocks = Document(n);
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
  state.counters["compiled_bytes_per_block"] = compiled / n;
  state.counters["after_run_bytes_per_block"] = ran / n;
  state.counters["commands"] = n;
}
BENCHMARK(BM_CompiledBytesPerBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quilo

BENCHMARK_MAIN();
