// Reading a library file in a process of its own: a library that crashes or hangs while it is
// loaded, named or asked for its functions ends only the checking program beside Quilo, never
// the workbench. The checking program answers with the name and description the library wrote
// (code page 1250 bytes, unchanged), the number of its functions and their names and
// descriptions. It ends with the program that started it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quilo {

inline constexpr char kExtensionCheckProgramName[] = "quilo-extension-check";
inline constexpr std::chrono::milliseconds kExtensionCheckTimeout{10000};
// A function list longer than this is taken for one that never ends.
inline constexpr int kMaxExtensionFunctions = 65536;
// The checking program cuts a reason to this many bytes.
inline constexpr size_t kMaxExtensionCheckReason = 1024;
// The names and descriptions of the functions in an answer stop before they pass this many bytes.
inline constexpr size_t kMaxExtensionCheckListing = size_t(1) << 20;

struct ExtensionCheckResult {
  std::string Problem;  // empty when the file is an extension library
  std::string Name;
  std::string Description;
  int Functions = 0;
  // Name and description of each function, in the library's order (the first ones only, when
  // their texts are longer than kMaxExtensionCheckListing).
  std::vector<std::pair<std::string, std::string>> FunctionList;
};

// The checking program beside the running executable.
std::filesystem::path ExtensionCheckProgram();

// Runs the checking program on the file (an argument list, no shell) and waits at most timeout
// for it; a program that does not end by then is killed, and so is one whose starting thread (the
// user-interface thread) ends first.
ExtensionCheckResult CheckExtensionApart(const std::filesystem::path &library,
                                         std::chrono::milliseconds timeout = kExtensionCheckTimeout,
                                         const std::filesystem::path &program = ExtensionCheckProgram());

// What the checking program itself does: loads the file in this process, reads what the
// extension manager reads (name, description, the function list) and releases it again.
ExtensionCheckResult ReadExtensionHere(const std::filesystem::path &library);

// The checking program's answer for a library that passed, and reading it back; false for
// anything that is not a whole answer.
std::string ExtensionCheckAnswer(const ExtensionCheckResult &result);
bool ParseExtensionCheckAnswer(const std::string &answer, ExtensionCheckResult &result);

}  // namespace quilo
