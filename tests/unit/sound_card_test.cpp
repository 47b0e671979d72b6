// sound_card_test.cpp -- the mixer's sound card: FM notes from register writes (pitch, timing,
// release, rest), the sample channel (pitch, exact span, silence, mixed rates, replace, stop)
// and the samples built from segments with their exact lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "audio_probe.h"
#include "dsp_source.h"
#include "mixer.h"

namespace {

using namespace audio_probe;

constexpr int RATE = Mixer::DEFAULT_RATE;

void opl(Mixer& m, uint64_t t, uint16_t reg, uint8_t value) {
  m.post({t, AudioCommand::OPL_WRITE, static_cast<uint32_t>(reg) << 8 | value});
}

// Channel 0 as a plain sine: the modulator silent, the carrier at full level, sustained while
// keyed, fastest attack and release.
void sine_voice(Mixer& m, uint64_t t) {
  const uint8_t writes[][2] = {{0x01, 0x20}, {0x20, 0x21}, {0x23, 0x21}, {0x40, 0x3F},
                               {0x43, 0x00}, {0x60, 0xF0}, {0x63, 0xF0}, {0x80, 0x0F},
                               {0x83, 0x0F}, {0xC0, 0x00}};
  for (const auto& w : writes) opl(m, t, w[0], w[1]);
}

void key_on(Mixer& m, uint64_t t, uint16_t fnum, uint8_t block) {
  opl(m, t, 0xA0, static_cast<uint8_t>(fnum));
  opl(m, t, 0xB0, static_cast<uint8_t>(0x20 | block << 2 | fnum >> 8));
}

void key_off(Mixer& m, uint64_t t, uint16_t fnum, uint8_t block) {
  opl(m, t, 0xB0, static_cast<uint8_t>(block << 2 | fnum >> 8));
}

// The square wave of a sample: half_period samples at 255, then as many at 0.
std::vector<uint8_t> square(size_t length, size_t half_period) {
  std::vector<uint8_t> s(length);
  for (size_t i = 0; i < length; ++i) s[i] = (i / half_period) % 2 ? 0 : 255;
  return s;
}

void play(Mixer& m, uint64_t t, const std::vector<HOST_PCM_SEGMENT>& segments) {
  m.post({t, AudioCommand::DSP_PLAY, 0,
          MAKE_DSP_SAMPLE(segments.data(), static_cast<uint32_t>(segments.size()))});
}

TEST(FmChip, NoteHasItsPitchStartsOnTimeAndEndsWithItsRelease) {
  struct Case {
    uint16_t fnum;
    uint8_t block;
    double hz;  // fnum * 49,716 / 2^(20 - block)
  };
  const Case cases[] = {{580, 4, 439.99}, {659, 5, 999.86}};
  for (const Case& c : cases) {
    Mixer mixer;
    sine_voice(mixer, 0);
    key_on(mixer, 100 * MS, c.fnum, c.block);
    key_off(mixer, 600 * MS, c.fnum, c.block);
    const auto s = render(mixer, RATE, 0, 512);
    // Silent before the key-on, sounding within a millisecond of it (the resampler's delay).
    EXPECT_EQ(peak(s, 0, at(100)), 0) << c.hz;
    EXPECT_NEAR(first_above(s, 300), at(100), at(1.2)) << c.hz;
    // 400 ms of the held note: its pitch, at a loud note's level (a full carrier peaks at
    // 4,085 of the chip's 32,768, times the mixer's FM level).
    const double carrier = 4085.0 / 32768 * Mixer::FM_LEVEL;
    EXPECT_NEAR(rising_crossings(s, at(150), at(550)), 0.4 * c.hz, 1.5) << c.hz;
    EXPECT_GT(magnitude(s, c.hz, RATE, at(150), at(550)), 0.83 * carrier) << c.hz;
    EXPECT_LT(peak(s, at(150), at(550)), 1.1 * carrier * 32767) << c.hz;
    // The release is fast: silent 30 ms after the key-off, but for the chip's floor (a
    // released operator still puts out -1 of its 16 bits half the time).
    EXPECT_GT(peak(s, at(600), at(601)), 300) << c.hz;
    EXPECT_LE(peak(s, at(630)), 3) << c.hz;
  }
}

TEST(FmChip, RestsAfterASilentSecondAndWakesAtTheNextWrite) {
  Mixer mixer;
  EXPECT_TRUE(mixer.fm_resting());  // nothing written yet
  sine_voice(mixer, 0);
  key_on(mixer, 0, 580, 4);
  key_off(mixer, 100 * MS, 580, 4);
  render(mixer, RATE / 2);
  EXPECT_FALSE(mixer.fm_resting());
  const auto quiet = render(mixer, RATE, 500 * MS);
  EXPECT_TRUE(mixer.fm_resting());
  EXPECT_EQ(peak(quiet, at(700)), 0);
  key_on(mixer, 1500 * MS, 580, 4);
  const auto s = render(mixer, RATE / 2, 1500 * MS);
  EXPECT_FALSE(mixer.fm_resting());
  EXPECT_NEAR(rising_crossings(s, at(50), at(450)), 176, 1.5);
}

TEST(SampleChannel, SquareWaveHasItsPitchLevelAndExactSpan) {
  // 0.5 s of a 459.4 Hz square at 11,025 Hz, started between two samples of the output and
  // rendered in 512-frame blocks.
  Mixer mixer;
  const auto wave = square(5513, 12);
  const uint64_t start_ns = 123456789;
  play(mixer, start_ns, {{wave.data(), 5513, 11025}});
  const auto s = render(mixer, RATE, 0, 512);
  const int first = static_cast<int>((start_ns * RATE + 999999999) / 1000000000);
  const int last = first + static_cast<int>(5513.0 * RATE / 11025 + 0.5) - 1;
  EXPECT_NEAR(first_above(s, 200), first, 2);
  EXPECT_NEAR(last_above(s, 200), last, 3);
  EXPECT_EQ(peak(s, 0, static_cast<size_t>(first)), 0);
  EXPECT_EQ(peak(s, static_cast<size_t>(last) + 1), 0);
  EXPECT_NEAR(rising_crossings(s, at(200), at(600)), 0.4 * 11025.0 / 24, 1.5);
  // Full scale at the sample level (the band-limited edges overshoot a little).
  EXPECT_NEAR(magnitude(s, 11025.0 / 24, RATE, at(200), at(600)), Mixer::DSP_LEVEL * 4 / M_PI,
              0.02);
  EXPECT_LT(peak(s), 1.33 * Mixer::DSP_LEVEL * 32767);
}

TEST(SampleChannel, SilenceSegmentsAndRatesOfTheirOwn) {
  // 0.2 s of square at 11,025 Hz, 0.2 s of silence counted at 8,000 Hz, 0.2 s of the same
  // square at 22,050 Hz (an octave higher), then nothing.
  Mixer mixer;
  const auto wave = square(4410, 12);
  play(mixer, 0, {{wave.data(), 2205, 11025}, {nullptr, 1600, 8000}, {wave.data(), 4410, 22050}});
  const auto s = render(mixer, RATE, 0, 512);
  EXPECT_NEAR(rising_crossings(s, 0, at(200)), 0.2 * 11025 / 24, 1.5);
  EXPECT_EQ(peak(s, at(200), at(400)), 0);
  EXPECT_NEAR(first_above(s, 200), 0, 2);
  std::vector<int16_t> third(s.begin() + static_cast<long>(at(400)), s.end());
  EXPECT_NEAR(first_above(third, 200), 0, 3);
  EXPECT_NEAR(last_above(third, 200), at(200) - 1, 3);
  EXPECT_NEAR(rising_crossings(s, at(400), at(600)), 0.2 * 22050 / 24, 1.5);
  EXPECT_FALSE(mixer.dsp_playing());
}

TEST(SampleChannel, NewPlayReplacesAndStopSilences) {
  Mixer mixer;
  const auto low = square(11025, 24), high = square(11025, 12);
  play(mixer, 0, {{low.data(), 11025, 11025}});
  play(mixer, 100 * MS, {{high.data(), 11025, 11025}});
  mixer.post({300 * MS, AudioCommand::DSP_STOP, 0});
  const auto s = render(mixer, RATE / 2, 0, 512);
  EXPECT_NEAR(rising_crossings(s, 0, at(100)), 0.1 * 11025 / 48, 1.5);
  EXPECT_NEAR(rising_crossings(s, at(100), at(300)), 0.2 * 11025 / 24, 1.5);
  EXPECT_NEAR(last_above(s, 200), at(300), 3);
  EXPECT_FALSE(mixer.dsp_playing());
}

// A stretch nobody hears is passed, not synthesized: its commands still take effect in order,
// a sample still ends on time, and what is rendered after it sounds as if it had been heard.
TEST(SkippedStream, KeepsCommandsAndSampleTimesAndRendersOnAfterwards) {
  Mixer mixer;
  const auto wave = square(2205, 12);  // 200 ms at 11,025 Hz
  mixer.post({10 * MS, AudioCommand::SPEAKER_TONE, 1000});
  play(mixer, 50 * MS, {{wave.data(), 2205, 11025}});
  mixer.post({100 * MS, AudioCommand::SPEAKER_OFF, 0});
  mixer.skip(static_cast<int>(at(200)), 0);
  EXPECT_FALSE(mixer.speaker_on());
  EXPECT_TRUE(mixer.dsp_playing());  // ends at 250 ms
  mixer.skip(static_cast<int>(at(60)), 200 * MS);
  EXPECT_FALSE(mixer.dsp_playing());
  mixer.post({300 * MS, AudioCommand::SPEAKER_TONE, 500});
  const auto s = render(mixer, static_cast<int>(at(100)), 260 * MS);
  EXPECT_EQ(peak(s, 0, at(40)), 0);
  EXPECT_NEAR(first_above(s, 200), at(40), 2);
  EXPECT_NEAR(rising_crossings(s, at(40), at(100)), 30, 1);
}

TEST(Levels, ZeroMutesTheCardAndNotTheSpeaker) {
  Mixer mixer;
  const auto wave = square(11025, 12);
  mixer.post({0, AudioCommand::SET_LEVELS, 0});
  mixer.post({0, AudioCommand::SPEAKER_TONE, 1000});
  sine_voice(mixer, 0);
  key_on(mixer, 0, 580, 4);
  play(mixer, 0, {{wave.data(), 11025, 11025}});
  mixer.post({200 * MS, AudioCommand::SET_LEVELS, 15 << 8 | 15});
  const auto s = render(mixer, static_cast<int>(at(400)));
  EXPECT_LT(magnitude(s, 439.99, RATE, 0, at(200)), 0.01);  // the speaker's leakage only
  EXPECT_LT(magnitude(s, 11025.0 / 24, RATE, 0, at(200)), 0.01);
  // Each at its level: the speaker 4 / pi * 0.08, the FM sine about 0.1, the sample
  // 4 / pi * 0.55 (beside it, at 459 Hz, the sample takes part of the FM sine's 440 Hz).
  EXPECT_GT(magnitude(s, 1000.2, RATE, 0, at(200)), 0.08);
  EXPECT_GT(magnitude(s, 439.99, RATE, at(220), at(400)), 0.03);
  EXPECT_GT(magnitude(s, 11025.0 / 24, RATE, at(220), at(400)), 0.55);
}

TEST(Levels, StepsOfTwoDecibels) {
  EXPECT_EQ(Mixer::level_gain(0), 0.0);
  EXPECT_DOUBLE_EQ(Mixer::level_gain(15), 1.0);
  EXPECT_NEAR(20 * std::log10(Mixer::level_gain(14)), -2.0, 1e-9);
  EXPECT_NEAR(20 * std::log10(Mixer::level_gain(1)), -28.0, 1e-9);
}

TEST(Levels, EachSourceHasItsLevelAndTogetherTheyDoNotClip) {
  // Each alone at full level (RMS of the 16-bit full scale), then all three at once: the
  // speaker's square and the sample's full-scale square at their levels, the FM sine at its
  // carrier's peak over the square root of 2.
  const auto wave = square(11025, 12);
  struct source {
    std::function<void(Mixer&)> start;
    double rms;
  };
  const source sources[] = {{[](Mixer& m) {
                               m.post({0, AudioCommand::SPEAKER_TONE, 660});
                             },
                             Mixer::SPEAKER_LEVEL},
                            {[](Mixer& m) {
                               sine_voice(m, 0);
                               key_on(m, 0, 580, 4);
                             },
                             4085.0 / 32768 * Mixer::FM_LEVEL / std::sqrt(2.0)},
                            {[&](Mixer& m) {
                               play(m, 0, {{wave.data(), 11025, 11025}});
                             },
                             Mixer::DSP_LEVEL}};
  Mixer all;
  for (const source& each : sources) {
    Mixer alone;
    each.start(alone);
    EXPECT_NEAR(rms(render(alone, RATE / 2), at(50)), each.rms, 0.05 * each.rms) << each.rms;
    each.start(all);
  }
  EXPECT_LT(peak(render(all, RATE / 2)), 0.97 * 32767);
}

TEST(DspSample, SegmentsBecomePiecesWithTheirExactLength) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  struct Case {
    const char* what;
    std::vector<HOST_PCM_SEGMENT> segments;
    size_t pieces;
    uint64_t length_ns;
  };
  const Case cases[] = {
      {"one second", {{nullptr, 11025, 11025}}, 1, 1000000000},
      {"rounded up", {{bytes, 1, 11025}}, 1, 90703},  // 90,702.95 ns
      {"neighbours joined",
       {{bytes, 2, 8000}, {bytes + 2, 2, 8000}, {nullptr, 4, 8000}},
       2,
       1000000},
      {"rates apart", {{bytes, 3, 8000}, {nullptr, 1, 11025}}, 2, 465703},  // 465,702.95
      {"rates clamped", {{bytes, 1, 999}, {bytes, 1, 70000}}, 2, 1015260},  // 1,015,259.02
      {"empty ones dropped", {{bytes, 0, 8000}, {nullptr, 0, 11025}}, 0, 0},
  };
  for (const Case& c : cases) {
    const auto sample =
        MAKE_DSP_SAMPLE(c.segments.data(), static_cast<uint32_t>(c.segments.size()));
    EXPECT_EQ(sample->pieces.size(), c.pieces) << c.what;
    EXPECT_EQ(sample->length_ns, c.length_ns) << c.what;
  }
  // The fractions of a ns of different rates add up before the rounding: a third and two
  // thirds of a ns make no extra ns.
  const HOST_PCM_SEGMENT thirds[] = {{nullptr, 1, 3000}, {bytes, 1, 1500}};
  EXPECT_EQ(MAKE_DSP_SAMPLE(thirds, 2)->length_ns, 1000000u);  // 333,333.3 + 666,666.7
  EXPECT_TRUE(MAKE_DSP_SAMPLE(thirds, 0)->pieces.empty());
}

}  // namespace
