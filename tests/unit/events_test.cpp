// events_test.cpp -- the creators and scoring events: balls made, broken and split, power-ups
// chosen and placed, enemies, the shield, flying scores, the count of players and the status
// bar's icons. Owns nothing; the game fixture gives a fresh round with Tibbo standing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "planar.h"

namespace {

// Calls the creators and scoring functions directly, without running frames, and compares the
// actors, counters and pixels they leave with fixed expectations. The creators report through
// shared globals: ACT holds the newest actor, GAME_CAST the list, and BALL_COUNT, PUP_COUNT,
// ALIEN_COUNT and SCORE the tallies that decide whether the next call is accepted. Tests therefore
// call FreshRound or zero a counter between cases, and use WITH_DOIT to pick actors out of the
// cast by their behaviour. The status bar tests first paint known colours on the pages, so that
// each pixel written or left alone can be told apart. This table is indexed by the kind a power-up
// keeps in aux_int1.
const char* const PUP_LOOP_OF_KIND[11] = {
    "pu_stop.l", "pu_multi.l", "pu_tnt.l",   "pu_cross.l", "pu_shld.l",  "pu_snot.l",
    "pu_5000.l", "pu_bomb.l",  "pu_diam1.l", "pu_diam2.l", "pu_diam4.l",
};

}  // namespace

class EventsTest : public GameFixture {};

// ---- Balls ------------------------------------------------------------------------------------

TEST_F(EventsTest, AddBallSetsUpEachSizeFromTheRoundsColourSet) {
  // Size 4 is the largest ball. The member pointer selects which name in the round's colour set
  // the ball must have loaded; the bounce value falls by 5 for each smaller size.
  const struct {
    unsigned char size;
    char (a_ball::*name)[15];
    int16_t bounce;
  } sizes[] = {{4, &a_ball::bb_name, 55},
               {3, &a_ball::mb_name, 50},
               {2, &a_ball::sb_name, 45},
               {1, &a_ball::tb_name, 40}};
  FreshRound(2);  // the clear colour set
  for (const auto& s : sizes) {
    SCOPED_TRACE(int{s.size});
    actor* ball = ADD_BALL(100, 50, -2, 7, s.size);
    ASSERT_NE(ball, nullptr);
    // The new actor is left in ACT as well as returned. Creators whose result is not used here,
    // such as ADD_PUP and ADD_ALIEN, are checked through ACT alone.
    EXPECT_EQ(ball, ACT);
    EXPECT_EQ(NAME(ball), std::string(CUR_ROUND->ball->*s.name));
    EXPECT_EQ(ball->aux_int1, s.bounce);
    EXPECT_EQ(ball->aux_int2, s.size);
    EXPECT_EQ(ball->type, TYPE_BALL);
    EXPECT_EQ(ball->x_step, -2);
    EXPECT_EQ(ball->y_step, 7);
    EXPECT_EQ(ball->fast_actor, 1);
    EXPECT_EQ(ball->signal.no_cycler, 1);
    EXPECT_EQ(ball->my_doit, BALL_DOIT);
    EXPECT_EQ(ball->my_mover, BALL_MOVER);
    EXPECT_EQ(ball->x, 100);
    EXPECT_EQ(ball->y, 50);
    EXPECT_EQ(GAME_CAST->the_actors[GAME_CAST->size - 1], ball);  // appended
  }
  // The loop never resets the count, so the four balls add up, still below the limit of eight.
  EXPECT_EQ(BALL_COUNT, 4);
}

TEST_F(EventsTest, AddBallKeepsTheBallInsideTheWalls) {
  actor* probe = ADD_BALL(0, 0, 0, 0, 4);
  // The width comes from a real ball of the same size, so the expected limits follow the loop's
  // artwork.
  const int w = probe->width;
  // The two walls are not symmetrical. With a width of 64, x 577 and 700 both become 575, while
  // 576 is kept; on the left, -10 becomes 1, while 0 is kept.
  const struct {
    int x_in;
    int x;
  } cases[] = {{700, 640 - w - 1}, {640 - w + 1, 640 - w - 1}, {640 - w, 640 - w}, {-10, 1}, {0, 0},
               {300, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x_in);
    // Only the counter is reset; the earlier balls stay in the cast. This keeps the limit of eight
    // out of a test about position.
    BALL_COUNT = 0;
    actor* ball = ADD_BALL(c.x_in, 40, 2, 0, 4);
    EXPECT_EQ(ball->x, c.x);
  }
}

