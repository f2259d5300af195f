// The main window's handling of an unexpected error: the report, the recovery copies, the end.
#include <QCursor>
#include <QCoreApplication>

#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "workbench/app/ErrorReport.h"
#include "workbench/document/RecoveryCopies.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/RunController.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/ModalRunner.h"

namespace quilo {

void Tmain::ApplicationEvents1Exception(QObject *Sender, const TExceptionInfo &E) {
  const QString senderClass = Sender ? QString::fromLatin1(Sender->metaObject()->className()) : QString();
  const QString report = ErrorReportHead(E, senderClass, QCursor::pos());
  if (E.OutOfMemory) {
    SendUsageStatistic("Error", report, false);
    ShowInfoMessage("Not enough memory", "Program will shut down now, due to lack of memory");
    SaveRecoveryCopies();
    TerminateApplication();
    return;
  }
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
  std::vector<std::string> copies;
  try {
    copies = WriteRecoveryCopies(Documents, ProgramFolder());
  } catch (...) {
    return copies;
  }
  if (!copies.empty()) {
    std::string text = "Documents with unsaved changes were written to:";
    for (const std::string &path : copies) text += "\r\n" + Utf8ToCp1250(path);
    ShowInfoMessage("Recovery copies", text);
  }
  return copies;
}

void Tmain::TerminateApplication() { QCoreApplication::exit(0); }

}  // namespace quilo
