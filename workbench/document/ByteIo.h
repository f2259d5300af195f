// Little-endian readers and writers for the workbench's binary files. The reader never
// looks past the end of its data: every read reports whether the bytes were there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilo::byteio {

// Reads forward through a span it does not own, so the data must outlive the reader; a failed read
// leaves the position where it was.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  size_t Position() const { return pos_; }
  // Never underflows, because pos_ only advances by amounts already checked against the size.
  size_t Remaining() const { return data_.size() - pos_; }

  bool Skip(size_t n) {
    if (n > Remaining()) return false;
    pos_ += n;
    return true;
  }
  bool U8(uint8_t &v) {
    if (Remaining() < 1) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(uint16_t &v) {
    if (Remaining() < 2) return false;
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t &v) {
    if (Remaining() < 4) return false;
    v = uint32_t(data_[pos_]) | (uint32_t(data_[pos_ + 1]) << 8) | (uint32_t(data_[pos_ + 2]) << 16) |
        (uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool I32(int32_t &v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool U64(uint64_t &v) {
    uint32_t lo, hi;
    // All eight bytes are checked up front, so the two U32 calls cannot fail halfway; the low word
    // comes first.
    if (Remaining() < 8) return false;
    U32(lo);
    U32(hi);
    v = (uint64_t(hi) << 32) | lo;
    return true;
  }
  // Allocates only what the data really holds.
  bool Text(size_t n, std::string &out) {
    if (n > Remaining()) return false;
    out.assign(reinterpret_cast<const char *>(data_.data() + pos_), n);
    pos_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

class Writer {
 public:
  // Appends to a vector the caller owns; the writer never checks sizes and leaves limits to its
  // callers.
  explicit Writer(std::vector<uint8_t> &out) : out_(out) {}

  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    out_.push_back(uint8_t(v));
    out_.push_back(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(v >> (8 * i)));
  }
  // Negative values go out in two's complement, so -1 becomes FF FF FF FF.
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(uint8_t(v >> (8 * i)));
  }
  void Bytes(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }

 private:
  std::vector<uint8_t> &out_;
};

}  // namespace quilo::byteio
