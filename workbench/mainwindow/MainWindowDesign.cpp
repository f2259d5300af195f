// The main window's design: what the form file of the window holds (actions, menus, toolbars,
// dockable panels, status bar and hidden helpers). Behaviour lives elsewhere.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <iterator>

#include "workbench/canvas/CanvasEditor.h"
#include "workbench/conversion/ConversionPanel.h"
#include "workbench/services/ActionTable.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/Pictures.h"

namespace quilo {

namespace {

// A menu entry with a caption of its own that runs an action and follows its state. The entry
// carries the action's key only while its menu is open, to show it: a second owner of the same
// key at any other time makes the key ambiguous, and then neither runs.
QAction *MenuEntry(QMenu *menu, QAction *action, const QString &caption, const char *name) {
  // The entry belongs to the menu and is deleted with it. Its shortcut context is narrowed to the
  // menu's own widget, so even while the key is shown it never competes window-wide with the
  // action that really owns the key.
  auto *entry = new QAction(caption, menu);
  entry->setObjectName(name);
  entry->setIcon(action->icon());
  entry->setShortcutContext(Qt::WidgetShortcut);
  // The key is copied from the action each time the menu opens, so a shortcut changed after
  // start-up is still shown correctly; closing the menu clears it again.
  QObject::connect(menu, &QMenu::aboutToShow, entry, [entry, action] { entry->setShortcut(action->shortcut()); });
  QObject::connect(menu, &QMenu::aboutToHide, entry, [entry] { entry->setShortcut({}); });
  // Checkability is copied once, here; after that, follow keeps only the enabled and checked
  // states in step with the action.
  entry->setCheckable(action->isCheckable());
  auto follow = [entry, action] {
    entry->setEnabled(action->isEnabled());
    entry->setChecked(action->isChecked());
  };
  // This runs once now to take the action's current state. It then runs on every changed signal,
  // and the entry is the connection's context, so the connection ends when the entry is deleted.
  follow();
  QObject::connect(action, &QAction::changed, entry, follow);
  // A click toggles the entry's own check and then triggers the action, whose changed signal
  // brings the entry back in line. For example, with the action checked, a click unchecks the
  // entry; trigger() unchecks the action, and follow sets the entry to unchecked again.
  QObject::connect(entry, &QAction::triggered, action, [action] { action->trigger(); });
  menu->addAction(entry);
  return entry;
}

// Panels get object names so code can find them by name. The toggle is named after the panel, so
// "dpNavigator" gives "dpNavigatorToggle". A null content leaves the dock empty for another window
// to fill.
QDockWidget *MakePanel(QMainWindow *owner, const char *name, const QString &caption, QWidget *content) {
  auto *panel = new QDockWidget(caption, owner);
  panel->setObjectName(name);
  panel->toggleViewAction()->setObjectName(QString(name) + "Toggle");
  if (content) panel->setWidget(content);
  return panel;
}

// A tool without a hint shows none (a toolbar button would show the action's caption instead).
class NoHint : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Swallows only ToolTip events by returning true; every other event passes on. One filter object
  // serves all the buttons it is installed on.
  bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::ToolTip; }
};

// In BuildStatusBar these lines are joined with newlines into the tooltip of status panel 2; the
// empty entries become blank lines between paragraphs.
const char *const kModeHint[] = {
    "Tryb projektowania - Umożliwia projektowanie schematu blokowego",
    "tzn. edytowanie kodu, dodawanie, usuwanie, przesuwanie bloków, itp.",
    "",
    "Tryb analizy (Ctrl+F9) - Umożliwia wykonywanie i analizowanie algorytmu, ",
    "podglądanie wartości zmiennych, podglądanie kolejności wykonania instrukcji ",
    "(drzewa), nadawanie wartości zmiennym (np.: konsola) itp.",
    "",
    "Tryby są przełączane automatycznie",
};

}  // namespace

