// The shipped extensions at full load, through the host binding as the interpreter calls them,
// with the event processing a running algorithm does after every step:
//   ChartPoints: UtworzWykres, then 100,000 PunktXY with random X, then the final repaint.
//   BoardFill:   a border fill of the whole turtle board.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"

namespace {

std::string ShippedExtension(const char *file) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / "Extensions" / file).string();
}

std::string Call(uint32_t module, const std::string &name, const std::vector<quilo::Variant> &args) {
  quilo::DllWyczyscParametryFunkcji(module);
  for (const quilo::Variant &a : args) quilo::DllDodajParametrFunkcji(module, a);
  std::string error;
  quilo::Variant result;
  quilo::DllWykonajFunkcje(module, name, error, result);
  return error;
}

uint32_t Start(benchmark::State &state, const char *file) {
  const uint32_t module = quilo::LoadExtensionModule(ShippedExtension(file));
  if (module == 0) {
    state.SkipWithError(("cannot load " + std::string(file) + ": " + quilo::LastExtensionLoadError()).c_str());
    return 0;
  }
  quilo::DllUstawUchwytAplikacji(module, 0);
  quilo::DllUstawUchwytOknaGlownego(module, 0);
  quilo::DllInicjujRozszerzenie(module);
  return module;
}

void Stop(uint32_t module) {
  quilo::DllZakonczRozszerzenie(module);
  quilo::ReleaseExtensionModule(module);
}

void BM_ChartPoints(benchmark::State &state) {
  const uint32_t module = Start(state, "VXGraph.so");
  if (!module) return;
  const int points = int(state.range(0));
  std::mt19937 random(20);
  std::uniform_real_distribution<double> x(-1000, 1000);
  std::vector<quilo::Variant> args(2);
  for (auto _ : state) {
    Call(module, "UtworzWykres", {quilo::Variant::FromText("bench")});
    for (int i = 0; i < points; ++i) {
      args[0] = quilo::Variant::FromReal(x(random));
      args[1] = quilo::Variant::FromInt(i % 100);
      Call(module, "PunktXY", args);
      QCoreApplication::processEvents();  // what the workbench's step event does
    }
    // The last points on screen: every window painted now.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->repaint();
  }
  state.SetItemsProcessed(state.iterations() * points);
  Stop(module);
}
BENCHMARK(BM_ChartPoints)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BoardFill(benchmark::State &state) {
  const uint32_t module = Start(state, "VXLogo.so");
  if (!module) return;
  Call(module, "Plansza", {});
  const quilo::Variant blue = quilo::Variant::FromInt(12), red = quilo::Variant::FromInt(9);
  bool flip = false;
  Call(module, "Podnies", {});
  Call(module, "Kolor", {blue});
  for (auto _ : state) {
    // Each fill covers the whole board with a colour different from the last one.
    Call(module, "Kolor", {(flip = !flip) ? red : blue});
    const std::string error = Call(module, "Wypelnij", {});
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  QCoreApplication::processEvents();
  Stop(module);
}
BENCHMARK(BM_BoardFill)->Unit(benchmark::kMillisecond);

}  // namespace
