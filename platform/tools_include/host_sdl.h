// host_sdl.h -- what the SDL host shows of itself beyond host.h: its clock, one frame's work
// and its counters, for the benchmarks and tools that measure it; the per-retrace hook and
// options of the program's own, for the window game's --trace. Owns nothing.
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

// Called as each retrace begins, after its events, with its number on the observed schedule
// (sdl_record.cpp; numbered from 1 as the program waits for them). Setting one, before HOST_START
// or from an option's handler, runs the program on that schedule.
typedef void (*RetraceHook)(uint64_t retrace);
void set_retrace_hook(RetraceHook hook);

// An option of the program's own beside the host's (such as "--trace"), taking one value:
// --help lists it as "name value_name  help", and HOST_START calls handler with the value.
// Register before HOST_START.
typedef void (*OptionHandler)(const char* value);
void add_option(const char* name, const char* value_name, const char* help, OptionHandler handler);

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
