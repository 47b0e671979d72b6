// actor_test.cpp -- the actor: construction and init, loops, cel cycling in every mode, movement
// with and without a mover, placement, and erase and draw on the pages.
// Owns the actors it makes; the fixture owns the views and loops.
#include "actor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "actor_fixture.h"
#include "utils.h"

namespace {

// Every test starts from the same five loops, whose cel sizes identify the loop in use: one.l is 4
// x 2 and big.l 10 x 6 pixels. fast.l and slow.l hold the same pixels and differ only in the cache
// flag, so any difference between them comes from the drawing path.
class ActorTest : public ActorFixture {
 protected:
  void SetUp() override {
    // Must run before Load, which adds to the THE_PRELOADS table that this call creates.
    ActorFixture::SetUp();
    // Three cels of growing width, so the size shows which cel is current.
    Load({{"three.l", {SOLID(1, 1, 1), SOLID(2, 2, 2), SOLID(3, 3, 3)}},
          {"one.l", {SOLID(4, 2, 5)}},
          {"big.l", {SOLID(10, 6, 6)}},
          {"fast.l", {{5, 2, {0, 7, 8, 9, 0, 1, 2, 0, 3, 4}}}, 1},
          {"slow.l", {{5, 2, {0, 7, 8, 9, 0, 1, 2, 0, 3, 4}}}}});
  }
};

TEST_F(ActorTest, ConstructionAndInitSetTheStatedFields) {
  NON_DISPLAYED_PAGE = 1;
  actor a(nullptr, nullptr);
  EXPECT_EQ(a.cycler, 0);
  EXPECT_EQ(a.fast_actor, 0);
  EXPECT_EQ(a.aux_act1, nullptr);
  EXPECT_EQ(a.signal.active, 0);
  unsigned char name[] = "three.l";
  a.init(-4, 6, 3, name, 5, 9);
  EXPECT_EQ(a.x_step, -4);
  EXPECT_EQ(a.y_step, 6);
  EXPECT_EQ(a.mover, 3);
  EXPECT_EQ(a.facing, 5);  // init's facing overrides what the negative step gave
  EXPECT_EQ(a.type, 9);
  EXPECT_EQ(a.page, 1);
  EXPECT_EQ(a.signal.active, 1);
  EXPECT_EQ(a.signal.new_looping, 1);
  // max_cel is the count of cels, not the last index, so three.l's last valid cur_cel is 2.
  EXPECT_EQ(a.max_cel, 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(a.loop_name), "three.l");
  // Inactive when the loop was taken: the size of cel 0 at once, old size equal to it.
  EXPECT_EQ(a.width, 2);
  EXPECT_EQ(a.w_otherp, 2);
  EXPECT_EQ(a.shiftw, 1);
  EXPECT_EQ(a.shifth, 1);
}

TEST_F(ActorTest, SetMotionFacesByTheSignOfTheXStep) {
  actor a(nullptr, nullptr);
  // Neither sign of the x step yields 7, so finding it again after a step of 0 shows that facing
  // was left alone.
  a.facing = 7;
  a.set_motion(0, 3, 0);
  EXPECT_EQ(a.facing, 7);
  a.set_motion(-1, 0, 0);
  EXPECT_EQ(a.facing, 1);
  a.set_motion(1, 0, 0);
  EXPECT_EQ(a.facing, 2);
}

struct CycleCase {
  const char* what;
  uint8_t cycler;
  uint8_t speed;
  // It has to follow set_cycle because set_cycle picks the starting cel itself; -1 keeps that
  // choice.
  int start_cel;          // set after set_cycle when not negative
  std::vector<int> cels;  // cur_cel after each cycle() from the freshly initialised actor
  uint8_t cycler_after;
};

class ActorCycleTest : public ActorTest, public ::testing::WithParamInterface<CycleCase> {};

// Start leaves new_looping set, so the first entry of each expected list is the call that only
// takes the size. From then on a speed of n gives one step every n + 1 calls.
TEST_P(ActorCycleTest, StepsAsTheModeSays) {
  const CycleCase& c = GetParam();
  actor a(nullptr, nullptr);
  Start(a, "three.l", 0, 0);
  a.set_cycle(c.cycler, c.speed);
  if (c.start_cel >= 0) a.cur_cel = static_cast<uint8_t>(c.start_cel);
  std::vector<int> seen;
  for (size_t i = 0; i < c.cels.size(); ++i) {
    const int16_t width_before = a.width;
    a.cycle();
    seen.push_back(a.cur_cel);
    // Every call ends with the sizes of the cel now current, the previous ones kept.
    EXPECT_EQ(a.w_otherp, width_before);
    // Cel n of three.l is n + 1 pixels square, which ties the size to cur_cel. It also means that
    // mode 4's 255 must already be gone when the first call returns.
    EXPECT_EQ(a.shiftw, a.cur_cel + 1);
    EXPECT_EQ(a.width, 2 * (a.cur_cel + 1));
    EXPECT_EQ(a.height, 2 * (a.cur_cel + 1));
  }
  EXPECT_EQ(seen, c.cels) << c.what;
  EXPECT_EQ(a.cycler, c.cycler_after) << c.what;
}

// Tracing forward at speed 1: call 1 sets the size, call 2 waits, call 3 steps to cel 1, call 5 to
// cel 2, and call 7 wraps to 0. Of the two one-shot modes, only 4 clears its cycler at the end;
// mode 5 stays 5 while resting on cel 0.
INSTANTIATE_TEST_SUITE_P(ActorModes, ActorCycleTest,
                         ::testing::Values(
                             // The first call only applies the loop's size (new_looping).
                             CycleCase{"frozen", 0, 0, -1, {0, 0, 0, 0}, 0},
                             CycleCase{"forward every frame", 1, 0, -1, {0, 1, 2, 0, 1}, 1},
                             CycleCase{
                                 "forward every other frame", 1, 1, -1, {0, 0, 1, 1, 2, 2, 0}, 1},
                             CycleCase{"backward every frame", 2, 0, -1, {0, 2, 1, 0, 2}, 2},
                             // 255 becomes 0 on the first call; each cel shows two frames; the step
                             // due on the last cel drops the mode to 0 and leaves it shown.
                             CycleCase{"forward once", 4, 1, -1, {0, 0, 1, 1, 2, 2, 2, 2, 2}, 0},
                             CycleCase{"forward once every frame", 4, 0, -1, {0, 1, 2, 2, 2}, 0},
                             CycleCase{"backward once stays on 0", 5, 0, 2, {2, 1, 0, 0, 0}, 5},
                             CycleCase{"unknown mode steps nothing", 6, 0, 1, {1, 1, 1}, 6}));

TEST_F(ActorTest, ModeFourStartsBeforeTheFirstCel) {
  actor a(nullptr, nullptr);
  Start(a, "three.l", 0, 0);
  a.set_cycle(4, 3);
  EXPECT_EQ(a.cur_cel, 255);
  // Selecting another mode resets the cel at once, so the 255 of mode 4 does not linger until the
  // next cycle.
  a.set_cycle(1, 3);
  EXPECT_EQ(a.cur_cel, 0);
}

TEST_F(ActorTest, SpeedTwoHundredFiftyFiveStepsEveryTwoHundredFiftySixFrames) {
  actor a(nullptr, nullptr);
  Start(a, "three.l", 0, 0);
  a.set_cycle(1, 255);
  a.cycle();  // the loop's size only
  // These 255 calls only count; the 256th, after the loop, takes the step and returns the counter
  // to 0.
  for (int i = 1; i <= 255; ++i) {
    a.cycle();
    ASSERT_EQ(a.cur_cel, 0) << "call " << i;
  }
  a.cycle();
  EXPECT_EQ(a.cur_cel, 1);
  EXPECT_EQ(a.cycle_count, 0);
}

TEST_F(ActorTest, ModeZeroCounterRunsOnAndWrapsAtEightBits) {
  actor a(nullptr, nullptr);
  Start(a, "three.l", 0, 0);
  a.set_cycle(0, 5);
  a.cycle();
  EXPECT_EQ(a.cycle_count, 0);  // untouched by the size-only call
  // 257 calls leave 257 - 256 = 1. Had the speed of 5 still reset the counter every six calls, the
  // result would be 257 mod 6 = 5.
  for (int i = 0; i < 257; ++i) a.cycle();
  EXPECT_EQ(a.cycle_count, 1);
  EXPECT_EQ(a.cur_cel, 0);
}

TEST_F(ActorTest, OneCelLoopStaysOnCelZeroInBothLoopingModes) {
  // With a single cel, forward wraps from the last cel and backward from the first, and both must
  // land on 0 again.
  for (uint8_t mode : {1, 2}) {
    actor a(nullptr, nullptr);
    Start(a, "one.l", 0, 0);
    a.set_cycle(mode, 0);
    for (int i = 0; i < 5; ++i) {
      a.cycle();
      EXPECT_EQ(a.cur_cel, 0) << "mode " << int(mode);
    }
  }
}

TEST_F(ActorTest, RandomModeTakesOneLibraryStepScaledToTheCels) {
  actor a(nullptr, nullptr);
  Start(a, "three.l", 0, 0);
  a.set_cycle(3, 0);
  a.cycle();
  // Seeded after the size-only call, so the sequence starts with the first real step whatever that
  // call did.
  LIB_SRAND(77);
  std::vector<int> seen;
  for (int i = 0; i < 12; ++i) {
    a.cycle();
    seen.push_back(a.cur_cel);
  }
  LIB_SRAND(77);
  std::vector<int> expected;
  // Replays the same seed with one draw per cycle; a further draw inside cycle would shift the
  // sequence. Scaling maps 0..32767 to cels 0..2, for example 20000 * 3 / 32768 = 1.
  for (int i = 0; i < 12; ++i) expected.push_back(LIB_RAND() * 3 / 32768);
  EXPECT_EQ(seen, expected);
}

TEST_F(ActorTest, NewLoopLowersTheNameAndKeepsAnActiveActorsSizeUntilItsCycle) {
  actor a(nullptr, nullptr);
  Start(a, "one.l", 0, 0);
  a.cycle();
  // new_loop lowers the letters in the caller's own buffer, so the name must be a writable array
  // and not a literal.
  unsigned char name[] = "BIG.L";
  a.new_loop(name, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(name), "big.l");
  EXPECT_STREQ(reinterpret_cast<const char*>(a.loop_name), "big.l");
  // The actor has been active since init, so new_loop leaves the size alone and the next cycle
  // moves 8 x 4 into the previous size before taking 20 x 12.
  EXPECT_EQ(a.width, 8);  // still one.l's 4 x 2
  EXPECT_EQ(a.height, 4);
  a.cycle();
  EXPECT_EQ(a.w_otherp, 8);
  EXPECT_EQ(a.h_otherp, 4);
  EXPECT_EQ(a.width, 20);
  EXPECT_EQ(a.height, 12);
  EXPECT_EQ(a.signal.new_looping, 0);
}

TEST_F(ActorTest, NewLoopClearsFastOnlyForALoopOutsideTheCache) {
  actor a(nullptr, nullptr);
  Start(a, "fast.l", 0, 0);
  a.make_fast_actor();
  unsigned char fast[] = "fast.l";
  // Taking a cached loop again keeps the fast flag, and the cels are those of the preload table's
  // entry.
  a.new_loop(fast, 0);
  EXPECT_EQ(a.fast_actor, 1);
  EXPECT_EQ(a.fast_cels, THE_PRELOADS->find("fast.l")->fast_cels);
  unsigned char slow[] = "slow.l";
  a.new_loop(slow, 0);
  EXPECT_EQ(a.fast_actor, 0);
  EXPECT_EQ(a.cels, THE_PRELOADS->find("slow.l")->cels);
}

TEST_F(ActorTest, MissingLoopEndsTheProgram) {
  actor a(nullptr, nullptr);
  unsigned char name[] = "nothere.l";
  // The statement runs in a child process and the pattern is matched against its stderr, so stdout
  // is pointed there first to catch the message wherever it is printed.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        a.init(0, 0, 0, name, 2, 0);
      },
      ::testing::ExitedWithCode(1), "(^|\n)Preload not found!\n$");
}

