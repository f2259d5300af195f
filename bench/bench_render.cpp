// A full flowchart render (record the picture, play it into the screen buffer) of 100, 1,000
// and 5,000 blocks at zoom 100 % and 25 %.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "workbench/canvasview/FlowchartCanvas.h"

namespace {

using namespace quilo;

void Fill(TCanvasStore &store, int n) {
  store.Bloki.clear();
  const int perRow = 20;
  for (int i = 0; i < n; ++i) {
    Tobj b;
    const int kinds[] = {bkPrzetwarzanie, bkWarunek, bkWeWY, bkPrzetwarzanie, bkWezel};
    b.Kind = i == 0 ? bkStart : (i == n - 1 ? bkKoniec : kinds[i % 5]);
    b.X = (i % perRow) * 180;
    b.Y = (i / perRow) * 120;
    b.Width = 90;
    b.Height = 46;
    b.Kod = "x" + std::to_string(i) + " := x" + std::to_string(i) + " + 1\r\ny := 2";
    b.Styl = {0xFFFFFF, 0x000000, 0x000000, 0, 0, 0, "Arial CE", 10};
    b.Link1 = i + 1 < n ? i + 1 : -1;
    b.Link2 = b.Kind == bkWarunek && i + perRow < n ? i + perRow : -1;
    b.NoYes = 1;
    store.Bloki.push_back(b);
  }
  MeasureExtents(store.Bind());
}

void BM_RenderDocument(benchmark::State &state) {
  TCanvasStore store;
  Fill(store, static_cast<int>(state.range(0)));
  store.ZoomPercent = static_cast<double>(state.range(1));
  store.OffsetX = 10;
  store.OffsetY = 10;
  TFlowchartCanvas canvas(store.Bind());
  canvas.resize(1280, 800);
  canvas.RenderDocument(rmScreen);  // sizes settle
  for (auto _ : state) {
    canvas.RenderDocument(rmScreen);
    benchmark::DoNotOptimize(canvas.ScreenBuffer().constBits());
  }
  state.counters["blocks"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RenderDocument)
    ->ArgsProduct({{100, 1000, 5000}, {100, 25}})
    ->ArgNames({"blocks", "zoom"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
