// default_ibk_test.cpp -- the game's instrument bank as built from assets/sounds/default_ibk.txt:
// its layout, the envelope of slot 0 (the note effects' voice) and how slot 0 sounds on the card.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "audio_probe.h"
#include "container_fixture.h"
#include "headless.h"
#include "host.h"
#include "ibk.h"
#include "ibk_writer.h"
#include "instrument_text.h"
#include "kit_sound.h"
#include "resource.h"

namespace {

// The bank's source, found from this file's place in the tree.
std::string BANK_SOURCE() {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/unit/")) + "/assets/sounds/default_ibk.txt";
}

std::vector<uint8_t> BUILD_BANK() {
  return WRITE_IBK("default.ibk", READ_INSTRUMENT_TEXT(BANK_SOURCE()));
}

auto REGISTERS(const FM_INSTRUMENT& v) {
  auto op = [](const FM_OPERATOR& o) {
    return std::make_tuple(o.characteristic, o.level, o.attack_decay, o.sustain_release, o.wave);
  };
  return std::make_tuple(op(v.modulator), op(v.carrier), v.feedback_connection);
}

TEST(DefaultBank, BuildsToAKitBankWhoseSlotZeroStartsAtOnceAndLetsGoQuickly) {
  const std::vector<uint8_t> bytes = BUILD_BANK();
  ASSERT_EQ(bytes.size(), 3204u);
  FM_INSTRUMENT bank[IBK_INSTRUMENTS];
  ASSERT_TRUE(IBK_PARSE(bytes.data(), static_cast<uint32_t>(bytes.size()), bank));

  const FM_INSTRUMENT& fx = bank[0];
  EXPECT_GE(fx.carrier.attack_decay >> 4, 13);
  EXPECT_GE(fx.modulator.attack_decay >> 4, 13);  // a slow modulator would soften the onset too
  EXPECT_GE(fx.carrier.sustain_release & 0x0F, 8);
  EXPECT_TRUE(fx.carrier.characteristic & 0x20) << "held for the whole note, not a decaying one";
  EXPECT_EQ(fx.carrier.level & 0x3F, 0) << "the carrier at full level";

  // The general-purpose voices are distinct from each other and from the kit's default.
  std::set<decltype(REGISTERS(bank[0]))> voices;
  int given = 0;
  for (const FM_INSTRUMENT& v : bank) {
    if (REGISTERS(v) == REGISTERS(FM_DEFAULT_INSTRUMENT)) continue;
    ++given;
    voices.insert(REGISTERS(v));
  }
  EXPECT_EQ(static_cast<int>(voices.size()), given);
  EXPECT_GE(given, 13);  // the effects' voice and a dozen others
}

// Slot 0 as heard: a note through the kit at full velocity for 100 ms, then 100 ms after its
// note-off, recorded by the headless host in a child process.
TEST(DefaultBank, SlotZeroIsLoudWithinAMillisecondAndGoneSoonAfterItsNoteOff) {
  ContainerFile file{{{"DEFAULT.IBK", BUILD_BANK()}}};
  using namespace audio_probe;
  const std::vector<int16_t> s = RECORD_HOST_AUDIO({}, [&] {
    if (STARTRESOURCE(file.path.c_str()) != 0 || LOADIBKFILE("default.ibk") != 0) HOST_EXIT(3);
    SETFMVOLUME(15, 15);
    GONOTE(1, 69, 127);
    HOST_DELAY_MS(100);
    STOPNOTE(1, 69);
    HOST_DELAY_MS(100);
    DSPCLOSE();
  });
  const int start = first_above(s, 0);
  ASSERT_GE(start, 0) << "the note is heard";
  const size_t on = static_cast<size_t>(start);
  auto from = [&](double ms) { return on + at(ms); };
  const double held = rms(s, from(50), from(100));
  ASSERT_GT(held, 0.05);
  EXPECT_GT(rms(s, from(0), from(3)), 0.5 * held) << "attack";
  EXPECT_GT(rms(s, from(10), from(14)), 0.7 * held) << "a frame in, barely decayed";
  EXPECT_LT(rms(s, from(100 + 30), from(100 + 40)), 0.05 * held) << "release";
  EXPECT_LT(peak(s, from(100 + 80)), 33) << "silent before the next notes would come";
}

}  // namespace
