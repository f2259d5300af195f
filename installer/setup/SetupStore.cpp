#include "installer/setup/SetupStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <string>

#include "installer/setup/Background.h"
#include "installer/setup/MessageBox.h"
#include "installer/setup/SetupForms.h"
// Inline only: the platform layer is not linked.
#include "platform/StoreFile.h"

namespace quilo {

namespace {

QString XdgFolder(const char *variable, const char *fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::cleanPath(HomeFolder() + QLatin1Char('/') + QLatin1String(fallback));
}

std::chrono::milliseconds &LockWait() {
  static std::chrono::milliseconds wait = kRegistryLockWait;
  return wait;
}

// Qt writes the store through links; a link in the place of the store's folder, file or lock
// counts as a store that cannot be written, so nothing goes outside the configuration folder.
constexpr bool kFollowLinks = false;

// Any other shape of the store counts as unreadable and unwritable too.
bool UsableStore() {
  struct stat st;
  const QByteArray folder = QFile::encodeName(ConfigHome() + "/Orvenda");
  if (::lstat(folder.constData(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
  return SaneStoreFile(SettingsFile(), kFollowLinks);
}

// Qt's write waits for the store's lock without end: it is taken here first and let go for Qt to
// take, so only a writer that comes in between can make Qt wait, as long as it writes.
bool StoreWritable() {
  if (!UsableStore()) return false;
  QLockFile lock(SettingsFile() + ".lock");
  return TakeStoreLock(lock, kFollowLinks, LockWait());
}

// The store is opened by its file each time, so a change of $XDG_CONFIG_HOME takes effect.
bool WriteValue(const QString &group, const QString &name, const QString &value) {
  if (!StoreWritable()) return false;
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return false;
  settings.beginGroup(group);
  settings.setValue(name, value);
  settings.endGroup();
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace

QString HomeFolder() { return QDir::homePath(); }
QString DataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
QString ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
QString SettingsFile() { return ConfigHome() + "/Orvenda/VX.conf"; }

QString UninstallGroup() { return QStringLiteral("Uninstall/VX") + kKeyVersion; }

void WriteSetupValue(const QString &Name, const QString &Value) {
  Tmain *main = Forms().main;
  if (main && main->RegistryWriteFailed) return;
  if (WriteValue(kProductGroup, Name, Value)) return;
  ShowInfoDialog("Information", "Setup haven`t enough permission to write to system registry.");
  if (main) main->RegistryWriteFailed = true;
}

void WriteUninstallValue(const QString &Name, const QString &Value) { WriteValue(UninstallGroup(), Name, Value); }

bool RemoveSettingsGroup(const QString &group) {
  if (!StoreWritable()) return false;
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return false;
  settings.remove(group);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

void RemoveSettingsLeftovers() {
  if (!UsableStore()) return;
  const QFileInfo store(SettingsFile());
  // Qt's writer holds this lock while its temporary copy exists; another program that holds it
  // longer than the wait keeps its copies.
  QLockFile lock(store.filePath() + ".lock");
  if (!TakeStoreLock(lock, kFollowLinks, LockWait()) || !lock.isLocked()) return;
  const int fd = ::open(QFile::encodeName(store.path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR *folder = ::fdopendir(fd);
  if (!folder) {
    ::close(fd);
    return;
  }
  const std::string prefix = QFile::encodeName(store.fileName()).toStdString() + '.';
  constexpr size_t kRandomLetters = 6;
  while (const dirent *entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kRandomLetters || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool letters = true;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
      const char c = name[i];
      letters = letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    }
    struct stat st;
    if (letters && ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      ::unlinkat(fd, name.c_str(), 0);
  }
  ::closedir(folder);
}

void SetSettingsLockWait(std::chrono::milliseconds wait) { LockWait() = wait; }

QString SettingsValue(const QString &group, const QString &name) {
  if (!UsableStore()) return QString();
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  return settings.value(group + '/' + name).toString();
}

bool IsSameFolder(const QString &a, const QString &b) {
  if (!QDir::isAbsolutePath(a) || !QDir::isAbsolutePath(b)) return false;
  struct stat first, second;
  if (::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QString DefaultInstallFolder() {
  return ::geteuid() == 0 ? QStringLiteral("/opt/Quilo") : QDir::cleanPath(HomeFolder() + "/.local/share/Quilo");
}

QString FallbackInstallFolder() {
  return ::geteuid() == 0 ? QStringLiteral("/usr/local/Quilo") : QDir::cleanPath(HomeFolder() + "/Quilo");
}

}  // namespace quilo
