/*
 * Finds and extracts the cabinet appended to an executable. FindPayload reads the 16-byte trailer
 * at the end of the file, checks its magic and turns the stored offset into the payload's start
 * and length. WritePayload then streams exactly those bytes into a newly created file, and the
 * two-argument overload chains both steps. OwnExecutable gives the running program's path, so the
 * installer can read its own payload.
 */
#include "installer/payload/Payload.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "installer/cabinet/NoFollow.h"

namespace quilo {

namespace {

// Stores the message only when the caller asked for one, and returns false so callers can return
// its result directly.
bool Failed(std::string *error, const std::string &text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool FindPayload(const std::string &executable, TPayload &payload, std::string *error) {
  std::ifstream in(executable, std::ios::binary | std::ios::ate);
  if (!in) return Failed(error, "Cannot read " + executable + ": " + std::strerror(errno));
  const auto size = uint64_t(in.tellg());
  if (size < kPayloadTrailerSize) return Failed(error, executable + " carries no payload");
  unsigned char trailer[kPayloadTrailerSize];
  in.seekg(std::streamoff(size - kPayloadTrailerSize));
  if (!in.read(reinterpret_cast<char *>(trailer), sizeof trailer)) return Failed(error, "Cannot read " + executable);
  if (std::memcmp(trailer, kPayloadMagic, sizeof kPayloadMagic) != 0)
    return Failed(error, executable + " carries no payload");
  uint64_t offset = 0;
  // Bytes 8 to 15 hold the offset little-endian and are read from the last byte down, so bytes 00
  // 10 00 00 00 00 00 00 give 0x1000, that is 4096.
  for (int i = 7; i >= 0; --i) offset = offset << 8 | trailer[8 + i];
  // An offset equal to the trailer's start passes and gives an empty payload. For a 10000-byte
  // file with offset 4096, Size is 10000 - 16 - 4096 = 5888.
  if (offset > size - kPayloadTrailerSize) return Failed(error, executable + " has a damaged payload trailer");
  payload.Offset = offset;
  payload.Size = size - kPayloadTrailerSize - offset;
  return true;
}

bool WritePayload(const std::string &executable, const TPayload &payload, const std::string &target,
                  std::string *error) {
  std::ifstream in(executable, std::ios::binary);
  if (!in) return Failed(error, "Cannot read " + executable + ": " + std::strerror(errno));
  in.seekg(std::streamoff(payload.Offset));
  // The folder is the caller's; the file in it is made new, never written through a link.
  std::string root, name;
  SplitBelow("", target, root, name);
  int osError = 0;
  const TFolder folder = OpenFolderBelow(root, "", false, &osError);
  const int fd = folder.IsOpen() ? CreateNewFile(folder, name, 0600, &osError) : -1;
  if (fd < 0) return Failed(error, "Cannot write " + target + ": " + std::strerror(osError));
  std::vector<char> buffer(1 << 20);
  uint64_t left = payload.Size;
  bool ok = true;
  std::string why;
  while (ok && left > 0) {
    const auto chunk = std::streamsize(std::min<uint64_t>(left, buffer.size()));
    if (!in.read(buffer.data(), chunk)) {
      ok = false;
      why = "Cannot read " + executable;
    } else if (!WriteAll(fd, buffer.data(), size_t(chunk))) {
      ok = false;
      why = "Cannot write " + target + ": " + std::strerror(errno);
    }
    left -= uint64_t(chunk);
  }
  // The file is closed even after a failed copy. A close error is reported only when nothing
  // failed before, so the first reason is the one kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = "Cannot write " + target + ": " + std::strerror(errno);
  }
  return ok ? true : Failed(error, why);
}

bool WritePayload(const std::string &executable, const std::string &target, std::string *error) {
  TPayload payload;
  if (!FindPayload(executable, payload, error)) return false;
  return WritePayload(executable, payload, target, error);
}

std::string OwnExecutable() {
  std::vector<char> path(4096);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  return n > 0 ? std::string(path.data(), size_t(n)) : std::string();
}

}  // namespace quilo
