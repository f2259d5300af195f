// One installed extension library: the same 620 bytes in memory and in "vxdllin.dat".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quilo {

// A length byte and a fixed character area (CP1250). Bytes after the text are not part of it:
// they stay as they were read and are written back unchanged.
template <size_t N>
struct TShortString {
  uint8_t Length = 0;
  char Chars[N] = {};

  // A length byte beyond the area (a damaged record) reads as the whole area.
  std::string Text() const { return std::string(Chars, std::min<size_t>(Length, N)); }
  void Assign(std::string_view s) {
    size_t n = std::min(s.size(), N);
    std::memcpy(Chars, s.data(), n);
    Length = uint8_t(n);
  }
};

struct TPlugInEntry {
  TShortString<100> Name;         // what PobierzNazwe wrote, first 100 characters
  TShortString<254> Description;  // what PobierzOpis wrote, first 254 characters
  TShortString<254> FileName;     // inside the "Extensions" folder, without a path
  uint8_t Enabled = 0;            // non-zero: loaded and started at start-up
  uint8_t Used = 0;               // set by the compiler on its own copies only
  uint8_t Padding[3] = {};
  uint32_t Handle = 0;            // module id of the loaded library (never a pointer), 0 when not loaded
};

inline constexpr size_t kPlugInEntrySize = 620;
static_assert(sizeof(TPlugInEntry) == kPlugInEntrySize);
static_assert(offsetof(TPlugInEntry, Description) == 101);
static_assert(offsetof(TPlugInEntry, FileName) == 356);
static_assert(offsetof(TPlugInEntry, Enabled) == 611);
static_assert(offsetof(TPlugInEntry, Used) == 612);
static_assert(offsetof(TPlugInEntry, Padding) == 613);
static_assert(offsetof(TPlugInEntry, Handle) == 616);

// The record's bytes as the list file holds them (Handle little-endian).
inline void PlugInEntryToBytes(const TPlugInEntry &e, unsigned char out[kPlugInEntrySize]) {
  std::memcpy(out, static_cast<const void *>(&e), offsetof(TPlugInEntry, Handle));
  for (int i = 0; i < 4; ++i) out[616 + i] = (unsigned char)(e.Handle >> (8 * i));
}

inline TPlugInEntry PlugInEntryFromBytes(const unsigned char in[kPlugInEntrySize]) {
  TPlugInEntry e;
  std::memcpy(static_cast<void *>(&e), in, offsetof(TPlugInEntry, Handle));
  e.Handle = uint32_t(in[616]) | uint32_t(in[617]) << 8 | uint32_t(in[618]) << 16 | uint32_t(in[619]) << 24;
  return e;
}

}  // namespace quilo
