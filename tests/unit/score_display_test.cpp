// score_display_test.cpp -- the score and high score in the status bar: the digit cels, the
// pixels drawn on each page, the refresh schedule and forced drawings. Owns nothing; the game
// fixture gives a fresh round with the digits found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "planar.h"

namespace {

constexpr uint8_t MARK = 5;  // what the display pages hold before a drawing
constexpr uint8_t BACK = 9;  // the background page's status bar
constexpr int16_t SCORE_Y0 = 165, SCORE_Y1 = 176, HIGH_Y0 = 180, HIGH_Y1 = 191;

void MARK_STATUS_BAR() {
  FILLRECTANGLEX(0, 156, 320, 200, PAGE_OFFSETS[0], MARK);
  FILLRECTANGLEX(0, 156, 320, 200, PAGE_OFFSETS[1], MARK);
  FILLRECTANGLEX(0, 156, 320, 200, PAGE_OFFSETS[2], BACK);
}

// Checks that rows y0 - 1 .. y1 of page p show value as drawn on the marked status bar: the
// n-digit area x 174 - 9n .. 173 restored from the background, digit k from the right copied
// whole, 0 pixels included, from x 172 - 8k (the copy keeps the group of four pixels).
::testing::AssertionResult SHOWS_NUMBER(uint8_t p, uint32_t value, int y0, int y1) {
  const std::string digits = std::to_string(value);
  const int n = static_cast<int>(digits.size());
  for (int y = y0 - 1; y <= y1; ++y)
    for (int x = 60; x < 180; ++x) {
      int expected = MARK;
      if (x >= 174 - 9 * n && x < 174 && y >= y0 && y < y1) expected = BACK;
      for (int k = 1; k <= n; ++k) {
        const std::string name = std::string(1, digits[n - k]) + ".l";
        const MaskedImage* cel = THE_PRELOADS->find(name.c_str())->cels[0];
        const int left = 172 - 8 * k;
        if (x >= left && x < left + cel->wide && y >= y0 && y < y0 + cel->high)
          expected = cel->sprite_data[(y - y0) * cel->wide + (x - left)];
      }
      const int got = READPIXELX(static_cast<int16_t>(x), static_cast<int16_t>(y), PAGE_OFFSETS[p]);
      if (got != expected)
        return ::testing::AssertionFailure()
               << value << " on page " << int{p} << ": pixel (" << x << ", " << y << ") is " << got
               << ", expected " << expected;
    }
  return ::testing::AssertionSuccess();
}

// A pixel of each number's cleared area that no digit covers: MARK until a drawing restores it.
constexpr int16_t SENTINEL_X = 173;
constexpr int16_t SCORE_SENTINEL_Y = 170;
constexpr int16_t HIGH_SENTINEL_Y = 185;

void SET_SENTINELS() {
  for (const uint16_t base : {PAGE_OFFSETS[0], PAGE_OFFSETS[1]}) {
    WRITEPIXELX(SENTINEL_X, SCORE_SENTINEL_Y, base, MARK);
    WRITEPIXELX(SENTINEL_X, HIGH_SENTINEL_Y, base, MARK);
  }
}

bool DREW(uint8_t p, int16_t sentinel_y) {
  return READPIXELX(SENTINEL_X, sentinel_y, PAGE_OFFSETS[p]) == BACK;
}

// One frame's unforced call on the page not shown, as the frame loop makes it. Returns the
// pages the score was drawn on: bit p for page p.
int FRAME_CALL() {
  NON_DISPLAYED_PAGE ^= 1;
  SET_SENTINELS();
  DRAW_SCORE(0);
  return (DREW(0, SCORE_SENTINEL_Y) ? 1 : 0) | (DREW(1, SCORE_SENTINEL_Y) ? 2 : 0);
}

}  // namespace

class ScoreDisplayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    MARK_STATUS_BAR();
  }
};

TEST_F(ScoreDisplayTest, TheDigitsAreTheCachedFirstCels) {
  for (int d = 0; d < 10; ++d) {
    const std::string name = std::to_string(d) + ".l";
    EXPECT_EQ(DIGITS[d], THE_PRELOADS->find(name.c_str())->fast_cels[0]) << name;
  }
}

TEST_F(ScoreDisplayTest, AMissingDigitEndsTheProgram) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        THE_PRELOADS->free_loops();  // the table without a loop
        INIT_DIGITS();
      },
      ::testing::ExitedWithCode(1), "(^|\n)Digit not found!\n$");
}

