// mvdo_player_test.cpp -- the behaviours of Tibbo, the shots, the balls, the flying scores, the
// floor explosions and the hit sparks: the jump, running and the edges, shots leaving the field
// and what they strike, balls at the walls, ceiling and floor and while frozen, breaking, the
// jump-over bonus and the short-lived effects. Owns nothing; the game fixture gives a fresh
// round with Tibbo standing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// An actor of the cast with this loop and type at (x, y), nothing else set up.
actor* MAKE(actor_doit doit, actor_mover mover, const char* loop_name, unsigned char type, int x,
            int y, unsigned char priority = 1) {
  // The loop name and type are the caller's choice, and a null doit or mover gives a passive actor
  // that serves as a target or as a cause. Steps stay 0, so it does not drift during a pass.
  actor* a = GAME_CAST->add(doit, mover, priority);
  a->init(0, 0, 2, loop_name, 2, type);
  a->put_at_mapxy(static_cast<unsigned>(x), static_cast<unsigned>(y), 0);
  return a;
}

// A shot as the firing code makes it, at (x, y).
actor* MAKE_SHOT(int x, int y) {
  // Counts itself in SHOT_COUNT by hand, because SHOT_DOIT takes one off when the shot ends;
  // without that, the counts the tests compare would be one too low. The y step of -8 carries a
  // shot from y 8 to y 0 in one pass.
  actor* shot = GAME_CAST->add(SHOT_DOIT, nullptr, 0);
  shot->init(0, -8, 2, "shot.l", 2, TYPE_SHOT);
  shot->set_cycle(0, 0);
  shot->make_fast_actor();
  shot->put_at_mapxy(static_cast<unsigned>(x), static_cast<unsigned>(y), 0);
  ++SHOT_COUNT;
  return shot;
}

}  // namespace

class MvdoPlayerTest : public GameFixture {};

// ---- Tibbo -------------------------------------------------------------------------------------

TEST_F(MvdoPlayerTest, JumpClimbs36LandsOnItsTwentyFifthStepWhereItTookOffAndThenStands) {
  // The listed steps climb 36 pixels in eleven frames and fall 34 in the last eleven, so after 24
  // passes Tibbo is still 2 pixels above the floor. The 25th step must cover those 2 and stop
  // exactly at y0, not overshoot by its full length.
  const int h = EGO->height;
  const int y0 = FLOOR_Y - h;
  ASSERT_EQ(EGO->y, y0);
  EGO->position = POSTURE_JUMPING;
  EGO->y_step = -20;
  // The climb of eleven frames, two frames hanging, then the fall.
  const std::vector<int> steps = {-6, -5, -5, -4, -4, -3, -3, -2, -2, -1, -1, 0,
                                  0,  1,  1,  2,  2,  3,  3,  4,  4,  4,  5,  5};
  int top = y0;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const int before = EGO->y;
    CastPass();
    EXPECT_EQ(EGO->y - before, steps[i]);
    EXPECT_EQ(EGO->signal.aux1, 0);
    EXPECT_EQ(EGO->position, POSTURE_JUMPING);
    if (EGO->y < top) top = EGO->y;
  }
  EXPECT_EQ(y0 - top, 36);
  CastPass();  // the 25th step lands
  EXPECT_EQ(EGO->y, y0);
  EXPECT_EQ(EGO->signal.aux1, 1);
  EXPECT_EQ(EGO->y_step, 0);
  // Landing and standing take two passes: the landing pass raises signal.aux1, and the next one
  // answers it by clearing the flag and changing the posture. Merging the two would break the
  // checks on both sides of this call.
  CastPass();  // and the next frame stands in the shooting pose
  EXPECT_EQ(EGO->signal.aux1, 0);
  EXPECT_EQ(EGO->position, POSTURE_STANDING);
  EXPECT_EQ(EGO->x_step, 0);
  EXPECT_EQ(EGO->y_step, 0);
  EXPECT_EQ(EGO->y, y0);
  EXPECT_EQ(NAME(EGO), "kidshoot.l");
}

