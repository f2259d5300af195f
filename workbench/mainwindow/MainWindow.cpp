#include "workbench/mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QShortcutEvent>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "exthost/ExtensionList.h"
#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/Themes.h"
#include "workbench/document/RecoveryCopies.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/Pictures.h"
#include "workbench/services/ProgramRandom.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/services/VersionInfo.h"

namespace quilo {

Tmain *main = nullptr;
QTreeWidgetItem *FilesRootNode = nullptr;

namespace {

const char *const kRegistryGroup = "1.0";
const char *const kRegistryErrorCaption = "Registry access error";
const char *const kRegistryErrorText =
    "You do not hale sufficient privileges to write to the registry, therefore some program settings Cannot be "
    "saved. This Is not required for the program to work.";

// Sees every shortcut before the window's actions do (the form's key preview).
class ShortcutFilter : public QObject {
 public:
  explicit ShortcutFilter(Tmain *window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::ShortcutOverride) return KeyPreview(watched, static_cast<QKeyEvent *>(event));
    if (event->type() != QEvent::Shortcut) return false;
    auto *action = qobject_cast<QAction *>(watched);
    if (!action || action->parent() != window_) return false;
    bool handled = false;
    window_->FormShortCut(static_cast<QShortcutEvent *>(event)->key(), handled);
    return handled;
  }

 private:
  // A focused child of the window (an edit box, a list) would keep keys such as Ctrl+C or Ctrl+Z
  // for itself. The window decides first: a key of one of its enabled actions goes to the action
  // unless the filter swallows it, and then the child keeps its ordinary handling.
  bool KeyPreview(QObject *watched, QKeyEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !Inside(widget)) return false;
    const QKeySequence key(event->keyCombination());
    bool ours = false;
    for (const QAction *a : window_->actions())
      if (a->isEnabled() && a->shortcuts().contains(key)) ours = true;
    if (!ours) return false;
    bool handled = false;
    window_->FormShortCut(key, handled);
    if (handled) return false;
    event->ignore();
    return true;
  }
  // Part of the main window: its children, in docked or floating panels, but not its dialogs.
  bool Inside(const QWidget *widget) const {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
      if (w == window_) return true;
      if (w->isWindow() && !qobject_cast<const QDockWidget *>(w)) return false;
    }
    return false;
  }

  Tmain *window_;
};

// The invisible button that holds the focus so keys reach the shortcuts. A push button moves the
// focus on with the arrow keys, which would carry it into the zoom list and let the next key zoom.
class TFocusButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent *event) override {
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right: event->accept(); return;
      default: QPushButton::keyPressEvent(event);
    }
  }
};

}  // namespace

