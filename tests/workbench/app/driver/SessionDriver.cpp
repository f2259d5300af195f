// The program's own main routine with a user's work scripted in: it opens the documents named on
// its command line, edits each one, and prints "ready" once the start-up messages are done; then
// it waits in the state the first argument names, for the test to end it from outside.
//   idle   the event loop turns
//   modal  a modal window is open
//   run    the active document runs (an endless loop)
//   stuck  the event loop is blocked and never turns again (an ordered end is overdue after 1 s)
//   boom   once the kept copies of the edits are written, the active document runs (it crashes)
//   quit   the program's Quit question is open, as the user's Quit shows it
//   close  the question of File > Close is open
// Messages are printed ("message <caption>|<text>") and answered Ok, so nothing waits for a user;
// the questions of "quit" and "close" are the real modal windows.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <string>

#include "platform/Registry.h"
#include "workbench/app/ErrorReport.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/document/RecoveryCopies.h"
#include "workbench/mainwindow/EndSignals.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/services/MessageDialogs.h"

namespace {

using namespace quilo;

void Say(const std::string &line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class PrintingPresenter : public DialogPresenter {
 public:
  int Present(const MessageDialogRequest &request) override {
    std::string line = "message " + request.Caption + "|";
    const std::string &text = request.Text;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
      line += text[i] == '\r' || text[i] == '\n' ? '|' : text[i];
    }
    Say(line);
    return drOk;
  }
};

// Appends a line to the first block that holds a statement, as typing in the block editor does.
void EditActiveDocument() {
  TWorkbenchState &state = quilo::main->Documents;
  for (size_t i = 0; i < state.Bloki.size(); ++i) {
    if (state.Bloki[i].Kind != bkPrzetwarzanie) continue;
    state.CurrentBlock = static_cast<int32_t>(i);
    MainCanvas()->Editor().SetSelectedBlockText(state.Bloki[i].Kod + "\r\ny:=2");
    return;
  }
}

int KeptCopies() {
  const TRecoverySession *session = quilo::main->Recovery();
  if (!session || !session->Active()) return 0;
  return static_cast<int>(QDir(QString::fromStdString(session->Folder())).entryList({"*.alg"}, QDir::Files).size());
}

// Calls `then` once the condition holds, looking every 20 ms while the loop turns.
void When(std::function<bool()> condition, std::function<void()> then) {
  if (condition()) return then();
  QTimer::singleShot(20, [condition, then] { When(condition, then); });
}

}  // namespace

int main(int argc, char **argv) {
  TQuiloApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  const QString mode = args.value(0);
  const QStringList files = args.mid(1);
  RegistryKey("1.0").WriteString("Information", "Brak");  // no first-start About window
  PrintingPresenter presenter;
  SetDialogPresenter(&presenter);
  if (mode == "stuck") TEndSignals::SetOrderedEndLimit(1);

  QTimer::singleShot(0, [mode, files] {
    for (const QString &file : files) {
      quilo::main->OpenAlgorithmFile(file);
      EditActiveDocument();
    }
    // The start-up timer's work (the About window, the offered copies) comes first.
    When([] { return !quilo::main->startUPtimer->isActive(); },
         [mode, count = static_cast<int>(files.size())] {
           if (mode == "boom") {
             When([count] { return KeptCopies() >= count; }, [] {
               Say("ready");
               quilo::main->ActionUruchom->trigger();
             });
             return;
           }
           if (mode == "run") {
             QTimer::singleShot(0, [] { Say("ready"); });
             quilo::main->ActionUruchom->trigger();
           } else if (mode == "modal") {
             QDialog dialog(quilo::main);
             QTimer::singleShot(0, [] { Say("ready"); });
             dialog.exec();
           } else if (mode == "quit" || mode == "close") {
             SetDialogPresenter(nullptr);
             When([] { return QApplication::activeModalWidget() != nullptr; }, [] { Say("ready"); });
             if (mode == "quit")
               quilo::main->ActionZamknijProgram->trigger();
             else
               quilo::main->ActionZamknijPlikZAlgorytmem->trigger();
           } else if (mode == "stuck") {
             Say("ready");
             for (;;) ::pause();
           } else {
             Say("ready");
           }
         });
  });
  return RunProgram({});
}