TEST_F(MvdoPlayerTest, RunGainsOneHalfPixelPerFrameUpToTheTopSpeed) {
  for (int start : {1, -1}) {
    SCOPED_TRACE(start);
    // EGO_DOIT is called directly, so the speed changes while no movement step runs. From 1 the
    // seven calls give 2, 3, 4, 5, 6, 6, 6, and from -1 the same values negated.
    EGO->x_step = static_cast<int16_t>(start);
    std::vector<int> speeds;
    for (int i = 0; i < 7; ++i) {
      EGO_DOIT(EGO);
      speeds.push_back(EGO->x_step);
    }
    EXPECT_EQ(speeds, (std::vector<int>{2 * start, 3 * start, 4 * start, 5 * start, 6 * start,
                                        6 * start, 6 * start}));
  }
  // Speed 0 means Tibbo is not running, so there is nothing to build on and he stays at rest.
  EGO->x_step = 0;
  EGO_DOIT(EGO);
  EXPECT_EQ(EGO->x_step, 0);
}

TEST_F(MvdoPlayerTest, MoverHoldsTibboInsideTheSidesAndTheTop) {
  const int w = EGO->width;
  // The two sides behave differently. On the left, a step that would pass 0 is refused whole: 3 -
  // 6 is -3, so x stays 3. On the right, x is clamped to 639 - w, so a step that would bring the
  // right edge to 640 ends one pixel short.
  const struct {
    const char* what;
    int x, x_step, new_x;
  } cases[] = {
      {"left, would pass 0: stays", 3, -6, 3},
      {"left, reaches 0", 6, -6, 0},
      {"right, short of the wall", 639 - w - 7, 6, 638 - w},
      {"right, right edge at 639", 639 - w - 6, 6, 639 - w},
      {"right, right edge at 640", 640 - w - 6, 6, 639 - w},
      {"right, far past", 630, 6, 639 - w},
  };
  EGO->position = POSTURE_STANDING;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EGO->x_step = static_cast<int16_t>(c.x_step);
    int x = c.x, y = 200;
    // The mover reads the position from x and y and writes the new one back through the same
    // pointers, so both are set afresh for each case.
    EGO_MOVER(EGO, &x, &y);
    EXPECT_EQ(x, c.new_x);
    EXPECT_EQ(y, 200);
  }
  // At the top of the screen the jump turns round where it is.
  EGO->position = POSTURE_JUMPING;
  // The jump's first step at speed -20 is 6 pixels up, which from y 2 would end at -4. The move is
  // dropped and the speed comes back as 19, so Tibbo starts falling at once.
  EGO->x_step = 0;
  EGO->y_step = -20;
  int x = 300, y = 2;
  EGO_MOVER(EGO, &x, &y);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(EGO->y_step, 19);
}

// ---- Shots -------------------------------------------------------------------------------------