TEST_F(EventsTest, ANinthBallIsRefused) {
  for (int i = 0; i < 8; ++i) ASSERT_NE(ADD_BALL(40 * i, 40, 2, 0, 1), nullptr);
  const int actors = GAME_CAST->size;
  // Cleared so that a refused call which still stored something in ACT would be noticed.
  ACT = nullptr;
  EXPECT_EQ(ADD_BALL(10, 40, 2, 0, 1), nullptr);
  EXPECT_EQ(BALL_COUNT, 8);
  EXPECT_EQ(GAME_CAST->size, actors);
  EXPECT_EQ(ACT, nullptr);
}

TEST_F(EventsTest, SplitBallMakesTwoSmallerHalvesFlyingApart) {
  // v is the halves' upward speed, checked as a negative y_step: the larger the ball that splits,
  // the faster its halves rise.
  const struct {
    unsigned char size;
    int v;
  } cases[] = {{4, 25}, {3, 22}, {2, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.size});
    FreshRound(0);
    // The parent moves by 2 and 5, so the checks below show that the halves do not inherit its
    // y_step and that the left one reverses its x_step.
    actor* ball = ADD_BALL(201, 120, 2, 5, c.size);
    const int middle = ball->x + (ball->width >> 1);
    SPLIT_BALL(ball);
    // The parent is only marked, so its pointer can still be read here. It must not be among the
    // halves that WITH_DOIT returns below.
    EXPECT_EQ(ball->signal.deleting, 1);
    // The parent gives up its place at once: 1 - 1 + 2 = 2, although it has not yet left the cast.
    EXPECT_EQ(BALL_COUNT, 2);
    const std::vector<actor*> halves = WITH_DOIT(BALL_DOIT);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0]->x, middle - 8);
    EXPECT_EQ(halves[0]->x_step, -2);
    EXPECT_EQ(halves[1]->x, middle + 8);
    EXPECT_EQ(halves[1]->x_step, 2);
    for (const actor* half : halves) {
      EXPECT_EQ(half->y, 120);
      EXPECT_EQ(half->y_step, -c.v);
      EXPECT_EQ(half->aux_int2, c.size - 1);
    }
  }
}

TEST_F(EventsTest, SplittingAtEightBallsGivesOnlyTheLeftHalf) {
  // Seven tiny balls and the one to split make eight. Splitting frees one place, 8 - 1 = 7; the
  // left half takes it, 7 + 1 = 8, and the right half is refused.
  for (int i = 0; i < 7; ++i) ADD_BALL(60 * i, 40, 2, 0, 1);
  actor* ball = ADD_BALL(300, 100, 2, 0, 3);
  ASSERT_EQ(BALL_COUNT, 8);
  const int middle = ball->x + (ball->width >> 1);
  SPLIT_BALL(ball);
  EXPECT_EQ(BALL_COUNT, 8);
  std::vector<actor*> smalls;
  // Size 2 occurs only as a half of the size 3 ball, so this leaves out the seven tiny ones.
  for (actor* a : WITH_DOIT(BALL_DOIT))
    if (a->aux_int2 == 2) smalls.push_back(a);
  ASSERT_EQ(smalls.size(), 1u);
  EXPECT_EQ(smalls[0]->x, middle - 8);
  EXPECT_EQ(smalls[0]->x_step, -2);
}

TEST_F(EventsTest, ATinyBallLeavesNothingButPaysOnlyBeforeTheFloor) {
  for (const bool bounced : {false, true}) {
    SCOPED_TRACE(bounced);
    FreshRound(0);
    actor* ball = ADD_BALL(200, 100, 2, 0, 1);
    // A non-zero aux1 marks a ball that no longer pays. The ball is destroyed either way; only the
    // points and the flying score depend on it.
    ball->signal.aux1 = bounced;
    // The centre is taken before the ball is broken. The flying score's own x and y are set to
    // this point, so it is not centred on it.
    const int cx = ball->x + ball->width / 2, cy = ball->y + ball->height / 2;
    BREAK_THIS_BALL(ball, 0);
    EXPECT_EQ(ball->signal.deleting, 1);
    EXPECT_EQ(BALL_COUNT, 0);
    EXPECT_EQ(PUP_COUNT, 0);
    EXPECT_TRUE(WITH_DOIT(BALL_DOIT).empty());
    EXPECT_TRUE(WITH_DOIT(PUP_DOIT).empty());
    const std::vector<actor*> scores = WITH_DOIT(FLYING_SCORE_DOIT);
    if (bounced) {
      EXPECT_EQ(SCORE, 0u);
      EXPECT_TRUE(scores.empty());
    } else {
      EXPECT_EQ(SCORE, 800u);
      ASSERT_EQ(scores.size(), 1u);
      EXPECT_EQ(NAME(scores[0]), "800.l");
      EXPECT_EQ(scores[0]->x, cx);
      EXPECT_EQ(scores[0]->y, cy);
    }
  }
}

