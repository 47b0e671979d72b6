// retrace.h -- the timing of the VGA frame, the same on every host: 70 retraces a second, 449
// lines a frame, of which the vertical retrace takes 2 and vertical blanking 45, both counted
// from the retrace's start; and the virtual schedule of the headless host, which recordings
// count their retraces on. Internal to platform/; owns nothing.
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

// The virtual schedule: retrace k begins at k / 70 s; a status poll takes 1 ms but never passes
// the start of a retrace; a read of the time of day takes 10 us.
constexpr uint64_t VIRTUAL_POLL_NS = 1000000;
constexpr uint64_t VIRTUAL_TIME_READ_NS = 10000;
constexpr uint64_t virtual_tick_time(uint64_t k) { return k * NS_PER_SECOND / RETRACES_PER_SECOND; }
// The last retrace begun at or before t: the largest k with virtual_tick_time(k) <= t (the tick
// time rounds down, so t * 70 / 10^9 would give k - 1 at t = virtual_tick_time(k)).
constexpr uint64_t virtual_tick_at(uint64_t t) {
  return ((t + 1) * RETRACES_PER_SECOND - 1) / NS_PER_SECOND;
}

}  // namespace pc
