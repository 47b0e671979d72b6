// utils_test.cpp -- tests of the engine utilities: the generators, chances, pause, beep and exit.
// Owns nothing beyond its fixtures.
#include "utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless.h"
#include "host.h"
#include "mixer.h"
#include "vga.h"

namespace {

// The number MY_RAND gives for a seed: one step of the library generator after seeding.
uint16_t FIRST_STEP(uint16_t seed) {
  LIB_SRAND(seed);
  return static_cast<uint16_t>(LIB_RAND());
}

TEST(LibRand, StepsFromASeed) {
  // 130 comes from a state with bit 31 set: only bits 16 to 30 may reach the result.
  const struct {
    uint16_t seed;
    std::vector<int> values;
  } cases[] = {
      {0, {0, 346, 130, 10982}},
      {1, {346, 130, 10982, 1090}},
      {0xFFFF, {19674, 22826, 13739, 4027}},
  };
  for (const auto& c : cases) {
    LIB_SRAND(c.seed);
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(LIB_RAND(), c.values[i]) << "seed " << c.seed << ", step " << i;
  }
  // Seeding drops the whole old state, upper half included.
  LIB_SRAND(1);
  for (int i = 0; i < 5; ++i) LIB_RAND();
  LIB_SRAND(1);
  EXPECT_EQ(LIB_RAND(), 346);
}

TEST(MyRand, SeedsWithLastResultPlusTheClockMilliseconds) {
  const struct {
    uint16_t last_rand;
    unsigned advance_ms;
  } cases[] = {{123, 0}, {0, 7}, {40000, 250}, {0xFFFF, 999}};  // the last wraps the seed
  for (const auto& c : cases) {
    HOST_DELAY_MS(c.advance_ms);
    LAST_RAND = c.last_rand;
    const uint16_t ms = HEADLESS_NEXT_TIME().millisecond;
    const uint16_t expected = FIRST_STEP(static_cast<uint16_t>(c.last_rand + ms));
    LIB_SRAND(4321);  // MY_RAND must not depend on the generator's state before it
    EXPECT_EQ(MY_RAND(), expected) << "LAST_RAND " << c.last_rand << ", ms " << ms;
    EXPECT_EQ(LAST_RAND, expected);
  }
}

TEST(MyRand, CallsWithinOneMillisecondStillDiffer) {
  LAST_RAND = 123;
  // Two reads of the clock in one millisecond (a read takes 10 us).
  while (HEADLESS_NEXT_TIME(0).millisecond != HEADLESS_NEXT_TIME(1).millisecond)
    HEADLESS_ADVANCE_NS(10000);
  const uint16_t ms = HEADLESS_NEXT_TIME().millisecond;
  const uint16_t first = MY_RAND();
  const uint16_t second = MY_RAND();
  EXPECT_EQ(second, FIRST_STEP(static_cast<uint16_t>(first + ms)));
  EXPECT_NE(first, second);
}

TEST(OneOutOf, IsOneExactlyWhenTheDrawLeavesRemainderOne) {
  // One (max_in 1) never hits; two hits on odd draws; the others on remainder 1, not 0.
  int hits[5] = {};
  const unsigned int maxima[5] = {1, 2, 3, 7, 1000};
  for (int round = 0; round < 400; ++round) {
    HOST_DELAY_MS(3);
    for (int k = 0; k < 5; ++k) {
      const uint8_t result = ONE_OUT_OF(maxima[k]);
      ASSERT_EQ(result, LAST_RAND % maxima[k] == 1 ? 1 : 0)
          << "max_in " << maxima[k] << ", draw " << LAST_RAND;
      hits[k] += result;
    }
  }
  EXPECT_EQ(hits[0], 0);
  EXPECT_GT(hits[1], 100);  // about 200 of 400
  EXPECT_GT(hits[2], 60);   // about 133 of 400
}

TEST(Random, ScalesOneStepWithoutReseeding) {
  LAST_RAND = 999;
  LIB_SRAND(1);                   // steps 346, 130, 10982, 1090
  EXPECT_EQ(RANDOM(100), 1);      // 34600 / 32768
  EXPECT_EQ(RANDOM(32768), 130);  // the step itself
  EXPECT_EQ(RANDOM(3), 1);        // 32946 / 32768
  EXPECT_EQ(RANDOM(1), 0);
  EXPECT_EQ(LAST_RAND, 999);

  const int nums[] = {1, 2, 5, 100, 32767, 32768};
  for (int num : nums) {
    LIB_SRAND(static_cast<uint16_t>(num));
    bool reached_top = false;
    for (int i = 0; i < 20000; ++i) {
      const int16_t r = RANDOM(num);
      ASSERT_GE(r, 0) << "num " << num;
      ASSERT_LT(r, num) << "num " << num;
      reached_top = reached_top || r == num - 1;
    }
    if (num <= 100) {
      EXPECT_TRUE(reached_top) << "num " << num;
    }
  }
}

// Red of palette entry 10, as it stands at each retrace during a pause.
std::vector<uint8_t> RED_AT_RETRACE;
void RECORD_RED(uint64_t) { RED_AT_RETRACE.push_back(PALETTE[10 * 3]); }

class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GAME_DISPLAY = new VGADisplay();  // whose cycle() PAUSE calls; the reset frees it
    for (int i = 0; i < 768; ++i) PALETTE[i] = 0;
    // Entries 10 to 13 differ in red; with speed 0 every cycle() rotates them by one.
    for (int i = 0; i < 4; ++i) PALETTE[(10 + i) * 3] = static_cast<uint8_t>(1 + i);
    GAME_DISPLAY->add_cycle(10, 14, 0);
    GAME_DISPLAY->start_cycling();
    RED_AT_RETRACE.clear();
    HEADLESS_SET_RETRACE_HOOK(RECORD_RED);
  }
  void TearDown() override {
    HEADLESS_SET_RETRACE_HOOK(nullptr);
    GAME_DISPLAY->stop_cycling();
  }
  static std::vector<uint8_t> REDS() {
    std::vector<uint8_t> reds;
    for (int i = 0; i < 4; ++i) reds.push_back(PALETTE[(10 + i) * 3]);
    return reds;
  }
};

