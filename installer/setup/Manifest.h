// The list of what an installation wrote, kept in the install folder: the removal deletes exactly
// these files and then the folders the installation made, when they are empty.
#pragma once

#include <string>
#include <vector>

namespace quilo {

inline constexpr char kManifestName[] = "Uninstall.manifest";

// A name relative to the install folder that stays inside it: not empty, not absolute, no "."
// or ".." part, no empty part, no control character.
bool IsNameInsideFolder(const std::string &name);

struct TManifest {
  std::vector<std::string> Files;    // relative to the install folder, "/" between folders
  std::vector<std::string> Folders;  // made inside it, relative; "." is the install folder itself
  std::vector<std::string> Parents;  // made above it when it was created, absolute

  void AddFile(const std::string &name);
  void AddFolder(const std::string &name);
  void AddParent(const std::string &path);
  void Merge(const TManifest &other);

  // Reads the manifest of the folder; false (with *error) when it is missing or damaged.
  // Entries that would leave the folder are dropped.
  static bool Read(const std::string &folder, TManifest &manifest, std::string *error = nullptr);
  // Writes it to a temporary file in the folder and renames it over the old one.
  bool Write(const std::string &folder, std::string *error = nullptr) const;
};

// Creates the folder with every missing parent and records what it made: the folder itself as
// ".", folders below install as relative names, folders above it as parents. False on failure.
bool CreateFolderRecorded(const std::string &path, const std::string &install, TManifest &manifest);

// Records the folders between the install folder and the file's folder that do not exist yet.
void RecordMissingFolders(const std::string &install, const std::string &relativeFile, TManifest &manifest);

// Deletes the manifest's files (never a folder, never through a symbolic link), the manifest
// itself, then the folders it names that are empty, deepest first.
void RemoveInstalledFiles(const std::string &install, const TManifest &manifest);

}  // namespace quilo