// BuildMenus, BuildToolbars and BuildPanels read the fields filled here, so this has to run before
// them.
void Tmain::BuildActions() {
  // The fields of the commands, in the order of the action table.
  QAction **const fields[] = {&ActionNowySchemat,
                              &ActionOtworzPlik,
                              &ActionZapiszPlik,
                              &ActionZapiszJako,
                              &ActionZamknijPlikZAlgorytmem,
                              &ActionEksportujDoSchowka,
                              &ActionEksportujDoPliku,
                              &ActionUstawieniaDrukarki,
                              &ActionDrukuj,
                              &ActionZamknijProgram,
                              &ActionCofnij,
                              &ActionWytnij,
                              &ActionKopiuj,
                              &ActionWklej,
                              &ActionUsunPolaczenia,
                              &ActionWyrownajPionowo,
                              &ActionWyrownajPoziomo,
                              &ActionLamana,
                              &ActionWezel,
                              &ActionKompiluj,
                              &ActionUruchom,
                              &ActionUruchomKrokPoKroku,
                              &ActionWstrzymaj,
                              &ActionWznowWykonywanie,
                              &ActionNastepnaInstrukcja,
                              &ActionNastepnyBlok,
                              &ActionNastepnaMikroInstrukcja,
                              &ActionZakonczWykonywanie,
                              &ActionPodswietlaj,
                              &ActionKonfiguracja,
                              &ActionMenagerRozszerzen,
                              &ActionPomoc,
                              &ActionWWW,
                              &ActionOProgramie,
                              &visibleTolggleNarzedzia,
                              &visibleToggleNadzedziaMenu,
                              &visibleToggleCode,
                              &visibleToggleCodeMenu};
  // Guards only the count (38 fields); the order must still match kActionTable row by row,
  // otherwise each field would hold another row's action.
  static_assert(std::size(fields) == std::size(kActionTable));
  // The window is passed to CreateAction along with each row.
  for (size_t i = 0; i < std::size(kActionTable); ++i) *fields[i] = CreateAction(kActionTable[i], this);

  // The file commands start disabled; New, Open and Quit are left out of this list and stay
  // enabled.
  for (QAction *a : {ActionZapiszPlik, ActionZapiszJako, ActionZamknijPlikZAlgorytmem, ActionEksportujDoSchowka,
                     ActionEksportujDoPliku, ActionUstawieniaDrukarki, ActionDrukuj})
    a->setEnabled(false);
  for (QAction *a : {ActionCofnij, ActionWytnij, ActionKopiuj, ActionWklej, ActionUsunPolaczenia,
                     ActionWyrownajPionowo, ActionWyrownajPoziomo})
    a->setEnabled(false);

  ToolActions = new QActionGroup(this);
  ToolActions->setObjectName("ToolActions");
  ToolActions->setExclusive(true);
  // The fields of the tool actions, in the order of the tool table.
  QAction **const toolFields[] = {&ActionPrzesunObszarRoboczy, &ActionWybieranie, &ActionBlokRozpoczynajacy,
                                  &ActionBlokKonczacy, &ActionBlokPrzetwarzaniaDanych, &ActionBlokWarunkowy,
                                  &ActionBlokWejsciaWyjscia, &ActionBlokWezelPomocniczy, &ActionBlokNotaOpis};
  // There are nine tools, in the order of kToolTable; the loop below relies on that same order
  // when it fills toolFields.
  static_assert(std::size(toolFields) == std::size(kToolTable));
  for (size_t i = 0; i < std::size(kToolTable); ++i) {
    const TToolRow &t = kToolTable[i];
    // A TActionRow is assembled from the tool row (empty third field, "Tools" last) so that tools
    // are made by the same CreateAction as the commands.
    QAction *a = CreateAction(TActionRow{t.Action, t.Caption, "", "Tools"}, this);
    // Qt::Key_0 to Qt::Key_9 equal the character codes 0x30 to 0x39, so Digit has to hold the
    // digit's character: '3' (0x33) gives Ctrl+3, while a plain 3 would name no digit key.
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(t.Digit)));
    a->setCheckable(true);
    a->setToolTip(t.Hint);
    a->setEnabled(false);
    // The tool's enum value is stored in the action, so whoever receives the action can read the
    // tool back with data().toInt().
    a->setData(static_cast<int>(t.Tool));
    ToolActions->addAction(a);
    *toolFields[i] = a;
  }
  // Selection is the tool checked at start-up.
  ActionWybieranie->setChecked(true);

  // Both start checked but disabled.
  for (QAction *a : {ActionLamana, ActionWezel}) {
    a->setCheckable(true);
    a->setChecked(true);
    a->setEnabled(false);
  }

  for (QAction *a : {ActionKompiluj, ActionUruchom, ActionUruchomKrokPoKroku, ActionWstrzymaj, ActionWznowWykonywanie,
                     ActionNastepnaInstrukcja, ActionNastepnyBlok, ActionNastepnaMikroInstrukcja,
                     ActionZakonczWykonywanie})
    a->setEnabled(false);
  // Checked from the start, matching the default PodswietlajBloki = true and image 0 (on) set in
  // BuildToolbars.
  ActionPodswietlaj->setCheckable(true);
  ActionPodswietlaj->setChecked(true);

  // The four visibility toggles are made checkable here, but their checked state is not tied to
  // any panel in this function.
  for (QAction *a : {visibleTolggleNarzedzia, visibleToggleNadzedziaMenu, visibleToggleCode, visibleToggleCodeMenu})
    a->setCheckable(true);
}

