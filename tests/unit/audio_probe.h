// audio_probe.h -- measuring rendered sound in tests: the mixer's output as a vector, a headless
// host's whole output recorded in a process of its own, zero crossings, one DFT bin, loudness
// and where the sound starts and stops.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "mixer.h"

namespace audio_probe {

constexpr uint64_t MS = 1000000;

// The output sample at ms milliseconds from the start.
inline size_t at(double ms, int rate = Mixer::DEFAULT_RATE) {
  return static_cast<size_t>(ms * rate / 1000);
}

// frames samples of the mixer from start_ns, rendered in blocks of block frames (as an audio
// callback would render them).
inline std::vector<int16_t> render(Mixer& mixer, int frames, uint64_t start_ns = 0,
                                   int block = 1 << 30) {
  std::vector<int16_t> out(static_cast<size_t>(frames));
  for (int done = 0; done < frames;) {
    const int n = std::min(block, frames - done);
    mixer.render(out.data() + done, n,
                 start_ns + static_cast<uint64_t>(done) * 1000000000ull / mixer.rate());
    done += n;
  }
  return out;
}

// Runs body on a headless host started with --audio FILE and args, in a new process of its own
// (the "threadsafe" death-test style: a fork would inherit what earlier tests left in the host,
// such as a tone still on or a voice still keyed), and returns the samples of FILE. The file is
// named after the test run's first process, which the child knows from the environment.
inline std::vector<int16_t> RECORD_HOST_AUDIO(const std::vector<std::string>& args,
                                              const std::function<void()>& body) {
  if (!std::getenv("ZANDORO_TEST_RUN"))
    setenv("ZANDORO_TEST_RUN", std::to_string(getpid()).c_str(), 1);
  const std::string path =
      ::testing::TempDir() + "zandoro-audio-" + std::getenv("ZANDORO_TEST_RUN") + ".wav";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // for this test only
  auto child = [&] {
    std::vector<std::string> all = {"audio_probe", "--audio", path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    HOST_START(static_cast<int>(argv.size()), argv.data(), "audio_probe", "1");
    body();
    HOST_EXIT(0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  std::vector<int16_t> samples;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fseek(f, 44, SEEK_SET);  // the canonical header of a PCM WAV
    for (int16_t v; std::fread(&v, 2, 1, f) == 1;) samples.push_back(v);
    std::fclose(f);
  }
  std::remove(path.c_str());
  return samples;
}

inline int rising_crossings(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int n = 0;
  to = std::min(to, s.size());
  for (size_t i = std::max<size_t>(from, 1); i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

// Magnitude of the frequency hz in s[from, to) (one bin of a DFT), of the 16-bit full scale.
inline double magnitude(const std::vector<int16_t>& s, double hz, int rate, size_t from = 0,
                        size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double re = 0, im = 0;
  for (size_t i = from; i < to; ++i) {
    const double a = 2 * M_PI * hz * static_cast<double>(i) / rate;
    re += s[i] * std::cos(a);
    im += s[i] * std::sin(a);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(to - from) / 32767.0;
}

// RMS and peak of s[from, to), of the 16-bit full scale.
inline double rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from)) / 32767.0;
}

inline int peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(int{s[i]}));
  return p;
}

// The first and the last sample louder than threshold (-1 for none).
inline int first_above(const std::vector<int16_t>& s, int threshold) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(int{s[i]}) > threshold) return static_cast<int>(i);
  return -1;
}

inline int last_above(const std::vector<int16_t>& s, int threshold) {
  for (size_t i = s.size(); i-- > 0;)
    if (std::abs(int{s[i]}) > threshold) return static_cast<int>(i);
  return -1;
}

}  // namespace audio_probe
