// Whole-file reads and writes for the document formats.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quilo {

// Reads the whole file; false (with the system's reason in *error) when it cannot be read.
bool ReadFileBytes(const std::string &path, std::vector<uint8_t> &out, std::string *error = nullptr);

// Creates or empties the file and writes the bytes.
bool WriteFileBytes(const std::string &path, std::span<const uint8_t> bytes, std::string *error = nullptr);

// Writes a temporary file beside the target and renames it over the target, so a failed
// write leaves an existing file as it was. An existing file's permissions are kept.
bool ReplaceFileBytes(const std::string &path, std::span<const uint8_t> bytes, std::string *error = nullptr);

}  // namespace quilo
