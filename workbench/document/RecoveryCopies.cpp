#include "workbench/document/RecoveryCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>

#include "language/text/Cp1250.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/FileBytes.h"

namespace quilo {

namespace fs = std::filesystem;

namespace {

constexpr const char *kSessions = "sessions/";
constexpr const char *kKept = "recovery/";
constexpr const char *kLock = ".lock";
// The copies an end without questions wrote, separated by NUL (a file name may hold a line break).
constexpr const char *kAnnounced = "announced";
constexpr size_t kStemLimit = 180;  // bytes, so that the name with its additions stays below 255

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool EndsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The folder and the ones above it, private to the user where they are made.
bool MakeFolders(const std::string &folder) {
  std::string path;
  for (size_t at = 0; at < folder.size();) {
    size_t slash = folder.find('/', at + 1);
    if (slash == std::string::npos) slash = folder.size();
    path = folder.substr(0, slash);
    at = slash;
    if (path.empty() || path == "/") continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name for a file: no folder separators or control characters, cut at a character's start.
std::string SafeStem(std::string stem) {
  for (char &c : stem)
    if (c == '/' || static_cast<unsigned char>(c) < 32) c = '_';
  if (stem.size() > kStemLimit) {
    size_t cut = kStemLimit;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  if (stem.empty() || stem == "." || stem == "..") stem = "document";
  return stem;
}

std::string StemOf(const TOtwartePliki &doc) {
  if (!doc.FullPath.empty()) return SafeStem(fs::path(doc.FullPath).stem().string());
  return SafeStem(Cp1250ToUtf8(doc.Name));
}

// True when reopening would not give the content back: it differs from the document's file, or
// a document never saved is not empty.
bool NeedsCopy(const TOtwartePliki &doc, const TSnapshot &content, const TSnapshot &empty) {
  if (doc.FullPath.empty()) return content != empty;
  std::vector<uint8_t> onDisk;
  return !(ReadFileBytes(doc.FullPath, onDisk) && onDisk == content);
}

std::vector<std::string> FolderEntries(const std::string &folder) {
  std::vector<std::string> names;
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent *e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Changes when the file is written (a save), so a copy is looked at again though its content is not.
std::string FileStamp(const std::string &path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

bool IsFolder(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Written beside and renamed, without waiting for the disk: the copy has to outlive the program,
// not the machine, and typing must not wait for it.
bool WriteQuietly(const std::string &folder, const std::string &path, const TSnapshot &bytes) {
  const std::string temp = folder + ".writing";
  if (WriteFileBytes(temp, bytes) && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

// Takes over the folder of a program that did not end in order, unless its lock is still held.
void TakeOver(const std::string &sessions, const std::string &name, const std::string &keptFolder,
              std::vector<std::string> &offered) {
  const std::string lock = sessions + name + kLock;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  const std::string folder = sessions + name + "/";
  bool keepFolder = false;
  for (const std::string &entry : FolderEntries(folder)) {
    const std::string path = folder + entry;
    if (entry[0] == '.') {
      ::unlink(path.c_str());  // an interrupted write; the copy before it is whole
    } else if (entry == kAnnounced) {
      std::vector<uint8_t> list;
      if (!ReadFileBytes(path, list)) continue;
      std::string listed;
      for (size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != 0) {
          listed += static_cast<char>(list[i]);
          continue;
        }
        struct stat st;
        if (!listed.empty() && ::stat(listed.c_str(), &st) == 0) offered.push_back(listed);
        listed.clear();
      }
    } else if (EndsWith(entry, ".alg")) {
      // "<id>-<stem>.alg": kept under the document's own name.
      const std::string name = entry.substr(0, entry.size() - 4);
      const size_t dash = name.find('-');
      const std::string stem = dash == std::string::npos ? name : name.substr(dash + 1);
      const std::string target =
          MakeFolders(keptFolder) ? RecoveryCopyPath(keptFolder, SafeStem(stem)) : std::string();
      if (!target.empty() && ::rename(path.c_str(), target.c_str()) == 0) {
        offered.push_back(target);
      } else {
        offered.push_back(path);
        keepFolder = true;
      }
    } else {
      keepFolder = true;  // not ours to delete
    }
  }
  if (!keepFolder) {
    ::unlink((folder + kAnnounced).c_str());
    ::rmdir(folder.c_str());
    ::unlink(lock.c_str());
  }
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::string RecoveryCopyPath(const std::string &folder, const std::string &stem) {
  const std::string base = WithSlash(folder);
  for (int n = 1; n < 10000; ++n) {
    const std::string path = base + stem + ".recovered" + (n == 1 ? "" : "-" + std::to_string(n)) + ".alg";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return path;
  }
  return {};
}

std::string KeptCopiesFolder(const std::string &stateFolder) { return WithSlash(stateFolder) + kKept; }

bool RecoveryContent(const TWorkbenchState &state, int index, TSnapshot &bytes) {
  if (index < 1 || index > static_cast<int>(state.OtwartePliki.size())) return false;
  // Blocks that no longer fit the format leave the newest snapshot, the last state that does.
  if (index == state.ActiveDocument && EncodeAlgorithm(state.Bloki, state.VersionText, bytes, nullptr)) return true;
  const TOtwartePliki &doc = state.OtwartePliki[static_cast<size_t>(index - 1)];
  if (doc.UndoStack.empty()) return false;
  bytes = doc.UndoStack.front();
  return true;
}

std::vector<TRecoveryCopy> WriteRecoveryCopies(
    const TWorkbenchState &state, const std::string &programFolder, const std::string &fallbackFolder,
    const std::function<bool(int32_t id, const TSnapshot &content)> &settled) {
  std::vector<TRecoveryCopy> copies;
  TSnapshot empty;
  EncodeAlgorithm({}, state.VersionText, empty, nullptr);
  for (size_t i = 0; i < state.OtwartePliki.size(); ++i) {
    if (!state.DocumentIsModified(static_cast<int>(i) + 1)) continue;
    const TOtwartePliki &doc = state.OtwartePliki[i];
    TSnapshot bytes;
    if (!RecoveryContent(state, static_cast<int>(i) + 1, bytes)) continue;
    if (!NeedsCopy(doc, bytes, empty)) continue;
    if (settled && settled(doc.Id, bytes)) continue;
    TRecoveryCopy copy;
    copy.Id = doc.Id;
    copy.Content = bytes;
    copy.Document = doc.FullPath.empty() ? Cp1250ToUtf8(doc.Name) : doc.FullPath;
    const std::string own = doc.FullPath.empty() ? programFolder : fs::path(doc.FullPath).parent_path().string();
    std::vector<std::string> folders{own.empty() ? std::string(".") : own};
    if (!fallbackFolder.empty()) folders.push_back(fallbackFolder);
    const std::string stem = StemOf(doc);
    for (size_t f = 0; f < folders.size() && copy.Path.empty(); ++f) {
      if (f > 0 && !MakeFolders(folders[f])) break;
      const std::string path = RecoveryCopyPath(folders[f], stem);
      if (!path.empty() && ReplaceFileBytes(path, bytes)) copy.Path = path;
    }
    copies.push_back(std::move(copy));
  }
  return copies;
}

TRecoverySession::TRecoverySession(std::string stateFolder) : stateFolder_(WithSlash(std::move(stateFolder))) {}

TRecoverySession::~TRecoverySession() { End(); }

std::vector<std::string> TRecoverySession::Start() {
  std::vector<std::string> offered;
  if (Active() || stateFolder_.empty()) return offered;
  const std::string sessions = stateFolder_ + kSessions;
  if (!MakeFolders(sessions)) return offered;
  // The lock is made and held before the folder exists, so a starting program never takes the
  // folder of another one that is being made.
  const long long stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100 && lockFd_ < 0; ++attempt) {
    const std::string name = std::to_string(::getpid()) + "-" + std::to_string(stamp + attempt);
    const std::string lock = sessions + name + kLock;
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return offered;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::mkdir((sessions + name).c_str(), 0700) != 0) {
      ::unlink(lock.c_str());
      ::close(fd);
      return offered;
    }
    lockFd_ = fd;
    lockPath_ = lock;
    folder_ = sessions + name + "/";
  }
  if (!Active()) return offered;

  const std::string own = fs::path(lockPath_).filename().string();
  for (const std::string &entry : FolderEntries(sessions)) {
    const std::string path = sessions + entry;
    if (IsFolder(path)) {
      if (entry + kLock != own) TakeOver(sessions, entry, KeptCopiesFolder(stateFolder_), offered);
    } else if (EndsWith(entry, kLock) && entry != own &&
               !IsFolder(sessions + entry.substr(0, entry.size() - std::string(kLock).size()))) {
      // A lock whose folder is gone: its program ended between removing the one and the other.
      const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
      if (fd >= 0) ::close(fd);
    }
  }
  return offered;
}

void TRecoverySession::Forget(Kept &kept) {
  if (!kept.path.empty()) ::unlink(kept.path.c_str());
  kept.path.clear();
}

void TRecoverySession::Keep(const TWorkbenchState &state) {
  if (!Active()) return;
  TSnapshot empty;
  EncodeAlgorithm({}, state.VersionText, empty, nullptr);
  std::set<int32_t> open;
  for (size_t i = 0; i < state.OtwartePliki.size(); ++i) {
    const TOtwartePliki &doc = state.OtwartePliki[i];
    open.insert(doc.Id);
    const auto found = kept_.find(doc.Id);
    TSnapshot content;
    if (!state.DocumentIsModified(static_cast<int>(i) + 1) ||
        !RecoveryContent(state, static_cast<int>(i) + 1, content)) {
      if (found != kept_.end()) {
        Forget(found->second);
        kept_.erase(found);
      }
      continue;
    }
    const std::string stamp = FileStamp(doc.FullPath);
    if (found != kept_.end() && found->second.content == content && found->second.source == doc.FullPath &&
        found->second.stamp == stamp)
      continue;
    Kept &kept = kept_[doc.Id];
    if (!NeedsCopy(doc, content, empty)) {
      Forget(kept);
    } else {
      const std::string path = folder_ + std::to_string(doc.Id) + "-" + StemOf(doc) + ".alg";
      // A failed write is tried again at the next call.
      if (!WriteQuietly(folder_, path, content)) continue;
      if (!kept.path.empty() && kept.path != path) ::unlink(kept.path.c_str());
      kept.path = path;
    }
    kept.content = std::move(content);
    kept.source = doc.FullPath;
    kept.stamp = stamp;
  }
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (open.count(it->first)) {
      ++it;
      continue;
    }
    Forget(it->second);
    it = kept_.erase(it);
  }
}

void TRecoverySession::Announce(const std::vector<std::string> &paths) {
  if (!Active() || paths.empty()) return;
  std::vector<uint8_t> list;
  ReadFileBytes(folder_ + kAnnounced, list);
  for (const std::string &path : paths) {
    list.insert(list.end(), path.begin(), path.end());
    list.push_back(0);
  }
  ReplaceFileBytes(folder_ + kAnnounced, list);
}

void TRecoverySession::End(bool keepCopies) {
  if (!Active()) return;
  if (!keepCopies)
    for (auto &entry : kept_) Forget(entry.second);
  kept_.clear();
  struct stat st;
  const bool announced = ::stat((folder_ + kAnnounced).c_str(), &st) == 0;
  // The folder goes before the lock: a folder without a held lock is one left behind.
  if (!keepCopies && !announced && ::rmdir(folder_.c_str()) == 0) ::unlink(lockPath_.c_str());
  ::close(lockFd_);
  lockFd_ = -1;
}

}  // namespace quilo
