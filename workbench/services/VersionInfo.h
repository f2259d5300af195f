// The version strings of the program's own file. On Linux the program carries them compiled in
// (QUILO_VERSION from the build) instead of a version resource.
#pragma once

#include <array>
#include <string>

namespace quilo {

inline constexpr std::array<const char *, 10> VersionKeyNames = {
    "CompanyName",      "FileDescription",  "FileVersion", "InternalName", "LegalCopyright",
    "LegalTrademarks",  "OriginalFilename", "ProductName", "ProductVersion", "Comments"};

class TVersionInfo {
 public:
  // The strings are there when the file exists; otherwise every value is empty.
  explicit TVersionInfo(const std::string &fileName);

  // "N/A" when nothing is available; empty for a name the table does not hold.
  std::string GetString(const std::string &name) const;
  // Index 0..9 of VersionKeyNames; empty outside that range.
  std::string GetValue(int index) const;

  std::string Translation;
  bool Available = false;
  std::array<std::string, 10> Values;
};

// The running program's version strings, made by the main routine before any window.
extern TVersionInfo *VersionInfo;

// "FileVersion" of VersionInfo, or empty while there is none.
std::string ProgramFileVersion();

}  // namespace quilo
