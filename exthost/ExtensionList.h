// The installed extensions of a run: the list file "vxdllin.dat" beside the program and the
// libraries of its "Extensions" folder. User-interface thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "language/PlugInEntry.h"

namespace quilo {

// A list file with more records than the module table can hold libraries is refused as damaged.
inline constexpr size_t kMaxExtensionListBytes = size_t(0xFFFF) * kPlugInEntrySize;

// Beside the program while a library is loaded and started or finished and released: which one.
inline constexpr char kExtensionStartRecordName[] = "vxdllin.run";

// A library that ended the previous run while it was being started or finished.
struct TSwitchedOffExtension {
  std::string FileName;  // code page 1250
  std::string Name;      // as its list record has it
  bool WhileFinishing = false;
  std::string SaveError;  // why the list could not be saved with its tick cleared; empty when it was
};

class ExtensionHost {
 public:
  // programDir: the folder of the executable (tests pass a temporary folder).
  explicit ExtensionHost(std::filesystem::path programDir);

  // In list-file order, extended at its end by the manager. Handle holds module ids.
  std::vector<TPlugInEntry> ExtensionList;
  std::filesystem::path ExtensionsDir;      // program folder / "Extensions"
  std::filesystem::path ExtensionListFile;  // program folder / "vxdllin.dat"
  std::filesystem::path StartRecordFile;    // program folder / "vxdllin.run"

  // The workbench keeps the start record, so that a library that crashes while it is started or
  // finished is left switched off at the next start instead of crashing every start. When the
  // record cannot be written (a read-only program folder), libraries start as before.
  bool KeepStartRecord = false;
  // Read a library in the checking program first, before it is loaded here for its name and
  // description (ReadExtensionInfo): one that fails there is treated as one that does not load.
  bool CheckBeforeReading = false;
  // Set by LoadExtensions when it found a start record left over by a run that ended inside that
  // library: the library's records were switched off (and the list saved) before anything loaded.
  std::optional<TSwitchedOffExtension> SwitchedOff;

  // Handed to every library that is started: 0 for the application, the main window's X11
  // window id (or 0).
  uint32_t ApplicationHandle = 0;
  uint32_t MainWindowHandle = 0;

  // Sets ExtensionsDir, ExtensionListFile and StartRecordFile again (at the start of
  // LoadExtensions and when the manager opens).
  void SetPaths();

  // Rebuilds ExtensionList from the list file: every enabled record whose library file exists is
  // loaded (Handle 0 when that fails) and started. A missing file is an empty list. A damaged or
  // unreadable file keeps the records read before the damage and is never deleted; a short last
  // record is ignored. A list file that is no regular file or is larger than
  // kMaxExtensionListBytes is refused (an empty list; the file is kept). False when the file
  // could not be read completely (LastError says why).
  bool LoadExtensions();
  // The records part of LoadExtensions, on the list file's bytes (ExtensionList is appended to).
  bool LoadExtensionRecords(std::span<const unsigned char> data);

  // ZakonczRozszerzenie of every entry in order, then releases its library. The entries stay,
  // their Handles now name released modules (which find no entry points).
  void UnloadExtensions();

  // Writes every entry's 620 bytes, Used and Handle as they stand, to a temporary file made new
  // (never written through a link of its name) that then replaces the list file. On failure the
  // old file stays as it was and the list is emptied (its libraries stay loaded); false, with
  // LastError.
  bool SaveExtensionList();

  // Loads the entry's library without starting it and fills Name (100 characters) and
  // Description (254) from it; Handle 0 and empty texts when it does not load. A library the
  // entry held before is released first (shut down first if it was started).
  void ReadExtensionInfo(TPlugInEntry &entry);

  // Unticking: shut the library down when it was started, release it, Handle 0.
  void ReleaseExtension(TPlugInEntry &entry);

  // The library file of an entry; empty for a FileName that is not a plain file name.
  std::filesystem::path LibraryPath(const TPlugInEntry &entry) const;

  const std::string &LastError() const { return lastError_; }

 private:
  struct StartRecord {
    std::string FileName;
    bool Finishing = false;
  };

  void StartExtension(TPlugInEntry &entry);
  bool ReadListFile(std::vector<unsigned char> &data);
  bool WriteListFile(std::span<const unsigned char> data);
  // True when the record was written; the caller removes it with EndRecord once the call returned.
  bool BeginRecord(const TPlugInEntry &entry, bool finishing);
  void EndRecord(bool written);
  std::optional<StartRecord> ReadStartRecord();
  void SwitchOffLeftOver(const StartRecord &left, std::vector<unsigned char> &data);

  std::filesystem::path programDir_;
  std::string lastError_;
};

}  // namespace quilo