TEST_F(MvdoPlayerTest, ShotLeavingTheFieldIsCountedOffOnce) {
  // Made just to learn the shot's width for the table, then retired; SHOT_COUNT is cleared because
  // making it raised the count.
  actor* probe = MAKE_SHOT(300, 100);
  const int w = probe->width;
  probe->signal.deleting = 1;
  SHOT_COUNT = 0;
  // A shot is gone when it reaches the border, not when it has passed it: x 0, y 0 and a right
  // edge at 640 remove it, while x 1, y 1 and a right edge at 639 keep it.
  const struct {
    int x, y;
    bool removed;
  } cases[] = {{300, 0, true},  {300, -8, true},      {300, 1, false},      {0, 100, true},
               {1, 100, false}, {640 - w, 100, true}, {639 - w, 100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    SHOT_COUNT = 0;
    actor* shot = MAKE_SHOT(c.x, c.y);
    SHOT_DOIT(shot);
    EXPECT_EQ(shot->signal.deleting, c.removed ? 1 : 0);
    EXPECT_EQ(SHOT_COUNT, c.removed ? 0 : 1);
    shot->signal.deleting = 1;
  }
}

TEST_F(MvdoPlayerTest, ShotAtTheTopHitsNothingAndTheCountDropsByOne) {
  // The first pass checks the shot at y 8 and then moves it to 0; the edge is noticed in the
  // second pass. That gap leaves room to put a target under it in between.
  actor* shot = MAKE_SHOT(300, 8);
  actor* target = MAKE(nullptr, nullptr, "shot.l", TYPE_DECOR, 400, 100);
  CastPass();  // the shot flies up to y 0
  ASSERT_EQ(shot->y, 0);
  ASSERT_EQ(SHOT_COUNT, 1);
  target->put_at_mapxy(300, 0, 0);  // something to strike right where it is
  ASSERT_TRUE(TOUCHING(shot, target));
  // Leaving the field takes precedence over striking. Were both handled, the target would be
  // marked, a spark would appear and the count would drop twice.
  CastPass();
  EXPECT_EQ(shot->signal.deleting, 1);
  EXPECT_EQ(SHOT_COUNT, 0);
  EXPECT_EQ(target->signal.hit, 0);
  EXPECT_EQ(COUNT_WITH_MOVER(HIT_MOVER), 0);
  CastPass();  // retiring, then gone: never counted again
  EXPECT_EQ(SHOT_COUNT, 0);
}

TEST_F(MvdoPlayerTest, ShotPassesThroughPowerUpsScoresShotsAndExplosions) {
  const struct {
    unsigned char type;
    bool struck;
  } cases[] = {{TYPE_PUP, false},       {TYPE_SCORE, false}, {TYPE_SHOT, false},
               {TYPE_EXPLOSION, false}, {TYPE_BALL, true},   {TYPE_DECOR, true},
               {TYPE_EGO, true},        {TYPE_ALIEN, true},  {TYPE_BOSS, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.type});
    SHOT_COUNT = 0;
    // Shot and target share loop and place, so they overlap fully and the type alone decides the
    // outcome.
    actor* shot = MAKE_SHOT(300, 100);
    actor* other = MAKE(nullptr, nullptr, "shot.l", c.type, 300, 100);
    // Sparks of earlier cases remain in the cast, since no pass runs here, so the count is
    // compared with its value before the call.
    const int sparks = COUNT_WITH_MOVER(HIT_MOVER);
    SHOT_DOIT(shot);
    EXPECT_EQ(other->signal.hit, c.struck ? 1 : 0);
    EXPECT_EQ(shot->signal.deleting, c.struck ? 1 : 0);
    EXPECT_EQ(SHOT_COUNT, c.struck ? 0 : 1);
    EXPECT_EQ(COUNT_WITH_MOVER(HIT_MOVER), sparks + (c.struck ? 1 : 0));
    if (c.struck) {
      // The spark stands where the shot was and plays once.
      EXPECT_EQ(ACT->type, TYPE_EXPLOSION);
      EXPECT_EQ(NAME(ACT), "hit.l");
      EXPECT_EQ(ACT->x, shot->x);
      EXPECT_EQ(ACT->y, shot->y);
      EXPECT_EQ(ACT->cycler, 4);
      EXPECT_EQ(ACT->my_doit, nullptr);
    }
    // Both still lie at the spot the next case uses. Marked as deleting, they are out of play, and
    // the next shot meets its own target instead of an old one.
    shot->signal.deleting = other->signal.deleting = 1;
  }
}

TEST_F(MvdoPlayerTest, ShotOnTwoTargetsMarksOnlyTheOneNearerTheFront) {
  // Both targets have the same priority and place, so the one added first comes first in the cast
  // and takes the hit. A shot is spent on one target.
  actor* shot = MAKE_SHOT(300, 100);
  actor* first = MAKE(nullptr, nullptr, "shot.l", TYPE_BALL, 300, 100);
  actor* second = MAKE(nullptr, nullptr, "shot.l", TYPE_ALIEN, 300, 100);
  SHOT_DOIT(shot);
  EXPECT_EQ(first->signal.hit, 1);
  EXPECT_EQ(second->signal.hit, 0);
  EXPECT_EQ(SHOT_COUNT, 0);
}

