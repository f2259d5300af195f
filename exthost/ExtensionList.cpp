#include "exthost/ExtensionList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace {

constexpr size_t kNameLimit = 100;
constexpr size_t kDescriptionLimit = 254;

bool WriteAll(int fd, const unsigned char *data, size_t size) {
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

}  // namespace

ExtensionHost::ExtensionHost(std::filesystem::path programDir) : programDir_(std::move(programDir)) { SetPaths(); }

void ExtensionHost::SetPaths() {
  ExtensionsDir = programDir_ / "Extensions";
  ExtensionListFile = programDir_ / "vxdllin.dat";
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

  std::error_code ec;
  if (!std::filesystem::exists(ExtensionListFile, ec)) return true;

  try {
    std::vector<unsigned char> data;
    if (!ReadListFile(data)) return false;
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
    DllZakonczRozszerzenie(entry.Handle);
    if (entry.Handle != 0) ReleaseExtensionModule(entry.Handle);
  }
}

bool ExtensionHost::SaveExtensionList() {
  SetPaths();
  lastError_.clear();
  const std::filesystem::path temp = ExtensionListFile.string() + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    lastError_ = "The extension list cannot be written to " + temp.string() + ": " + std::strerror(errno);
    ExtensionList.clear();
    return false;
  }
  bool ok = true;
  unsigned char record[kPlugInEntrySize];
  for (const TPlugInEntry &entry : ExtensionList) {
    PlugInEntryToBytes(entry, record);
    if (!WriteAll(fd, record, sizeof record)) {
      ok = false;
      break;
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  const int writeErrno = errno;
  if (::close(fd) != 0) ok = false;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, ExtensionListFile, ec);
  if (!ok || ec) {
    lastError_ = "The extension list cannot be written to " + ExtensionListFile.string() + ": " +
                 (ec ? ec.message() : std::string(std::strerror(writeErrno)));
    std::filesystem::remove(temp, ec);
    // The old file stays, but the run goes on without the list, as after a failed read.
    ExtensionList.clear();
    return false;
  }
  return true;
}

void ExtensionHost::ReadExtensionInfo(TPlugInEntry &entry) {
  if (entry.Handle != 0) ReleaseExtension(entry);
  const std::filesystem::path library = LibraryPath(entry);
  entry.Handle = library.empty() ? 0 : LoadExtensionModule(library.string());
  entry.Name.Assign(DllPobierzNazwe(entry.Handle).substr(0, kNameLimit));
  entry.Description.Assign(DllPobierzOpis(entry.Handle).substr(0, kDescriptionLimit));
}

void ExtensionHost::ReleaseExtension(TPlugInEntry &entry) {
  if (entry.Handle == 0) return;
  if (IsExtensionModuleStarted(entry.Handle)) DllZakonczRozszerzenie(entry.Handle);
  ReleaseExtensionModule(entry.Handle);
  entry.Handle = 0;
}

}  // namespace quilo
