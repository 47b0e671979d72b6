// headless_host_test.cpp -- the headless host's virtual time, retrace counting, status polls,
// scripted keys with Pause, and the BIOS type-ahead buffer beneath the key routine.
#include <gtest/gtest.h>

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
  HOST_DELAY_MS(3);     // from inside a frame, the wait ends at the next retrace start
  HOST_WAIT_RETRACE();
  EXPECT_NEAR(static_cast<double>(HEADLESS_NOW_NS() - start), 2 * FRAME_NS, 1);
}

TEST(HeadlessHost, PollsSeeBlankingThenPassTheFrameAndLandOnTheRetrace) {
  HOST_WAIT_RETRACE();
  const uint64_t count = HOST_RETRACE_COUNT();
  EXPECT_TRUE(HOST_IN_BLANKING());    // 1 ms after the retrace began
  EXPECT_FALSE(HOST_IN_BLANKING());   // 2 ms
  EXPECT_FALSE(HOST_IN_RETRACE());
  int polls = 0;
  while (!HOST_IN_RETRACE()) ++polls;
  EXPECT_EQ(HOST_RETRACE_COUNT(), count + 1);  // a poll reaching a retrace counts it
  EXPECT_EQ(polls, 11);                        // 14.3 ms frame in 1 ms polls
}

TEST(HeadlessHost, TimeOfDayFollowsTheVirtualClock) {
  const HOST_TIME_OF_DAY before = HOST_TIME();
  const uint64_t ms_before =
      ((before.hour * 60u + before.minute) * 60u + before.second) * 1000u + before.millisecond;
  HOST_DELAY_MS(1234);
  const HOST_TIME_OF_DAY after = HOST_TIME();
  const uint64_t ms_after =
      ((after.hour * 60u + after.minute) * 60u + after.second) * 1000u + after.millisecond;
  EXPECT_EQ(ms_after - ms_before, 1234u);
}

TEST(HeadlessHost, ScriptedKeysArriveAsTheirRetraceWaitReturns) {
  const uint64_t now = HOST_RETRACE_COUNT();
  HOST_KBD_FLUSH();
  while (HOST_KBHIT()) HOST_GETCH();
  HEADLESS_SCHEDULE_KEYS({{now + 2, 0x1E, false, true, false}, {now + 3, 0x1E, false, false, false}});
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
