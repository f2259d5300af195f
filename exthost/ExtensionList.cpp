#include "exthost/ExtensionList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "exthost/ExtensionCheck.h"
#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace {

constexpr size_t kNameLimit = 100;
constexpr size_t kDescriptionLimit = 254;

// The most a start record holds: its word, a file name and two line breaks.
constexpr size_t kMaxStartRecordBytes = 8 + 254 + 2;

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
  const std::optional<StartRecord> left = KeepStartRecord ? ReadStartRecord() : std::nullopt;

  std::error_code ec;
  if (!std::filesystem::exists(ExtensionListFile, ec)) {
    if (left) EndRecord(true);  // no list: nothing of it starts
    return true;
  }

  try {
    std::vector<unsigned char> data;
    // An unreadable list starts nothing; the record stays for the start that can read it.
    if (!ReadListFile(data)) return false;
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
    const bool recorded = BeginRecord(added, false);
    added.Handle = LoadExtensionModule(library.string());
    StartExtension(added);
    EndRecord(recorded);
  }
  if (position != data.size()) {
    lastError_ = "The extension list file ends inside a record: " + ExtensionListFile.string();
    return false;
  }
  return true;
}

void ExtensionHost::UnloadExtensions() {
  for (TPlugInEntry &entry : ExtensionList) {
    // Releasing runs the library's destructors: they belong to its end.
    const bool recorded = IsExtensionModuleLoaded(entry.Handle) && BeginRecord(entry, true);
    DllZakonczRozszerzenie(entry.Handle);
    if (entry.Handle != 0) ReleaseExtensionModule(entry.Handle);
    EndRecord(recorded);
  }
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

bool ExtensionHost::BeginRecord(const TPlugInEntry &entry, bool finishing) {
  if (!KeepStartRecord) return false;
  const int fd = CreateNewFile(StartRecordFile);
  if (fd < 0) return false;
  const std::string text = std::string(finishing ? "end" : "start") + "\n" + entry.FileName.Text() + "\n";
  // On the disk before the library's code runs: the process may not come back.
  const bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(StartRecordFile.c_str());
  return ok;
}

void ExtensionHost::EndRecord(bool written) {
  if (written) ::unlink(StartRecordFile.c_str());
}

std::optional<ExtensionHost::StartRecord> ExtensionHost::ReadStartRecord() {
  const int fd = ::open(StartRecordFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && size_t(st.st_size) <= kMaxStartRecordBytes) {
    text.resize(size_t(st.st_size));
    if (::read(fd, text.data(), text.size()) != ssize_t(text.size())) text.clear();
  }
  ::close(fd);
  // "start" or "end", a line break, the file name (which may hold line breaks itself), a line break.
  const size_t lineEnd = text.find('\n');
  const std::string word = text.substr(0, lineEnd);
  if (lineEnd == std::string::npos || text.back() != '\n' || text.size() < lineEnd + 3 ||
      (word != "start" && word != "end")) {
    EndRecord(true);  // not a record of ours
    return std::nullopt;
  }
  return StartRecord{text.substr(lineEnd + 1, text.size() - lineEnd - 2), word == "end"};
}

void ExtensionHost::SwitchOffLeftOver(const StartRecord &left, std::vector<unsigned char> &data) {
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
  } else {
    EndRecord(true);
  }
  SwitchedOff = std::move(off);
}

void ExtensionHost::ReadExtensionInfo(TPlugInEntry &entry) {
  if (entry.Handle != 0) ReleaseExtension(entry);
  entry.Handle = 0;
  const std::filesystem::path library = LibraryPath(entry);
  if (!library.empty() && (!CheckBeforeReading || CheckExtensionApart(library).Problem.empty()))
    entry.Handle = LoadExtensionModule(library.string());
  entry.Name.Assign(DllPobierzNazwe(entry.Handle).substr(0, kNameLimit));
  entry.Description.Assign(DllPobierzOpis(entry.Handle).substr(0, kDescriptionLimit));
}

void ExtensionHost::ReleaseExtension(TPlugInEntry &entry) {
  if (entry.Handle == 0) return;
  const bool recorded = IsExtensionModuleLoaded(entry.Handle) && BeginRecord(entry, true);
  if (IsExtensionModuleStarted(entry.Handle)) DllZakonczRozszerzenie(entry.Handle);
  ReleaseExtensionModule(entry.Handle);
  EndRecord(recorded);
  entry.Handle = 0;
}

}  // namespace quilo
