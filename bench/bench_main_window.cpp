// Large documents in the main window, offscreen at 1100 x 760: opening a document until its first
// picture is on the screen (10,000, 100,000 and 1,000,000 blocks, with the process's resident
// memory after the open), one change of the zoom list's entry on a 10,000-block document
// (record, navigator, paint), for each entry of the list, and, on a document of 110 blocks
// flooded with empty lines (3.3 million commands), the memory that compiling it (Ctrl+F9) adds per
// byte of its texts and one layout of its listing (a tab change, a resize of the panel). The
// counters tell how many pictures reached the screen and how many times the navigator drew its
// miniature for each change.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QListView>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "tests/workbench/QuietMainWindow.h"
#include "bench/BlockGrid.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/canvasview/Navigator.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {
namespace {

// A square of blocks with a chain of links and a second link out of every condition, with the
// sizes their texts give them (as a saved document has them).
TBlockArray SquareDocument(int n, int variant) {
  TCanvasState store;
  store.ActiveDocument = 1;
  const int perRow = std::max(1, static_cast<int>(std::lround(std::sqrt(n))));
  // A million blocks need short texts to stay within the largest file the workbench reads.
  bench::FillBlockGrid(store.Bloki, n, perRow, 0xBBFFFF, [n, variant](int i) {
    return n < 1000000 ? "x" + std::to_string(i) + " := x" + std::to_string(i) + " + " + std::to_string(variant + 1) +
                             "\r\ny := 2"
                       : "x" + std::to_string(i % 100000 + variant);
  });
  MeasureExtents(store);
  TFlowchartCanvas canvas(store);
  canvas.RenderDocument(rmScreen);  // every block's size settles
  return std::move(store.Bloki);
}

// Two documents of each size that differ in their texts: each open shows something new. They
// are removed when the program ends.
struct TempFiles {
  std::map<std::pair<int, int>, std::string> Paths;
  ~TempFiles() {
    for (const auto &[key, path] : Paths) std::filesystem::remove(path);
  }
};

std::string DocumentFile(int n, int variant = 0) {
  static TempFiles files;
  std::string &path = files.Paths[{n, variant}];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() / ("quilo-bench-window-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(n) + "-" + std::to_string(variant) + ".alg"))
               .string();
    WriteAlgorithmFile(path, SquareDocument(n, variant), "1.1.0.0", nullptr);
  }
  return path;
}

// Resident memory of the process now and at its peak, in megabytes.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}
double PeakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A file that cannot be opened ends the benchmark instead of waiting for a click.
class Refusals : public DialogPresenter {
 public:
  int Present(const MessageDialogRequest &request) override {
    Texts.push_back(request.Text);
    return drOk;
  }
  std::vector<std::string> Texts;
};

std::unique_ptr<test::QuietMain> ShownWindow() {
  auto w = test::MakeMainWindow(true);
  test::ShowMainWindow(*w);
  return w;
}

// Counts the pictures put on the screen and the navigator's miniatures drawn.
struct Counts {
  int Pictures = 0, Miniatures = 0;
  void Watch() {
    MainCanvas()->ScreenPictureMade = [this] { ++Pictures; };
    MainNavigator()->MiniatureDrawn = [this] { ++Miniatures; };
  }
  void Report(benchmark::State &state) const {
    state.counters["pictures"] = benchmark::Counter(Pictures, benchmark::Counter::kAvgIterations);
    state.counters["miniatures"] = benchmark::Counter(Miniatures, benchmark::Counter::kAvgIterations);
  }
};

void BM_OpenDocument(benchmark::State &state) {
  const QString files[] = {QString::fromStdString(DocumentFile(static_cast<int>(state.range(0)), 0)),
                           QString::fromStdString(DocumentFile(static_cast<int>(state.range(0)), 1))};
  auto w = ShownWindow();
  Refusals refusals;
  DialogPresenter *previous = SetDialogPresenter(&refusals);
  Counts counts;
  int next = 0;
  for (auto _ : state) {
    counts.Watch();
    w->OpenAlgorithmFile(files[next]);
    next = 1 - next;
    QCoreApplication::processEvents();
    if (!refusals.Texts.empty()) {
      state.SkipWithError(refusals.Texts.front().c_str());
      break;
    }
    state.PauseTiming();
    state.counters["resident_MB"] = ResidentMegabytes();
    MainCanvas()->ScreenPictureMade = nullptr;
    MainNavigator()->MiniatureDrawn = nullptr;
    w->Documents.Zamknij1Click();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  counts.Report(state);
  state.counters["peak_MB"] = PeakMegabytes();
  SetDialogPresenter(previous);
  w.reset();
  main = nullptr;
}
BENCHMARK(BM_OpenDocument)->ArgName("blocks")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenDocument)->ArgName("blocks")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A change from "100%" (from "125%" for "100%" itself) to the entry.
void BM_ZoomChange(benchmark::State &state) {
  const int entry = static_cast<int>(state.range(0));
  const int from = entry == 4 ? 5 : 4;
  const std::string path = DocumentFile(10000);
  auto w = ShownWindow();
  w->OpenAlgorithmFile(QString::fromStdString(path));
  QCoreApplication::processEvents();
  QComboBox *zoom = w->tbComboBoxLupa;
  Counts counts;
  for (auto _ : state) {
    state.PauseTiming();
    zoom->setCurrentIndex(from);
    QCoreApplication::processEvents();
    counts.Watch();
    state.ResumeTiming();
    zoom->setCurrentIndex(entry);
    QCoreApplication::processEvents();
    state.PauseTiming();
    MainCanvas()->ScreenPictureMade = nullptr;
    MainNavigator()->MiniatureDrawn = nullptr;
    state.ResumeTiming();
  }
  counts.Report(state);
  state.SetLabel(zoom->itemText(entry).toStdString());
  w.reset();
  main = nullptr;
}
BENCHMARK(BM_ZoomChange)->ArgName("entry")->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// `n` processing blocks of one assignment and 30,000 empty lines each (every line a command)
// between a start and an end; its texts' bytes in `bytes`. With `wrapping`, the first assignment
// is long enough for its listing row to take more than one line.
std::string FloodFile(int n, double &bytes, bool wrapping = false) {
  std::string flood = "x:=1";
  for (int i = 0; i < 30000; ++i) flood += "\r\n";
  TBlockArray blocks;
  bench::FillBlockGrid(blocks, n + 2, 10, 0xBBFFFF, [](int) { return std::string(" "); });
  bytes = 0;
  for (Tobj &b : blocks) {
    if (b.Kind != bkStart && b.Kind != bkKoniec) {
      b.Kind = bkPrzetwarzanie;
      b.Kod = flood;
      b.Link2 = -1;
      if (wrapping && &b == &blocks[1]) b.Kod.insert(4, 300, ' ');
    }
    bytes += static_cast<double>(b.Kod.size());
  }
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quilo-bench-flood-" + std::to_string(::getpid()) + ".alg"))
                               .string();
  WriteAlgorithmFile(path, blocks, "1.1.0.0", nullptr);
  return path;
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// What Ctrl+F9 adds to the window with the analysis panel shown, per byte of the document's texts:
// the allocator's count and the resident size, after the listing has been laid out.
void BM_CompileFloodBytesPerTextByte(benchmark::State &state) {
  double bytes = 0;
  const std::string path = FloodFile(static_cast<int>(state.range(0)), bytes);
  auto w = ShownWindow();
  Refusals refusals;
  DialogPresenter *previous = SetDialogPresenter(&refusals);
  w->OpenAlgorithmFile(QString::fromStdString(path));
  w->dpNarzedzia->setVisible(true);
  QCoreApplication::processEvents();
  double heap = 0, resident = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t heapBefore = HeapInUse();
    const double residentBefore = ResidentMegabytes();
    w->ActionKompiluj->trigger();
    QCoreApplication::processEvents();
    heap = static_cast<double>(HeapInUse() - heapBefore);
    resident = (ResidentMegabytes() - residentBefore) * 1048576.0;
  }
  std::filesystem::remove(path);
  if (!refusals.Texts.empty()) state.SkipWithError(refusals.Texts.front().c_str());
  state.counters["heap_bytes_per_text_byte"] = heap / bytes;
  state.counters["resident_bytes_per_text_byte"] = resident / bytes;
  state.counters["text_bytes"] = bytes;
  state.counters["peak_MB"] = PeakMegabytes();
  SetDialogPresenter(previous);
  w.reset();
  main = nullptr;
}
BENCHMARK(BM_CompileFloodBytesPerTextByte)->ArgName("blocks")->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(1);

// One layout of the flood's listing, as a tab change or a resize of the analysis panel makes it:
// rows all one line tall, or one row that wraps, so that every row is measured.
void BM_FloodListingLayout(benchmark::State &state) {
  double bytes = 0;
  const std::string path = FloodFile(110, bytes, state.range(0) != 0);
  auto w = ShownWindow();
  w->OpenAlgorithmFile(QString::fromStdString(path));
  w->dpNarzedzia->setVisible(true);
  w->ActionKompiluj->trigger();
  QCoreApplication::processEvents();
  std::filesystem::remove(path);
  for (auto _ : state) {
    code->FormResize();
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = code->ListBoxAlgorytm->model()->rowCount();
  w.reset();
  main = nullptr;
}
BENCHMARK(BM_FloodListingLayout)->ArgName("wrapping")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quilo
