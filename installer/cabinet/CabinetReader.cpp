/*
 * Extracts the files of cabinet archives through the FDI decompression library. FDICreate gets the
 * file callbacks below, which map its C run-time style open, read, write, close and seek calls
 * onto POSIX descriptors and keep the last errno in LastCabinetOsError. ExtractFiles runs FDICopy
 * once per cabinet of a set. FDICopy calls FdiNotifyEntry, which passes each notification to the
 * owner's handlers and, for files, to CopyFile and CloseFile. CopyFile creates each target below
 * the destination folder without following links and records the stored name and its target in two
 * parallel vectors, which CloseFile and the partial-file notification read back.
 */
#include "installer/cabinet/CabinetReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "installer/cabinet/CabinetMessages.h"
#include "installer/cabinet/NoFollow.h"

namespace quilo {

// Shared by every reader and by the callbacks, which get no reader pointer. FdiNotify clears it
// before each notification, and CheckFdi copies it into the raised error.
int LastCabinetOsError = 0;

namespace {

namespace fs = std::filesystem;

// FAT attribute bits. Only the read-only bit decides anything: SetCabFileDateTime masks with
// kAttribMask and then tests this bit.
constexpr uint16_t kAttribReadOnly = 0x01;
constexpr uint16_t kAttribMask = 0x27;

// Only a non-zero error is kept, so a later successful call does not wipe out the errno of an
// earlier failure.
void KeepOsError(int error) {
  if (error != 0) LastCabinetOsError = error;
}

// malloc(0) may return null, which would read as out of memory, so a zero request asks for one
// byte.
void *FdiAlloc(uint32_t size) { return std::malloc(size ? size : 1); }
void FdiFree(void *p) { std::free(p); }

// These wrappers adapt the ...CabFile functions to the signatures FDICreate takes. Each passes a
// fresh error slot and hands any errno to KeepOsError.
intptr_t FdiOpen(const char *name, int flags, int) {
  int error = 0;
  const intptr_t hf = OpenCabFile(name, flags, &error);
  KeepOsError(error);
  return hf;
}

// A failed read comes back as UINT32_MAX, the all-ones value that stands for -1 in the unsigned
// return type.
uint32_t FdiRead(intptr_t hf, void *buffer, uint32_t count) {
  int error = 0;
  const int64_t n = ReadCabFile(hf, buffer, count, &error);
  KeepOsError(error);
  return n < 0 ? UINT32_MAX : uint32_t(n);
}

uint32_t FdiWrite(intptr_t hf, const void *buffer, uint32_t count) {
  int error = 0;
  const int64_t n = WriteCabFile(hf, buffer, count, &error);
  KeepOsError(error);
  return n < 0 ? UINT32_MAX : uint32_t(n);
}

int FdiClose(intptr_t hf) {
  int error = 0;
  const int result = CloseCabFile(hf, &error);
  KeepOsError(error);
  return result;
}

int64_t FdiSeek(intptr_t hf, int64_t distance, int origin) {
  int error = 0;
  const int64_t result = SeekCabFile(hf, distance, origin, &error);
  KeepOsError(error);
  return result;
}

// Gives at least four upper-case hex digits: 2 gives "0002". A negative value goes through
// unsigned, so -1 gives "FFFFFFFF".
std::string Hex4(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.4X", unsigned(value));
  return buffer;
}

// Folds case for ASCII letters only, and names of different length never match. ExtractFiles uses
// it so that a cabinet naming itself as the next one is not read again.
bool SameNameIgnoringCase(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// FDICopy's folder argument and FDestFolder need a trailing "/". "a/b" gives "a/b/", "a/b/" is
// kept, and an empty path gives "/".
std::string WithTrailingDelimiter(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Always adds the owner's run permission. Group or other get it only where that class may read:
// 0644 becomes 0755 and 0640 becomes 0750. Nothing changes when fstat fails.
void MarkRunnable(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return;
  mode_t mode = st.st_mode | S_IXUSR;
  if (mode & S_IRGRP) mode |= S_IXGRP;
  if (mode & S_IROTH) mode |= S_IXOTH;
  ::fchmod(fd, mode & 07777);
}

}  // namespace

EOSError::EOSError(int code) : std::runtime_error(OsErrorMessage(code)), ErrorCode(code) {}

// Without the error flag, only the library name is given. With it, the operation text and its code
// follow, and a non-zero erfType adds the system text on a new line, as in "<text>
// [0x0002].\r\n<system text> [0x0002].".
std::string CabinetErrorMessage(const ERF &erf, bool fromFci) {
  if (!erf.fError) return fromFci ? "FCI error" : "FDI error";
  std::string text = (fromFci ? FciErrorText(erf.erfOper) : FdiErrorText(erf.erfOper)) + " [0x" +
                     Hex4(erf.erfOper) + "]";
  if (erf.erfType != 0) text += ".\r\n" + SystemErrorText(erf.erfType) + " [0x" + Hex4(erf.erfType) + "].";
  return text;
}

ESTCabinet::ESTCabinet(const ERF &erf, bool fromFci)
    : std::runtime_error(CabinetErrorMessage(erf, fromFci)),
      ErrorCode(erf.erfOper),
      OsError(erf.erfType),
      ErrorPresent(erf.fError),
      FromFci(fromFci) {}

std::string NameAsPath(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Examples: {"/a/", "/b"} gives "/a/b", because append from index 1 drops the second slash. {"a",
// "b"} gives "a/b", and {"", "x"} gives "x".
std::string JoinPath(std::initializer_list<std::string> parts) {
  std::string result;
  for (const std::string &part : parts) {
    if (part.empty()) continue;
    if (result.empty()) {
      result = part;
      continue;
    }
    // part is non-empty here, so front() is valid.
    const bool ends = result.back() == '/', begins = part.front() == '/';
    if (ends && begins)
      result.append(part, 1);
    else if (!ends && !begins)
      result += '/' + part;
    else
      result += part;
  }
  return result;
}

// flags & 3 is the access mode as the C run-time codes it: 0 is read-only, 1 is write-only and
// anything else is read-write. O_CLOEXEC keeps the descriptor out of child processes.
intptr_t OpenCabFile(const std::string &name, int flags, int *osError) {
  int oflags = O_CLOEXEC;
  switch (flags & 3) {
    case 0: oflags |= O_RDONLY; break;
    case 1: oflags |= O_WRONLY; break;
    default: oflags |= O_RDWR; break;
  }
  // Exclusive creation takes precedence over truncation. Truncation with create also makes a
  // missing file, while truncation alone needs the file to exist.
  const bool create = flags & kOpenCreate;
  if ((flags & kOpenExclusive) && create)
    oflags |= O_CREAT | O_EXCL;
  else if (flags & kOpenTruncate)
    oflags |= O_TRUNC | (create ? O_CREAT : 0);
  else if (create)
    oflags |= O_CREAT;
  // The process umask narrows 0666.
  const int fd = ::open(name.c_str(), oflags, 0666);
  if (fd < 0) {
    *osError = errno;
    return -1;
  }
  // Delete-on-close: the name goes now, the open file stays until it is closed.
  if ((flags & kOpenTemporary) && create) ::unlink(name.c_str());
  // The access hints are advisory, and their results are ignored.
  if (flags & kOpenRandom) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  if (flags & kOpenSequential) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Append only moves the position to the end once. The descriptor is not opened with O_APPEND.
  if ((flags & kOpenAppend) && ::lseek(fd, 0, SEEK_END) < 0) {
    *osError = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until count bytes have arrived or end of file, retrying calls a signal interrupted, so a
// short count means end of file. Asking for 100 bytes with 30 left returns 30.
int64_t ReadCabFile(intptr_t hf, void *buffer, uint32_t count, int *osError) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(int(hf), static_cast<char *>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *osError = errno;
      return -1;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return int64_t(done);
}

// Resumes after partial writes and retries interrupted calls. Any other failure returns -1, even
// when part of the buffer was written.
int64_t WriteCabFile(intptr_t hf, const void *buffer, uint32_t count, int *osError) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(int(hf), static_cast<const char *>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *osError = errno;
      return -1;
    }
    done += size_t(n);
  }
  return int64_t(done);
}

int CloseCabFile(intptr_t hf, int *osError) {
  if (::close(int(hf)) != 0) {
    *osError = errno;
    return -1;
  }
  return 0;
}

// origin 0, 1 and 2 are the C run-time SEEK_SET, SEEK_CUR and SEEK_END, and any other value is
// taken as SEEK_END. The result is the new offset.
int64_t SeekCabFile(intptr_t hf, int64_t distance, int origin, int *osError) {
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(int(hf), off_t(distance), whence);
  if (at < 0) {
    *osError = errno;
    return -1;
  }
  return int64_t(at);
}

// Returns false only when fstat fails. The results of futimens and fchmod are not reported.
bool SetCabFileDateTime(int fd, uint16_t date, uint16_t time, uint16_t attributes, int *osError) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    *osError = errno;
    return false;
  }
  // The FAT date packs years since 1980 in bits 15-9, the month 1-12 in bits 8-5 and the day in
  // bits 4-0. The time packs hours in bits 15-11, minutes in bits 10-5 and seconds halved in bits
  // 4-0, so a seconds field of 29 gives 58.
  std::tm local{};
  local.tm_year = 80 + (date >> 9);
  local.tm_mon = ((date >> 5) & 15) - 1;
  local.tm_mday = date & 31;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 63;
  local.tm_sec = (time & 31) * 2;
  // -1 lets mktime decide whether daylight saving applies, since FAT times are local.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  // When the fields form no valid time, the times are left untouched and only the attribute step
  // runs.
  if (when != std::time_t(-1)) {
    // UTIME_OMIT keeps the access time, so only the modification time is set.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
    ::futimens(fd, times);
  }
  // Read-only clears every write bit. Otherwise only the owner's write bit is added, and the group
  // and other write bits stay as they were.
  mode_t mode = st.st_mode & 07777;
  if ((attributes & kAttribMask) & kAttribReadOnly)
    mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  ::fchmod(fd, mode);
  return true;
}

// O_NONBLOCK makes opening a FIFO of that name return at once instead of waiting for a writer. The
// descriptor is closed whether or not the setting succeeds.
bool SetCabFileDateTime(const std::string &name, uint16_t date, uint16_t time, uint16_t attributes,
                        int *osError) {
  // Never through a link: the file itself or nothing.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *osError = errno;
    return false;
  }
  const bool ok = SetCabFileDateTime(fd, date, time, attributes, osError);
  ::close(fd);
  return ok;
}

TSTCabReader::TSTCabReader() = default;

// DestroyContext throws through CheckFdi when FDIDestroy fails, and a destructor must not let that
// escape.
TSTCabReader::~TSTCabReader() {
  try {
    DestroyContext();
  } catch (...) {
    // Nothing can be reported from here.
  }
}

// The FDI context is made on first use and reused until it is destroyed.
HFDI TSTCabReader::GetContext() {
  if (!FContext) CreateContext();
  return FContext;
}

// FErf is reset so that no field of an earlier failure shows up in the next error. FDICreate keeps
// a pointer to FErf, so the reader must stay at its address while the context lives, which is why
// copying is deleted.
void TSTCabReader::CreateContext() {
  if (FContext) return;
  FErf = ERF{};
  FContext = FDICreate(FdiAlloc, FdiFree, FdiOpen, FdiRead, FdiWrite, FdiClose, FdiSeek, -1, &FErf);
  CheckFdi(FContext != nullptr);
}

// The handle is cleared before the check, so a throw still leaves nothing to destroy twice.
void TSTCabReader::DestroyContext() {
  if (!FContext) return;
  const bool ok = FDIDestroy(FContext);
  FContext = nullptr;
  CheckFdi(ok);
}

// erfType is replaced with the last errno the callbacks kept, so the message shows the system
// failure behind the library's error. When that errno is 0, no system text is added.
void TSTCabReader::CheckFdi(bool ok) {
  if (ok) return;
  FErf.erfType = LastCabinetOsError;
  throw ESTCabinet(FErf, false);
}

// The reader opens the file itself, not FDI, and closes it on both the normal and the exception
// path. An exception can come from GetContext making the context.
bool TSTCabReader::IsCabinet(const std::string &FileName, FDICABINETINFO &CabInfo) {
  int error = 0;
  const intptr_t hf = OpenCabFile(FileName, kOpenReadOnly | kOpenBinary, &error);
  if (hf == -1) throw EOSError(error);
  bool result = false;
  try {
    result = FDIIsCabinet(GetContext(), hf, &CabInfo);
  } catch (...) {
    CloseCabFile(hf, &error);
    throw;
  }
  CloseCabFile(hf, &error);
  return result;
}

void TSTCabReader::ExtractFiles(const std::string &CabFileName, const std::string &DestFolder,
                                bool SingleCabinet) {
  // Example: "cabs/../a.cab" under the working folder /work becomes "/work/a.cab". The loop then
  // splits it into the folder "/work/" and the name "a.cab", which FDICopy takes as two arguments.
  // The vectors are cleared so that entries of an earlier run cannot match.
  FCabinetName = fs::absolute(fs::path(CabFileName)).lexically_normal().string();
  FDestFolder = WithTrailingDelimiter(DestFolder);
  FOpenSources.clear();
  FOpenTargets.clear();

  // Each pass extracts one cabinet of a set. FDICopy itself moves into the next cabinet to finish
  // a spanning file (NextCabinet), and the loop then runs FDICopy on the cabinet after the current
  // one.
  std::string current = FCabinetName;
  while (!current.empty()) {
    FNextCabinetName.clear();
    FNextDiskName.clear();
    FNextCabinetPath.clear();
    FCabinetPath = current;
    // NextCabinet sets this during the current pass only.
    FNextCabinetNotified = false;

    const fs::path path(current);
    const std::string folder = WithTrailingDelimiter(path.parent_path().string());
    const std::string file = path.filename().string();
    CheckFdi(FDICopy(GetContext(), file.c_str(), folder.c_str(), 0, FdiNotifyEntry, nullptr, this));

    // A next cabinet that FDI was pointed at comes first, since a handler may have changed its
    // folder. Otherwise the name from the cabinet's own information is used, unless it names the
    // current cabinet again.
    std::string next;
    if (FNextCabinetNotified)
      next = FNextCabinetPath;
    else if (!SameNameIgnoringCase(FNextCabinetName, current))
      next = FNextCabinetName;

    if (SingleCabinet) break;
    std::error_code ec;
    // The error_code form of exists does not throw, so a missing or unreachable next cabinet just
    // ends the set.
    if (next.empty() || !fs::exists(next, ec)) break;
    current = next;
  }
}

// The reader is the user pointer given as the last FDICopy argument, and it comes back in pv.
intptr_t TSTCabReader::FdiNotifyEntry(FDINOTIFICATIONTYPE type, FDINOTIFICATION *notification) {
  return static_cast<TSTCabReader *>(notification->pv)->FdiNotify(type, *notification);
}

// The return values follow FDI's contract: -1 stops FDICopy, and 0 continues or, for a file, skips
// it.
intptr_t TSTCabReader::FdiNotify(FDINOTIFICATIONTYPE type, FDINOTIFICATION &n) {
  // Cleared so that an errno kept during an earlier notification is not blamed for a failure in
  // this one.
  LastCabinetOsError = 0;
  bool abort = false;
  switch (type) {
    case fdintCABINET_INFO: {
      // After NextCabinet, this information describes the cabinet FDI moved into, so FCabinetPath
      // follows it.
      if (!FNextCabinetPath.empty()) FCabinetPath = FNextCabinetPath;
      const std::string nextName = n.psz1 ? n.psz1 : "";
      // psz1 is the next cabinet's name and psz3 the current cabinet's folder, so "/work/" and
      // "b.cab" give "/work/b.cab". With no next name the value stays empty, which ends the set.
      FNextCabinetName = nextName.empty() ? std::string() : JoinPath({n.psz3 ? n.psz3 : "", nextName});
      FNextDiskName = n.psz2 ? n.psz2 : "";
      if (OnCabinetInfo)
        OnCabinetInfo(this, n.psz1 ? n.psz1 : "", FNextDiskName, n.psz3 ? n.psz3 : "", n.setID, n.iCabinet, abort);
      return abort ? -1 : 0;
    }
    // This is a file that began in an earlier cabinet. Its target is found only while that file is
    // still open from the earlier part.
    case fdintPARTIAL_FILE: {
      const std::string name = n.psz1 ? n.psz1 : "";
      std::string destination;
      const auto it = std::find(FOpenSources.begin(), FOpenSources.end(), name);
      if (it != FOpenSources.end()) destination = FOpenTargets[size_t(it - FOpenSources.begin())];
      if (OnCopyPartialFile)
        OnCopyPartialFile(this, name, n.psz2 ? n.psz2 : "", n.psz3 ? n.psz3 : "", destination, abort);
      return abort ? -1 : 0;
    }
    case fdintCOPY_FILE: return CopyFile(n);
    case fdintCLOSE_FILE_INFO: return CloseFile(n);
    case fdintNEXT_CABINET: return NextCabinet(n);
    // Other notifications, such as enumeration, return 0 unless the handler sets a result.
    default: {
      intptr_t result = 0;
      if (OnUnrecognizedNotify) OnUnrecognizedNotify(this, type, n, result);
      return result;
    }
  }
}

// The handler may change the target or empty it, and an empty target skips the file (0 to FDI).
// The returned descriptor is the handle FDI writes the file through and hands back at
// fdintCLOSE_FILE_INFO.
intptr_t TSTCabReader::CopyFile(FDINOTIFICATION &n) {
  const std::string stored = n.psz1 ? n.psz1 : "";
  std::string destination = JoinPath({FDestFolder, NameAsPath(stored)});
  bool abort = false;
  if (OnCopyFile) OnCopyFile(this, stored, n.cb, n.date, n.time, n.attribs, n.iFolder, destination, abort);
  if (abort) return -1;
  if (destination.empty()) return 0;

  // The folders are made and the file created below the destination folder without following
  // a link: a link on the way refuses the file, a link in the file's place is replaced.
  std::string root, relative;
  // With FDestFolder "/opt/q/" and the target "/opt/q/bin/tool", root is "/opt/q" and relative is
  // "bin/tool". A target that the handler moved elsewhere gets its own folder as root.
  SplitBelow(FDestFolder, destination, root, relative);
  int error = 0;
  // A ".." part or a link among the folders fails here, and its errno is saved for the error
  // record.
  const TFolder folder = OpenFolderBelow(root, FolderPart(relative), true, &error);
  if (!folder.IsOpen()) {
    KeepOsError(error);
    return -1;
  }
  const std::string leaf = LastPart(relative);
  struct stat st;
  // With croDontOverwriteReadOnlyFiles, an existing regular file without the owner's write bit is
  // kept and the file is skipped. A link at that name is not caught by this check and is replaced
  // below.
  if (::fstatat(folder.Fd(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & S_IWUSR) == 0 && Options.count(croDontOverwriteReadOnlyFiles))
    return 0;
  // Any old file or link of that name is removed first, so the data never goes through a link.
  const int fd = CreateNewFile(folder, leaf, 0666, &error);
  KeepOsError(error);
  if (fd < 0) return -1;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Recorded only once the file is open, so CloseFile can find the target and set its time through
  // this descriptor.
  FOpenSources.push_back(stored);
  FOpenTargets.push_back(destination);
  return fd;
}

// A file the reader did not record still has its handle closed. Only recorded files get their
// time, attributes and run permission set.
intptr_t TSTCabReader::CloseFile(FDINOTIFICATION &n) {
  int error = 0;
  const std::string stored = n.psz1 ? n.psz1 : "";
  std::string destination;
  const auto it = std::find(FOpenSources.begin(), FOpenSources.end(), stored);
  if (it != FOpenSources.end()) {
    const size_t index = size_t(it - FOpenSources.begin());
    destination = FOpenTargets[index];
    FOpenSources.erase(it);
    // Both vectors are erased at the same index so that they stay paired.
    FOpenTargets.erase(FOpenTargets.begin() + std::ptrdiff_t(index));
    // Through the open file, so a name swapped meanwhile for a link changes nothing else.
    SetCabFileDateTime(int(n.hf), n.date, n.time, n.attribs, &error);
    // The match uses the stored name with "/" separators, which is how ExecutableNames holds them.
    if (ExecutableNames.count(NameAsPath(stored))) MarkRunnable(int(n.hf));
  }
  CloseCabFile(n.hf, &error);
  // Bit 0 of cb carries the cabinet's run-after-extract flag, which only the handler receives.
  bool exec = (n.cb & 1) != 0;
  bool abort = false;
  if (OnCloseFile) OnCloseFile(this, stored, n.date, n.time, n.attribs, n.iFolder, exec, destination, abort);
  // A file marked to run after extraction is never started: only what the installer
  // installed may run, and that is its own business.
  return abort ? -1 : 1;
}

// psz1 is the next cabinet's name, psz2 its disk name and psz3 the folder buffer FDI will look in.
// A folder from the handler is written back into that buffer with a trailing "/", cut to
// kCabPathMax bytes by snprintf.
intptr_t TSTCabReader::NextCabinet(FDINOTIFICATION &n) {
  const std::string name = n.psz1 ? n.psz1 : "";
  intptr_t result;
  if (OnNextCabinet) {
    std::string cabPath = n.psz3 ? n.psz3 : "";
    bool abort = false;
    OnNextCabinet(this, name, n.psz2 ? n.psz2 : "", cabPath, n.fdie, abort);
    if (abort) {
      result = -1;
    } else {
      std::snprintf(n.psz3, kCabPathMax, "%s", WithTrailingDelimiter(cabPath).c_str());
      result = 0;
    }
  } else {
    // Without a handler, a notification that reports an error aborts. Otherwise FDI keeps looking
    // in the same folder.
    result = n.fdie != FDIERROR_NONE ? -1 : 0;
  }
  // Recorded for ExtractFiles and for the next fdintCABINET_INFO, which both continue from the
  // cabinet FDI moved into.
  FNextCabinetPath = JoinPath({n.psz3 ? n.psz3 : "", name});
  FNextCabinetNotified = true;
  return result;
}

}  // namespace quilo
