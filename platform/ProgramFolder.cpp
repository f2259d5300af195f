/*
 * Resolves the program's folder and the user's state folder anew on each call, trying an override
 * first, then environment variables, then the system, and ending a non-empty result with '/'. The
 * overrides live in function-local statics, so setting one affects every later call.
 */
#include "platform/ProgramFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quilo {

namespace {

std::string &Override() {
  static std::string folder;
  return folder;
}

std::string &StateOverride() {
  static std::string folder;
  return folder;
}

// An empty folder becomes "./", the current directory.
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
  // The link names the running executable; when it cannot be read, the current directory is used
  // instead, and if that fails too, the empty path becomes "./".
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

std::string UserStateFolder() {
  if (!StateOverride().empty()) return WithSeparator(StateOverride());
  // A relative XDG_STATE_HOME is ignored.
  if (const char *env = std::getenv("XDG_STATE_HOME"); env && *env == '/') return WithSeparator(env) + "Quilo/";
  std::string home;
  if (const char *env = std::getenv("HOME"); env && *env == '/') {
    home = env;
  } else {
    // Without an absolute HOME, the home folder comes from the user's password entry; when none is
    // found, the result is empty.
    passwd entry{}, *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  return WithSeparator(home) + ".local/state/Quilo/";
}

void SetUserStateFolder(std::string folder) { StateOverride() = std::move(folder); }

}  // namespace quilo
