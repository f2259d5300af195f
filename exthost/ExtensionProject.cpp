#include "exthost/ExtensionProject.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "exthost/ExtensionFolder.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const char *const kFolderRefusal =
    "An extension project cannot be built with CMake in a directory whose path holds a quote, a backslash, "
    "one of the characters ;|:*? or \"$(\", a square bracket without its pair or a control character. "
    "Choose another directory.";

}  // namespace

std::string ExtensionLibraryFileName(std::string_view text) {
  const size_t dot = text.rfind('.');
  if (dot != std::string_view::npos && UpperAscii(text.substr(dot)) == ".SO") return std::string(text);
  return std::string(text) + ".so";
}

std::string ExtensionProjectName(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

std::string ExtensionFileNameRefusal(std::string_view fileName) {
  const std::string project = ExtensionProjectName(fileName);
  if (project.find_first_not_of(' ') == std::string::npos) return "Enter the extension file name!";
  const std::string library = project + ".so";
  const std::string cp1250 = Utf8ToCp1250(library);
  if (Cp1250ToUtf8(cp1250) != library)
    return "The extension file name holds characters that code page 1250 cannot write.";
  if (cp1250.size() > kMaxExtensionFileName)
    return "The extension file name is longer than " + std::to_string(kMaxExtensionFileName) + " characters.";
  // The file system counts the bytes it stores ("é" takes two), not the characters.
  if (library.size() > NAME_MAX)
    return "The extension file name takes " + std::to_string(library.size()) +
           " bytes in the file system, which allows at most " + std::to_string(NAME_MAX) + ".";
  for (const char ch : project) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 on are letters and signs of the code page (checked above), which no tool
    // takes for anything special.
    const bool fine = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      c == ' ' || kExtensionNamePunctuation.find(ch) != std::string_view::npos;
    if (!fine)
      return "The extension file name may hold only letters, digits, blanks and the characters " +
             std::string(kExtensionNamePunctuation) + ".";
  }
  return {};
}

std::string ExtensionFolderRefusal(const fs::path &folder) {
  std::error_code ec;
  const fs::path whole = fs::absolute(folder, ec);
  const std::string path = (ec ? folder : whole).string();
  // What breaks CMake's own files: a quote, a backslash or a ";" (its quoting and lists), a "|"
  // or "$(" (the Ninja and make rules it writes), a ":" (a make rule), "*" or "?" (patterns in
  // the shell lines of a make build), a square bracket without its pair (its lists) and line
  // breaks or other control characters.
  int open = 0;
  bool unpaired = false;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    const bool bad = c < 0x20 || c == 0x7F || std::string_view("\\\";|:*?").find(char(c)) != std::string_view::npos ||
                     (c == '$' && i + 1 < path.size() && path[i + 1] == '(');
    if (bad) return kFolderRefusal;
    if (c == '[') ++open;
    if (c == ']' && --open < 0) unpaired = true;
  }
  if (unpaired || open != 0) return kFolderRefusal;
  return {};
}

std::string CppStringLiteralText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  char previous = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '?':
        // "??" would start a trigraph for older compilers (and a warning for ours).
        out += previous == '?' ? "\\?" : "?";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          // Three octal digits always, so a digit that follows cannot join the escape.
          char buf[5];
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += ch;
        }
    }
    previous = ch;
  }
  return out;
}

std::string CMakeQuotedText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char ch : text) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '$': out += "\\$"; break;  // no variable reference
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += ch;
    }
  }
  return out;
}

bool ExtensionKitComplete(const fs::path &kit) {
  std::error_code ec;
  return fs::is_regular_file(kit / kKitProjectFile, ec) && fs::is_directory(kit / kKitFrameworkFolder, ec) &&
         fs::is_regular_file(kit / kKitDefinitionsFile, ec);
}

namespace {

bool ReadBytes(const fs::path &file, std::string &out, std::string &error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

// The template as text lines (CR LF, LF or CR end a line), each written back ending with CR LF.
std::string WithCrLfLines(const std::string &text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      out.append(text, i, std::string::npos);
      out += "\r\n";
      break;
    }
    out.append(text, i, end - i);
    out += "\r\n";
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

bool WriteBytes(const fs::path &file, const std::string &bytes, std::string &error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), std::streamsize(bytes.size()));
  if (out) out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

struct TReplacement {
  size_t At;
  size_t Length;
  std::string With;
};

// Replaces the first occurrence of each placeholder as the template has it, the later one first,
// so that pasted text is never searched for the other placeholder.
void ReplacePlaceholders(std::string &text, std::vector<std::pair<std::string_view, std::string>> items) {
  std::vector<TReplacement> found;
  for (auto &[placeholder, with] : items) {
    const size_t at = text.find(placeholder);
    if (at != std::string::npos) found.push_back({at, placeholder.size(), std::move(with)});
  }
  std::sort(found.begin(), found.end(), [](const TReplacement &a, const TReplacement &b) { return a.At > b.At; });
  for (const TReplacement &r : found) text.replace(r.At, r.Length, r.With);
}

}  // namespace

bool WriteExtensionProject(const fs::path &kit, const fs::path &target, const TExtensionProject &project,
                           std::string &error) {
  error.clear();
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec || !fs::is_directory(target, ec)) {
    error = "cannot create the folder " + target.string() + (ec ? ": " + ec.message() : std::string());
    return false;
  }

  std::string text;
  if (!ReadBytes(kit / kKitProjectFile, text, error)) return false;
  text = WithCrLfLines(text);
  ReplacePlaceholders(text, {{kKitLibraryLine, "set(EXTENSION_LIBRARY \"" + CMakeQuotedText(project.ProjectName) + "\")"}});
  if (!WriteBytes(target / kKitProjectFile, text, error)) return false;

  fs::copy(kit / kKitFrameworkFolder, target / kKitFrameworkFolder,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy the framework into " + (target / kKitFrameworkFolder).string() + ": " + ec.message();
    return false;
  }

  if (!ReadBytes(kit / kKitDefinitionsFile, text, error)) return false;
  text = WithCrLfLines(text);
  ReplacePlaceholders(text, {{kKitNamePlaceholder, CppStringLiteralText(project.Name)},
                             {kKitDescriptionPlaceholder, CppStringLiteralText(project.Description)}});
  return WriteBytes(target / kKitDefinitionsFile, text, error);
}

}  // namespace quilo
