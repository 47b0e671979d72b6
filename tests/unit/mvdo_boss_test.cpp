// mvdo_boss_test.cpp -- the boss: its set-up, eleven hits, what a hit does (speed, flying up,
// the freeze, power-ups), hits on the arms and from the blast, turning and throwing, the patrol,
// the low and high points, the beaten boss sinking to the round's end, and the chain of blue
// explosions. Owns nothing; the game fixture gives a fresh round with Tibbo standing, and each
// test builds the boss afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "host.h"
#include "planar.h"
#include "utils.h"

// Builds the boss on a fresh round before each test. The arm pointers are read once in SetUp, so a
// test that builds the boss again must fetch them again before it uses them.
class MvdoBossTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    FreshRound(7);
    BOSS_ROUND = 1;
    BOSS2_INIT();
    // BOSS2_INIT fills these two links, so they can be read only after it has run.
    left_ = BOSS->aux_act1;
    right_ = BOSS->aux_act2;
  }

  // One hit on the body, seen by its behaviour.
  void Hit() {
    // The flag is set by hand and only the body's behaviour runs, without a cast pass. So the body
    // is not moved between hits and a test can count calls as hits.
    BOSS->signal.hit = 1;
    BOSS2_DOIT(BOSS);
  }

  // Calls the body's movement from (x, y) and returns where it goes.
  void Move(int x, int y, int* new_x, int* new_y) {
    *new_x = x;
    *new_y = y;
    // The mover takes the position through the two pointers and writes the new one back through
    // them. The steps and flags it changes stay on BOSS, so a caller sets those first and reads
    // them afterwards.
    BOSS2_MOVER(BOSS, new_x, new_y);
  }

  actor* left_ = nullptr;
  actor* right_ = nullptr;
};

TEST_F(MvdoBossTest, InitBuildsTheBodyAndTwoArmsAndAllowsTwoFireballs) {
  EXPECT_EQ(BALL_COUNT, 1);
  EXPECT_EQ(MAX_ALIEN, 2);
  EXPECT_EQ(NAME(BOSS), BOSS2.body);
  EXPECT_EQ(BOSS->type, TYPE_BOSS);
  EXPECT_EQ(BOSS->x, 320);
  EXPECT_EQ(BOSS->y, 40);
  EXPECT_EQ(BOSS->x_step, 4);
  EXPECT_EQ(BOSS->y_step, 0);
  EXPECT_EQ(BOSS->my_doit, BOSS2_DOIT);
  EXPECT_EQ(BOSS->my_mover, BOSS2_MOVER);
  const struct {
    actor* arm;
    const char* loop_name;
    // The arm's fixed distance from the body's x: the right arm starts at 320 + 48 = 368 and the
    // left one at 320 - 24 = 296. It is kept in aux_int1, with the y distance in aux_int2.
    int dx;
  } arms[] = {{right_, "bs2_ra.l", 48}, {left_, "bs2_la.l", -24}};
  for (const auto& a : arms) {
    SCOPED_TRACE(a.loop_name);
    EXPECT_EQ(NAME(a.arm), a.loop_name);
    EXPECT_EQ(a.arm->type, TYPE_DECOR);
    EXPECT_EQ(a.arm->my_doit, nullptr);
    EXPECT_EQ(a.arm->my_mover, MIMIC_BOSS);
    EXPECT_EQ(a.arm->aux_int1, a.dx);
    EXPECT_EQ(a.arm->aux_int2, 0);
    EXPECT_EQ(a.arm->x, 320 + a.dx);
    EXPECT_EQ(a.arm->y, 40);
    EXPECT_EQ(a.arm->cycler, 3);
    EXPECT_EQ(a.arm->cycle_speed, 30);
  }
  // Body first, then the arms, so they follow it in the same frame.
  EXPECT_EQ(GAME_CAST->the_actors[1], BOSS);
  EXPECT_EQ(GAME_CAST->the_actors[2], right_);
  EXPECT_EQ(GAME_CAST->the_actors[3], left_);
}

