// mixer_volume_test.cpp -- the player's volumes on the mixer: at 100 everywhere the mix is bit
// for bit the mix without them (so the headless host's sound stays what it is), master 50
// halves it, and each source's volume scales that source alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio_probe.h"
#include "dsp_source.h"
#include "mixer.h"

namespace {

using audio_probe::render;

// What the mixer gets: a speaker tone, an FM note and a sample, each only when asked, all three
// sounding together over the 0.2 s rendered.
void post_sounds(Mixer& mixer, bool speaker, bool fm, bool sample) {
  if (speaker) mixer.post({0, AudioCommand::SPEAKER_TONE, 523});
  if (fm) {
    // Channel 0: the carrier at full level, held, block 4.
    for (const uint32_t write : {0x2001u, 0x2301u, 0x403Fu, 0x4300u, 0x60F0u, 0x63F0u, 0x8000u,
                                 0x8300u, 0xA098u, 0xB031u}) {
      mixer.post({0, AudioCommand::OPL_WRITE, write});
    }
  }
  if (sample) {
    static std::vector<uint8_t> wave;
    wave.resize(8000);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<uint8_t>(i * 7 % 200 + 28);
    const HOST_PCM_SEGMENT segment{wave.data(), static_cast<uint32_t>(wave.size()), 11025};
    mixer.post({0, AudioCommand::DSP_PLAY, 0, MAKE_DSP_SAMPLE(&segment, 1)});
  }
}

constexpr int FRAMES = 9600;

std::vector<int16_t> mix(bool speaker, bool fm, bool sample, const int* volumes = nullptr) {
  Mixer mixer;
  if (volumes) mixer.set_volumes(volumes[0], volumes[1], volumes[2], volumes[3]);
  post_sounds(mixer, speaker, fm, sample);
  return render(mixer, FRAMES, 0, 1024);
}

TEST(MixerVolume, FullVolumesLeaveTheMixBitIdentical) {
  const int full[] = {100, 100, 100, 100};
  const std::vector<int16_t> plain = mix(true, true, true);
  EXPECT_EQ(mix(true, true, true, full), plain);
  int peak = 0;
  for (const int16_t v : plain) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 3000);  // all three are heard
}

TEST(MixerVolume, MasterAtHalfHalvesTheOutput) {
  const int half[] = {50, 100, 100, 100};
  const std::vector<int16_t> full = mix(true, true, true), halved = mix(true, true, true, half);
  ASSERT_EQ(halved.size(), full.size());
  for (size_t i = 0; i < full.size(); ++i) {
    ASSERT_LE(std::abs(2 * halved[i] - full[i]), 1) << "sample " << i;
  }
}

TEST(MixerVolume, EachSourceVolumeTakesOnlyThatSource) {
  struct Case {
    int volumes[4];
    bool speaker, fm, sample;  // what is left heard
  };
  const Case cases[] = {
      {{100, 0, 100, 100}, false, true, true},
      {{100, 100, 0, 100}, true, false, true},
      {{100, 100, 100, 0}, true, true, false},
      {{0, 100, 100, 100}, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mix(true, true, true, c.volumes), mix(c.speaker, c.fm, c.sample))
        << c.volumes[0] << " " << c.volumes[1] << " " << c.volumes[2] << " " << c.volumes[3];
  }
}

}  // namespace
