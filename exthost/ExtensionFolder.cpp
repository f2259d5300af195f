/*
 * Handles the library files of the extensions folder. Name checks and the sorted listing feed
 * AddEntriesForNewFiles, which appends entries that are not enabled and has the host read them. An
 * import goes through CheckImportedLibrary, ImportTarget, StageImport, then CommitImport, so the
 * target changes only by a single rename.
 */
#include "exthost/ExtensionFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "exthost/ExtensionCheck.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace fs = std::filesystem;

std::string ExtensionFileNameProblem(const std::string &name, std::string *cp1250) {
  // The suffix is compared uppercased, so ".so", ".So" and ".SO" all pass.
  if (name.size() < 3 || UpperAscii(std::string_view(name).substr(name.size() - 3)) != ".SO")
    return "its name does not end in \".so\"";
  std::string text = Utf8ToCp1250(name);
  // The name must survive a round trip; a character that code page 1250 lacks would come back
  // changed.
  if (Cp1250ToUtf8(text) != name) return "its name holds characters that code page 1250 cannot write";
  // The length is counted in code page 1250 bytes, as a record stores it.
  if (text.size() > kMaxExtensionFileName)
    return "its name is longer than " + std::to_string(kMaxExtensionFileName) + " characters";
  if (cp1250) *cp1250 = std::move(text);
  return {};
}

std::vector<std::string> ListExtensionFiles(const fs::path &folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list. An error while iterating keeps the names
  // gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string cp1250;
    if (!ExtensionFileNameProblem(it->path().filename().string(), &cp1250).empty()) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    names.push_back(std::move(cp1250));
  }
  std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
    const std::string x = UpperCp1250(a), y = UpperCp1250(b);
    // Names equal apart from case fall back to their raw bytes, so the order is total: "A.so"
    // comes before "a.so".
    return x != y ? x < y : a < b;
  });
  return names;
}

TPlugInEntry *FindExtensionEntry(ExtensionHost &host, const std::string &fileName) {
  for (TPlugInEntry &entry : host.ExtensionList)
    if (entry.FileName.Text() == fileName) return &entry;
  return nullptr;
}

std::vector<std::string> AddEntriesForNewFiles(ExtensionHost &host) {
  std::vector<std::string> files = ListExtensionFiles(host.ExtensionsDir);
  for (const std::string &file : files) {
    // The match is byte-exact, so a file that differs from an entry only in case gets an entry of
    // its own.
    if (FindExtensionEntry(host, file)) continue;
    TPlugInEntry entry;
    entry.FileName.Assign(file);
    entry.Enabled = 0;
    host.ExtensionList.push_back(entry);
    // back() is the element now stored in the list, so the handle and texts that are read land in
    // the list itself.
    host.ReadExtensionInfo(host.ExtensionList.back());
  }
  return files;
}

std::string CheckImportedLibrary(const fs::path &file) { return CheckExtensionApart(file).Problem; }

fs::path ImportTarget(const ExtensionHost &host, const fs::path &file) { return host.ExtensionsDir / file.filename(); }

bool StageImport(const fs::path &file, const fs::path &target, fs::path &staged, std::string &error) {
  staged.clear();
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = file.string() + ": " + std::strerror(errno);
    return false;
  }
  // The temporary file is created in the target's folder, so the later rename stays on one file
  // system. mkstemp replaces the six X's.
  std::string name = (target.parent_path() / ("." + target.filename().string() + ".import-XXXXXX")).string();
  const int out = ::mkstemp(name.data());
  if (out < 0) {
    error = target.parent_path().string() + ": " + std::strerror(errno);
    ::close(in);
    return false;
  }
  int failure = 0;  // errno of the step that failed
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    if (n <= 0) break;
    // Short writes are resumed. A write that returns 0 counts as EIO, so the loop cannot spin.
    for (ssize_t done = 0; !failure && done < n;) {
      const ssize_t w = ::write(out, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) failure = w < 0 ? errno : EIO;
      else done += w;
    }
    if (failure) break;
  }
  // fsync runs before the rename, so the name never points at contents not yet on disk.
  if (!failure && (::fchmod(out, 0644) != 0 || ::fsync(out) != 0)) failure = errno;
  if (::close(out) != 0 && !failure) failure = errno;
  ::close(in);
  if (failure) {
    error = name + ": " + std::strerror(failure);
    ::unlink(name.c_str());
    return false;
  }
  staged = name;
  return true;
}

bool CommitImport(const fs::path &staged, const fs::path &target, std::string &error) {
  std::error_code ec;
  // The rename replaces the target in one step; on failure the staged copy is removed.
  fs::rename(staged, target, ec);
  if (!ec) return true;
  error = target.string() + ": " + ec.message();
  fs::remove(staged, ec);
  return false;
}

}  // namespace quilo
