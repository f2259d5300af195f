#include "installer/setup/SetupStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "installer/setup/Background.h"
#include "installer/setup/MessageBox.h"
#include "installer/setup/SetupForms.h"

namespace quilo {

namespace {

QString XdgFolder(const char *variable, const char *fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::cleanPath(HomeFolder() + QLatin1Char('/') + QLatin1String(fallback));
}

// Qt writes the store through links; a link in the place of the store's folder or file counts as
// a store that cannot be written, so nothing goes outside the configuration folder.
bool StoreWithoutLinks() {
  for (const QString &path : {ConfigHome() + "/Orvenda", SettingsFile()}) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
  }
  return true;
}

// The store is opened by its file each time, so a change of $XDG_CONFIG_HOME takes effect.
bool WriteValue(const QString &group, const QString &name, const QString &value) {
  if (!StoreWithoutLinks()) return false;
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
  if (!StoreWithoutLinks()) return false;
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return false;
  settings.remove(group);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

QString SettingsValue(const QString &group, const QString &name) {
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
