// The main window's ways of ending without the user's Quit: the copies kept for a crash and
// offered at the next start, TERM, HUP and INT, and the desktop session's logout.
#include "workbench/mainwindow/Ending.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "language/text/Cp1250.h"
#include "platform/ProgramFolder.h"
#include "workbench/analysis/AnalysisPanel.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/RunController.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

namespace {

// Often enough that a crash loses only the last seconds, seldom enough to cost nothing.
constexpr int kKeepIntervalMs = 2000;
constexpr int kStopIntervalMs = 50;

constexpr const char *kWrittenTo = "Documents with unsaved changes were written to:";
constexpr const char *kNoCopy = "No recovery copy could be written of:";
constexpr const char *kCannotKeep = "Recovery copies cannot be kept after a crash: the folder";
// A message that names more would outgrow the screen.
constexpr size_t kNamedCopies = 10;
constexpr size_t kNamedFolders = 5;

class QtSessionEnd : public Tmain::TSessionEnd {
 public:
  explicit QtSessionEnd(QSessionManager &manager) : manager_(manager) {}
  bool AllowsInteraction() override { return manager_.allowsInteraction(); }
  void Cancel() override { manager_.cancel(); }
  void Release() override { manager_.release(); }

 private:
  QSessionManager &manager_;
};

// The session manager's end of the program arrives as a Quit to the application, which would
// close the window and ask again what the session asked already.
class SessionQuitFilter : public QObject {
 public:
  SessionQuitFilter(QObject *parent, std::function<bool()> onQuit) : QObject(parent), onQuit_(std::move(onQuit)) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    return event->type() == QEvent::Quit && watched == QCoreApplication::instance() && onQuit_();
  }

 private:
  std::function<bool()> onQuit_;
};

}  // namespace

std::string RecoveryFallbackFolder() {
  const std::string state = UserStateFolder();
  return state.empty() ? std::string() : KeptCopiesFolder(state);
}

void SplitRecoveryCopies(const std::vector<TRecoveryCopy> &copies, std::vector<TOfferedCopy> &written,
                         std::vector<std::string> &missed) {
  for (const TRecoveryCopy &copy : copies) {
    if (copy.Path.empty())
      missed.push_back(copy.Document);
    else
      written.push_back({copy.Path, copy.Source});
  }
}

std::string RecoveryCopiesText(const std::vector<TOfferedCopy> &written, const std::vector<std::string> &missed) {
  std::string text;
  if (!written.empty()) {
    text = kWrittenTo;
    const size_t named = std::min(written.size(), kNamedCopies);
    for (size_t i = 0; i < named; ++i) {
      const TOfferedCopy &copy = written[i];
      std::string line = copy.Path;
      if (copy.Source.empty())
        line += " (never saved)";
      else if (copy.Source[0] == '/')
        line += " (from " + copy.Source + ")";
      text += "\r\n" + Utf8ToCp1250(line);
    }
    // The rest by folder, in the order they come.
    std::vector<std::pair<std::string, size_t>> folders;
    for (size_t i = named; i < written.size(); ++i) {
      const std::string folder = std::filesystem::path(written[i].Path).parent_path().string();
      auto found = std::find_if(folders.begin(), folders.end(), [&](const auto &f) { return f.first == folder; });
      if (found == folders.end())
        folders.emplace_back(folder, 1);
      else
        ++found->second;
    }
    size_t elsewhere = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
      if (i < kNamedFolders)
        text += "\r\n" + Utf8ToCp1250("and " + std::to_string(folders[i].second) + " more in " + folders[i].first);
      else
        elsewhere += folders[i].second;
    }
    if (elsewhere) text += "\r\nand " + std::to_string(elsewhere) + " more in other folders";
  }
  if (!missed.empty()) {
    if (!text.empty()) text += "\r\n\r\n";
    text += kNoCopy;
    for (const std::string &document : missed) text += "\r\n" + Utf8ToCp1250(document);
  }
  return text;
}

std::string UnusableStateText(const std::string &folder, const std::string &reason) {
  return Utf8ToCp1250(std::string(kCannotKeep) + "\r\n" + folder + "\r\ncannot be used (" + reason + ").");
}

void Tmain::StartRecovery() {
  if (recovery_) return;
  recovery_ = std::make_unique<TRecoverySession>(UserStateFolder());
  recovered_ = recovery_->Start();
  recoveryTimer_ = new QTimer(this);
  recoveryTimer_->setObjectName("RecoveryTimer");
  recoveryTimer_->setInterval(kKeepIntervalMs);
  connect(recoveryTimer_, &QTimer::timeout, this, &Tmain::KeepRecoveryCopies);
  if (recovery_->Active()) recoveryTimer_->start();
  // A saved or closed document's copy goes at once (these run after the actions' own handlers).
  for (QAction *action : {ActionZapiszPlik, ActionZapiszJako, ActionZamknijPlikZAlgorytmem})
    connect(action, &QAction::triggered, this, &Tmain::KeepRecoveryCopies);

  connect(
      qGuiApp, &QGuiApplication::commitDataRequest, this,
      [this](QSessionManager &manager) {
        QtSessionEnd session(manager);
        CommitSessionData(session);
      },
      Qt::DirectConnection);
  sessionQuitFilter_ = new SessionQuitFilter(this, [this] {
    if (!sessionAsked_ || ending_ || !isVisible()) return false;
    EndWithoutQuestions(0);
    return true;
  });
  QCoreApplication::instance()->installEventFilter(sessionQuitFilter_);
}

