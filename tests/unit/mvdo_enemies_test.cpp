// mvdo_enemies_test.cpp -- the behaviours of the power-ups, pods, fireballs and the shield:
// expiry on the floor, what each kind gives on the floor and in a jump, the bomb, the blast, a
// freeze or shield taken again, the shield's life, the pod's stun, destruction, freeze and
// homing, and the fireball. Owns nothing; the game fixture gives a fresh round with Tibbo
// standing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "planar.h"

namespace {

// Indexed by the power-up's kind, so the order must match the PUP_ values. The plain 9 used in
// some tests picks pu_diam2.l.
const char* const PUP_LOOP_OF_KIND[11] = {
    "pu_stop.l", "pu_multi.l", "pu_tnt.l",   "pu_cross.l", "pu_shld.l",  "pu_snot.l",
    "pu_5000.l", "pu_bomb.l",  "pu_diam1.l", "pu_diam2.l", "pu_diam4.l",
};

// A power-up of this kind at (x, y), set up as ADD_PUP sets it up, counted in PUP_COUNT.
actor* MAKE_PUP(int kind, int x, int y) {
  actor* pup = GAME_CAST->add(PUP_DOIT, PUP_MOVER, 1);
  pup->init(0, 1, 2, PUP_LOOP_OF_KIND[kind], 2, TYPE_PUP);
  pup->aux_int1 = static_cast<int16_t>(kind);
  // The bomb alone keeps its cycler; the other kinds are held from cycling here.
  if (kind != PUP_BOMB) pup->signal.no_cycler = 1;
  pup->make_fast_actor();
  // A loop with a single cel has nothing to cycle through.
  if (pup->max_cel > 1) pup->set_cycle(1, 4);
  pup->put_at_mapxy(static_cast<unsigned>(x), static_cast<unsigned>(y), 0);
  // PUP_DOIT takes one off when the power-up goes, so leaving this out would upset every later
  // check of PUP_COUNT.
  ++PUP_COUNT;
  return pup;
}

}  // namespace

// Both helpers hand back actors that belong to the cast, so a test must not free them.
class MvdoEnemiesTest : public GameFixture {
 protected:
  // A power-up of this kind put where it touches Tibbo.
  actor* PupOnTibbo(int kind) {
    actor* pup = MAKE_PUP(kind, 100, 100);
    // EXPECT is used because ASSERT returns without a value, which a function returning a pointer
    // cannot do.
    EXPECT_TRUE(PLACE_TOUCHING(pup, EGO));
    return pup;
  }
  // A pod as the stage routine sends it, at (x, y) (the cap is raised for it).
  actor* Pod(int x, int y) {
    // One more than the enemies already out, so ADD_ALIEN has room however many a test has added.
    // The cap stays raised afterwards.
    MAX_ALIEN = static_cast<uint8_t>(ALIEN_COUNT + 1);
    ADD_ALIEN(ALIEN_POD, x, y, 0);
    // ADD_ALIEN leaves the new actor in ACT, which has to be read before anything else is added.
    return ACT;
  }
};

// ---- Power-ups ---------------------------------------------------------------------------------

TEST_F(MvdoEnemiesTest, PowerUpTouchedInTheFrameItExpiresIsNotCollected) {
  const struct {
    // Frames already spent on the floor. At 119 the touch still pays 800 points; at 120 the time
    // runs out first and the touch gives nothing.
    int16_t lain;
    bool collected;
  } cases[] = {{119, true}, {120, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lain);
    SCORE = 0;
    PUP_COUNT = 0;
    actor* pup = PupOnTibbo(PUP_DIAM1);
    // Marks the power-up as lying on the floor, where aux_int2 counts its time.
    pup->signal.aux1 = 1;
    pup->aux_int2 = c.lain;
    PUP_DOIT(pup);
    EXPECT_EQ(pup->signal.deleting, 1);
    EXPECT_EQ(PUP_COUNT, 0);  // counted off once either way
    EXPECT_EQ(SCORE, c.collected ? 800u : 0u);
  }
}

