/*
 * Walks a relative path one folder at a time, using openat with O_NOFOLLOW from the descriptor of
 * the folder above. It creates files with O_EXCL or renames new files over old ones, so no entry
 * below the starting folder is reached through a symbolic link. TFolder owns each descriptor and
 * closes it on destruction or move assignment, so the walk holds one folder open at a time.
 * OpenFolderBelow yields the folder that CreateNewFile, ReplaceFile and RemoveFileAt then work in
 * by name. SplitBelow, FolderPart and LastPart cut a target path into the pieces these calls take.
 */
#include "installer/cabinet/NoFollow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

namespace quilo {

namespace {

// O_DIRECTORY makes the open fail with ENOTDIR when the entry is not a folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Returns false so that callers can write "return Fail(...)". A null osError is allowed.
bool Fail(int *osError, int error) {
  if (osError) *osError = error;
  return false;
}

// The next folder below: opened without following a link, made first when it is missing.
int OpenPart(int at, const std::string &part, bool create) {
  int fd = ::openat(at, part.c_str(), kFolderFlags | O_NOFOLLOW);
  // mkdirat's EEXIST is accepted in case another process made the folder between the two calls.
  // The reopen with O_NOFOLLOW still refuses a link put there. Any other mkdirat failure returns
  // -1 with its errno.
  if (fd < 0 && errno == ENOENT && create) {
    if (::mkdirat(at, part.c_str(), 0777) != 0 && errno != EEXIST) return -1;
    fd = ::openat(at, part.c_str(), kFolderFlags | O_NOFOLLOW);
  }
  if (fd < 0 && errno == ENOTDIR) {
    // A link answers "not a folder" here; say what it is.
    struct stat st;
    // Tells a link from a plain file, so the caller sees ELOOP for a link and ENOTDIR for a file.
    if (::fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) errno = ELOOP;
    else errno = ENOTDIR;
  }
  return fd;
}

// The name is hidden and ends in 48 random bits as 12 hex digits: "a.txt" gives a name such as
// ".a.txt.00ab12cd34ef". The suffix needs 14 bytes with its terminator, and the generator is
// seeded once per process.
std::string UniqueTemporary(const std::string &name) {
  static std::mt19937_64 generator{std::random_device{}()};
  char suffix[20];
  std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(generator() & 0xFFFFFFFFFFFFull));
  return "." + name + suffix;
}

}  // namespace

TFolder::~TFolder() {
  if (fd_ >= 0) ::close(fd_);
}

// A self-move does nothing. Otherwise this folder's descriptor is closed before the other's is
// taken, and the other is left closed.
TFolder &TFolder::operator=(TFolder &&other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

TFolder OpenFolderBelow(const std::string &root, const std::string &relative, bool create, int *osError) {
  // Errors from create_directories are ignored, and the open below reports any failure. The root
  // is opened without O_NOFOLLOW.
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
  }
  TFolder folder(::open(root.c_str(), kFolderFlags));
  if (!folder.IsOpen()) {
    Fail(osError, errno);
    return TFolder();
  }
  size_t start = 0;
  // The <= lets the part after the last slash be read. "a//./b" yields "a", "", "." and "b", of
  // which only "a" and "b" are opened. An empty relative returns the root itself.
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    const std::string part = relative.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    // ".." is refused so that the walk cannot climb above root.
    if (part == "..") {
      Fail(osError, EINVAL);
      return TFolder();
    }
    TFolder next(OpenPart(folder.Fd(), part, create));
    if (!next.IsOpen()) {
      Fail(osError, errno);
      return TFolder();
    }
    // The move assignment closes the folder above, so only the deepest folder stays open.
    folder = std::move(next);
  }
  return folder;
}

