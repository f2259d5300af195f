// The main window's answers to the rooms' interfaces: its widgets and options as each room sees them.
#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QTableWidget>

#include "exthost/ExtensionList.h"
#include "workbench/mainwindow/MainWindow.h"

namespace quilo {

// Null while no extension list object exists; otherwise the pointer leads into that object's list,
// so it stays valid only as long as extensions_ holds the same object.
const std::vector<TPlugInEntry> *Tmain::ExtensionEntries() const {
  return extensions_ ? &extensions_->ExtensionList : nullptr;
}

// The nine run actions of the window, by the model's names.
QAction *Tmain::RunAction(TRunAction action) const {
  switch (action) {
    case TRunAction::Compile: return ActionKompiluj;
    case TRunAction::Run: return ActionUruchom;
    case TRunAction::StepOver: return ActionUruchomKrokPoKroku;
    case TRunAction::Pause: return ActionWstrzymaj;
    case TRunAction::Resume: return ActionWznowWykonywanie;
    case TRunAction::NextInstruction: return ActionNastepnaInstrukcja;
    case TRunAction::NextBlock: return ActionNastepnyBlok;
    case TRunAction::NextMicroInstruction: return ActionNastepnaMikroInstrukcja;
    case TRunAction::End: return ActionZakonczWykonywanie;
  }
  // Reached only by a value outside the nine enumerators, such as one cast from an integer, and
  // callers then get null.
  return nullptr;
}

// Only shows the dock; its place and floating state stay as they are.
void Tmain::ShowAnalysisPanel() { dpNarzedzia->setVisible(true); }

// Goes through SetPodswietlajBloki, so the menu action's check mark and the highlight image follow
// the flag as well.
void Tmain::SwitchHighlightingOn() { SetPodswietlajBloki(true); }

bool Tmain::HighlightsBlocks() const { return PodswietlajBloki; }
QTableWidget *Tmain::VariableList() const { return ValueListEditor; }

QWidget *Tmain::EditorParent() { return this; }
QDockWidget *Tmain::BlockEditorDock() const { return dpCode; }
QMenu *Tmain::DrawingAreaMenu() const { return PopupMenuEdycja; }
bool Tmain::ChangesOperators() const { return ZamieniajOperator; }
// These setters change only the fields in memory; the options reach the settings file when
// SaveSettings runs, as the configuration dialog's Ok does right after setting them.
void Tmain::SetChangesOperators(bool value) { ZamieniajOperator = value; }
// A reference, so a room that changes it changes the main window's own document state.
TWorkbenchState &Tmain::DocumentState() { return Documents; }

bool Tmain::ConsoleInput() const { return KonsolaWejscie; }
void Tmain::SetConsoleInput(bool value) { KonsolaWejscie = value; }
bool Tmain::ConsoleOutput() const { return KonsolaWyjscie; }
void Tmain::SetConsoleOutput(bool value) { KonsolaWyjscie = value; }
bool Tmain::Pilot() const { return PilotMode; }
void Tmain::SetPilot(bool value) { PilotMode = value; }
std::string Tmain::BlockFontName() const { return NazwaCzcionki; }
int32_t Tmain::BlockFontSize() const { return RozmiarCzcionki; }
// Name and size are stored together as given; the configuration dialog passes a name already
// converted with ToCp1250.
void Tmain::SetBlockFont(const std::string &name, int32_t size) {
  NazwaCzcionki = name;
  RozmiarCzcionki = size;
}

QWidget *Tmain::ProgramWidget() { return this; }
QString Tmain::ProgramWebHost() const { return WebHost; }
QString Tmain::ProgramUserId() const { return UserId; }
QString Tmain::ProgramVersionLabel() const { return VersionLabel; }

QWidget *Tmain::CanvasWidget() const { return PaintBoxEdytor; }
QWidget *Tmain::NavigatorWidget() const { return pnKlientLupa; }

}  // namespace quilo