TEST_F(MvdoEnemiesTest, PowerUpOnTheFloorGoesInTheFrameAfterItsHundredAndTwentieth) {
  actor* pup = MAKE_PUP(9, 100, 0);
  pup->put_at_mapxy(100, static_cast<unsigned>(FLOOR_Y - pup->height), 0);
  // It starts with its bottom on the floor line, lasts through 121 passes and goes in the next
  // one.
  for (int frame = 1; frame <= 121; ++frame) {
    CastPass();
    ASSERT_EQ(pup->signal.deleting, 0) << frame;
  }
  EXPECT_EQ(pup->y + pup->height, FLOOR_Y);
  EXPECT_EQ(pup->y_step, 0);
  CastPass();
  EXPECT_EQ(pup->signal.deleting, 1);
  EXPECT_EQ(PUP_COUNT, 0);
}

TEST_F(MvdoEnemiesTest, PowerUpFallsTwoHalfPixelsAFrame) {
  actor* pup = MAKE_PUP(9, 100, 100);
  CastPass();
  // The fall is steady, so two passes are checked: 100, 102, 104.
  EXPECT_EQ(pup->y, 102);
  CastPass();
  EXPECT_EQ(pup->y, 104);
}

TEST_F(MvdoEnemiesTest, PointsOnTheFloorAndInAJump) {
  const struct {
    int kind;
    bool jump;
    // A jump doubles the points of the kinds that pay on the floor, such as 800 to 1600. The large
    // gloopet and the extra shots pay nothing on the floor and 1600 in a jump.
    uint32_t points;
  } cases[] = {{PUP_5000, false, 2500}, {PUP_5000, true, 5000},  {PUP_DIAM1, false, 800},
               {PUP_DIAM1, true, 1600}, {PUP_DIAM2, false, 400}, {PUP_DIAM2, true, 800},
               {PUP_DIAM4, false, 200}, {PUP_DIAM4, true, 400},  {PUP_SNOT, false, 0},
               {PUP_SNOT, true, 1600},  {PUP_MULTI, false, 0},   {PUP_MULTI, true, 1600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << (c.jump ? " jump" : " floor"));
    // The score is compared as a total, so every case starts from a new round.
    FreshRound(0);
    EGO->position = c.jump ? POSTURE_JUMPING : POSTURE_STANDING;
    actor* pup = PupOnTibbo(c.kind);
    PUP_DOIT(pup);
    EXPECT_EQ(pup->signal.deleting, 1);
    EXPECT_EQ(PUP_COUNT, 0);
    EXPECT_EQ(SCORE, c.points);
    // Without points no figure is added, and ACT would be some other actor.
    if (c.points != 0) {
      // The figure rises from where the power-up lay.
      EXPECT_EQ(ACT->my_doit, FLYING_SCORE_DOIT);
      EXPECT_EQ(ACT->x, pup->x);
      EXPECT_EQ(ACT->y, pup->y);
    }
  }
}

