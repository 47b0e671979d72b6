// mixer_test.cpp -- the sound mixer's speaker: pitch, timing of commands, the low-tone rule and
// the band limit.
#include "mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_probe.h"

namespace {

using audio_probe::magnitude;
using audio_probe::MS;
using audio_probe::render;
using audio_probe::rising_crossings;

TEST(Mixer, SpeakerToneHasItsPitchAndLevel) {
  Mixer mixer;
  mixer.post({0, AudioCommand::SPEAKER_TONE, 440});
  const auto s = render(mixer, 48000);
  EXPECT_NEAR(rising_crossings(s), 440, 1);
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_NEAR(peak, Mixer::SPEAKER_LEVEL * 32767, 0.15 * Mixer::SPEAKER_LEVEL * 32767);
}

TEST(Mixer, CommandsTakeEffectAtTheirTime) {
  Mixer mixer;
  mixer.post({100 * MS, AudioCommand::SPEAKER_TONE, 800});
  mixer.post({120 * MS, AudioCommand::SPEAKER_OFF, 0});
  // Rendered in two blocks, as an audio callback would.
  auto s = render(mixer, 5000);
  const auto rest = render(mixer, 5000, 5000ull * 1000000000 / 48000);
  s.insert(s.end(), rest.begin(), rest.end());
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    if (s[static_cast<size_t>(i)] != 0) {
      if (first < 0) first = i;
      last = i;
    }
  }
  EXPECT_NEAR(first, 4800, 1);  // 100 ms (the first edge is band-limited)
  EXPECT_NEAR(last, 5759, 1);   // 20 ms of tone
  EXPECT_NEAR(rising_crossings(s), 16, 1);
}

TEST(Mixer, ToneOfEighteenHertzOrLessLeavesTheToneAsItWas) {
  Mixer mixer;
  mixer.post({0, AudioCommand::SPEAKER_TONE, 1000});
  mixer.post({0, AudioCommand::SPEAKER_TONE, 18});
  render(mixer, 10);
  EXPECT_TRUE(mixer.speaker_on());
  EXPECT_NEAR(mixer.speaker_hz(), 1000, 1);
  mixer.post({0, AudioCommand::SPEAKER_TONE, 19});
  render(mixer, 10, 10);
  EXPECT_NEAR(mixer.speaker_hz(), 19, 0.01);
}

TEST(Mixer, HighToneIsBandLimited) {
  // A 6,900 Hz square: its 5th harmonic (34.5 kHz) folds back to 13.5 kHz at 48 kHz. A naive
  // square would put it 14 dB under the fundamental.
  Mixer mixer;
  mixer.post({0, AudioCommand::SPEAKER_TONE, 6900});
  const auto s = render(mixer, 48000);
  const double hz = mixer.speaker_hz();
  const double fundamental = magnitude(s, hz, 48000);
  const double alias = magnitude(s, 48000 - 5 * hz, 48000);
  EXPECT_LT(20 * std::log10(alias / fundamental), -24.0);
}

}  // namespace