TEST_F(MvdoPlayerTest, TwoShotsOnOneBallAreBothUsedAndTheBallBreaksOnce) {
  actor* ball = ADD_BALL(300, 100, 0, 0, 2);
  // Gravity adds speed just while y_step is below aux_int1, the bounce strength. With both at 0
  // the speed stays 0.
  ball->aux_int1 = 0;  // no gravity: it stays where the shots meet it
  // The corner is a passing place: SHOT_DOIT would remove a shot there, so both are moved onto the
  // ball before the pass runs.
  actor* shot1 = MAKE_SHOT(0, 0);
  actor* shot2 = MAKE_SHOT(0, 0);
  ASSERT_TRUE(PLACE_TOUCHING(shot1, ball));
  ASSERT_TRUE(PLACE_TOUCHING(shot2, ball));
  ASSERT_EQ(SHOT_COUNT, 2);
  // Both shots set the same hit flag before the ball answers it, so two hits in one pass cost one
  // break: the count goes from 1 to 0 and then to 2 with the halves, and the points are paid once.
  CastPass();
  EXPECT_EQ(shot1->signal.deleting, 1);
  EXPECT_EQ(shot2->signal.deleting, 1);
  EXPECT_EQ(SHOT_COUNT, 0);
  EXPECT_EQ(ball->signal.deleting, 1);
  EXPECT_EQ(SCORE, 600u);    // one small ball's points
  EXPECT_EQ(BALL_COUNT, 2);  // the two halves
  EXPECT_EQ(COUNT_WITH_MOVER(HIT_MOVER), 2);
}

// ---- Balls -------------------------------------------------------------------------------------