TEST_F(MvdoEnemiesTest, EachKindsGainOnTheFloorAndInAJump) {
  const struct {
    const char* what;
    int kind;
    bool jump;
    // The checks capture nothing and read the game's globals, so each must be called after its own
    // PUP_DOIT and before the next fresh round.
    std::function<void()> check;
  } cases[] = {
      {"freeze", PUP_FREEZE, false,
       [] {
         EXPECT_EQ(BALLS_FROZEN, 1);
         // The count starts below zero, and further below for a longer freeze: -100 on the floor
         // and -200 in a jump.
         EXPECT_EQ(FROZEN_COUNT, -100);
       }},
      {"freeze in a jump", PUP_FREEZE, true, [] { EXPECT_EQ(FROZEN_COUNT, -200); }},
      {"more shots", PUP_MULTI, false, [] { EXPECT_EQ(MAX_SHOT, 3); }},
      {"more shots in a jump", PUP_MULTI, true, [] { EXPECT_EQ(MAX_SHOT, 6); }},
      {"shield", PUP_SHIELD, false,
       [] {
         EXPECT_EQ(SHLD_ON, 1);
         EXPECT_EQ(SHLD_COUNT, 360);
       }},
      {"shield in a jump", PUP_SHIELD, true, [] { EXPECT_EQ(SHLD_COUNT, 480); }},
      {"large gloopet", PUP_SNOT, false, [] { EXPECT_EQ(SNOT_SHOT, 1); }},
      {"extra player", PUP_CROSS, false, [] { EXPECT_EQ(MEN, 3); }},
      {"two extra players in a jump", PUP_CROSS, true, [] { EXPECT_EQ(MEN, 4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRound(0);
    EGO->position = c.jump ? POSTURE_JUMPING : POSTURE_STANDING;
    PUP_DOIT(PupOnTibbo(c.kind));
    c.check();
    EXPECT_EQ(PUP_COUNT, 0);
  }
}

TEST_F(MvdoEnemiesTest, ExtraPlayerTakesBackEverythingGainedFromPowerUps) {
  // Each gain is switched on by hand first, so that a check below fails if the extra player leaves
  // that one untouched.
  SNOT_SHOT = 1;
  BALLS_FROZEN = 1;
  FROZEN_COUNT = 200;
  SHOW_STOP_FLAG();  // the slow-down's warning
  SHLD_ON = 1;
  SHLD_COUNT = 100;
  MAX_SHOT = 6;
  EGO_SPEED = 3;
  PUP_DOIT(PupOnTibbo(PUP_CROSS));
  EXPECT_EQ(MEN, 3);
  EXPECT_EQ(SNOT_SHOT, 0);
  EXPECT_EQ(BALLS_FROZEN, 0);
  EXPECT_EQ(STOP_FLAG_ON, 0);  // its icon goes with it
  EXPECT_EQ(SHLD_ON, 0);
  EXPECT_EQ(SHLD_COUNT, 0);
  EXPECT_EQ(MAX_SHOT, 1);
  // The walking speed goes back from 3 to 6 along with the rest.
  EXPECT_EQ(EGO_SPEED, 6);
}

TEST_F(MvdoEnemiesTest, AShieldEndingInASlowDownsWarningLeavesTheStopIconShowing) {
  BALLS_FROZEN = 1;
  FROZEN_COUNT = 200;
  SHOW_STOP_FLAG();
  // Now two effects run at once, each with its own icon flag. Ending the shield may clear only its
  // own.
  ADD_SHLD();
  SHLD_COUNT = 0;  // its last frame
  CastPass();
  EXPECT_EQ(SHLD_ON, 0);
  EXPECT_EQ(SHIELD_FLAG_ON, 0);
  EXPECT_EQ(STOP_FLAG_ON, 1);
  // The icon on the screen should match the first cel of the power-up's own loop, so that cel
  // serves as the pattern.
  const MaskedImage* cel = THE_PRELOADS->find("pu_stop.l")->cels[0];
  int opaque = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t pixel = cel->sprite_data[y * cel->wide + x];
      // Transparent pixels show the background, so only the opaque ones are compared.
      if (pixel == 0) continue;
      ++opaque;
      ASSERT_EQ(READPIXELX(190 + x, 166 + y, PAGE_OFFSETS[0]), pixel) << x << "," << y;
    }
  // Guards against a pattern without opaque pixels, with which the loop would check nothing.
  EXPECT_GT(opaque, 0);
}

TEST_F(MvdoEnemiesTest, FreezeTakenDuringAFreezeStartsOver) {
  BALLS_FROZEN = 1;
  FROZEN_COUNT = 200;
  STOP_FLAG_ON = 1;
  PUP_DOIT(PupOnTibbo(PUP_FREEZE));
  EXPECT_EQ(BALLS_FROZEN, 1);
  // The count is set anew and not added to: 200 becomes -100, the same start as a first freeze.
  EXPECT_EQ(FROZEN_COUNT, -100);
  EXPECT_EQ(STOP_FLAG_ON, 0);  // the icon goes until the end comes near again
}

TEST_F(MvdoEnemiesTest, BombCannotBeTakenAndExplodesWhenItsTimeIsUp) {
  actor* bomb = PupOnTibbo(PUP_BOMB);
  // Touching Tibbo does nothing here: the bomb stays, is still counted and pays no points.
  PUP_DOIT(bomb);
  EXPECT_EQ(bomb->signal.deleting, 0);
  EXPECT_EQ(PUP_COUNT, 1);
  EXPECT_EQ(SCORE, 0u);
  EXPECT_EQ(COUNT_WITH_MOVER(EXP_MOVER), 0);
  bomb->put_at_mapxy(300, static_cast<unsigned>(FLOOR_Y - bomb->height), 0);
  // Puts the bomb at the end of its time on the floor, so that the next call sets it off.
  bomb->signal.aux1 = 1;
  bomb->aux_int2 = 120;
  PUP_DOIT(bomb);
  EXPECT_EQ(bomb->signal.deleting, 1);
  EXPECT_EQ(PUP_COUNT, 0);
  ASSERT_EQ(COUNT_WITH_MOVER(EXP_MOVER), 1);
  EXPECT_EQ(ACT->y + ACT->height, FLOOR_Y);
  // The explosion is centred on the bomb. With widths of 40 and 24, for example, it would start
  // (40 - 24) / 2 = 8 to the left, at 292.
  EXPECT_EQ(ACT->x, 300 - (ACT->width - bomb->width) / 2);
}

TEST_F(MvdoEnemiesTest, BlastMarksBallsAndEnemiesAndTheBossAndBreaksBallsWithoutPoints) {
  actor* ball1 = ADD_BALL(100, 50, 2, 0, 2);
  actor* ball2 = ADD_BALL(400, 50, 2, 0, 1);
  actor* pod = Pod(200, 2);
  actor* other_pup = MAKE_PUP(9, 500, 50);
  BOSS_ROUND = 1;
  // This boss has no behaviour of its own, so nothing takes the hit flag away before it is
  // checked. Its loop is borrowed from the pod.
  BOSS = GAME_CAST->add(nullptr, nullptr, 1);
  BOSS->init(0, 0, 2, "pod.l", 2, TYPE_BOSS);
  BOSS->put_at_mapxy(300, 20, 0);
  actor* blast = PupOnTibbo(PUP_BLAST);
  PUP_DOIT(blast);
  // The blast only marks the balls and enemies through aux2. The balls break when their own turn
  // comes in the cast pass below.
  EXPECT_EQ(ball1->signal.aux2, 1);
  EXPECT_EQ(ball2->signal.aux2, 1);
  EXPECT_EQ(pod->signal.aux2, 1);
  EXPECT_EQ(other_pup->signal.aux2, 0);
  // The boss gets an ordinary hit in place of the aux2 mark.
  EXPECT_EQ(BOSS->signal.hit, 1);
  EXPECT_EQ(blast->signal.deleting, 1);
  CastPass();
  EXPECT_EQ(ball1->signal.deleting, 1);
  EXPECT_EQ(ball2->signal.deleting, 1);
  EXPECT_EQ(pod->signal.deleting, 0);  // pods pay no heed to it
  EXPECT_EQ(SCORE, 0u);
  EXPECT_EQ(BALL_COUNT, 2);  // the small ball's two halves
}

// ---- Shield -------------------------------------------------------------------------------------

TEST_F(MvdoEnemiesTest, SecondShieldRenewsTheCountWithoutASecondShield) {
  PUP_DOIT(PupOnTibbo(PUP_SHIELD));
  ASSERT_EQ(WITH_DOIT(SHLD_DOIT).size(), 1u);
  // A count of 40 tells renewing from adding: the jump's 480 must replace it, where adding would
  // give 520.
  SHLD_COUNT = 40;
  SHIELD_FLAG_ON = 1;  // its warning is showing
  EGO->position = POSTURE_JUMPING;
  PUP_DOIT(PupOnTibbo(PUP_SHIELD));
  EXPECT_EQ(WITH_DOIT(SHLD_DOIT).size(), 1u);
  EXPECT_EQ(SHLD_COUNT, 480);
  EXPECT_EQ(SHLD_ON, 1);
  EXPECT_EQ(SHIELD_FLAG_ON, 0);
}

TEST_F(MvdoEnemiesTest, ShieldLasts361Or481FramesAndWarnsInItsLast150) {
  const struct {
    uint8_t position;
    // One frame more than the count the shield starts with, 360 or 480, because the frame at zero
    // is still part of its life.
    int frames;
  } cases[] = {{POSTURE_STANDING, 361}, {POSTURE_JUMPING, 481}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    FreshRound(0);
    EGO->position = c.position;
    ADD_SHLD();
    // ADD_SHLD looks at the posture only when the shield is made, so Tibbo can stand again without
    // changing its length.
    EGO->position = POSTURE_STANDING;
    actor* shield = ACT;
    int warned = 0, ended = 0;
    // Runs one frame past the expected end, so that a shield lasting too long is noticed too.
    for (int frame = 1; frame <= c.frames + 1 && !ended; ++frame) {
      CastPass();
      EXPECT_EQ(SHLD_ON, shield->signal.deleting ? 0 : 1);
      if (!warned && SHIELD_FLAG_ON) warned = frame;
      if (shield->signal.deleting) ended = frame;
    }
    EXPECT_EQ(ended, c.frames);
    // The warning frames include the first and the last: for 361 frames it starts in frame 212,
    // and 212 to 361 makes 150.
    EXPECT_EQ(warned, c.frames - 149);
    EXPECT_EQ(SHIELD_FLAG_ON, 0);
  }
}

TEST_F(MvdoEnemiesTest, ShieldFollowsTibboInsideTheField) {
  ADD_SHLD();
  actor* shield = ACT;
  const int w = shield->width;
  const struct {
    int ego_x;
    // The shield sits 1 to the left of Tibbo, held between 0 and 640 - w so that it stays inside
    // the field on both sides.
    int x;
  } cases[] = {{100, 99}, {1, 0}, {0, 0}, {641 - w, 640 - w}, {630, 640 - w}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ego_x);
    EGO->put_at_mapxy(static_cast<unsigned>(c.ego_x), static_cast<unsigned>(EGO->y), 0);
    shield->y_step = -1;
    // These starting values play no part in the result: x comes from Tibbo, and y from the
    // shield's own y plus its step.
    int x = 5, y = 5;
    SHLD_MOVER(shield, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, shield->y - 1);
  }
  // It drifts up while it hangs low and down while it rides high.
  shield->put_at_mapxy(static_cast<unsigned>(shield->x), static_cast<unsigned>(EGO->y + 20), 0);
  SHLD_DOIT(shield);
  EXPECT_EQ(shield->y_step, -1);
  shield->put_at_mapxy(static_cast<unsigned>(shield->x), static_cast<unsigned>(EGO->y - 20), 0);
  SHLD_DOIT(shield);
  EXPECT_EQ(shield->y_step, 1);
}

// ---- Pods and fireballs -----------------------------------------------------------------------

TEST_F(MvdoEnemiesTest, PodStunnedHangsFor45FramesThenResumesAndIsStunnedAgain) {
  actor* pod = Pod(300, 2);
  ASSERT_EQ(ALIEN_COUNT, 1);
  CastPass();
  pod->signal.hit = 1;
  // Taken before the stun begins, so both must stay the same through all 45 passes.
  const int x = pod->x, y = pod->y;
  for (int frame = 1; frame <= 45; ++frame) {
    CastPass();
    ASSERT_EQ(pod->x, x) << frame;
    ASSERT_EQ(pod->y, y) << frame;
  }
  EXPECT_EQ(pod->aux_int2, 0);
  EXPECT_EQ(pod->signal.hit, 0);
  CastPass();
  EXPECT_EQ(pod->y, y + 1);  // on its way again
  pod->signal.hit = 1;       // struck after the stun: stunned again
  CastPass();
  EXPECT_EQ(pod->signal.deleting, 0);
  // The pass that takes the hit is already the first of the 45 frames, so 44 are left after it.
  EXPECT_EQ(pod->aux_int2, 44);
  EXPECT_EQ(ALIEN_COUNT, 1);
  EXPECT_EQ(SCORE, 0u);
}

TEST_F(MvdoEnemiesTest, PodStruckWhileStunnedIsDestroyedFor1600) {
  actor* pod = Pod(300, 100);
  // A count above zero means stunned, and a hit in that state destroys the pod.
  pod->aux_int2 = 20;
  pod->signal.hit = 1;
  POD_DOIT(pod);
  EXPECT_EQ(pod->signal.deleting, 1);
  EXPECT_EQ(pod->signal.hit, 0);
  EXPECT_EQ(ALIEN_COUNT, 0);
  EXPECT_EQ(SCORE, 1600u);
  EXPECT_EQ(ACT->my_doit, FLYING_SCORE_DOIT);
  // The figure rises from the pod's x plus shiftw, 10 above its top, not from its corner as with a
  // power-up.
  EXPECT_EQ(ACT->x, pod->x + pod->shiftw);
  EXPECT_EQ(ACT->y, pod->y - 10);
  EXPECT_EQ(COUNT_WITH_MOVER(EXP_MOVER), 0);  // no explosion in the air
}

TEST_F(MvdoEnemiesTest, PodAndFireballExplodeOnTheFloorAndAreCountedOffOnce) {
  const struct {
    const char* what;
    int fireball;
    // Where the bottom edge is put: 308 is still in the air and 309 is past the line.
    int bottom;
    bool stunned_and_struck;
    bool explodes;
  } cases[] = {
      {"pod above the line", 0, 308, false, false},
      {"pod past the line", 0, 309, false, true},
      // Struck while stunned in the frame it reaches the floor: gone once, no points.
      {"stunned pod struck on the floor", 0, 309, true, true},
      {"fireball above the line", 1, 308, false, false},
      {"fireball past the line", 1, 309, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRound(0);
    // The cap is set after FreshRound so that the new round cannot put its own value in its place.
    MAX_ALIEN = 2;
    ADD_ALIEN(c.fireball ? ALIEN_FIREBALL : ALIEN_POD, 300, 100, 0);
    actor* enemy = ACT;
    enemy->put_at_mapxy(300, static_cast<unsigned>(c.bottom - enemy->height), 0);
    if (c.stunned_and_struck) {
      enemy->aux_int2 = 10;
      enemy->signal.hit = 1;
    }
    // Called through the actor's own pointer, so the same line serves pods and fireballs.
    enemy->my_doit(enemy);
    EXPECT_EQ(enemy->signal.deleting, c.explodes ? 1 : 0);
    // The floor and the second hit would each remove the stunned pod. A second counting off would
    // take the count below zero.
    EXPECT_EQ(ALIEN_COUNT, c.explodes ? 0 : 1);
    EXPECT_EQ(COUNT_WITH_MOVER(EXP_MOVER), c.explodes ? 1 : 0);
    EXPECT_EQ(SCORE, 0u);
  }
}

TEST_F(MvdoEnemiesTest, FreezeStopsPodsAndTheirStunButNotFireballs) {
  actor* pod = Pod(300, 50);
  // The first Pod raised the cap to 1, which would leave no room for the fireball.
  MAX_ALIEN = 2;
  ADD_ALIEN(ALIEN_FIREBALL, 100, 50, 0);
  actor* fireball = ACT;
  ASSERT_EQ(fireball->my_doit, FIREBALL_DOIT);
  actor* stunned = Pod(500, 50);
  stunned->aux_int2 = 10;
  BALLS_FROZEN = 1;
  CastPass();
  EXPECT_EQ(pod->x, 300);
  EXPECT_EQ(pod->y, 50);
  // The stun is held as well, so it has its full 10 frames left after the freeze.
  EXPECT_EQ(stunned->aux_int2, 10);
  // The fireball keeps falling by 4 a frame.
  EXPECT_EQ(fireball->y, 54);
}

TEST_F(MvdoEnemiesTest, PodHomesOnWhereTibboStoodInHardRoundsAndFollowsHimInEasyOnes) {
  actor* pod = Pod(300, 50);
  const struct {
    uint8_t difficulty;
    int ego_x;
    int16_t first_ego_x;
    // The sideways step is 2 below difficulty 150 and 1 from there on. Up to 100 the target is
    // where Tibbo is now; above that it is the x kept in aux_int1. The pod goes right when the
    // target plus 10 is at least its own x: 290 + 10 = 300 gives 2, 289 + 10 = 299 gives -2.
    int dx;
  } cases[] = {
      {100, 100, 500, -2},  // follows him now
      {101, 100, 500, 2},   // aims where he stood
      {149, 100, 500, 2},
      {150, 100, 500, 1},  // slower
      {250, 100, 100, -1},
      {50, 290, 0, 2},  // the pod swings round 10 half-pixels right of the target
      {50, 289, 0, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.difficulty} << " " << c.ego_x);
    ROUND_DIFFICULTY = c.difficulty;
    EGO->put_at_mapxy(static_cast<unsigned>(c.ego_x), static_cast<unsigned>(EGO->y), 0);
    pod->aux_int1 = c.first_ego_x;
    int x = pod->x, y = pod->y;
    // The mover writes to the two locals and leaves the pod at 300, 50, so one pod serves all the
    // cases.
    POD_MOVER(pod, &x, &y);
    EXPECT_EQ(x, 300 + c.dx);
    EXPECT_EQ(y, 51);
  }
}

TEST_F(MvdoEnemiesTest, FireballHurtsOnContactAndShrugsOffShots) {
  ADD_ALIEN(ALIEN_FIREBALL, 100, 50, 0);
  actor* fireball = ACT;
  ASSERT_EQ(fireball->my_doit, FIREBALL_DOIT);
  fireball->signal.hit = 1;
  FIREBALL_DOIT(fireball);
  // A shot leaves the fireball in place, where the same flag would have stunned a pod.
  EXPECT_EQ(fireball->signal.deleting, 0);
  // Checked before the two touch, so that the hurt below can come only from the contact.
  EXPECT_EQ(EGO->signal.hit, 0);
  ASSERT_TRUE(PLACE_TOUCHING(fireball, EGO));
  FIREBALL_DOIT(fireball);
  EXPECT_EQ(EGO->signal.hit, 1);
}

TEST_F(MvdoEnemiesTest, PodDoesNotHurtByTouching) {
  actor* pod = Pod(100, 50);
  ASSERT_TRUE(PLACE_TOUCHING(pod, EGO));
  // Past the floor line the pod would explode, and the test would no longer be about touching.
  ASSERT_LE(pod->y + pod->height, 308);
  POD_DOIT(pod);
  EXPECT_EQ(EGO->signal.hit, 0);
  EXPECT_EQ(NAME(pod), "pod.l");
}
