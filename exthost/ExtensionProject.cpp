#include "exthost/ExtensionProject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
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
    "one of the characters #;|:*?, \"$(\", \"${\", \"$ENV{\" or \"$CACHE{\", a square bracket without its pair "
    "or a control character. Choose another directory.";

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
  // the shell lines of a make build), a "#" (the makefiles name the folder in variables where "#"
  // starts a comment: CMake's own re-run fails, and the first build too where a "(", ")", "'",
  // "&", "<" or ">" comes before it), a variable reference (CMake's compiler checks expand it in
  // the build folder's path and build elsewhere), a square bracket without its pair (its lists)
  // and line breaks or other control characters.
  int open = 0;
  bool unpaired = false;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    const std::string_view rest = std::string_view(path).substr(i);
    const bool bad = c < 0x20 || c == 0x7F || std::string_view("\\\";|:*?#").find(char(c)) != std::string_view::npos ||
                     rest.starts_with("$(") || rest.starts_with("${") || rest.starts_with("$ENV{") ||
                     rest.starts_with("$CACHE{");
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

// An open folder, closed with the object.
class TOpenFolder {
 public:
  explicit TOpenFolder(int fd = -1) : fd_(fd) {}
  ~TOpenFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  TOpenFolder(const TOpenFolder &) = delete;
  TOpenFolder &operator=(const TOpenFolder &) = delete;
  int Fd() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// The folder name inside at, made when it is missing, never reached through a link.
bool OpenSubfolder(int at, const fs::path &shown, const std::string &name, TOpenFolder &folder, std::string &error) {
  if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "cannot create the folder " + shown.string() + ": " + SystemReason(errno);
    return false;
  }
  const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the folder " + shown.string() + ": " + SystemReason(errno);
    return false;
  }
  folder.Reset(fd);
  return true;
}

// Writes the file name inside at as a new file: the bytes go to a file created new beside it,
// which then takes the name. A link standing at the name is refused, never written through.
bool WriteNewFile(int at, const fs::path &shown, const std::string &name, const std::string &bytes,
                  std::string &error) {
  static std::mt19937_64 generator{std::random_device{}()};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08llx", static_cast<unsigned long long>(generator() & 0xFFFFFFFFull));
    temporary = "." + name + suffix;
    fd = ::openat(at, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot write " + shown.string() + ": " + SystemReason(errno);
    return false;
  }
  const char *data = bytes.data();
  size_t left = bytes.size();
  int failure = 0;
  while (left > 0 && failure == 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno != EINTR) failure = errno;
    if (n > 0) {
      data += n;
      left -= size_t(n);
    }
  }
  if (::close(fd) != 0 && failure == 0) failure = errno;
  struct stat st;
  if (failure == 0 && ::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    failure = ELOOP;
  if (failure == 0 && ::renameat(at, temporary.c_str(), at, name.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlinkat(at, temporary.c_str(), 0);
    error = "cannot write " + shown.string() + ": " + SystemReason(failure);
    return false;
  }
  return true;
}

// Copies the kit's folder into the open folder to, file by file, each written new.
bool CopyFolder(const fs::path &from, int to, const fs::path &shown, std::string &error) {
  std::error_code ec;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory(ec)) {
      TOpenFolder folder;
      if (!OpenSubfolder(to, shown / name, name, folder, error) ||
          !CopyFolder(it->path(), folder.Fd(), shown / name, error))
        return false;
    } else {
      std::string bytes;
      if (!ReadBytes(it->path(), bytes, error) || !WriteNewFile(to, shown / name, name, bytes, error)) return false;
    }
  }
  if (ec) {
    error = "cannot read " + from.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// The first name below the kit folder, relative to it, whose place in target holds a link.
std::string LinkStandingIn(const fs::path &kitFolder, const fs::path &target, const fs::path &relative) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target / relative, ec))) return relative.generic_string();
  if (!fs::is_directory(kitFolder / relative, ec) || !fs::is_directory(fs::symlink_status(target / relative, ec)))
    return {};
  for (fs::directory_iterator it(kitFolder / relative, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string found = LinkStandingIn(kitFolder, target, relative / it->path().filename());
    if (!found.empty()) return found;
  }
  return {};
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

std::string ExtensionProjectLinkRefusal(const fs::path &kit, const fs::path &target) {
  for (const char *part : {kKitProjectFile, kKitFrameworkFolder, kKitDefinitionsFile}) {
    const std::string link = LinkStandingIn(kit, target, part);
    if (!link.empty())
      return "The destination directory holds a symbolic link in the place of \"" + link +
             "\". The generator writes its files new and never through a link. Choose another directory.";
  }
  return {};
}

bool WriteExtensionProject(const fs::path &kit, const fs::path &target, const TExtensionProject &project,
                           std::string &error) {
  error.clear();
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec || !fs::is_directory(target, ec)) {
    error = "cannot create the folder " + target.string() + (ec ? ": " + ec.message() : std::string());
    return false;
  }
  // The folder itself is the user's choice, a link to it included; nothing inside it is followed.
  const TOpenFolder folder(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Fd() < 0) {
    error = "cannot open the folder " + target.string() + ": " + SystemReason(errno);
    return false;
  }

  std::string text;
  if (!ReadBytes(kit / kKitProjectFile, text, error)) return false;
  text = WithCrLfLines(text);
  ReplacePlaceholders(text, {{kKitLibraryLine, "set(EXTENSION_LIBRARY \"" + CMakeQuotedText(project.ProjectName) + "\")"}});
  if (!WriteNewFile(folder.Fd(), target / kKitProjectFile, kKitProjectFile, text, error)) return false;

  TOpenFolder framework;
  if (!OpenSubfolder(folder.Fd(), target / kKitFrameworkFolder, kKitFrameworkFolder, framework, error) ||
      !CopyFolder(kit / kKitFrameworkFolder, framework.Fd(), target / kKitFrameworkFolder, error))
    return false;

  if (!ReadBytes(kit / kKitDefinitionsFile, text, error)) return false;
  text = WithCrLfLines(text);
  ReplacePlaceholders(text, {{kKitNamePlaceholder, CppStringLiteralText(project.Name)},
                             {kKitDescriptionPlaceholder, CppStringLiteralText(project.Description)}});
  return WriteNewFile(folder.Fd(), target / kKitDefinitionsFile, kKitDefinitionsFile, text, error);
}

}  // namespace quilo
