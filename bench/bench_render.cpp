// A full flowchart render of the screen (record the picture, play it into the screen buffer) in a
// 1280 x 800 editor: 100 to 100,000 blocks laid out in a square or in ten wide rows, at every
// entry of the zoom list ("Adapt" is zoom 0 here: the zoom that fits the whole document), and a
// square of 1,000,000 blocks at 100 %.
// Each iteration pans the view by a pixel, so every render has something new to show.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/BlockGrid.h"
#include "workbench/canvasview/FlowchartCanvas.h"

namespace {

using namespace quilo;

enum Layout { kSquare = 0, kWideRows = 1 };

void Fill(TCanvasState &store, int n, int layout) {
  const int perRow = layout == kSquare ? std::max(1, static_cast<int>(std::lround(std::sqrt(n)))) : std::max(1, n / 10);
  bench::FillBlockGrid(store.Bloki, n, perRow, 0xFFFFFF, [](int i) {
    return "x" + std::to_string(i) + " := x" + std::to_string(i) + " + 1\r\ny := 2";
  });
  MeasureExtents(store);
}

constexpr int kAreaWidth = 1280, kAreaHeight = 800;

void BM_RenderDocument(benchmark::State &state) {
  const int blocks = static_cast<int>(state.range(0));
  const int zoom = static_cast<int>(state.range(1));  // 0: "Adapt"
  TCanvasState store;
  store.ActiveDocument = 1;
  Fill(store, blocks, static_cast<int>(state.range(2)));
  TFlowchartCanvas canvas(store);
  canvas.resize(kAreaWidth, kAreaHeight);
  canvas.RenderDocument(rmScreen);  // sizes settle
  MeasureExtents(store);
  if (zoom == 0) {
    store.OffsetX = -store.DocMinX + 10;
    store.OffsetY = -store.DocMinY + 10;
    store.ZoomPercent = AdaptZoom(kAreaWidth, kAreaHeight, store.DocWidth, store.DocHeight);
  } else {
    store.ZoomPercent = zoom;
    store.OffsetX = 10;
    store.OffsetY = 10;
  }
  canvas.RenderDocument(rmScreen);
  int step = static_cast<int>(std::ceil(100.0 / store.ZoomPercent)) + 1;
  for (auto _ : state) {
    store.OffsetX += step;
    step = -step;
    canvas.RenderDocument(rmScreen);
    benchmark::DoNotOptimize(canvas.DocumentPicture().Commands.data());
  }
  state.counters["zoom%"] = store.ZoomPercent;
}

void RenderArguments(benchmark::internal::Benchmark *b) {
  b->ArgNames({"blocks", "zoom", "layout"});
  for (int layout : {kSquare, kWideRows}) {
    for (int blocks : {100, 1000, 10000})
      for (int zoom : {10, 25, 50, 75, 100, 125, 150, 200, 0}) b->Args({blocks, zoom, layout});
    b->Args({100000, 100, layout});
    b->Args({100000, 0, layout});
  }
  b->Args({1000000, 100, kSquare});
}
BENCHMARK(BM_RenderDocument)->Apply(RenderArguments)->Unit(benchmark::kMillisecond);

}  // namespace
