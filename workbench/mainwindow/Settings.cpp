// Program settings ("vxset.dat") and window layout ("vxview.dat") beside the program. Both are
// read and written silently: a missing, damaged or unwritable file gives no message.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

#include "language/text/Cp1250.h"
#include "language/text/NumberFormat.h"
#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "platform/Themes.h"
#include "workbench/mainwindow/MainWindow.h"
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

struct ConversionError : std::runtime_error {
  ConversionError() : std::runtime_error("variant conversion") {}
};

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

bool ParseInteger(const std::string &text, int64_t &out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  int64_t value = 0;
  for (; i < text.size() && text[i] != ' '; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > int64_t(1) << 32) return false;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return false;
  out = negative ? -value : value;
  return true;
}

// The usual variant conversions; a value that has no meaning in the target type throws.
bool ToBool(const Variant &v) {
  switch (v.Type()) {
    case VarType::Empty: return false;
    case VarType::Boolean: return v.Bool();
    case VarType::Integer: return v.Int() != 0;
    case VarType::Real: return v.Real() != 0;
    case VarType::String: {
      if (SameTextAscii(v.Text(), "true")) return true;
      if (SameTextAscii(v.Text(), "false")) return false;
      int64_t n;
      if (ParseInteger(v.Text(), n)) return n != 0;
      throw ConversionError();
    }
  }
  throw ConversionError();
}

int32_t ToInt(const Variant &v) {
  switch (v.Type()) {
    case VarType::Empty: return 0;
    case VarType::Boolean: return v.Bool() ? -1 : 0;
    case VarType::Integer: return v.Int();
    case VarType::Real: {
      const double r = std::nearbyint(v.Real());  // halves to even
      if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw ConversionError();
      return static_cast<int32_t>(r);
    }
    case VarType::String: {
      int64_t n;
      if (!ParseInteger(v.Text(), n) || n < std::numeric_limits<int32_t>::min() ||
          n > std::numeric_limits<int32_t>::max())
        throw ConversionError();
      return static_cast<int32_t>(n);
    }
  }
  throw ConversionError();
}

std::string ToText(const Variant &v) {
  switch (v.Type()) {
    case VarType::Empty: return {};
    case VarType::Boolean: return v.Bool() ? "True" : "False";
    case VarType::Integer: return std::to_string(v.Int());
    case VarType::Real: return FormatGeneral15(v.Real(), '.');
    case VarType::String: return v.Text();
  }
  return {};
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
    ZamieniajOperator = ToBool(config.GetValue("ZamieniajOperator", Variant::FromBool(true)));
    SetDynamiczneTablice(ToBool(config.GetValue("DynamiczneTablice", Variant::FromBool(true))));
    SetWielkoscLiter(ToBool(config.GetValue("WielkoscLiter", Variant::FromBool(true))));
    SetPodswietlajBloki(ToBool(config.GetValue("PodswietlajBloki", Variant::FromBool(true))));
    KonsolaWejscie = ToBool(config.GetValue("KonsolaWejscie", Variant::FromBool(false)));
    KonsolaWyjscie = ToBool(config.GetValue("KonsolaWyjscie", Variant::FromBool(false)));
    NazwaCzcionki = ToText(config.GetValue("NazwaCzcionki", Variant::FromText("Courier New")));
    RozmiarCzcionki = ToInt(config.GetValue("RozmiarCzcionki", Variant::FromInt(9)));
    KolorWypelnienia = ToInt(config.GetValue("KolorWypelnienia", Variant::FromInt(KolorWypelnienia)));
    KolorObrysu = ToInt(config.GetValue("KolorObrysu", Variant::FromInt(KolorObrysu)));
    PilotMode = ToBool(config.GetValue("WersjaPilotazowa", Variant::FromBool(false)));
    const QString theme =
        FromCp1250(ToText(config.GetValue("Interface", Variant::FromText("Office2003"))));
    if (CurrentThemeName() != theme) SwitchTheme(theme);
  } catch (const ConversionError &) {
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
  return config.SaveToFile();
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
  const QRect desktop = AvailableDesktop();
  auto apply = [&](const char *name, bool panel) {
    DockableWindow *w = docks_.Window(name);
    if (!w) return;
    const std::string n = name;
    w->SetVisible(ToBool(config.GetValue(n, Variant::FromBool(w->Visible()))));
    const QPoint pos = w->FloatingPosition();
    const int y = ToInt(config.GetValue(n + "floatingY", Variant::FromInt(pos.y())));
    const int x = ToInt(config.GetValue(n + "floatingX", Variant::FromInt(pos.x())));
    const QSize toolbarSize = w->Widget() ? w->Widget()->sizeHint() : QSize();
    w->SetFloatingPosition(ReachablePosition(QPoint(x, y), panel ? w->FloatingSize() : toolbarSize, desktop));
    if (panel) {
      const int width = ToInt(config.GetValue(n + "floatingWidth", Variant::FromInt(w->FloatingSize().width())));
      w->SetFloatingWidth(std::clamp(width, 0, std::max(desktop.width(), 0)));
      const int height = ToInt(config.GetValue(n + "floatingHeight", Variant::FromInt(w->FloatingSize().height())));
      w->SetFloatingHeight(std::clamp(height, 0, std::max(desktop.height(), 0)));
      w->SetFloatingPosition(ReachablePosition(QPoint(x, y), w->FloatingSize(), desktop));
    }
    w->SetDockPos(ToInt(config.GetValue(n + "floatingDockPos", Variant::FromInt(w->DockPos()))));
    const QString current = w->DockName();
    const std::string dock = ToText(config.GetValue(
        n + "floatingDock", Variant::FromText(current.isEmpty() ? std::string("null") : current.toStdString())));
    if (dock == "nil")
      w->Undock();
    else if (docks_.FindSite(FromCp1250(dock)))
      w->Dock(FromCp1250(dock));
    const bool floating = ToBool(config.GetValue(n + "floating", Variant::FromBool(w->Floating())));
    w->SetFloating(floating || w->DockName().isEmpty());
  };
  try {
    for (const char *name : kToolbars) apply(name, false);
    for (const char *name : kPanels) apply(name, true);
  } catch (const ConversionError &) {
    docks_.Arrange();
    return;
  }
  docks_.Arrange();
  if (!FileExists(path)) config.SaveToFile();
}

}  // namespace quilo
