// pal256_test.cpp -- the fades, step by step as the display receives them, and the direct load.
// Owns nothing.
#include "pal256.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "headless.h"
#include "host.h"

namespace {

using Dac = std::array<uint8_t, 768>;

// The display palette at each retrace of a fade. A step's values are loaded just after its
// retrace begins, so the retrace of step s + 1 sees the values of step s.
std::vector<Dac> SEEN;
void RecordDac(uint64_t) {
  Dac dac;
  HOST_GET_DAC(dac.data());
  SEEN.push_back(dac);
}

class Pal256Test : public ::testing::Test {
 protected:
  void SetUp() override {
    SEEN.clear();
    palette_.fill(0);
    HEADLESS_SET_RETRACE_HOOK(RecordDac);
  }
  void TearDown() override { HEADLESS_SET_RETRACE_HOOK(nullptr); }

  // Runs a fade and returns the display palette after each step (index 1 to 64).
  template <typename Fade>
  std::vector<Dac> Steps(Fade fade) {
    const uint64_t retraces = HOST_RETRACE_COUNT();
    fade(palette_.data());
    EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + 64) << "one frame per step";
    std::vector<Dac> after(SEEN.begin(), SEEN.end());  // after[s] = after step s, s < 64
    Dac last;
    HOST_GET_DAC(last.data());
    after.push_back(last);
    return after;
  }

  static std::array<uint8_t, 3> Entry(const Dac& dac, int e) {
    return {dac[3 * e], dac[3 * e + 1], dac[3 * e + 2]};
  }

  Dac palette_;
};

using Rgb = std::array<uint8_t, 3>;

TEST_F(Pal256Test, FadeUpStartsFromBlackAndRisesOneLevelPerFrame) {
  palette_[15] = 63, palette_[16] = 10, palette_[17] = 0;  // entry 5
  palette_[3 * 9] = 63;                                    // entry 9: full red
  Dac white;
  white.fill(63);
  HOST_SET_DAC(white.data());  // whatever was shown, the fade starts from black
  const std::vector<Dac> after = Steps(PALUP);
  ASSERT_EQ(after.size(), 65u);
  EXPECT_EQ(after[0], white) << "nothing is loaded before the first retrace";
  EXPECT_EQ(Entry(after[1], 5), (Rgb{0, 0, 0}));
  EXPECT_EQ(Entry(after[54], 5), (Rgb{53, 0, 0}));
  EXPECT_EQ(Entry(after[55], 5), (Rgb{54, 1, 0}));
  EXPECT_EQ(Entry(after[63], 5), (Rgb{62, 9, 0}));
  EXPECT_EQ(after[64], palette_);
  EXPECT_EQ(Entry(after[1], 9)[0], 0);
  EXPECT_EQ(Entry(after[2], 9)[0], 1);
  for (int s = 1; s <= 64; ++s) {
    for (int i = 0; i < 768; ++i) {
      const int want = palette_[i] - (64 - s);
      ASSERT_EQ(after[s][i], want > 0 ? want : 0) << "step " << s << " value " << i;
    }
  }
  EXPECT_EQ(std::memcmp(TARGET_RGB, palette_.data(), 768), 0);
}

TEST_F(Pal256Test, FadeDownFallsOneLevelPerFrameToBlack) {
  palette_[15] = 63, palette_[16] = 10, palette_[17] = 0;
  palette_[0] = 1;
  const Dac source = palette_;
  const std::vector<Dac> after = Steps(PALDOWN);
  ASSERT_EQ(after.size(), 65u);
  EXPECT_EQ(Entry(after[1], 5), (Rgb{62, 9, 0}));
  EXPECT_EQ(Entry(after[10], 5), (Rgb{53, 0, 0}));
  EXPECT_EQ(Entry(after[62], 5), (Rgb{1, 0, 0}));
  EXPECT_EQ(after[1][0], 0);
  Dac black;
  black.fill(0);
  EXPECT_EQ(after[63], black);
  EXPECT_EQ(after[64], black);
  EXPECT_EQ(palette_, source) << "the caller's palette is only read";
}

TEST_F(Pal256Test, ForcePaletteLoadsAtOnce) {
  for (int i = 0; i < 768; ++i) palette_[i] = static_cast<uint8_t>(i % 64);
  const uint64_t retraces = HOST_RETRACE_COUNT();
  FORCE_PALETTE(palette_.data());
  Dac dac;
  HOST_GET_DAC(dac.data());
  EXPECT_EQ(dac, palette_);
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces);
}

}  // namespace
