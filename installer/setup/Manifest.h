// The list of what an installation wrote, kept in the install folder: the removal deletes exactly
// these files and then the folders the installation made, when they are empty.
#pragma once

#include <string>
#include <vector>

namespace quilo {

inline constexpr char kManifestName[] = "Uninstall.manifest";
// The name the manifest is written by before it is renamed into place.
inline constexpr char kManifestTemporary[] = "Uninstall.manifest.new";
// The removal program; it goes last, only once everything else went.
inline constexpr char kUninstallName[] = "Uninstall";
// The name the removal program is copied by before it is renamed into place.
inline constexpr char kUninstallTemporary[] = "Uninstall.new";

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
  // Writes it to a temporary file in the folder and renames it over the old one (never through
  // a link); *error carries the system's reason.
  bool Write(const std::string &folder, std::string *error = nullptr) const;
};

// Creates the folder with every missing parent and records what it made: the folder itself as
// ".", folders below install as relative names, folders above it as parents. False on failure,
// with the system's error in *osError.
bool CreateFolderRecorded(const std::string &path, const std::string &install, TManifest &manifest,
                          int *osError = nullptr);

// Records the folders between the install folder and the file's folder that do not exist yet.
void RecordMissingFolders(const std::string &install, const std::string &relativeFile, TManifest &manifest);

// Deletes the manifest's files (never a folder, never through a symbolic link), then
// "Uninstall", the manifest itself and their temporaries, then the folders it names that are empty, deepest first.
// Returns the listed files that could not be deleted; when there are any, "Uninstall", the
// manifest and the folders stay.
std::vector<std::string> RemoveInstalledFiles(const std::string &install, const TManifest &manifest);

}  // namespace quilo
