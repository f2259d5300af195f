// The payload of the installer: one cabinet appended to its own executable, followed by a
// trailer of an 8-byte magic and the cabinet's 64-bit offset (little-endian).
#pragma once

#include <cstdint>
#include <string>

namespace quilo {

inline constexpr char kPayloadMagic[8] = {'Q', 'U', 'I', 'L', 'O', 'C', 'A', 'B'};
inline constexpr uint64_t kPayloadTrailerSize = 16;

struct TPayload {
  uint64_t Offset = 0;  // where the cabinet starts; also the size of the bare executable
  uint64_t Size = 0;
};

// The payload of the file, or false (with *error) when it carries none or cannot be read.
bool FindPayload(const std::string &executable, TPayload &payload, std::string *error = nullptr);

// Writes the payload's bytes unchanged to target, a new file in its folder (an old file or a link
// of that name is replaced, never written through); false with *error (the system's reason) on
// failure.
bool WritePayload(const std::string &executable, const TPayload &payload, const std::string &target,
                  std::string *error = nullptr);
// The same after finding the payload; false also when the file carries none.
bool WritePayload(const std::string &executable, const std::string &target, std::string *error = nullptr);

// The running program's own file.
std::string OwnExecutable();

}  // namespace quilo
