// ibk_test.cpp -- the instrument bank reader's byte order, and the kit's refusal of broken banks.
#include "ibk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container_fixture.h"
#include "kit_sound.h"
#include "resource.h"

namespace {

// A bank whose instrument i has bytes 16 i + k (mod 256) at its byte k.
std::vector<uint8_t> numbered_bank() {
  // The four signature bytes come first. The two loops then append 128 instruments of 16 bytes and
  // 128 names of 9, which makes 4 + 2048 + 1152 = 3204 bytes.
  std::vector<uint8_t> b = {'I', 'B', 'K', 0x1A};
  // The cast wraps the running index, so the numbering repeats after 256 bytes, that is 16
  // instruments: instrument 1 starts at 16, instrument 127 at 2032 mod 256 = 240.
  for (uint32_t i = 0; i < IBK_INSTRUMENTS * IBK_INSTRUMENT_SIZE; ++i)
    b.push_back(static_cast<uint8_t>(i));
  for (uint32_t i = 0; i < IBK_INSTRUMENTS * IBK_NAME_SIZE; ++i) b.push_back('n');
  return b;
}

// A byte's value gives away its offset, so two swapped fields show up at once. Even offsets belong
// to the modulator and odd ones to the carrier up to byte 9; bytes 11 to 15 are not checked.
TEST(IbkParse, ReadsTheSbiByteOrderOfEveryInstrument) {
  const std::vector<uint8_t> data = numbered_bank();
  ASSERT_EQ(data.size(), 3204u);
  FM_INSTRUMENT bank[IBK_INSTRUMENTS] = {};
  ASSERT_TRUE(IBK_PARSE(data.data(), static_cast<uint32_t>(data.size()), bank));
  for (uint32_t i : {0u, 1u, 127u}) {
    // At most 240, and 240 + 10 still fits a byte, so the sums below never wrap.
    const uint8_t o = static_cast<uint8_t>(16 * i);
    const FM_INSTRUMENT& in = bank[i];
    EXPECT_EQ(in.modulator.characteristic, o + 0) << i;
    EXPECT_EQ(in.carrier.characteristic, o + 1) << i;
    EXPECT_EQ(in.modulator.level, o + 2) << i;
    EXPECT_EQ(in.carrier.level, o + 3) << i;
    EXPECT_EQ(in.modulator.attack_decay, o + 4) << i;
    EXPECT_EQ(in.carrier.attack_decay, o + 5) << i;
    EXPECT_EQ(in.modulator.sustain_release, o + 6) << i;
    EXPECT_EQ(in.carrier.sustain_release, o + 7) << i;
    EXPECT_EQ(in.modulator.wave, o + 8) << i;
    EXPECT_EQ(in.carrier.wave, o + 9) << i;
    EXPECT_EQ(in.feedback_connection, o + 10) << i;
  }
}

TEST(IbkParse, ShortOrUnsignedBanksLeaveTheBankAlone) {
  const std::vector<uint8_t> good = numbered_bank();
  std::vector<uint8_t> unsigned_bank = good;
  // The letters IBK stay intact, so the parser has to compare the fourth byte as well.
  unsigned_bank[3] = 0;
  std::vector<uint8_t> longer = good;
  longer.push_back(0xFF);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    bool ok;
  };
  const Case cases[] = {
      {"empty", {}, false},
      {"one name byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
      {"no signature", unsigned_bank, false},
      {"extra bytes after the names", longer, true},
  };
  for (const Case& c : cases) {
    FM_INSTRUMENT bank[IBK_INSTRUMENTS];
    // Known contents in each slot let a refused bank prove that nothing was written before the
    // checks were done.
    for (FM_INSTRUMENT& in : bank) in = FM_DEFAULT_INSTRUMENT;
    EXPECT_EQ(IBK_PARSE(c.data.data(), static_cast<uint32_t>(c.data.size()), bank), c.ok) << c.name;
    // An accepted bank puts byte 3 of instrument 5 here: 16 * 5 + 3 = 83.
    EXPECT_EQ(bank[5].carrier.level, c.ok ? 16 * 5 + 3 : FM_DEFAULT_INSTRUMENT.carrier.level)
        << c.name;
  }
}

TEST(IbkLoad, BrokenBanksAreReportedByName) {
  const std::vector<uint8_t> good = numbered_bank();
  std::vector<uint8_t> unsigned_bank = good;
  unsigned_bank[0] = 'X';
  // The entries are in upper case and the requests below in lower case, so the look-up must ignore
  // case, while the messages repeat the name as it was asked for.
  ContainerFile file({{"DEFAULT.IBK", good},
                      {"SHORT.IBK", std::vector<uint8_t>(good.begin(), good.begin() + 3000)},
                      {"UNSIGNED.IBK", unsigned_bank},
                      {"CUT.IBK", std::vector<uint8_t>(good.begin(), good.begin() + 100), 3204}});
  ASSERT_EQ(STARTRESOURCE(file.path.c_str()), 0);
  struct Case {
    const char* name;
    int16_t result;
    std::string message;
  };
  const Case cases[] = {
      {"default.ibk", 0, ""},
      {"short.ibk", -1, "Error: short.ibk is not an instrument bank\n"},
      {"unsigned.ibk", -1, "Error: unsigned.ibk is not an instrument bank\n"},
      // The directory claims a whole bank, the file holds 100 bytes of it.
      {"cut.ibk", -1, "Error: cut.ibk is not an instrument bank\n"},
      {"none.ibk", -1, "Error: none.ibk not found\n"},
  };
  for (const Case& c : cases) {
    // Capture starts and ends within each case, so each message is compared alone; the good bank
    // must print nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LOADIBKFILE(c.name), c.result) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
  }
  CLOSEWORX();
}

}  // namespace
