// Documents of 10,000 blocks: opening, switching, undoing, and cutting half of the blocks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/WorkbenchState.h"

namespace quilo {
namespace {

// No start or end blocks: every seventh block (i % 7 == 3) is a condition whose second link is (i
// * 37) % n, for example block 3 to block 111.
TBlockArray MakeChain(int n) {
  TBlockArray blocks(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Tobj &b = blocks[static_cast<size_t>(i)];
    b.X = (i % 100) * 120;
    b.Y = (i / 100) * 80;
    b.Width = 100;
    b.Height = 50;
    b.Kind = i % 7 == 3 ? bkWarunek : bkPrzetwarzanie;
    b.Kod = "x := x + " + std::to_string(i);
    b.Link1 = i + 1 < n ? i + 1 : -1;
    b.Link2 = b.Kind == bkWarunek ? (i * 37) % n : -1;
    b.Styl.NazwaCzcionki = "Courier New";
    b.Styl.RozmiarCzcionki = 9;
  }
  return blocks;
}

std::string DocumentFile(int n) {
  // Static: the file is written on the first call only, so later calls ignore n, and it is never
  // removed.
  static std::string path;
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() / ("quilo-bench-" + std::to_string(::getpid()) + ".alg")).string();
    std::vector<uint8_t> bytes;
    EncodeAlgorithm(MakeChain(n), "1.0.0.0", bytes, nullptr);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  return path;
}

void BM_OpenDocument(benchmark::State &state) {
  const std::string path = DocumentFile(10000);
  for (auto _ : state) {
    // A new state for each iteration, so its construction counts in the time to open.
    TWorkbenchState ws;
    if (!ws.OpenAlgorithmFile(path)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(ws.Bloki.data());
  }
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

void BM_SwitchDocuments(benchmark::State &state) {
  TWorkbenchState ws;
  // Two new documents, each loaded with 10,000 blocks and given a snapshot.
  for (int d = 0; d < 2; ++d) {
    ws.Nowy1Click();
    ws.Bloki = MakeChain(10000);
    ws.PushUndoSnapshot();
  }
  int next = 1;
  for (auto _ : state) {
    ws.ActivateDocument(next);
    // Alternates between 1 and 2, so every iteration activates the other document.
    next = 3 - next;
  }
}
BENCHMARK(BM_SwitchDocuments)->Unit(benchmark::kMillisecond);

// One recorded change and its undo, with a full stack of twenty snapshots.
void BM_PushAndUndo(benchmark::State &state) {
  TWorkbenchState ws;
  ws.Nowy1Click();
  ws.Bloki = MakeChain(10000);
  // UndoDepth pushes fill the stack, so each later push is made against a full stack.
  for (int i = 0; i < UndoDepth; ++i) ws.PushUndoSnapshot();
  for (auto _ : state) {
    // Moving a block makes the new snapshot differ from the last one.
    ws.Bloki[0].X += 5;
    ws.PushUndoSnapshot();
    ws.UndoLastChange();
  }
}
BENCHMARK(BM_PushAndUndo)->Unit(benchmark::kMillisecond);

// Cut of every other block (the snapshot pushed by Cut included).
void BM_CutHalf(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const TBlockArray blocks = MakeChain(n);
  TWorkbenchState ws;
  ws.Nowy1Click();
  for (auto _ : state) {
    state.PauseTiming();
    ws.Bloki = blocks;
    // The even indices: half the blocks, every other one, selected.
    for (int i = 0; i < n; i += 2) ws.Bloki[static_cast<size_t>(i)].Selected = true;
    ws.MultiSelection = 1;
    // Cutting the undo stack back to one entry makes every Cut push onto the same depth; this and
    // the block reset stay outside the timing.
    ws.OtwartePliki[0].UndoStack.resize(1);
    state.ResumeTiming();
    ws.ActionWytnijExecute();
    benchmark::DoNotOptimize(ws.Bloki.data());
  }
  state.SetComplexityN(n);
}
// Doubling sizes 2500, 5000, 10000, 20000 and 40000, fitted against linear complexity through
// SetComplexityN.
BENCHMARK(BM_CutHalf)->RangeMultiplier(2)->Range(2500, 40000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quilo

BENCHMARK_MAIN();
