// kit_sound_test.cpp -- the kit's sound and joystick services on the headless host: FM notes (the
// sound manager's among them) and samples as heard in the mixed output, sample timing in virtual
// time, the card-less machine and the joystick's rest-relative readings.
#include "kit_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "audio_probe.h"
#include "container_fixture.h"
#include "headless.h"
#include "host.h"
#include "joystick.h"
#include "resource.h"
#include "sound.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int RATE = 48000;
constexpr uint64_t MS = 1000000;

// A bank whose every instrument is a held sine: a silent modulator into a full carrier,
// sustained until key-off, then released at once.
Bytes sine_bank() {
  const Bytes instrument = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x0F, 0x0F,
                            0x00, 0x00, 0x00, 0,    0,    0,    0,    0};
  Bytes b = {'I', 'B', 'K', 0x1A};
  for (int i = 0; i < 128; ++i) b.insert(b.end(), instrument.begin(), instrument.end());
  b.resize(3204, 0);
  return b;
}

// A voice file at 8,000 Hz (time constant 131): tone_samples of a 1,000 Hz square wave, then
// silence_samples of silence.
Bytes tone_voc(uint32_t tone_samples, uint32_t silence_samples) {
  const char* signature = "Creative Voice File\x1A";
  Bytes b(signature, signature + 20);
  b.insert(b.end(), {26, 0, 0x0A, 0x01, 0x29, 0x11});
  const uint32_t length = tone_samples + 2;
  b.insert(b.end(), {1, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                     static_cast<uint8_t>(length >> 16), 131, 0});
  for (uint32_t i = 0; i < tone_samples; ++i) b.push_back(i % 8 < 4 ? 0xC0 : 0x40);
  const uint32_t silence = silence_samples - 1;
  b.insert(b.end(),
           {3, 3, 0, 0, static_cast<uint8_t>(silence), static_cast<uint8_t>(silence >> 8), 131, 0});
  return b;
}

// body's sound, from the moment it began, on a freshly started headless host.
std::vector<int16_t> RECORD(const std::function<void()>& body) {
  return audio_probe::RECORD_HOST_AUDIO({}, body);
}

std::vector<int16_t> span(const std::vector<int16_t>& s, double from_ms, double to_ms) {
  const size_t a = static_cast<size_t>(from_ms * RATE / 1000);
  const size_t b = std::min(s.size(), static_cast<size_t>(to_ms * RATE / 1000));
  return a < b ? std::vector<int16_t>(s.begin() + static_cast<long>(a),
                                      s.begin() + static_cast<long>(b))
               : std::vector<int16_t>();
}

double rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// The frequency from the rising zero crossings (interpolated between samples).
double pitch(const std::vector<int16_t>& s) {
  double first = -1, last = -1;
  int count = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      const double t =
          static_cast<double>(i - 1) + -s[i - 1] / static_cast<double>(s[i] - s[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++count;
    }
  }
  return count < 2 ? 0 : (count - 1) * RATE / (last - first);
}

// Magnitude of one frequency in the samples (a single DFT bin).
double magnitude(const std::vector<int16_t>& s, double hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double a = 2 * M_PI * hz * static_cast<double>(i) / RATE;
    re += s[i] * std::cos(a);
    im += s[i] * std::sin(a);
  }
  return std::hypot(re, im) / static_cast<double>(s.size());
}

class KitSound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(STARTRESOURCE(file.path.c_str()), 0);
    ASSERT_EQ(LOADIBKFILE("default.ibk"), 0);
  }
  void TearDown() override {
    DSPCLOSE();
    CLOSEWORX();
  }
  ContainerFile file{{{"DEFAULT.IBK", sine_bank()},
                      {"TONE.VOC", tone_voc(2000, 1000)},
                      {"SHORT.VOC", tone_voc(80, 80)},
                      {"NOISE.VOC", Bytes(200, 0x55)}}};
};

TEST_F(KitSound, NoteSoundsItsPitchUntilItsNoteOff) {
  const auto s = RECORD([] {
    GONOTE(1, 69, 127);
    HOST_DELAY_MS(250);
    STOPNOTE(1, 60);  // not the note playing: ignored
    HOST_DELAY_MS(250);
    STOPNOTE(1, 69);
    HOST_DELAY_MS(300);
  });
  ASSERT_GE(s.size(), 48000u * 8 / 10);
  const auto before = span(s, 20, 240), after = span(s, 260, 490);
  EXPECT_NEAR(pitch(before), 440, 1);
  EXPECT_NEAR(pitch(after), 440, 1);
  EXPECT_GT(rms(before), 1000);  // a loud note: about 2,300 at the mixer's FM level
  EXPECT_NEAR(rms(after), rms(before), 0.05 * rms(before));
  EXPECT_LT(rms(span(s, 550, 800)), 0.01 * rms(before));  // keyed off and released
}