TEST_F(ScoreDisplayTest, AForcedDrawingShowsBothNumbersOnBothPages) {
  SCORE = 0;
  HIGH_SCORE = 100000;
  DRAW_SCORE(1);
  for (const uint8_t p : {0, 1}) {
    EXPECT_TRUE(SHOWS_NUMBER(p, 0, SCORE_Y0, SCORE_Y1));  // one digit; x 165..173 cleared
    EXPECT_TRUE(SHOWS_NUMBER(p, 100000, HIGH_Y0, HIGH_Y1));
  }
  EXPECT_EQ(SCORE_COUNT, 0);
  EXPECT_EQ(SCORE_UPDATED, 1);
  EXPECT_EQ(HIGH_SCORE, 100000u);
}

TEST_F(ScoreDisplayTest, InPlayTheScoreIsDrawnOnTheEightyFirstAndEightySecondFrames) {
  SCORE = 999;
  DRAW_SCORE(1);
  SCORE = 1000;  // a fourth digit: the cleared area widens
  std::vector<int> draws;
  for (int i = 1; i <= 170; ++i) {
    const int pages = FRAME_CALL();
    if (pages == 0) continue;
    draws.push_back(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(pages, 1 << NON_DISPLAYED_PAGE);  // the page being drawn, only
    EXPECT_TRUE(SHOWS_NUMBER(NON_DISPLAYED_PAGE, 1000, SCORE_Y0, SCORE_Y1));
    EXPECT_EQ(SCORE_UPDATED, i % 82 == 81 ? 0 : 1);
  }
  EXPECT_EQ(draws, (std::vector<int>{81, 82, 163, 164}));
}

TEST_F(ScoreDisplayTest, AForcedDrawingRestartsTheSchedule) {
  // In the middle of the schedule, and on the very call a periodic drawing was due.
  for (const int calls_before : {40, 80}) {
    SCOPED_TRACE(calls_before);
    DRAW_SCORE(1);
    for (int i = 0; i < calls_before; ++i) ASSERT_EQ(FRAME_CALL(), 0);
    SET_SENTINELS();
    DRAW_SCORE(1);
    EXPECT_TRUE(DREW(0, SCORE_SENTINEL_Y));
    EXPECT_TRUE(DREW(1, SCORE_SENTINEL_Y));
    EXPECT_EQ(SCORE_UPDATED, 1);
    int first = 0;
    for (int i = 1; i <= 100 && !first; ++i)
      if (FRAME_CALL()) first = i;
    EXPECT_EQ(first, 81);
  }
}

TEST_F(ScoreDisplayTest, BelowTheHighScoreOnlyForcedCallsDrawIt) {
  SCORE = 400;
  HIGH_SCORE = 500;
  DRAW_SCORE(1);
  EXPECT_TRUE(SHOWS_NUMBER(0, 500, HIGH_Y0, HIGH_Y1));
  EXPECT_TRUE(SHOWS_NUMBER(1, 500, HIGH_Y0, HIGH_Y1));
  SCORE = 450;
  int score_draws = 0;
  for (int i = 0; i < 170; ++i) {
    score_draws += FRAME_CALL() != 0;
    ASSERT_FALSE(DREW(0, HIGH_SENTINEL_Y) || DREW(1, HIGH_SENTINEL_Y)) << i;
  }
  EXPECT_EQ(score_draws, 4);
  EXPECT_EQ(HIGH_SCORE, 500u);
}

TEST_F(ScoreDisplayTest, PassingTheHighScoreShowsBothNumbersEqual) {
  SCORE = 400;
  HIGH_SCORE = 500;
  DRAW_SCORE(1);
  SCORE = 600;
  int drawn_pages = 0;
  for (int i = 0; i < 82; ++i) {
    const int pages = FRAME_CALL();
    if (!pages) continue;
    const uint8_t p = NON_DISPLAYED_PAGE;
    EXPECT_EQ(HIGH_SCORE, 600u);
    EXPECT_TRUE(DREW(p, HIGH_SENTINEL_Y));
    EXPECT_TRUE(SHOWS_NUMBER(p, 600, SCORE_Y0, SCORE_Y1));
    EXPECT_TRUE(SHOWS_NUMBER(p, 600, HIGH_Y0, HIGH_Y1));
    drawn_pages |= pages;
  }
  EXPECT_EQ(drawn_pages, 3);
}

TEST_F(ScoreDisplayTest, ScoresAreComparedAsUnsignedThirtyTwoBitNumbers) {
  SCORE = 3000000000u;  // negative if taken as signed
  HIGH_SCORE = 100000;
  DRAW_SCORE(1);
  EXPECT_EQ(HIGH_SCORE, 3000000000u);
  for (const uint8_t p : {0, 1}) {
    EXPECT_TRUE(SHOWS_NUMBER(p, 3000000000u, SCORE_Y0, SCORE_Y1));
    EXPECT_TRUE(SHOWS_NUMBER(p, 3000000000u, HIGH_Y0, HIGH_Y1));
  }
}
