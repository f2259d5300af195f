// The main window of the workbench: its design (actions, menus, toolbars, dockable panels,
// status bar), its start-up and closing, the registry helpers and the keyboard-shortcut filter.
// Its other concerns are members of Tmain in files of this room named for them (settings and
// layout, document actions, run actions, menus, drawing area, error handling, wiring); the other
// rooms see the window only through their own small interfaces, which it implements.
#pragma once

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DockLayout.h"
#include "workbench/app/ProgramWindow.h"
#include "workbench/canvasview/CanvasHost.h"
#include "workbench/document/RecoveryCopies.h"
#include "workbench/document/WorkbenchState.h"
#include "workbench/editor/BlockEditorWindow.h"
#include "workbench/options/ConfigurationTarget.h"
#include "workbench/run/RunWindow.h"
#include "workbench/services/BlockColours.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QNetworkAccessManager;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTextBrowser;
class QThread;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quilo {

struct TExceptionInfo;

class ExtensionHost;
class TConversionPanel;
class TFlowchartCanvas;
struct TDocumentHooks;
class TObject;
class TOpenDocuments;
class TRecoverySession;
class Ttools;

// The rooms see the window only through their own interfaces, which it implements.
class Tmain : public QMainWindow,
              public TRunWindow,
              public TBlockEditorWindow,
              public TConfigurationTarget,
              public TProgramWindow,
              public TCanvasHost {
  Q_OBJECT
 public:
  // Builds the window's design only; the main routine runs FormCreate afterwards.
  explicit Tmain(QWidget *parent = nullptr);
  ~Tmain() override;

  // Window events.
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();
  // Handled: the window's actions must not get the shortcut.
  void FormShortCut(const QKeySequence &key, bool &Handled);
  void startUPtimerTimer();
  void ShowStartupInfo();
  void Koniec1Click();

  // Registry key "1.0" of the program. After the first error a message is shown once and every
  // later call does nothing.
  bool WriteRegistryValue(const QString &Name, const QString &Value);
  // File menu: printing and picture export of the active flowchart.
  void Ustawieniadrukarki1Click();
  void Drukuj1Click();
  void Eksportuj1Click();
  void Eksportujdopliku1Click();
  // Help menu, the version check's question and the handler of unexpected exceptions.
  void Oprogramie1Click();
  void OpenAboutBox(const QString &statisticData);
  void AktualizacjaTimer();
  void ActionWWWExecute();
  void ActionPomocExecute();
  void ApplicationEvents1Exception(QObject *Sender, const TExceptionInfo &E);
  // Writes documents with unsaved changes beside their files before the program ends unasked and
  // says where; returns the copies written.
  std::vector<std::string> SaveRecoveryCopies();
  // Ends the message loops (all of them) with the end code; the main routine then ends in order.
  virtual void TerminateApplication();
  bool EndRequested() const { return endRequested_; }
  int EndCode() const { return endCode_; }

  // --- Ending without the user's Quit (Ending.cpp). ---
  // The copies kept of the modified documents while the program runs, so that a crash loses at
  // most the last seconds; the main routine starts them once the window is made (which also
  // takes over the copies of a program that did not end in order) and ends them after the loop.
  void StartRecovery();
  void EndRecovery();
  void KeepRecoveryCopies();
  TRecoverySession *Recovery() const { return recovery_.get(); }
  // At start-up: the "Recovery copies" message naming the copies left by an earlier run.
  void OfferRecoveredCopies();
  // TERM, HUP and INT: the recovery copies, then the end with 128 + the signal's number.
  void EndBySignal(int signal);
  // The recovery copies of every modified document, no question asked, then the end of every loop
  // (a run, a value awaited in the console and modal windows included).
  void EndWithoutQuestions(int endCode);
  // The desktop session's logout: the Quit questions when the session manager lets the program ask,
  // else the recovery copies. Cancel in a question cancels the logout.
  class TSessionEnd {
   public:
    virtual ~TSessionEnd() = default;
    virtual bool AllowsInteraction() = 0;
    virtual void Cancel() = 0;
    virtual void Release() = 0;
  };
  void CommitSessionData(TSessionEnd &session);
  void ReadRegistryValue(const QString &Name, QString &Value);

  // Settings file "vxset.dat" and window-layout file "vxview.dat" beside the program.
  virtual void LoadSettings();
  // False when the file could not be written: the options in force stay as the user set them.
  bool SaveSettings();
  bool SettingsFileCurrent() const override { return settingsFileCurrent_; }
  // The highlighting option together with the View menu's action and picture that show it.
  void SetPodswietlajBloki(bool on);
  virtual void LoadWindowLayout();
  virtual void SaveWindowLayout();
  DockLayout &Docks() { return docks_; }
  // Options menu: the configuration dialog (OptionsMenu.cpp).
  void ActionKonfiguracjaExecute();

  // Status bar helpers of the run.
  void ShowStatusMessage(const QString &Msg);
  void ShowDesignMode();
  void ShowAnalysisMode();
  // The image shown by the "Highlight blocks" submenu: 0 on, 1 off.
  void SetHighlightImage(int index);
  int HighlightImage() const;

  // Run actions, the edit-refused blink and the algorithm's input and output (RunActions.cpp).
  void ActionKompilujExecute();
  void ActionUruchomExecute();
  void ActionUruchomKrokPoKrokuExecute();
  void ActionWstrzymajExecute();
  void ActionWznowWykonywanieExecute();
  void ActionNastepnaInstrukcjaExecute();
  void ActionNastepnyBlokExecute();
  void ActionNastepnaMikroInstrukcjaExecute();
  void ActionZakonczWykonywanieExecute();
  void ActionPodswietlajExecute();
  void spinEditOpoznieniePodsValueChange();
  void Timer1Timer();
  void ListBox1Click();
  // Starts the blinking "stop the analysis first" message of status panel 0.
  void StartEditRefusedBlink();
  void SetEditingEnabled(bool Value);
  void AlgorithmInputOutput(TObject *Sender, const std::string &Value, const std::string &Name, bool IsOutput,
                            bool &Flag, std::string &Answer);
  uint8_t BlinkCount = 0;

  // --- Each feature in a file of this room named for it. ---
  // Creates the windows that live beside the main one (block editor, analysis panel, navigator,
  // input/output dialog); called by the main routine right after FormCreate.
  virtual void CreateToolWindows();
  QWidget *ToolsWindow() const;
  // Document operations.
  virtual void OpenAlgorithmFile(const QString &path);
  virtual void UpdateDocumentTitle();
  bool FormCloseQuery();
  // Console of the analysis panel: waiting for a value typed by the user, and its edit.
  virtual bool ConsoleInputMode() const;
  virtual QWidget *ConsoleEdit() const;
  // Usage statistics (sent only in pilot mode or when forced).
  virtual void SendUsageStatistic(const QString &Action, const QString &Data, bool Force);
  // Extension loading; the host lives as long as the main window.
  virtual void LoadExtensions();
  virtual void UnloadExtensions();
  // At the program's end, before FormDestroy: finishes the extensions, ending the process with
  // exitStatus when a library does not come back from its finish within kExtensionFinishLimit.
  void FinishExtensions(int exitStatus);
  ExtensionHost *Extensions() const override { return extensions_.get(); }
  // Opens the extension manager modally (refused while the algorithm is inside a step).
  void ActionMenagerRozszerzenExecute();
  // Options held by the compiler of the run controller.
  bool DynamiczneTablice() const;
  void SetDynamiczneTablice(bool value);
  bool WielkoscLiter() const;
  void SetWielkoscLiter(bool value);

  // --- What the rooms see of the window (WindowInterfaces.cpp). ---
  const std::vector<TPlugInEntry> *ExtensionEntries() const override;
  QAction *RunAction(TRunAction action) const override;
  void ShowAnalysisPanel() override;
  void SwitchHighlightingOn() override;
  bool HighlightsBlocks() const override;
  QTableWidget *VariableList() const override;
  QWidget *EditorParent() override;
  QDockWidget *BlockEditorDock() const override;
  QMenu *DrawingAreaMenu() const override;
  bool ChangesOperators() const override;
  void SetChangesOperators(bool value) override;
  TWorkbenchState &DocumentState() override;
  bool ConsoleInput() const override;
  void SetConsoleInput(bool value) override;
  bool ConsoleOutput() const override;
  void SetConsoleOutput(bool value) override;
  bool Pilot() const override;
  void SetPilot(bool value) override;
  std::string BlockFontName() const override;
  int32_t BlockFontSize() const override;
  void SetBlockFont(const std::string &name, int32_t size) override;
  QWidget *ProgramWidget() override;
  QString ProgramWebHost() const override;
  QString ProgramUserId() const override;
  QString ProgramVersionLabel() const override;
  QWidget *CanvasWidget() const override;
  QWidget *NavigatorWidget() const override;

  // --- Main-window state (in the order the program relies on). ---
  QThread *UpdateThread = nullptr;
  QString VersionLabel;
  QString UserId;
  bool RegistryDisabled = false;
  QString CommandLineFile;
  // The document state (blocks, open documents, selection, clipboard, undo), with the canvas
  // state (view offsets, zoom and extents) of the active document; the change mark below is its
  // member under its own name.
  TWorkbenchState Documents;
  TOpenDocuments *DocumentsUi = nullptr;
  bool &DocumentModified = Documents.DocumentModified;
  QNetworkAccessManager *StatisticsBrowser = nullptr;
  QString WebHost;

  // Options of the settings file held by the main window.
  bool ZamieniajOperator = true;
  bool PodswietlajBloki = true;
  bool KonsolaWejscie = false;
  bool KonsolaWyjscie = false;
  std::string NazwaCzcionki = "Courier New";  // code page 1250
  int32_t RozmiarCzcionki = 9;
  bool PilotMode = false;  // "WersjaPilotazowa"

  // --- Design: actions. ---
  QAction *ActionNowySchemat, *ActionOtworzPlik, *ActionZapiszPlik, *ActionZapiszJako,
      *ActionZamknijPlikZAlgorytmem, *ActionEksportujDoSchowka, *ActionEksportujDoPliku,
      *ActionUstawieniaDrukarki, *ActionDrukuj, *ActionZamknijProgram;
  QAction *ActionCofnij, *ActionWytnij, *ActionKopiuj, *ActionWklej, *ActionUsunPolaczenia,
      *ActionWyrownajPionowo, *ActionWyrownajPoziomo;
  QAction *ActionPrzesunObszarRoboczy, *ActionWybieranie, *ActionBlokRozpoczynajacy, *ActionBlokKonczacy,
      *ActionBlokPrzetwarzaniaDanych, *ActionBlokWarunkowy, *ActionBlokWejsciaWyjscia,
      *ActionBlokWezelPomocniczy, *ActionBlokNotaOpis;
  QActionGroup *ToolActions;
  QAction *ActionLamana, *ActionWezel;
  QAction *ActionKompiluj, *ActionUruchom, *ActionUruchomKrokPoKroku, *ActionWstrzymaj,
      *ActionWznowWykonywanie, *ActionNastepnaInstrukcja, *ActionNastepnyBlok,
      *ActionNastepnaMikroInstrukcja, *ActionZakonczWykonywanie, *ActionPodswietlaj;
  QAction *ActionKonfiguracja, *ActionMenagerRozszerzen, *ActionPomoc, *ActionWWW, *ActionOProgramie;
  QAction *visibleTolggleNarzedzia, *visibleToggleNadzedziaMenu, *visibleToggleCode, *visibleToggleCodeMenu;

  // Menus, toolbars and panels.
  QMenuBar *MainMenuBar;
  QMenu *mmPlik, *mmEdycja, *mmWidok, *mmUruchom, *mmOpcje, *mmPomoc;
  QMenu *GridMenu;
  // The drawing area's context menu: the Edit actions (the block editor adds its colour submenus).
  QMenu *PopupMenuEdycja;
  QActionGroup *GridActions;
  QToolBar *toolMainMenu, *toolbarPasekStandardowy, *toolbarPasekWidoku, *toolbarPasekUruchamianie;
  QToolButton *smiPodswietlaj;
  QSpinBox *spinEditOpoznieniePods;
  QComboBox *tbComboBoxLupa;
  QDockWidget *dpWykazPlikow, *dpNavigator, *dpListaZmiennych, *dpPomoc, *dpKonwersjaSystemow;
  // Panels of the block text editor and of the analysis window; their windows fill them.
  QDockWidget *dpCode, *dpNarzedzia;

  // Work area and panel contents.
  QMainWindow *WorkArea;  // holds the internal docks around the drawing area
  QWidget *PanelEdycyjny, *PaintBoxEdytor;
  QTreeWidget *TreeViewListaPlikow;
  QWidget *pnKlientLupa, *PaintBoxLupa;
  QMainWindow *VariablesArea;  // holds the toolbar docks of the variables panel
  QTableWidget *ValueListEditor;
  QTextBrowser *WebBrowserHelp;
  QWidget *KonwersjaSystemowHolder;
  // Its toolbars and picture (workbench/conversion).
  TConversionPanel *ConversionPanel;

  // Status bar: panel 0 hints, panel 1 run messages with an icon, panel 2 the mode.
  QStatusBar *StatusBarMain;
  QLabel *StatusPanel0, *StatusPanel1Icon, *StatusPanel1, *StatusPanel2;

  // Hidden helpers.
  QPushButton *FocusButton;
  QListWidget *ListBox1;  // names of the toolbar themes
  QLabel *ImageInternet;
  QTimer *startUPtimer, *Timer1, *Aktualizacja;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  QMenu *createPopupMenu() override { return nullptr; }

  // Steps of FormCreate that belong to other subsystems.
  void SetConversionLabelsEnglish();
  virtual void CreateRunController();
  void ResetDocumentGlobals();
  void CreateDrawingBuffers();
  void ResetBlockEditorState();
  virtual void StartUpdateCheck();
  virtual void ResetClipboard();
  // The first-start About window (it also sends its usage statistic).
  virtual void ShowStartupAbout();
  virtual void NavigateHelpPage(const QString &url);

 private:
  void BuildActions();
  void BuildMenus();
  void BuildToolbars();
  void BuildPanels();
  void BuildStatusBar();
  void BuildDocks();
  void BindPanelToggles();
  // Takes the menu bar out of a dock that a hidden panel holds; a floating one onto the desktop.
  void KeepMainMenuShown();
  // The joints between the rooms (Wiring.cpp).
  static void LinkRooms();
  void WireDocuments(TDocumentHooks &h);
  void WireRun();
  void WireCanvas(TFlowchartCanvas *canvas);
  void WireBlockEditor(Ttools &editor);
  void WireToolWindows(TFlowchartCanvas *canvas);

  // Recovery copies written with no question asked: no stderr line or later offer is lost.
  void WriteCopiesUnasked();

  DockLayout docks_;
  std::unique_ptr<ExtensionHost> extensions_;
  std::unique_ptr<TRecoverySession> recovery_;
  QTimer *recoveryTimer_ = nullptr;
  QObject *sessionQuitFilter_ = nullptr;
  std::vector<TOfferedCopy> recovered_;  // offered at start-up
  bool stateFolderTold_ = false;  // that no copies can be kept
  // Per document: content that needs no copy at an end without questions (the user declined to
  // save it when the session asked, or a copy of it was written already).
  std::map<int32_t, std::vector<uint8_t>> settled_;
  bool sessionAsked_ = false;
  bool copiesMissed_ = false;  // a document got no recovery copy: its kept copy stays
  bool ending_ = false;
  bool endRequested_ = false;
  int endCode_ = 0;
  QObject *shortcutFilter_ = nullptr;
  bool togglesBound_ = false;
  bool settingsFileCurrent_ = true;
  QMetaObject::Connection menuKeeper_;
};

// The main window of the run (the form object "main"); null before it is made and after it is gone.
extern Tmain *main;
// The root node "All files" of the tree of open documents.
extern QTreeWidgetItem *FilesRootNode;

}  // namespace quilo
