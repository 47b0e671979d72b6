// mixer_bench.cpp -- what the sound mixer costs: CPU time per second of audio rendered, with
// nothing, each source alone, and all three sounding, in 512-frame blocks as the SDL host's
// audio thread renders them. Owns its mixers.
//
// Each iteration renders one second at 48 kHz: the time per iteration, in us, is the mixer's
// cost per second of sound (10,000 us would be 1 % of a core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dsp_source.h"
#include "mixer.h"

namespace {

constexpr int RATE = Mixer::DEFAULT_RATE;
constexpr int BLOCK = 512;
constexpr uint64_t NS = 1000000000ull;

enum Sources { SPEAKER = 1, FM = 2, SAMPLE = 4 };

void opl(Mixer& m, uint64_t t, uint16_t reg, uint8_t value) {
  m.post({t, AudioCommand::OPL_WRITE, static_cast<uint32_t>(reg) << 8 | value});
}

// A held FM voice on channel 0 (a modulated carrier at full level), re-keyed every frame at a
// new pitch, as the game's note sequences do.
void fm_second(Mixer& m, uint64_t t0) {
  for (int frame = 0; frame < 70; ++frame) {
    const uint64_t t = t0 + frame * NS / 70;
    const uint16_t fnum = static_cast<uint16_t>(400 + 4 * frame);
    opl(m, t, 0xB0, 0x10 | fnum >> 8);
    opl(m, t, 0xA0, static_cast<uint8_t>(fnum));
    opl(m, t, 0xB0, 0x30 | fnum >> 8);
  }
}

void fm_voice(Mixer& m) {
  const uint8_t writes[][2] = {{0x01, 0x20}, {0x20, 0x21}, {0x23, 0x21}, {0x40, 0x10},
                               {0x43, 0x00}, {0x60, 0xF2}, {0x63, 0xF2}, {0x80, 0x74},
                               {0x83, 0x74}, {0xC0, 0x06}};
  for (const auto& w : writes) opl(m, 0, w[0], w[1]);
}

void BM_Mixer(benchmark::State& state) {
  const int sources = static_cast<int>(state.range(0));
  Mixer mixer;
  // Ten seconds of a rough 11,025 Hz sample, started afresh every second.
  std::vector<uint8_t> wave(110250);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<uint8_t>(28 + i * 37 % 200);
  const HOST_PCM_SEGMENT segment = {wave.data(), static_cast<uint32_t>(wave.size()), 11025};
  if (sources & FM) fm_voice(mixer);
  if (sources & SPEAKER) mixer.post({0, AudioCommand::SPEAKER_TONE, 660});
  std::vector<int16_t> out(BLOCK);
  uint64_t frames = 0;
  for (auto _ : state) {
    const uint64_t t0 = frames * NS / RATE;
    if (sources & FM) fm_second(mixer, t0);
    if (sources & SAMPLE) mixer.post({t0, AudioCommand::DSP_PLAY, 0, MAKE_DSP_SAMPLE(&segment, 1)});
    for (int done = 0; done < RATE; done += BLOCK) {
      const int n = std::min(BLOCK, RATE - done);
      mixer.render(out.data(), n, frames * NS / RATE);
      frames += static_cast<uint64_t>(n);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mixer)
    ->ArgName("sources")
    ->Arg(0)
    ->Arg(SPEAKER)
    ->Arg(FM)
    ->Arg(SAMPLE)
    ->Arg(SPEAKER | FM | SAMPLE)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
