// pacing.cpp -- zandoro-pacing: how evenly the SDL host shows frames and what it costs. Draws a
// moving picture and waits for the retrace for ten seconds (after half a second to settle),
// then prints the figures.
// Owns nothing beyond its own measurements.
//
// Usage: zandoro-pacing [--seconds N] [host options]. Prints the mean and the standard
// deviation of the interval between presented frames, the same for the returns of
// HOST_WAIT_RETRACE, how late after the retrace's start those returns come, the frames late by
// half a frame or more, the process CPU time (user plus system, all threads) per wall-clock
// second, and the memory held.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host.h"
#include "host_sdl.h"

namespace {

struct Spread {
  double mean_ms = 0, sd_ms = 0, min_ms = 0, max_ms = 0;
  int late = 0;  // intervals longer than 1.5 frames
};

Spread spread_of(const std::vector<uint64_t>& times) {
  Spread s;
  if (times.size() < 2) return s;
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back((times[i] - times[i - 1]) / 1e6);
  double sum = 0;
  for (double g : gaps) sum += g;
  s.mean_ms = sum / gaps.size();
  double squares = 0;
  for (double g : gaps) squares += (g - s.mean_ms) * (g - s.mean_ms);
  s.sd_ms = std::sqrt(squares / gaps.size());
  s.min_ms = *std::min_element(gaps.begin(), gaps.end());
  s.max_ms = *std::max_element(gaps.begin(), gaps.end());
  for (double g : gaps)
    if (g > 1.5 * 1000.0 / 70.0) ++s.late;
  return s;
}

double cpu_seconds(rusage* usage) {
  getrusage(RUSAGE_SELF, usage);
  return usage->ru_utime.tv_sec + usage->ru_utime.tv_usec / 1e6 + usage->ru_stime.tv_sec +
         usage->ru_stime.tv_usec / 1e6;
}

// The resident set size now, from /proc (0 where there is none).
double resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// Diagonal bands that move one pixel a frame, and a bar that runs down the screen.
void draw(uint32_t frame) {
  uint8_t* vram = HOST_VRAM();
  for (int y = 0; y < 200; ++y) {
    uint8_t* row = vram + y * 320;
    const bool bar = y == static_cast<int>(frame % 200);
    for (int x = 0; x < 320; ++x)
      row[x] = bar ? 15 : static_cast<uint8_t>(32 + ((x + y + frame) / 8) % 16);
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  std::vector<char*> host_args = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      host_args.push_back(argv[i]);
    }
  }
  host_args.push_back(nullptr);
  HOST_START(static_cast<int>(host_args.size() - 1), host_args.data(), "zandoro-pacing",
             ZANDORO_VERSION);
  HOST_GRAPHICS_MODE();
  // Half a second to settle: the window maps, is exposed and drawn out of turn.
  for (uint32_t frame = 0; frame < 35; ++frame) {
    draw(frame);
    HOST_WAIT_RETRACE();
  }

  std::vector<uint64_t> presents, returns, lateness;
  rusage usage_start{}, usage_end{};
  const double cpu_start = cpu_seconds(&usage_start);
  const uint64_t wall_start = sdl_host::now_ns();
  const uint64_t retraces_start = HOST_RETRACE_COUNT();
  uint64_t presented = sdl_host::stats().frames_presented;
  for (uint32_t frame = 0; sdl_host::now_ns() - wall_start < seconds * 1e9; ++frame) {
    draw(frame);
    HOST_WAIT_RETRACE();
    const uint64_t back = sdl_host::now_ns();
    returns.push_back(back);
    lateness.push_back(back - sdl_host::retrace_time_ns(HOST_RETRACE_COUNT()));
    const sdl_host::Stats stats = sdl_host::stats();
    if (stats.frames_presented != presented) {
      presented = stats.frames_presented;
      presents.push_back(stats.last_present_ns);
    }
  }
  const double wall = (sdl_host::now_ns() - wall_start) / 1e9;
  const double cpu = cpu_seconds(&usage_end) - cpu_start;
  const uint64_t retraces = HOST_RETRACE_COUNT() - retraces_start;
  const sdl_host::Stats stats = sdl_host::stats();
  char renderer[32];
  std::snprintf(renderer, sizeof renderer, "%s", stats.renderer);
  HOST_TEXT_MODE();

  const Spread p = spread_of(presents), r = spread_of(returns);
  std::printf("renderer: %s; audio: %s\n", renderer, stats.audio_open ? "open" : "none");
  std::printf("wall %.2f s, retraces %llu, frames presented %zu (%.2f per second)\n", wall,
              static_cast<unsigned long long>(retraces), presents.size(), presents.size() / wall);
  std::printf(
      "interval between presented frames: mean %.3f ms, standard deviation %.3f ms "
      "(min %.3f, max %.3f, %d longer than 1.5 frames)\n",
      p.mean_ms, p.sd_ms, p.min_ms, p.max_ms, p.late);
  std::printf(
      "interval between HOST_WAIT_RETRACE returns: mean %.3f ms, standard deviation %.3f ms "
      "(min %.3f, max %.3f)\n",
      r.mean_ms, r.sd_ms, r.min_ms, r.max_ms);
  std::sort(lateness.begin(), lateness.end());
  auto late_us = [&](double q) {
    return lateness.empty() ? 0.0 : lateness[static_cast<size_t>(q * (lateness.size() - 1))] / 1e3;
  };
  std::printf(
      "HOST_WAIT_RETRACE returns after the retrace began: median %.0f us, 90%% %.0f us, "
      "99%% %.0f us, max %.0f us\n",
      late_us(0.5), late_us(0.9), late_us(0.99), late_us(1.0));
  std::printf("CPU: %.3f s per wall second (user %.3f, system %.3f); max resident %.1f MB\n",
              cpu / wall,
              (usage_end.ru_utime.tv_sec - usage_start.ru_utime.tv_sec +
               (usage_end.ru_utime.tv_usec - usage_start.ru_utime.tv_usec) / 1e6) /
                  wall,
              (usage_end.ru_stime.tv_sec - usage_start.ru_stime.tv_sec +
               (usage_end.ru_stime.tv_usec - usage_start.ru_stime.tv_usec) / 1e6) /
                  wall,
              usage_end.ru_maxrss / 1024.0);
  std::printf("resident now %.1f MB; audio underruns: %llu, resyncs: %llu\n", resident_mb(),
              static_cast<unsigned long long>(stats.audio_underruns),
              static_cast<unsigned long long>(stats.audio_resyncs));
  if (stats.audio_open)
    std::printf("audio: %d frames a buffer (%.2f ms), sound %.2f ms behind the clock\n",
                stats.audio_buffer_frames, stats.audio_buffer_frames * 1000.0 / 48000,
                stats.audio_latency_ns / 1e6);
  HOST_EXIT(0);
}