void Tmain::BuildMenus() {
  // The bar has no parent and is not installed with setMenuBar: BuildToolbars puts it inside the
  // toolbar toolMainMenu so it docks like a toolbar. With a native menu bar, the platform could
  // take it out of the window.
  MainMenuBar = new QMenuBar;
  MainMenuBar->setObjectName("MainMenuBar");
  MainMenuBar->setNativeMenuBar(false);

  mmPlik = MainMenuBar->addMenu("&File");
  mmPlik->setObjectName("mmPlik");
  mmPlik->addActions({ActionNowySchemat, ActionOtworzPlik, ActionZapiszPlik, ActionZapiszJako,
                      ActionZamknijPlikZAlgorytmem});
  mmPlik->addSeparator();
  mmPlik->addActions({ActionEksportujDoSchowka, ActionEksportujDoPliku});
  mmPlik->addSeparator();
  mmPlik->addActions({ActionUstawieniaDrukarki, ActionDrukuj});
  mmPlik->addSeparator();
  mmPlik->addAction(ActionZamknijProgram);

  mmEdycja = MainMenuBar->addMenu("&Edit");
  mmEdycja->setObjectName("mmEdycja");
  mmEdycja->addAction(ActionCofnij);
  mmEdycja->addSeparator();
  mmEdycja->addActions({ActionWytnij, ActionKopiuj, ActionWklej, ActionUsunPolaczenia});
  mmEdycja->addSeparator();
  mmEdycja->addActions({ActionWyrownajPionowo, ActionWyrownajPoziomo});
  mmEdycja->addSeparator();
  // These are the same QAction objects as on the View toolbar, so a tool chosen in either place
  // shows as checked in both.
  mmEdycja->addActions(ToolActions->actions());

  mmWidok = MainMenuBar->addMenu("&View");
  mmWidok->setObjectName("mmWidok");
  QMenu *bars = mmWidok->addMenu("Toolbars");
  // BuildToolbars and BuildPanels look up these two submenus by object name; renaming either side
  // makes findChild return null there.
  bars->setObjectName("mmWidokToolbars");
  QMenu *panels = mmWidok->addMenu("Panels");
  panels->setObjectName("mmWidokPanels");
  mmWidok->addSeparator();
  mmWidok->addActions({ActionLamana, ActionWezel, ActionPodswietlaj});
  bars->setProperty("fill", true);
  panels->setProperty("fill", true);

  mmUruchom = MainMenuBar->addMenu("&Run");
  mmUruchom->setObjectName("mmUruchom");
  // The Run and Options commands use MenuEntry so the menu can show a caption of its own, and the
  // key only while the menu is open.
  MenuEntry(mmUruchom, ActionKompiluj, "&Compile algorithm", "mmUruchomKompiluj");
  mmUruchom->addSeparator();
  MenuEntry(mmUruchom, ActionUruchom, "Exec&ute algorithm", "mmUruchomUruchom");
  MenuEntry(mmUruchom, ActionUruchomKrokPoKroku, "Step &over algorithm", "mmUruchomKrokPoKroku");
  MenuEntry(mmUruchom, ActionWstrzymaj, "&Pause", "mmUruchomWstrzymaj");
  MenuEntry(mmUruchom, ActionWznowWykonywanie, "&Resume execution", "mmUruchomWznow");
  MenuEntry(mmUruchom, ActionZakonczWykonywanie, "&End algorithm execution", "mmUruchomZakoncz");
  mmUruchom->addSeparator();
  MenuEntry(mmUruchom, ActionNastepnaInstrukcja, "&Next instruction", "mmUruchomNastepnaInstrukcja");
  MenuEntry(mmUruchom, ActionNastepnyBlok, "N&ext block", "mmUruchomNastepnyBlok");
  MenuEntry(mmUruchom, ActionNastepnaMikroInstrukcja, "Ne&xt micro instruction", "mmUruchomNastepnaMikroInstrukcja");

  mmOpcje = MainMenuBar->addMenu("&Options");
  mmOpcje->setObjectName("mmOpcje");
  MenuEntry(mmOpcje, ActionKonfiguracja, "&Configuration", "mmOpcjeKonfiguracja");
  MenuEntry(mmOpcje, ActionMenagerRozszerzen, "&Manage extensions", "mmOpcjeMenagerRozszerzen");
  mmOpcje->addSeparator();
  GridMenu = mmOpcje->addMenu("Grid");
  GridMenu->setObjectName("GridMenu");
  // "Without mesh" plus 11 sizes form one exclusive group of 12 entries, and 5x5 starts checked.
  // The entries carry no data, only captions and names; for n = 15 the caption is "15x15" and the
  // name "TBXItemGrid15".
  GridActions = new QActionGroup(this);
  GridActions->setExclusive(true);
  QAction *noGrid = GridMenu->addAction("Without mesh");
  noGrid->setObjectName("TBXItem58");
  noGrid->setCheckable(true);
  GridActions->addAction(noGrid);
  GridMenu->addSeparator();
  for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20}) {
    QAction *item = GridMenu->addAction(QStringLiteral("%1x%1").arg(n));
    item->setObjectName(QStringLiteral("TBXItemGrid%1").arg(n));
    item->setCheckable(true);
    item->setChecked(n == 5);
    GridActions->addAction(item);
  }

  // Shares the clipboard actions with the Edit menu, so enabling one enables both.
  PopupMenuEdycja = new QMenu(this);
  PopupMenuEdycja->setObjectName("PopupMenuEdycja");
  PopupMenuEdycja->addActions({ActionWytnij, ActionKopiuj, ActionWklej, ActionUsunPolaczenia});

  // The order of addMenu calls gives the bar's order: File, Edit, View, Run, Options, Help. The
  // popup menu above is not in the bar.
  mmPomoc = MainMenuBar->addMenu("&Help");
  mmPomoc->setObjectName("mmPomoc");
  mmPomoc->addActions({ActionPomoc, ActionWWW});
  mmPomoc->addSeparator();
  mmPomoc->addAction(ActionOProgramie);
}

