// The program's registry key, kept with QSettings in the user's configuration.
#pragma once

#include <QString>
#include <chrono>

namespace quilo {

// The store holds a few short values; a larger file is damaged and counts as unreadable.
inline constexpr qint64 kMaxRegistryFileBytes = qint64(1) << 20;
// Another program writing the store holds its lock for a moment; a lock held longer than this
// (a stale one that cannot be removed, a folder in its place) counts as a failed write.
inline constexpr std::chrono::milliseconds kRegistryLockWait{2000};

// "Orvenda/VX.conf" in the folder set below, by default the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config).
QString RegistryFile();
// Another folder for the store (tests); empty restores the default.
void SetRegistryFolder(const QString &folder);

// One group of string values under organisation "Orvenda", application "VX". The file is read
// only when it is missing or a regular file of at most kMaxRegistryFileBytes: a FIFO would block
// the read, a huge file exhaust the memory.
class RegistryKey {
 public:
  explicit RegistryKey(QString group, std::chrono::milliseconds lockWait = kRegistryLockWait)
      : group_(std::move(group)), lockWait_(lockWait) {}

  // False when the value could not be stored, also when the store's lock stays taken.
  bool WriteString(const QString &name, const QString &value) const;
  // A missing value reads as empty. False on an access or format error; value is then untouched.
  bool ReadString(const QString &name, QString &value) const;

 private:
  QString group_;
  std::chrono::milliseconds lockWait_;
};

}  // namespace quilo