TEST_F(EventsTest, AStruckBallPaysByItsSizeAndDropsAPowerUp) {
  // Together with the 800 for a tiny ball, the points follow 1000 - 200 * size: size 3 gives 1000
  // - 600 = 400.
  const struct {
    unsigned char size;
    uint32_t points;
  } cases[] = {{2, 600}, {3, 400}, {4, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.size});
    // Each case needs a new round, or the points would add up (600, then 1000) and the power-ups
    // and balls of earlier cases would be counted too.
    FreshRound(0);
    actor* ball = ADD_BALL(200, 60, 2, 0, c.size);
    BREAK_THIS_BALL(ball, 0);
    EXPECT_EQ(SCORE, c.points);
    EXPECT_EQ(PUP_COUNT, 1);
    EXPECT_EQ(WITH_DOIT(PUP_DOIT).size(), 1u);
    EXPECT_EQ(BALL_COUNT, 2);
  }
}

TEST_F(EventsTest, ABlastBrokenBallPaysNothingButDropsAPowerUpAndSplits) {
  actor* ball = ADD_BALL(200, 60, 2, 0, 3);
  const int cx = ball->x + ball->width / 2;
  // The second argument 1 suppresses the points and the flying score, but not the power-up or the
  // split.
  BREAK_THIS_BALL(ball, 1);
  EXPECT_EQ(SCORE, 0u);
  EXPECT_TRUE(WITH_DOIT(FLYING_SCORE_DOIT).empty());
  ASSERT_EQ(WITH_DOIT(PUP_DOIT).size(), 1u);
  EXPECT_EQ(WITH_DOIT(PUP_DOIT)[0]->x, cx);
  EXPECT_EQ(BALL_COUNT, 2);
  EXPECT_EQ(WITH_DOIT(BALL_DOIT).size(), 2u);
}

// ---- Power-ups --------------------------------------------------------------------------------

// Many power-ups, each removed again at once; returns the kinds drawn, in order.
std::vector<int> DRAW_KINDS(int count) {
  std::vector<int> kinds;
  for (int i = 0; i < count; ++i) {
    // ADD_PUP refuses when two are out, so without this reset the third pass would get no new
    // power-up.
    PUP_COUNT = 0;
    ADD_PUP(100, 100);
    actor* pup = ACT;
    const int k = pup->aux_int1;
    kinds.push_back(k);
    EXPECT_EQ(NAME(pup), PUP_LOOP_OF_KIND[k]);
    EXPECT_EQ(pup->type, TYPE_PUP);
    EXPECT_EQ(pup->y_step, 1);
    EXPECT_EQ(pup->x_step, 0);
    EXPECT_EQ(pup->fast_actor, 1);
    // Kind 7 is the one kind that leaves no_cycler at 0.
    EXPECT_EQ(pup->signal.no_cycler, k == 7 ? 0 : 1) << "kind " << k;
    if (pup->max_cel > 1) {
      EXPECT_EQ(pup->cycler, 1);
      EXPECT_EQ(pup->cycle_speed, 4);
    }
    EXPECT_EQ(pup->my_doit, PUP_DOIT);
    EXPECT_EQ(pup->my_mover, PUP_MOVER);
    // The cast has room for few actors and ends the program when full, so hundreds of draws need
    // each one removed. The pointer must not be used after this; k was copied before.
    GAME_CAST->remove(pup);
  }
  return kinds;
}