TEST_F(MvdoBossTest, ElevenHitsBeatTheBossAndNoMoreAreCounted) {
  for (int hit = 1; hit <= 10; ++hit) {
    SCOPED_TRACE(hit);
    Hit();
    // aux_int1 counts the hits and aux_int3 turns to 1 when the boss is beaten. Up to the tenth
    // hit each one sends the body up at 10 a frame.
    ASSERT_EQ(BOSS->aux_int1, hit);
    ASSERT_EQ(BOSS->aux_int3, 0);
    ASSERT_EQ(BOSS->y_step, -10);
    EXPECT_EQ(left_->cycle_speed, 30 - hit);  // the arms change cels sooner with each hit
    EXPECT_EQ(right_->cycle_speed, 30 - hit);
  }
  // Points come with the last hit alone, and until then the player keeps control.
  EXPECT_EQ(SCORE, 0u);
  EXPECT_EQ(CONTROL, 1);
  Hit();
  EXPECT_EQ(BOSS->aux_int1, 11);
  EXPECT_EQ(BOSS->aux_int3, 1);
  // The last hit makes the body sink by 1 a frame instead of flying up by 10.
  EXPECT_EQ(BOSS->y_step, 1);
  EXPECT_EQ(SCORE, 50000u);
  EXPECT_EQ(CONTROL, 0);
  EXPECT_EQ(left_->cycler, 0);
  EXPECT_EQ(right_->cycler, 0);
  std::vector<actor*> blue = WITH_DOIT(BLU_EXP_DOIT);
  ASSERT_EQ(blue.size(), 1u);
  EXPECT_EQ(NAME(blue[0]), "blu_exp.l");
  EXPECT_EQ(blue[0]->x, BOSS->x);
  EXPECT_EQ(blue[0]->y, BOSS->y);
  EXPECT_EQ(blue[0]->cycler, 1);
  EXPECT_EQ(blue[0]->cycle_speed, 4);
  // Beaten: further hits count for nothing.
  Hit();
  // Neither the count, the score nor the number of explosions may grow, or shots at the sinking
  // body would pay 50000 again.
  EXPECT_EQ(BOSS->aux_int1, 11);
  EXPECT_EQ(SCORE, 50000u);
  EXPECT_EQ(WITH_DOIT(BLU_EXP_DOIT).size(), 1u);
}

TEST_F(MvdoBossTest, BeatenBossNoLongerHurtsAndBringsTibboToAStand) {
  ASSERT_TRUE(PLACE_TOUCHING(EGO, BOSS));
  BOSS2_DOIT(BOSS);
  EXPECT_EQ(EGO->signal.hit, 1);  // the living boss hurts like a ball
  // Cleared so that the next touch can be seen on its own.
  EGO->signal.hit = 0;
  // Ten hits are put on the count directly, so the single Hit below is the eleventh and beats the
  // boss.
  BOSS->aux_int1 = 10;
  Hit();
  // Cleared again, as the body still touches Tibbo during that Hit. The check below must see only
  // what the beaten boss does.
  EGO->signal.hit = 0;
  EGO->position = POSTURE_RUNNING;
  BOSS2_DOIT(BOSS);
  EXPECT_EQ(EGO->signal.hit, 0);
  EXPECT_EQ(EGO->position, POSTURE_STANDING);
  // Once the round is done the body does nothing at all.
  ROOM_DONE = 1;
  EGO->position = POSTURE_RUNNING;
  BOSS2_DOIT(BOSS);
  EXPECT_EQ(EGO->position, POSTURE_RUNNING);
}

