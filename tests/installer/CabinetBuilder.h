// Writes small store-only cabinets byte by byte, so tests can hold any stored name, attribute,
// version or next-cabinet link that a cabinet tool would refuse to make.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace quilo::test {

// One stored file; its name goes into the file table exactly as given, so backslashes, ".." or
// control characters pass through, and date and time use the packed DOS layout with seconds
// halved.
struct StoredEntry {
  std::string name;
  std::string data;
  uint16_t date = (40u << 9) | (3u << 5) | 14u;  // 2020-03-14
  uint16_t time = (15u << 11) | (9u << 5) | 13u;  // 15:09:26
  uint16_t attribs = 0x20;
};

// A non-empty nextCabinet sets the next-cabinet flag and writes both names after the fixed header;
// versionMajor is written unchecked.
struct CabinetLayout {
  std::vector<StoredEntry> files;
  uint8_t versionMajor = 1;
  std::string nextCabinet;  // named in the header when not empty
  std::string nextDisk = "disk2";
};

// Cabinet fields are little-endian, low byte first.
inline void Put16(std::string &s, uint16_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}
inline void Put32(std::string &s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// One uncompressed folder: the file data is joined, cut into blocks of at most 32768 bytes and
// laid out after the header, the next-cabinet names, one folder entry and the file table.
inline std::string BuildStoreCabinet(const CabinetLayout &layout) {
  std::string folderData;
  for (const StoredEntry &f : layout.files) folderData += f.data;
  std::string blocks;
  uint16_t blockCount = 0;
  // There is always at least one block, zero-length for no data; 70017 bytes give 32768, 32768 and
  // 4481, and the break prevents a trailing empty block.
  for (size_t at = 0; at < folderData.size() || blockCount == 0; at += 32768) {
    const std::string chunk = folderData.substr(at, 32768);
    Put32(blocks, 0);  // no checksum
    Put16(blocks, uint16_t(chunk.size()));
    Put16(blocks, uint16_t(chunk.size()));
    blocks += chunk;
    ++blockCount;
    if (at + 32768 >= folderData.size()) break;
  }

  std::string names;
  if (!layout.nextCabinet.empty()) names = layout.nextCabinet + '\0' + layout.nextDisk + '\0';
  // The fixed header is 36 bytes; one file "a.txt" holding "a" gives coffFiles 44, a 22-byte
  // table, coffData 66 and a total of 75.
  const uint32_t headerSize = 36 + uint32_t(names.size());
  const uint32_t folderSize = 8;
  std::string table;
  uint32_t offset = 0;
  for (const StoredEntry &f : layout.files) {
    Put32(table, uint32_t(f.data.size()));
    Put32(table, offset);
    Put16(table, 0);
    Put16(table, f.date);
    Put16(table, f.time);
    Put16(table, f.attribs);
    table += f.name + '\0';
    offset += uint32_t(f.data.size());
  }
  const uint32_t coffFiles = headerSize + folderSize;
  const uint32_t coffData = coffFiles + uint32_t(table.size());
  const uint32_t total = coffData + uint32_t(blocks.size());

  std::string cab = "MSCF";
  Put32(cab, 0);
  Put32(cab, total);
  Put32(cab, 0);
  Put32(cab, coffFiles);
  Put32(cab, 0);
  cab += char(3);
  cab += char(layout.versionMajor);
  Put16(cab, 1);
  Put16(cab, uint16_t(layout.files.size()));
  Put16(cab, layout.nextCabinet.empty() ? 0 : 0x0002);
  Put16(cab, 0x1234);
  Put16(cab, 0);
  cab += names;
  Put32(cab, coffData);
  Put16(cab, blockCount);
  Put16(cab, 0);  // stored, no compression
  cab += table + blocks;
  return cab;
}

inline void WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace quilo::test