TEST_F(EventsTest, PowerUpKindsFollowTheFreezeAndTheExtraPlayerRules) {
  std::vector<int> kinds = DRAW_KINDS(400);
  const std::set<int> seen(kinds.begin(), kinds.end());
  EXPECT_TRUE(seen.count(0));  // a freeze may come when none runs
  // At most one extra player: the first one raises GOT_A_CROSS and stops the kind.
  int crosses = 0;
  for (int k : kinds) crosses += k == 3;
  // Holds whichever way the draws fall: no extra player leaves the flag at 0, one sets it to 1.
  EXPECT_EQ(crosses, GOT_A_CROSS);
  EXPECT_LE(crosses, 1);

  BALLS_FROZEN = 1;
  // Allows the extra player again, so that only the freeze is forbidden in this batch.
  GOT_A_CROSS = 0;
  kinds = DRAW_KINDS(400);
  for (int k : kinds) EXPECT_NE(k, 0);
  EXPECT_LE(GOT_A_CROSS, 1);

  // BALLS_FROZEN is still 1, so both kinds are forbidden in this batch and each draw of either
  // must be repeated.
  GOT_A_CROSS = 1;  // as after a lost player: the round's count is kept
  kinds = DRAW_KINDS(400);
  for (int k : kinds) {
    EXPECT_NE(k, 0);
    EXPECT_NE(k, 3);
  }
  EXPECT_EQ(GOT_A_CROSS, 1);
}

TEST_F(EventsTest, TheKindIsDrawnAgainUntilAllowedEvenFromADrawThatRepeatsItself) {
  // At millisecond 414 the draw after 19418 is 19418 again, the extra player's kind: with the
  // clock standing still the redraw would never end. Each read of the clock takes its time.
  while (HEADLESS_NEXT_TIME().millisecond != 414) HEADLESS_ADVANCE_NS(100000);
  // These two asserts check the premise of the test: the draw repeats itself, and 19418 = 11 *
  // 1765 + 3 selects kind 3.
  ASSERT_EQ(NEXT_RAND(19418), 19418);
  ASSERT_EQ(19418 % 11, 3);
  // The next draw starts from LAST_RAND, and GOT_A_CROSS forbids kind 3, so the first draw at this
  // millisecond is rejected and drawn again.
  LAST_RAND = 19418;
  GOT_A_CROSS = 1;
  PUP_COUNT = 0;
  ADD_PUP(100, 100);
  EXPECT_NE(ACT->aux_int1, 3);
  EXPECT_EQ(GOT_A_CROSS, 1);
}

TEST_F(EventsTest, PowerUpsAreRefusedLowOnTheFieldOrWithTwoOut) {
  const int actors = GAME_CAST->size;
  // The height limit is inclusive: 241 is refused, 240 accepted.
  ADD_PUP(100, 241);
  EXPECT_EQ(PUP_COUNT, 0);
  EXPECT_EQ(GAME_CAST->size, actors);
  ADD_PUP(100, 240);
  ADD_PUP(300, 10);
  EXPECT_EQ(PUP_COUNT, 2);
  EXPECT_EQ(GAME_CAST->size, actors + 2);
  // Well above the height limit, so only the two already out can cause this refusal.
  ADD_PUP(200, 10);
  EXPECT_EQ(PUP_COUNT, 2);
  EXPECT_EQ(GAME_CAST->size, actors + 2);
}

TEST_F(EventsTest, PowerUpsArePlacedLeftOfTheRightWall) {
  ADD_PUP(123, 45);
  EXPECT_EQ(ACT->x, 123);
  EXPECT_EQ(ACT->y, 45);
  const int w = ACT->width;
  // Keeps each placement below the limit of two. Without any reset the third power-up would be
  // refused, and the last check would not test a new placement.
  PUP_COUNT = 0;
  ADD_PUP(639, 45);
  // A power-up may touch the wall line at 640 - w, whereas a ball pushed back from the wall stops
  // one pixel short of it.
  EXPECT_EQ(ACT->x, 640 - w);
  PUP_COUNT = 0;
  ADD_PUP(640 - w, 45);
  EXPECT_EQ(ACT->x, 640 - w);
}

// ---- Enemies and the shield ------------------------------------------------------------------