// Trailing slashes of root are trimmed, but "/" itself is kept. path must be longer than root plus
// a separator, so root alone falls to the second case. Root "/opt/q/" with "/opt/q/bin/tool" gives
// "/opt/q" and "bin/tool", and root "/" with "/a/b" gives "/" and "a/b". "f" gives "." and "f",
// and "/f" gives "/" and "f".
void SplitBelow(const std::string &root, const std::string &path, std::string &ownRoot, std::string &relative) {
  std::string prefix = root;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (!prefix.empty() && path.size() > prefix.size() + 1 && path.compare(0, prefix.size(), prefix) == 0 &&
      (path[prefix.size()] == '/' || prefix == "/")) {
    ownRoot = prefix;
    relative = path.substr(prefix == "/" ? 1 : prefix.size() + 1);
    return;
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    ownRoot = ".";
    relative = path;
  } else {
    ownRoot = slash == 0 ? "/" : path.substr(0, slash);
    relative = path.substr(slash + 1);
  }
}

// "bin/tool" gives "bin" here and "tool" from LastPart. "tool" gives "" and "tool".
std::string FolderPart(const std::string &relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string LastPart(const std::string &relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// Takes only a single name, never a path, ".", ".." or an empty name. unlinkat removes a link
// itself, not its target, and an entry that is already gone (ENOENT) is accepted. A folder in the
// way is left alone, so the exclusive open then fails with EEXIST.
int CreateNewFile(const TFolder &folder, const std::string &name, mode_t mode, int *osError) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    Fail(osError, EINVAL);
    return -1;
  }
  struct stat st;
  if (::fstatat(folder.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) &&
      ::unlinkat(folder.Fd(), name.c_str(), 0) != 0 && errno != ENOENT) {
    Fail(osError, errno);
    return -1;
  }
  // O_CREAT with O_EXCL fails on any existing entry, links included, so nothing is followed.
  const int fd = ::openat(folder.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) Fail(osError, errno);
  return fd;
}

// A partial write advances the data and retries with the rest, and a signal interruption retries
// the same call.
bool WriteAll(int fd, const char *data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

// A given temporary goes through CreateNewFile, which removes an old entry of that name. Generated
// names are tried up to 100 times, and a retry happens only on EEXIST.
bool ReplaceFile(const TFolder &folder, const std::string &name, const std::string &temporary, mode_t mode,
                 const std::function<bool(int fd)> &write, int *osError) {
  std::string temp = temporary;
  int fd = -1;
  if (!temp.empty()) {
    fd = CreateNewFile(folder, temp, mode, osError);
  } else {
    // A fresh name is never an old entry: nothing is removed to make room for it.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp = UniqueTemporary(name);
      fd = ::openat(folder.Fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) Fail(osError, errno);
  }
  if (fd < 0) return false;
  // errno is taken at once, before close can change it. A close failure is reported only when
  // nothing failed earlier, so the first error is kept.
  bool ok = write(fd) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // Both names are in the same folder, so the rename replaces name in one step without following a
  // link at name.
  if (ok && ::renameat(folder.Fd(), temp.c_str(), folder.Fd(), name.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  // On any failure the temporary is removed, and name is left as it was.
  if (!ok) {
    ::unlinkat(folder.Fd(), temp.c_str(), 0);
    return Fail(osError, error);
  }
  return true;
}

bool ReplaceFile(const TFolder &folder, const std::string &name, const std::string &temporary, mode_t mode,
                 const std::string &bytes, int *osError) {
  return ReplaceFile(folder, name, temporary, mode, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); },
                     osError);
}

// A missing name, or a path through something that is not a folder, already counts as removed. A
// folder is left in place and still gives true. A link is removed, not what it points to.
bool RemoveFileAt(const TFolder &folder, const std::string &name, int *osError) {
  struct stat st;
  if (::fstatat(folder.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT || errno == ENOTDIR ? true : Fail(osError, errno);
  if (S_ISDIR(st.st_mode)) return true;
  if (::unlinkat(folder.Fd(), name.c_str(), 0) != 0 && errno != ENOENT) return Fail(osError, errno);
  return true;
}

}  // namespace quilo
