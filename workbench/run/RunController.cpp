/*
 * Connects the interpreter (Kompilator) to the main window: its state, step, variable, conversion
 * and poll callbacks land here and become variable-list updates, redraws and event processing.
 * With block highlighting on, each step redraws the document and then waits out the 50 ms timer in
 * a nested event loop, which a state change ends early through StopTimer. In a continuous run
 * without highlighting, step events are switched off and the interpreter gathers changed variables
 * itself. FlushVariableList merges those with the indices marked here, dirtyMark_ keeping each
 * index queued once, and rewrites only those rows.
 */
#include "workbench/run/RunController.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>

#include <ctime>

#include "exthost/ExtensionList.h"
#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"
#include "platform/Themes.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/run/InputOutputDialog.h"
#include "workbench/canvasview/MainCanvas.h"

namespace quilo {

Trun *run = nullptr;

namespace {

// A monotonic clock cheap enough to be read after every step (a few milliseconds coarse).
int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  // Seconds and nanoseconds are folded into milliseconds: 12 s and 345,678,901 ns give 12,345.
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void Wake() {
  // Makes a nested processEvents that is waiting for more events return, so the step wait sees the
  // stopped timer.
  if (auto *d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

}  // namespace

// --- Run controller ---

Trun::Trun(TRunWindow *window, QObject *parent)
    : QObject(parent),
      kompilator_(std::make_unique<TKompilatorVX>()),
      Timer(new QTimer(qApp)),
      Kompilator(*kompilator_),
      Overlay(&Kompilator),
      Model(Kompilator, *this),
      window_(window) {
  setObjectName("run");
  Timer->setObjectName("RunTimer");
  connect(Timer, &QTimer::timeout, this, &Trun::TimerTick);
  // The pause, in milliseconds, that each highlighted step waits out.
  Timer->setInterval(50);
  Timer->stop();
  // ChooseRunEvents installs this same step handler again when it switches step events back on.
  Kompilator.OnVariableChange = [this](TObject *s, int32_t i) { KompilatorVariableChange(s, i); };
  Kompilator.OnStep = [this](TObject *s, TStepKind k) { KompilatorStep(s, k); };
  Kompilator.OnConversion = [this](TObject *s, int32_t f, int32_t t, const std::string &x) {
    KompilatorConversion(s, f, t, x);
  };
  Kompilator.OnPoll = [this](TObject *s) { KompilatorPoll(s); };
}

Trun::~Trun() {
  // Clearing every callback keeps the interpreter from calling back into this object once it is
  // gone.
  Kompilator.OnStateChange = nullptr;
  Kompilator.OnVariableChange = nullptr;
  Kompilator.OnStep = nullptr;
  Kompilator.OnConversion = nullptr;
  Kompilator.OnPoll = nullptr;
  Kompilator.GatherVariableChanges = false;
  // The timer's parent is the application object, so it is deleted here rather than with this
  // object.
  delete Timer;
  if (run == this) run = nullptr;
}

void Trun::TimerTick() {
  // The timer fires once per step; stopping it here is what ends the wait loop in KompilatorStep.
  Timer->stop();
  Wake();
}

void Trun::StopTimer() {
  if (Timer->isActive()) {
    Timer->stop();
    Wake();
  }
}

void Trun::KompilatorStateChange(TObject *, uint8_t State) { Model.StateChanged(static_cast<TKompilatorState>(State)); }

const TBlockArray *Trun::Blocks() { return Hooks.Blocks ? Hooks.Blocks() : nullptr; }

TBreakPointArray Trun::BreakPoints() { return Hooks.BreakPoints ? Hooks.BreakPoints() : MakeBreakPointArray(); }

const std::vector<TPlugInEntry> &Trun::Extensions() {
  if (const std::vector<TPlugInEntry> *entries = window_ ? window_->ExtensionEntries() : nullptr) return *entries;
  return TRunView::Extensions();
}

TRunPanel *Trun::Panel() { return code; }

void Trun::StateReported(TKompilatorState state) {
  // Only a running state counts as a continuous run; any other state puts step events back on
  // through ChooseRunEvents.
  continuousRun_ = state == ksRunning;
  ChooseRunEvents();
  if (code) code->EndConsoleInput();
  // A state change, such as Pause or End, cuts the current step's wait short.
  StopTimer();
  FlushVariableList();
}

void Trun::ChooseRunEvents() {
  // Step events are dropped only in a continuous run that is still in progress with highlighting
  // off.
  const bool quiet = continuousRun_ && Kompilator.Running && !(window_ && window_->HighlightsBlocks());
  // Already in the wanted mode: OnStep is empty exactly when quiet, and the gathering flag equals
  // quiet.
  if (quiet == !Kompilator.OnStep && quiet == Kompilator.GatherVariableChanges) return;
  // What was gathered stays there until the variable list is next written.
  if (quiet)
    Kompilator.OnStep = nullptr;
  else
    Kompilator.OnStep = [this](TObject *s, TStepKind k) { KompilatorStep(s, k); };
  Kompilator.GatherVariableChanges = quiet;
}

void Trun::SetRunAction(TRunAction action, bool enabled) {
  if (!window_) return;
  if (QAction *a = window_->RunAction(action)) a->setEnabled(enabled);
}

void Trun::ShowStatusMessage(const std::string &msg) {
  if (window_) window_->ShowStatusMessage(QString::fromStdString(msg));
}

void Trun::ShowDesignMode() {
  if (window_) window_->ShowDesignMode();
}

void Trun::ShowAnalysisMode() {
  if (window_) window_->ShowAnalysisMode();
}

void Trun::RenderDocument() {
  if (Hooks.RenderDocument) Hooks.RenderDocument(rmScreen);
}

void Trun::ShowAnalysisPanel() {
  if (window_) window_->ShowAnalysisPanel();
}

void Trun::ClearSelection() {
  if (Hooks.ClearSelection) Hooks.ClearSelection();
}

void Trun::HideBlockEditor() {
  if (Hooks.HideBlockEditor) Hooks.HideBlockEditor();
}

void Trun::SwitchHighlightingOn() {
  if (window_) window_->SwitchHighlightingOn();
  ChooseRunEvents();
}

void Trun::InputOutput(const std::string &value, const std::string &name, bool isOutput, bool &finish,
                       std::string &answer) {
  if (window_) window_->AlgorithmInputOutput(&Kompilator, value, name, isOutput, finish, answer);
}

void Trun::KompilatorVariableChange(TObject *, int32_t Index) {
  if (!window_) return;
  QTableWidget *list = window_->VariableList();
  const int32_t count = static_cast<int32_t>(Kompilator.Zmienne.size());
  // Index -1 stands for the whole set of variables: every row is renamed and rewritten, and
  // earlier marks are dropped.
  if (Index == -1) {
    // Rows are reused; only their texts change.
    list->setRowCount(count);
    dirtyVariables_.clear();
    dirtyMark_.assign(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i) {
      const QString name = FromCp1250(Kompilator.Zmienne[i]->Name.view());
      QTableWidgetItem *item = list->item(i, 0);
      if (!item) {
        list->setItem(i, 0, new QTableWidgetItem(name));
        list->setItem(i, 1, new QTableWidgetItem);
      } else if (item->text() != name) {
        item->setText(name);
      }
      dirtyMark_[i] = 1;
      dirtyVariables_.push_back(i);
    }
    FlushVariableList();
    return;
  }
  // Indices outside the current variables are ignored.
  if (Index < 0 || Index >= count) return;
  // The mark vector grows to cover variables declared since the last full rebuild.
  if (dirtyMark_.size() < static_cast<size_t>(count)) dirtyMark_.resize(static_cast<size_t>(count), 0);
  // A variable changed several times before a flush is queued only once.
  if (!dirtyMark_[Index]) {
    dirtyMark_[Index] = 1;
    dirtyVariables_.push_back(Index);
  }
  // Only a continuous run gathers changes until its next step; anything else shows them now.
  if (!Kompilator.Running) FlushVariableList();
}

void Trun::FlushVariableList() {
  if (!Kompilator.ChangedVariables.empty()) {
    const int32_t count = static_cast<int32_t>(Kompilator.Zmienne.size());
    // Indices the interpreter gathered are merged in; those already queued are skipped, and those
    // beyond the current count are ignored.
    if (dirtyMark_.size() < static_cast<size_t>(count)) dirtyMark_.resize(static_cast<size_t>(count), 0);
    for (int32_t i : Kompilator.TakeChangedVariables())
      if (i < count && !dirtyMark_[i]) {
        dirtyMark_[i] = 1;
        dirtyVariables_.push_back(i);
      }
  }
  if (dirtyVariables_.empty() || !window_) return;
  QTableWidget *list = window_->VariableList();
  const int32_t count = static_cast<int32_t>(Kompilator.Zmienne.size());
  for (int32_t i : dirtyVariables_) {
    // Each mark is cleared as its row is written, so the next change queues the index again.
    if (i < static_cast<int32_t>(dirtyMark_.size())) dirtyMark_[i] = 0;
    if (i >= count) continue;
    // A variable declared during the run gets its row here.
    if (list->rowCount() <= i) list->setRowCount(i + 1);
    if (!list->item(i, 0)) list->setItem(i, 0, new QTableWidgetItem(FromCp1250(Kompilator.Zmienne[i]->Name.view())));
    // A text of hundreds of megabytes is shown in part, so the list stays quick.
    bool cut = false;
    QString text = FromCp1250(Kompilator.GetVariableText(i, kShownVariableTextLimit, cut));
    if (cut) text += QLatin1String(kCutTextMark);
    // Only a changed text is written back, so an unchanged value does not touch its item.
    QTableWidgetItem *item = list->item(i, 1);
    if (!item)
      list->setItem(i, 1, new QTableWidgetItem(text));
    else if (item->text() != text)
      item->setText(text);
  }
  dirtyVariables_.clear();
}

void Trun::LookAtEvents() {
  // Often enough for Pause and End to answer at once, rarely enough not to slow a tight loop.
  const int64_t now = NowMs();
  // Returns at once until kEventIntervalMs has passed since the last look, which each step wait
  // also resets.
  if (now - lastEvents_ < kEventIntervalMs) return;
  lastEvents_ = now;
  FlushVariableList();
  QCoreApplication::processEvents();
}

void Trun::KompilatorPoll(TObject *) {
  // With step events the step handler looks at the events itself.
  if (!Kompilator.OnStep) LookAtEvents();
  // Here, outside the step handler, the step events may be switched on or off.
  ChooseRunEvents();
}

void Trun::KompilatorStep(TObject *, uint8_t) {
  TRunWindow *m = window_;
  // Without highlighting, a step only looks at events, at most once per interval.
  if (!m || !m->HighlightsBlocks()) {
    LookAtEvents();
    return;
  }
  FlushVariableList();
  RenderDocument();
  if (TRunPanel *panel = Panel()) panel->RepaintListing();
  QCoreApplication::processEvents();
  // Started only when not already active, so a wait that is already counting is not restarted.
  if (!Timer->isActive()) Timer->start();
  // The command tree follows the program counter only while its tab is selected.
  if (TRunPanel *panel = Panel(); panel && panel->TreeTabSelected()) panel->ShowCommandTree(Kompilator.ProgramCounter);
  // Events handled during the wait may destroy this object; the guarded pointer lets the loop and
  // the next lines stop before touching it, and the loop also ends when the application is
  // closing.
  QPointer<Trun> self(this);
  while (self && Timer->isActive() && !QCoreApplication::closingDown())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  if (!self) return;
  // The wait has just processed events, so the next throttled look is counted from here.
  lastEvents_ = NowMs();
}

void Trun::KompilatorConversion(TObject *, int32_t FromBase, int32_t ToBase, const std::string &Text) {
  if (Hooks.ShowConversion) Hooks.ShowConversion(Text, FromBase, ToBase);
}

}  // namespace quilo
