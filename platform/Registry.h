// The program's registry key, kept with QSettings in the user's configuration.
#pragma once

#include <QString>

namespace quilo {

// One group of string values under organisation "Orvenda", application "VX".
class RegistryKey {
 public:
  explicit RegistryKey(QString group) : group_(std::move(group)) {}

  // False when the value could not be stored.
  bool WriteString(const QString &name, const QString &value) const;
  // A missing value reads as empty. False on an access or format error; value is then untouched.
  bool ReadString(const QString &name, QString &value) const;

 private:
  QString group_;
};

}  // namespace quilo
