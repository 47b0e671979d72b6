// key_test.cpp -- tests of the keyboard handler: the key-down table, the type-ahead buffer it
// keeps short, the F10 exit and the grab itself. Owns nothing beyond its fixtures.
#include "key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "headless.h"
#include "host.h"
#include "pc.h"

namespace {

constexpr uint8_t KEY_A = 0x1E, KEY_LEFT_SHIFT = 0x2A;

void PRESS(uint8_t code, bool grey = false) { pc::deliver_key(code, grey, true); }
void RELEASE(uint8_t code, bool grey = false) { pc::deliver_key(code, grey, false); }

// Empties the type-ahead buffer, halves of extended keys included.
void DRAIN_TYPE_AHEAD() {
  while (HOST_KBHIT()) HOST_GETCH();
}

// An exit routine that only counts its calls and notes what the handler had done by then.
int EXIT_CALLS = 0;
bool F10_DOWN_AT_EXIT = false;
bool KEY_FILED_AT_EXIT = false;
void COUNTING_EXIT() {
  ++EXIT_CALLS;
  F10_DOWN_AT_EXIT = GR_KEYS[KEY_F10] == 1;
  KEY_FILED_AT_EXIT = HOST_KBHIT();
}

// A keyboard routine installed before the grab, recording what is passed on to it.
std::vector<uint8_t> PASSED_ON;
void RECORDING_ROUTINE(uint8_t byte) { PASSED_ON.push_back(byte); }

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HOST_SET_KEY_HANDLER(nullptr);  // the host's own routine
    GR_START_KBD_GRAB();
    SET_EXIT_ROUTINE(nullptr);
    DRAIN_TYPE_AHEAD();
    EXIT_CALLS = 0;
    F10_DOWN_AT_EXIT = KEY_FILED_AT_EXIT = false;
  }
  void TearDown() override {
    SET_EXIT_ROUTINE(nullptr);
    GR_END_KBD_GRAB();
    HOST_SET_KEY_HANDLER(nullptr);
    DRAIN_TYPE_AHEAD();
  }
};

TEST_F(KeyTest, HeldKeyStaysDownThroughRepeatsAndOtherKeys) {
  PRESS(KEY_A);
  PRESS(KEY_A);  // typematic repeats send the make code again
  PRESS(KEY_S);
  PRESS(KEY_A);
  RELEASE(KEY_S);
  EXPECT_EQ(GR_KEYS[KEY_A], 1);
  EXPECT_EQ(GR_KEYS[KEY_S], 0);
  RELEASE(KEY_A);
  EXPECT_EQ(GR_KEYS[KEY_A], 0);
}

TEST_F(KeyTest, GreyKeySharesItsKeypadEntryAndPrefixesClearTheirOwn) {
  GR_KEYS[0x60] = 1;
  GR_KEYS[0x61] = 1;
  PRESS(KEY_LEFT, true);  // 0xE0 0x4B
  EXPECT_EQ(GR_KEYS[KEY_LEFT], 1);
  EXPECT_EQ(GR_KEYS[0x60], 0);
  EXPECT_EQ(GR_INKEY(), KEY_LEFT * 256);  // the prefix reached the host's routine too
  RELEASE(KEY_LEFT, true);                // 0xE0 0xCB
  EXPECT_EQ(GR_KEYS[KEY_LEFT], 0);
  EXPECT_EQ(GR_KEYS[0x60], 0);

  pc::deliver_pause();  // E1 1D 45 E1 9D C5
  pc::pause_requested = false;
  EXPECT_EQ(GR_KEYS[0x61], 0);
  EXPECT_EQ(GR_KEYS[0x1D], 0);
  EXPECT_EQ(GR_KEYS[0x45], 0);
}

TEST_F(KeyTest, OnlyTheLatestCharacterIsReadableUntilTheNextKeyEvent) {
  PRESS(KEY_A);
  PRESS(KEY_S);
  ASSERT_TRUE(HOST_KBHIT());
  EXPECT_EQ(HOST_GETCH(), 's');
  EXPECT_FALSE(HOST_KBHIT());

  PRESS(KEY_A);
  RELEASE(KEY_A);  // its own release drops it
  EXPECT_FALSE(HOST_KBHIT());

  PRESS(KEY_A);
  PRESS(KEY_LEFT_SHIFT);  // so does a key that types nothing
  EXPECT_FALSE(HOST_KBHIT());
  RELEASE(KEY_LEFT_SHIFT);
}