TEST_F(ActorTest, PutAtMapxyDoublesPixelsAndWrapsAtSixteenBits) {
  actor a(nullptr, nullptr);
  a.put_at_mapxy(21, 30, 1);
  EXPECT_EQ(a.x, 42);
  EXPECT_EQ(a.map_y, 60);
  EXPECT_EQ(a.x_otherp, 42);
  EXPECT_EQ(a.y_otherp, 60);
  EXPECT_EQ(a.shiftx, 21);
  // 0x8001 doubled is 0x10002, of which the low 16 bits are 2.
  a.put_at_mapxy(0x8001, 7, 1);  // doubled past 16 bits
  EXPECT_EQ(a.x, 2);
  // A last argument of 0 stores the value undoubled: 40000 - 65536 = -25536, and half of that is
  // -12768.
  a.put_at_mapxy(40000, 3, 0);  // a 16-bit signed position, its pixel value shifted arithmetically
  EXPECT_EQ(a.x, -25536);
  EXPECT_EQ(a.shiftx, -12768);
  EXPECT_EQ(a.shifty, 1);
}

struct MoveCase {
  const char* what;
  int x, y, x_step, y_step;  // half-pixels; the actor is 8 wide (one.l)
  int new_x, new_y;
};

class ActorMoveTest : public ActorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ActorMoveTest, StepsStopAtTheLeftRightAndTopEdgesOnly) {
  const MoveCase& c = GetParam();
  actor a(nullptr, nullptr);
  // init gives a still inactive actor its size at once, so move has the width of 8 for the right
  // limit without a cycle first.
  Start(a, "one.l", 0, 0, c.x_step, c.y_step);
  a.put_at_mapxy(static_cast<unsigned>(c.x), static_cast<unsigned>(c.y), 0);
  a.move();
  EXPECT_EQ(a.x, c.new_x) << c.what;
  EXPECT_EQ(a.y, c.new_y) << c.what;
  EXPECT_EQ(a.x_otherp, c.x);
  EXPECT_EQ(a.y_otherp, c.y);
  EXPECT_EQ(a.shiftx, c.new_x >> 1);
  EXPECT_EQ(a.shifty, c.new_y >> 1);
}

