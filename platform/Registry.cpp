#include "platform/Registry.h"

#include <sys/stat.h>

#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>

namespace quilo {

namespace {

QString &Folder() {
  static QString folder;
  return folder;
}

// Missing (Qt creates it on the first write), or a regular file of a sane size. Any other failure
// to look at it is left to Qt, which reads such a file as empty and fails to write it.
bool UsableStore(const QString &file) {
  struct stat st;
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return true;
  return S_ISREG(st.st_mode) && st.st_size <= kMaxRegistryFileBytes;
}

// Qt's sync waits for the store's lock without end. Wait for it here for a bounded time, then let
// it go for Qt to take: only a writer that comes in between can make Qt wait, as long as it writes.
bool LockCanBeTaken(const QString &file, std::chrono::milliseconds wait) {
  // QLockFile reads a lock it cannot make, and the read of a FIFO blocks: a lock file that is no
  // regular file of a lock's size keeps the store unwritable.
  const QString lockFile = file + ".lock";
  struct stat st;
  if (::stat(QFile::encodeName(lockFile).constData(), &st) == 0 &&
      (!S_ISREG(st.st_mode) || st.st_size > kMaxRegistryFileBytes))
    return false;
  QLockFile lock(lockFile);
  if (lock.tryLock(wait)) return true;
  // No lock file can be made at all (the folder is missing or read-only): Qt then makes the
  // folder, or writes nothing and reports it.
  return lock.error() != QLockFile::LockFailedError;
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
