// The text of a tree node or a command in eight bytes: up to seven characters live inline, a longer text on
// the heap after its length. Names like x12345 and short literals never allocate, and clearing
// an empty text is one comparison.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace quilo {

class TNodeText {
 public:
  static constexpr size_t kInlineCapacity = 7;

  TNodeText() noexcept = default;
  explicit TNodeText(std::string_view text) { Store(text); }
  TNodeText(const TNodeText &o) { Store(o.view()); }
  TNodeText(TNodeText &&o) noexcept : bits_(o.bits_) { o.bits_ = 0; }
  TNodeText &operator=(const TNodeText &o) {
    if (this != &o) assign(o.view());
    return *this;
  }
  TNodeText &operator=(TNodeText &&o) noexcept {
    if (this != &o) {
      clear();
      bits_ = o.bits_;
      o.bits_ = 0;
    }
    return *this;
  }
  TNodeText &operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  ~TNodeText() { clear(); }

  bool empty() const { return bits_ == 0; }
  size_t size() const { return IsInline() ? InlineSize() : (bits_ ? HeapBlock()->size : 0); }
  const char *data() const { return IsInline() || !bits_ ? InlineChars() : HeapBlock()->chars(); }
  std::string_view view() const { return {data(), size()}; }
  std::string str() const { return std::string(view()); }

  void clear() {
    if (bits_) Release();
  }
  // `text` may lie in this text itself.
  void assign(std::string_view text);
  void assign(const std::string &text, size_t pos, size_t count) { assign(std::string_view(text).substr(pos, count)); }

  friend bool operator==(const TNodeText &a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const TNodeText &a, const TNodeText &b) { return a.view() == b.view(); }
  friend std::ostream &operator<<(std::ostream &out, const TNodeText &text);

 private:
  // The top byte of the word is the length of an inline text (1 to 7), the characters its lower
  // bytes; it is 0 for a heap block's address, which user space keeps below 2^56.
  static_assert(std::endian::native == std::endian::little && sizeof(void *) == 8,
                "the inline characters share their word with the length byte");
  struct Block {
    size_t size;
    char *chars() { return reinterpret_cast<char *>(this + 1); }
  };

  bool IsInline() const { return (bits_ >> 56) != 0; }
  size_t InlineSize() const { return static_cast<size_t>(bits_ >> 56); }
  const char *InlineChars() const { return reinterpret_cast<const char *>(&bits_); }
  Block *HeapBlock() const { return reinterpret_cast<Block *>(static_cast<uintptr_t>(bits_)); }

  void Store(std::string_view text);  // into an empty text
  [[gnu::noinline]] void Release();

  uint64_t bits_ = 0;
};

static_assert(sizeof(TNodeText) == 8);

}  // namespace quilo
