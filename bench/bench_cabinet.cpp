// Extracting the installer's whole payload (large:0) and a 32 MB cabinet (large:1): the cabinet
// reader against "gcab -x" on the same cabinet (bytes are the files' uncompressed sizes). Run
// after the package is built.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/cabinet/CabinetReader.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using quilo::test::RunProgram;

// The installer's payload cabinet from the package build folder, the large:0 case; it exists only
// after the package has been built.
const std::string kPayload = std::string(QUILO_PACKAGE_DIR) + "/vx.cab";

// Returns an empty folder under the temporary directory, named by process id so that parallel runs
// do not meet; every call with the same name deletes what an earlier call left there.
fs::path Scratch(const std::string &name = "out") {
  const fs::path dir = fs::temp_directory_path() / ("quilo-bench-cab-" + std::to_string(getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// 32 MB of program-like text in eight files, packed by gcab: a size where start-up costs vanish.
const std::string &LargeCabinet() {
  // Built once per process, on first use; if gcab fails the path is empty, fs::exists then fails
  // and both benchmarks skip.
  static const std::string path = [] {
    const fs::path src = Scratch("large-src");
    // args[3] is the cabinet's path, one level above the source folder; the file names are
    // appended after it.
    std::vector<std::string> args = {"gcab", "-c", "-z", (src.parent_path() / "large.cab").string()};
    // A linear congruential generator with a fixed seed, wrapping modulo 2^32, so every run packs
    // the same text.
    uint32_t x = 12345;
    for (int f = 0; f < 8; ++f) {
      std::string text;
      // 4u << 20 is 4 MiB per file; eight files make the 32 MB.
      while (text.size() < (4u << 20)) {
        x = x * 1103515245u + 12345u;
        text += "x" + std::to_string(x >> 20) + " := a[i] + " + std::to_string((x >> 8) & 1023) + "\n";
      }
      const std::string name = "file" + std::to_string(f) + ".txt";
      std::ofstream(src / name, std::ios::binary) << text;
      args.push_back(name);
    }
    return RunProgram(args, src.string()) == 0 ? args[3] : std::string();
  }();
  return path;
}

const std::string &Cabinet(int which) { return which == 0 ? kPayload : LargeCabinet(); }

int64_t PayloadBytes(const std::string &cabinet) {
  int64_t total = 0;
  quilo::TSTCabReader reader;
  reader.OnCopyFile = [&](quilo::TSTCabReader *, const std::string &, int32_t size, uint16_t, uint16_t, uint16_t,
                          uint16_t, std::string &destination, bool &) {
    total += size;
    destination.clear();
  };
  // The files land in Scratch("out"), which the benchmark's own Scratch() call empties again
  // before timing.
  reader.ExtractFiles(cabinet, Scratch().string(), true);
  return total;
}

void BM_CabinetReaderExtract(benchmark::State &state) {
  const std::string &cabinet = Cabinet(int(state.range(0)));
  // A missing cabinet, whether the package is unbuilt or gcab failed for the large one, ends the
  // benchmark with this message.
  if (!fs::exists(cabinet)) return state.SkipWithError("build the package first (and install gcab)");
  const int64_t bytes = PayloadBytes(cabinet);
  const fs::path dir = Scratch();
  for (auto _ : state) {
    quilo::TSTCabReader reader;
    reader.ExtractFiles(cabinet, dir.string(), true);
  }
  // Each iteration counts the uncompressed total, so the reported rate is per byte of files
  // produced.
  state.SetBytesProcessed(state.iterations() * bytes);
  fs::remove_all(dir);
}
// Real time, so that both benchmarks are measured the same way; gcab's work happens in a child
// process and is not counted in this process's CPU time.
BENCHMARK(BM_CabinetReaderExtract)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GcabExtract(benchmark::State &state) {
  const std::string &cabinet = Cabinet(int(state.range(0)));
  if (!fs::exists(cabinet)) return state.SkipWithError("build the package first (and install gcab)");
  const int64_t bytes = PayloadBytes(cabinet);
  const fs::path dir = Scratch();
  for (auto _ : state) {
    // Every iteration extracts over the same folder; a non-zero exit ends the benchmark.
    if (RunProgram({"gcab", "-x", "-C", dir.string(), cabinet}, dir.string()) != 0)
      return state.SkipWithError("gcab -x failed");
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  fs::remove_all(dir);
}
BENCHMARK(BM_GcabExtract)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
