// The main window's handling of an unexpected error: the report, the recovery copies, the end.
#include <QCursor>
#include <QCoreApplication>

#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "workbench/app/ErrorReport.h"
#include "workbench/document/RecoveryCopies.h"
#include "workbench/mainwindow/Ending.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/RunController.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/ModalRunner.h"

namespace quilo {

namespace {
// The exit status of an end for lack of memory: it is no success.
constexpr int kOutOfMemoryEnd = 1;
}  // namespace

void Tmain::ApplicationEvents1Exception(QObject *Sender, const TExceptionInfo &E) {
  if (E.OutOfMemory) {
    if (endCode_ == 0) endCode_ = kOutOfMemoryEnd;
    // With so little memory each step may fail in turn; the program ends whatever they manage.
    try {
      const QString senderClass = Sender ? QString::fromLatin1(Sender->metaObject()->className()) : QString();
      SendUsageStatistic("Error", ErrorReportHead(E, senderClass, QCursor::pos()), false);
    } catch (...) {
    }
    try {
      ShowInfoMessage("Not enough memory", "Program will shut down now, due to lack of memory");
    } catch (...) {
    }
    try {
      SaveRecoveryCopies();
    } catch (...) {
    }
    TerminateApplication();
    return;
  }
  const QString senderClass = Sender ? QString::fromLatin1(Sender->metaObject()->className()) : QString();
  const QString report = ErrorReportHead(E, senderClass, QCursor::pos());
  QString dump;
  try {
    if (run && !run->Kompilator.IsEmpty()) dump = FromCp1250(BlockDump(Documents.Bloki));
  } catch (...) {
    dump.clear();
  }
  SendUsageStatistic("Error", report + dump, false);
  TBladForm form(this);
  if (RunModal(form) != mrIgnore) {
    SaveRecoveryCopies();
    TerminateApplication();
  }
}

std::vector<std::string> Tmain::SaveRecoveryCopies() {
  std::vector<TRecoveryCopy> copies;
  try {
    copies = WriteRecoveryCopies(Documents, ProgramFolder(), RecoveryFallbackFolder());
  } catch (...) {
    return {};
  }
  std::vector<TOfferedCopy> written;
  std::vector<std::string> missed, paths;
  SplitRecoveryCopies(copies, written, missed);
  copiesMissed_ = copiesMissed_ || !missed.empty();
  if (!copies.empty()) ShowInfoMessage("Recovery copies", RecoveryCopiesText(written, missed));
  for (const TOfferedCopy &copy : written) paths.push_back(copy.Path);
  return paths;
}

void Tmain::TerminateApplication() {
  endRequested_ = true;
  QCoreApplication::exit(endCode_);
}

}  // namespace quilo
