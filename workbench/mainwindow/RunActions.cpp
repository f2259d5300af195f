// The run in the main window: the run controller and the analysis panel made with it, the run
// actions, the options the compiler holds, the editing switch and the algorithm's input and output.
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <initializer_list>

#include "platform/Cp1250Text.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/InputOutputDialog.h"
#include "workbench/run/RunController.h"

namespace quilo {

namespace {

// Shown by Timer1Timer on alternate ticks of the blink.
const char *const kEditRefused = "If you wish to enter the edit mode, you need to stop algorithm analysis(F2).";

}  // namespace

// --- Creation of the run controller and the analysis windows ---

void Tmain::CreateRunController() {
  // The controller and the panel are created only once; later calls reuse them.
  if (!run) run = new Trun(this, this);
  if (!code) {
    code = new Tcode(run->Kompilator);
    code->dpNarzedzia = dpNarzedzia;
    dpNarzedzia->setWidget(code);
    // Made, the panel stands in the work area's bottom dock where a new user sees it; the saved
    // layout, when there is one, decides afterwards.
    dpNarzedzia->setVisible(true);
    // The panel receives the dock's events before the dock handles them.
    dpNarzedzia->installEventFilter(code);
    // An empty VersionLabel keeps the panel's own version text.
    code->VersionText = VersionLabel.isEmpty() ? code->VersionText : VersionLabel;
    // Turns the menu bar, the toolbars, the file tree and each top menu's action on or off
    // together; null entries are skipped.
    code->MainMenusEnabled = [this](bool value) {
      for (QWidget *w : std::initializer_list<QWidget *>{MainMenuBar, toolMainMenu, toolbarPasekStandardowy,
                                                        toolbarPasekWidoku, toolbarPasekUruchamianie,
                                                        TreeViewListaPlikow})
        if (w) w->setEnabled(value);
      for (QMenu *menu : {mmPlik, mmEdycja, mmOpcje, mmPomoc, mmWidok, mmUruchom})
        if (menu) menu->menuAction()->setEnabled(value);
    };
    // Reads ZamieniajOperator at the moment of the call, so later changes to the option are seen.
    code->ChangeOperators = [this] { return ZamieniajOperator; };
    code->ResetConsole();
  }
  if (!inputEdit) inputEdit = new TinputEdit(this);

  // Runs after the controller, the panel and the input dialog exist.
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

// With no controller, both getters report true and both setters do nothing.
bool Tmain::DynamiczneTablice() const { return !run || run->Kompilator.DynamiczneTablice; }
void Tmain::SetDynamiczneTablice(bool value) {
  if (run) run->Kompilator.DynamiczneTablice = value;
}
bool Tmain::WielkoscLiter() const { return !run || run->Kompilator.WielkoscLiter; }
void Tmain::SetWielkoscLiter(bool value) {
  if (run) run->Kompilator.WielkoscLiter = value;
}

// False while the panel has not been created.
bool Tmain::ConsoleInputMode() const { return code && code->Console.InputMode; }
QWidget *Tmain::ConsoleEdit() const { return code ? code->RichEditKonsola : nullptr; }

// --- Compilation and the run actions ---

void Tmain::ActionKompilujExecute() {
  // Each run action forwards to the controller's model and does nothing before the controller
  // exists.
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
  // Stored as an empty value when highlighting is on and as "Wylacz" when it is off.
  WriteRegistryValue("PodswietlajBloki", on ? "" : "Wylacz");
  SetPodswietlajBloki(on);
}

void Tmain::spinEditOpoznieniePodsValueChange() {
  // The spin box value becomes the run timer's interval in milliseconds.
  if (run) run->Timer->setInterval(spinEditOpoznieniePods->value());
}

namespace {
// The refused-edit message blinks at once, then every kEditRefusedBlinkInterval ms, twice.
constexpr int kEditRefusedBlinkInterval = 200;
// Traced: the first tick comes after 1 ms and clears the text, 200 ms later the text is shown,
// then cleared, and at tick 4 it is shown and the timer stops, so the message stays visible.
constexpr int kEditRefusedBlinkTicks = 4;
}  // namespace

void Tmain::StartEditRefusedBlink() {
  // Resetting the count means a refusal during a blink restarts the full four ticks.
  BlinkCount = 0;
  Timer1->setInterval(1);
  if (!Timer1->isActive()) Timer1->start();
}

void Tmain::Timer1Timer() {
  // Only the first tick uses the 1 ms interval; every later tick comes 200 ms apart.
  Timer1->setInterval(kEditRefusedBlinkInterval);
  ++BlinkCount;
  StatusPanel0->setText(BlinkCount % 2 ? QString() : QString(kEditRefused));
  if (BlinkCount == kEditRefusedBlinkTicks) Timer1->stop();
}

void Tmain::SetEditingEnabled(bool Value) {
  for (QWidget *w : {static_cast<QWidget *>(tbComboBoxLupa)}) w->setEnabled(Value);
  for (QAction *a : {ActionPrzesunObszarRoboczy, ActionWybieranie, ActionBlokRozpoczynajacy, ActionBlokKonczacy,
                     ActionBlokPrzetwarzaniaDanych, ActionBlokWarunkowy, ActionBlokWejsciaWyjscia,
                     ActionBlokWezelPomocniczy, ActionBlokNotaOpis, ActionCofnij, ActionLamana, ActionWezel})
    a->setEnabled(Value);
  // With a controller, its model sets the run actions. Without one, disabling turns every run
  // action off, and enabling turns on only Run, StepOver and Compile.
  if (run) {
    run->Model.EditingEnabled(Value);
  } else {
    for (size_t i = 0; i < kRunActionCount; ++i) {
      const auto action = static_cast<TRunAction>(i);
      if (!Value || action == TRunAction::Run || action == TRunAction::StepOver || action == TRunAction::Compile)
        RunAction(action)->setEnabled(Value);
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
  // If triggering the switch does not change the dock's visibility, the visibility is set
  // directly.
  const bool hidden = m.dpNarzedzia->isHidden();
  m.visibleTolggleNarzedzia->trigger();
  if (m.dpNarzedzia->isHidden() == hidden) m.dpNarzedzia->setVisible(hidden);
}

}  // namespace

void Tmain::AlgorithmInputOutput(TObject *, const std::string &Value, const std::string &Name, bool IsOutput, bool &,
                                 std::string &Answer) {
  // Cleared first, so output calls, failed input and an abandoned wait all leave the answer empty.
  Answer.clear();
  TKompilatorVX &k = run->Kompilator;
  const QString name = FromCp1250(Name), value = FromCp1250(Value);
  // When console output is on and the panel exists, output goes to the panel, which is opened
  // first if it is hidden.
  if (IsOutput && KonsolaWyjscie && code) {
    if (dpNarzedzia->isHidden()) ToggleAnalysisPanel(*this);
    code->ShowRunOutput(name, value);
    return;
  }
  if (IsOutput) {
    // If the output dialog returns false, the algorithm's execution is ended.
    if (!inputEdit->ShowOutput(name, value)) k.ZakonczWykonywanie();
    return;
  }
  if (KonsolaWejscie && code) {
    const bool wasVisible = !dpNarzedzia->isHidden();
    if (!wasVisible) ToggleAnalysisPanel(*this);
    code->ShowRunInput(name, value);
    // Guards against the panel being destroyed during the wait; in that case nothing else of the
    // panel is touched.
    QPointer<Tcode> panel(code);
    code->WaitForConsoleInput();
    if (!panel) return;
    // An empty console answer ends the algorithm's execution instead of passing an empty input on.
    if (!code->Console.Answer.empty())
      Answer = code->Console.Answer;
    else
      k.ZakonczWykonywanie();
    // Restores the panel's earlier state: a panel opened just for this input is hidden again, and
    // a panel the user hid during the wait is shown again.
    if (dpNarzedzia->isHidden() == wasVisible) ToggleAnalysisPanel(*this);
    return;
  }
  // If the input dialog returns false, the run is ended.
  if (!inputEdit->AskInput(name, value, Answer)) k.ZakonczWykonywanie();
}

}  // namespace quilo
