// The generator of new extension projects: the kit "Creator/Extensions/Cpp" beside the program
// (a CMake project on the extension framework) copied into a folder the user chooses, with the
// library's file name, the extension's name and its description filled in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quilo {

// Relative to the program folder.
inline constexpr const char *kExtensionKitFolder = "Creator/Extensions/Cpp";

// The kit: the project file, the framework folder (copied unchanged) and the definitions unit.
inline constexpr const char *kKitProjectFile = "CMakeLists.txt";
inline constexpr const char *kKitFrameworkFolder = "FunkcjePomocniczeRozszerzen";
inline constexpr const char *kKitDefinitionsFile = "FunctionDefinitions.cpp";

// The project file's line that receives the library's file name (without ".so").
inline constexpr const char *kKitLibraryLine = "set(EXTENSION_LIBRARY \"PrzykladRozszerzenia\")";
// The definitions unit's placeholders, each inside a C++ string literal.
inline constexpr const char *kKitNamePlaceholder = "[Enter an extension name here]";
inline constexpr const char *kKitDescriptionPlaceholder = "[Enter an extension description here]";

// The library file name as the generator keeps it: ".so" is appended unless the text already
// ends in ".so" (from its last ".", letter case ignored).
std::string ExtensionLibraryFileName(std::string_view text);
// The file name without its extension (from the last ".").
std::string ExtensionProjectName(std::string_view fileName);

// Punctuation a library's file name may hold besides letters, digits and blanks: the characters
// that the project file, CMake and the build tools it drives (make, ninja) all take as they are.
inline constexpr std::string_view kExtensionNamePunctuation = "!#&'()+,-.=@[]^_{}~";

// Why the generator refuses a library file name (as ExtensionLibraryFileName gives it, in
// file-system bytes), as the message the window shows; empty when the kit can build a library of
// that name, the file system can store it and the extension list can show it.
std::string ExtensionFileNameRefusal(std::string_view fileName);

// Why the generator refuses a destination folder (file-system bytes), as the message the window
// shows; empty when CMake can build a project there with the kit's default build tool (make) and
// with Ninja. The kit's own files quote every path, but CMake itself fails in a folder whose path
// holds some characters.
std::string ExtensionFolderRefusal(const std::filesystem::path &folder);

// Text that reads back as the given bytes inside a C++ string literal: quotes, backslashes,
// control characters (CR LF as \r\n) and the second "?" of "??" escaped, bytes from 0x80 kept
// as they are.
std::string CppStringLiteralText(std::string_view text);
// Text that reads back as the given bytes inside a quoted CMake argument.
std::string CMakeQuotedText(std::string_view text);

// Whether all three parts of the kit are there.
bool ExtensionKitComplete(const std::filesystem::path &kit);

struct TExtensionProject {
  std::string ProjectName;  // the library file name without ".so" (file-system bytes)
  std::string Name;         // code page 1250
  std::string Description;  // code page 1250, lines joined by CR LF
};

// Why the generator refuses to write into target: a symbolic link stands in the place of one of
// the files or folders the project writes there (the kit folder names them); empty when none does.
std::string ExtensionProjectLinkRefusal(const std::filesystem::path &kit, const std::filesystem::path &target);

// Writes the project into target (made with its missing parents). Every file is written new and
// then takes its name, so files of the same names are replaced; a link standing in the place of a
// file or folder is never written through (that file fails). The templates' lines are written
// ending with CR LF; the framework is copied byte for byte. False with the reason when something
// cannot be made, read or written (files already written stay).
bool WriteExtensionProject(const std::filesystem::path &kit, const std::filesystem::path &target,
                           const TExtensionProject &project, std::string &error);

}  // namespace quilo