// Uses MainMenuBar and mmWidok from BuildMenus and ToolActions from BuildActions, so it runs after
// both.
void Tmain::BuildToolbars() {
  toolMainMenu = new QToolBar("Main menu", this);
  toolMainMenu->setObjectName("toolMainMenu");
  toolMainMenu->addWidget(MainMenuBar);
  // Expanding lets the menu bar take the whole width of its toolbar.
  MainMenuBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolMainMenu->toggleViewAction()->setVisible(false);  // the menu bar cannot be closed

  toolbarPasekStandardowy = new QToolBar("Standard toolbar", this);
  toolbarPasekStandardowy->setObjectName("toolbarPasekStandardowy");
  toolbarPasekStandardowy->addActions({ActionNowySchemat, ActionOtworzPlik, ActionZapiszPlik});
  toolbarPasekStandardowy->addSeparator();
  toolbarPasekStandardowy->addActions({ActionWytnij, ActionKopiuj, ActionWklej, ActionCofnij});
  toolbarPasekStandardowy->addSeparator();
  toolbarPasekStandardowy->addActions({ActionDrukuj, ActionPomoc});

  toolbarPasekWidoku = new QToolBar("View toolbar", this);
  toolbarPasekWidoku->setObjectName("toolbarPasekWidoku");
  toolbarPasekWidoku->addActions(ToolActions->actions());
  // Button i belongs to tool row i because the toolbar received the group's actions in table
  // order. `!*Hint` tests whether the first character is the terminator, so Hint must not be null.
  // A missing button or action (value() out of range gives null) is skipped.
  auto *noHint = new NoHint(this);
  for (size_t i = 0; i < std::size(kToolTable); ++i)
    if (!*kToolTable[i].Hint)
      if (QWidget *button = toolbarPasekWidoku->widgetForAction(ToolActions->actions().value(qsizetype(i))))
        button->installEventFilter(noHint);
  toolbarPasekWidoku->addSeparator();
  auto *scale = new QLabel("Scale");
  scale->setObjectName("TBXLabelItem1");
  toolbarPasekWidoku->addWidget(scale);
  // Starts disabled and empty; no zoom values are added here.
  tbComboBoxLupa = new QComboBox;
  tbComboBoxLupa->setObjectName("tbComboBoxLupa");
  tbComboBoxLupa->setEnabled(false);
  tbComboBoxLupa->setMinimumContentsLength(5);
  toolbarPasekWidoku->addWidget(tbComboBoxLupa);
  toolbarPasekWidoku->addActions({ActionLamana, ActionWezel});
  // Holds the toggles visibleTolggleNarzedzia and visibleToggleCode. Their "Menu" twins go to View
  // > Panels, so each of those panels has two separate toggle actions.
  auto *windows = new QToolButton;
  windows->setObjectName("smiOkna");
  windows->setText("Windows");
  windows->setPopupMode(QToolButton::InstantPopup);
  auto *windowsMenu = new QMenu(windows);
  windowsMenu->addActions({visibleTolggleNarzedzia, visibleToggleCode});
  windows->setMenu(windowsMenu);
  toolbarPasekWidoku->addWidget(windows);

  toolbarPasekUruchamianie = new QToolBar("Execution and analysis toolbar", this);
  toolbarPasekUruchamianie->setObjectName("toolbarPasekUruchamianie");
  toolbarPasekUruchamianie->addActions({ActionKompiluj, ActionUruchom, ActionUruchomKrokPoKroku, ActionWstrzymaj,
                                        ActionWznowWykonywanie, ActionZakonczWykonywanie});
  toolbarPasekUruchamianie->addSeparator();
  toolbarPasekUruchamianie->addActions({ActionNastepnaInstrukcja, ActionNastepnyBlok, ActionNastepnaMikroInstrukcja});
  toolbarPasekUruchamianie->addSeparator();
  // With instant popup, a click opens the menu: the highlight action, plus a row holding the delay
  // spin box embedded through a QWidgetAction.
  smiPodswietlaj = new QToolButton;
  smiPodswietlaj->setObjectName("smiPodswietlaj");
  smiPodswietlaj->setToolTip("Highlight blocks");
  smiPodswietlaj->setPopupMode(QToolButton::InstantPopup);
  auto *highlightMenu = new QMenu(smiPodswietlaj);
  highlightMenu->addAction(ActionPodswietlaj);
  auto *delayRow = new QWidget;
  auto *delayLayout = new QHBoxLayout(delayRow);
  delayLayout->setContentsMargins(8, 2, 8, 2);
  delayLayout->addWidget(new QLabel("Delay"));
  spinEditOpoznieniePods = new QSpinBox;
  spinEditOpoznieniePods->setObjectName("spinEditOpoznieniePods");
  // Values typed outside 20–15000 ms are clamped by the spin box; the delay starts at 50 ms.
  spinEditOpoznieniePods->setRange(20, 15000);
  spinEditOpoznieniePods->setValue(50);
  spinEditOpoznieniePods->setSuffix("ms");
  delayLayout->addWidget(spinEditOpoznieniePods);
  auto *delayItem = new QWidgetAction(highlightMenu);
  delayItem->setDefaultWidget(delayRow);
  highlightMenu->addAction(delayItem);
  smiPodswietlaj->setMenu(highlightMenu);
  toolbarPasekUruchamianie->addWidget(smiPodswietlaj);
  // Needs smiPodswietlaj to exist, because it sets the property and icon on it; image 0 matches
  // the checked ActionPodswietlaj.
  SetHighlightImage(0);

  // addMenu made this submenu a child of mmWidok, so findChild finds it by the name given in
  // BuildMenus.
  QMenu *bars = mmWidok->findChild<QMenu *>("mmWidokToolbars");
  for (QToolBar *tb : {toolbarPasekStandardowy, toolbarPasekWidoku, toolbarPasekUruchamianie}) {
    // Only the three working toolbars get 16x16 icons and a place in View > Toolbars; toolMainMenu
    // is left out, so it cannot be hidden from there. Their toggles are named like
    // "toolbarPasekWidokuToggle".
    tb->setIconSize(QSize(16, 16));
    tb->toggleViewAction()->setObjectName(tb->objectName() + "Toggle");
    bars->addAction(tb->toggleViewAction());
  }
}

