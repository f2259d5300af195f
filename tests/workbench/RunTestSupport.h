// A main window with the run controller and its analysis windows, a flowchart of the test's own,
// and answers for the input/output dialog and the console, for the run tests.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WorkbenchTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "language/KompilatorVX.h"
#include "tests/language/ProgramHarness.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/run/InputOutputDialog.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/mainwindow/MessageDialogs.h"
#include "workbench/run/RunController.h"
#include "workbench/app/Startup.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo::test {

class RunMain : public Tmain {
 public:
  void Create() { CreateRunController(); }
  void SendUsageStatistic(const QString &, const QString &, bool) override {}
};

using SilentPresenter = FakePresenter;

// Types answers into the console whenever it waits for a data entry; "<esc>" presses Esc.
class ConsoleTyper {
 public:
  explicit ConsoleTyper(std::deque<QString> answers) : answers_(std::move(answers)) {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!code || !code->ConsoleInputMode || answers_.empty()) return;
      const QString a = answers_.front();
      answers_.pop_front();
      if (a == "<esc>") {
        Key(Qt::Key_Escape);
        return;
      }
      for (QChar ch : a) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(code->RichEditKonsola, &press);
      }
      Key(Qt::Key_Return);
    });
    timer_.start();
  }
  static void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(code->RichEditKonsola, &press);
  }

 private:
  std::deque<QString> answers_;
  QTimer timer_;
};

class RunFixture : public ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    previous_ = SetDialogPresenter(&presenter);
    w = std::make_unique<RunMain>();
    main = w.get();
    w->Create();
    run->Hooks.Blocks = [this]() -> const TBlockArray * { return &blocks; };
    run->Hooks.BreakPoints = [] { return MakeBreakPointArray(); };
    run->Hooks.RenderDocument = [this](uint8_t) { ++renders; };
    w->SetEditingEnabled(true);
    w->PodswietlajBloki = false;
    w->ActionPodswietlaj->setChecked(false);
    w->spinEditOpoznieniePods->setValue(20);
    TinputEdit::TestModal = [this](TinputEdit &d) { return Dialog(d); };
  }
  void TearDown() override {
    TinputEdit::TestModal = nullptr;
    w.reset();
    main = nullptr;
    SetDialogPresenter(previous_);
    ProgramFolderFixture::TearDown();
  }

  // Answers the dialog: records "label|memo", then the next scripted answer (or "Next").
  int Dialog(TinputEdit &d) {
    dialogs.push_back(d.Label1->text().toStdString() + "|" + d.memo1->toPlainText().toStdString() +
                      (d.memo1->isReadOnly() ? "|ro" : "|rw"));
    if (onDialog) onDialog();
    if (dialogAnswers.empty()) return QDialog::Accepted;
    const std::string a = dialogAnswers.front();
    dialogAnswers.pop_front();
    if (a == "<finish>") return QDialog::Rejected;
    d.memo1->setPlainText(QString::fromStdString(a));
    return QDialog::Accepted;
  }

  std::string Status() const { return w->StatusPanel1->text().toStdString(); }
  int StatusIcon() const { return w->StatusPanel1Icon->property("ImageIndex").toInt(); }
  std::string Mode() const { return w->StatusPanel2->text().toStdString(); }
  std::string Variable(int row) const {
    auto *n = w->ValueListEditor->item(row, 0);
    auto *v = w->ValueListEditor->item(row, 1);
    return (n ? n->text().toStdString() : "?") + "=" + (v ? v->text().toStdString() : "?");
  }
  // The enabled run actions, in a fixed order, as letters: K compile, U run, S step over,
  // P pause, R resume, I next instruction, B next block, M next micro, E end.
  std::string Enabled() const {
    std::string s;
    const std::pair<QAction *, char> actions[] = {
        {w->ActionKompiluj, 'K'},          {w->ActionUruchom, 'U'},           {w->ActionUruchomKrokPoKroku, 'S'},
        {w->ActionWstrzymaj, 'P'},         {w->ActionWznowWykonywanie, 'R'},  {w->ActionNastepnaInstrukcja, 'I'},
        {w->ActionNastepnyBlok, 'B'},      {w->ActionNastepnaMikroInstrukcja, 'M'},
        {w->ActionZakonczWykonywanie, 'E'}};
    for (const auto &[a, c] : actions)
      if (a->isEnabled()) s += c;
    return s;
  }
  TKompilatorVX &K() { return run->Kompilator; }

  SilentPresenter presenter;
  DialogPresenter *previous_ = nullptr;
  std::unique_ptr<RunMain> w;
  TBlockArray blocks;
  int renders = 0;
  std::vector<std::string> dialogs;
  std::deque<std::string> dialogAnswers;
  std::function<void()> onDialog;
};

// The whole main window's tests: messages recorded instead of shown, no command line, the
// program's files as in a build, the input/output dialog answered "Next". With
// QUILO_SCREENSHOT_DIR set, Shot saves a widget there as a PNG picture.
class WholeMainFixture : public ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    previous_ = SetDialogPresenter(&presenter_);
    CommandLineArguments() = {};
    SetReleaseFileMode(false);
    TinputEdit::TestModal = [](TinputEdit &) { return QDialog::Accepted; };
  }
  void TearDown() override {
    TinputEdit::TestModal = nullptr;
    SetDialogPresenter(previous_);
    ProgramFolderFixture::TearDown();
  }
  static void Shot(QWidget *w, const std::string &name) {
    const QByteArray dir = qgetenv("QUILO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(name) + ".png");
  }

  SilentPresenter presenter_;
  DialogPresenter *previous_ = nullptr;
};

}  // namespace quilo::test
