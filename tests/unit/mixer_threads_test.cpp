// mixer_threads_test.cpp -- the mixer driven from two threads at once, as the SDL host drives it:
// a game thread posting timed commands of every kind (samples built on it, most of them dropped
// last by the other thread) while an audio thread renders the stream two buffers behind its
// clock. The output must be the one rendered with every command posted beforehand; under
// ThreadSanitizer (tests/tsan) any access the two threads leave unordered fails the test too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "audio_probe.h"
#include "dsp_source.h"
#include "mixer.h"

namespace {

constexpr int RATE = Mixer::DEFAULT_RATE;
constexpr int BUFFER = 1024;  // frames a callback renders
constexpr int BUFFERS = 96;   // about two seconds
constexpr uint64_t NS_PER_S = 1000000000;
constexpr uint64_t LATENCY_NS = 2 * BUFFER * NS_PER_S / RATE;
constexpr uint64_t GAME_STEP_NS = 1000000;  // the game's clock moves on a millisecond at a time

uint64_t buffer_start(int k) { return static_cast<uint64_t>(k) * BUFFER * NS_PER_S / RATE; }

// One command of the game's, its sample (for DSP_PLAY) still to be built from a segment.
struct Step {
  AudioCommand command;
  HOST_PCM_SEGMENT segment;
};

// A square wave and a ramp, the sample channel's material.
const std::vector<uint8_t>& SAMPLE_BYTES() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(4000);
    for (size_t i = 0; i < b.size(); ++i) b[i] = i < 2000 ? ((i / 9) % 2 ? 40 : 216) : i % 256;
    return b;
  }();
  return bytes;
}

// The game's commands in time order: an FM voice set up at the start, then every 0.5 to 2.7 ms
// one of a tone, the speaker off, a key on or off at a new pitch, a sample of its own length and
// rate, a stop, new levels.
std::vector<Step> GAME_STEPS() {
  std::vector<Step> steps;
  const uint8_t voice[][2] = {{0x20, 0x21}, {0x23, 0x21}, {0x40, 0x3F}, {0x43, 0x00}, {0x60, 0xF0},
                              {0x63, 0xF0}, {0x80, 0x0F}, {0x83, 0x0F}, {0xC0, 0x00}};
  for (const auto& w : voice) {
    steps.push_back({{0, AudioCommand::OPL_WRITE, static_cast<uint32_t>(w[0]) << 8 | w[1]}, {}});
  }
  const uint8_t* bytes = SAMPLE_BYTES().data();
  uint32_t random = 12345;
  const uint64_t end = buffer_start(BUFFERS);
  for (uint64_t t = 1; t < end;) {
    random = random * 1103515245u + 12345u;
    const uint32_t r = random >> 8;
    switch (r % 7) {
      case 0:
        steps.push_back({{t, AudioCommand::SPEAKER_TONE, 100 + r % 3900}, {}});
        break;
      case 1:
        steps.push_back({{t, AudioCommand::SPEAKER_OFF, 0}, {}});
        break;
      case 2:
        steps.push_back({{t, AudioCommand::OPL_WRITE, 0xA0u << 8 | (r & 0xFF)}, {}});
        steps.push_back({{t, AudioCommand::OPL_WRITE, 0xB0u << 8 | (r & 0x20) | 0x12}, {}});
        break;
      case 3:
      case 4: {
        const uint32_t length = 200 + r % 3800;
        const uint32_t rate = r % 2 ? 11025 : 8000;
        steps.push_back({{t, AudioCommand::DSP_PLAY, 0}, {bytes, length, rate}});
        break;
      }
      case 5:
        steps.push_back({{t, AudioCommand::DSP_STOP, 0}, {}});
        break;
      default: {
        AudioCommand levels =
            SET_LEVELS_COMMAND(static_cast<uint8_t>(r % 16), static_cast<uint8_t>(r / 16 % 16));
        levels.time_ns = t;
        steps.push_back({levels, {}});
      }
    }
    t += 500000 + r % 23 * 100000;
  }
  return steps;
}

// The command as posted, its sample built now (on the posting thread).
AudioCommand POSTED(const Step& step) {
  AudioCommand command = step.command;
  if (command.kind == AudioCommand::DSP_PLAY) command.sample = MAKE_DSP_SAMPLE(&step.segment, 1);
  return command;
}

TEST(MixerThreads, GameThreadPostsWhileAudioThreadRendersAsIfPostedAhead) {
  const std::vector<Step> steps = GAME_STEPS();
  ASSERT_GT(steps.size(), 1000u);

  Mixer ahead;
  for (const Step& s : steps) ahead.post(POSTED(s));
  std::vector<int16_t> expected(static_cast<size_t>(BUFFER) * BUFFERS);
  for (int k = 0; k < BUFFERS; ++k) {
    ahead.render(expected.data() + static_cast<size_t>(k) * BUFFER, BUFFER, buffer_start(k));
  }
  ASSERT_GT(audio_probe::peak(expected), 4000);

  // The game's clock, up to which everything is posted, and the stream rendered so far: the
  // game keeps within two buffers ahead of the stream, the stream behind the game's clock.
  Mixer mixer;
  std::atomic<uint64_t> game_clock{0}, rendered{0};
  std::vector<int16_t> out(expected.size());
  std::thread audio([&] {
    for (int k = 0; k < BUFFERS; ++k) {
      while (game_clock.load(std::memory_order_acquire) < buffer_start(k + 1)) {
        std::this_thread::yield();
      }
      mixer.render(out.data() + static_cast<size_t>(k) * BUFFER, BUFFER, buffer_start(k));
      rendered.store(buffer_start(k + 1), std::memory_order_release);
    }
  });
  size_t next = 0;
  for (uint64_t now = GAME_STEP_NS; now < buffer_start(BUFFERS) + 2 * GAME_STEP_NS;
       now += GAME_STEP_NS) {
    while (rendered.load(std::memory_order_acquire) + LATENCY_NS < now) std::this_thread::yield();
    for (; next < steps.size() && steps[next].command.time_ns < now; ++next) {
      mixer.post(POSTED(steps[next]));
    }
    game_clock.store(now, std::memory_order_release);
  }
  audio.join();

  size_t first_difference = 0;
  while (first_difference < out.size() && out[first_difference] == expected[first_difference]) {
    ++first_difference;
  }
  EXPECT_EQ(first_difference, out.size()) << "the streams part at sample " << first_difference;
}

}  // namespace
