// A tight loop run continuously without highlighting: once through quilo-run and once through the
// workbench's run controller offscreen (which processes window events between instructions).
// Reports both times, their ratio (workbench / runner; at most 1.5 is the bar) and the longest gap
// between two turns of the event loop during the run, which bounds how late Pause and End answer.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "tests/language/ProgramHarness.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/RunController.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

constexpr int kIterations = 2000000;

// start -> s:=0; i:=1 -> [i<=N] yes -> s:=s+i; i:=i+1 -> back; no -> end
TBlockArray SumLoop() {
  return testing_support::Loop("s:=0\r\ni:=1", "i<=" + std::to_string(kIterations), "s:=s+i\r\ni:=i+1");
}

class BenchMain : public Tmain {
 public:
  void Create() { CreateRunController(); }
};

QApplication &App() {
  static int argc = 1;
  static char name[] = "bench_run_controller";
  static char *argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

const TBlockArray &Blocks() {
  static const TBlockArray blocks = SumLoop();
  return blocks;
}

std::string AlgFile() {
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() / "quilo-bench-sum-loop.alg";
    WriteAlgorithmFile(file.string(), Blocks(), "1.1.0.0", nullptr);
    return file.string();
  }();
  return path;
}

double runnerSeconds = 0;

void BM_QuiloRun(benchmark::State &state) {
  App();
  const QString runner = QCoreApplication::applicationDirPath() + "/quilo-run";
  for (auto _ : state) {
    QProcess p;
    const auto start = std::chrono::steady_clock::now();
    p.start(runner, {QString::fromStdString(AlgFile())});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
      state.SkipWithError("quilo-run failed");
      return;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    runnerSeconds = runnerSeconds == 0 ? s : std::min(runnerSeconds, s);
  }
}
BENCHMARK(BM_QuiloRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RunControllerOffscreen(benchmark::State &state) {
  App();
  BenchMain window;
  main = &window;
  window.Create();
  run->Hooks.Blocks = [] { return &Blocks(); };
  window.SetEditingEnabled(true);
  window.PodswietlajBloki = false;
  // Fires at every turn of the event loop: the longest gap is how late a Pause would be seen.
  QElapsedTimer sinceTurn;
  qint64 maxGap = 0;
  QTimer turn;
  turn.setInterval(0);
  QObject::connect(&turn, &QTimer::timeout, [&] {
    maxGap = std::max(maxGap, sinceTurn.restart());
  });
  double best = 0;
  for (auto _ : state) {
    sinceTurn.start();
    turn.start();
    const auto start = std::chrono::steady_clock::now();
    window.ActionUruchom->trigger();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    turn.stop();
    state.SetIterationTime(s);
    best = best == 0 ? s : std::min(best, s);
  }
  state.counters["max_event_gap_ms"] = static_cast<double>(maxGap);
  if (runnerSeconds > 0) state.counters["ratio_to_quilo_run"] = best / runnerSeconds;
  std::printf("quilo-run %.3f s, run controller %.3f s, ratio %.2f, longest event gap %lld ms\n", runnerSeconds,
              best, runnerSeconds > 0 ? best / runnerSeconds : 0.0, static_cast<long long>(maxGap));
  main = nullptr;
}
BENCHMARK(BM_RunControllerOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quilo

BENCHMARK_MAIN();
