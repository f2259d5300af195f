/*
 * Keeps the list of what an installation made in its folder and reads it back for removal. Files
 * and folders inside the folder are stored as relative names, and folders made above it
 * ("parents") as absolute paths, one "F ", "D " or "P " line each below a fixed header.
 * CreateFolderRecorded and RecordMissingFolders add folders to a TManifest before they exist, and
 * Write stores it through a temporary name. RemoveInstalledFiles then takes away files first, the
 * uninstaller and the list last, then empty folders deepest first, and finally the folder and its
 * parents when they were made.
 */
#include "installer/setup/Manifest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "installer/cabinet/NoFollow.h"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// Read accepts a list only when its first line is exactly this text.
constexpr char kHeader[] = "Quilo installation manifest 1";

bool Failed(std::string *error, const std::string &text) {
  if (error) *error = text;
  return false;
}

// Entries stay unique and in the order first added, so a reinstallation that records the same
// names does not grow the list.
void AddOnce(std::vector<std::string> &list, const std::string &item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

bool HasControlCharacter(const std::string &text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 32 || c == 127; });
}

// "/opt" passes, while "/", "/opt/../x" and "/opt/" fail; the trailing slash gives an empty last
// part.
bool IsParentPath(const std::string &path) {
  if (path.size() < 2 || path[0] != '/' || HasControlCharacter(path)) return false;
  for (const fs::path &part : fs::path(path).relative_path())
    if (part == "." || part == ".." || part.empty()) return false;
  return true;
}

std::string Lexical(const std::string &path) { return fs::path(path).lexically_normal().string(); }

}  // namespace

// Every slash-separated part must be non-empty and neither "." nor "..": "a/b" passes, while
// "a//b", "a/" and "../x" fail.
bool IsNameInsideFolder(const std::string &name) {
  if (name.empty() || name[0] == '/' || HasControlCharacter(name)) return false;
  size_t start = 0;
  while (true) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

void TManifest::AddFile(const std::string &name) { AddOnce(Files, name); }
void TManifest::AddFolder(const std::string &name) { AddOnce(Folders, name); }
void TManifest::AddParent(const std::string &path) { AddOnce(Parents, path); }

void TManifest::Merge(const TManifest &other) {
  for (const std::string &f : other.Files) AddFile(f);
  for (const std::string &f : other.Folders) AddFolder(f);
  for (const std::string &p : other.Parents) AddParent(p);
}

// The entries are gathered in a local list, so a failed read leaves manifest as it was.
bool TManifest::Read(const std::string &folder, TManifest &manifest, std::string *error) {
  const std::string file = folder + "/" + kManifestName;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Failed(error, "The list of installed files \"" + file + "\" cannot be read.");
  std::string line;
  if (!std::getline(in, line) || line != kHeader)
    return Failed(error, "The list of installed files \"" + file + "\" is damaged.");
  TManifest read;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // A line needs a kind letter, a space and at least one character. An entry of a known kind
    // that fails its check is skipped, but an unknown kind makes the whole list damaged.
    if (line.size() < 3 || line[1] != ' ')
      return Failed(error, "The list of installed files \"" + file + "\" is damaged.");
    const std::string entry = line.substr(2);
    switch (line[0]) {
      case 'F':
        if (IsNameInsideFolder(entry)) read.AddFile(entry);
        break;
      case 'D':
        // "." means the install folder itself was made by the installation.
        if (entry == "." || IsNameInsideFolder(entry)) read.AddFolder(entry);
        break;
      case 'P':
        if (IsParentPath(entry)) read.AddParent(entry);
        break;
      default:
        return Failed(error, "The list of installed files \"" + file + "\" is damaged.");
    }
  }
  manifest = std::move(read);
  return true;
}

// Lines are grouped by kind, so the order of entries within each kind is kept but not the order
// between kinds.
bool TManifest::Write(const std::string &folder, std::string *error) const {
  std::string text = std::string(kHeader) + '\n';
  for (const std::string &f : Files) text += "F " + f + '\n';
  for (const std::string &f : Folders) text += "D " + f + '\n';
  for (const std::string &p : Parents) text += "P " + p + '\n';
  int osError = 0;
  const TFolder at = OpenFolderBelow(folder, "", false, &osError);
  if (!at.IsOpen() || !ReplaceFile(at, kManifestName, kManifestTemporary, 0644, text, &osError))
    return Failed(error, "Cannot write " + folder + "/" + kManifestName + ": " + std::strerror(osError));
  return true;
}

