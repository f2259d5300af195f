// One keystroke in the block text editor of the main window, offscreen, with a block of 1,000
// lines selected: the editor's own work, the block's text, the flowchart redrawn twice, the
// document measured and its snapshot pushed. Typing is instant while this stays well under 50 ms.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <memory>
#include <string>

#include "tests/workbench/QuietMainWindow.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/editor/CodeEditor.h"
#include "workbench/mainwindow/MainWindow.h"

namespace quilo {
namespace {

QApplication &App() {
  static int argc = 1;
  static char name[] = "bench_block_editor";
  static char *argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication *app = new QApplication(argc, argv);  // left to the end of the process
  return *app;
}

void Key(QWidget *to, int key, const QString &text) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &e);
}

void BM_KeystrokeInLargeBlock(benchmark::State &state) {
  App();
  auto w = test::MakeMainWindow(true);
  test::ShowMainWindow(*w);
  w->ActionNowySchemat->trigger();
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += (i ? "\r\n" : "") + std::string("value") + std::to_string(i) + " := value + 1";
  Tobj b;
  b.X = 20, b.Y = 20, b.Width = 200, b.Height = 40, b.Kind = bkPrzetwarzanie, b.Kod = text;
  b.Styl.NazwaCzcionki = "Arial CE", b.Styl.RozmiarCzcionki = 10;
  w->Documents.Bloki = {b};
  w->Documents.CurrentBlock = 0;
  tools->ShowBlockEditor(bkPrzetwarzanie, text, 1);
  TCodeEditor *editor = tools->CodeEditor;
  QTextCursor c = editor->textCursor();
  c.movePosition(QTextCursor::End);
  editor->setTextCursor(c);
  bool add = true;
  for (auto _ : state) {
    if (add)
      Key(editor, Qt::Key_X, "x");
    else
      Key(editor, Qt::Key_Backspace, "");
    add = !add;
  }
  w.reset();
  main = nullptr;
}
BENCHMARK(BM_KeystrokeInLargeBlock)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quilo

BENCHMARK_MAIN();
