// The allocator's count of the bytes in use, for tests that bound what a structure costs.
#pragma once

#include <malloc.h>

#include <cstddef>

namespace quilo::test {

inline size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The address sanitizer keeps its heap apart from the allocator's count.
constexpr bool kHeapIsCounted =
#if defined(__SANITIZE_ADDRESS__)
    false;
#else
    true;
#endif

}  // namespace quilo::test
