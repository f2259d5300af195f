// libFuzzer harness: the ".alg" reader on any bytes. A document that reads must write and read
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "workbench/document/AlgDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace quilo;
  TBlockArray blocks;
  if (!ReadAlgorithm({data, size}, blocks, TLegacyStyleSettings{}, nullptr)) return 0;
  std::vector<uint8_t> first, second;
  if (!WriteAlgorithm(blocks, "1.1.0.0", first)) return 0;  // a legacy text cannot be too long, but stay general
  TBlockArray again;
  if (!ReadAlgorithm(first, again, TLegacyStyleSettings{}, nullptr)) std::abort();
  if (!WriteAlgorithm(again, "1.1.0.0", second) || second != first) std::abort();
  return 0;
}