// Only the paths that were missing before the call are recorded, and only when creation succeeds.
// symlink_status counts a dangling link as existing, so the walk stops there. Example: install
// "/opt/q/1.1" with only "/opt" present gives missing "/opt/q/1.1" and "/opt/q", recorded as D "."
// and P "/opt/q".
bool CreateFolderRecorded(const std::string &path, const std::string &install, TManifest &manifest,
                          int *osError) {
  const fs::path target = fs::path(path).lexically_normal();
  const fs::path base = fs::path(install).lexically_normal();
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path at = target; !at.empty() && at != at.root_path(); at = at.parent_path()) {
    if (fs::exists(fs::symlink_status(at, ec))) break;
    missing.push_back(at);
  }
  fs::create_directories(target, ec);
  // A path that already exists as something other than a folder is reported as ENOTDIR.
  if (!ec && !fs::is_directory(target, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    if (osError) *osError = ec.value();
    return false;
  }
  for (const fs::path &made : missing) {
    const fs::path relative = made.lexically_relative(base);
    if (relative == ".")
      manifest.AddFolder(".");
    else if (!relative.empty() && *relative.begin() != "..")
      manifest.AddFolder(relative.string());
    else
      manifest.AddParent(made.string());
  }
  return true;
}

// This walks from the file's folder upward and stops at the first folder that exists. For
// "doc/img/a.png" with "doc" present, only "doc/img" is recorded.
void RecordMissingFolders(const std::string &install, const std::string &relativeFile, TManifest &manifest) {
  const fs::path base(install);
  std::error_code ec;
  for (fs::path at = fs::path(relativeFile).parent_path(); !at.empty(); at = at.parent_path()) {
    if (fs::exists(fs::symlink_status(base / at, ec))) break;
    manifest.AddFolder(at.string());
  }
}

// Returns the names that could not be removed; the list is empty when everything went.
std::vector<std::string> RemoveInstalledFiles(const std::string &install, const TManifest &manifest) {
  std::vector<std::string> left;
  auto removeFile = [&](const std::string &name) {
    int error = 0;
    const TFolder folder = OpenFolderBelow(install, FolderPart(name), false, &error);
    if (!folder.IsOpen()) {
      // A folder on the way that is gone, a file or a link holds nothing the installation wrote.
      if (error != ENOENT && error != ENOTDIR && error != ELOOP) left.push_back(name);
      return;
    }
    if (!RemoveFileAt(folder, LastPart(name), &error)) left.push_back(name);
  };
  for (const std::string &name : manifest.Files)
    if (IsNameInsideFolder(name) && name != kUninstallName) removeFile(name);
  // What could not be removed keeps the uninstaller and its list, so the removal can run again.
  if (!left.empty()) return left;
  // The program goes before its list, so the list stays while something it names remains.
  removeFile(kUninstallName);
  removeFile(kUninstallTemporary);
  removeFile(kManifestTemporary);
  removeFile(kManifestName);
  if (!left.empty()) return left;

  std::vector<std::string> inside;
  for (const std::string &f : manifest.Folders)
    if (f != "." && IsNameInsideFolder(f)) inside.push_back(f);
  // Deeper folders go first so that children are emptied before their parents. stable_sort keeps
  // the list order among folders of equal depth.
  auto depth = [](const std::string &s) { return std::count(s.begin(), s.end(), '/'); };
  std::stable_sort(inside.begin(), inside.end(),
                   [&](const std::string &a, const std::string &b) { return depth(a) > depth(b); });
  // Only empty folders go; a link in a folder's place is no folder and stays.
  for (const std::string &f : inside) {
    int error = 0;
    const TFolder parent = OpenFolderBelow(install, FolderPart(f), false, &error);
    // AT_REMOVEDIR fails on a folder that still holds anything, and the failure is ignored.
    if (parent.IsOpen()) ::unlinkat(parent.Fd(), LastPart(f).c_str(), AT_REMOVEDIR);
  }
  // The folder itself goes only when the installation made it.
  if (std::find(manifest.Folders.begin(), manifest.Folders.end(), ".") == manifest.Folders.end()) return left;
  if (::rmdir(install.c_str()) != 0) return left;

  // Parents made with the folder, deepest first, and only those that still hold it.
  std::error_code ec;
  // A parent qualifies only as a proper prefix ending at a slash: "/opt/q" for "/opt/q/1.1", but
  // not "/opt/qu". The longest paths go first, and rmdir leaves any parent that is not empty.
  const std::string folder = Lexical(fs::absolute(fs::path(install), ec).string());
  std::vector<std::string> parents;
  for (const std::string &p : manifest.Parents) {
    const std::string parent = Lexical(p);
    if (IsParentPath(parent) && folder.size() > parent.size() && folder.compare(0, parent.size(), parent) == 0 &&
        folder[parent.size()] == '/')
      parents.push_back(parent);
  }
  std::sort(parents.begin(), parents.end(), [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
  for (const std::string &p : parents) ::rmdir(p.c_str());
  return left;
}

}  // namespace quilo
