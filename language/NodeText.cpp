#include "language/NodeText.h"

#include <cstring>
#include <new>
#include <ostream>

namespace quilo {

void TNodeText::Store(std::string_view text) {
  const size_t n = text.size();
  if (n == 0) {
    bits_ = 0;
  } else if (n <= kInlineCapacity) {
    uint64_t bits = static_cast<uint64_t>(n) << 56;
    std::memcpy(&bits, text.data(), n);
    bits_ = bits;
  } else {
    auto *block = static_cast<Block *>(::operator new(sizeof(Block) + n));
    block->size = n;
    std::memcpy(block->chars(), text.data(), n);
    const auto address = reinterpret_cast<uintptr_t>(block);
    if ((address >> 56) != 0) {  // an address this word cannot tell from an inline text
      ::operator delete(block);
      throw std::bad_alloc();
    }
    bits_ = address;
  }
}

void TNodeText::assign(std::string_view text) {
  if (bits_ == 0) {
    Store(text);
    return;
  }
  // The old text goes only once the new one is built: `text` may lie in it.
  TNodeText fresh(text);
  clear();
  bits_ = fresh.bits_;
  fresh.bits_ = 0;
}

void TNodeText::Release() {
  if (!IsInline()) ::operator delete(HeapBlock());
  bits_ = 0;
}

std::ostream &operator<<(std::ostream &out, const TNodeText &text) { return out << text.view(); }

}  // namespace quilo
