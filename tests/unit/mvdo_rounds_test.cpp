// mvdo_rounds_test.cpp -- the round openings (the exact balls of each round, kept inside the
// walls) and the stage routine (pods by chance, never in the first round nor the boss round,
// none beyond the cap). Owns nothing; the game fixture gives a fresh round with Tibbo standing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "host.h"
#include "utils.h"

namespace {

struct ball_call {
  int x, y, x_step, y_step, size;
};

std::vector<actor*> BALLS_IN_CAST() {
  std::vector<actor*> found;
  for (int i = 0; i < GAME_CAST->size; ++i)
    if (GAME_CAST->the_actors[i]->type == TYPE_BALL) found.push_back(GAME_CAST->the_actors[i]);
  return found;
}

}  // namespace

class MvdoRoundsTest : public GameFixture {};

TEST_F(MvdoRoundsTest, EachRoundOpensWithItsOwnBalls) {
  std::vector<ball_call> diagonal;
  for (int i = 0; i < 6; ++i) diagonal.push_back({20 + 22 * i, 282 - i * i * i, 2, 1, 1});
  diagonal.push_back({520, 100, -2, 1, 2});
  const struct {
    uint8_t round;
    void (*opening)();
    std::vector<ball_call> balls;
  } cases[] = {
      {0, ONE_SMALL, {{50, 250, -2, 1, 2}}},
      {1, ONE_SMALL, {{520, 50, 2, 1, 2}}},
      {2, ONE_MED, {{320, 150, -2, 1, 3}}},
      {3, ONE_MED, {{220, 50, 2, 1, 3}}},
      {4, TWO_SMALL, {{100, 150, 2, 1, 2}, {300, 150, 2, 1, 2}}},
      {5, ONE_SMALL, {{520, 50, 2, 1, 2}}},
      {6, CRISS_CROSS, diagonal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.round});
    FreshRound(c.round);
    EXPECT_EQ(ALL_ROUNDS[c.round].balls_init, c.opening);
    c.opening();
    const std::vector<actor*> made = BALLS_IN_CAST();
    ASSERT_EQ(made.size(), c.balls.size());
    EXPECT_EQ(BALL_COUNT, c.balls.size());
    const char* const names[5] = {nullptr, CUR_ROUND->ball->tb_name, CUR_ROUND->ball->sb_name,
                                  CUR_ROUND->ball->mb_name, CUR_ROUND->ball->bb_name};
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(i);
      const ball_call& b = c.balls[i];
      const actor* ball = made[i];
      // Where ADD_BALL puts a ball asked for at b.x: inside the walls.
      int x = b.x + ball->width > 640 ? 640 - ball->width - 1 : b.x;
      if (x < 0) x = 1;
      EXPECT_EQ(ball->x, x);
      EXPECT_EQ(ball->y, b.y);
      EXPECT_EQ(ball->x_step, b.x_step);
      EXPECT_EQ(ball->y_step, b.y_step);
      EXPECT_EQ(ball->aux_int2, b.size);
      EXPECT_EQ(NAME(ball), names[b.size]);
    }
  }
}

TEST_F(MvdoRoundsTest, CrissCrossLeavesRoomForOneHalfAndItsTinyBallsDoNotSplit) {
  FreshRound(6);
  CRISS_CROSS();
  ASSERT_EQ(BALL_COUNT, 7);
  std::vector<actor*> balls = BALLS_IN_CAST();
  actor* small = balls.back();
  ASSERT_EQ(small->aux_int2, 2);
  BREAK_THIS_BALL(small, 0);
  EXPECT_EQ(BALL_COUNT, 8);  // one half left, the other right
  BREAK_THIS_BALL(balls[0], 0);
  EXPECT_EQ(BALL_COUNT, 7);  // a tiny ball leaves no halves
}

TEST_F(MvdoRoundsTest, StageRoutineSendsAPodByChanceButNeverInTheFirstOrBossRound) {
  const struct {
    const char* what;
    uint8_t round;
    uint8_t boss_round;
    bool chance;
    bool pod;
  } cases[] = {
      {"round index 1, lucky draw", 1, 0, true, true},
      {"round index 5, lucky draw", 5, 0, true, true},
      {"round index 1, no luck", 1, 0, false, false},
      {"round index 0, lucky draw", 0, 0, true, false},
      {"boss round, lucky draw", 7, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRound(c.round);
    BOSS_ROUND = c.boss_round;
    FORCE_CHANCE(ROUND_DIFFICULTY * 4u, c.chance);
    const uint16_t x = static_cast<uint16_t>(NEXT_RAND(NEXT_RAND(LAST_RAND), 1) % 600);
    STAGE_0_DOIT();
    EXPECT_EQ(ALIEN_COUNT, c.pod ? 1 : 0);
    EXPECT_EQ(CountType(TYPE_ALIEN), c.pod ? 1 : 0);
    if (c.pod) {
      EXPECT_EQ(ACT->my_doit, POD_DOIT);
      EXPECT_EQ(ACT->x, x);  // the second number places it
      EXPECT_EQ(ACT->y, 2);
    }
  }
}

TEST_F(MvdoRoundsTest, NoPodBeyondTheCapAndTheLuckyDrawIsNotKept) {
  FreshRound(1);
  ASSERT_EQ(MAX_ALIEN, 1);
  FORCE_CHANCE(ROUND_DIFFICULTY * 4u, true);
  STAGE_0_DOIT();
  ASSERT_EQ(ALIEN_COUNT, 1);
  FORCE_CHANCE(ROUND_DIFFICULTY * 4u, true);
  STAGE_0_DOIT();
  EXPECT_EQ(ALIEN_COUNT, 1);
  EXPECT_EQ(CountType(TYPE_ALIEN), 1);
  // The pod gone, an unlucky draw brings none.
  ALIEN_COUNT = 0;
  FORCE_CHANCE(ROUND_DIFFICULTY * 4u, false);
  STAGE_0_DOIT();
  EXPECT_EQ(ALIEN_COUNT, 0);
  // A round without a difficulty would have no chance at all: no pod, and no fault.
  ROUND_DIFFICULTY = 0;
  STAGE_0_DOIT();
  EXPECT_EQ(ALIEN_COUNT, 0);
}