TEST_F(KeyTest, InkeyReadsOneCharacterAndEmptiesTheBuffer) {
  EXPECT_EQ(GR_INKEY(), 0);
  PRESS(KEY_A);
  EXPECT_EQ(GR_INKEY(), 'a');
  EXPECT_FALSE(HOST_KBHIT());
  EXPECT_EQ(GR_INKEY(), 0);
  RELEASE(KEY_A);

  PRESS(KEY_F1);  // no ASCII code: 0 then 0x3B
  EXPECT_EQ(GR_INKEY(), KEY_F1 * 256);
  EXPECT_FALSE(HOST_KBHIT());
  RELEASE(KEY_F1);
}

TEST_F(KeyTest, F10WithoutExitRoutineOnlyUpdatesTheTable) {
  PRESS(KEY_F10);
  EXPECT_EQ(GR_KEYS[KEY_F10], 1);
  EXPECT_EQ(GR_INKEY(), KEY_F10 * 256);
  RELEASE(KEY_F10);
  EXPECT_EQ(GR_KEYS[KEY_F10], 0);
}

TEST_F(KeyTest, F10PressCallsTheExitRoutineAfterPassingTheKeyOn) {
  SET_EXIT_ROUTINE(COUNTING_EXIT);
  PRESS(KEY_A);
  RELEASE(KEY_A);
  PRESS(KEY_LEFT, true);
  RELEASE(KEY_LEFT, true);
  EXPECT_EQ(EXIT_CALLS, 0);

  PRESS(KEY_F10);
  EXPECT_EQ(EXIT_CALLS, 1);
  EXPECT_TRUE(F10_DOWN_AT_EXIT);
  EXPECT_TRUE(KEY_FILED_AT_EXIT);
  RELEASE(KEY_F10);  // 0xC4: not a press
  EXPECT_EQ(EXIT_CALLS, 1);

  pc::close_requested();  // the window's close button takes the same path
  EXPECT_EQ(EXIT_CALLS, 2);
}

void QUIT_FOR_TEST() {
  std::fputs("exit routine ran\n", stderr);
  HOST_EXIT(0);
}

// Schedules an F10 press a few frames ahead, then waits for a key as a name prompt does.
void WAIT_AT_A_PROMPT_FOR_F10() {
  SET_EXIT_ROUTINE(QUIT_FOR_TEST);
  HEADLESS_SCHEDULE_KEYS({{HOST_RETRACE_COUNT() + 3, KEY_F10, false, true, false}});
  HOST_GETCH();
  std::fputs("the wait returned\n", stderr);
  std::exit(1);
}

TEST_F(KeyTest, F10EndsTheProgramWhileAPromptWaitsForAKey) {
  EXPECT_EXIT(WAIT_AT_A_PROMPT_FOR_F10(), ::testing::ExitedWithCode(0), "exit routine ran");
}

TEST_F(KeyTest, StartingTheGrabClearsTheTableAndChainsToTheRoutineBefore) {
  PRESS(KEY_A);
  GR_END_KBD_GRAB();
  std::memset(GR_KEYS, 1, sizeof GR_KEYS);
  HOST_SET_KEY_HANDLER(RECORDING_ROUTINE);
  PASSED_ON.clear();

  GR_START_KBD_GRAB();
  for (uint8_t entry : GR_KEYS) ASSERT_EQ(entry, 0);
  EXPECT_EQ(first_time, 0);
  EXPECT_EQ(HOST_GET_KEY_HANDLER(), GR_INT9);
  EXPECT_EQ(GR_OLD_INT9, RECORDING_ROUTINE);

  PRESS(KEY_LEFT, true);
  RELEASE(KEY_LEFT, true);
  EXPECT_EQ(PASSED_ON, (std::vector<uint8_t>{0xE0, 0x4B, 0xE0, 0xCB}));

  GR_END_KBD_GRAB();
  EXPECT_EQ(HOST_GET_KEY_HANDLER(), RECORDING_ROUTINE);
}

TEST_F(KeyTest, GrabbingTwiceKeepsTheFirstSavedRoutine) {
  GR_START_KBD_GRAB();  // already grabbed by the fixture
  PRESS(KEY_S);         // would loop for ever if GR_INT9 passed bytes on to itself
  EXPECT_EQ(GR_KEYS[KEY_S], 1);
  EXPECT_EQ(GR_INKEY(), 's');
  RELEASE(KEY_S);
}

// Exits with 3 when the keyboard routine is the recording one again, 4 if not.
void CHECK_RESTORED_AT_EXIT() { std::_Exit(HOST_GET_KEY_HANDLER() == RECORDING_ROUTINE ? 3 : 4); }

TEST(KeyGrabDeathTest, ExitPutsTheOldRoutineBack) {
  EXPECT_EXIT(
      {
        GR_END_KBD_GRAB();
        HOST_SET_KEY_HANDLER(RECORDING_ROUTINE);
        // Routines registered before the grab's own run after it at exit.
        std::atexit(CHECK_RESTORED_AT_EXIT);
        first_time = 1;
        GR_START_KBD_GRAB();
        HOST_EXIT(0);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
