// The folder of the running program: the files that are kept beside the program live here.
#pragma once

#include <string>
#include <string_view>

namespace quilo {

// With a trailing '/'. Chosen in this order: the folder set by SetProgramFolder, the
// environment variable QUILO_PROGRAM_DIR, the folder of the running executable.
std::string ProgramFolder();
// For tests and tools that run against another folder; an empty text goes back to the default.
void SetProgramFolder(std::string folder);
// ProgramFolder() + name.
std::string ProgramFile(std::string_view name);

// The program's own folder in the user's state folder, with a trailing '/': "Quilo" in
// $XDG_STATE_HOME (when it is an absolute path) or in ~/.local/state. Empty when there is no home.
std::string UserStateFolder();
// For tests: the folder to use instead; an empty text goes back to the default.
void SetUserStateFolder(std::string folder);

}  // namespace quilo
