// Writing and deleting below a folder without following symbolic links. The folder itself is
// taken as given (it is the user's choice, links in its path included); every folder below it is
// opened with O_NOFOLLOW from the open folder above it, and every file is created new with
// O_EXCL, so a link that stands anywhere in the tree is never written or deleted through.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace quilo {

// An open folder; the descriptor closes with the object.
class TFolder {
 public:
  TFolder() = default;
  explicit TFolder(int fd) : fd_(fd) {}
  ~TFolder();
  TFolder(TFolder &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TFolder &operator=(TFolder &&other) noexcept;
  TFolder(const TFolder &) = delete;
  TFolder &operator=(const TFolder &) = delete;

  int Fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens root, then each folder of relative ("/" between folders; "" is root itself) below it
// without following links. With create, root is made with its missing parents and the missing
// folders below it are made too. On failure the result is closed and *osError holds errno:
// ELOOP or ENOTDIR for a link or a file on the way, EINVAL for a ".." part.
TFolder OpenFolderBelow(const std::string &root, const std::string &relative, bool create, int *osError);

// path split into the part below root and its own root: root with the rest when path lies below
// it, else the folder of path with its last part.
void SplitBelow(const std::string &root, const std::string &path, std::string &ownRoot, std::string &relative);

// The folder part and the last part of a relative name.
std::string FolderPart(const std::string &relative);
std::string LastPart(const std::string &relative);

// Creates name in the folder for writing as a new file: an entry of that name that is not a
// folder (an old file, a link) is removed first. Returns the descriptor, or -1 with *osError.
int CreateNewFile(const TFolder &folder, const std::string &name, mode_t mode, int *osError);

// Writes a file by a temporary name in the same folder, created new, then renames it over name
// (a link standing at name is replaced, never followed). The temporary is the given name, or a
// fresh unique one when it is empty. write fills the descriptor and returns false with errno set
// on failure. The data reaches the disk before the rename.
bool ReplaceFile(const TFolder &folder, const std::string &name, const std::string &temporary, mode_t mode,
                 const std::function<bool(int fd)> &write, int *osError);
bool ReplaceFile(const TFolder &folder, const std::string &name, const std::string &temporary, mode_t mode,
                 const std::string &bytes, int *osError);

// Writes all of the bytes; false with errno set on failure.
bool WriteAll(int fd, const char *data, size_t size);

// Removes name from the folder when it is not a folder. True when nothing of that name is left
// but perhaps a folder; false with *osError when the removal failed.
bool RemoveFileAt(const TFolder &folder, const std::string &name, int *osError);

}  // namespace quilo
