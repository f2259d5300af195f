// A scratch folder per test, removed with the object, and the file helpers the tests use on it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quilo::test {

// Owns one temporary folder for one test. File, Text and Write resolve names inside it.
class TempFolder {
 public:
  // mkdtemp fills in the XXXXXX and creates the folder. If it fails, path_ stays empty and the
  // destructor removes nothing.
  explicit TempFolder(const std::string &prefix = "quilo-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // The error_code form keeps the destructor from throwing. Anything left behind is ignored.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // Copying is not allowed, because two copies would both remove the same folder.
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  const std::filesystem::path &Path() const { return path_; }
  std::string File(const std::string &name) const { return (path_ / name).string(); }
  bool Exists(const std::string &name) const { return std::filesystem::exists(path_ / name); }
  // Binary mode gives the bytes back unchanged. A file that is missing reads as empty.
  std::string Text(const std::string &name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<uint8_t> Bytes(const std::string &name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string &name, const std::string &text) const {
    // Truncating replaces whatever the file held before.
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << text;
  }
  void WriteBytes(const std::string &name, const std::vector<uint8_t> &bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quilo::test