Tmain::Tmain(QWidget *parent) : QMainWindow(parent) {
  LinkRooms();
  setObjectName("main");
  setWindowTitle(kProgramTitle);
  setWindowIcon(ProgramIcon());
  QFont tahoma = font();
  tahoma.setFamilies({"Tahoma", "Liberation Sans"});
  setFont(tahoma);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  resize(1024, 720);

  BuildActions();
  BuildMenus();
  BuildToolbars();
  BuildPanels();
  BuildStatusBar();
  BuildDocks();
  // The variables panel holds docks of its own; closing it must not take the menu bar along. Looked
  // at once the event is over: re-inserting the docked panels hides each of them for a moment.
  menuKeeper_ = connect(
      dpListaZmiennych, &QDockWidget::visibilityChanged, this,
      [this](bool visible) {
        if (!visible && dpListaZmiennych->isHidden()) KeepMainMenuShown();
      },
      Qt::QueuedConnection);

  FocusButton = new TFocusButton(this);
  FocusButton->setObjectName("FocusButton");
  FocusButton->setGeometry(-40, -40, 10, 10);  // off the window: keys reach the shortcuts

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setVisible(false);

  ImageInternet = new QLabel(this);
  ImageInternet->setObjectName("ImageInternet");
  ImageInternet->setPixmap(InternetPicture());
  ImageInternet->setVisible(false);

  startUPtimer = new QTimer(this);
  startUPtimer->setObjectName("startUPtimer");
  startUPtimer->setInterval(100);
  connect(startUPtimer, &QTimer::timeout, this, &Tmain::startUPtimerTimer);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Aktualizacja = new QTimer(this);
  Aktualizacja->setObjectName("Aktualizacja");
  Aktualizacja->setInterval(5000);

  connect(ActionZamknijProgram, &QAction::triggered, this, &Tmain::Koniec1Click);
  connect(ActionUstawieniaDrukarki, &QAction::triggered, this, &Tmain::Ustawieniadrukarki1Click);
  connect(ActionDrukuj, &QAction::triggered, this, &Tmain::Drukuj1Click);
  connect(ActionEksportujDoSchowka, &QAction::triggered, this, &Tmain::Eksportuj1Click);
  connect(ActionEksportujDoPliku, &QAction::triggered, this, &Tmain::Eksportujdopliku1Click);
  connect(ActionKonfiguracja, &QAction::triggered, this, &Tmain::ActionKonfiguracjaExecute);
  connect(ActionPomoc, &QAction::triggered, this, &Tmain::ActionPomocExecute);
  connect(ActionWWW, &QAction::triggered, this, &Tmain::ActionWWWExecute);
  connect(ActionOProgramie, &QAction::triggered, this, &Tmain::Oprogramie1Click);
  connect(ActionMenagerRozszerzen, &QAction::triggered, this, &Tmain::ActionMenagerRozszerzenExecute);
  connect(Aktualizacja, &QTimer::timeout, this, &Tmain::AktualizacjaTimer);

  shortcutFilter_ = new ShortcutFilter(this);
  qApp->installEventFilter(shortcutFilter_);
}

Tmain::~Tmain() {
  // The panels hide as the window goes, after the layout they would consult.
  disconnect(menuKeeper_);
  if (qApp && shortcutFilter_) qApp->removeEventFilter(shortcutFilter_);
  if (main == this) main = nullptr;
}

void Tmain::FormCreate() {
  SetConversionLabelsEnglish();
  CreateRunController();
  // Drawing area and editor fill the client area through the layouts; the panel is gray.
  ListBox1->clear();
  ListBox1->addItems(ThemeNames());
  LoadSettings();
  VersionLabel = FromCp1250(ProgramFileVersion()) + " beta";
  RegistryDisabled = false;
  Documents.ZoomPercent = 100.0;
  tbComboBoxLupa->clear();
  tbComboBoxLupa->addItems({"10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "Adapt"});
  tbComboBoxLupa->setCurrentIndex(4);
  FocusButton->setFocus();
  DocumentModified = false;
  ApplicationTitle() = kProgramTitle;
  ResetDocumentGlobals();
  CreateDrawingBuffers();

  CommandLineFile.clear();
  const QStringList &args = CommandLineArguments();
  if (!args.isEmpty() && QFileInfo(args.first()).isFile()) CommandLineFile = args.first();

  ResetBlockEditorState();

  TreeViewListaPlikow->clear();
  FilesRootNode = new QTreeWidgetItem(TreeViewListaPlikow, QStringList("All files"));
  FilesRootNode->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));

  StatisticsBrowser = new QNetworkAccessManager(this);
  StatisticsBrowser->setObjectName("StatisticsBrowser");
  // No host (the default): statistics and the version check send nothing.
  WebHost.clear();
  ReadRegistryValue("WebHost", WebHost);

  Randomize();
  ReadRegistryValue("IdVX", UserId);
  if (UserId.isEmpty()) {
    for (int i = 0; i < 16; ++i) UserId += QChar('A' + Random(24));
    WriteRegistryValue("IdVX", UserId);
    SendUsageStatistic("New user", "Registration", false);
  }

  if (!ReleaseFileMode()) StartUpdateCheck();
  ResetClipboard();
  LoadExtensions();
}

void Tmain::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void Tmain::FormShow() {
  if (QWidget *tools = ToolsWindow()) {
    tools->move(x() + width() - tools->width() - 10, y() + height() - tools->height() - 30);
  }
  startUPtimer->start();
  FocusButton->setFocus();
  BindPanelToggles();
}

