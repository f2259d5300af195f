#include "workbench/mainwindow/Startup.h"

#include <QApplication>
#include <QMetaObject>
#include <QScreen>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/ProgramFolder.h"
#include "workbench/mainwindow/EndSignals.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/VersionInfo.h"

namespace quilo {

namespace {
bool releaseFileMode = false;
}  // namespace

QStringList &CommandLineArguments() {
  static QStringList arguments;
  return arguments;
}

bool ReleaseFileMode() { return releaseFileMode; }
void SetReleaseFileMode(bool on) { releaseFileMode = on; }

QString &ApplicationTitle() {
  static QString title;
  return title;
}

void WriteReleaseFile() {
  const std::string path = ProgramFile("release");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string version = ProgramFileVersion();
  out.write(version.data(), std::streamsize(version.size()));
  out.close();
  if (!out) throw std::runtime_error("Cannot write the file " + path);
}

bool CheckVersionSwitch() {
  const QStringList &args = CommandLineArguments();
  if (args.isEmpty() || args.first() != "/wersja") return false;
  SetReleaseFileMode(true);
  WriteReleaseFile();
  // Leaves the loop at its first turn without closing the windows through the user.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  return true;
}

int RunProgram(const QStringList &arguments, const std::function<Tmain *()> &makeMain) {
  ApplicationTitle() = "Vorlanix";
  CommandLineArguments() = arguments;
  SetReleaseFileMode(false);

  std::unique_ptr<TVersionInfo> versionInfo =
      std::make_unique<TVersionInfo>(QCoreApplication::applicationFilePath().toStdString());
  VersionInfo = versionInfo.get();

  try {
    CheckVersionSwitch();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    VersionInfo = nullptr;
    return 1;
  }

  std::unique_ptr<Tmain> window(makeMain ? makeMain() : new Tmain);
  main = window.get();
  // TERM, HUP and INT from here on end the program in order, from the loop.
  TEndSignals endSignals([&window](int signal) {
    if (window) window->EndBySignal(signal);
  });
  window->FormCreate();
  window->CreateToolWindows();
  window->LoadWindowLayout();
  if (!window->CommandLineFile.isEmpty()) window->OpenAlgorithmFile(window->CommandLineFile);
  window->UpdateDocumentTitle();
  if (!ReleaseFileMode()) window->StartRecovery();

  // Maximised; the geometry also holds where no window manager maximises.
  if (const QScreen *screen = window->screen()) window->setGeometry(screen->availableGeometry());
  window->showMaximized();
  // A modal message shown while the windows were made ran the quit request in its own loop;
  // the main loop must still end at its first turn.
  std::unique_ptr<QObject> quitRequest;
  if (ReleaseFileMode()) {
    quitRequest = std::make_unique<QObject>();
    QMetaObject::invokeMethod(
        quitRequest.get(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
  // An end asked for in a loop before this one (a signal while a message was shown) holds, and so
  // does one asked for while a question was open, whatever the question's own end then asks.
  int result = window->EndRequested() ? window->EndCode() : QApplication::exec();
  if (window->EndRequested()) result = window->EndCode();
  quitRequest.reset();

  window->EndRecovery();
  // Documents and settings are done with: a library that never comes back from its finish must
  // not keep the program running unseen.
  window->FinishExtensions(result);
  window->FormDestroy();
  window.reset();
  main = nullptr;
  VersionInfo = nullptr;
  return result;
}

}  // namespace quilo
