// The lines that a run's reads take from standard input.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace quilo::runner {

enum class TInputLine {
  Line,     // `line` holds it
  End,      // no line is left
  TooLong,  // the line passes the limit; the part read is dropped and the rest stays unread
  Failed,   // reading failed (the stream went bad)
};

// The next line without its line end (LF, or CR LF), at most `limit` bytes of it: reading stops
// at the first byte that no line within the limit can hold, so that an endless line costs no more
// memory than the limit.
TInputLine ReadInputLine(std::istream &in, size_t limit, std::string &line);

}  // namespace quilo::runner
