// host_sdl.h -- what the SDL host shows of itself beyond host.h: its clock, one frame's work
// and its counters, for the benchmarks and tools that measure it. Owns nothing.
#pragma once

#include <cstdint>

namespace sdl_host {

// The host's clock: monotonic nanoseconds (the clock of the retrace schedule and of the
// audio commands).
uint64_t now_ns();

// When retrace k (counted as HOST_RETRACE_COUNT counts) begins on the schedule, on now_ns().
uint64_t retrace_time_ns(uint64_t k);

// The work of one retrace without the wait: the display rendered through the DAC, the texture
// updated, scaled and presented, whether or not the picture changed. Nothing when no window.
void present_frame();

// One pump of the window's events, as every wait and poll does it.
void pump_events();

struct Stats {
  uint64_t frames_presented;  // pictures handed to the window since start
  uint64_t last_present_ns;   // when the last of them was, on now_ns()
  uint64_t audio_underruns;   // audio callbacks more than two buffers after the one before
  uint64_t audio_resyncs;     // times the stream was lined up with the clock again
  bool audio_open;            // whether an audio device plays
  int audio_buffer_frames;    // frames of one buffer of the device obtained (0 without one)
  uint64_t audio_latency_ns;  // how far the sound plays behind the clock
  const char* renderer;       // the SDL renderer in use ("" without a window)
};
Stats stats();

}  // namespace sdl_host
