// Copies of documents with unsaved changes: written when the program must end without asking,
// and kept current while it runs, so that a crash loses at most the last few seconds of work.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "workbench/document/WorkbenchState.h"

namespace quilo {

// What happened to one modified document.
struct TRecoveryCopy {
  int32_t Id = 0;
  std::string Document;  // its file, or its name when it has none (UTF-8)
  std::string Path;      // the copy (file-system bytes); empty when none could be written
  TSnapshot Content;
};

// What a copy of the open document (1-based) holds: the active document's blocks, or the newest
// snapshot when they do not fit the format or the document is not active. False when it has none.
bool RecoveryContent(const TWorkbenchState &state, int index, TSnapshot &bytes);

// Writes every open document whose content differs from its file (or that was never saved and
// is not empty) to a new file beside its own file, or in programFolder when it has none; where
// that cannot be written, in fallbackFolder (made when missing). Never writes over an existing
// file. A document whose content `settled` accepts gets nothing.
std::vector<TRecoveryCopy> WriteRecoveryCopies(
    const TWorkbenchState &state, const std::string &programFolder, const std::string &fallbackFolder,
    const std::function<bool(int32_t id, const TSnapshot &content)> &settled = {});

// "<folder>/<stem>.recovered.alg", or with "-2", "-3"... before ".alg" when that name is taken.
std::string RecoveryCopyPath(const std::string &folder, const std::string &stem);

// The folder of kept copies inside the program's state folder: the fallback of the copies above
// and where the copies of a program that did not end in order are kept.
std::string KeptCopiesFolder(const std::string &stateFolder);

// The copies of one running program, in a folder of its own under the state folder that it holds
// a lock on while it runs. A folder whose lock nobody holds belongs to a program that did not end
// in order: the next start keeps its copies as ordinary documents and offers them.
class TRecoverySession {
 public:
  explicit TRecoverySession(std::string stateFolder);
  ~TRecoverySession();
  TRecoverySession(const TRecoverySession &) = delete;
  TRecoverySession &operator=(const TRecoverySession &) = delete;

  // Takes a folder and its lock, then moves the copies of every folder left by a program that did
  // not end in order into the kept copies. Returns what the user is to be told of: those copies
  // and the copies such a program listed with Announce. False from Active() when the state
  // folder cannot be written: nothing is kept then.
  std::vector<std::string> Start();
  bool Active() const { return lockFd_ >= 0; }

  // Brings the copies up to date: writes the modified documents whose content changed since the
  // last call and removes the copies of documents that are saved, closed or no longer modified.
  void Keep(const TWorkbenchState &state);

  // Copies written at an end without questions, told to the user at the next start.
  void Announce(const std::vector<std::string> &paths);

  // The program ends in order: the copies go with the folder (keepCopies leaves them to the next
  // start), then the lock.
  void End(bool keepCopies = false);

  const std::string &Folder() const { return folder_; }

 private:
  struct Kept {
    std::string path;    // empty while the document needs no copy
    TSnapshot content;   // as last looked at
    std::string source;  // the document's file then
    std::string stamp;   // and when it was last written
  };
  void Forget(Kept &kept);

  std::string stateFolder_;
  std::string folder_;  // this program's, with a trailing '/'
  std::string lockPath_;
  int lockFd_ = -1;
  std::map<int32_t, Kept> kept_;
  TSnapshot empty_;
};

}  // namespace quilo