TEST_F(PauseTest, ZeroFramesReturnsAtOnce) {
  const uint64_t retraces = HOST_RETRACE_COUNT();
  const uint64_t now = HEADLESS_NOW_NS();
  PAUSE(0, 1);
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces);
  EXPECT_EQ(HEADLESS_NOW_NS(), now);
  EXPECT_EQ(REDS(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(PauseTest, CyclesOnceAfterEachRetraceStart) {
  const uint64_t retraces = HOST_RETRACE_COUNT();
  PAUSE(3, 1);
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + 3);
  // Each retrace sees the palette as the previous frames left it: cycle runs after the wait.
  EXPECT_EQ(RED_AT_RETRACE, (std::vector<uint8_t>{1, 4, 3}));
  EXPECT_EQ(REDS(), (std::vector<uint8_t>{2, 3, 4, 1}));  // three rotations up
  uint8_t dac[768];
  HOST_GET_DAC(dac);
  EXPECT_EQ(dac[10 * 3], 2);  // and the display was loaded
}

TEST_F(PauseTest, WithoutCyclingOnlyWaits) {
  const uint64_t retraces = HOST_RETRACE_COUNT();
  PAUSE(70, 0);
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + 70);
  EXPECT_EQ(REDS(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(Beep, SoundsForTwentyMillisecondsThenStops) {
  const uint64_t before = HEADLESS_NOW_NS();
  BEEP();
  EXPECT_EQ(HEADLESS_NOW_NS() - before, 20'000'000u);
  HOST_DELAY_MS(1);  // the mixer applies commands stamped before the end of what it renders
  EXPECT_FALSE(HEADLESS_MIXER().speaker_on());
}

TEST(TerminateDeathTest, PrintsTheMessageAndExitsWithOne) {
  const std::string messages[] = {"Out of heap!", ""};
  const std::string path = ::testing::TempDir() + "zandoro_terminate_stdout.txt";
  for (const std::string& message : messages) {
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
          if (!std::freopen(path.c_str(), "w", stdout)) std::abort();
          HOST_GRAPHICS_MODE();
          TERMINATE(message.c_str());
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream printed(path);
    std::stringstream text;
    text << printed.rdbuf();
    EXPECT_EQ(text.str(), message + "\n");
  }
  std::remove(path.c_str());
}

}  // namespace