TEST_F(EventsTest, APodHeadsTowardsTibboAndAFireballFallsStraight) {
  MAX_ALIEN = 3;
  // Puts Tibbo at a known x, from which the expected directions follow: a pod at 400 heads left,
  // and one exactly at 320 heads right.
  EGO->put_at_mapxy(320, EGO->y, 0);
  ADD_ALIEN(ALIEN_POD, 400, 2, 7);
  EXPECT_EQ(ACT->x_step, -1);
  ADD_ALIEN(ALIEN_POD, 320, 2, 7);
  EXPECT_EQ(ACT->x_step, 1);
  const std::vector<actor*> pods = WITH_DOIT(POD_DOIT);
  ASSERT_EQ(pods.size(), 2u);
  for (const actor* pod : pods) {
    EXPECT_EQ(NAME(pod), "pod.l");
    EXPECT_EQ(pod->my_mover, POD_MOVER);
    EXPECT_EQ(pod->y_step, 1);
    EXPECT_EQ(pod->type, TYPE_ALIEN);
    EXPECT_EQ(pod->aux_int1, 320);
    EXPECT_EQ(pod->cycler, 1);
    EXPECT_EQ(pod->cycle_speed, 5);
    EXPECT_EQ(pod->fast_actor, 1);
    EXPECT_EQ(pod->y, 2);
  }
  EXPECT_EQ(pods[0]->x, 400);
  ADD_ALIEN(ALIEN_FIREBALL, 250, 30, 0);
  actor* fireball = ACT;
  EXPECT_EQ(fireball->my_doit, FIREBALL_DOIT);
  EXPECT_EQ(fireball->my_mover, nullptr);
  EXPECT_EQ(NAME(fireball), "fb.l");
  EXPECT_EQ(fireball->x_step, 0);
  EXPECT_EQ(fireball->y_step, 4);
  EXPECT_EQ(fireball->type, TYPE_ALIEN);
  EXPECT_EQ(fireball->aux_int1, 320);
  EXPECT_EQ(fireball->x, 250);
  EXPECT_EQ(fireball->y, 30);
  EXPECT_EQ(ALIEN_COUNT, 3);
}

TEST_F(EventsTest, EnemiesAreRefusedAtTheirLimit) {
  MAX_ALIEN = 1;
  ADD_ALIEN(ALIEN_POD, 100, 2, 0);
  const int actors = GAME_CAST->size;
  // Pods and fireballs share one count and one limit, so a single pod keeps out both.
  ADD_ALIEN(ALIEN_POD, 200, 2, 0);
  ADD_ALIEN(ALIEN_FIREBALL, 200, 2, 0);
  EXPECT_EQ(ALIEN_COUNT, 1);
  EXPECT_EQ(GAME_CAST->size, actors);
}

TEST_F(EventsTest, ASecondShieldOnlyRenewsTheCount) {
  ADD_SHLD();
  EXPECT_EQ(SHLD_COUNT, 360);
  EXPECT_EQ(SHLD_ON, 1);
  std::vector<actor*> shields = WITH_DOIT(SHLD_DOIT);
  ASSERT_EQ(shields.size(), 1u);
  EXPECT_EQ(NAME(shields[0]), "shld.l");
  EXPECT_EQ(shields[0]->my_mover, SHLD_MOVER);
  EXPECT_EQ(shields[0]->type, TYPE_DECOR);
  EXPECT_EQ(shields[0]->y_step, 1);
  EXPECT_EQ(shields[0]->cycler, 1);
  EXPECT_EQ(shields[0]->cycle_speed, 1);
  EXPECT_EQ(shields[0]->x, EGO->x);
  EXPECT_EQ(shields[0]->y, EGO->y);

  // A nearly spent count shows that renewal replaces it: the result is 480, not 492.
  SHLD_COUNT = 12;
  EGO->position = POSTURE_JUMPING;
  ADD_SHLD();
  EXPECT_EQ(SHLD_COUNT, 480);
  EXPECT_EQ(WITH_DOIT(SHLD_DOIT).size(), 1u);
  EGO->position = POSTURE_STANDING;
  // Renewal can also shorten the shield: standing sets 360 even though 480 remained.
  ADD_SHLD();
  EXPECT_EQ(SHLD_COUNT, 360);
  EXPECT_EQ(WITH_DOIT(SHLD_DOIT).size(), 1u);
}

// ---- Scores ------------------------------------------------------------------------------------

