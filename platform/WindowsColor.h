// Colour values as the files and the extension interface hold them: 0x00BBGGRR.
#pragma once

#include <QColor>
#include <cstdint>

namespace quilo {

inline QColor ToQColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
inline uint32_t FromQColor(const QColor &c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace quilo
