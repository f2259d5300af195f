// What the extension manager does with the "Extensions" folder: the library files it holds, the
// entries the list lacks for them, and bringing in a library file from elsewhere.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "exthost/ExtensionList.h"

namespace quilo {

// The longest file name a list record holds.
inline constexpr size_t kMaxExtensionFileName = 254;

// Why the folder's list could never show a library file of this name (file-system bytes): only
// "*.so" names (the suffix in any letter case) that code page 1250 can write and a record can
// hold are listed. Empty when it can; cp1250, when given, then receives the name in code page 1250.
std::string ExtensionFileNameProblem(const std::string &name, std::string *cp1250 = nullptr);

// The "*.so" files of the folder (regular files) whose names the list can show, by name without
// regard to case, in code page 1250. A missing folder has none.
std::vector<std::string> ListExtensionFiles(const std::filesystem::path &folder);

// The first entry whose FileName equals fileName exactly, or null.
TPlugInEntry *FindExtensionEntry(ExtensionHost &host, const std::string &fileName);

// For every file without an entry: a new entry at the end of the list, not enabled, its library
// loaded (not started) and its name and description read. Returns the files, as ListExtensionFiles.
std::vector<std::string> AddEntriesForNewFiles(ExtensionHost &host);

// Why a file chosen for import is refused before anything changes; empty when it is a library
// that loads and exports at least one entry point of the interface. Read by the checking program,
// so a library that crashes or hangs there is refused and this process never loads it.
std::string CheckImportedLibrary(const std::filesystem::path &file);

// The file's place in the "Extensions" folder: the folder and the file's own name.
std::filesystem::path ImportTarget(const ExtensionHost &host, const std::filesystem::path &file);

// Copies the file to a temporary file beside target; CommitImport renames that over target.
// A failure leaves target as it was (false, with the reason).
bool StageImport(const std::filesystem::path &file, const std::filesystem::path &target,
                 std::filesystem::path &staged, std::string &error);
bool CommitImport(const std::filesystem::path &staged, const std::filesystem::path &target, std::string &error);

}  // namespace quilo