TEST_F(MvdoBossTest, HitSpeedsUpAndFliesUpWithTheSpeedPutAside) {
  const struct {
    const char* what;
    int x;
    int x_step;
    // The speed after the hit, kept in aux_int2 while the body flies straight up. Its size grows
    // by 1 up to 10, and an odd x turns the sign: 4 becomes 5 at x 320 but -5 at x 321. A standing
    // 0 becomes 1, or -1 at an odd x.
    int put_aside;
  } cases[] = {
      {"right", 320, 4, 5},
      {"left", 320, -4, -5},
      {"odd x turns it", 321, 4, -5},
      {"odd x turns it left", 321, -4, 5},
      {"top speed right", 320, 10, 10},
      {"top speed left", 320, -10, -10},
      {"struck while flying up", 320, 0, 1},
      {"struck while flying up, odd x", 321, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BOSS->put_at_mapxy(static_cast<unsigned>(c.x), 100, 0);
    BOSS->x_step = static_cast<int16_t>(c.x_step);
    // No case expects 7, so a hit that left the old value in place would fail.
    BOSS->aux_int2 = 7;
    // With the count back at zero, none of the eight cases can become the eleventh hit.
    BOSS->aux_int1 = 0;
    Hit();
    EXPECT_EQ(BOSS->aux_int2, c.put_aside);
    EXPECT_EQ(BOSS->x_step, 0);
    EXPECT_EQ(BOSS->y_step, -10);
  }
}

TEST_F(MvdoBossTest, HitEndsAFreeze) {
  BALLS_FROZEN = 1;
  STOP_FLAG_ON = 1;
  Hit();
  EXPECT_EQ(BALLS_FROZEN, 0);
  EXPECT_EQ(STOP_FLAG_ON, 0);
  EXPECT_EQ(BOSS->aux_int1, 1);
}

TEST_F(MvdoBossTest, HitDropsAPowerUpOnlyWhileTheBossIsHigh) {
  const struct {
    int y;
    // The limit is y 240 inclusive: a hit there drops one power-up and a hit at 241 drops none.
    int pups;
  } cases[] = {{240, 1}, {241, 0}, {40, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    // Set to zero so that each case counts only its own drop.
    PUP_COUNT = 0;
    BOSS->put_at_mapxy(320, static_cast<unsigned>(c.y), 0);
    Hit();
    EXPECT_EQ(PUP_COUNT, c.pups);
  }
}

TEST_F(MvdoBossTest, ShotOnAnArmCountsOneFrameLaterAndTheArmsFollowTheBody) {
  for (actor* arm : {left_, right_}) {
    SCOPED_TRACE(NAME(arm));
    // The second arm's turn starts with the first arm's hit already counted, so the checks are
    // made against this starting number.
    const int hits = BOSS->aux_int1;
    arm->signal.hit = 1;
    CastPass();
    EXPECT_EQ(arm->signal.hit, 0);
    // The first pass takes the hit off the arm and puts it on the body, which does not count it
    // until the next pass.
    EXPECT_EQ(BOSS->signal.hit, 1);
    EXPECT_EQ(BOSS->aux_int1, hits);
    CastPass();
    EXPECT_EQ(BOSS->aux_int1, hits + 1);
    for (actor* a : {left_, right_}) {
      // Both arms are checked after either one is shot, since the hit moves the body and both have
      // to keep their distances from it.
      EXPECT_EQ(a->x, BOSS->x + a->aux_int1);
      EXPECT_EQ(a->y, BOSS->y + a->aux_int2);
    }
  }
}

TEST_F(MvdoBossTest, BlastPowerUpCountsAsOneHit) {
  MAX_ALIEN = 0;  // no fireballs to get in the way
  actor* blast = GAME_CAST->add(PUP_DOIT, PUP_MOVER, 1);
  blast->init(0, 1, 2, "pu_tnt.l", 2, TYPE_PUP);
  blast->aux_int1 = PUP_BLAST;
  blast->signal.no_cycler = 1;
  // This power-up was made by hand, so it is counted by hand too. PUP_DOIT counts one off when it
  // is taken.
  PUP_COUNT = 1;
  // The blast goes off when Tibbo takes it, so the two must touch before PUP_DOIT runs.
  ASSERT_TRUE(PLACE_TOUCHING(blast, EGO));
  PUP_DOIT(blast);
  // The blast only sets the body's hit flag. The count and the flight upward come from this call,
  // as with a shot.
  BOSS2_DOIT(BOSS);
  EXPECT_EQ(BOSS->aux_int1, 1);
  EXPECT_EQ(BOSS->y_step, -10);
}

TEST_F(MvdoBossTest, TurnsTowardTibboAndThrowsFromAnArmShowingCelOne) {
  const struct {
    const char* what;
    bool chance;
    int x_step;
    int ego_x;
    // An arm throws only while it shows cel 1 and the chance comes up, so the case without a
    // chance has both arms on cel 1 and still expects no fireball.
    int left_cel, right_cel;
    bool frozen;
    // With the chance, the boss goes right when Tibbo's x is more than 10 beyond its own, and left
    // otherwise. From x 320, Tibbo at 330 gives -3 and at 331 gives 3.
    int new_x_step;
    std::vector<int> fireballs_x;
  } cases[] = {
      {"Tibbo right, going left: turns", true, -3, 400, 0, 0, false, 3, {}},
      {"Tibbo right, going right", true, 3, 400, 0, 0, false, 3, {}},
      {"Tibbo level: turns left", true, 3, 330, 0, 0, false, -3, {}},
      {"Tibbo level, going left", true, -3, 330, 0, 0, false, -3, {}},
      {"Tibbo just right of level", true, 3, 331, 0, 0, false, 3, {}},
      {"no chance: no turn", false, 3, 330, 1, 1, false, 3, {}},
      {"left arm throws", true, 3, 400, 1, 0, false, 3, {320 - 30}},
      {"right arm throws", true, 3, 400, 0, 1, false, 3, {320 + BOSS->width + 10}},
      {"both throw, frozen too", true, 3, 400, 1, 1, true, 3, {320 - 30, 320 + BOSS->width + 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Fireballs from earlier cases are marked as going, and the count is set to zero below. At
    // most two are allowed at once, so the last case needs both places free.
    for (actor* f : WITH_DOIT(FIREBALL_DOIT)) f->signal.deleting = 1;
    ALIEN_COUNT = 0;
    BALLS_FROZEN = c.frozen ? 1 : 0;
    BOSS->put_at_mapxy(320, 100, 0);
    EGO->put_at_mapxy(static_cast<unsigned>(c.ego_x), static_cast<unsigned>(EGO->y), 0);
    BOSS->x_step = static_cast<int16_t>(c.x_step);
    left_->cur_cel = static_cast<uint8_t>(c.left_cel);
    right_->cur_cel = static_cast<uint8_t>(c.right_cel);
    // Settles the draw that both the turn and the throw depend on, so the result does not hang on
    // the random numbers.
    FORCE_CHANCE(50, c.chance);
    BOSS2_DOIT(BOSS);
    EXPECT_EQ(BOSS->x_step, c.new_x_step);
    std::vector<int> xs;
    for (actor* f : WITH_DOIT(FIREBALL_DOIT)) {
      xs.push_back(f->x);
      // A fireball starts 25 below the body's top: 100 + 25.
      EXPECT_EQ(f->y, 125);
    }
    // The order counts as well: when both arms throw, the left one's fireball comes first.
    EXPECT_EQ(xs, c.fireballs_x);
  }
}

TEST_F(MvdoBossTest, LivingBossPatrolsDriftsAndFliesUpFromTheLowPoint) {
  // The limits apply to the right edge and the bottom, so the cases are worked out from the body's
  // real size and hold for any artwork.
  const int w = BOSS->width;
  const int h = BOSS->height;
  const struct {
    const char* what;
    // While the body climbs, x_step is 0 and the sideways speed waits in put_aside. At the low
    // point 3 moves from x_step to aux_int2, and at the top it is copied back.
    int x, y, x_step, y_step, put_aside;
    bool drift;
    int new_x, new_y, new_x_step, new_y_step, new_put_aside;
  } cases[] = {
      {"hovering", 200, 100, 4, 0, 0, false, 204, 100, 4, 0, 0},
      {"drifting down", 200, 100, 4, 0, 0, true, 204, 102, 4, 0, 0},
      {"right edge passes 500: turns, not corrected", 500 - w, 100, 4, 0, 0, false, 504 - w, 100,
       -4, 0, 0},
      {"right edge at 500 is inside", 496 - w, 100, 4, 0, 0, false, 500 - w, 100, 4, 0, 0},
      {"left of 100: turns", 102, 100, -4, 0, 0, false, 98, 100, 4, 0, 0},
      {"x 100 is inside", 104, 100, -4, 0, 0, false, 100, 100, -4, 0, 0},
      {"bottom reaches 260: flies up", 200, 260 - h, 3, 0, 0, false, 203, 260 - h, 0, -10, 3},
      {"drift takes the bottom to 260", 200, 258 - h, 3, 0, 0, true, 203, 258 - h, 0, -10, 3},
      {"bottom short of 260", 200, 259 - h, 3, 0, 0, false, 203, 259 - h, 3, 0, 0},
      {"climbing", 200, 20, 0, -10, 3, false, 200, 10, 0, -10, 3},
      {"above 5: the climb is over", 200, 14, 0, -10, 3, false, 200, 14, 3, 0, 3},
      {"y 5 still climbs", 200, 15, 0, -10, 3, false, 200, 5, 0, -10, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BOSS->x_step = static_cast<int16_t>(c.x_step);
    BOSS->y_step = static_cast<int16_t>(c.y_step);
    BOSS->aux_int2 = static_cast<int16_t>(c.put_aside);
    // Settles whether the body drifts down by 2 in this step.
    FORCE_CHANCE(12, c.drift);
    int x, y;
    Move(c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.new_x);
    // A step that would pass a limit in y is not taken. A climb from 14 would reach 4, above 5, so
    // y stays 14; a drift to the low point likewise leaves y at 258 - h.
    EXPECT_EQ(y, c.new_y);
    EXPECT_EQ(BOSS->x_step, c.new_x_step);
    EXPECT_EQ(BOSS->y_step, c.new_y_step);
    EXPECT_EQ(BOSS->aux_int2, c.new_put_aside);
  }
}

TEST_F(MvdoBossTest, FreezeHoldsTheLivingBossOnly) {
  BALLS_FROZEN = 1;
  int x, y;
  Move(200, 100, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  BOSS->aux_int3 = 1;  // beaten: it sinks all the same
  BOSS->x_step = 1;
  BOSS->y_step = 1;
  Move(200, 100, &x, &y);
  // Only y is checked, because a beaten body's x also gets a random jitter.
  EXPECT_EQ(y, 101);
}

TEST_F(MvdoBossTest, BeatenBossDriftsAwayFromTheMiddle) {
  const struct {
    int x;
    int ego_x;  // on the side it drifts to, so a turn toward Tibbo keeps the direction
    int x_step;
  } cases[] = {{319, 500, 1}, {320, 100, -1}, {150, 500, 1}, {450, 100, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // A beaten boss counts no more hits, so each case needs a new round and a new boss.
    FreshRound(7);
    BOSS_ROUND = 1;
    BOSS2_INIT();
    BOSS->put_at_mapxy(static_cast<unsigned>(c.x), 100, 0);
    EGO->put_at_mapxy(static_cast<unsigned>(c.ego_x), static_cast<unsigned>(EGO->y), 0);
    BOSS->aux_int1 = 10;
    Hit();
    ASSERT_EQ(BOSS->aux_int3, 1);
    // Below x 320 the step becomes 1, and from 320 on it becomes -1.
    EXPECT_EQ(BOSS->x_step, c.x_step);
  }
}

TEST_F(MvdoBossTest, BeatenBossSinksWithAJitterUntilTheRoundIsDone) {
  const int w = BOSS->width;
  // Marks the boss beaten without the eleventh hit, so no explosion or score comes into it.
  BOSS->aux_int3 = 1;
  const struct {
    const char* what;
    int x, y, x_step;
    // The round ends when the new y plus 50 reaches 310: 258 + 1 + 50 = 309 is short of it, and
    // 259 + 1 + 50 = 310 is enough.
    bool done;
    int new_x_step;
  } cases[] = {
      {"y + 50 short of 310", 300, 258, 1, false, 1},
      {"y + 50 reaches 310", 300, 259, 1, true, 1},
      {"the patrol band still turns it", 500 - w, 100, 1, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ROOM_DONE = 0;
    BOSS->x_step = static_cast<int16_t>(c.x_step);
    BOSS->y_step = 1;
    int x, y;
    Move(c.x, c.y, &x, &y);
    EXPECT_EQ(ROOM_DONE, c.done ? 1 : 0);
    EXPECT_EQ(y, c.y + 1);
    // The jitter adds from -1 to 2 to the stepped x, so a range is checked and not one value.
    EXPECT_GE(x, c.x + c.x_step - 1);
    EXPECT_LE(x, c.x + c.x_step + 2);
    EXPECT_EQ(BOSS->x_step, c.new_x_step);
  }
  // The round is done: the body stays where it is.
  ROOM_DONE = 1;
  int x, y;
  Move(300, 270, &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 270);
}

TEST_F(MvdoBossTest, TheSunkBossAndItsExplosionsLeaveTheStatusBarAlone) {
  for (int hit = 0; hit < 11; ++hit) Hit();
  ASSERT_EQ(BOSS->aux_int3, 1);
  // Where the round ends: the top 50 half-pixels above the floor line, the body reaching below it.
  BOSS->put_at_mapxy(300, FLOOR_Y - 50, 0);
  // If the body did not reach below the line, the test would pass without proving anything.
  ASSERT_GT(BOSS->y + BOSS->height, FLOOR_Y);
  constexpr uint8_t MARK = 0x5A;
  // Positions are in half-pixels and screen rows in whole pixels, hence the halving.
  constexpr int FLOOR_ROW = FLOOR_Y / 2;
  // The shown page changes from frame to frame, so all three pages get the mark before the first
  // pass.
  for (int page = 0; page < 3; ++page)
    FILLRECTANGLEX(0, FLOOR_ROW, 320, 200, PAGE_OFFSETS[page], MARK);
  for (int frame = 0; frame < 60; ++frame) {
    CastPass();
    for (int y = FLOOR_ROW; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(READPIXELX(x, y, PAGE_OFFSETS[DISPLAYED_PAGE]), MARK)
            << "frame " << frame << " at " << x << "," << y;
  }
  EXPECT_EQ(ROOM_DONE, 1);
  // Above the line the body is drawn as ever (the explosions taken away, which draw over it).
  for (actor* blue : WITH_DOIT(BLU_EXP_DOIT)) GAME_CAST->remove(blue);
  // Draws one more frame without the explosions, so that the page holds the body alone above the
  // line.
  CastPass();
  const MaskedImage* cel = BOSS->cels[BOSS->cur_cel];
  int drawn = 0;
  for (int y = BOSS->shifty; y < FLOOR_ROW; ++y)
    for (int x = 0; x < cel->wide; ++x) {
      const uint8_t pixel = cel->sprite_data[(y - BOSS->shifty) * cel->wide + x];
      // Pixel 0 is transparent and shows whatever lies behind it, so it cannot be compared.
      if (pixel == 0) continue;
      ++drawn;
      EXPECT_EQ(READPIXELX(BOSS->shiftx + x, y, PAGE_OFFSETS[DISPLAYED_PAGE]), pixel);
    }
  // Makes sure that the loops really compared some pixels.
  EXPECT_GT(drawn, 0);
}

TEST_F(MvdoBossTest, BlueExplosionOnItsLastCelStartsTheNextRoundTheBoss) {
  actor* blue = GAME_CAST->add(BLU_EXP_DOIT, nullptr, 1);
  blue->init(0, 0, 2, "blu_exp.l", 2, TYPE_DECOR);
  blue->put_at_mapxy(100, 100, 0);
  // The next line takes 2 from max_cel and stores the result in a byte, so there must be at least
  // two cels.
  ASSERT_GT(blue->max_cel, 1);
  blue->cur_cel = static_cast<uint8_t>(blue->max_cel - 2);
  BLU_EXP_DOIT(blue);
  EXPECT_EQ(blue->signal.deleting, 0);
  // One cel before the last, nothing happens yet: the explosion stays and no new one is added.
  EXPECT_EQ(WITH_DOIT(BLU_EXP_DOIT).size(), 1u);
  // A start where the two numbers differ, so that y and x cannot be mixed up.
  uint16_t first = 0, second = 0;
  // The counter is wider than 16 bits because a 16-bit one would wrap to zero and never reach
  // 65536. The loop stops at the first start whose two draws differ modulo 40.
  for (uint32_t last = 0; last < 65536; ++last) {
    first = NEXT_RAND(static_cast<uint16_t>(last));
    second = NEXT_RAND(first, 1);
    if (first % 40 != second % 40) {
      LAST_RAND = static_cast<uint16_t>(last);
      break;
    }
  }
  ASSERT_NE(first % 40, second % 40);
  blue->cur_cel = static_cast<uint8_t>(blue->max_cel - 1);
  BLU_EXP_DOIT(blue);
  EXPECT_EQ(blue->signal.deleting, 1);
  actor* next = ACT;
  ASSERT_NE(next, blue);
  EXPECT_EQ(next->my_doit, BLU_EXP_DOIT);
  EXPECT_EQ(NAME(next), "blu_exp.l");
  // The first draw places y and the second x, each from 20 before the boss's own position to 19
  // after it. Swapping the two draws in BLU_EXP_DOIT would fail here.
  EXPECT_EQ(next->y, BOSS->y - 20 + first % 40);
  EXPECT_EQ(next->x, BOSS->x - 20 + second % 40);
  EXPECT_EQ(next->cycler, 1);
  EXPECT_EQ(next->cycle_speed, 2);
}
