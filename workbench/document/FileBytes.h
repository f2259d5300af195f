// Whole-file reads and writes for the document formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quilo {

// Bound of a read whose caller names none.
inline constexpr size_t kDefaultReadLimit = size_t(64) << 20;

// Reads the whole file; false (with the reason in *error) when it cannot be read, is no regular
// file (a FIFO, a device, a folder) or holds more than maxBytes. Never waits for a writer.
bool ReadFileBytes(const std::string &path, std::vector<uint8_t> &out, std::string *error = nullptr,
                   size_t maxBytes = kDefaultReadLimit);

// Creates or empties the file and writes the bytes.
bool WriteFileBytes(const std::string &path, std::span<const uint8_t> bytes, std::string *error = nullptr);

// Writes a temporary file beside the target, syncs it and renames it over the target, so a failed
// write or a crash leaves an existing file as it was; the folder is synced after the rename. A
// symbolic link is followed: its target is replaced and the link stays. A target that exists and
// is no regular file (a folder, device, FIFO or socket) is not replaced: false. An existing file's
// permissions are kept. After a successful replace, temporary files that an earlier interrupted
// replace of the same file left behind are removed.
bool ReplaceFileBytes(const std::string &path, std::span<const uint8_t> bytes, std::string *error = nullptr);

// What a file held, to tell later whether it still holds it: its size and a 64-bit hash of its bytes.
struct TContentDigest {
  uint64_t Size = 0;
  uint64_t Hash = 0;
  friend bool operator==(const TContentDigest &, const TContentDigest &) = default;
};
TContentDigest DigestOf(std::span<const uint8_t> bytes);

// The file that ReplaceFileBytes writes for path: symbolic links followed to the end, also to a
// target that does not exist yet. False for a loop of links.
bool ResolveLinkTarget(const std::string &path, std::string &target);

}  // namespace quilo
