#include "tools/quilo-run/InputLine.h"

#include <algorithm>
#include <cstdint>

namespace quilo::runner {

namespace {

// Grows the line as usual, but never past `room`: the last doubling must not ask for twice the
// limit.
void Append(std::string &line, const char *data, size_t count, size_t room) {
  const size_t size = line.size() + count;
  if (size > line.capacity()) line.reserve(std::min(room, std::max(size, 2 * line.capacity())));
  line.append(data, count);
}

}  // namespace

TInputLine ReadInputLine(std::istream &in, size_t limit, std::string &line) {
  line.clear();
  // A CR before the LF is no part of the line, so one byte more may be read before it is known.
  const size_t room = limit < SIZE_MAX ? limit + 1 : limit;
  char chunk[1 << 16];
  bool any = false;
  for (;;) {
    // One byte past the room is enough to know the line does not fit; nothing after it is taken.
    const size_t left = room - line.size();
    const size_t want = left < sizeof chunk - 1 ? left + 1 : sizeof chunk - 1;
    in.getline(chunk, static_cast<std::streamsize>(want + 1));
    if (in.bad()) return TInputLine::Failed;
    const size_t got = static_cast<size_t>(in.gcount());
    const bool more = in.fail() && !in.eof();  // `want` bytes came before the line ended
    // gcount counts the LF when one was taken; a line that the input's end ends has none.
    const size_t kept = more || in.eof() ? got : got - 1;
    if (!more && in.eof() && kept == 0 && !any) return TInputLine::End;
    any = true;
    if (kept > room - line.size()) {
      std::string().swap(line);
      return TInputLine::TooLong;
    }
    Append(line, chunk, kept, room);
    if (!more) break;
    in.clear();
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > limit) {
    std::string().swap(line);
    return TInputLine::TooLong;
  }
  return TInputLine::Line;
}

}  // namespace quilo::runner