// The index is kept as a dynamic property so HighlightImage can read it back. Any index other than
// 0 shows the off picture; for example, 1 gives MiniIcon BreakpointDisabled.
void Tmain::SetHighlightImage(int index) {
  smiPodswietlaj->setProperty("ImageIndex", index);
  // Image 0: highlighting on; image 1: off.
  smiPodswietlaj->setIcon(index == 0 ? CommandImage("ActionPodswietlaj") : MiniIcon(TMiniPicture::BreakpointDisabled));
}

// Needs smiPodswietlaj to exist. If the property was never set, toInt() of the invalid value gives
// 0, which reads as on.
int Tmain::HighlightImage() const { return smiPodswietlaj->property("ImageIndex").toInt(); }

void Tmain::BuildPanels() {
  // Drawing area with its own docks above and below it.
  WorkArea = new QMainWindow(nullptr, Qt::Widget);
  WorkArea->setObjectName("WorkArea");
  WorkArea->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  PanelEdycyjny = new QWidget;
  PanelEdycyjny->setObjectName("PanelEdycyjny");
  // Without autofill, the palette's Window colour would not be painted. The mid-grey (128,128,128)
  // shows while PaintBoxEdytor is hidden.
  PanelEdycyjny->setAutoFillBackground(true);
  QPalette gray = PanelEdycyjny->palette();
  gray.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  PanelEdycyjny->setPalette(gray);
  auto *editLayout = new QVBoxLayout(PanelEdycyjny);
  editLayout->setContentsMargins(0, 0, 0, 0);
  PaintBoxEdytor = new QWidget;
  PaintBoxEdytor->setObjectName("PaintBoxEdytor");
  PaintBoxEdytor->setVisible(false);
  editLayout->addWidget(PaintBoxEdytor);
  WorkArea->setCentralWidget(PanelEdycyjny);
  setCentralWidget(WorkArea);

  TreeViewListaPlikow = new QTreeWidget;
  TreeViewListaPlikow->setObjectName("TreeViewListaPlikow");
  TreeViewListaPlikow->setHeaderHidden(true);
  TreeViewListaPlikow->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dpWykazPlikow = MakePanel(this, "dpWykazPlikow", "List of open files", TreeViewListaPlikow);

  pnKlientLupa = new QWidget;
  pnKlientLupa->setObjectName("pnKlientLupa");
  pnKlientLupa->setAutoFillBackground(true);
  QPalette white = pnKlientLupa->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnKlientLupa->setPalette(white);
  // This is a child with fixed geometry instead of a layout item, so it stays at 10,10 with size
  // 170x120 whatever the panel's size; a panel smaller than 180x130 cuts it off.
  PaintBoxLupa = new QWidget(pnKlientLupa);
  PaintBoxLupa->setObjectName("PaintBoxLupa");
  PaintBoxLupa->setCursor(Qt::PointingHandCursor);
  PaintBoxLupa->setGeometry(10, 10, 170, 120);
  PaintBoxLupa->setVisible(false);
  pnKlientLupa->setMinimumSize(120, 100);
  dpNavigator = MakePanel(this, "dpNavigator", "Navigator", pnKlientLupa);

  // A second nested QMainWindow, so the variables panel gets its own toolbar docks (dockVarTop and
  // dockVarBottom in BuildDocks).
  VariablesArea = new QMainWindow(nullptr, Qt::Widget);
  VariablesArea->setObjectName("VariablesArea");
  // Starts with no rows and two columns, both stretched to share the width.
  ValueListEditor = new QTableWidget(0, 2);
  ValueListEditor->setObjectName("ValueListEditor");
  ValueListEditor->setHorizontalHeaderLabels({"Variable name", "Value"});
  ValueListEditor->verticalHeader()->setVisible(false);
  ValueListEditor->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  VariablesArea->setCentralWidget(ValueListEditor);
  dpListaZmiennych = MakePanel(this, "dpListaZmiennych", "List of variables", VariablesArea);

  WebBrowserHelp = new QTextBrowser;
  WebBrowserHelp->setObjectName("WebBrowserHelp");
  // Clicked links are not handed to the desktop browser.
  WebBrowserHelp->setOpenExternalLinks(false);
  dpPomoc = MakePanel(this, "dpPomoc", "Interactive help", WebBrowserHelp);

  KonwersjaSystemowHolder = new QWidget;
  KonwersjaSystemowHolder->setObjectName("KonwersjaSystemowHolder");
  KonwersjaSystemowHolder->setMinimumHeight(120);
  // Created without a parent; adding it to the holder's layout reparents it to
  // KonwersjaSystemowHolder.
  ConversionPanel = new TConversionPanel;
  auto *conversionLayout = new QVBoxLayout(KonwersjaSystemowHolder);
  conversionLayout->setContentsMargins(0, 0, 0, 0);
  conversionLayout->addWidget(ConversionPanel);
  dpKonwersjaSystemow = MakePanel(this, "dpKonwersjaSystemow", "Numeric conversion", KonwersjaSystemowHolder);

  // Filled by the block text editor and the analysis window.
  dpCode = MakePanel(this, "dpCode", "Source code", nullptr);
  dpCode->setMinimumSize(260, 200);
  dpCode->setVisible(false);
  dpNarzedzia = MakePanel(this, "dpNarzedzia", "Algorithm analysis tools", nullptr);
  dpNarzedzia->setVisible(false);

  // Lists five panels by their own toggles. dpCode and dpNarzedzia are reached only through
  // visibleToggleCodeMenu and visibleToggleNadzedziaMenu.
  QMenu *panels = mmWidok->findChild<QMenu *>("mmWidokPanels");
  for (QDockWidget *p : {dpWykazPlikow, dpNavigator, dpListaZmiennych, dpPomoc, dpKonwersjaSystemow})
    panels->addAction(p->toggleViewAction());
  panels->addSeparator();
  panels->addActions({visibleToggleCodeMenu, visibleToggleNadzedziaMenu});
}