TEST_F(KitSound, ChannelsAreVoicesAndVelocityScalesTheLevel) {
  const auto s = RECORD([] {
    GONOTE(1, 57, 127);   // 220 Hz
    GONOTE(2, 81, 32);    // 880 Hz, 36 dB down
    GONOTE(12, 93, 127);  // no voice for channel 12
    HOST_DELAY_MS(300);
    SETFMVOLUME(0, 15);  // the louder side counts: still full
    HOST_DELAY_MS(200);
    SETFMVOLUME(0, 0);
    HOST_DELAY_MS(200);
  });
  const auto both = span(s, 50, 290), louder = span(s, 310, 490);
  const double low = magnitude(both, 220), high = magnitude(both, 880);
  EXPECT_GT(low, 1000);
  EXPECT_NEAR(20 * std::log10(high / low), -36, 3);
  EXPECT_LT(magnitude(both, 1760), 0.01 * low);  // channel 12's note is not heard
  EXPECT_NEAR(magnitude(louder, 220), low, 0.05 * low);
  EXPECT_LT(rms(span(s, 520, 690)), 0.01 * rms(both));
}

// The sound manager's play_now of a note sound, with a card: the FM note of the sound current
// before it (220 Hz) keeps sounding beside the new one (880 Hz) until the new one has ended.
// The new note is started afresh each frame, so its phase jumps and it is told by its power:
// two notes at one level carry twice the power of one.
TEST_F(KitSound, PlayNowOfANoteSoundsBesideTheNoteItInterrupts) {
  const auto s = RECORD([this] {
    SOUND_ON = 1;
    snd_manager manager(file.path.c_str());
    manager.define_sound("held", 3, 300, 40, 5, nullptr, 114);   // MIDI 57
    manager.define_sound("chirp", 3, 900, 14, 9, nullptr, 162);  // MIDI 81, 15 frames
    manager.play_sound("held");
    manager.doit();
    HOST_WAIT_RETRACE();
    manager.play_now("chirp");
    HOST_DELAY_MS(150);
  });
  const auto both = span(s, 40, 210), after = span(s, 250, 350);
  const double low = magnitude(both, 220);
  EXPECT_GT(low, 1000);
  EXPECT_NEAR(rms(both) / rms(after), std::sqrt(2.0), 0.05);
  EXPECT_NEAR(magnitude(after, 220), low, 0.05 * low);  // held is the one heard again
  EXPECT_LT(magnitude(after, 880), 0.01 * low);
}

TEST_F(KitSound, SampleRendersItsPitchForItsExactLength) {
  const auto s = RECORD([] {
    uint8_t* tone = LOADONESHOT("tone.voc");
    if (PLAYVOCBLOCK(tone, 127) != 0) HOST_EXIT(3);
    HOST_DELAY_MS(400);
    FREEONESHOT(tone);
  });
  EXPECT_NEAR(pitch(span(s, 10, 240)), 1000, 2);  // 2,000 samples of tone at 8,000 Hz: 250 ms
  EXPECT_GT(rms(span(s, 10, 240)), 3000);
  EXPECT_LT(rms(span(s, 255, 400)), 50);  // then 1,000 samples of silence
}

// VOCPLAYING's answer exactly ms after start. Each answer takes a status poll's millisecond,
// so the times asked must be whole milliseconds apart and clear of the next retrace.
int16_t playing_at(uint64_t start, unsigned ms) {
  const uint64_t elapsed = HEADLESS_NOW_NS() - start;
  EXPECT_EQ(elapsed % MS, 0u);
  HOST_DELAY_MS(ms - static_cast<unsigned>(elapsed / MS));
  EXPECT_EQ(HEADLESS_NOW_NS(), start + ms * MS);
  return VOCPLAYING();
}

TEST_F(KitSound, SampleIsPlayingExactlyForItsLength) {
  uint8_t* tone = LOADONESHOT("tone.voc");        // 3,000 samples at 8,000 Hz: 375 ms
  uint8_t* short_voc = LOADONESHOT("short.voc");  // 160 samples: 20 ms
  ASSERT_NE(tone, nullptr);
  HOST_WAIT_RETRACE();
  uint64_t start = HEADLESS_NOW_NS();
  ASSERT_EQ(PLAYVOCBLOCK(tone, 127), 0);
  EXPECT_EQ(playing_at(start, 0), 1);
  EXPECT_EQ(playing_at(start, 374), 1);
  EXPECT_EQ(playing_at(start, 375), 0);

  // A new sample replaces the one playing, and its own length counts.
  HOST_WAIT_RETRACE();
  start = HEADLESS_NOW_NS();
  ASSERT_EQ(PLAYVOCBLOCK(tone, 127), 0);
  HOST_DELAY_MS(100);
  HOST_WAIT_RETRACE();
  start = HEADLESS_NOW_NS();
  ASSERT_EQ(PLAYVOCBLOCK(short_voc, 127), 0);
  EXPECT_EQ(playing_at(start, 19), 1);
  EXPECT_EQ(playing_at(start, 20), 0);

  // STOPVOC ends it at once.
  ASSERT_EQ(PLAYVOCBLOCK(tone, 127), 0);
  STOPVOC();
  EXPECT_EQ(VOCPLAYING(), 0);

  // Straight from the resource file.
  HOST_WAIT_RETRACE();
  start = HEADLESS_NOW_NS();
  ASSERT_EQ(PLAYVOCFILE("short.voc", 127), 0);
  EXPECT_EQ(playing_at(start, 19), 1);
  EXPECT_EQ(playing_at(start, 20), 0);
  FREEONESHOT(tone);
  FREEONESHOT(short_voc);
}