TEST_F(MvdoPlayerTest, BallMoverAtTheWallsCeilingAndFloor) {
  actor* ball = ADD_BALL(300, 100, 0, 0, 1);
  const int w = ball->width;
  const int h = ball->height;
  // Speed grows by 1 per call up to the strength, and the ball moves 3/16 of it: 16 gives 3
  // pixels, 40 gives 7.5 cut to 7. A wall refuses the step and negates x_step. The floor sets the
  // ball on FLOOR_Y, sends it up at the current strength and then lowers the strength by 1, down
  // to 30: 31 gives speed -31 and strength 30.
  const struct {
    const char* what;
    int x, y, x_step, y_step, strength;
    int new_x, new_y, new_x_step, new_y_step, new_strength, landed;
  } cases[] = {
      {"gravity, 3/16 of the speed", 100, 100, 2, 16, 40, 102, 103, 2, 17, 40, 0},
      {"rising: divisions truncate toward zero", 100, 100, 2, -20, 40, 102, 97, 2, -19, 40, 0},
      {"speed at the strength stays", 100, 100, 2, 40, 40, 102, 107, 2, 40, 40, 0},
      {"right edge would be 640: turns", 640 - w - 2, 100, 2, 0, 40, 640 - w - 2, 100, -2, 1, 40,
       0},
      {"right edge 639 is inside", 639 - w - 2, 100, 2, 0, 40, 639 - w, 100, 2, 1, 40, 0},
      {"left of 0: turns", 1, 100, -2, 0, 40, 1, 100, 2, 1, 40, 0},
      {"x 0 is inside", 2, 100, -2, 0, 40, 0, 100, -2, 1, 40, 0},
      {"ceiling: turns where it is", 100, 1, 0, -40, 40, 100, 1, 0, 39, 40, 0},
      {"bottom exactly on the floor: no bounce", 100, FLOOR_Y - 1 - h, 0, 7, 40, 100, FLOOR_Y - h,
       0, 8, 40, 0},
      {"floor, strength 40", 100, FLOOR_Y - 1 - h, 0, 39, 40, 100, FLOOR_Y - h, 0, -40, 39, 1},
      {"floor, strength 31", 100, FLOOR_Y - 1 - h, 0, 31, 31, 100, FLOOR_Y - h, 0, -31, 30, 1},
      {"floor, strength 30 stays", 100, FLOOR_Y - 1 - h, 0, 30, 30, 100, FLOOR_Y - h, 0, -30, 30,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ball->x_step = static_cast<int16_t>(c.x_step);
    ball->y_step = static_cast<int16_t>(c.y_step);
    ball->aux_int1 = static_cast<int16_t>(c.strength);
    // The mover's landing flag from the previous case would otherwise still be up and hide a wrong
    // result.
    ball->signal.aux1 = 0;
    int x = c.x, y = c.y;
    BALL_MOVER(ball, &x, &y);
    EXPECT_EQ(x, c.new_x);
    EXPECT_EQ(y, c.new_y);
    EXPECT_EQ(ball->x_step, c.new_x_step);
    EXPECT_EQ(ball->y_step, c.new_y_step);
    EXPECT_EQ(ball->aux_int1, c.new_strength);
    EXPECT_EQ(ball->signal.aux1, c.landed);
  }
}

TEST_F(MvdoPlayerTest, FrozenBallMovesOnlyOnEveryFourthCountButIsStillStruck) {
  actor* ball = ADD_BALL(300, 100, 2, 0, 1);
  BALLS_FROZEN = 1;
  for (int count : {-100, -99, -98, -97, -96, -1, 0, 1, 2, 3, 4, 150}) {
    SCOPED_TRACE(count);
    FROZEN_COUNT = static_cast<int16_t>(count);
    // A call that moves the ball also adds gravity, so the steps are restored before each count.
    ball->x_step = 2;
    ball->y_step = 0;
    int x = 300, y = 100;
    BALL_MOVER(ball, &x, &y);
    // The remainder keeps the sign of the count, but it is still 0 for negative multiples of 4:
    // -96 moves the ball, while -97 gives -1 and does not.
    const bool moves = count % 4 == 0;
    EXPECT_EQ(x, moves ? 302 : 300);
    EXPECT_EQ(ball->y_step, moves ? 1 : 0);
  }
  // Count 1 is one where the mover holds the ball still, which shows that the hit is handled apart
  // from the movement. Size 1 leaves no halves, so the ball count ends at 0.
  FROZEN_COUNT = 1;
  ball->signal.hit = 1;
  CastPass();
  EXPECT_EQ(ball->signal.deleting, 1);
  EXPECT_EQ(BALL_COUNT, 0);
}

TEST_F(MvdoPlayerTest, BallBreaksAfterItsExtraHitsOrAtOnceWithoutPointsFromTheBlast) {
  // With extra_hits at 1 the first call just clears the hit flag and the second breaks the ball.
  // With signal.aux2 set, the first call breaks it despite the extra hit, and the score stays 0.
  const struct {
    const char* what;
    uint8_t extra_hits;
    bool blast;
    int calls_to_break;
    uint32_t score;
  } cases[] = {{"one shot breaks it", 0, false, 1, 800},
               {"one extra hit", 1, false, 2, 800},
               {"the blast pays nothing", 1, true, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRound(0);
    BALL_HIT_COUNT = c.extra_hits;
    actor* ball = ADD_BALL(300, 100, 0, 0, 1);
    for (int call = 1; call <= c.calls_to_break; ++call) {
      ASSERT_EQ(ball->signal.deleting, 0);
      ball->signal.hit = 1;
      ball->signal.aux2 = c.blast ? 1 : 0;
      BALL_DOIT(ball);
      if (call < c.calls_to_break) {
        EXPECT_EQ(ball->signal.hit, 0);  // it lives on
      }
    }
    EXPECT_EQ(ball->signal.deleting, 1);
    EXPECT_EQ(BALL_COUNT, 0);
    EXPECT_EQ(SCORE, c.score);
  }
  // Untouched, it does nothing.
  actor* ball = ADD_BALL(300, 100, 0, 0, 1);
  BALL_DOIT(ball);
  EXPECT_EQ(ball->signal.deleting, 0);
  EXPECT_EQ(EGO->signal.hit, 0);
}

TEST_F(MvdoPlayerTest, BallTouchingTibboHurtsHim) {
  actor* ball = ADD_BALL(300, 100, 0, 0, 1);
  // Moves the ball onto Tibbo, who keeps his place. Touching marks him and leaves the ball whole.
  ASSERT_TRUE(PLACE_TOUCHING(ball, EGO));
  BALL_DOIT(ball);
  EXPECT_EQ(EGO->signal.hit, 1);
  EXPECT_EQ(ball->signal.deleting, 0);
}

// ---- Flying scores, explosions, sparks -------------------------------------------------------

TEST_F(MvdoPlayerTest, FlyingScoreRisesAndGoesOnItsFortySecondFrame) {
  SCORE_AT(200, 200, 400);
  actor* score = ACT;
  for (int frame = 1; frame <= 41; ++frame) {
    CastPass();
    ASSERT_EQ(score->signal.deleting, 0) << frame;
  }
  // It rises 2 pixels a frame: after 41 passes, 200 - 82 = 118.
  EXPECT_EQ(score->y, 200 - 2 * 41);
  CastPass();
  EXPECT_EQ(score->signal.deleting, 1);
}

TEST_F(MvdoPlayerTest, ExplosionStandsOnTheFloorUnderItsCauseClampedOnTheLeftOnly) {
  actor* cause = MAKE(nullptr, nullptr, "pod.l", TYPE_ALIEN, 0, 200);
  EXPLODE_AT(cause);
  actor* exp = ACT;
  const int ew = exp->width;
  // Guards the clamp check below: with the cause at x 0, a width difference of at least 5 puts the
  // centred explosion at -2 or further left, so an x of 0 can come from the clamp alone.
  ASSERT_GT(ew, cause->width + 4);
  EXPECT_EQ(NAME(exp), "exp.l");
  EXPECT_EQ(exp->type, TYPE_EXPLOSION);
  EXPECT_EQ(exp->y + exp->height, FLOOR_Y);
  EXPECT_EQ(exp->x, 0);  // raised to 0
  for (int cause_x : {300, 640 - cause->width}) {
    cause->put_at_mapxy(static_cast<unsigned>(cause_x), 200, 0);
    EXPLODE_AT(cause);
    // Centred under its cause, to a truncation, and not moved back from the right wall.
    EXPECT_EQ(ACT->x, cause_x - (ew - cause->width) / 2);
  }
  // Reads the explosion of the last loop turn, whose cause stood flush with the right wall. With a
  // width difference of 5, its right edge lies at 640 + 5 - 2 = 643.
  EXPECT_GT(ACT->x + ew, 640);
}

TEST_F(MvdoPlayerTest, ExplosionAndSparkEndAfterTheirSinglePassAtTheMovementStep) {
  actor* cause = MAKE(nullptr, nullptr, "pod.l", TYPE_ALIEN, 100, 100);
  EGO->put_at_mapxy(500, static_cast<unsigned>(EGO->y), 0);  // out of the way
  EXPLODE_AT(cause);
  actor* exp = ACT;
  // Built by hand with the cycle a spent shot gives its spark, so that its timing can be followed
  // without a shot.
  actor* spark = GAME_CAST->add(nullptr, HIT_MOVER, 1);
  spark->init(0, 0, 2, "hit.l", 2, TYPE_EXPLOSION);
  spark->set_cycle(4, 2);
  spark->put_at_mapxy(200, 100, 0);
  struct tracked {
    actor* a;
    // A copy, because the closing loop prints the name after the actor itself may have been
    // deleted.
    std::string name;
    int frames;  // each cel shows 3 frames; the pass is over in the frame after the last cel's
    int x, y;
    int ended;
  };
  std::vector<tracked> all = {{exp, NAME(exp), 3 * exp->max_cel + 1, exp->x, exp->y, 0},
                              {spark, NAME(spark), 3 * spark->max_cel + 1, spark->x, spark->y, 0}};
  // 26 passes are enough for loops of up to 8 cels, which end in frame 25. An actor that had not
  // retired by then would keep ended at 0 and fail the last check.
  for (int f = 1; f <= 3 * 8 + 2; ++f) {
    CastPass();
    for (tracked& t : all) {
      // Read only up to the frame it retires in: the cast deletes it soon after.
      if (t.ended || !t.a->signal.deleting) continue;
      t.ended = f;
      EXPECT_EQ(t.a->x, t.x) << t.name;  // the movement step leaves it where it is
      EXPECT_EQ(t.a->y, t.y) << t.name;
    }
  }
  for (const tracked& t : all) EXPECT_EQ(t.ended, t.frames) << t.name;
}

TEST_F(MvdoPlayerTest, ExplosionHurtsTibboWhoStandsInIt) {
  // Sharing Tibbo's x puts the explosion on the floor where he stands.
  actor* cause = MAKE(nullptr, nullptr, "pod.l", TYPE_ALIEN, EGO->x, 200);
  EXPLODE_AT(cause);
  actor* exp = ACT;
  bool hurt = false;
  // The deleting flag is read before the next pass, so the loop stops before the cast can free the
  // explosion. The hit flag is sampled after each pass, and the first hit is enough.
  while (!exp->signal.deleting && !hurt) {
    CastPass();
    hurt = EGO->signal.hit;
  }
  EXPECT_TRUE(hurt);
}

TEST_F(MvdoPlayerTest, JumpOverBonusIsPaidOnceWithTheCentreBetweenTheEdges) {
  actor* cause = MAKE(nullptr, nullptr, "pod.l", TYPE_ALIEN, 300, 200);
  const int sw = EGO->shiftw;
  const int h = EGO->height;
  EXPLODE_AT(cause);
  // A throwaway explosion gives the rectangle the cases are built from; the cause does not move,
  // so later ones land in the same place.
  actor* probe = ACT;
  const int ex = probe->x, ey = probe->y, ew = probe->width;
  probe->signal.deleting = 1;
  // The centre counts from ex to ex + ew, both included, while the bottom must be strictly above
  // the top: ey - 1 pays and ey does not.
  const struct {
    const char* what;
    int centre;
    int bottom;
    bool paid;
  } cases[] = {
      {"centre on the left edge", ex, ey - 1, true},
      {"centre on the right edge", ex + ew, ey - 1, true},
      {"centre in the middle", ex + ew / 2, ey - 40, true},
      {"centre left of it", ex - 1, ey - 1, false},
      {"centre right of it", ex + ew + 1, ey - 1, false},
      {"bottom level with its top", ex + ew / 2, ey, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SCORE = 0;
    EXPLODE_AT(cause);
    actor* exp = ACT;
    // shiftw is the distance from Tibbo's x to his centre, so the wanted centre and bottom are
    // turned back into a top left corner.
    EGO->put_at_mapxy(static_cast<unsigned>(c.centre - sw), static_cast<unsigned>(c.bottom - h), 0);
    EGO->y_step = -5;
    // The second call shows that signal.aux1 blocks another payment: the score stays 2500, not
    // 5000, and the extra lift of 10 is given once, so y_step goes from -5 to -15, not -25.
    EXP_DOIT(exp);
    EXP_DOIT(exp);
    EXPECT_EQ(SCORE, c.paid ? 2500u : 0u);
    EXPECT_EQ(EGO->y_step, c.paid ? -15 : -5);
    EXPECT_EQ(exp->signal.aux1, c.paid ? 1 : 0);
    EXPECT_EQ(EGO->signal.hit, 0);
    exp->signal.deleting = 1;
  }
}