TEST_F(EventsTest, ScoreAtAddsThePointsAndShowsThemFlying) {
  const int values[] = {200, 400, 600, 800, 1200, 1600, 2500, 5000};
  // Expected running sum (200, 600, 1200 and so on), which shows that points are added to SCORE
  // and do not replace it.
  uint32_t total = 0;
  for (const int v : values) {
    SCOPED_TRACE(v);
    SCORE_AT(150, 90, v);
    total += static_cast<uint32_t>(v);
    EXPECT_EQ(SCORE, total);
    EXPECT_EQ(NAME(ACT), std::to_string(v) + ".l");
    EXPECT_EQ(ACT->my_doit, FLYING_SCORE_DOIT);
    EXPECT_EQ(ACT->my_mover, nullptr);
    EXPECT_EQ(ACT->type, TYPE_SCORE);
    EXPECT_EQ(ACT->x_step, 0);
    EXPECT_EQ(ACT->y_step, -2);
    EXPECT_EQ(ACT->signal.no_cycler, 1);
    EXPECT_EQ(ACT->fast_actor, 1);
    EXPECT_EQ(ACT->x, 150);
    EXPECT_EQ(ACT->y, 90);
  }
}

TEST_F(EventsTest, AnUnknownScoreEndsTheProgram) {
  // 1000 looks plausible but has no loop, 0 is the empty case, and 201 is just beside a valid
  // value. Each exit happens in a child process, so the loop goes on; the child sends stdout to
  // stderr because the death test matches only stderr.
  for (const int v : {1000, 0, 201}) {
    SCOPED_TRACE(v);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          SCORE_AT(100, 100, v);
        },
        ::testing::ExitedWithCode(1), "(^|\n)Can't add that score!\n$");
  }
}

// ---- Status bar -------------------------------------------------------------------------------

namespace {

// MARK and BACK differ from each other and from 0, so untouched, restored and cleared pixels can
// be told apart.
constexpr uint8_t MARK = 5;
constexpr uint8_t BACK = 9;

// Marks the status bar of pages 0 and 1 with MARK and of the background page with BACK.
void MARK_STATUS_BAR() {
  FILLRECTANGLEX(0, 156, 320, 200, PAGE_OFFSETS[0], MARK);
  FILLRECTANGLEX(0, 156, 320, 200, PAGE_OFFSETS[1], MARK);
  FILLRECTANGLEX(0, 156, 320, 200, PAGE_OFFSETS[2], BACK);
}

// Checks the rows [y0, y0 + 8) x [190, 206) of page 0 hold the icon loop's cel 0 over MARK, or
// MARK alone, and that page 1 is untouched; also a margin around it.
void EXPECT_ICON(const char* loop_name, int y0, bool shown) {
  const MaskedImage* cel = THE_PRELOADS->find(loop_name)->cels[0];
  // The margin is 2 rows and 4 columns on each side, which catches an icon drawn slightly out of
  // place.
  for (int y = y0 - 2; y < y0 + 10; ++y)
    for (int x = 186; x < 210; ++x) {
      uint8_t expected = MARK;
      if (shown && x >= 190 && x < 206 && y >= y0 && y < y0 + 8) {
        // The cel is stored row by row, cel->wide bytes each: for y0 166, pixel (193, 168) is at 2
        // * wide + 3.
        const uint8_t pixel = cel->sprite_data[(y - y0) * cel->wide + (x - 190)];
        // Zero is transparent, so MARK must show through there.
        if (pixel) expected = pixel;
      }
      ASSERT_EQ(READPIXELX(x, y, PAGE_OFFSETS[0]), expected) << loop_name << " " << x << "," << y;
      ASSERT_EQ(READPIXELX(x, y, PAGE_OFFSETS[1]), MARK) << x << "," << y;
    }
}

}  // namespace

TEST_F(EventsTest, TheIconsAreDrawnOnPageZeroOnlyAndOnlyOnce) {
  MARK_STATUS_BAR();
  SHOW_STOP_FLAG();
  EXPECT_EQ(STOP_FLAG_ON, 1);
  EXPECT_ICON("pu_stop.l", 166, true);
  EXPECT_ICON("pu_shld.l", 182, false);
  SHOW_SHIELD_FLAG();
  EXPECT_EQ(SHIELD_FLAG_ON, 1);
  EXPECT_ICON("pu_shld.l", 182, true);

  MARK_STATUS_BAR();  // a shown icon is not drawn again
  SHOW_STOP_FLAG();
  SHOW_SHIELD_FLAG();
  EXPECT_ICON("pu_stop.l", 166, false);
  EXPECT_ICON("pu_shld.l", 182, false);
}

