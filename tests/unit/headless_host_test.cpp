// headless_host_test.cpp -- the headless host's virtual time, retrace counting, status polls,
// scripted keys with Pause, and the BIOS type-ahead buffer beneath the key routine.
#include <gtest/gtest.h>

#include <set>

#include "headless.h"
#include "host.h"
#include "pc.h"

namespace {

constexpr uint64_t FRAME_NS = 1000000000ull / 70;

TEST(HeadlessHost, RetraceWaitGoesToTheNextRetrace) {
  HOST_WAIT_RETRACE();
  const uint64_t start = HEADLESS_NOW_NS();
  const uint64_t count = HOST_RETRACE_COUNT();
  HOST_WAIT_RETRACE();  // at a retrace start, the next one is a whole frame away
  EXPECT_NEAR(static_cast<double>(HEADLESS_NOW_NS() - start), FRAME_NS, 1);
  EXPECT_EQ(HOST_RETRACE_COUNT(), count + 1);
  HOST_DELAY_MS(3);  // from inside a frame, the wait ends at the next retrace start
  HOST_WAIT_RETRACE();
  EXPECT_NEAR(static_cast<double>(HEADLESS_NOW_NS() - start), 2 * FRAME_NS, 1);
}

TEST(HeadlessHost, PollsSeeBlankingThenPassTheFrameAndLandOnTheRetrace) {
  HOST_WAIT_RETRACE();
  const uint64_t count = HOST_RETRACE_COUNT();
  EXPECT_TRUE(HOST_IN_BLANKING());   // 1 ms after the retrace began
  EXPECT_FALSE(HOST_IN_BLANKING());  // 2 ms
  EXPECT_FALSE(HOST_IN_RETRACE());
  int polls = 0;
  while (!HOST_IN_RETRACE()) ++polls;
  EXPECT_EQ(HOST_RETRACE_COUNT(), count + 1);  // a poll reaching a retrace counts it
  EXPECT_EQ(polls, 11);                        // 14.3 ms frame in 1 ms polls
}

// Milliseconds since midnight of a time of day.
uint64_t MS_OF_DAY(const HOST_TIME_OF_DAY& t) {
  return ((t.hour * 60u + t.minute) * 60u + t.second) * 1000u + t.millisecond;
}

TEST(HeadlessHost, TimeOfDayIsTheVirtualClockReadAtAVaryingMomentOfTheFrame) {
  // The clock starts at 12:00:00.000. A read gives the virtual clock plus its frame's offset of
  // under 3 ms, never goes back, and takes 10 us; a delay moves it on by its length.
  constexpr uint64_t NOON_MS = 12 * 3600 * 1000;
  std::set<uint64_t> offsets;
  uint64_t last = 0;
  for (int frame = 0; frame < 200; ++frame) {
    HOST_WAIT_RETRACE();
    for (int read = 0; read < 3; ++read) {
      const uint64_t now = HEADLESS_NOW_NS();
      const uint64_t promised = MS_OF_DAY(HEADLESS_NEXT_TIME());
      EXPECT_EQ(MS_OF_DAY(HOST_TIME()), promised);
      EXPECT_EQ(HEADLESS_NOW_NS(), now + 10000);
      const uint64_t ms = MS_OF_DAY(HEADLESS_NEXT_TIME());
      const uint64_t clock_ms = NOON_MS + HEADLESS_NOW_NS() / 1000000;
      EXPECT_GE(ms, clock_ms);
      EXPECT_LE(ms, clock_ms + 3);
      EXPECT_GE(ms, last);
      last = ms;
      if (read == 0) offsets.insert(ms - clock_ms);
    }
  }
  EXPECT_EQ(offsets.size(), 4u);  // 0 to 3 ms: the frames' reads do not keep one beat
  const uint64_t before = MS_OF_DAY(HOST_TIME());
  HOST_DELAY_MS(1234);
  const uint64_t after = MS_OF_DAY(HOST_TIME());
  EXPECT_GE(after - before, 1234u - 3);
  EXPECT_LE(after - before, 1234u + 3);
}

TEST(HeadlessHost, ScriptedKeysArriveAsTheirRetraceWaitReturns) {
  const uint64_t now = HOST_RETRACE_COUNT();
  HOST_KBD_FLUSH();
  while (HOST_KBHIT()) HOST_GETCH();
  HEADLESS_SCHEDULE_KEYS(
      {{now + 2, 0x1E, false, true, false}, {now + 3, 0x1E, false, false, false}});
  HOST_WAIT_RETRACE();
  EXPECT_FALSE(pc::key_waiting());
  HOST_WAIT_RETRACE();
  ASSERT_TRUE(pc::key_waiting());  // the press filed 'a'
  EXPECT_EQ(HOST_GETCH(), 'a');
  HOST_WAIT_RETRACE();
  EXPECT_FALSE(pc::key_waiting());
}

TEST(HeadlessHost, PauseHoldsUntilTheNextScriptedPress) {
  const uint64_t now = HOST_RETRACE_COUNT();
  HEADLESS_SCHEDULE_KEYS({{now + 1, 0, false, true, true},
                          {now + 4, 0x39, false, false, false},  // a release does not end it
                          {now + 6, 0x39, false, true, false},
                          {now + 7, 0x39, false, false, false}});
  HOST_WAIT_RETRACE();  // retrace now + 1 brings Pause; the wait returns with Space's press
  EXPECT_EQ(HOST_RETRACE_COUNT(), now + 6);
  EXPECT_FALSE(pc::pause_requested);
  HOST_WAIT_RETRACE();
}

TEST(BiosKeyboard, ExtendedKeysAndTheOneWordBuffer) {
  const HOST_KEY_HANDLER installed = HOST_GET_KEY_HANDLER();
  HOST_SET_KEY_HANDLER(nullptr);  // the BIOS routine alone
  while (HOST_KBHIT()) HOST_GETCH();
  pc::deliver_key(0x4B, true, true);  // grey Left: (0, 0x4B)
  pc::deliver_key(0x4B, true, false);
  ASSERT_TRUE(HOST_KBHIT());  // the BIOS keeps the key over its release
  EXPECT_EQ(HOST_GETCH(), 0);
  EXPECT_EQ(HOST_GETCH(), 0x4B);
  EXPECT_FALSE(HOST_KBHIT());

  struct Case {
    uint8_t code;
    int ascii;
  };
  const Case cases[] = {{0x01, 27}, {0x1C, 13}, {0x0E, 8}, {0x0F, 9}, {0x39, ' '}, {0x10, 'q'}};
  for (const Case& c : cases) {
    pc::deliver_key(c.code, false, true);
    EXPECT_EQ(HOST_GETCH(), c.ascii) << int(c.code);
    pc::deliver_key(c.code, false, false);
  }
  pc::deliver_key(0x2A, false, true);  // Shift held
  pc::deliver_key(0x1E, false, true);
  pc::deliver_key(0x1F, false, true);  // a newer key replaces the waiting one
  EXPECT_EQ(HOST_GETCH(), 'S');
  EXPECT_FALSE(HOST_KBHIT());
  pc::deliver_key(0x1F, false, false);
  pc::deliver_key(0x1E, false, false);
  pc::deliver_key(0x2A, false, false);
  pc::deliver_key(0x1D, false, true);  // Ctrl gives no character
  EXPECT_FALSE(HOST_KBHIT());
  pc::deliver_key(0x1D, false, false);
  HOST_SET_KEY_HANDLER(installed);
}

}  // namespace
