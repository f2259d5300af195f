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
#include "workbench/mainwindow/MainWindow.h"

namespace quilo {

Trun *run = nullptr;

namespace {

// A monotonic clock cheap enough to be read after every step (a few milliseconds coarse).
int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void Wake() {
  if (auto *d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

const char *const kEditRefused = "If you wish to enter the edit mode, you need to stop algorithm analysis(F2).";

}  // namespace

// --- Run controller ---

Trun::Trun(Tmain *window)
    : QObject(window),
      kompilator_(std::make_unique<TKompilatorVX>()),
      Timer(new QTimer(qApp)),
      Kompilator(*kompilator_),
      Overlay(&Kompilator),
      Model(Kompilator, *this),
      window_(window) {
  setObjectName("run");
  Timer->setObjectName("RunTimer");
  connect(Timer, &QTimer::timeout, this, &Trun::TimerTick);
  Timer->setInterval(50);
  Timer->stop();
  Kompilator.OnVariableChange = [this](TObject *s, int32_t i) { KompilatorVariableChange(s, i); };
  Kompilator.OnStep = [this](TObject *s, TStepKind k) { KompilatorStep(s, k); };
  Kompilator.OnConversion = [this](TObject *s, int32_t f, int32_t t, const std::string &x) {
    KompilatorConversion(s, f, t, x);
  };
}

Trun::~Trun() {
  Kompilator.OnStateChange = nullptr;
  Kompilator.OnVariableChange = nullptr;
  Kompilator.OnStep = nullptr;
  Kompilator.OnConversion = nullptr;
  delete Timer;
  if (run == this) run = nullptr;
}

void Trun::TimerTick() {
  Timer->stop();
  Wake();
}

void Trun::StopTimer() {
  if (Timer->isActive()) {
    Timer->stop();
    Wake();
  }
}

// The nine run actions of the main window, by the model's names.
QAction *RunActionOf(Tmain &m, TRunAction action) {
  switch (action) {
    case TRunAction::Compile: return m.ActionKompiluj;
    case TRunAction::Run: return m.ActionUruchom;
    case TRunAction::StepOver: return m.ActionUruchomKrokPoKroku;
    case TRunAction::Pause: return m.ActionWstrzymaj;
    case TRunAction::Resume: return m.ActionWznowWykonywanie;
    case TRunAction::NextInstruction: return m.ActionNastepnaInstrukcja;
    case TRunAction::NextBlock: return m.ActionNastepnyBlok;
    case TRunAction::NextMicroInstruction: return m.ActionNastepnaMikroInstrukcja;
    case TRunAction::End: return m.ActionZakonczWykonywanie;
  }
  return nullptr;
}

void Trun::KompilatorStateChange(TObject *, uint8_t State) { Model.StateChanged(static_cast<TKompilatorState>(State)); }

const TBlockArray *Trun::Blocks() { return Hooks.Blocks ? Hooks.Blocks() : nullptr; }

TBreakPointArray Trun::BreakPoints() { return Hooks.BreakPoints ? Hooks.BreakPoints() : MakeBreakPointArray(); }

const std::vector<TPlugInEntry> &Trun::Extensions() {
  if (window_ && window_->Extensions()) return window_->Extensions()->ExtensionList;
  return TRunView::Extensions();
}

TRunPanel *Trun::Panel() { return code; }

void Trun::StateReported(TKompilatorState) {
  if (code) code->EndConsoleInput();
  StopTimer();
  FlushVariableList();
}

void Trun::SetRunAction(TRunAction action, bool enabled) {
  if (!window_) return;
  if (QAction *a = RunActionOf(*window_, action)) a->setEnabled(enabled);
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
  if (window_) window_->dpNarzedzia->setVisible(true);
}

void Trun::ClearSelection() {
  if (Hooks.ClearSelection) Hooks.ClearSelection();
}

void Trun::HideBlockEditor() {
  if (Hooks.HideBlockEditor) Hooks.HideBlockEditor();
}

void Trun::SwitchHighlightingOn() {
  if (!window_) return;
  window_->ActionPodswietlaj->setChecked(true);
  window_->PodswietlajBloki = true;
  window_->SetHighlightImage(0);
}

void Trun::InputOutput(const std::string &value, const std::string &name, bool isOutput, bool &finish,
                       std::string &answer) {
  if (window_) window_->AlgorithmInputOutput(&Kompilator, value, name, isOutput, finish, answer);
}

void Trun::KompilatorVariableChange(TObject *, int32_t Index) {
  if (!window_) return;
  QTableWidget *list = window_->ValueListEditor;
  const int32_t count = static_cast<int32_t>(Kompilator.Zmienne.size());
  if (Index == -1) {
    // Rows are reused; only their texts change.
    list->setRowCount(count);
    dirtyVariables_.clear();
    dirtyMark_.assign(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i) {
      const QString name = FromCp1250(Kompilator.Zmienne[i]->Name);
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
  if (Index < 0 || Index >= count) return;
  if (dirtyMark_.size() < static_cast<size_t>(count)) dirtyMark_.resize(static_cast<size_t>(count), 0);
  if (!dirtyMark_[Index]) {
    dirtyMark_[Index] = 1;
    dirtyVariables_.push_back(Index);
  }
  // Only a continuous run gathers changes until its next step; anything else shows them now.
  if (!Kompilator.Running) FlushVariableList();
}

void Trun::FlushVariableList() {
  if (dirtyVariables_.empty() || !window_) return;
  QTableWidget *list = window_->ValueListEditor;
  const int32_t count = static_cast<int32_t>(Kompilator.Zmienne.size());
  for (int32_t i : dirtyVariables_) {
    if (i < static_cast<int32_t>(dirtyMark_.size())) dirtyMark_[i] = 0;
    if (i >= count) continue;
    // A variable declared during the run gets its row here.
    if (list->rowCount() <= i) list->setRowCount(i + 1);
    if (!list->item(i, 0)) list->setItem(i, 0, new QTableWidgetItem(FromCp1250(Kompilator.Zmienne[i]->Name)));
    // A text of hundreds of megabytes is shown in part, so the list stays quick.
    bool cut = false;
    QString text = FromCp1250(Kompilator.GetVariableText(i, kShownVariableTextLimit, cut));
    if (cut) text += QLatin1String(kCutTextMark);
    QTableWidgetItem *item = list->item(i, 1);
    if (!item)
      list->setItem(i, 1, new QTableWidgetItem(text));
    else if (item->text() != text)
      item->setText(text);
  }
  dirtyVariables_.clear();
}

void Trun::KompilatorStep(TObject *, uint8_t) {
  Tmain *m = window_;
  if (!m || !m->PodswietlajBloki) {
    // Often enough for Pause and End to answer at once, rarely enough not to slow a tight loop.
    const int64_t now = NowMs();
    if (now - lastEvents_ >= kEventIntervalMs) {
      lastEvents_ = now;
      FlushVariableList();
      QCoreApplication::processEvents();
    }
    return;
  }
  FlushVariableList();
  RenderDocument();
  if (TRunPanel *panel = Panel()) panel->RepaintListing();
  QCoreApplication::processEvents();
  if (!Timer->isActive()) Timer->start();
  if (TRunPanel *panel = Panel(); panel && panel->TreeTabSelected()) panel->ShowCommandTree(Kompilator.ProgramCounter);
  QPointer<Trun> self(this);
  while (self && Timer->isActive() && !QCoreApplication::closingDown())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  lastEvents_ = NowMs();
}

void Trun::KompilatorConversion(TObject *, int32_t FromBase, int32_t ToBase, const std::string &Text) {
  if (Hooks.ShowConversion) Hooks.ShowConversion(Text, FromBase, ToBase);
}

// --- Main window: creation of the run controller and the analysis windows ---

void Tmain::CreateRunController() {
  if (!run) run = new Trun(this);
  if (!code) {
    code = new Tcode(run->Kompilator);
    code->dpNarzedzia = dpNarzedzia;
    dpNarzedzia->setWidget(code);
    // Made, the panel stands in the work area's bottom dock where a new user sees it; the saved
    // layout, when there is one, decides afterwards.
    dpNarzedzia->setVisible(true);
    dpNarzedzia->installEventFilter(code);
    code->VersionText = VersionLabel.isEmpty() ? code->VersionText : VersionLabel;
    code->MainMenusEnabled = [this](bool value) {
      for (QWidget *w : std::initializer_list<QWidget *>{MainMenuBar, toolMainMenu, toolbarPasekStandardowy,
                                                        toolbarPasekWidoku, toolbarPasekUruchamianie,
                                                        TreeViewListaPlikow})
        if (w) w->setEnabled(value);
      for (QMenu *menu : {mmPlik, mmEdycja, mmOpcje, mmPomoc, mmWidok, mmUruchom})
        if (menu) menu->menuAction()->setEnabled(value);
    };
    code->ChangeOperators = [this] { return ZamieniajOperator; };
    code->ResetConsole();
  }
  if (!inputEdit) inputEdit = new TinputEdit(this);

  WireRun();

  connect(ActionKompiluj, &QAction::triggered, this, &Tmain::ActionKompilujExecute);
  connect(ActionUruchom, &QAction::triggered, this, &Tmain::ActionUruchomExecute);
  connect(ActionUruchomKrokPoKroku, &QAction::triggered, this, &Tmain::ActionUruchomKrokPoKrokuExecute);
  connect(ActionWstrzymaj, &QAction::triggered, this, &Tmain::ActionWstrzymajExecute);
  connect(ActionWznowWykonywanie, &QAction::triggered, this, &Tmain::ActionWznowWykonywanieExecute);
  connect(ActionNastepnaInstrukcja, &QAction::triggered, this, &Tmain::ActionNastepnaInstrukcjaExecute);
  connect(ActionNastepnyBlok, &QAction::triggered, this, &Tmain::ActionNastepnyBlokExecute);
  connect(ActionNastepnaMikroInstrukcja, &QAction::triggered, this, &Tmain::ActionNastepnaMikroInstrukcjaExecute);
  connect(ActionZakonczWykonywanie, &QAction::triggered, this, &Tmain::ActionZakonczWykonywanieExecute);
  connect(ActionPodswietlaj, &QAction::triggered, this, &Tmain::ActionPodswietlajExecute);
  connect(spinEditOpoznieniePods, &QSpinBox::valueChanged, this, &Tmain::spinEditOpoznieniePodsValueChange);
  connect(Timer1, &QTimer::timeout, this, &Tmain::Timer1Timer);
  connect(ListBox1, &QListWidget::itemClicked, this, &Tmain::ListBox1Click);
}

bool Tmain::DynamiczneTablice() const { return !run || run->Kompilator.DynamiczneTablice; }
void Tmain::SetDynamiczneTablice(bool value) {
  if (run) run->Kompilator.DynamiczneTablice = value;
}
bool Tmain::WielkoscLiter() const { return !run || run->Kompilator.WielkoscLiter; }
void Tmain::SetWielkoscLiter(bool value) {
  if (run) run->Kompilator.WielkoscLiter = value;
}

bool Tmain::ConsoleInputMode() const { return code && code->Console.InputMode; }
QWidget *Tmain::ConsoleEdit() const { return code ? code->RichEditKonsola : nullptr; }

// --- Compilation and the run actions ---

void Tmain::ActionKompilujExecute() {
  if (run) run->Model.CompileAction();
}

void Tmain::ActionUruchomExecute() {
  if (run) run->Model.RunAction();
}

void Tmain::ActionUruchomKrokPoKrokuExecute() {
  if (run) run->Model.StepOverAction();
}

void Tmain::ActionWstrzymajExecute() {
  if (run) run->Model.PauseAction();
}

void Tmain::ActionWznowWykonywanieExecute() {
  if (run) run->Model.ResumeAction();
}

void Tmain::ActionZakonczWykonywanieExecute() {
  if (run) run->Model.EndAction();
}

void Tmain::ActionNastepnaMikroInstrukcjaExecute() {
  if (run) run->Model.NextMicroInstructionAction();
}

void Tmain::ActionNastepnaInstrukcjaExecute() {
  if (run) run->Model.NextInstructionAction();
}

void Tmain::ActionNastepnyBlokExecute() {
  if (run) run->Model.NextBlockAction();
}

void Tmain::ActionPodswietlajExecute() {
  // The action toggles its own check mark before this runs.
  const bool on = ActionPodswietlaj->isChecked();
  WriteRegistryValue("PodswietlajBloki", on ? "" : "Wylacz");
  PodswietlajBloki = on;
  SetHighlightImage(on ? 0 : 1);
}

void Tmain::spinEditOpoznieniePodsValueChange() {
  if (run) run->Timer->setInterval(spinEditOpoznieniePods->value());
}

namespace {
// The refused-edit message blinks at once, then every kEditRefusedBlinkInterval ms, twice.
constexpr int kEditRefusedBlinkInterval = 200;
constexpr int kEditRefusedBlinkTicks = 4;
}  // namespace

void Tmain::StartEditRefusedBlink() {
  BlinkCount = 0;
  Timer1->setInterval(1);
  if (!Timer1->isActive()) Timer1->start();
}

void Tmain::Timer1Timer() {
  Timer1->setInterval(kEditRefusedBlinkInterval);
  ++BlinkCount;
  StatusPanel0->setText(BlinkCount % 2 ? QString() : QString(kEditRefused));
  if (BlinkCount == kEditRefusedBlinkTicks) Timer1->stop();
}

void Tmain::ListBox1Click() {
  if (QListWidgetItem *item = ListBox1->currentItem()) SwitchTheme(item->text());
}

void Tmain::SetEditingEnabled(bool Value) {
  for (QWidget *w : {static_cast<QWidget *>(tbComboBoxLupa)}) w->setEnabled(Value);
  for (QAction *a : {ActionPrzesunObszarRoboczy, ActionWybieranie, ActionBlokRozpoczynajacy, ActionBlokKonczacy,
                     ActionBlokPrzetwarzaniaDanych, ActionBlokWarunkowy, ActionBlokWejsciaWyjscia,
                     ActionBlokWezelPomocniczy, ActionBlokNotaOpis, ActionCofnij, ActionLamana, ActionWezel})
    a->setEnabled(Value);
  if (run) {
    run->Model.EditingEnabled(Value);
  } else {
    for (size_t i = 0; i < kRunActionCount; ++i) {
      const auto action = static_cast<TRunAction>(i);
      if (!Value || action == TRunAction::Run || action == TRunAction::StepOver || action == TRunAction::Compile)
        RunActionOf(*this, action)->setEnabled(Value);
    }
  }
  for (QAction *a : {ActionZapiszPlik, ActionZapiszJako, ActionZamknijPlikZAlgorytmem, ActionEksportujDoSchowka,
                     ActionEksportujDoPliku, ActionUstawieniaDrukarki, ActionDrukuj})
    a->setEnabled(Value);
}

// --- Input and output of the algorithm ---

namespace {

// A click on the panel's visibility switch; shows or hides the panel even before the switch is bound.
void ToggleAnalysisPanel(Tmain &m) {
  const bool hidden = m.dpNarzedzia->isHidden();
  m.visibleTolggleNarzedzia->trigger();
  if (m.dpNarzedzia->isHidden() == hidden) m.dpNarzedzia->setVisible(hidden);
}

}  // namespace

void Tmain::AlgorithmInputOutput(TObject *, const std::string &Value, const std::string &Name, bool IsOutput, bool &,
                                 std::string &Answer) {
  Answer.clear();
  TKompilatorVX &k = run->Kompilator;
  const QString name = FromCp1250(Name), value = FromCp1250(Value);
  if (IsOutput && KonsolaWyjscie && code) {
    if (dpNarzedzia->isHidden()) ToggleAnalysisPanel(*this);
    code->ShowRunOutput(name, value);
    return;
  }
  if (IsOutput) {
    if (!inputEdit->ShowOutput(name, value)) k.ZakonczWykonywanie();
    return;
  }
  if (KonsolaWejscie && code) {
    const bool wasVisible = !dpNarzedzia->isHidden();
    if (!wasVisible) ToggleAnalysisPanel(*this);
    code->ShowRunInput(name, value);
    QPointer<Tcode> panel(code);
    code->WaitForConsoleInput();
    if (!panel) return;
    if (!code->Console.Answer.empty())
      Answer = code->Console.Answer;
    else
      k.ZakonczWykonywanie();
    if (dpNarzedzia->isHidden() == wasVisible) ToggleAnalysisPanel(*this);
    return;
  }
  if (!inputEdit->AskInput(name, value, Answer)) k.ZakonczWykonywanie();
}

}  // namespace quilo
