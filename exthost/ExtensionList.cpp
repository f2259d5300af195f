#include "exthost/ExtensionList.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "exthost/ExtensionCheck.h"
#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace {

constexpr size_t kNameLimit = 100;
constexpr size_t kDescriptionLimit = 254;

// The most a start record holds: its word, the process (two numbers), a file name and the line
// breaks.
constexpr size_t kMaxStartRecordBytes = 8 + 2 * 21 + 254 + 2;

bool WriteAll(int fd, const void *bytes, size_t size) {
  auto data = static_cast<const unsigned char *>(bytes);
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

// A file created new: a link or file of that name is removed first, never written through (a
// folder stays and makes the creation fail).
int CreateNewFile(const std::filesystem::path &path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(path.c_str()) != 0 && errno != ENOENT)
    return -1;
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Writes the text into a file made new and locks it for as long as this process keeps it open (a
// file system without locks leaves the record's process to tell). -1 when it fails.
int WriteLockedFile(const std::filesystem::path &path, const std::string &text, bool replacing) {
  const int fd = replacing ? CreateNewFile(path)
                           : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  ::flock(fd, LOCK_EX | LOCK_NB);
  // No fsync: the record has to outlive this process, not the machine, and what was written
  // stays readable however the process ends. Several records are written at every start.
  if (WriteAll(fd, text.data(), text.size())) return fd;
  ::close(fd);
  ::unlink(path.c_str());
  return -1;
}

// When a process began (clock ticks after the machine started), which tells it from a later
// process under the same id; 0 when it cannot be read or the process has ended (a zombie).
uint64_t ProcessStartTime(long pid) {
  char path[40];
  std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[1024];
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return 0;
  // The command name in parentheses may hold anything: the fields are counted after its end.
  const std::string text(buffer, size_t(n));
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  std::string state, field;
  fields >> state;
  if (state == "Z" || state == "X") return 0;
  // The state is the 3rd field, the start time the 22nd.
  int at = 3;
  while (at < 22 && fields >> field) ++at;
  const auto digit = [](char d) { return d >= '0' && d <= '9'; };
  if (at != 22 || field.empty() || field.size() > 19 || !std::all_of(field.begin(), field.end(), digit)) return 0;
  return std::stoull(field);
}

bool ProcessRuns(long pid, uint64_t started) { return pid > 0 && started != 0 && ProcessStartTime(pid) == started; }

// The record's text: "start" or "end", the process's id and start time, then the library's file
// name (which may hold line breaks itself), each line ended by a line break.
std::string StartRecordText(bool finishing, long pid, uint64_t started, const std::string &fileName) {
  return std::string(finishing ? "end" : "start") + " " + std::to_string(pid) + " " + std::to_string(started) + "\n" +
         fileName + "\n";
}

// Reads a record's text; an older record names no process (pid 0). False when it is no record.
bool ParseStartRecord(const std::string &text, bool &finishing, long &pid, uint64_t &started, std::string &fileName) {
  const size_t lineEnd = text.find('\n');
  if (lineEnd == std::string::npos || text.back() != '\n' || text.size() < lineEnd + 3) return false;
  std::istringstream first(text.substr(0, lineEnd));
  std::string word, rest;
  first >> word;
  pid = 0;
  started = 0;
  if (first >> pid >> started) {
    if (first >> rest) return false;
  } else if (!first.eof() || pid != 0) {
    return false;
  }
  if (word != "start" && word != "end") return false;
  finishing = word == "end";
  fileName = text.substr(lineEnd + 1, text.size() - lineEnd - 2);
  return true;
}

// Whether fd is the file that path names now.
bool IsFileAt(int fd, const std::filesystem::path &path) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

ExtensionHost::ExtensionHost(std::filesystem::path programDir) : programDir_(std::move(programDir)) { SetPaths(); }

void ExtensionHost::SetPaths() {
  ExtensionsDir = programDir_ / "Extensions";
  ExtensionListFile = programDir_ / "vxdllin.dat";
  StartRecordFile = programDir_ / kExtensionStartRecordName;
}

std::filesystem::path ExtensionHost::LibraryPath(const TPlugInEntry &entry) const {
  const std::string name = entry.FileName.Text();
  // A record may come from a damaged file: never leave the folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return {};
  return ExtensionsDir / Cp1250ToUtf8(name);
}

void ExtensionHost::StartExtension(TPlugInEntry &entry) {
  DllUstawUchwytAplikacji(entry.Handle, ApplicationHandle);
  DllUstawUchwytOknaGlownego(entry.Handle, MainWindowHandle);
  DllInicjujRozszerzenie(entry.Handle);
  MarkExtensionModuleStarted(entry.Handle);
}

bool ExtensionHost::LoadExtensions() {
  SetPaths();
  ExtensionList.clear();
  lastError_.clear();
  SwitchedOff.reset();
  std::optional<StartRecord> left = KeepStartRecord ? TakeLeftOverRecord() : std::nullopt;

  std::error_code ec;
  if (!std::filesystem::exists(ExtensionListFile, ec)) {
    if (left) EndRecord(left->Fd);  // no list: nothing of it starts
    return true;
  }

  try {
    std::vector<unsigned char> data;
    if (!ReadListFile(data)) {
      // An unreadable list starts nothing; the record stays for the start that can read it.
      if (left) ::close(left->Fd);
      return false;
    }
    if (left) SwitchOffLeftOver(*left, data);
    return LoadExtensionRecords(data);
  } catch (const std::exception &e) {
    lastError_ = std::string("The extension list file cannot be read: ") + e.what();
    return false;
  }
}

bool ExtensionHost::ReadListFile(std::vector<unsigned char> &data) {
  const std::string file = ExtensionListFile.string();
  // Non-blocking, so that a FIFO in place of the list does not hold up the start.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    lastError_ = "The extension list file cannot be opened: " + file + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    lastError_ = "The extension list file is not a regular file: " + file;
    return false;
  }
  if (st.st_size < 0 || uint64_t(st.st_size) > kMaxExtensionListBytes) {
    ::close(fd);
    lastError_ = "The extension list file is too large: " + file;
    return false;
  }
  data.resize(size_t(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : 0;
      ::close(fd);
      lastError_ = "The extension list file cannot be read: " + file + (err ? std::string(": ") + std::strerror(err) : "");
      data.clear();
      return false;
    }
    done += size_t(n);
  }
  ::close(fd);
  return true;
}

bool ExtensionHost::LoadExtensionRecords(std::span<const unsigned char> data) {
  std::error_code ec;
  size_t position = 0;
  for (; position + kPlugInEntrySize <= data.size(); position += kPlugInEntrySize) {
    TPlugInEntry entry = PlugInEntryFromBytes(data.data() + position);
    if (entry.Enabled == 0) continue;
    const std::filesystem::path library = LibraryPath(entry);
    if (library.empty() || !std::filesystem::is_regular_file(library, ec)) continue;

    entry.Handle = 0;
    ExtensionList.push_back(entry);
    TPlugInEntry &added = ExtensionList.back();
    // Loading runs the library's constructors: they belong to its start.
    const CallRecord record(*this, added, false);
    added.Handle = LoadExtensionModule(library.string());
    StartExtension(added);
  }
  if (position != data.size()) {
    lastError_ = "The extension list file ends inside a record: " + ExtensionListFile.string();
    return false;
  }
  return true;
}

void ExtensionHost::UnloadExtensions() {
  for (TPlugInEntry &entry : ExtensionList) {
    if (!IsExtensionModuleLoaded(entry.Handle)) continue;  // no call reaches it
    // Releasing runs the library's destructors: they belong to its end.
    const CallRecord record(*this, entry, true);
    DllZakonczRozszerzenie(entry.Handle);
    ReleaseExtensionModule(entry.Handle);
  }
}

void ExtensionHost::FinishExtensions(std::chrono::milliseconds limit, int exitStatus) {
  struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::thread thread;
    ~Watch() {
      {
        const std::lock_guard lock(mutex);
        finished = true;
      }
      changed.notify_one();
      thread.join();
    }
  } watch;
  watch.thread = std::thread([&watch, limit, exitStatus] {
    std::unique_lock lock(watch.mutex);
    // The record of the library that holds the end up stays: the next start switches it off.
    if (!watch.changed.wait_for(lock, limit, [&watch] { return watch.finished; })) ::_exit(exitStatus);
  });
  UnloadExtensions();
}

