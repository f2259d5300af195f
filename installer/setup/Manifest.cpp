#include "installer/setup/Manifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quilo {

namespace fs = std::filesystem;

namespace {

constexpr char kHeader[] = "Quilo installation manifest 1";

bool Failed(std::string *error, const std::string &text) {
  if (error) *error = text;
  return false;
}

void AddOnce(std::vector<std::string> &list, const std::string &item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

bool HasControlCharacter(const std::string &text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 32 || c == 127; });
}

bool IsParentPath(const std::string &path) {
  if (path.size() < 2 || path[0] != '/' || HasControlCharacter(path)) return false;
  for (const fs::path &part : fs::path(path).relative_path())
    if (part == "." || part == ".." || part.empty()) return false;
  return true;
}

// True when no folder on the way from the install folder to the entry is a symbolic link.
bool ReachedWithoutLinks(const fs::path &install, const std::string &name) {
  fs::path at = install;
  const fs::path relative(name);
  auto last = std::prev(relative.end());
  for (auto it = relative.begin(); it != last; ++it) {
    at /= *it;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(at, ec);
    if (ec || !fs::is_directory(status)) return false;
  }
  return true;
}

std::string Lexical(const std::string &path) { return fs::path(path).lexically_normal().string(); }

}  // namespace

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
    if (line.size() < 3 || line[1] != ' ')
      return Failed(error, "The list of installed files \"" + file + "\" is damaged.");
    const std::string entry = line.substr(2);
    switch (line[0]) {
      case 'F':
        if (IsNameInsideFolder(entry)) read.AddFile(entry);
        break;
      case 'D':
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

bool TManifest::Write(const std::string &folder, std::string *error) const {
  const std::string file = folder + "/" + kManifestName;
  const std::string temporary = file + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << kHeader << '\n';
    for (const std::string &f : Files) out << "F " << f << '\n';
    for (const std::string &f : Folders) out << "D " << f << '\n';
    for (const std::string &p : Parents) out << "P " << p << '\n';
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temporary, ec);
      return Failed(error, "Cannot write " + file);
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return Failed(error, "Cannot write " + file);
  }
  return true;
}

bool CreateFolderRecorded(const std::string &path, const std::string &install, TManifest &manifest) {
  const fs::path target = fs::path(path).lexically_normal();
  const fs::path base = fs::path(install).lexically_normal();
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path at = target; !at.empty() && at != at.root_path(); at = at.parent_path()) {
    if (fs::exists(fs::symlink_status(at, ec))) break;
    missing.push_back(at);
  }
  fs::create_directories(target, ec);
  if (ec || !fs::is_directory(target, ec)) return false;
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

void RecordMissingFolders(const std::string &install, const std::string &relativeFile, TManifest &manifest) {
  const fs::path base(install);
  std::error_code ec;
  for (fs::path at = fs::path(relativeFile).parent_path(); !at.empty(); at = at.parent_path()) {
    if (fs::exists(fs::symlink_status(base / at, ec))) break;
    manifest.AddFolder(at.string());
  }
}

void RemoveInstalledFiles(const std::string &install, const TManifest &manifest) {
  const fs::path base(install);
  std::error_code ec;
  for (const std::string &name : manifest.Files) {
    if (!IsNameInsideFolder(name) || !ReachedWithoutLinks(base, name)) continue;
    const fs::path file = base / name;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec || !fs::exists(status) || fs::is_directory(status)) continue;
    fs::remove(file, ec);
  }
  fs::remove(base / kManifestName, ec);

  std::vector<std::string> inside;
  for (const std::string &f : manifest.Folders)
    if (f != "." && IsNameInsideFolder(f)) inside.push_back(f);
  auto depth = [](const std::string &s) { return std::count(s.begin(), s.end(), '/'); };
  std::stable_sort(inside.begin(), inside.end(),
                   [&](const std::string &a, const std::string &b) { return depth(a) > depth(b); });
  for (const std::string &f : inside)
    if (ReachedWithoutLinks(base, f) && fs::is_directory(fs::symlink_status(base / f, ec)) && fs::is_empty(base / f, ec))
      fs::remove(base / f, ec);
  if (std::find(manifest.Folders.begin(), manifest.Folders.end(), ".") == manifest.Folders.end()) return;
  if (!fs::is_empty(base, ec)) return;
  fs::remove(base, ec);

  // Parents made with the folder, deepest first, and only those that still hold it.
  const std::string folder = Lexical(fs::absolute(base, ec).string());
  std::vector<std::string> parents;
  for (const std::string &p : manifest.Parents) {
    const std::string parent = Lexical(p);
    if (IsParentPath(parent) && folder.size() > parent.size() && folder.compare(0, parent.size(), parent) == 0 &&
        folder[parent.size()] == '/')
      parents.push_back(parent);
  }
  std::sort(parents.begin(), parents.end(), [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
  for (const std::string &p : parents)
    if (fs::is_directory(fs::symlink_status(p, ec)) && fs::is_empty(p, ec)) fs::remove(p, ec);
}

}  // namespace quilo
