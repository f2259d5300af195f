// Copies of documents with unsaved changes: written when the program must end without asking,
// and kept current while it runs, so that a crash loses at most the last few seconds of work.
#pragma once

#include <sys/types.h>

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
  std::string Source;    // its file as a full path; empty when it was never saved
  std::string Path;      // the copy (file-system bytes); empty when none could be written
  TSnapshot Content;
};

// A copy the user is told of, and the document it was made from.
struct TOfferedCopy {
  std::string Path;
  std::string Source;  // the document's full path; empty: never saved; any other text: not known
  bool operator==(const TOfferedCopy &) const = default;
};

// What a copy of the open document (1-based) holds: the active document's blocks, or the newest
// snapshot when they do not fit the format or the document is not active. False when it has none.
bool RecoveryContent(const TWorkbenchState &state, int index, TSnapshot &bytes);

// Writes every open document whose content differs from its file (or that was never saved and
// is not empty) to a new file beside its own file, with the file's permissions, or in
// programFolder when it has none; where that cannot be written, in fallbackFolder (made when
// missing; neither it nor the folder holding it may be a link). Never writes over an existing
// file or through a link. A document whose content `settled` accepts gets nothing.
std::vector<TRecoveryCopy> WriteRecoveryCopies(
    const TWorkbenchState &state, const std::string &programFolder, const std::string &fallbackFolder,
    const std::function<bool(int32_t id, const TSnapshot &content)> &settled = {});

// The folder of kept copies inside the program's state folder: the fallback of the copies above
// and where the copies of a program that did not end in order are kept.
std::string KeptCopiesFolder(const std::string &stateFolder);

// The copies of one running program, in a folder of its own under the state folder that it holds
// a lock on while it runs. A folder whose lock nobody holds belongs to a program that did not end
// in order: the next start keeps its copies as ordinary documents and offers them. Nothing in the
// state folder is written, moved or offered through a link, and of such a folder a start takes
// over only the files the program writes there.
class TRecoverySession {
 public:
  explicit TRecoverySession(std::string stateFolder);
  ~TRecoverySession();
  TRecoverySession(const TRecoverySession &) = delete;
  TRecoverySession &operator=(const TRecoverySession &) = delete;

  // Takes a folder and its lock, then moves the copies of every folder left by a program that did
  // not end in order into the kept copies. Returns every copy that no start has shown the user
  // yet (see Shown): those, the copies such a program listed with Announce, and the ones an
  // earlier start offered without an answer. False from Active() when the state folder cannot be
  // written: nothing is kept then, and UnusableFolder() says where and UnusableReason() why.
  std::vector<TOfferedCopy> Start();
  bool Active() const { return lockFd_ >= 0; }
  const std::string &UnusableFolder() const { return unusableFolder_; }
  const std::string &UnusableReason() const { return unusableReason_; }

  // The user answered the message that named the copies: no later start names them again.
  void Shown(const std::vector<TOfferedCopy> &copies);

  // Brings the copies up to date: writes the modified documents whose content changed since the
  // last call and removes the copies of documents that are saved, closed or no longer modified.
  void Keep(const TWorkbenchState &state);

  // Copies written at an end without questions, told to the user at the next start. False when
  // they could not be listed.
  bool Announce(const std::vector<TOfferedCopy> &copies);

  // The program ends in order: the copies go with the folder (keepCopies leaves them to the next
  // start), then the lock.
  void End(bool keepCopies = false);

  const std::string &Folder() const { return folder_; }

 private:
  struct Kept {
    std::string name;    // the copy in the folder; empty while the document needs no copy
    TSnapshot content;   // as last looked at
    std::string source;  // the document's file then
    std::string stamp;   // and when it was last written
    bool recorded = false;
    std::string record;  // the source written beside the copy
  };
  void Forget(int32_t id, Kept &kept);
  void Unusable(const std::string &folder, const std::string &reason);
  bool MakeOwnFolder();
  void TakeOver(const std::string &name, std::vector<TOfferedCopy> &offered, std::vector<TOfferedCopy> &inPlace);
  std::vector<TOfferedCopy> ReadOffered() const;
  bool WriteOffered(const std::vector<TOfferedCopy> &copies) const;
  void CloseAll();

  std::string stateFolder_;
  std::string folder_;  // this program's, with a trailing '/'
  std::string name_;    // its name in the sessions folder
  std::string unusableFolder_, unusableReason_;
  int stateFd_ = -1, sessionsFd_ = -1, keptFd_ = -1, folderFd_ = -1, lockFd_ = -1;
  bool started_ = false;
  // The list of announced copies: its name in the folder, the file, and how much of it is used.
  std::string listName_;
  ino_t listInode_ = 0;
  size_t listUsed_ = 0;
  std::vector<TOfferedCopy> announced_;
  std::map<int32_t, Kept> kept_;
};

}  // namespace quilo