// The right limit is 640 - 8 = 632, so 630 + 5 = 635 is cut back to 632, while 3 - 5 and 2 - 7 are
// raised to 0. At the bottom 396 + 9 = 405 stands, although the screen ends at 400 half-pixels.
INSTANTIATE_TEST_SUITE_P(ActorEdges, ActorMoveTest,
                         ::testing::Values(MoveCase{"free", 100, 100, 6, -4, 106, 96},
                                           MoveCase{"left edge", 3, 50, -5, 0, 0, 50},
                                           MoveCase{"right edge", 630, 50, 5, 0, 632, 50},
                                           MoveCase{"top edge", 10, 2, 0, -7, 10, 0},
                                           MoveCase{"no bottom", 10, 396, 0, 9, 10, 405}));

// Leaves both coordinates as passed in, so a step added by move itself would show up in the
// result.
void STAY_PUT(actor*, int*, int*) {}
void JUMP(actor* me, int* x_in, int* y_in) {
  *x_in += 1000;  // the mover starts from the position, not position plus step, unlimited
  *y_in = -me->aux_int1;
}

TEST_F(ActorTest, AMoverDecidesThePositionAndTheOldOneIsKept) {
  actor still(nullptr, STAY_PUT);
  Start(still, "one.l", 20, 30, 9, 9);
  still.put_at_mapxy(44, 66, 0);
  still.move();
  EXPECT_EQ(still.x, 44);
  EXPECT_EQ(still.y, 66);
  EXPECT_EQ(still.x_otherp, 44);
  actor jumper(nullptr, JUMP);
  Start(jumper, "one.l", 0, 0, 9, 9);
  jumper.put_at_mapxy(10, 20, 0);
  jumper.aux_int1 = 6;
  jumper.move();
  // 10 + 1000 lies far beyond the 632 limit and y ends above the top edge, yet both are kept: the
  // edge limits do not apply to a mover's answer. The step of 9 is not added either.
  EXPECT_EQ(jumper.x, 1010);
  EXPECT_EQ(jumper.y, -6);
  EXPECT_EQ(jumper.shifty, -3);
  EXPECT_EQ(jumper.x_otherp, 10);
  EXPECT_EQ(jumper.y_otherp, 20);
}