TEST_F(KitSound, WhatIsNotAPlayableSampleIsRefused) {
  uint8_t* noise = LOADONESHOT("noise.voc");
  const Bytes tone = tone_voc(80, 80);
  EXPECT_EQ(PLAYVOCBLOCK(noise, 127), -1);        // not a voice file
  EXPECT_EQ(PLAYVOCBLOCK(tone.data(), 127), -1);  // size unknown: not LOADONESHOT's
  EXPECT_EQ(PLAYVOCBLOCK(nullptr, 127), -1);
  EXPECT_EQ(PLAYVOCBLOCK(tone.data(), 20, 127), -1);  // cut inside the signature
  EXPECT_EQ(PLAYVOCBLOCK(tone.data(), static_cast<uint32_t>(tone.size()), 127), 0);
  EXPECT_EQ(PLAYVOCFILE("noise.voc", 127), -1);
  EXPECT_EQ(PLAYVOCFILE("absent.voc", 127), -1);
  FREEONESHOT(noise);
}

TEST_F(KitSound, CardIsFoundUnlessTheMachineHasNone) {
  EXPECT_EQ(ADLIBDETECT(), 1);
  EXPECT_EQ(DSPRESET(), 0);
  auto child = [] {
    char name[] = "kit_sound_test", option[] = "--no-sound-card";
    char* argv[] = {name, option};
    HOST_START(2, argv, "kit_sound_test", "1");
    uint8_t* tone = LOADONESHOT("tone.voc");
    const bool none =
        DSPRESET() == -1 && ADLIBDETECT() == 0 && PLAYVOCBLOCK(tone, 127) != 0 && VOCPLAYING() == 0;
    std::fprintf(stderr, none ? "no card\n" : "a card\n");
    std::exit(0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "no card");
}

TEST(KitJoystick, ReadsRelativeToTheRestPosition) {
  JOYSTICKRECALIBRATE();
  HEADLESS_SET_JOYSTICK({false, 0, 0, {true, true}});
  JOYSTICKUPDATE();
  EXPECT_EQ(JOYSTICKX(), 64);  // nothing connected: centred, no buttons
  EXPECT_EQ(JOYSTICKY(), 64);
  EXPECT_EQ(JOYSTICKBUTTON(0), 0);

  HEADLESS_SET_JOYSTICK({true, 1024, -512, {false, false}});  // the rest, slightly off centre
  JOYSTICKUPDATE();
  EXPECT_EQ(JOYSTICKX(), 64);
  EXPECT_EQ(JOYSTICKY(), 64);
  struct Case {
    int16_t x, y;
    bool b0, b1;
    int16_t read_x, read_y;
  };
  const Case cases[] = {
      {1024, -512, false, false, 64, 64},
      {32767, -512, true, false, 125, 64},   // full right: 64 + 31,743 / 512 (floored)
      {-32768, 32767, false, true, 0, 128},  // full left clamped at 0, full down
      {1024 + 512 * 10, -512 - 512 * 20, true, true, 74, 44},
      {1023, -513, false, false, 63, 63},  // a hair left and up
  };
  for (const Case& c : cases) {
    HEADLESS_SET_JOYSTICK({true, c.x, c.y, {c.b0, c.b1}});
    JOYSTICKUPDATE();
    EXPECT_EQ(JOYSTICKX(), c.read_x) << c.x;
    EXPECT_EQ(JOYSTICKY(), c.read_y) << c.y;
    EXPECT_EQ(JOYSTICKBUTTON(0), c.b0 ? 1 : 0) << c.x;
    EXPECT_EQ(JOYSTICKBUTTON(1), c.b1 ? 1 : 0) << c.x;
    EXPECT_EQ(JOYSTICKBUTTON(2), 0);
  }
  HEADLESS_SET_JOYSTICK({false, 0, 0, {false, false}});
  JOYSTICKUPDATE();
  EXPECT_EQ(JOYSTICKX(), 64);
  JOYSTICKRECALIBRATE();
}

}  // namespace