TEST_F(EventsTest, HidingTheStopIconClearsItsPlaceOnly) {
  // Both flags must be on first, because hiding an icon that is not shown does nothing. Marking
  // afterwards paints over the icons, so any later change comes from the hide call.
  SHOW_STOP_FLAG();
  SHOW_SHIELD_FLAG();
  MARK_STATUS_BAR();
  HIDE_STOP_FLAG();
  EXPECT_EQ(STOP_FLAG_ON, 0);
  for (int y = 160; y < 195; ++y)
    for (int x = 186; x < 210; ++x) {
      const bool inside = x >= 190 && x < 206 && y >= 166 && y < 174;
      // The place is filled with 0, not restored from the background page, which would give BACK.
      ASSERT_EQ(READPIXELX(x, y, PAGE_OFFSETS[0]), inside ? 0 : MARK) << x << "," << y;
      ASSERT_EQ(READPIXELX(x, y, PAGE_OFFSETS[1]), MARK);
    }
  MARK_STATUS_BAR();
  HIDE_STOP_FLAG();  // already hidden: nothing
  // One pixel of the icon's place is enough: a second clearing would have set it to 0.
  EXPECT_EQ(READPIXELX(190, 166, PAGE_OFFSETS[0]), MARK);
}

TEST_F(EventsTest, HidingTheShieldIconClearsItsPlaceOnly) {
  SHOW_STOP_FLAG();
  SHOW_SHIELD_FLAG();
  MARK_STATUS_BAR();
  HIDE_SHIELD_FLAG();
  EXPECT_EQ(SHIELD_FLAG_ON, 0);
  // The two flags are independent; hiding the shield leaves the stop icon's state alone.
  EXPECT_EQ(STOP_FLAG_ON, 1);
  for (int y = 160; y < 195; ++y)
    for (int x = 186; x < 210; ++x) {
      const bool inside = x >= 190 && x < 206 && y >= 182 && y < 190;
      ASSERT_EQ(READPIXELX(x, y, PAGE_OFFSETS[0]), inside ? 0 : MARK) << x << "," << y;
      ASSERT_EQ(READPIXELX(x, y, PAGE_OFFSETS[1]), MARK);
    }
  MARK_STATUS_BAR();
  HIDE_SHIELD_FLAG();  // already hidden: nothing
  EXPECT_EQ(READPIXELX(190, 185, PAGE_OFFSETS[0]), MARK);
}

TEST_F(EventsTest, AMissingIconLoopEndsTheProgram) {
  const struct {
    void (*show)();
    const char* message;
  } cases[] = {{SHOW_STOP_FLAG, "can't find stop cel!"},
               {SHOW_SHIELD_FLAG, "can't find shld cel!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The loops are freed in the child process only, so the second case still starts with a full
    // table and reaches its own message.
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          THE_PRELOADS->free_loops();  // the table without a loop
          c.show();
        },
        ::testing::ExitedWithCode(1), std::string("(^|\n)") + c.message + "\n$");
  }
}

TEST_F(EventsTest, TheCountOfPlayersIsRedrawnOnBothPages) {
  MARK_STATUS_BAR();
  MEN = 12;
  UPDATE_MEN();
  EXPECT_STREQ(TMP, "12");
  // ERASE_TEXT restored (37, 174) .. (56, 184) from the background, then the text went on top.
  int drawn = 0;
  for (int y = 170; y < 190; ++y)
    for (int x = 30; x < 65; ++x) {
      const uint16_t p0 = READPIXELX(x, y, PAGE_OFFSETS[0]);
      // Comparing the pages first lets the checks below look at page 0 alone.
      ASSERT_EQ(p0, READPIXELX(x, y, PAGE_OFFSETS[1])) << x << "," << y;
      const bool erased = x >= 37 && x < 56 && y >= 174 && y < 184;
      if (!erased) {
        ASSERT_EQ(p0, MARK) << x << "," << y;
      } else {
        ASSERT_NE(p0, MARK) << x << "," << y;  // background or text, nothing left of before
        // Inside the erased rectangle, a pixel that is not BACK must belong to the new digits.
        drawn += p0 != BACK;
      }
    }
  EXPECT_GT(drawn, 10);  // two digits' worth of glyph pixels
}
