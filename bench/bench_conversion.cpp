// The number conversion picture: laying it out (the list of drawing commands) and painting it,
// for the largest values the panel draws. Bar: well under 10 ms for a 64-digit binary value.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "workbench/canvasview/CanvasQt.h"
#include "workbench/conversion/ConversionDrawing.h"

namespace {

using namespace quilo;

struct Case {
  std::string Value;
  int32_t Source, Target;
};

// 0: 64 binary digits to hex (an overflow, drawn as invalid input); 1: the longest binary value
// that converts (62 digits, a 62-term expansion); 2: 31 bits through binary groups; 3: the
// longest division table (31 rows).
Case CaseOf(int64_t i) {
  switch (i) {
    case 0: return {std::string(64, '1'), 2, 16};
    case 1: return {std::string(62, '1'), 2, 10};
    case 2: return {std::string(31, '1'), 2, 16};
    default: return {"2147483647", 10, 2};
  }
}

void Configure(TConversionDrawing &d, int64_t i) {
  const Case c = CaseOf(i);
  d.WartoscZrodlowa = c.Value;
  d.PodstawaSystemuZrodlowa = c.Source;
  d.PodstawaSystemuDocelowa = c.Target;
  d.EnglishLabels = true;
}

void BM_Layout(benchmark::State &state) {
  TConversionDrawing d;
  Configure(d, state.range(0));
  TPicture picture;
  for (auto _ : state) {
    d.Layout(picture, SharedTextMetrics(), 400, 300);
    benchmark::DoNotOptimize(picture.Commands.data());
  }
  state.counters["commands"] = static_cast<double>(picture.Commands.size());
}
BENCHMARK(BM_Layout)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndPaint(benchmark::State &state) {
  TConversionDrawing d;
  Configure(d, state.range(0));
  TPicture picture;
  QImage image(400, 300, QImage::Format_RGB32);
  for (auto _ : state) {
    d.Layout(picture, SharedTextMetrics(), 400, 300);
    QPainter painter(&image);
    PlayPicture(painter, picture, 0, 0, 1.0, 1.0);
  }
}
BENCHMARK(BM_LayoutAndPaint)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
