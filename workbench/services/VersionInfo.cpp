/*
 * Gives the program's version strings from a compiled-in table instead of reading them from the
 * file. The file only decides whether any strings are available. The constructor fills Values in
 * VersionKeyNames order, so Values[i] belongs to VersionKeyNames[i].
 */
#include "workbench/services/VersionInfo.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "workbench/document/WorkbenchState.h"

#ifndef QUILO_VERSION
#error "QUILO_VERSION must come from the build"
#endif

namespace quilo {

TVersionInfo *VersionInfo = nullptr;

namespace {

// Language 0x0409 (English, United States), code page 1250 (Central European).
constexpr unsigned kLanguage = 0x0409;
constexpr unsigned kCodePage = 1250;

const char *CompiledString(const std::string &name) {
  static const struct {
    const char *name;
    const char *value;
  } table[] = {
      {"CompanyName", "Orvenda"},       {"FileDescription", kProgramTitle},
      {"FileVersion", QUILO_VERSION},   {"InternalName", "Quilo"},
      {"LegalCopyright", ""},           {"LegalTrademarks", ""},
      {"OriginalFilename", "Quilo"},    {"ProductName", "Quilo"},
      {"ProductVersion", QUILO_VERSION}, {"Comments", ""},
  };
  // Linear search; a name missing from the table gives nullptr, which GetString turns into an
  // empty string.
  for (const auto &e : table)
    if (name == e.name) return e.value;
  return nullptr;
}

}  // namespace

TVersionInfo::TVersionInfo(const std::string &fileName) {
  std::error_code ec;
  // The error_code overload returns false instead of throwing on a bad path; Available then stays
  // false and every entry of Values stays empty.
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec)) return;
  char buffer[16];
  // Each value is padded to four hex digits, so 0x0409 and 1250 (0x4E2) give "040904E2".
  std::snprintf(buffer, sizeof buffer, "%.4X%.4X", kLanguage, kCodePage);
  Translation = buffer;
  Available = true;
  for (size_t i = 0; i < VersionKeyNames.size(); ++i) Values[i] = GetString(VersionKeyNames[i]);
}

std::string TVersionInfo::GetString(const std::string &name) const {
  if (!Available) return "N/A";
  const char *value = CompiledString(name);
  return value ? value : "";
}

std::string TVersionInfo::GetValue(int index) const {
  if (index < 0 || index >= int(Values.size())) return {};
  return Values[size_t(index)];
}

// Index 2 of VersionKeyNames is "FileVersion".
std::string ProgramFileVersion() { return VersionInfo ? VersionInfo->GetValue(2) : std::string(); }

}  // namespace quilo
