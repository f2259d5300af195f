// Calls per second of a do-nothing extension function through the host binding: clear the
// parameters, send N arguments, execute, read type and error, convert the result.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"

namespace {

// The framework-built test extension lies beside the programs (bin/TestExtensions).
std::string TestExtensionPath() {
  if (const char *p = std::getenv("QUILO_BENCH_EXTENSION")) return p;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / "TestExtensions" / "QuiloTestExt.so").string();
}

void BM_ExtensionCall(benchmark::State &state) {
  const uint32_t module = quilo::LoadExtensionModule(TestExtensionPath());
  if (module == 0) {
    state.SkipWithError(("cannot load the test extension: " + quilo::LastExtensionLoadError()).c_str());
    return;
  }
  std::vector<quilo::Variant> args;
  for (int i = 0; i < state.range(0); ++i) {
    switch (i % 3) {
      case 0: args.push_back(quilo::Variant::FromInt(i)); break;
      case 1: args.push_back(quilo::Variant::FromReal(i + 0.5)); break;
      default: args.push_back(quilo::Variant::FromText("tekst")); break;
    }
  }
  const std::string name = "Pusty";
  std::string error;
  quilo::Variant result;
  for (auto _ : state) {
    quilo::DllWyczyscParametryFunkcji(module);
    for (const quilo::Variant &a : args) quilo::DllDodajParametrFunkcji(module, a);
    quilo::DllWykonajFunkcje(module, name, error, result);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
  quilo::ReleaseExtensionModule(module);
}
BENCHMARK(BM_ExtensionCall)->Arg(0)->Arg(2)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
