// retrace.h -- the timing of the VGA frame, the same on every host: 70 retraces a second, 449
// lines a frame, of which the vertical retrace takes 2 and vertical blanking 45, both counted
// from the retrace's start. Internal to platform/; owns nothing.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint64_t NS_PER_SECOND = 1000000000ull;
// Retraces a second: the frame rate of the 320 x 200 256-colour mode.
constexpr uint64_t RETRACES_PER_SECOND = 70;
// Lines of one frame, and those of the retrace and of vertical blanking.
constexpr uint64_t FRAME_LINES = 449;
constexpr uint64_t RETRACE_LINES = 2;
constexpr uint64_t BLANKING_LINES = 45;
// How long the retrace and vertical blanking last, in ns (rounded down).
constexpr uint64_t RETRACE_NS = NS_PER_SECOND * RETRACE_LINES / (RETRACES_PER_SECOND * FRAME_LINES);
constexpr uint64_t BLANKING_NS =
    NS_PER_SECOND * BLANKING_LINES / (RETRACES_PER_SECOND * FRAME_LINES);

}  // namespace pc
