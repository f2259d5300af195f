#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quilo {

namespace {

std::string &Override() {
  static std::string folder;
  return folder;
}

std::string WithSeparator(std::string folder) {
  if (folder.empty()) return "./";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string ProgramFolder() {
  if (!Override().empty()) return WithSeparator(Override());
  if (const char *env = std::getenv("QUILO_PROGRAM_DIR"); env && *env) return WithSeparator(env);
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return WithSeparator(std::filesystem::current_path(ec).string());
  return WithSeparator(exe.parent_path().string());
}

void SetProgramFolder(std::string folder) { Override() = std::move(folder); }

std::string ProgramFile(std::string_view name) {
  std::string path = ProgramFolder();
  path.append(name);
  return path;
}

}  // namespace quilo
