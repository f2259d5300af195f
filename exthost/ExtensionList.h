// The installed extensions of a run: the list file "vxdllin.dat" beside the program and the
// libraries of its "Extensions" folder. User-interface thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "language/PlugInEntry.h"

namespace quilo {

// A list file with more records than the module table can hold libraries is refused as damaged.
inline constexpr size_t kMaxExtensionListBytes = size_t(0xFFFF) * kPlugInEntrySize;

// Beside the program while a call into a library runs as the program starts or ends (loading,
// name, description, function list, start, finish, release): which library, and the process that
// wrote it, which holds a lock on the file as long as it runs.
inline constexpr char kExtensionStartRecordName[] = "vxdllin.run";

// How long the program's end waits for its libraries to be finished and released. Finishing a
// library closes its windows and frees what it holds, a fraction of a second; a library still
// inside after three seconds is taken for hung, and the user, whose window is gone already, waits
// no longer for a program that shows nothing.
inline constexpr std::chrono::milliseconds kExtensionFinishLimit{3000};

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
  // record cannot be written (a read-only program folder, or the record of another program that
  // is starting at the same time), libraries start as before.
  bool KeepStartRecord = false;
  // Read a library in the checking program first, before it is loaded here for its name and
  // description (ReadExtensionInfo): one that fails there is treated as one that does not load.
  // The extension manager then also lists a library's functions from the checking program.
  bool CheckBeforeReading = false;
  // Set by LoadExtensions when it found a start record left over by a run that ended inside that
  // library: the library's records were switched off (and the list saved) before anything loaded.
  // The record of a program that still runs is no left-over: it stays, and nothing is switched off.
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
  // UnloadExtensions at the program's end: when it has not returned within limit (a library that
  // never comes back from its finish), the process ends with exitStatus at once, leaving the record
  // of that library for the next start.
  void FinishExtensions(std::chrono::milliseconds limit, int exitStatus);

  // The functions of the entry's library (name and description of each, in its order); none when
  // it is not loaded. Read under the start record, as the Insert menu and the completion list read
  // them at the start.
  std::vector<std::pair<std::string, std::string>> ReadFunctionList(const TPlugInEntry &entry);

  // Writes every entry's 620 bytes, Used and Handle as they stand, to a temporary file made new
  // (never written through a link of its name) that then replaces the list file. On failure the
  // old file stays as it was and the list is emptied (its libraries stay loaded); false, with
  // LastError.
  bool SaveExtensionList();

  // Loads the entry's library without starting it and fills Name (100 characters) and
  // Description (254) from it; Handle 0 and empty texts when it does not load. A library the
  // entry held before is released first (shut down first if it was started). With
  // CheckBeforeReading, why the checking program refused the library (then it is not loaded);
  // otherwise empty.
  std::string ReadExtensionInfo(TPlugInEntry &entry);

  // Unticking: shut the library down when it was started, release it, Handle 0.
  void ReleaseExtension(TPlugInEntry &entry);

  // The library file of an entry; empty for a FileName that is not a plain file name.
  std::filesystem::path LibraryPath(const TPlugInEntry &entry) const;

  const std::string &LastError() const { return lastError_; }

 private:
  // A record left over by a program that no longer runs, held locked while it is dealt with.
  struct StartRecord {
    std::string FileName;
    bool Finishing = false;
    int Fd = -1;
  };
  // The record of one call, removed when the call has returned.
  class CallRecord {
   public:
    CallRecord(ExtensionHost &host, const TPlugInEntry &entry, bool finishing);
    ~CallRecord();
    CallRecord(const CallRecord &) = delete;
    CallRecord &operator=(const CallRecord &) = delete;

   private:
    ExtensionHost &host_;
    int fd_ = -1;
  };

  void StartExtension(TPlugInEntry &entry);
  bool ReadListFile(std::vector<unsigned char> &data);
  bool WriteListFile(std::span<const unsigned char> data);
  // The record's file, written whole and locked before it takes the record's name; -1 when no
  // record was written (the name is taken, or the folder cannot be written).
  int BeginRecord(const TPlugInEntry &entry, bool finishing);
  // Removes the record of BeginRecord (or of a left-over) and lets its lock go.
  void EndRecord(int fd);
  // The record left by a program that no longer runs, locked; none when there is none or its
  // program still runs. A file there that is no record is removed.
  std::optional<StartRecord> TakeLeftOverRecord();
  void SwitchOffLeftOver(StartRecord &left, std::vector<unsigned char> &data);

  std::filesystem::path programDir_;
  std::string lastError_;
};

}  // namespace quilo
