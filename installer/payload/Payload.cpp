#include "installer/payload/Payload.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace quilo {

namespace {

bool Failed(std::string *error, const std::string &text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool FindPayload(const std::string &executable, TPayload &payload, std::string *error) {
  std::ifstream in(executable, std::ios::binary | std::ios::ate);
  if (!in) return Failed(error, "Cannot read " + executable + ": " + std::strerror(errno));
  const auto size = uint64_t(in.tellg());
  if (size < kPayloadTrailerSize) return Failed(error, executable + " carries no payload");
  unsigned char trailer[kPayloadTrailerSize];
  in.seekg(std::streamoff(size - kPayloadTrailerSize));
  if (!in.read(reinterpret_cast<char *>(trailer), sizeof trailer)) return Failed(error, "Cannot read " + executable);
  if (std::memcmp(trailer, kPayloadMagic, sizeof kPayloadMagic) != 0)
    return Failed(error, executable + " carries no payload");
  uint64_t offset = 0;
  for (int i = 7; i >= 0; --i) offset = offset << 8 | trailer[8 + i];
  if (offset > size - kPayloadTrailerSize) return Failed(error, executable + " has a damaged payload trailer");
  payload.Offset = offset;
  payload.Size = size - kPayloadTrailerSize - offset;
  return true;
}

bool WritePayload(const std::string &executable, const std::string &target, std::string *error) {
  TPayload payload;
  if (!FindPayload(executable, payload, error)) return false;
  std::ifstream in(executable, std::ios::binary);
  in.seekg(std::streamoff(payload.Offset));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return Failed(error, "Cannot write " + target + ": " + std::strerror(errno));
  std::vector<char> buffer(1 << 20);
  uint64_t left = payload.Size;
  while (left > 0) {
    const auto chunk = std::streamsize(std::min<uint64_t>(left, buffer.size()));
    if (!in.read(buffer.data(), chunk)) return Failed(error, "Cannot read " + executable);
    if (!out.write(buffer.data(), chunk)) return Failed(error, "Cannot write " + target);
    left -= uint64_t(chunk);
  }
  out.close();
  if (!out) return Failed(error, "Cannot write " + target);
  return true;
}

std::string OwnExecutable() {
  std::vector<char> path(4096);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  return n > 0 ? std::string(path.data(), size_t(n)) : std::string();
}

}  // namespace quilo
