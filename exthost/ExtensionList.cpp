#include "exthost/ExtensionList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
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
    std::ifstream in(ExtensionListFile, std::ios::binary);
    if (!in) {
      lastError_ = "The extension list file cannot be opened: " + ExtensionListFile.string();
      return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in) {
      lastError_ = "The extension list file cannot be read: " + ExtensionListFile.string();
      return false;
    }
    unsigned char record[kPlugInEntrySize];
    std::streamoff position = 0;
    while (position + std::streamoff(kPlugInEntrySize) <= size) {
      in.read(reinterpret_cast<char *>(record), kPlugInEntrySize);
      if (in.gcount() != std::streamsize(kPlugInEntrySize)) {
        lastError_ = "The extension list file ends early: " + ExtensionListFile.string();
        return false;
      }
      position += kPlugInEntrySize;

      TPlugInEntry entry = PlugInEntryFromBytes(record);
      if (entry.Enabled == 0) continue;
      const std::filesystem::path library = LibraryPath(entry);
      if (library.empty() || !std::filesystem::is_regular_file(library, ec)) continue;

      entry.Handle = 0;
      ExtensionList.push_back(entry);
      TPlugInEntry &added = ExtensionList.back();
      added.Handle = LoadExtensionModule(library.string());
      StartExtension(added);
    }
    if (position != size) {
      lastError_ = "The extension list file ends inside a record: " + ExtensionListFile.string();
      return false;
    }
  } catch (const std::exception &e) {
    lastError_ = std::string("The extension list file cannot be read: ") + e.what();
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
