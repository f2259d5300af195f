// The places of the small picture list. The window's lists and status bar take the pictures
// of its design (error, information, running, current and next command, warning, breakpoints);
// the flowchart lays its own drawings of the same meanings over blocks and in the breakpoint
// gutter. Each drawing has one place, so a place means one picture wherever it is used.
#pragma once

#include <cstdint>

namespace quilo {

enum class TMiniPicture : int32_t {
  Error = 0,
  Information = 1,
  Running = 2,
  CurrentCommand = 3,
  NextCommand = 4,
  Warning = 6,
  BlockError = 7,  // a chosen error on its block
  BreakpointEnabled = 8,
  BreakpointDisabled = 9,
  BreakpointReached = 10,
  BlockWarning = 11,            // a chosen warning on its block
  BlockRunsNext = 12,           // the line of the command that runs next
  BlockChosenCommand = 13,      // a chosen command or breakpoint on its block
  BlockBreakpointEnabled = 14,  // breakpoint marks of the flowchart's gutter
  BlockBreakpointDisabled = 15,
};

inline constexpr int32_t kMiniPictureCount = 16;

}  // namespace quilo