std::vector<std::pair<std::string, std::string>> ExtensionHost::ReadFunctionList(const TPlugInEntry &entry) {
  std::vector<std::pair<std::string, std::string>> functions;
  if (!IsExtensionModuleLoaded(entry.Handle)) return functions;
  const CallRecord record(*this, entry, false);
  for (std::string name = DllPobierzPierwszaFunkcje(entry.Handle); !name.empty();
       name = DllPobierzNastepnaFunkcje(entry.Handle))
    functions.emplace_back(name, DllPobierzOpisFunkcji(entry.Handle));
  return functions;
}

bool ExtensionHost::SaveExtensionList() {
  SetPaths();
  lastError_.clear();
  std::vector<unsigned char> data(ExtensionList.size() * kPlugInEntrySize);
  for (size_t i = 0; i < ExtensionList.size(); ++i) PlugInEntryToBytes(ExtensionList[i], &data[i * kPlugInEntrySize]);
  if (WriteListFile(data)) return true;
  // The old file stays, but the run goes on without the list, as after a failed read.
  ExtensionList.clear();
  return false;
}

bool ExtensionHost::WriteListFile(std::span<const unsigned char> data) {
  const std::filesystem::path temp = ExtensionListFile.string() + ".tmp";
  const int fd = CreateNewFile(temp);
  if (fd < 0) {
    lastError_ = "The extension list cannot be written to " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), ExtensionListFile.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    lastError_ = "The extension list cannot be written to " + ExtensionListFile.string() + ": " + std::strerror(error);
    ::unlink(temp.c_str());
  }
  return ok;
}

ExtensionHost::CallRecord::CallRecord(ExtensionHost &host, const TPlugInEntry &entry, bool finishing)
    : host_(host), fd_(host.BeginRecord(entry, finishing)) {}

