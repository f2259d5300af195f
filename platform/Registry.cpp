#include "platform/Registry.h"

#include <QSettings>
#include <QStandardPaths>

#include "platform/StoreFile.h"

namespace quilo {

namespace {

QString &Folder() {
  static QString folder;
  return folder;
}

// The store is followed through a link, as Qt follows it.
bool UsableStore(const QString &file) { return SaneStoreFile(file, true); }

// Qt's sync waits for the store's lock without end. Wait for it here for a bounded time, then let
// it go for Qt to take: only a writer that comes in between can make Qt wait, as long as it writes.
bool LockCanBeTaken(const QString &file, std::chrono::milliseconds wait) {
  QLockFile lock(file + ".lock");
  return TakeStoreLock(lock, true, wait);
}

}  // namespace

QString RegistryFile() {
  QString folder = Folder();
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return folder + "/Orvenda/VX.conf";
}

void SetRegistryFolder(const QString &folder) { Folder() = folder; }

bool RegistryKey::WriteString(const QString &name, const QString &value) const {
  const QString file = RegistryFile();
  if (!UsableStore(file) || !LockCanBeTaken(file, lockWait_)) return false;
  QSettings settings(file, QSettings::NativeFormat);
  if (settings.status() != QSettings::NoError) return false;
  settings.beginGroup(group_);
  settings.setValue(name, value);
  settings.endGroup();
  settings.sync();
  return settings.status() == QSettings::NoError;
}

bool RegistryKey::ReadString(const QString &name, QString &value) const {
  const QString file = RegistryFile();
  if (!UsableStore(file)) return false;
  QSettings settings(file, QSettings::NativeFormat);
  if (settings.status() != QSettings::NoError) return false;
  settings.beginGroup(group_);
  const QVariant stored = settings.value(name);
  settings.endGroup();
  value = stored.isValid() ? stored.toString() : QString();
  return true;
}

}  // namespace quilo
