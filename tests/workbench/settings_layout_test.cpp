/*
 * Checks how the main window keeps its options in vxset.dat and its dock and toolbar layout in
 * vxview.dat, both read and written through TConfig. Each case builds files by hand where needed,
 * starts a window through the settings fixture (Start, or RunProgram for the program's own start),
 * then checks the options, the theme and the dockable windows. SaveSettings writes the options,
 * and FormClose writes the layout when a layout file exists. The cases cover first starts,
 * defaults, round trips, damaged files, values of the wrong kind, and places and sizes beyond the
 * desktop.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

#include "RunTestSupport.h"
#include "platform/Themes.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/document/ConfigStore.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo {
namespace {

// Start builds a Tmain through the fixture; Names lists a config's variable names in the order the
// file holds them.
class SettingsLayoutTest : public test::SettingsFixture {
 protected:
  std::unique_ptr<Tmain> Start() { return StartAs<Tmain>(); }
  static std::vector<std::string> Names(const TConfig &c) {
    std::vector<std::string> n;
    for (const TVariable &v : c.Variables) n.push_back(v.Name);
    return n;
  }
};

// With no files, every option takes its default; the start writes the layout file as just two zero
// bytes and makes no options file.
TEST_F(SettingsLayoutTest, FirstStartTakesTheDefaultsAndWritesTheEmptyLayoutFile) {
  auto w = Start();
  EXPECT_TRUE(w->ZamieniajOperator);
  EXPECT_TRUE(w->DynamiczneTablice());
  EXPECT_TRUE(w->WielkoscLiter());
  EXPECT_TRUE(w->PodswietlajBloki);
  EXPECT_TRUE(w->ActionPodswietlaj->isChecked());
  EXPECT_EQ(w->HighlightImage(), 0);
  EXPECT_FALSE(w->KonsolaWejscie);
  EXPECT_FALSE(w->KonsolaWyjscie);
  EXPECT_EQ(w->NazwaCzcionki, "Courier New");
  EXPECT_EQ(w->RozmiarCzcionki, 9);
  EXPECT_EQ(KolorWypelnienia, 0xBBFFFF);
  EXPECT_EQ(KolorObrysu, 0);
  EXPECT_FALSE(w->PilotMode);
  EXPECT_EQ(CurrentThemeName(), "Office2003");
  EXPECT_EQ(Bytes("vxview.dat"), (std::vector<uint8_t>{0, 0}));
  EXPECT_FALSE(Exists("vxset.dat"));
}

// Booleans are stored as integers, -1 for true and 0 for false, and names are stored upper case
// even though the options are spelled in mixed case.
TEST_F(SettingsLayoutTest, SavedDefaultsHoldTheTwelveKeysInOrder) {
  auto w = Start();
  ASSERT_TRUE(w->SaveSettings());
  TConfig c(File("vxset.dat"));
  ASSERT_TRUE(c.LoadFromFile());
  EXPECT_EQ(Names(c), (std::vector<std::string>{"ZAMIENIAJOPERATOR", "DYNAMICZNETABLICE", "WIELKOSCLITER",
                                                "PODSWIETLAJBLOKI", "KONSOLAWEJSCIE", "KONSOLAWYJSCIE",
                                                "NAZWACZCIONKI", "ROZMIARCZCIONKI", "KOLORWYPELNIENIA", "KOLOROBRYSU",
                                                "WERSJAPILOTAZOWA", "INTERFACE"}));
  const Variant expected[] = {Variant::FromInt(-1), Variant::FromInt(-1), Variant::FromInt(-1),
                              Variant::FromInt(-1), Variant::FromInt(0),  Variant::FromInt(0),
                              Variant::FromText("Courier New"), Variant::FromInt(9), Variant::FromInt(0xBBFFFF),
                              Variant::FromInt(0), Variant::FromInt(0), Variant::FromText("Office2003")};
  for (size_t i = 0; i < 12; ++i) EXPECT_TRUE(c.Variables[i].Value.Identical(expected[i])) << c.Variables[i].Name;
}

// Each stored value is converted to its option's kind: integer 0 and the text False both give
// false, Bool true turns console input on, and the real 12.5 gives 12; with highlighting off, the
// highlight image is 1.
TEST_F(SettingsLayoutTest, StoredOptionsAreAppliedAtStart) {
  WriteSettings({{"PodswietlajBloki", Variant::FromInt(0)},
                 {"KonsolaWejscie", Variant::FromBool(true)},
                 {"NazwaCzcionki", Variant::FromText("Arial")},
                 {"RozmiarCzcionki", Variant::FromReal(12.5)},  // rounds half to even
                 {"KolorObrysu", Variant::FromInt(0x0000FF)},
                 {"DynamiczneTablice", Variant::FromText("False")},
                 {"Interface", Variant::FromText("Aluminum")}});
  auto w = Start();
  EXPECT_FALSE(w->PodswietlajBloki);
  EXPECT_FALSE(w->ActionPodswietlaj->isChecked());
  EXPECT_EQ(w->HighlightImage(), 1);
  EXPECT_TRUE(w->KonsolaWejscie);
  EXPECT_EQ(w->NazwaCzcionki, "Arial");
  EXPECT_EQ(w->RozmiarCzcionki, 12);
  EXPECT_EQ(KolorObrysu, 0x0000FF);
  EXPECT_FALSE(w->DynamiczneTablice());
  EXPECT_EQ(CurrentThemeName(), "Aluminum");
}

// Loading applies the entries in file order and stops at the first value it cannot convert: the
// text big for the font size keeps 11, so the fill colour, pilot mode and theme after it are not
// applied, while the console and font name before it are.
TEST_F(SettingsLayoutTest, UnknownThemeChangesNothingAndAFaultyValueStopsTheLoadThere) {
  SwitchTheme("OfficeXP");
  WriteSettings({{"KonsolaWyjscie", Variant::FromInt(1)},
                 {"NazwaCzcionki", Variant::FromText("Arial")},
                 {"RozmiarCzcionki", Variant::FromText("big")},
                 {"KolorWypelnienia", Variant::FromInt(0x123456)},
                 {"WersjaPilotazowa", Variant::FromInt(1)},
                 {"Interface", Variant::FromText("Aluminum")}});
  Tmain w;
  // Points main at this stack window before loading, so code that reaches the window through main
  // finds this one.
  main = &w;
  w.RozmiarCzcionki = 11;
  w.LoadSettings();
  EXPECT_TRUE(w.KonsolaWyjscie);
  EXPECT_EQ(w.NazwaCzcionki, "Arial");
  EXPECT_EQ(w.RozmiarCzcionki, 11);
  EXPECT_EQ(KolorWypelnienia, 0xBBFFFF);
  EXPECT_FALSE(w.PilotMode);
  EXPECT_EQ(CurrentThemeName(), "OfficeXP");

  // Metallic is no known theme, so loading it leaves OfficeXP and SwitchTheme refuses it as well.
  WriteSettings({{"Interface", Variant::FromText("Metallic")}});
  w.LoadSettings();
  EXPECT_EQ(CurrentThemeName(), "OfficeXP");
  EXPECT_FALSE(SwitchTheme("Metallic"));

  // The theme in force is not switched again.
  const QStyle *style = QApplication::style();
  WriteSettings({{"Interface", Variant::FromText("OfficeXP")}});
  w.LoadSettings();
  // An unchanged style pointer shows that loading the theme already in force built no new style.
  EXPECT_EQ(QApplication::style(), style);
}

// The program's own start with no layout file: the analysis panel stands in the work area's
// bottom dock, so a new user finds the listing, tree, breakpoints and console; a panel the user
// closed stays closed at the next start.
TEST_F(SettingsLayoutTest, FirstStartShowsTheAnalysisPanelInTheBottomDock) {
  ASSERT_FALSE(Exists("vxview.dat"));
  bool checked = false;
  // A zero-time single shot runs once RunProgram's event loop is going and the window is up;
  // closing the panel and then the window ends the run and writes the layout with the panel
  // closed.
  QTimer::singleShot(0, [&] {
    checked = true;
    QDockWidget *panel = main->dpNarzedzia;
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isFloating());
    EXPECT_EQ(main->WorkArea->dockWidgetArea(panel), Qt::BottomDockWidgetArea);
    EXPECT_EQ(main->Docks().Window("dpNarzedzia")->DockName(), "mdInternalBottom");
    EXPECT_EQ(panel->widget(), code);
    EXPECT_TRUE(main->visibleToggleNadzedziaMenu->isChecked());
    EXPECT_TRUE(main->dpCode->isVisible());
    panel->close();
    main->close();
  });
  // RunProgram returns the exit code; the factory makes the window a QuietMain.
  EXPECT_EQ(RunProgram({}, [] { return new test::QuietMain; }), 0);
  ASSERT_TRUE(checked);

  checked = false;
  // The second start reads the layout written by the first close, so the panel the user closed
  // stays hidden.
  QTimer::singleShot(0, [&] {
    checked = true;
    EXPECT_TRUE(main->dpNarzedzia->isHidden());
    EXPECT_FALSE(main->visibleToggleNadzedziaMenu->isChecked());
    main->close();
  });
  EXPECT_EQ(RunProgram({}, [] { return new test::QuietMain; }), 0);
  EXPECT_TRUE(checked);
}

// 7 panels with 8 suffixes each and 4 toolbars with 6 each (toolbars have no floating width or
// height) give 56 + 24 = 80 names, in that order.
TEST_F(SettingsLayoutTest, FirstCloseWritesTheWholeLayoutInOrder) {
  auto w = Start();
  w->FormClose();
  TConfig c(File("vxview.dat"));
  ASSERT_TRUE(c.LoadFromFile());
  std::vector<std::string> expected;
  for (const char *panel : {"DPWYKAZPLIKOW", "DPNAVIGATOR", "DPPOMOC", "DPLISTAZMIENNYCH", "DPKONWERSJASYSTEMOW",
                            "DPCODE", "DPNARZEDZIA"})
    for (const char *suffix : {"", "FLOATING", "FLOATINGX", "FLOATINGY", "FLOATINGWIDTH", "FLOATINGHEIGHT",
                               "FLOATINGDOCK", "FLOATINGDOCKPOS"})
      expected.push_back(std::string(panel) + suffix);
  for (const char *bar : {"TOOLBARPASEKSTANDARDOWY", "TOOLBARPASEKWIDOKU", "TOOLBARPASEKURUCHAMIANIE", "TOOLMAINMENU"})
    for (const char *suffix : {"", "FLOATING", "FLOATINGX", "FLOATINGY", "FLOATINGDOCK", "FLOATINGDOCKPOS"})
      expected.push_back(std::string(bar) + suffix);
  ASSERT_EQ(expected.size(), 80u);
  EXPECT_EQ(Names(c), expected);
  // Lookups ignore case: the file holds DPWYKAZPLIKOW and dpWykazPlikow finds it, with -1 meaning
  // visible.
  EXPECT_TRUE(c.GetValue("dpWykazPlikow", {}).Identical(Variant::FromInt(-1)));
  EXPECT_TRUE(c.GetValue("dpNarzedzia", {}).Identical(Variant::FromInt(-1)));
  EXPECT_TRUE(c.GetValue("dpNavigatorfloatingDock", {}).Identical(Variant::FromText("mdLeft")));
  EXPECT_TRUE(c.GetValue("dpNarzedziafloatingDock", {}).Identical(Variant::FromText("mdInternalBottom")));
  EXPECT_TRUE(c.GetValue("toolMainMenufloatingDock", {}).Identical(Variant::FromText("DockTop")));
  EXPECT_TRUE(c.GetValue("dpCodefloatingWidth", {}).Identical(Variant::FromInt(260)));
}

// Only a layout file that exists is rewritten at close; the start wrote one, and removing it
// leaves the close nothing to write.
TEST_F(SettingsLayoutTest, WithoutTheLayoutFileClosingWritesNothing) {
  auto w = Start();
  std::filesystem::remove(File("vxview.dat"));
  w->FormClose();
  EXPECT_FALSE(Exists("vxview.dat"));
}

TEST_F(SettingsLayoutTest, LayoutRoundTripKeepsFloatingHiddenAndMovedWindows) {
  {
    auto w = Start();
    DockableWindow *nav = w->Docks().Window("dpNavigator");
    nav->SetFloatingPosition(QPoint(300, 200));
    nav->SetFloating(true);
    w->Docks().Window("dpPomoc")->SetVisible(false);
    ASSERT_TRUE(w->Docks().Window("dpWykazPlikow")->Dock("mdRight"));
    w->Docks().Window("toolbarPasekWidoku")->SetFloating(true);
    w->FormClose();
  }
  TConfig c(File("vxview.dat"));
  ASSERT_TRUE(c.LoadFromFile());
  // A floating window's dock is saved as nil, along with its floating position.
  EXPECT_TRUE(c.GetValue("dpNavigatorfloatingDock", {}).Identical(Variant::FromText("nil")));
  EXPECT_TRUE(c.GetValue("dpNavigatorfloatingX", {}).Identical(Variant::FromInt(300)));
  EXPECT_TRUE(c.GetValue("toolbarPasekWidokufloatingDock", {}).Identical(Variant::FromText("nil")));

  auto w = Start();
  DockableWindow *nav = w->Docks().Window("dpNavigator");
  EXPECT_TRUE(nav->Floating());
  EXPECT_EQ(nav->FloatingPosition(), QPoint(300, 200));
  EXPECT_FALSE(w->Docks().Window("dpPomoc")->Visible());
  EXPECT_EQ(w->Docks().Window("dpWykazPlikow")->DockName(), "mdRight");
  EXPECT_TRUE(w->Docks().Window("toolbarPasekWidoku")->Floating());
  EXPECT_EQ(w->Docks().Window("toolbarPasekStandardowy")->DockName(), "DockTop");
}

TEST_F(SettingsLayoutTest, LayoutDockNamesThatAreNoDockChangeNothingAndNilFloats) {
  TConfig c(File("vxview.dat"));
  c.SetValue("dpWykazPlikowfloatingDock", Variant::FromText("StatusBarMain"));  // a component, no dock
  c.SetValue("dpPomocfloatingDock", Variant::FromText("nowhere"));
  c.SetValue("dpNavigatorfloatingDock", Variant::FromText("nil"));
  c.SetValue("dpNavigatorfloating", Variant::FromBool(false));  // no dock floats whatever this says
  c.SetValue("dpKonwersjaSystemowfloatingDock", Variant::FromText("mdInternalTop"));
  c.SetValue("toolbarPasekUruchamianiefloatingDock", Variant::FromText("dLeft"));
  c.SetValue("toolbarPasekWidokufloatingDock", Variant::FromText("mdLeft"));  // toolbars take no multi-dock
  c.SetValue("dpListaZmiennychfloatingDock", Variant::FromText("dBottom"));  // panels take both kinds
  c.SetValue("toolbarPasekStandardowyfloatingDock", Variant::FromText("dright"));  // names as components: any case
  ASSERT_TRUE(c.SaveToFile());
  // Names that are no dock, or the wrong kind of dock for a window, leave it where the design has
  // it (toolbarPasekWidoku at DockTop, dpWykazPlikow at mdLeft, dpPomoc at mdRight); nil floats
  // dpNavigator even though its floating entry says false, and dright is matched as dRight.
  auto w = Start();
  EXPECT_EQ(w->Docks().Window("toolbarPasekWidoku")->DockName(), "DockTop");
  EXPECT_FALSE(w->Docks().Window("toolbarPasekWidoku")->Floating());
  EXPECT_EQ(w->Docks().Window("dpListaZmiennych")->DockName(), "dBottom");
  EXPECT_EQ(w->Docks().Window("toolbarPasekStandardowy")->DockName(), "dRight");
  EXPECT_EQ(w->Docks().Window("dpWykazPlikow")->DockName(), "mdLeft");
  EXPECT_EQ(w->Docks().Window("dpPomoc")->DockName(), "mdRight");
  EXPECT_TRUE(w->Docks().Window("dpNavigator")->Floating());
  EXPECT_EQ(w->Docks().Window("dpKonwersjaSystemow")->DockName(), "mdInternalTop");
  EXPECT_EQ(w->Docks().Window("toolbarPasekUruchamianie")->DockName(), "dLeft");
}

TEST_F(SettingsLayoutTest, DamagedFilesAreIgnored) {
  // Counts far beyond the data, a file cut inside an entry, and a wrong kind of value.
  std::vector<uint8_t> full;
  {
    auto w = Start();
    w->Docks().Window("dpPomoc")->SetVisible(false);
    w->FormClose();
    w->SaveSettings();
    full = Bytes("vxview.dat");
  }
  const std::vector<std::vector<uint8_t>> damaged = {
      {0xFF, 0xFF},
      {0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0xFF, 0xFF, 0xFF, 0x7F},
      std::vector<uint8_t>(full.begin(), full.begin() + long(full.size() / 2)),
      {1},
      {},
  };
  // Each damaged pair of files leaves the design layout and the default font size of 9, and the
  // start does not rewrite the layout file.
  for (const auto &bytes : damaged) {
    WriteBytes("vxview.dat", bytes);
    WriteBytes("vxset.dat", bytes);
    auto w = Start();
    EXPECT_TRUE(w->Docks().Window("dpPomoc")->Visible()) << bytes.size();
    EXPECT_EQ(w->Docks().Window("dpNavigator")->DockName(), "mdLeft");
    EXPECT_EQ(w->RozmiarCzcionki, 9);
    EXPECT_EQ(Bytes("vxview.dat"), bytes);  // an existing file is left for the next close
  }
  // Values of the wrong kind: the false for toolbarPasekStandardowy is applied, then the text top
  // for a Y coordinate stops the load before toolbarPasekUruchamianie.
  TConfig wrong(File("vxview.dat"));
  wrong.SetValue("toolbarPasekStandardowy", Variant::FromBool(false));
  wrong.SetValue("toolbarPasekWidokufloatingY", Variant::FromText("top"));
  wrong.SetValue("toolbarPasekUruchamianie", Variant::FromBool(false));
  ASSERT_TRUE(wrong.SaveToFile());
  auto w = Start();
  EXPECT_FALSE(w->Docks().Window("toolbarPasekStandardowy")->Visible());
  EXPECT_TRUE(w->Docks().Window("toolbarPasekUruchamianie")->Visible());  // the load stopped before it
}

// Sizes and places no screen can hold come onto the available desktop: no side longer than the
// desktop's, and a strip of the window's top edge on it.
TEST_F(SettingsLayoutTest, FloatingGeometryBeyondTheDesktopIsBroughtOntoIt) {
  const QRect desk = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // With X at kMax, the panel goes to desk.right()+1-40, leaving 40 pixels on the desktop; with X
  // at kMin, it goes to desk.left()-260, which for a 300-wide panel also leaves 40 showing; Y at
  // kMax gives desk.bottom()+1-40. Widths of kMax or 40000 shrink to the desktop's size, and
  // negative or kMin sizes fall back to the panel's least size.
  const struct {
    int X, Y, Width, Height;
    QPoint Position;  // after the start
    QSize Size;       // after the start; invalid: whatever the panel's least size gives
  } cases[] = {
      {10, 20, kMax, kMax, QPoint(10, 20), desk.size()},
      {10, 20, 40000, 40000, QPoint(10, 20), desk.size()},
      {kMax, kMin, 300, 200, QPoint(desk.right() + 1 - 40, desk.top()), QSize()},
      {kMin, kMax, 300, 200, QPoint(desk.left() - 260, desk.bottom() + 1 - 40), QSize()},
      {10, 20, -5, kMin, QPoint(10, 20), QSize()},
      {-100, 30, 300, 200, QPoint(-100, 30), QSize()},  // partly off the desktop, and reachable: kept
      {50, 60, 250, 180, QPoint(50, 60), QSize()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y) + " " + std::to_string(c.Width) + "x" +
                 std::to_string(c.Height));
    TConfig layout(File("vxview.dat"));
    // The panel is written visible and floating, so the start applies the stored position and
    // size.
    layout.SetValue("DPKONWERSJASYSTEMOW", Variant::FromBool(true));
    layout.SetValue("DPKONWERSJASYSTEMOWfloating", Variant::FromBool(true));
    layout.SetValue("DPKONWERSJASYSTEMOWfloatingX", Variant::FromInt(c.X));
    layout.SetValue("DPKONWERSJASYSTEMOWfloatingY", Variant::FromInt(c.Y));
    layout.SetValue("DPKONWERSJASYSTEMOWfloatingWidth", Variant::FromInt(c.Width));
    layout.SetValue("DPKONWERSJASYSTEMOWfloatingHeight", Variant::FromInt(c.Height));
    ASSERT_TRUE(layout.SaveToFile());
    auto w = Start();
    DockableWindow *panel = w->Docks().Window("dpKonwersjaSystemow");
    ASSERT_TRUE(panel->Floating());
    EXPECT_EQ(panel->FloatingPosition(), c.Position);
    if (c.Size.isValid()) {
      EXPECT_EQ(panel->FloatingSize(), c.Size);
    }
    EXPECT_LE(panel->Widget()->width(), desk.width());
    EXPECT_LE(panel->Widget()->height(), desk.height());
    // Removed so the next case starts from a file holding only its own entries.
    std::filesystem::remove(File("vxview.dat"));
  }
}

// Only a damaged layout file hides the menu bar, which has no close button, or every window:
// the menu bar is shown whatever the file says, and a file that hides every window is used as
// no file at all. Either way the close writes a layout with the menu bar shown.
TEST_F(SettingsLayoutTest, NoLayoutFileTakesTheWayToTheMenus) {
  const std::vector<std::string> windows = {"toolbarPasekStandardowy", "toolbarPasekWidoku",
                                            "toolbarPasekUruchamianie", "toolMainMenu", "dpWykazPlikow",
                                            "dpNavigator", "dpPomoc", "dpListaZmiennych", "dpKonwersjaSystemow",
                                            "dpCode", "dpNarzedzia"};
  // Records each window's visibility from a start with no layout file, as the reference for
  // windows the file does not hide.
  std::map<std::string, bool> design;
  {
    auto w = Start();
    for (const std::string &n : windows)
      if (const DockableWindow *d = w->Docks().Window(QString::fromStdString(n))) design[n] = d->Visible();
  }
  ASSERT_TRUE(design.at("toolMainMenu"));
  std::vector<std::string> allButTheMenu = windows;
  std::erase(allButTheMenu, "toolMainMenu");
  const struct {
    const char *name;
    std::vector<std::string> hidden;
    bool applied;  // false: the design's layout
  } cases[] = {
      {"the menu bar hidden", {"toolMainMenu"}, true},
      {"every window hidden", windows, false},
      {"every window but the menu bar hidden", allButTheMenu, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    {
      TConfig layout(File("vxview.dat"));
      for (const std::string &n : c.hidden) layout.SetValue(n, Variant::FromBool(false));
      // dpNavigator floats only when the file's layout is applied, so its floating state shows
      // whether the file was used.
      layout.SetValue("dpNavigatorfloating", Variant::FromBool(true));
      ASSERT_TRUE(layout.SaveToFile());
    }
    auto w = Start();
    EXPECT_TRUE(w->Docks().Window("toolMainMenu")->Visible());
    for (const auto &[n, visible] : design) {
      if (n == "toolMainMenu") continue;
      // A window counts as hidden only when the file was applied and lists it; otherwise it shows
      // as in the design.
      const bool hidden = c.applied && std::count(c.hidden.begin(), c.hidden.end(), n) > 0;
      EXPECT_EQ(w->Docks().Window(QString::fromStdString(n))->Visible(), !hidden && visible) << n;
    }
    EXPECT_EQ(w->Docks().Window("dpNavigator")->Floating(), c.applied);
    w->FormClose();
    TConfig saved(File("vxview.dat"));
    ASSERT_TRUE(saved.LoadFromFile());
    // Whatever the file said, the layout written at close has the menu bar shown.
    EXPECT_TRUE(saved.ReadBool("toolMainMenu", false));
  }
}

// The menu bar can be neither hidden nor docked into a panel that is hidden: a layout that docks
// it into the hidden variables panel, or a close of that panel, puts it back at the top of the
// window, and the close writes that place; a floating menu bar lies wholly on the desktop.
TEST_F(SettingsLayoutTest, TheMenuBarStaysShownWhereverTheLayoutPutsIt) {
  const QRect desk = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  const std::vector<std::string> everyWindow = {"toolbarPasekStandardowy", "toolbarPasekWidoku",
                                                "toolbarPasekUruchamianie", "dpWykazPlikow", "dpNavigator",
                                                "dpPomoc", "dpListaZmiennych", "dpKonwersjaSystemow", "dpCode",
                                                "dpNarzedzia"};
  const struct {
    const char *name;
    std::vector<std::string> hidden;
    const char *dock;  // "nil": floating
    int x, y;
    bool closeVariables;  // the user closes the variables panel after the start
    const char *dockAfter;
  } cases[] = {
      {"in the hidden variables panel, every window hidden", everyWindow, "dockVarTop", 0, 0, false, "DockTop"},
      {"in the hidden variables panel", {"dpListaZmiennych"}, "dockVarBottom", 0, 0, false, "DockTop"},
      {"in the shown variables panel", {}, "dockVarTop", 0, 0, false, "dockVarTop"},
      {"in the variables panel, which the user closes", {}, "dockVarTop", 0, 0, true, "DockTop"},
      {"floating far to the left", {}, "nil", -99999, 100, false, ""},
      {"floating far to the right and below", {}, "nil", 99999, 99999, false, ""},
      {"floating at the least integers", {}, "nil", std::numeric_limits<int>::min(),
       std::numeric_limits<int>::min(), false, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    {
      TConfig layout(File("vxview.dat"));
      for (const std::string &n : c.hidden) layout.SetValue(n, Variant::FromBool(false));
      layout.SetValue("toolMainMenufloatingX", Variant::FromInt(c.x));
      layout.SetValue("toolMainMenufloatingY", Variant::FromInt(c.y));
      layout.SetValue("toolMainMenufloatingDock", Variant::FromText(c.dock));
      ASSERT_TRUE(layout.SaveToFile());
    }
    // Built by hand rather than through Start, so the steps before the layout can be ordered as at
    // the program's start.
    std::unique_ptr<Tmain> w = std::make_unique<test::QuietMain>();
    main = w.get();
    w->FormCreate();
    // As at the program's start, where the extensions are given the window's id, the window
    // exists on the screen before the layout is applied.
    w->winId();
    w->LoadWindowLayout();
    test::ShowMainWindow(*w);
    if (c.closeVariables) {
      w->dpListaZmiennych->close();
      // Lets the panel's close be handled before the menu bar is checked.
      QCoreApplication::processEvents();
    }
    DockableWindow *menu = w->Docks().Window("toolMainMenu");
    EXPECT_TRUE(w->toolMainMenu->isVisible());
    EXPECT_TRUE(w->MainMenuBar->isVisible());
    // An empty dockAfter marks the floating cases, which check only that the whole frame lies on
    // the desktop.
    if (*c.dockAfter) {
      EXPECT_EQ(menu->DockName(), c.dockAfter);
    } else {
      ASSERT_TRUE(menu->Floating());
      const QRect placed = w->toolMainMenu->frameGeometry();
      EXPECT_TRUE(desk.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height() << " in " << desk.width() << "x" << desk.height();
    }
    w->FormClose();
    TConfig saved(File("vxview.dat"));
    ASSERT_TRUE(saved.LoadFromFile());
    EXPECT_TRUE(saved.ReadBool("toolMainMenu", false));
    if (*c.dockAfter) {
      // In the docked cases, the dock written at close is the one the menu bar ended in, so
      // DockTop replaces a hidden panel's dock.
      EXPECT_EQ(saved.ReadString("toolMainMenufloatingDock", ""), c.dockAfter);
    }
    std::filesystem::remove(File("vxview.dat"));
  }
}

// Every new block takes the stored font name; one longer than a document holds is cut to that
// length, so new blocks keep their undo snapshots and the document saves.
TEST_F(SettingsLayoutTest, AStoredFontNameIsCutToWhatADocumentHolds) {
  // A stored name up to kMaxDocumentText is kept as it is; a longer one, up to a million
  // characters, is cut to exactly that length.
  const struct {
    size_t stored, used;
  } cases[] = {{kMaxDocumentText, kMaxDocumentText}, {kMaxDocumentText + 1, kMaxDocumentText},
               {1000000, kMaxDocumentText}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored);
    WriteSettings({{"NazwaCzcionki", Variant::FromText(std::string(c.stored, 'F'))}});
    auto w = Start();
    EXPECT_EQ(w->NazwaCzcionki.size(), c.used);
    EXPECT_EQ(w->NazwaCzcionki.find_first_not_of('F'), std::string::npos);
    // A new flowchart, the conditional block tool, then a press and release at (100,100) on the
    // canvas place one block that takes the stored font name.
    w->ActionNowySchemat->trigger();
    w->ActionBlokWarunkowy->trigger();
    QWidget *canvas = MainCanvas();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(100, 100), canvas->mapToGlobal(QPointF(100, 100)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(canvas, &e);
    }
    ASSERT_EQ(w->Documents.Bloki.size(), 1u);
    EXPECT_EQ(w->Documents.Bloki[0].Styl.NazwaCzcionki.size(), c.used);
    // The save must succeed, and presenter_ must have collected no message.
    EXPECT_TRUE(w->Documents.SaveAlgorithmFile(File("new.alg")));
    EXPECT_TRUE(presenter_.shown.empty()) << presenter_.shown.front().Text;
  }
}

TEST_F(SettingsLayoutTest, UnwritableSettingsFileLeavesTheOptionsInForce) {
  auto w = Start();
  // A folder at the settings file's path makes the save fail; SaveSettings returns false, and the
  // option in memory keeps 14.
  std::filesystem::create_directory(File("vxset.dat"));  // a folder where the file should be
  w->RozmiarCzcionki = 14;
  EXPECT_FALSE(w->SaveSettings());
  EXPECT_EQ(w->RozmiarCzcionki, 14);
}

}  // namespace
}  // namespace quilo
