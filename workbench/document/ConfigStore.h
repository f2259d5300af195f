// The settings store: named values kept as a list and saved in a small little-endian format
// shared by the settings file and the window-layout file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "language/Variant.h"
#include "workbench/document/ByteIo.h"

namespace quilo {

struct TVariable {
  std::string Name;  // code page 1250
  Variant Value;
  std::vector<Variant> Values;  // extra values, kept as read
};

// A settings file larger than this is refused as damaged (the workbench writes a few kilobytes).
inline constexpr size_t kMaxConfigFileBytes = size_t(16) << 20;

// A stored value that has no meaning in the type a reader asks for (a word where a number
// belongs, a number beyond 32 bits). Readers before it keep what they read.
struct TConfigValueError : std::runtime_error {
  TConfigValueError() : std::runtime_error("settings value of the wrong type") {}
};

// The usual conversions of a stored value; they throw TConfigValueError.
// Text is "true"/"false" in any case or a decimal integer, with spaces around it allowed; reals
// round half to even; true is -1 as a number; reals are written with a point.
bool ConfigValueToBool(const Variant &value);
int32_t ConfigValueToInt(const Variant &value);
std::string ConfigValueToText(const Variant &value);

class TConfig {
 public:
  explicit TConfig(std::string fileName) : FileName(std::move(fileName)) {}
  ~TConfig() { Clear(); }
  TConfig(const TConfig &) = delete;
  TConfig &operator=(const TConfig &) = delete;

  void Clear();
  // Index of the first entry whose name is exactly the upper-cased Name, or -1.
  int IndexOf(std::string_view Name) const;
  // Replaces the value of an existing entry (keeping its place and extra values) or appends one.
  void SetValue(std::string_view Name, const Variant &Value);
  Variant GetValue(std::string_view Name, const Variant &Default) const;
  // GetValue converted as above; Default when there is no such entry.
  bool ReadBool(std::string_view Name, bool Default) const;
  int32_t ReadInteger(std::string_view Name, int32_t Default) const;
  std::string ReadString(std::string_view Name, const std::string &Default) const;

  // False when the file is missing (the entries stay), unreadable, no regular file, larger than
  // kMaxConfigFileBytes or damaged (the store is left empty: nothing of a damaged file is used).
  bool LoadFromFile();
  // As LoadFromFile on the bytes of a file.
  bool LoadFromBytes(std::span<const uint8_t> data);
  // Replaces the file through a temporary file and a rename, so a failed write leaves the old
  // file whole. False when it cannot be written or a count does not fit its field; the file then
  // holds what was written before that field.
  bool SaveToFile();

  const std::string FileName;
  std::vector<TVariable> Variables;
};

// Tags of the tagged values.
inline constexpr uint16_t kTagInteger = 0;
inline constexpr uint16_t kTagBoolean = 1;
inline constexpr uint16_t kTagExtended = 3;
inline constexpr uint16_t kTagString = 4;
inline constexpr uint16_t kTagOther = 13;

// One tagged value at the reader's position; false when the data ends inside it.
bool ReadTaggedValue(byteio::Reader &Stream, Variant &Value);
// False only for a text longer than its 32-bit count allows.
bool WriteTaggedValue(byteio::Writer &Stream, const Variant &Value);

// The x87 80-bit extended format, little-endian, converted by hand so that any host reads it.
std::array<uint8_t, 10> EncodeExtended80(double value);
// Rounds to the nearest double (ties to even); out-of-range values become infinities or zeros.
double DecodeExtended80(const std::array<uint8_t, 10> &bytes);

}  // namespace quilo
