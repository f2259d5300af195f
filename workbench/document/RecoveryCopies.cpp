#include "workbench/document/RecoveryCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <span>
#include <string_view>

#include "language/text/Cp1250.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/FileBytes.h"

namespace quilo {

namespace fs = std::filesystem;

namespace {

constexpr const char *kSessions = "sessions";
constexpr const char *kKept = "recovery";
constexpr const char *kLock = ".lock";
// The copies an end without questions wrote and the documents they were made from, each ended by
// a NUL (a file name may hold a line break); NULs after them are unused. The list is made with a
// reserve of NULs, so that it can still be written on a full disk.
constexpr const char *kAnnounced = "announced";
// In the sessions folder, in the same form: the copies offered at a start that no start has
// shown the user yet.
constexpr const char *kOffered = "offered";
constexpr const char *kWriting = ".writing";
// "<id>.source" beside "<id>-<stem>.alg": the document the copy is made from, empty when it was
// never saved.
constexpr const char *kSource = ".source";
constexpr size_t kStemLimit = 180;  // bytes, so that the name with its additions stays below 255
constexpr size_t kListLimit = size_t(4) << 20;    // bytes read of a list
constexpr size_t kRecordLimit = size_t(16) << 10;
constexpr size_t kReserve = size_t(16) << 10;
constexpr size_t kFolderLimit = 100000;  // entries looked at in one folder at a start
constexpr int kNumberLimit = 1000000;    // of "<stem>.recovered-<n>.alg"

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string WithoutSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The program's own names: "<pid>-<stamp>" for a program's folder, and in it "<id>-<stem>.alg",
// "<id>.source", the announced lists and the temporary files of a write.
bool IsSessionName(std::string_view name) {
  const size_t dash = name.find('-');
  return dash != std::string_view::npos && Digits(name.substr(0, dash)) && Digits(name.substr(dash + 1));
}

bool IsNumbered(std::string_view name, std::string_view base) {
  if (name == base) return true;
  return name.size() > base.size() + 1 && name.substr(0, base.size()) == base && name[base.size()] == '-' &&
         Digits(name.substr(base.size() + 1));
}

bool IsCopyName(std::string_view name, std::string &id, std::string &stem) {
  if (!EndsWith(name, ".alg")) return false;
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || !Digits(name.substr(0, dash))) return false;
  id = name.substr(0, dash);
  stem = name.substr(dash + 1, name.size() - 4 - dash - 1);
  return true;
}

bool IsSourceName(std::string_view name, std::string &id) {
  if (!EndsWith(name, kSource) || !Digits(name.substr(0, name.size() - std::strlen(kSource)))) return false;
  id = name.substr(0, name.size() - std::strlen(kSource));
  return true;
}

std::string Reason(int error) {
  switch (error) {
    case ELOOP: return "it is a link";
    case ENOTDIR:
    case EEXIST: return "a file stands in its place";
    case EACCES:
    case EPERM:
    case EROFS: return "it is read-only";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    default: return std::strerror(error);
  }
}

// A regular file of the user's, looked at without following a link.
bool Own(const struct stat &st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

bool OwnFileAt(int at, const std::string &name) {
  struct stat st;
  return ::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && Own(st);
}

bool AbsentAt(int at, const std::string &name) {
  struct stat st;
  return ::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

void UnlinkOwn(int at, const std::string &name) {
  if (OwnFileAt(at, name)) ::unlinkat(at, name.c_str(), 0);
}

// A copy that may be named to the user: a regular file of the user's, not a link.
bool Offerable(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && Own(st);
}

// The folder and the ones above it, private to the user where they are made. Links above are
// followed: where the user's state folder lies is the user's choice.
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
  if (::stat(folder.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

// The folder `name` in `at`, made when missing and never reached through a link; -1 with the
// reason when it cannot be used.
int OpenFolderAt(int at, const std::string &name, bool make, std::string *reason = nullptr) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(at, name.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT && make && (::mkdirat(at, name.c_str(), 0700) == 0 || errno == EEXIST))
    fd = ::openat(at, name.c_str(), kFlags);
  if (fd < 0 && reason) {
    int error = errno;
    struct stat st;
    if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      error = S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? error : ENOTDIR;
    *reason = Reason(error);
  }
  return fd;
}

// A folder given by its path: the folders above it are made as needed, the last one is not
// reached through a link.
int OpenFolder(const std::string &folder, std::string *reason = nullptr) {
  const fs::path path(WithoutSlash(folder));
  const std::string parent = path.parent_path().string();
  if (!parent.empty() && !MakeFolders(parent)) {
    if (reason) *reason = Reason(errno);
    return -1;
  }
  return OpenFolderAt(AT_FDCWD, path.string(), true, reason);
}

std::vector<std::string> NamesAt(int at, size_t limit, bool *more = nullptr) {
  std::vector<std::string> names;
  if (more) *more = false;
  const int fd = ::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR *dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (const dirent *e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (names.size() >= limit) {
      if (more) *more = true;
      break;
    }
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes, off_t offset = -1) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                 : ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The file's first bytes, at most limit; false when it is no regular file of the user's or is
// reached through a link.
bool ReadOwnAt(int at, const std::string &name, size_t limit, std::vector<uint8_t> &out) {
  out.clear();
  Fd fd(::openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !Own(st)) return false;
  out.resize(std::min(limit, size_t(st.st_size)));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += size_t(n);
  }
  out.resize(done);
  return true;
}

// A new file, never an existing one nor one through a link, with the permissions given; removed
// again when it cannot be written whole. The reason is left in *error.
bool WriteNewAt(int at, const std::string &name, std::span<const uint8_t> bytes, mode_t mode, bool sync,
                int *error = nullptr) {
  Fd fd(::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    if (error) *error = errno;
    return false;
  }
  bool ok = WriteAll(fd.get(), bytes) && (!sync || ::fsync(fd.get()) == 0);
  int failure = ok ? 0 : errno;
  // The content is written while only the user may read it; a failed change leaves it so.
  if (ok && mode != 0600) (void)::fchmod(fd.get(), mode);
  if (::close(fd.release()) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    if (error) *error = failure ? failure : EIO;
    ::unlinkat(at, name.c_str(), 0);
  }
  return ok;
}

// Written to a new temporary file and renamed over the name, which is replaced only when it is a
// regular file of the user's: a link there is left alone. Without waiting for the disk: the copy
// has to outlive the program, not the machine, and typing must not wait for it.
bool ReplaceAt(int at, const std::string &name, std::span<const uint8_t> bytes) {
  struct stat st;
  if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? !Own(st) : errno != ENOENT) return false;
  for (int n = 0; n < 10; ++n) {
    const std::string temp = n == 0 ? std::string(kWriting) : std::string(kWriting) + "-" + std::to_string(n);
    UnlinkOwn(at, temp);  // left by an interrupted write
    int error = 0;
    if (!WriteNewAt(at, temp, bytes, 0600, false, &error)) {
      if (error == EEXIST) continue;  // not ours
      return false;
    }
    if (::renameat(at, temp.c_str(), at, name.c_str()) == 0) return true;
    ::unlinkat(at, temp.c_str(), 0);
    return false;
  }
  return false;
}

void AppendEntry(std::vector<uint8_t> &list, const TOfferedCopy &copy) {
  list.insert(list.end(), copy.Path.begin(), copy.Path.end());
  list.push_back(0);
  list.insert(list.end(), copy.Source.begin(), copy.Source.end());
  list.push_back(0);
}

// Each copy once.
std::vector<TOfferedCopy> ParseEntries(const std::vector<uint8_t> &list) {
  std::vector<TOfferedCopy> copies;
  std::set<std::string, std::less<>> seen;
  const char *at = reinterpret_cast<const char *>(list.data());
  const char *const end = at + list.size();
  while (at != end && *at != 0) {
    const char *const pathEnd = std::find(at, end, '\0');
    if (pathEnd == end) break;
    const char *const sourceEnd = std::find(pathEnd + 1, end, '\0');
    if (sourceEnd == end) break;
    const std::string_view path(at, size_t(pathEnd - at));
    if (seen.find(path) == seen.end()) {
      seen.emplace(path);
      copies.push_back({std::string(path), std::string(pathEnd + 1, sourceEnd)});
    }
    at = sourceEnd + 1;
  }
  return copies;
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

std::string SourceOf(const TOtwartePliki &doc) {
  if (doc.FullPath.empty()) return {};
  std::error_code ec;
  const fs::path full = fs::absolute(doc.FullPath, ec);
  return ec ? doc.FullPath : full.lexically_normal().string();
}

// Moves a file to a name that is free, never over another file.
bool MoveNew(int from, const std::string &name, int to, const std::string &target) {
  if (::renameat2(from, name.c_str(), to, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot be asked so: the name was free a moment ago.
  return errno == EINVAL && AbsentAt(to, target) && ::renameat(from, name.c_str(), to, target.c_str()) == 0;
}

std::string CopyName(const std::string &stem, int n) {
  return stem + ".recovered" + (n == 1 ? "" : "-" + std::to_string(n)) + ".alg";
}

// "<stem>.recovered.alg", or with "-2", "-3"... before ".alg", written new in the folder.
std::string WriteCopyAt(int at, const std::string &stem, std::span<const uint8_t> bytes, mode_t mode) {
  for (int n = 1; n < kNumberLimit; ++n) {
    const std::string name = CopyName(stem, n);
    int error = 0;
    if (WriteNewAt(at, name, bytes, mode, true, &error)) {
      ::fsync(at);
      return name;
    }
    if (error != EEXIST) break;
  }
  return {};
}

// True when reopening would not give the content back: it differs from the document's file, or
// a document never saved is not empty.
bool NeedsCopy(const TOtwartePliki &doc, const TSnapshot &content, const TSnapshot &empty) {
  if (doc.FullPath.empty()) return content != empty;
  std::vector<uint8_t> onDisk;
  return !(ReadFileBytes(doc.FullPath, onDisk) && onDisk == content);
}

// Changes when the file is written (a save), so a copy is looked at again though its content is not.
std::string FileStamp(const std::string &path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

// Each path once, and only the copies that are there to be opened.
std::vector<TOfferedCopy> OfferableOnly(const std::vector<TOfferedCopy> &copies) {
  std::vector<TOfferedCopy> result;
  std::set<std::string> seen;
  for (const TOfferedCopy &copy : copies)
    if (seen.insert(copy.Path).second && Offerable(copy.Path)) result.push_back(copy);
  return result;
}

// Held while a start takes over and while the offered list changes. A program that holds it
// stopped (a debugger, SIGSTOP) delays a start by two seconds at most.
class FolderLock {
 public:
  explicit FolderLock(int fd) : fd_(fd) {
    for (int attempt = 0; fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0 && attempt < 200; ++attempt)
      ::usleep(10000);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  }
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;

 private:
  int fd_;
};

}  // namespace

std::string KeptCopiesFolder(const std::string &stateFolder) { return WithSlash(stateFolder) + kKept + "/"; }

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
  Fd fallback;
  bool fallbackOpened = false;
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
    copy.Source = SourceOf(doc);
    // The document's permissions, so that the copy is read by no one who could not read it.
    mode_t mode = 0600;
    struct stat st;
    if (!doc.FullPath.empty() && ::stat(doc.FullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      mode = st.st_mode & 0777;
    const std::string stem = StemOf(doc);
    std::string own = doc.FullPath.empty() ? programFolder : fs::path(doc.FullPath).parent_path().string();
    if (own.empty()) own = ".";
    {
      Fd folder(::open(own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      const std::string name = folder.get() >= 0 ? WriteCopyAt(folder.get(), stem, bytes, mode) : std::string();
      if (!name.empty()) copy.Path = WithSlash(own) + name;
    }
    if (copy.Path.empty() && !fallbackFolder.empty()) {
      if (!fallbackOpened) {
        fallbackOpened = true;
        const fs::path path(WithoutSlash(fallbackFolder));
        Fd holder(OpenFolder(path.parent_path().string()));
        if (holder.get() >= 0) fallback.reset(OpenFolderAt(holder.get(), path.filename().string(), true));
      }
      const std::string name = fallback.get() >= 0 ? WriteCopyAt(fallback.get(), stem, bytes, mode) : std::string();
      if (!name.empty()) copy.Path = WithSlash(fallbackFolder) + name;
    }
    copies.push_back(std::move(copy));
  }
  return copies;
}

TRecoverySession::TRecoverySession(std::string stateFolder) : stateFolder_(WithSlash(std::move(stateFolder))) {}

TRecoverySession::~TRecoverySession() { End(); }

void TRecoverySession::Unusable(const std::string &folder, const std::string &reason) {
  if (!unusableFolder_.empty()) return;
  unusableFolder_ = folder;
  unusableReason_ = reason;
}

void TRecoverySession::CloseAll() {
  for (int *fd : {&folderFd_, &keptFd_, &sessionsFd_, &stateFd_, &lockFd_})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
}

bool TRecoverySession::MakeOwnFolder() {
  const std::string sessions = stateFolder_ + kSessions + "/";
  // The lock is made and held before the folder exists, so a starting program never takes the
  // folder of another one that is being made.
  const long long stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = std::to_string(::getpid()) + "-" + std::to_string(stamp + attempt);
    const std::string lock = name + kLock;
    Fd fd(::openat(sessionsFd_, lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      Unusable(sessions, Reason(errno));
      return false;
    }
    const bool locked = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
    const bool made = locked && ::mkdirat(sessionsFd_, name.c_str(), 0700) == 0;
    if (!made || (folderFd_ = OpenFolderAt(sessionsFd_, name, false)) < 0) {
      Unusable(sessions, Reason(errno));
      if (made) ::unlinkat(sessionsFd_, name.c_str(), AT_REMOVEDIR);
      ::unlinkat(sessionsFd_, lock.c_str(), 0);
      return false;
    }
    lockFd_ = fd.release();
    name_ = name;
    folder_ = sessions + name + "/";
    const std::vector<uint8_t> reserve(kReserve, 0);
    struct stat st;
    if (WriteNewAt(folderFd_, kAnnounced, reserve, 0600, false) &&
        ::fstatat(folderFd_, kAnnounced, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      listName_ = kAnnounced;
      listInode_ = st.st_ino;
    }
    return true;
  }
  Unusable(sessions, Reason(EEXIST));
  return false;
}

std::vector<TOfferedCopy> TRecoverySession::Start() {
  if (started_ || stateFolder_.empty()) return {};
  started_ = true;
  std::string reason;
  if ((stateFd_ = OpenFolder(stateFolder_, &reason)) < 0) {
    Unusable(stateFolder_, reason);
    return {};
  }
  // A folder that could not be made is the state folder's fault.
  if ((sessionsFd_ = OpenFolderAt(stateFd_, kSessions, true, &reason)) < 0) {
    Unusable(AbsentAt(stateFd_, kSessions) ? stateFolder_ : stateFolder_ + kSessions + "/", reason);
    return {};
  }
  const std::string kept = KeptCopiesFolder(stateFolder_);
  if ((keptFd_ = OpenFolderAt(stateFd_, kKept, true, &reason)) < 0) {
    Unusable(AbsentAt(stateFd_, kKept) ? stateFolder_ : kept, reason);
  } else if (::faccessat(keptFd_, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    Unusable(kept, Reason(errno));
    ::close(keptFd_);
    keptFd_ = -1;
  }
  MakeOwnFolder();

  // One start at a time takes over and lists.
  FolderLock lock(sessionsFd_);
  std::vector<TOfferedCopy> offered = ReadOffered(), inPlace;
  for (const std::string &entry : NamesAt(sessionsFd_, kFolderLimit)) {
    struct stat st;
    if (::fstatat(sessionsFd_, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode) && IsSessionName(entry)) {
      if (entry != name_) TakeOver(entry, offered, inPlace);
    } else if (Own(st) && EndsWith(entry, kLock)) {
      // A lock whose folder is gone: its program ended between removing the one and the other.
      const std::string folder = entry.substr(0, entry.size() - std::strlen(kLock));
      if (!IsSessionName(folder) || folder == name_ || !AbsentAt(sessionsFd_, folder)) continue;
      Fd fd(::openat(sessionsFd_, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(sessionsFd_, entry.c_str(), 0);
    }
  }
  offered.insert(offered.end(), inPlace.begin(), inPlace.end());
  return OfferableOnly(offered);
}

void TRecoverySession::TakeOver(const std::string &name, std::vector<TOfferedCopy> &offered,
                                std::vector<TOfferedCopy> &inPlace) {
  // Taken over unless its lock is still held; a lock that is no file of the user's is not ours
  // to judge.
  const std::string lockName = name + kLock;
  Fd lock(::openat(sessionsFd_, lockName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (lock.get() >= 0 ? ::fstat(lock.get(), &st) != 0 || !Own(st) || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0
                      : errno != ENOENT)
    return;
  Fd folder(OpenFolderAt(sessionsFd_, name, false));
  if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid()) return;
  const std::string path = stateFolder_ + kSessions + "/" + name + "/";

  // Only the files the program writes there; anything else stays, and so does the folder.
  struct Copy {
    std::string entry, id, stem;
  };
  std::vector<Copy> copies;
  std::map<std::string, std::string> sources;  // by id, the record's name
  std::vector<std::string> lists, temps;
  bool others = false;
  for (const std::string &entry : NamesAt(folder.get(), kFolderLimit, &others)) {
    std::string id, stem;
    if (!OwnFileAt(folder.get(), entry)) {
      others = true;
    } else if (IsCopyName(entry, id, stem)) {
      copies.push_back({entry, id, stem});
    } else if (IsSourceName(entry, id)) {
      sources[id] = entry;
    } else if (IsNumbered(entry, kAnnounced)) {
      lists.push_back(entry);
    } else if (IsNumbered(entry, kWriting)) {
      temps.push_back(entry);  // an interrupted write; the copy before it is whole
    } else {
      others = true;
    }
  }
  const auto sourceOf = [&](const std::string &id) {
    std::vector<uint8_t> record;
    const auto found = sources.find(id);
    if (found == sources.end() || !ReadOwnAt(folder.get(), found->second, kRecordLimit, record)) return std::string("?");
    std::string source(record.begin(), record.end());
    return source.empty() || source[0] == '/' ? source : std::string("?");
  };
  std::vector<TOfferedCopy> listed;
  size_t read = 0;  // of all the lists together
  for (const std::string &list : lists) {
    std::vector<uint8_t> bytes;
    if (read >= kListLimit || !ReadOwnAt(folder.get(), list, kListLimit - read, bytes)) continue;
    read += bytes.size();
    for (TOfferedCopy &copy : ParseEntries(bytes)) listed.push_back(std::move(copy));
  }

  // Where the copies go is listed before they move, so that a start that ends on the way has
  // them named at the next one.
  std::vector<std::string> targets;
  std::vector<TOfferedCopy> planned = offered;
  if (keptFd_ >= 0) {
    const std::string kept = KeptCopiesFolder(stateFolder_);
    std::set<std::string> taken;
    for (const TOfferedCopy &copy : offered)
      if (copy.Path.compare(0, kept.size(), kept) == 0) taken.insert(copy.Path.substr(kept.size()));
    std::map<std::string, int> next;  // by stem, the first number that may be free
    for (const Copy &copy : copies) {
      const std::string stem = SafeStem(copy.stem);
      int &n = next.try_emplace(stem, 1).first->second;
      std::string target;
      for (; n < kNumberLimit && target.empty(); ++n) {
        const std::string candidate = CopyName(stem, n);
        if (!taken.count(candidate) && AbsentAt(keptFd_, candidate)) target = candidate;
      }
      targets.push_back(target);
      if (!target.empty()) planned.push_back({kept + target, sourceOf(copy.id)});
    }
    planned.insert(planned.end(), listed.begin(), listed.end());
  }
  if (keptFd_ < 0 || !WriteOffered(planned)) {
    // Nowhere to keep them: they are offered where they are, and the folder stays as it is.
    for (const Copy &copy : copies) inPlace.push_back({path + copy.entry, sourceOf(copy.id)});
    inPlace.insert(inPlace.end(), listed.begin(), listed.end());
    return;
  }
  offered = std::move(planned);

  std::set<std::string> left;  // the ids whose copy stays
  for (size_t i = 0; i < copies.size(); ++i) {
    const Copy &copy = copies[i];
    if (targets[i].empty() || !MoveNew(folder.get(), copy.entry, keptFd_, targets[i])) {
      inPlace.push_back({path + copy.entry, sourceOf(copy.id)});
      left.insert(copy.id);
      others = true;
    }
  }
  for (const auto &[id, record] : sources)
    if (!left.count(id)) ::unlinkat(folder.get(), record.c_str(), 0);
  for (const std::string &entry : lists) ::unlinkat(folder.get(), entry.c_str(), 0);
  for (const std::string &entry : temps) ::unlinkat(folder.get(), entry.c_str(), 0);
  if (!others && ::unlinkat(sessionsFd_, name.c_str(), AT_REMOVEDIR) == 0 && lock.get() >= 0)
    ::unlinkat(sessionsFd_, lockName.c_str(), 0);
}

std::vector<TOfferedCopy> TRecoverySession::ReadOffered() const {
  std::vector<uint8_t> bytes;
  if (sessionsFd_ < 0 || !ReadOwnAt(sessionsFd_, kOffered, kListLimit, bytes)) return {};
  return ParseEntries(bytes);
}

bool TRecoverySession::WriteOffered(const std::vector<TOfferedCopy> &copies) const {
  if (sessionsFd_ < 0) return false;
  if (copies.empty()) {
    UnlinkOwn(sessionsFd_, kOffered);
    return true;
  }
  std::vector<uint8_t> bytes;
  for (const TOfferedCopy &copy : copies) {
    if (bytes.size() + copy.Path.size() + copy.Source.size() + 2 > kListLimit) break;
    AppendEntry(bytes, copy);
  }
  return ReplaceAt(sessionsFd_, kOffered, bytes);
}

void TRecoverySession::Shown(const std::vector<TOfferedCopy> &copies) {
  if (sessionsFd_ < 0 || copies.empty()) return;
  std::set<std::string> shown;
  for (const TOfferedCopy &copy : copies) shown.insert(copy.Path);
  FolderLock lock(sessionsFd_);
  std::vector<TOfferedCopy> left = ReadOffered();
  std::erase_if(left, [&](const TOfferedCopy &copy) { return shown.count(copy.Path) || !Offerable(copy.Path); });
  WriteOffered(left);
}

void TRecoverySession::Forget(int32_t id, Kept &kept) {
  if (!kept.name.empty()) UnlinkOwn(folderFd_, kept.name);
  if (kept.recorded) UnlinkOwn(folderFd_, std::to_string(id) + kSource);
  kept.name.clear();
  kept.recorded = false;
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
        Forget(found->first, found->second);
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
      Forget(doc.Id, kept);
    } else {
      // The document it is made from goes first, so that no copy is left without it; a failed
      // write is tried again at the next call.
      const std::string record = SourceOf(doc);
      if (!kept.recorded || kept.record != record) {
        if (!ReplaceAt(folderFd_, std::to_string(doc.Id) + kSource,
                       std::span(reinterpret_cast<const uint8_t *>(record.data()), record.size())))
          continue;
        kept.recorded = true;
        kept.record = record;
      }
      const std::string name = std::to_string(doc.Id) + "-" + StemOf(doc) + ".alg";
      if (!ReplaceAt(folderFd_, name, content)) continue;
      if (!kept.name.empty() && kept.name != name) UnlinkOwn(folderFd_, kept.name);
      kept.name = name;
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
    Forget(it->first, it->second);
    it = kept_.erase(it);
  }
}

bool TRecoverySession::Announce(const std::vector<TOfferedCopy> &copies) {
  if (copies.empty()) return true;
  if (!Active()) return false;
  std::vector<uint8_t> bytes;
  for (const TOfferedCopy &copy : copies) AppendEntry(bytes, copy);
  announced_.insert(announced_.end(), copies.begin(), copies.end());
  if (!listName_.empty()) {
    // Into the list made at the start, while it is still the one the program made.
    Fd fd(::openat(folderFd_, listName_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && Own(st) && st.st_ino == listInode_ &&
        WriteAll(fd.get(), bytes, off_t(listUsed_))) {
      listUsed_ += bytes.size();
      return true;
    }
  }
  // That list is gone or full: a new one holds everything announced.
  std::vector<uint8_t> all;
  for (const TOfferedCopy &copy : announced_) AppendEntry(all, copy);
  for (int n = 0; n < 10; ++n) {
    const std::string name = n == 0 ? std::string(kAnnounced) : std::string(kAnnounced) + "-" + std::to_string(n);
    int error = 0;
    struct stat st;
    if (WriteNewAt(folderFd_, name, all, 0600, false, &error) &&
        ::fstatat(folderFd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      listName_ = name;
      listInode_ = st.st_ino;
      listUsed_ = all.size();
      return true;
    }
    if (error != EEXIST) break;
  }
  return false;
}

void TRecoverySession::End(bool keepCopies) {
  if (Active()) {
    if (!keepCopies)
      for (auto &[id, kept] : kept_) Forget(id, kept);
    kept_.clear();
    // The folder goes before the lock: a folder without a held lock is one left behind.
    if (!keepCopies && announced_.empty()) {
      if (!listName_.empty()) UnlinkOwn(folderFd_, listName_);
      if (::unlinkat(sessionsFd_, name_.c_str(), AT_REMOVEDIR) == 0) UnlinkOwn(sessionsFd_, name_ + kLock);
    }
  }
  CloseAll();
}

}  // namespace quilo
