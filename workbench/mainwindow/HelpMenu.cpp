// The Help menu: the manual that ships in the program's "Help" folder, the About box, the
// program's website; and the program's contact with its host (version check, usage statistics).
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>

#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "workbench/app/AboutWindow.h"
#include "workbench/app/ExternalLinks.h"
#include "workbench/app/VersionCheck.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/services/VersionInfo.h"

namespace quilo {

namespace {

constexpr int kStatisticsTimeoutMs = 15000;

}  // namespace

QString ManualPath() { return QString::fromStdString(ProgramFile("Help/Quilo 1.1.02.pdf")); }

void Tmain::ActionPomocExecute() { OpenExternalUrl(QUrl::fromLocalFile(ManualPath())); }

void Tmain::Oprogramie1Click() { OpenAboutBox("Normalne otwarcie"); }

void Tmain::ShowStartupAbout() { OpenAboutBox("Open when program starting"); }

void Tmain::OpenAboutBox(const QString &statisticData) {
  Tinfo info(*this);
  info.Label1->setText(kProgramTitle);
  SendUsageStatistic("ABOUT", statisticData, false);
  RunModal(info);
}

void Tmain::StartUpdateCheck() {
  const QString host = WebHost;
  const std::string folder = ProgramFolder();
  const std::string fileVersion = ProgramFileVersion();
  auto newer = std::make_shared<std::atomic<bool>>(false);
  // The thread shares nothing with the windows: its one result reaches this thread through
  // the queued finished signal, which is dropped if the window is gone by then.
  QThread *thread = QThread::create([host, folder, fileVersion, newer] {
    newer->store(UpdateCheck(host, folder, fileVersion));
  });
  UpdateThread = thread;
  connect(thread, &QThread::finished, this, [this, newer] {
    UpdateThread = nullptr;
    if (newer->load()) Aktualizacja->start();
  });
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

void Tmain::AktualizacjaTimer() {
  Aktualizacja->stop();
  SendUsageStatistic("UPDATE", FromCp1250(ProgramFileVersion()), false);
  if (AskYesNo("New version",
               "A new version of Quilo is available. would you like to open a web page containing the newest "
               "version?",
               2) == drYes)
    ActionWWW->trigger();
}

void Tmain::ActionWWWExecute() {
  SendUsageStatistic("WWW", "Program website", false);
  const QUrl url = WebHostUrl(WebHost, "/Quilo/index.htm");
  if (!url.isEmpty()) OpenExternalUrl(url);
}

void Tmain::SendUsageStatistic(const QString &Action, const QString &Data, bool Force) {
  if (!PilotMode && !Force) return;
  const QUrl url = StatisticsUrl(WebHost, VersionLabel, Action, Data, UserId);
  if (url.isEmpty() || !StatisticsBrowser) return;
  QNetworkRequest request(url);
  request.setTransferTimeout(kStatisticsTimeoutMs);
  QNetworkReply *reply = StatisticsBrowser->get(request);
  // The answer is not read.
  connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

}  // namespace quilo