void Tmain::EndRecovery() {
  if (recoveryTimer_) recoveryTimer_->stop();
  if (sessionQuitFilter_) QCoreApplication::instance()->removeEventFilter(sessionQuitFilter_);
  // A document that got no recovery copy keeps its kept copy for the next start.
  if (recovery_) recovery_->End(copiesMissed_);
}

void Tmain::KeepRecoveryCopies() {
  if (recovery_ && !ending_) recovery_->Keep(Documents);
}

void Tmain::OfferRecoveredCopies() {
  const std::vector<TOfferedCopy> copies = std::move(recovered_);
  recovered_.clear();
  if (!copies.empty()) {
    const int answer = ShowInfoMessage("Recovery copies", RecoveryCopiesText(copies, {}));
    // A message the end of the program took away was not read: the next start names them again.
    if (answer == drOk && !ending_ && recovery_) recovery_->Shown(copies);
  }
  if (recovery_ && !recovery_->UnusableFolder().empty() && !ending_ && !stateFolderTold_) {
    stateFolderTold_ = true;
    ShowInfoMessage("Recovery copies", UnusableStateText(recovery_->UnusableFolder(), recovery_->UnusableReason()));
  }
}

void Tmain::WriteCopiesUnasked() {
  std::vector<TRecoveryCopy> copies;
  try {
    copies = WriteRecoveryCopies(Documents, ProgramFolder(), RecoveryFallbackFolder(),
                                 [this](int32_t id, const TSnapshot &content) {
                                   const auto settled = settled_.find(id);
                                   return settled != settled_.end() && settled->second == content;
                                 });
  } catch (...) {
    copiesMissed_ = true;
    return;
  }
  if (copies.empty()) return;
  std::vector<TOfferedCopy> written;
  std::vector<std::string> missed;
  SplitRecoveryCopies(copies, written, missed);
  for (const TRecoveryCopy &copy : copies)
    if (!copy.Path.empty()) settled_[copy.Id] = copy.Content;
  copiesMissed_ = copiesMissed_ || !missed.empty();
  // Nobody may be there to read a message: the terminal hears it now, the next start names them.
  const std::string text = Cp1250ToUtf8(RecoveryCopiesText(written, missed));
  std::string line;
  for (const char c : text)
    if (c != '\r') line += c;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  // Not listed for the next start (the state folder is gone or full): the kept copies stay for it.
  if (!recovery_ || !recovery_->Announce(written)) {
    copiesMissed_ = true;
    if (recovery_) recovery_->Keep(Documents);
  }
}

void Tmain::EndBySignal(int signal) { EndWithoutQuestions(128 + signal); }

void Tmain::EndWithoutQuestions(int endCode) {
  if (ending_) return;
  ending_ = true;
  if (recoveryTimer_) recoveryTimer_->stop();
  WriteCopiesUnasked();
  // What could keep the loops turning: the run's steps and a value awaited in the console, also
  // ones that begin after this. Modal windows end with the loops.
  const auto stopWhatTurns = [this] {
    if (run && run->Kompilator.Running) ActionZakonczWykonywanieExecute();
    if (code) code->EndConsoleInput();
  };
  auto *stopper = new QTimer(this);
  stopper->setInterval(kStopIntervalMs);
  connect(stopper, &QTimer::timeout, this, stopWhatTurns);
  stopper->start();
  stopWhatTurns();
  endCode_ = endCode;
  TerminateApplication();
}

void Tmain::CommitSessionData(TSessionEnd &session) {
  if (ending_) return;
  if (!session.AllowsInteraction()) {
    sessionAsked_ = true;
    WriteCopiesUnasked();
    return;
  }
  if (!FormCloseQuery()) {
    session.Cancel();
  } else {
    sessionAsked_ = true;
    // What the user chose not to save needs no copy when the session ends the program.
    for (int index = 1; index <= static_cast<int>(Documents.OtwartePliki.size()); ++index) {
      TSnapshot content;
      if (Documents.DocumentIsModified(index) && RecoveryContent(Documents, index, content))
        settled_[Documents.OtwartePliki[static_cast<size_t>(index - 1)].Id] = std::move(content);
    }
  }
  session.Release();
}

}  // namespace quilo
