// Set-up of the start-up room's tests: the program's own application class (offscreen), a
// temporary program folder with a private registry, and a small HTTP server on loopback.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/ProgramFolder.h"
#include "tests/support/ProgramFolderFixture.h"
#include "workbench/app/ErrorReport.h"

namespace quilo::test {

inline QApplication &EnsureQuiloApplication() {
  static int argc = 1;
  static char name[] = "workbench_app_tests";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    static TQuiloApplication *app = new TQuiloApplication(argc, argv);
    (void)app;
  }
  return *qApp;
}

class AppFolderFixture : public ProgramFolderFixtureOf<EnsureQuiloApplication> {};

// Answers GET requests by path on 127.0.0.1; a path with no answer set gets 404. Records the
// request lines. Runs in the thread that made it, so callers that block must run elsewhere.
class FakeHttpServer : public QObject {
 public:
  struct Answer {
    int Status = 200;
    QByteArray Body;
    bool Silent = false;  // accepts the connection and never answers
  };

  FakeHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
  }
  QString Host() const { return QString("127.0.0.1:%1").arg(server_.serverPort()); }
  void Set(const QString &path, Answer answer) { answers_[path] = std::move(answer); }
  std::vector<QByteArray> Requests() const { return requests_; }
  int Count() const { return int(requests_.size()); }

 private:
  void Accept() {
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    }
  }
  void Read(QTcpSocket *socket) {
    QByteArray &buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
    requests_.push_back(line);
    const QList<QByteArray> parts = line.split(' ');
    const QString path = parts.size() > 1 ? QString::fromLatin1(parts[1]).section('?', 0, 0) : QString();
    auto it = answers_.find(path);
    Answer answer = it == answers_.end() ? Answer{404, "not here", false} : it->second;
    if (answer.Silent) return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.Status) + (answer.Status == 200 ? " OK" : " Error") +
                       "\r\nContent-Length: " + QByteArray::number(answer.Body.size()) +
                       "\r\nConnection: close\r\n\r\n" + answer.Body;
    socket->write(reply);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  std::map<QString, Answer> answers_;
  std::map<QTcpSocket *, QByteArray> buffers_;
  std::vector<QByteArray> requests_;
};

// Runs work on another thread while this one keeps serving events; returns its result.
template <typename T>
T RunBesideEvents(std::function<T()> work, int limitMs = 20000) {
  T result{};
  std::atomic<bool> done{false};
  QThread *thread = QThread::create([&] {
    result = work();
    done = true;
  });
  thread->start();
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  thread->wait();
  delete thread;
  return result;
}

// The program copied into the folder and started in its "/wersja" mode: it makes and shows its
// windows, paints them and ends at the first turn of its loop. Its settings store lies in the
// folder's "config"; inChild runs in the child just before the program (limits).
struct ReleaseModeRun {
  bool ended = false;  // by itself, within the wait
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
  std::string errors;
};

inline ReleaseModeRun RunInReleaseMode(const std::filesystem::path &folder, const std::function<void()> &inChild = {}) {
  const std::filesystem::path program = folder / "Quilo";
  std::filesystem::copy_file(std::filesystem::path(QUILO_BIN_DIR) / "Quilo", program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  QProcess quilo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("QUILO_PROGRAM_DIR");
  quilo.setProcessEnvironment(env);
  if (inChild) quilo.setChildProcessModifier(inChild);
  quilo.start(QString::fromStdString(program.string()), {"/wersja"});
  ReleaseModeRun run;
  if (!quilo.waitForStarted()) return run;
  run.ended = quilo.waitForFinished(120000);
  run.status = quilo.exitStatus();
  run.exitCode = quilo.exitCode();
  run.errors = quilo.readAllStandardError().toStdString();
  return run;
}

// Serves events until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()> &condition, int limitMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

}  // namespace quilo::test
