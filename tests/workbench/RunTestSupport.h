// A main window with the run controller and its analysis windows, a flowchart of the test's own,
// and answers for the input/output dialog and the console, for the run tests.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WorkbenchTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "language/KompilatorVX.h"
#include "platform/Themes.h"
#include "tests/language/ProgramHarness.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/document/ConfigStore.h"
#include "workbench/run/InputOutputDialog.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/run/RunController.h"
#include "workbench/mainwindow/Startup.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo::test {

class RunMain : public Tmain {
 public:
  void Create() { CreateRunController(); }
  void SendUsageStatistic(const QString &, const QString &, bool) override {}
};

using SilentPresenter = FakePresenter;

// Types answers into the console whenever it waits for a data entry; "<esc>" presses Esc.
class ConsoleTyper {
 public:
  explicit ConsoleTyper(std::deque<QString> answers) : answers_(std::move(answers)) {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!code || !code->Console.InputMode || answers_.empty()) return;
      const QString a = answers_.front();
      answers_.pop_front();
      if (a == "<esc>") {
        Key(Qt::Key_Escape);
        return;
      }
      for (QChar ch : a) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(code->RichEditKonsola, &press);
      }
      Key(Qt::Key_Return);
    });
    timer_.start();
  }
  static void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(code->RichEditKonsola, &press);
  }

 private:
  std::deque<QString> answers_;
  QTimer timer_;
};

class RunFixture : public ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    previous_ = SetDialogPresenter(&presenter);
    w = std::make_unique<RunMain>();
    main = w.get();
    w->Create();
    run->Hooks.Blocks = [this]() -> const TBlockArray * { return &blocks; };
    run->Hooks.BreakPoints = [] { return MakeBreakPointArray(); };
    run->Hooks.RenderDocument = [this](uint8_t) { ++renders; };
    w->SetEditingEnabled(true);
    w->PodswietlajBloki = false;
    w->ActionPodswietlaj->setChecked(false);
    w->spinEditOpoznieniePods->setValue(20);
    TinputEdit::TestModal = [this](TinputEdit &d) { return Dialog(d); };
  }
  void TearDown() override {
    TinputEdit::TestModal = nullptr;
    w.reset();
    main = nullptr;
    SetDialogPresenter(previous_);
    ProgramFolderFixture::TearDown();
  }

  // Answers the dialog: records "label|memo", then the next scripted answer (or "Next").
  int Dialog(TinputEdit &d) {
    dialogs.push_back(d.Label1->text().toStdString() + "|" + d.memo1->toPlainText().toStdString() +
                      (d.memo1->isReadOnly() ? "|ro" : "|rw"));
    if (onDialog) onDialog();
    if (dialogAnswers.empty()) return QDialog::Accepted;
    const std::string a = dialogAnswers.front();
    dialogAnswers.pop_front();
    if (a == "<finish>") return QDialog::Rejected;
    d.memo1->setPlainText(QString::fromStdString(a));
    return QDialog::Accepted;
  }

  std::string Status() const { return w->StatusPanel1->text().toStdString(); }
  int StatusIcon() const { return w->StatusPanel1Icon->property("ImageIndex").toInt(); }
  std::string Mode() const { return w->StatusPanel2->text().toStdString(); }
  std::string Variable(int row) const {
    auto *n = w->ValueListEditor->item(row, 0);
    auto *v = w->ValueListEditor->item(row, 1);
    return (n ? n->text().toStdString() : "?") + "=" + (v ? v->text().toStdString() : "?");
  }
  // The enabled run actions, in a fixed order, as letters: K compile, U run, S step over,
  // P pause, R resume, I next instruction, B next block, M next micro, E end.
  std::string Enabled() const {
    std::string s;
    const std::pair<QAction *, char> actions[] = {
        {w->ActionKompiluj, 'K'},          {w->ActionUruchom, 'U'},           {w->ActionUruchomKrokPoKroku, 'S'},
        {w->ActionWstrzymaj, 'P'},         {w->ActionWznowWykonywanie, 'R'},  {w->ActionNastepnaInstrukcja, 'I'},
        {w->ActionNastepnyBlok, 'B'},      {w->ActionNastepnaMikroInstrukcja, 'M'},
        {w->ActionZakonczWykonywanie, 'E'}};
    for (const auto &[a, c] : actions)
      if (a->isEnabled()) s += c;
    return s;
  }
  TKompilatorVX &K() { return run->Kompilator; }

  SilentPresenter presenter;
  DialogPresenter *previous_ = nullptr;
  std::unique_ptr<RunMain> w;
  TBlockArray blocks;
  int renders = 0;
  std::vector<std::string> dialogs;
  std::deque<std::string> dialogAnswers;
  std::function<void()> onDialog;
};

