// headless_sound_test.cpp -- the headless host's sound card and joystick: samples timed exactly
// in virtual time, the three sources in the --audio WAV, the card-less machine, the scripted
// joystick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio_probe.h"
#include "headless.h"
#include "host.h"

namespace {

using namespace audio_probe;

constexpr int RATE = Mixer::DEFAULT_RATE;

TEST(HeadlessSound, SamplePlaysExactlyItsLengthInVirtualTime) {
  static const uint8_t bytes[11025] = {};
  struct Case {
    const char* what;
    std::vector<HOST_PCM_SEGMENT> segments;
    uint64_t length_ns;
  };
  const Case cases[] = {
      {"1 s at 11,025 Hz", {{bytes, 11025, 11025}}, 1000000000},
      {"1,000 samples at 11,025 Hz", {{bytes, 1000, 11025}}, 90702948},  // 90,702,947.85
      {"data, silence, another rate",
       {{bytes, 100, 8000}, {nullptr, 50, 8000}, {bytes, 30, 11025}},
       21471089},  // 18,750,000 + 2,721,088.44
  };
  for (const Case& c : cases) {
    const auto count = static_cast<uint32_t>(c.segments.size());
    HOST_DSP_PLAY(c.segments.data(), count);
    HEADLESS_ADVANCE_NS(c.length_ns - 1);
    EXPECT_TRUE(HOST_DSP_PLAYING()) << c.what;  // and a poll's time passes
    HOST_DSP_PLAY(c.segments.data(), count);    // replaces it, timed afresh
    HEADLESS_ADVANCE_NS(c.length_ns);
    EXPECT_FALSE(HOST_DSP_PLAYING()) << c.what;
  }
  const HOST_PCM_SEGMENT second = {bytes, 11025, 11025};
  HOST_DSP_PLAY(&second, 1);
  HOST_DSP_STOP();
  EXPECT_FALSE(HOST_DSP_PLAYING());
  HOST_DSP_PLAY(nullptr, 0);  // nothing to play
  EXPECT_FALSE(HOST_DSP_PLAYING());
}

TEST(HeadlessSound, PlayingPollTakesAPollsTime) {
  static const uint8_t bytes[11025] = {};
  const HOST_PCM_SEGMENT second = {bytes, 11025, 11025};
  HOST_WAIT_RETRACE();
  HOST_DSP_PLAY(&second, 1);
  const uint64_t start = HEADLESS_NOW_NS();
  while (HOST_DSP_PLAYING()) {
  }
  // The loop ends at the first poll from the end on (each poll takes up to 1 ms).
  EXPECT_GE(HEADLESS_NOW_NS() - start, 1000000000u);
  EXPECT_LT(HEADLESS_NOW_NS() - start, 1002000000u);
}

TEST(HeadlessSound, AudioFileHoldsSpeakerFmAndSample) {
  // 200 ms each: the speaker at 1,000 Hz, an FM sine at 440 Hz, a 230 Hz square sample; then
  // all three together.
  const auto s = RECORD_HOST_AUDIO({}, [] {
    static uint8_t wave[11025];
    for (int i = 0; i < 11025; ++i) wave[i] = (i / 24) % 2 ? 0 : 255;
    const HOST_PCM_SEGMENT segment = {wave, 2205, 11025};
    const uint8_t voice[][2] = {{0x20, 0x21}, {0x23, 0x21}, {0x40, 0x3F}, {0x43, 0x00},
                                {0x60, 0xF0}, {0x63, 0xF0}, {0x80, 0x0F}, {0x83, 0x0F},
                                {0xC0, 0x00}, {0xA0, 0x44}};
    for (const auto& w : voice) HOST_OPL_WRITE(w[0], w[1]);
    HOST_SPEAKER_TONE(1000);
    HOST_DELAY_MS(200);
    HOST_SPEAKER_OFF();
    HOST_OPL_WRITE(0xB0, 0x32);
    HOST_DELAY_MS(200);
    HOST_OPL_WRITE(0xB0, 0x12);
    HOST_DSP_PLAY(&segment, 1);
    HOST_DELAY_MS(200);
    HOST_SPEAKER_TONE(1000);
    HOST_OPL_WRITE(0xB0, 0x32);
    HOST_DSP_PLAY(&segment, 1);
    HOST_DELAY_MS(200);
  });
  ASSERT_EQ(s.size(), at(800));
  const double tone[3] = {1000.15, 439.99, 11025.0 / 48};
  for (int part = 0; part < 4; ++part) {
    const size_t from = at(200 * part + 20), to = at(200 * part + 180);
    for (int source = 0; source < 3; ++source) {
      const double m = magnitude(s, tone[source], RATE, from, to);
      if (part == source || part == 3) {
        // At the mixer's levels: the speaker's fundamental 4 / pi * 0.08 = 0.10, the FM sine
        // about 0.1, the sample's fundamental 4 / pi * 0.55 = 0.70.
        EXPECT_GT(m, 0.07) << "part " << part << ", source " << source;
      } else {
        EXPECT_LT(m, 0.01) << "part " << part << ", source " << source;
      }
    }
  }
}

TEST(HeadlessSound, CardIsPresentUnlessStartedWithoutOne) {
  EXPECT_TRUE(HOST_AUDIO_PRESENT());
  auto child = [] {
    char* argv[] = {const_cast<char*>("headless_sound_test"), const_cast<char*>("--no-sound-card")};
    HOST_START(2, argv, "headless_sound_test", "1");
    std::exit(HOST_AUDIO_PRESENT() || HOST_SOUND_CARD_WANTED() ? 1 : 0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(HeadlessJoystick, SetDirectlyOrByScriptAsItsRetraceWaitReturns) {
  HEADLESS_SET_JOYSTICK({true, -32768, 32767, {true, false}});
  const uint64_t before = HEADLESS_NOW_NS();
  HOST_JOYSTICK_STATE j = HOST_JOYSTICK();
  EXPECT_TRUE(j.connected);
  EXPECT_EQ(j.x, -32768);
  EXPECT_EQ(j.y, 32767);
  EXPECT_TRUE(j.button[0]);
  EXPECT_FALSE(j.button[1]);
  EXPECT_GT(HEADLESS_NOW_NS(), before);  // a poll: its time passes

  const uint64_t next = HOST_RETRACE_COUNT() + 1;
  std::vector<ScriptedKey> events;
  std::string error;
  ASSERT_TRUE(PARSE_KEY_SCRIPT(
      std::to_string(next) + " joy 100 -200 2\n" + std::to_string(next + 1) + " joy off\n", events,
      error))
      << error;
  HEADLESS_SCHEDULE_KEYS(events);
  HOST_WAIT_RETRACE();
  j = HOST_JOYSTICK();
  EXPECT_TRUE(j.connected);
  EXPECT_EQ(j.x, 100);
  EXPECT_EQ(j.y, -200);
  EXPECT_FALSE(j.button[0]);
  EXPECT_TRUE(j.button[1]);
  HOST_WAIT_RETRACE();
  EXPECT_FALSE(HOST_JOYSTICK().connected);

  HOST_PAD_AS_KEYS(false);  // kept, nothing more: the pad types no keys here
  EXPECT_FALSE(HEADLESS_PAD_AS_KEYS());
  HOST_PAD_AS_KEYS(true);
  EXPECT_TRUE(HEADLESS_PAD_AS_KEYS());
}

}  // namespace
