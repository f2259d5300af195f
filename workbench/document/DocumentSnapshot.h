// The workbench's use of the ".alg" format: whole documents as bytes, for files and snapshots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "language/BlockRecords.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {

class TWorkbenchHost;

// Writes the blocks as a current-version document; false when a text does not fit the format.
bool EncodeAlgorithm(const TBlockArray &blocks, const std::string &version, std::vector<uint8_t> &out,
                     std::string *error);
// Reads a document file's bytes, showing the format's notices through the host; false (after
// the notice) when the bytes are not a readable document.
bool DecodeAlgorithm(std::span<const uint8_t> bytes, TBlockArray &out, const TLegacyStyleSettings &settings,
                     TWorkbenchHost &host);
// Reads a snapshot back, silently.
bool DecodeSnapshot(std::span<const uint8_t> bytes, TBlockArray &out);

// False when the file's state cannot be read; a missing file is not read-only.
bool FileIsReadOnly(const std::string &path, bool &readOnly);
bool MakeFileWritable(const std::string &path);
bool FileExists(const std::string &path, bool &exists);
// True when both names lead to one file (links followed); names that cannot be examined are
// compared as written.
bool SameFile(const std::string &a, const std::string &b);

}  // namespace quilo
