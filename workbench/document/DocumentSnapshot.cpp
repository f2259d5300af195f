/*
 * Wrappers that turn a block array into ".alg" bytes and back, plus small stat-based questions
 * about files. Decoding reads into a local array and moves it into out only on success, so a
 * failed read leaves the caller's blocks as they were. DecodeAlgorithm sends the format's notices
 * to the host; DecodeSnapshot passes default style settings and no callback.
 */
#include "workbench/document/DocumentSnapshot.h"

#include <sys/stat.h>

#include <cerrno>

#include "workbench/document/WorkbenchState.h"

namespace quilo {

bool EncodeAlgorithm(const TBlockArray &blocks, const std::string &version, std::vector<uint8_t> &out,
                     std::string *error) {
  return WriteAlgorithm(blocks, version, out, error);
}

bool DecodeAlgorithm(std::span<const uint8_t> bytes, TBlockArray &out, const TLegacyStyleSettings &settings,
                     TWorkbenchHost &host) {
  TBlockArray blocks;
  // Each caption and text pair the reader reports is shown by the host as an information message.
  const bool ok = ReadAlgorithm(bytes, blocks, settings, [&host](const std::string &caption, const std::string &text) {
    host.ShowInfoMessage(caption, text);
  });
  if (ok) out = std::move(blocks);
  return ok;
}

bool DecodeSnapshot(std::span<const uint8_t> bytes, TBlockArray &out) {
  TBlockArray blocks;
  if (!ReadAlgorithm(bytes, blocks, TLegacyStyleSettings{}, nullptr)) return false;
  out = std::move(blocks);
  return true;
}

bool FileIsReadOnly(const std::string &path, bool &readOnly) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    readOnly = false;
    // Only ENOENT is an answer rather than a failure: a missing file gives true with readOnly
    // false.
    return errno == ENOENT;
  }
  // The owner's write bit stands for the read-only attribute; access() would ignore it for root.
  readOnly = (st.st_mode & S_IWUSR) == 0;
  return true;
}

bool MakeFileWritable(const std::string &path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  // Keeps the permission, set-id and sticky bits (07777) and adds only the owner's write bit.
  return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool FileExists(const std::string &path, bool &exists) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    exists = true;
    return true;
  }
  exists = false;
  return errno == ENOENT;
}

bool SameFile(const std::string &a, const std::string &b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // When either name cannot be examined, plain string equality decides, so two different spellings
  // of one missing path count as different.
  return a == b;
}

}  // namespace quilo
