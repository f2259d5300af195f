/*
 * Whole-file input and output on POSIX calls. ReadFileBytes reads a bounded regular file and
 * WriteFileBytes truncates in place. ReplaceFileBytes writes a unique temporary beside the
 * link-resolved target, fsyncs it, renames it over the target, syncs the folder and then sweeps
 * leftover temporaries. The name "<target>.tmp<pid>-<counter>" ties ReplaceFileBytes to IsTempOf
 * and RemoveLeftoverTemps: the pid lets a later sweep tell live savers from dead ones.
 */
#include "workbench/document/FileBytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quilo {
namespace {

constexpr std::string_view kTempMark = ".tmp";

// Both overloads do nothing when error is null, so callers may pass nullptr; the message reads
// "<what> <path>: <reason>".
void SetError(std::string *error, std::string_view what, const std::string &path, int err) {
  if (error) *error = std::string(what) + " " + path + ": " + std::strerror(err);
}

void SetError(std::string *error, std::string_view what, const std::string &path, std::string_view why) {
  if (error) *error = std::string(what) + " " + path + ": " + std::string(why);
}

// Loops because write may accept fewer bytes than asked. EINTR restarts the call; any other error
// gives false with errno left for the caller.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  // A name without a slash lies in "."; "/x" gives "/" rather than an empty string.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<name>.tmp<pid>-<counter>" as written below.
bool IsTempOf(std::string_view entry, std::string_view base, pid_t &pid) {
  // The entry must be longer than base plus ".tmp" so that something follows the mark. For
  // example, base "a.alg" and entry "a.alg.tmp1234-7" pass.
  if (entry.size() <= base.size() + kTempMark.size() || entry.substr(0, base.size()) != base) return false;
  std::string_view rest = entry.substr(base.size());
  if (rest.substr(0, kTempMark.size()) != kTempMark) return false;
  rest.remove_prefix(kTempMark.size());
  const size_t dash = rest.find('-');
  // The pid part must have 1 to 10 digits, and at least one character must follow the dash.
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size() || dash > 10) return false;
  long long value = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (i == dash) continue;
    if (rest[i] < '0' || rest[i] > '9') return false;
    // Only the digits before the dash form the pid; the counter's digits are only checked. For
    // "1234-7" the pid is 1234.
    if (i < dash) value = value * 10 + (rest[i] - '0');
  }
  pid = static_cast<pid_t>(value);
  return true;
}

// Another running program may be in the middle of its own save: only files of this process or
// of processes that are gone are leftovers.
void RemoveLeftoverTemps(const std::string &target) {
  const std::string folder = FolderOf(target), base = BaseName(target);
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return;
  const pid_t self = ::getpid();
  while (const dirent *e = ::readdir(dir)) {
    pid_t pid = 0;
    if (!IsTempOf(e->d_name, base, pid)) continue;
    // kill(pid, 0) only probes. Success, or EPERM (the process exists under another user), means
    // the saver is alive and its temporary stays. This process's own temporaries are always
    // eligible.
    if (pid != self && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
    struct stat st;
    // Only regular files are unlinked, checked without following links, so a link or folder
    // matching the pattern is left.
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

void SyncFolder(const std::string &folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Makes the renamed entry durable in the folder; a failure to open the folder is ignored, since
  // the data is already in place.
  if (fd < 0) return;
  ::fsync(fd);  // some file systems cannot sync a folder; the rename itself has happened
  ::close(fd);
}

}  // namespace

TContentDigest DigestOf(std::span<const uint8_t> bytes) {
  // FNV-1a: enough to notice a changed file; nothing here is guarded against a forged one.
  uint64_t hash = 0xcbf29ce484222325ull;
  // FNV-1a: XOR each byte in, then multiply, with the wraparound of unsigned 64-bit arithmetic.
  for (const uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return {bytes.size(), hash};
}

bool ResolveLinkTarget(const std::string &path, std::string &target) {
  std::string current = path;
  // At most 40 links are followed; a longer chain fails with ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A path that does not exist or is no link ends the walk, so a dangling link resolves to the
    // missing file it names.
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = current;
      return true;
    }
    // A link's st_size is its target's length, and 255 is used when it reports 0. One extra byte
    // detects truncation: a result that fills the buffer means the link grew.
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) {
      target = current;  // changed under us: write where the caller pointed
      return true;
    }
    link.resize(static_cast<size_t>(n));
    // A relative target is resolved against the folder holding the link, not the working
    // directory.
    current = !link.empty() && link[0] == '/' ? link : FolderOf(current) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

bool ReadFileBytes(const std::string &path, std::vector<uint8_t> &out, std::string *error, size_t maxBytes) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open", path, errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    SetError(error, "cannot read", path, err);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) SetError(error, "cannot read", path, EISDIR);
    else SetError(error, "cannot read", path, "not a regular file");
    return false;
  }
  // Refuses a large file from its size before reading anything; the check inside the loop still
  // guards against growth.
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    SetError(error, "cannot read", path, "the file is too large (more than " + std::to_string(maxBytes) + " bytes)");
    return false;
  }
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      // EAGAIN can occur because the descriptor is non-blocking, and is retried.
      if (errno == EINTR || errno == EAGAIN) continue;
      int err = errno;
      ::close(fd);
      SetError(error, "cannot read", path, err);
      return false;
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (static_cast<size_t>(n) > maxBytes - data.size()) {
      ::close(fd);
      SetError(error, "cannot read", path, "the file is too large (more than " + std::to_string(maxBytes) + " bytes)");
      return false;
    }
    data.insert(data.end(), chunk, chunk + n);
  }
  ::close(fd);
  // out is replaced only on success, so a failed read leaves the caller's vector unchanged.
  out.swap(data);
  return true;
}

bool WriteFileBytes(const std::string &path, std::span<const uint8_t> bytes, std::string *error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetError(error, "cannot create", path, errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  // errno is taken before close can overwrite it; a close error counts only when the write
  // succeeded, so the first failure is the one reported.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) SetError(error, "cannot write", path, err);
  return ok;
}

bool ReplaceFileBytes(const std::string &path, std::span<const uint8_t> bytes, std::string *error) {
  // Shared by all calls in the process; together with the pid it keeps each attempt's temporary
  // name distinct.
  static std::atomic<unsigned> counter{0};
  std::string target;
  if (!ResolveLinkTarget(path, target)) {
    SetError(error, "cannot write", path, errno);
    return false;
  }
  struct stat old;
  // Any stat failure counts as no existing file: no type check is made and no permissions are
  // copied.
  const bool hadFile = ::stat(target.c_str(), &old) == 0;
  // The rename would put a file in the place of a device, FIFO or socket (with root's rights,
  // even /dev/null): only regular files are replaced.
  if (hadFile && !S_ISREG(old.st_mode)) {
    if (S_ISDIR(old.st_mode)) SetError(error, "cannot write", path, EISDIR);
    else SetError(error, "cannot write", path, "not a regular file");
    return false;
  }

  std::string temp;
  int fd = -1;
  // O_EXCL refuses an existing name. Only EEXIST moves on to the next counter value, up to 100
  // tries; any other error stops at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, "cannot create", path, errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  if (ok && hadFile) ::fchmod(fd, old.st_mode & 07777);  // best effort, as an editor would
  // The fsync comes before the rename, so the target name never leads to a partly written file
  // after a crash.
  if (ok) ok = ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    SetError(error, "cannot write", path, err);
    return false;
  }
  SyncFolder(FolderOf(target));
  // The sweep runs only after a successful replace.
  RemoveLeftoverTemps(target);
  return true;
}

}  // namespace quilo
