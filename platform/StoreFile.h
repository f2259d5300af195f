// What the program and its installer look at before Qt opens the settings store or its lock. Only
// inline code: the installer, which does not link the platform layer, judges the store by it too.
#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QLockFile>
#include <QString>
#include <chrono>

#include "platform/Registry.h"

namespace quilo {

// Missing (Qt makes it), or a regular file of at most kMaxRegistryFileBytes: Qt's open of a FIFO
// blocks, and it reads a huge file whole. Without followLinks a link is no such file. Any other
// failure to look at it is left to Qt, which reads such a file as empty and fails to write it.
inline bool SaneStoreFile(const QString &path, bool followLinks) {
  struct stat st;
  const QByteArray name = QFile::encodeName(path);
  if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) return true;
  return S_ISREG(st.st_mode) && st.st_size <= kMaxRegistryFileBytes;
}

// Takes the store's lock, waiting a bounded time for another writer; false when it stays taken or
// its file is no lock file at all (QLockFile reads a lock it cannot make, and the read of a FIFO
// blocks). A lock that cannot be made at all (the folder is missing or read-only) is left to Qt,
// which then makes the folder, or writes nothing and reports it.
inline bool TakeStoreLock(QLockFile &lock, bool followLinks, std::chrono::milliseconds wait) {
  if (!SaneStoreFile(lock.fileName(), followLinks)) return false;
  return lock.tryLock(wait) || lock.error() != QLockFile::LockFailedError;
}

}  // namespace quilo
