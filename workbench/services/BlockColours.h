// The colours new blocks get (0x00BBGGRR): the settings file and the configuration dialog set
// them, the canvas and the documents read them.
#pragma once

#include <cstdint>

namespace quilo {

inline int32_t KolorWypelnienia = 0xBBFFFF;
inline int32_t KolorObrysu = 0;

}  // namespace quilo