TEST_F(ActorTest, DrawFromTheCacheAndFromSystemMemoryGiveTheSameTransparentImage) {
  const std::vector<uint8_t> cel = {0, 7, 8, 9, 0, 1, 2, 0, 3, 4};
  // Set before Start because init copies it into the actor's page.
  NON_DISPLAYED_PAGE = 1;
  actor fast(nullptr, nullptr);
  Start(fast, "fast.l", 13, 20);  // x mod 4 = 1: the cache's alignment 1
  fast.make_fast_actor();
  actor slow(nullptr, nullptr);
  Start(slow, "slow.l", 13, 40);
  for (actor* a : {&fast, &slow}) {
    a->cycle();
    a->draw();
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c) {
        const uint8_t want = cel[static_cast<size_t>(5 * r + c)];
        // Colour 0 in a cel is transparent, so the page's earlier colour must show through there.
        EXPECT_EQ(PIXEL(1, 13 + c, a->shifty + r), want ? want : STALE)
            << a->loop_name << " " << c << "," << r;
      }
    // The cel covers columns 13 to 17; 18 is the first beyond it and would catch a width rounded
    // up to whole groups of four pixels.
    EXPECT_EQ(PIXEL(1, 18, a->shifty), STALE);
    EXPECT_EQ(PIXEL(0, 14, a->shifty), STALE);  // only the page being drawn
  }
  // Wipes the images just drawn, otherwise column 14, which is opaque in the cel, would still hold
  // its colour and hide whether draw had run.
  FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[1], STALE);
  for (actor* a : {&fast, &slow}) {
    a->signal.deleting = 1;
    a->draw();
    EXPECT_EQ(PIXEL(1, 14, a->shifty), STALE) << "a deleting actor is not drawn";
  }
}

