#include "platform/Registry.h"

#include <QSettings>

namespace quilo {

bool RegistryKey::WriteString(const QString &name, const QString &value) const {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Orvenda", "VX");
  if (settings.status() != QSettings::NoError) return false;
  settings.beginGroup(group_);
  settings.setValue(name, value);
  settings.endGroup();
  settings.sync();
  return settings.status() == QSettings::NoError;
}

bool RegistryKey::ReadString(const QString &name, QString &value) const {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Orvenda", "VX");
  settings.sync();
  if (settings.status() != QSettings::NoError) return false;
  settings.beginGroup(group_);
  const QVariant stored = settings.value(name);
  settings.endGroup();
  value = stored.isValid() ? stored.toString() : QString();
  return true;
}

}  // namespace quilo