ExtensionHost::CallRecord::~CallRecord() { host_.EndRecord(fd_); }

int ExtensionHost::BeginRecord(const TPlugInEntry &entry, bool finishing) {
  if (!KeepStartRecord) return -1;
  const long pid = ::getpid();
  const std::string text = StartRecordText(finishing, pid, ProcessStartTime(pid), entry.FileName.Text());
  // Made whole under a name of this process, then given the record's name, which fails while
  // the record of another program stands there: a record is never replaced, nor read half-made.
  const std::filesystem::path whole = StartRecordFile.string() + "." + std::to_string(pid);
  int fd = WriteLockedFile(whole, text, true);
  if (fd < 0) return -1;
  const bool linked = ::link(whole.c_str(), StartRecordFile.c_str()) == 0;
  const int error = errno;
  ::unlink(whole.c_str());
  if (!linked) {
    ::close(fd);
    // A file system without links: the record is made under its own name.
    fd = error == EEXIST ? -1 : WriteLockedFile(StartRecordFile, text, false);
  }
  return fd;
}

void ExtensionHost::EndRecord(int fd) {
  if (fd < 0) return;
  // Removed before the lock goes, so that no other program takes it for a left-over.
  if (IsFileAt(fd, StartRecordFile)) ::unlink(StartRecordFile.c_str());
  ::close(fd);
}

std::optional<ExtensionHost::StartRecord> ExtensionHost::TakeLeftOverRecord() {
  struct stat st;
  if (::lstat(StartRecordFile.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    // Not a record of ours (a link, a FIFO): it would keep every record from being written.
    if (!S_ISDIR(st.st_mode)) ::unlink(StartRecordFile.c_str());
    return std::nullopt;
  }
  const int fd = ::open(StartRecordFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The lock is held by the program that wrote the record as long as it runs (also by another
  // program that is dealing with the same left-over).
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return std::nullopt;
  }
  // Its program may have removed it meanwhile (and another one written its own).
  std::string text;
  if (!IsFileAt(fd, StartRecordFile) || ::fstat(fd, &st) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (st.st_size > 0 && size_t(st.st_size) <= kMaxStartRecordBytes) {
    text.resize(size_t(st.st_size));
    if (::read(fd, text.data(), text.size()) != ssize_t(text.size())) text.clear();
  }
  StartRecord left;
  long pid = 0;
  uint64_t started = 0;
  if (!ParseStartRecord(text, left.Finishing, pid, started, left.FileName)) {
    EndRecord(fd);  // not a record of ours
    return std::nullopt;
  }
  // Where the file system keeps no locks, the process it names tells.
  if (ProcessRuns(pid, started)) {
    ::close(fd);
    return std::nullopt;
  }
  left.Fd = fd;
  return left;
}

void ExtensionHost::SwitchOffLeftOver(StartRecord &left, std::vector<unsigned char> &data) {
  std::optional<TSwitchedOffExtension> off;
  bool changed = false;
  for (size_t at = 0; at + kPlugInEntrySize <= data.size(); at += kPlugInEntrySize) {
    TPlugInEntry entry = PlugInEntryFromBytes(&data[at]);
    if (entry.FileName.Text() != left.FileName) continue;
    if (!off) off = TSwitchedOffExtension{left.FileName, entry.Name.Text(), left.Finishing, {}};
    if (entry.Enabled == 0) continue;
    entry.Enabled = 0;
    PlugInEntryToBytes(entry, &data[at]);
    changed = true;
  }
  // A library the list no longer holds starts no more anyway.
  if (off && changed && !WriteListFile(data)) {
    // Kept, so that the next start leaves it off as well.
    off->SaveError = lastError_;
    lastError_.clear();
    ::close(left.Fd);
  } else {
    EndRecord(left.Fd);
  }
  left.Fd = -1;
  SwitchedOff = std::move(off);
}

std::string ExtensionHost::ReadExtensionInfo(TPlugInEntry &entry) {
  if (entry.Handle != 0) ReleaseExtension(entry);
  entry.Handle = 0;
  const std::filesystem::path library = LibraryPath(entry);
  std::string problem;
  if (CheckBeforeReading && !library.empty()) problem = CheckExtensionApart(library).Problem;
  if (!library.empty() && problem.empty()) {
    const CallRecord record(*this, entry, false);
    entry.Handle = LoadExtensionModule(library.string());
    entry.Name.Assign(DllPobierzNazwe(entry.Handle).substr(0, kNameLimit));
    entry.Description.Assign(DllPobierzOpis(entry.Handle).substr(0, kDescriptionLimit));
  } else {
    entry.Name.Assign("");
    entry.Description.Assign("");
  }
  return problem;
}

void ExtensionHost::ReleaseExtension(TPlugInEntry &entry) {
  if (entry.Handle == 0) return;
  if (IsExtensionModuleLoaded(entry.Handle)) {
    const CallRecord record(*this, entry, true);
    if (IsExtensionModuleStarted(entry.Handle)) DllZakonczRozszerzenie(entry.Handle);
    ReleaseExtensionModule(entry.Handle);
  }
  entry.Handle = 0;
}

}  // namespace quilo