TEST_F(ActorTest, EraseCopiesThePreviousRectangleFromTheBackground) {
  NON_DISPLAYED_PAGE = 0;
  actor a(nullptr, nullptr);
  Start(a, "one.l", 11, 7, 8, 0);  // 4 x 2 pixels
  // cycle records the previous size and move the previous position; erase works on that earlier
  // rectangle, so both come first. The step of 8 half-pixels takes x from 22 to 30, which is pixel
  // 15.
  a.cycle();
  a.move();  // now at pixel 15; the previous image at 11
  a.erase();
  // Scans a border around the old image, columns 11 to 14 and rows 7 to 8. Columns 15 and 16
  // belong to the new position and must stay untouched.
  for (int c = 10; c <= 16; ++c)
    for (int r = 6; r <= 9; ++r) {
      const bool inside = c >= 11 && c < 15 && r >= 7 && r < 9;
      EXPECT_EQ(PIXEL(0, c, r), inside ? BACKGROUND : STALE) << c << "," << r;
    }
  EXPECT_EQ(PIXEL(1, 12, 7), STALE);
  // Puts the stale colour back so that a second erase would be visible; with draw_only set, none
  // may happen.
  FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[0], STALE);
  a.signal.draw_only = 1;
  a.erase();
  EXPECT_EQ(PIXEL(0, 12, 7), STALE);
}

}  // namespace
