// Reading and writing a large ".alg" document, in memory (undo snapshots) and through a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "workbench/document/AlgDocument.h"

namespace {

using namespace quilo;

// 10,000 blocks laid out 100 to a row.
constexpr int kBlocks = 10000;

TBlockArray MakeDocument() {
  TBlockArray blocks(kBlocks);
  for (int i = 0; i < kBlocks; ++i) {
    Tobj &b = blocks[static_cast<size_t>(i)];
    b.X = (i % 100) * 90;
    b.Y = (i / 100) * 70;
    b.Width = 80;
    b.Height = 50;
    // Block 0 is the start, the last block the end, and every fifth block between them a
    // condition.
    b.Kind = i == 0 ? bkStart : i == kBlocks - 1 ? bkKoniec : (i % 5 == 0 ? bkWarunek : bkPrzetwarzanie);
    b.Link1 = i + 1 < kBlocks ? i + 1 : -1;
    // A condition's second link points back to the block at half its index (block 10 to block 5),
    // so the document also holds backward links.
    b.Link2 = b.Kind == bkWarunek ? i / 2 : -1;
    b.NoYes = 1;
    b.Kod = b.Kind == bkWarunek ? "x" + std::to_string(i) + " < 100" : "x" + std::to_string(i) + " := x + 1\r\ny := y * 2";
    b.Styl = {0xBBFFFF, 0, 0, 0, 0, 0, "Courier New", 9};
  }
  return blocks;
}

std::string TempPath() {
  // Named by process id; the write and read benchmarks share this path and each removes it when it
  // finishes.
  return (std::filesystem::temp_directory_path() / ("quilo-bench-" + std::to_string(::getpid()) + ".alg")).string();
}

void BM_WriteBuffer(benchmark::State &state) {
  const TBlockArray blocks = MakeDocument();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // The same buffer is reused in each round; its final size is the byte count behind the
    // throughput.
    WriteAlgorithm(blocks, "1.1.0.0", out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_WriteBuffer)->Unit(benchmark::kMillisecond);

void BM_ReadBuffer(benchmark::State &state) {
  std::vector<uint8_t> bytes;
  WriteAlgorithm(MakeDocument(), "1.1.0.0", bytes);
  TBlockArray blocks;
  for (auto _ : state) {
    // Cleared so that each read starts from an empty array.
    blocks.clear();
    ReadAlgorithm(bytes, blocks, {}, nullptr);
    benchmark::DoNotOptimize(blocks.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadBuffer)->Unit(benchmark::kMillisecond);

void BM_WriteFile(benchmark::State &state) {
  const TBlockArray blocks = MakeDocument();
  const std::string path = TempPath();
  for (auto _ : state) {
    // A failed write marks the benchmark as failed, but the loop goes on.
    if (!WriteAlgorithmFile(path, blocks, "1.1.0.0")) state.SkipWithError("write failed");
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);

void BM_ReadFile(benchmark::State &state) {
  const std::string path = TempPath();
  // Written once, outside the timing; a failed write shows up as a failed read in the loop.
  WriteAlgorithmFile(path, MakeDocument(), "1.1.0.0");
  TBlockArray blocks;
  for (auto _ : state) {
    blocks.clear();
    if (!ReadAlgorithmFile(path, blocks, {}, nullptr)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(blocks.data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
