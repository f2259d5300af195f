// Program settings ("vxset.dat") and window layout ("vxview.dat") beside the program. Both are
// read and written silently: a missing, damaged or unwritable file gives no message.
#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "platform/Themes.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/document/ConfigStore.h"

namespace quilo {

namespace {

const char *const kSettingsFile = "vxset.dat";
const char *const kLayoutFile = "vxview.dat";

// Toolbars, then panels, in the order the layout file is applied; panels are saved first.
const char *const kToolbars[] = {"toolbarPasekStandardowy", "toolbarPasekWidoku", "toolbarPasekUruchamianie",
                                 "toolMainMenu"};
const char *const kPanels[] = {"dpWykazPlikow",       "dpNavigator", "dpPomoc",    "dpListaZmiennych",
                               "dpKonwersjaSystemow", "dpCode",      "dpNarzedzia"};
// The menu bar has no close button: it is shown whatever the layout file says.
const char *const kMainMenu = "toolMainMenu";
const char *const kMainMenuDock = "DockTop";

// Floating windows are placed on the desktop, whatever a damaged layout file claims: no side
// longer than the desktop's, and at least a strip of the top edge on it, so the window can be
// taken back with the mouse.
QRect AvailableDesktop() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableVirtualGeometry() : QRect(0, 0, 640, 480);
}

QPoint ReachablePosition(QPoint position, QSize size, const QRect &desktop) {
  constexpr int64_t kStrip = 40;
  const int64_t width = std::max<int64_t>(size.width(), kStrip);
  const int64_t left = int64_t(desktop.left()) - (width - kStrip);
  const int64_t right = std::max(left, int64_t(desktop.right()) + 1 - kStrip);
  const int64_t top = desktop.top();
  const int64_t bottom = std::max(top, int64_t(desktop.bottom()) + 1 - kStrip);
  return QPoint(int(std::clamp<int64_t>(position.x(), left, right)),
                int(std::clamp<int64_t>(position.y(), top, bottom)));
}

// The menu bar has no close button, so no part of it may be off the desktop.
QPoint WhollyOnDesktop(QPoint position, QSize size, const QRect &desktop) {
  const int64_t left = desktop.left(), top = desktop.top();
  const int64_t right = std::max(left, int64_t(desktop.right()) + 1 - std::max(size.width(), 0));
  const int64_t bottom = std::max(top, int64_t(desktop.bottom()) + 1 - std::max(size.height(), 0));
  return QPoint(int(std::clamp<int64_t>(position.x(), left, right)),
                int(std::clamp<int64_t>(position.y(), top, bottom)));
}

// Only a damaged file hides every window, the menu bar included: no way to the menus would be left.
bool HidesEveryWindow(const TConfig &config, const DockLayout &docks) {
  auto hidden = [&](const char *name) {
    const DockableWindow *w = docks.Window(name);
    if (!w) return true;
    try {
      return !config.ReadBool(name, w->Visible());
    } catch (const TConfigValueError &) {
      return false;  // the load stops at that value, as it does below
    }
  };
  return std::all_of(std::begin(kToolbars), std::end(kToolbars), hidden) &&
         std::all_of(std::begin(kPanels), std::end(kPanels), hidden);
}

bool FileExists(const std::string &path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

void Tmain::LoadSettings() {
  TConfig config(ProgramFile(kSettingsFile));
  config.LoadFromFile();
  try {
    ZamieniajOperator = config.ReadBool("ZamieniajOperator", true);
    SetDynamiczneTablice(config.ReadBool("DynamiczneTablice", true));
    SetWielkoscLiter(config.ReadBool("WielkoscLiter", true));
    SetPodswietlajBloki(config.ReadBool("PodswietlajBloki", true));
    KonsolaWejscie = config.ReadBool("KonsolaWejscie", false);
    KonsolaWyjscie = config.ReadBool("KonsolaWyjscie", false);
    NazwaCzcionki = config.ReadString("NazwaCzcionki", "Courier New");
    // Every new block takes this name; longer than a document holds, no new block could be saved.
    if (NazwaCzcionki.size() > kMaxDocumentText) NazwaCzcionki.resize(kMaxDocumentText);
    RozmiarCzcionki = config.ReadInteger("RozmiarCzcionki", 9);
    KolorWypelnienia = config.ReadInteger("KolorWypelnienia", KolorWypelnienia);
    KolorObrysu = config.ReadInteger("KolorObrysu", KolorObrysu);
    PilotMode = config.ReadBool("WersjaPilotazowa", false);
    const QString theme = FromCp1250(config.ReadString("Interface", "Office2003"));
    if (CurrentThemeName() != theme) SwitchTheme(theme);
  } catch (const TConfigValueError &) {
    // The options before the faulty one keep their new values.
  }
}

void Tmain::SetPodswietlajBloki(bool on) {
  PodswietlajBloki = on;
  ActionPodswietlaj->setChecked(on);
  SetHighlightImage(on ? 0 : 1);
}

bool Tmain::SaveSettings() {
  TConfig config(ProgramFile(kSettingsFile));
  config.SetValue("ZamieniajOperator", Variant::FromBool(ZamieniajOperator));
  config.SetValue("DynamiczneTablice", Variant::FromBool(DynamiczneTablice()));
  config.SetValue("WielkoscLiter", Variant::FromBool(WielkoscLiter()));
  config.SetValue("PodswietlajBloki", Variant::FromBool(PodswietlajBloki));
  config.SetValue("KonsolaWejscie", Variant::FromBool(KonsolaWejscie));
  config.SetValue("KonsolaWyjscie", Variant::FromBool(KonsolaWyjscie));
  config.SetValue("NazwaCzcionki", Variant::FromText(NazwaCzcionki));
  config.SetValue("RozmiarCzcionki", Variant::FromInt(RozmiarCzcionki));
  config.SetValue("KolorWypelnienia", Variant::FromInt(KolorWypelnienia));
  config.SetValue("KolorObrysu", Variant::FromInt(KolorObrysu));
  config.SetValue("WersjaPilotazowa", Variant::FromBool(PilotMode));
  config.SetValue("Interface", Variant::FromText(ToCp1250(CurrentThemeName())));
  settingsFileCurrent_ = config.SaveToFile();
  return settingsFileCurrent_;
}

void Tmain::SaveWindowLayout() {
  const std::string path = ProgramFile(kLayoutFile);
  TConfig config(path);
  auto save = [&](const char *name, bool panel) {
    const DockableWindow *w = docks_.Window(name);
    if (!w) return;
    const std::string n = name;
    config.SetValue(n, Variant::FromBool(w->Visible()));
    config.SetValue(n + "floating", Variant::FromBool(w->Floating()));
    const QPoint pos = w->FloatingPosition();
    config.SetValue(n + "floatingX", Variant::FromInt(pos.x()));
    config.SetValue(n + "floatingY", Variant::FromInt(pos.y()));
    if (panel) {
      config.SetValue(n + "floatingWidth", Variant::FromInt(w->FloatingSize().width()));
      config.SetValue(n + "floatingHeight", Variant::FromInt(w->FloatingSize().height()));
    }
    const QString dock = w->DockName();
    config.SetValue(n + "floatingDock", Variant::FromText(dock.isEmpty() ? std::string("nil") : dock.toStdString()));
    config.SetValue(n + "floatingDockPos", Variant::FromInt(w->DockPos()));
  };
  for (const char *name : kPanels) save(name, true);
  for (const char *name : kToolbars) save(name, false);
  // Without the file the user asked for the design-time layout at the next start.
  if (FileExists(path)) config.SaveToFile();
}

void Tmain::LoadWindowLayout() {
  const std::string path = ProgramFile(kLayoutFile);
  TConfig config(path);
  config.LoadFromFile();
  if (HidesEveryWindow(config, docks_)) config.Clear();  // the design's layout; the close writes it
  const QRect desktop = AvailableDesktop();
  auto apply = [&](const char *name, bool panel) {
    DockableWindow *w = docks_.Window(name);
    if (!w) return;
    const std::string n = name;
    if (n != kMainMenu) w->SetVisible(config.ReadBool(n, w->Visible()));
    const QPoint pos = w->FloatingPosition();
    const int y = config.ReadInteger(n + "floatingY", pos.y());
    const int x = config.ReadInteger(n + "floatingX", pos.x());
    const QSize toolbarSize = w->Widget() ? w->Widget()->sizeHint() : QSize();
    w->SetFloatingPosition(ReachablePosition(QPoint(x, y), panel ? w->FloatingSize() : toolbarSize, desktop));
    if (panel) {
      const int width = config.ReadInteger(n + "floatingWidth", w->FloatingSize().width());
      w->SetFloatingWidth(std::clamp(width, 0, std::max(desktop.width(), 0)));
      const int height = config.ReadInteger(n + "floatingHeight", w->FloatingSize().height());
      w->SetFloatingHeight(std::clamp(height, 0, std::max(desktop.height(), 0)));
      w->SetFloatingPosition(ReachablePosition(QPoint(x, y), w->FloatingSize(), desktop));
    }
    w->SetDockPos(config.ReadInteger(n + "floatingDockPos", w->DockPos()));
    const QString current = w->DockName();
    const std::string dock =
        config.ReadString(n + "floatingDock", current.isEmpty() ? std::string("null") : current.toStdString());
    if (dock == "nil")
      w->Undock();
    else if (docks_.FindSite(FromCp1250(dock)))
      w->Dock(FromCp1250(dock));
    const bool floating = config.ReadBool(n + "floating", w->Floating());
    w->SetFloating(floating || w->DockName().isEmpty());
  };
  try {
    for (const char *name : kToolbars) apply(name, false);
    for (const char *name : kPanels) apply(name, true);
  } catch (const TConfigValueError &) {
    docks_.Arrange();
    KeepMainMenuShown();
    return;
  }
  docks_.Arrange();
  KeepMainMenuShown();
  if (!FileExists(path)) config.SaveToFile();
}

void Tmain::KeepMainMenuShown() {
  DockableWindow *menu = docks_.Window(kMainMenu);
  if (!menu) return;
  if (menu->Floating()) {
    // Measured floating and polished, as it is shown, with its frame once it has one: a floating
    // bar is larger than a docked one.
    QSize size;
    if (QWidget *bar = menu->Widget()) {
      bar->ensurePolished();
      if (bar->layout()) bar->layout()->activate();
      size = bar->sizeHint();
      if (bar->isVisible()) size = size.expandedTo(bar->frameGeometry().size());
    }
    menu->SetFloatingPosition(WhollyOnDesktop(menu->FloatingPosition(), size, AvailableDesktop()));
    return;
  }
  const DockSite *site = docks_.FindSite(menu->DockName());
  if (!site) return;
  // A dock inside a panel hides with the panel, and the menus with it: the menu bar goes back to
  // its place at the top of the window.
  for (QWidget *holder = site->Window; holder && holder != this; holder = holder->parentWidget()) {
    if (!holder->isHidden()) continue;
    menu->Dock(kMainMenuDock);
    docks_.Arrange();
    return;
  }
}

}  // namespace quilo