void Tmain::BuildDocks() {
  // Needs WorkArea and VariablesArea from BuildPanels and all toolbars and panels already built.
  // There are 12 sites: eight on the window (four toolbar, four panel), two panel sites in
  // WorkArea and two toolbar sites in VariablesArea.
  DockLayout &d = docks_;
  d.AddSite("DockTop", this, Qt::TopToolBarArea, Qt::TopDockWidgetArea, DockKind::Toolbar);
  d.AddSite("dLeft", this, Qt::LeftToolBarArea, Qt::LeftDockWidgetArea, DockKind::Toolbar);
  d.AddSite("dRight", this, Qt::RightToolBarArea, Qt::RightDockWidgetArea, DockKind::Toolbar);
  d.AddSite("dBottom", this, Qt::BottomToolBarArea, Qt::BottomDockWidgetArea, DockKind::Toolbar);
  d.AddSite("mdTop", this, Qt::TopToolBarArea, Qt::TopDockWidgetArea, DockKind::Panel);
  d.AddSite("mdLeft", this, Qt::LeftToolBarArea, Qt::LeftDockWidgetArea, DockKind::Panel);
  d.AddSite("mdRight", this, Qt::RightToolBarArea, Qt::RightDockWidgetArea, DockKind::Panel);
  d.AddSite("mdBottom", this, Qt::BottomToolBarArea, Qt::BottomDockWidgetArea, DockKind::Panel);
  d.AddSite("mdInternalTop", WorkArea, Qt::TopToolBarArea, Qt::TopDockWidgetArea, DockKind::Panel);
  d.AddSite("mdInternalBottom", WorkArea, Qt::BottomToolBarArea, Qt::BottomDockWidgetArea, DockKind::Panel);
  d.AddSite("dockVarTop", VariablesArea, Qt::TopToolBarArea, Qt::TopDockWidgetArea, DockKind::Toolbar);
  d.AddSite("dockVarBottom", VariablesArea, Qt::BottomToolBarArea, Qt::BottomDockWidgetArea, DockKind::Toolbar);

  d.AddToolbar(toolMainMenu, "DockTop", 0, -6);
  d.AddToolbar(toolbarPasekStandardowy, "DockTop", 1, 1);
  d.AddToolbar(toolbarPasekWidoku, "DockTop", 1, 365);
  d.AddToolbar(toolbarPasekUruchamianie, "DockTop", 1, 624);
  d.AddPanel(dpWykazPlikow, "mdLeft", 0, QSize(190, 150));
  d.AddPanel(dpNavigator, "mdLeft", 97, QSize(190, 140));
  d.AddPanel(dpListaZmiennych, "mdLeft", 257, QSize(190, 200));
  d.AddPanel(dpPomoc, "mdRight", 265, QSize(254, 300));
  d.AddPanel(dpKonwersjaSystemow, "mdRight", 0, QSize(254, 180));
  d.AddPanel(dpCode, "mdRight", 400, QSize(260, 200));
  d.AddPanel(dpNarzedzia, "mdInternalBottom", 0, QSize(500, 250));
  // resizeDocks acts only on docks the window already holds, so it comes after Arrange. It sets,
  // for example, the left panels 190 wide and the right 254 wide, and in the left column 150 for
  // the file list and 140 for the navigator. dpNarzedzia lives in WorkArea, not in this window.
  d.Arrange();
  resizeDocks({dpWykazPlikow, dpPomoc}, {190, 254}, Qt::Horizontal);
  resizeDocks({dpWykazPlikow, dpNavigator}, {150, 140}, Qt::Vertical);
  resizeDocks({dpKonwersjaSystemow}, {180}, Qt::Vertical);
}

