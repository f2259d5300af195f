#include "workbench/document/DocumentSnapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "workbench/document/WorkbenchState.h"

namespace quilo {

namespace {

constexpr uint32_t kMagic11 = 0x0403C25A;
constexpr uint32_t kMagic10 = 0x0A01673E;
constexpr uint32_t kMagic09 = 0x39B06F3E;

void PutU16(std::vector<uint8_t> &o, uint16_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t> &o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
bool PutText(std::vector<uint8_t> &o, const std::string &s) {
  if (s.size() > 0xFFFF) return false;
  PutU16(o, uint16_t(s.size()));
  o.insert(o.end(), s.begin(), s.end());
  return true;
}

class In {
 public:
  explicit In(std::span<const uint8_t> d) : d_(d) {}
  bool U8(uint8_t &v) {
    if (d_.size() - p_ < 1) return false;
    v = d_[p_++];
    return true;
  }
  bool U16(uint16_t &v) {
    if (d_.size() - p_ < 2) return false;
    v = uint16_t(d_[p_] | (d_[p_ + 1] << 8));
    p_ += 2;
    return true;
  }
  bool U32(uint32_t &v) {
    if (d_.size() - p_ < 4) return false;
    v = uint32_t(d_[p_]) | uint32_t(d_[p_ + 1]) << 8 | uint32_t(d_[p_ + 2]) << 16 | uint32_t(d_[p_ + 3]) << 24;
    p_ += 4;
    return true;
  }
  bool I32(int32_t &v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = int32_t(u);
    return true;
  }
  bool Text(std::string &s) {
    uint16_t n;
    if (!U16(n) || d_.size() - p_ < n) return false;
    s.assign(reinterpret_cast<const char *>(d_.data() + p_), n);
    p_ += n;
    return true;
  }
  size_t Remaining() const { return d_.size() - p_; }

 private:
  std::span<const uint8_t> d_;
  size_t p_ = 0;
};

enum class Decoded { Ok, BadMagic, Legacy, Damaged };

Decoded Decode(std::span<const uint8_t> bytes, TBlockArray &out) {
  In in(bytes);
  uint32_t magic;
  if (!in.U32(magic)) return Decoded::BadMagic;
  if (magic == kMagic10 || magic == kMagic09) return Decoded::Legacy;
  if (magic != kMagic11) return Decoded::BadMagic;
  std::string version;
  int32_t count;
  if (!in.Text(version) || !in.I32(count) || count < 0) return Decoded::Damaged;
  if (static_cast<size_t>(count) > in.Remaining() / 52) return Decoded::Damaged;
  TBlockArray blocks(static_cast<size_t>(count));
  for (Tobj &b : blocks) {
    if (!in.I32(b.X) || !in.I32(b.Y) || !in.I32(b.Width) || !in.I32(b.Height) || !in.I32(b.Kind) ||
        !in.I32(b.Link1) || !in.I32(b.Link2) || !in.U8(b.NoYes) || !in.Text(b.Kod) ||
        !in.U32(b.Styl.KolorWypelnienia) || !in.U32(b.Styl.KolorObrysu) || !in.U32(b.Styl.KolorTekstu) ||
        !in.U8(b.Styl.Flag1) || !in.U8(b.Styl.Flag2) || !in.U8(b.Styl.Flag3) || !in.Text(b.Styl.NazwaCzcionki) ||
        !in.I32(b.Styl.RozmiarCzcionki))
      return Decoded::Damaged;
  }
  out = std::move(blocks);
  return Decoded::Ok;
}

}  // namespace

bool EncodeAlgorithm(const TBlockArray &blocks, const std::string &version, std::vector<uint8_t> &out,
                     std::string *error) {
  std::vector<uint8_t> o;
  PutU32(o, kMagic11);
  bool ok = PutText(o, version);
  PutU32(o, uint32_t(blocks.size()));
  for (size_t i = 0; ok && i < blocks.size(); ++i) {
    const Tobj &b = blocks[i];
    for (int32_t v : {b.X, b.Y, b.Width, b.Height, b.Kind, b.Link1, b.Link2}) PutU32(o, uint32_t(v));
    o.push_back(b.NoYes);
    ok = PutText(o, b.Kod);
    PutU32(o, b.Styl.KolorWypelnienia);
    PutU32(o, b.Styl.KolorObrysu);
    PutU32(o, b.Styl.KolorTekstu);
    o.push_back(b.Styl.Flag1);
    o.push_back(b.Styl.Flag2);
    o.push_back(b.Styl.Flag3);
    ok = ok && PutText(o, b.Styl.NazwaCzcionki);
    PutU32(o, uint32_t(b.Styl.RozmiarCzcionki));
  }
  if (!ok) {
    if (error) *error = "a text is longer than 65535 bytes";
    return false;
  }
  out = std::move(o);
  return true;
}

bool DecodeAlgorithm(std::span<const uint8_t> bytes, TBlockArray &out, TWorkbenchHost &host) {
  switch (Decode(bytes, out)) {
    case Decoded::Ok:
      return true;
    case Decoded::BadMagic:
    case Decoded::Legacy:
      host.ShowInfoMessage("Information",
                           "Cannot open the file, as it is not in the proper format, or has been saved with an "
                           "earlier version of the program.");
      return false;
    case Decoded::Damaged:
      host.ShowInfoMessage("File error", "The file is damaged and cannot be read.");
      return false;
  }
  return false;
}

bool DecodeSnapshot(std::span<const uint8_t> bytes, TBlockArray &out) { return Decode(bytes, out) == Decoded::Ok; }

bool LooksLikeAlgorithmFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  uint8_t b[4];
  if (!f.read(reinterpret_cast<char *>(b), 4)) return false;
  const uint32_t m = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return m == kMagic11 || m == kMagic10 || m == kMagic09;
}

bool ReadAlgorithmFileBytes(const std::string &path, std::vector<uint8_t> &out, std::string *error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) return false;
  out = std::move(data);
  return true;
}

bool ReplaceAlgorithmFileBytes(const std::string &path, std::span<const uint8_t> bytes, std::string *error) {
  static std::atomic<unsigned> counter{0};
  struct stat old;
  const bool hadFile = ::stat(path.c_str(), &old) == 0;
  const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  if (ok && hadFile) ::fchmod(fd, old.st_mode & 07777);
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    if (error) *error = std::strerror(errno);
    ::unlink(temp.c_str());
  }
  return ok;
}

bool FileIsReadOnly(const std::string &path, bool &readOnly) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    readOnly = false;
    return errno == ENOENT;
  }
  // The owner's write bit stands for the read-only attribute; access() would ignore it for root.
  readOnly = (st.st_mode & S_IWUSR) == 0;
  return true;
}

bool MakeFileWritable(const std::string &path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool FileExists(const std::string &path, bool &exists) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    exists = true;
    return true;
  }
  exists = false;
  return errno == ENOENT;
}

}  // namespace quilo