// The whole main window's tests: messages recorded instead of shown, no command line, the
// program's files as in a build, the input/output dialog answered "Next". With
// QUILO_SCREENSHOT_DIR set, Shot saves a widget there as a PNG picture.
class WholeMainFixture : public ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    previous_ = SetDialogPresenter(&presenter_);
    CommandLineArguments() = {};
    SetReleaseFileMode(false);
    TinputEdit::TestModal = [](TinputEdit &) { return QDialog::Accepted; };
  }
  void TearDown() override {
    TinputEdit::TestModal = nullptr;
    SetDialogPresenter(previous_);
    ProgramFolderFixture::TearDown();
  }
  static void Shot(QWidget *w, const std::string &name) {
    const QByteArray dir = qgetenv("QUILO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(name) + ".png");
  }

  SilentPresenter presenter_;
  DialogPresenter *previous_ = nullptr;
};

// A main window of the test's own on top of WholeMainFixture, made when the test asks and gone
// before the fixture's tear-down.
template <class Main = QuietMain>
class MainWindowFixtureOf : public WholeMainFixture {
 protected:
  void TearDown() override {
    w.reset();
    main = nullptr;
    WholeMainFixture::TearDown();
  }
  void MakeWindow(bool toolWindows = false) { w = MakeMainWindow<Main>(toolWindows); }
  void ShowWindow() { ShowMainWindow(*w); }
  // A left-button press or release at a place of the main canvas.
  static void CanvasMouse(QEvent::Type type, QPoint at) {
    QWidget *canvas = MainCanvas();
    QMouseEvent e(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &e);
  }
  static void ClickCanvas(QPoint at) {
    CanvasMouse(QEvent::MouseButtonPress, at);
    CanvasMouse(QEvent::MouseButtonRelease, at);
  }

  std::unique_ptr<Main> w;
};

using MainWindowFixture = MainWindowFixtureOf<>;

// The start of the main window from the test's settings files: each test begins with the default
// block colours and theme and leaves the default theme behind.
class SettingsFixture : public WholeMainFixture {
 protected:
  void SetUp() override {
    WholeMainFixture::SetUp();
    KolorWypelnienia = 0xBBFFFF;
    KolorObrysu = 0;
    SwitchTheme("Default");
  }
  void TearDown() override {
    main = nullptr;
    SwitchTheme("Default");
    WholeMainFixture::TearDown();
  }
  // Start-up as far as the layout: creation, settings, layout.
  template <class Main>
  std::unique_ptr<Tmain> StartAs() {
    std::unique_ptr<Tmain> w = std::make_unique<Main>();
    main = w.get();
    w->FormCreate();
    w->LoadWindowLayout();
    return w;
  }
  // The settings file with these values, in this order.
  void WriteSettings(const std::vector<std::pair<std::string, Variant>> &values) {
    TConfig c(File("vxset.dat"));
    for (const auto &[k, v] : values) c.SetValue(k, v);
    ASSERT_TRUE(c.SaveToFile());
  }
};

// The squares loop, s := sum of i*i for i = 1..3, at the given places: the start and the end
// 100 wide, the others 160, all 50 high, in the default fill.
inline TBlockArray SquaresLoop(const std::array<int32_t, 5> &xs, const std::array<int32_t, 5> &ys) {
  TBlockArray blocks = testing_support::Loop("s:=0\r\ni:=1", "i<=3", "s:=s+i*i\r\ni:=i+1");
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].X = xs[i];
    blocks[i].Y = ys[i];
    blocks[i].Width = i == 0 || i == 4 ? 100 : 160;
    blocks[i].Height = 50;
    blocks[i].Styl.KolorWypelnienia = 0xBBFFFF;
    blocks[i].Styl.NazwaCzcionki = "Arial";
    blocks[i].Styl.RozmiarCzcionki = 10;
  }
  return blocks;
}

}  // namespace quilo::test