void Tmain::BuildStatusBar() {
  StatusBarMain = new QStatusBar;
  StatusBarMain->setObjectName("StatusBarMain");
  StatusBarMain->setSizeGripEnabled(true);
  setStatusBar(StatusBarMain);

  StatusPanel0 = new QLabel;
  StatusPanel0->setObjectName("StatusBarMainPanel0");
  // Panel 0 is a normal widget with stretch 1, taking all width the others leave; a temporary
  // showMessage hides it, while the permanent panels 1 and 2 stay visible.
  StatusBarMain->addWidget(StatusPanel0, 1);

  auto *panel1 = new QWidget;
  panel1->setObjectName("StatusBarMainPanel1");
  // Fixed at 265 pixels: a 16x16 icon followed by text that stretches over the rest.
  panel1->setFixedWidth(265);
  auto *l1 = new QHBoxLayout(panel1);
  l1->setContentsMargins(2, 0, 2, 0);
  l1->setSpacing(4);
  StatusPanel1Icon = new QLabel;
  StatusPanel1Icon->setObjectName("StatusBarMainPanel1Icon");
  StatusPanel1Icon->setFixedSize(16, 16);
  StatusPanel1 = new QLabel;
  StatusPanel1->setObjectName("StatusBarMainPanel1Text");
  l1->addWidget(StatusPanel1Icon);
  l1->addWidget(StatusPanel1, 1);
  StatusBarMain->addPermanentWidget(panel1);

  StatusPanel2 = new QLabel;
  StatusPanel2->setObjectName("StatusBarMainPanel2");
  StatusPanel2->setFixedWidth(145);
  StatusPanel2->setAlignment(Qt::AlignCenter);
  QFont bold = StatusPanel2->font();
  bold.setBold(true);
  StatusPanel2->setFont(bold);
  QStringList hint;
  // fromUtf8 keeps the non-ASCII letters of the hint. The eight lines, two of them empty, give a
  // tooltip of three paragraphs.
  for (const char *line : kModeHint) hint << QString::fromUtf8(line);
  StatusPanel2->setToolTip(hint.join('\n'));
  StatusBarMain->addPermanentWidget(StatusPanel2);
}

}  // namespace quilo
