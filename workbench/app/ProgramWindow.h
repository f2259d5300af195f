// What the About box and the error report need of the program's main window.
#pragma once

#include <QString>

class QObject;
class QWidget;

namespace quilo {

struct TExceptionInfo;

struct TProgramWindow {
  // The window the dialogs open over.
  virtual QWidget *ProgramWidget() = 0;
  // The web host setting, the user's id and the version label of the statistics.
  virtual QString ProgramWebHost() const = 0;
  virtual QString ProgramUserId() const = 0;
  virtual QString ProgramVersionLabel() const = 0;
  virtual bool WriteRegistryValue(const QString &Name, const QString &Value) = 0;
  virtual bool Pilot() const = 0;
  virtual void SetPilot(bool value) = 0;
  virtual void SendUsageStatistic(const QString &Action, const QString &Data, bool Force) = 0;
  // The handler of an exception that escaped an event handler.
  virtual void ApplicationEvents1Exception(QObject *Sender, const TExceptionInfo &E) = 0;

 protected:
  ~TProgramWindow() = default;
};

}  // namespace quilo