void Tmain::BindPanelToggles() {
  if (togglesBound_) return;
  togglesBound_ = true;
  auto bind = [this](QAction *toggle, QDockWidget *panel) {
    toggle->setChecked(!panel->isHidden());
    connect(toggle, &QAction::triggered, panel, [panel] { panel->setVisible(panel->isHidden()); });
    connect(panel, &QDockWidget::visibilityChanged, toggle, [toggle, panel] { toggle->setChecked(!panel->isHidden()); });
  };
  bind(visibleTolggleNarzedzia, dpNarzedzia);
  bind(visibleToggleNadzedziaMenu, dpNarzedzia);
  bind(visibleToggleCode, dpCode);
  bind(visibleToggleCodeMenu, dpCode);
}

void Tmain::startUPtimerTimer() {
  startUPtimer->stop();
  ShowStartupInfo();
  OfferRecoveredCopies();
}

void Tmain::ShowStartupInfo() {
  QString information;
  ReadRegistryValue("Information", information);
  if (information.isEmpty()) ShowStartupAbout();
  NavigateHelpPage("file://" + QString::fromStdString(ProgramFolder()) + "Help/Helph.htm");
}

void Tmain::NavigateHelpPage(const QString &url) {
  // A missing page leaves the panel empty, as a browser's error page would.
  WebBrowserHelp->setSource(QUrl(url));
}

void Tmain::Koniec1Click() { close(); }

void Tmain::closeEvent(QCloseEvent *event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  QMainWindow::closeEvent(event);
  // A window an extension opened would keep the program running without its main window. The
  // loop ends here; the end of the main routine then finishes the extensions, which close their
  // windows.
  QCoreApplication::exit(0);
}

void Tmain::FormClose() { SaveWindowLayout(); }

void Tmain::FormDestroy() { UnloadExtensions(); }

void Tmain::FormShortCut(const QKeySequence &key, bool &Handled) {
  const Qt::KeyboardModifiers mods = key.isEmpty() ? Qt::NoModifier : key[0].keyboardModifiers();
  const QWidget *console = ConsoleEdit();
  if (mods & (Qt::ControlModifier | Qt::AltModifier))
    Handled = ConsoleInputMode();
  else if (console && console->hasFocus())
    Handled = false;
  else
    Handled = ConsoleInputMode();
}

bool Tmain::WriteRegistryValue(const QString &Name, const QString &Value) {
  if (RegistryDisabled) return false;
  if (!RegistryKey(kRegistryGroup).WriteString(Name, Value)) {
    ShowInfoMessage(kRegistryErrorCaption, kRegistryErrorText);
    RegistryDisabled = true;
  }
  return true;
}

void Tmain::ReadRegistryValue(const QString &Name, QString &Value) {
  if (RegistryDisabled) {
    Value.clear();
    return;
  }
  if (!RegistryKey(kRegistryGroup).ReadString(Name, Value)) {
    ShowInfoMessage(kRegistryErrorCaption, kRegistryErrorText);
    RegistryDisabled = true;
  }
}

void Tmain::ShowStatusMessage(const QString &Msg) {
  int image = -1;
  QString text = Msg;
  if (!text.isEmpty()) {
    switch (text[0].unicode()) {
      case '!': image = static_cast<int>(TMiniPicture::Error); break;
      case '@': image = static_cast<int>(TMiniPicture::Information); break;
      case '>': image = static_cast<int>(TMiniPicture::Running); break;
      case '#': image = static_cast<int>(TMiniPicture::BreakpointReached); break;
      default: break;
    }
  }
  if (image >= 0) text.remove(0, 1);
  StatusPanel1Icon->setPixmap(image >= 0 ? MiniIcon(static_cast<TMiniPicture>(image)).pixmap(13, 13) : QPixmap());
  StatusPanel1Icon->setProperty("ImageIndex", image);
  StatusPanel1->setText(text);
}

void Tmain::ShowDesignMode() {
  StatusPanel2->setText("Design mode");
  StatusPanel2->setStyleSheet("color: blue;");
}

void Tmain::ShowAnalysisMode() {
  StatusPanel2->setText("Analysis mode");
  StatusPanel2->setStyleSheet("color: green;");
}

}  // namespace quilo
