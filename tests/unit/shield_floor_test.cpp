// shield_floor_test.cpp -- the shield round Tibbo draws nothing on the floor line or in the status
// bar under it, whatever he does: standing, ducking, running, one jump after another and a jump
// on the run, over a few hundred frames of the cast's real drawing on the real pages.
// Owns nothing; the game fixture gives a fresh round with Tibbo standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "game_fixture.h"
#include "planar.h"

namespace {

constexpr uint8_t MARK = 5;             // what the pages hold below the floor before the run
constexpr int FLOOR_ROW = FLOOR_Y / 2;  // the floor line, the status bar's top row

// The first pixel of `page` on or below the floor line that is no longer MARK, as "x,y", or "".
std::string DRAWN_BELOW_THE_FLOOR(uint16_t page) {
  for (int y = FLOOR_ROW; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (READPIXELX(static_cast<int16_t>(x), static_cast<int16_t>(y), page) != MARK)
        return std::to_string(x) + "," + std::to_string(y);
  return "";
}

}  // namespace

class ShieldFloorTest : public GameFixture {};

TEST_F(ShieldFloorTest, NoShieldPixelIsDrawnOnOrBelowTheFloorLineInAnyPose) {
  // Both pages and the background the cast erases from hold only MARK below the floor.
  for (const uint16_t page : {PAGE_OFFSETS[0], PAGE_OFFSETS[1], PAGE_OFFSETS[2]})
    FILLRECTANGLEX(0, FLOOR_ROW, 320, 200, page, MARK);
  ADD_SHLD();
  actor* shield = ACT;
  SHLD_COUNT = 2000;  // one shield for the whole run, its warning icon (in the bar) not yet due

  // Tibbo's moves, as the controls make them: a move held for some frames, or a jump taken and
  // then no direction held until it lands (a jump climbs and falls in 25 frames).
  const struct {
    const char* what;
    unsigned char move;  // 0: a jump
    int frames;
  } steps[] = {
      {"standing", MOVE_STAND, 30},
      {"ducking", MOVE_DUCK, 40},
      {"standing", MOVE_STAND, 4},
      {"a jump", 0, 26},
      {"a jump", 0, 26},
      {"a jump", 0, 26},
      {"ducking", MOVE_DUCK, 30},
      {"running", MOVE_RIGHT, 20},
      {"a running jump", 0, 26},
      {"running", MOVE_LEFT, 40},
      {"a running jump", 0, 26},
      {"ducking", MOVE_DUCK, 8},
      {"a jump", 0, 26},
      {"standing", MOVE_STAND, 40},
  };
  int frame = 0, lowest_bottom = 0;
  for (const auto& step : steps) {
    for (int i = 0; i < step.frames; ++i) {
      ++frame;
      SCOPED_TRACE(std::string(step.what) + ", frame " + std::to_string(frame));
      if (step.move == 0 && i == 0)
        JUMP_EGO();
      else if (step.move != 0)
        MOVE_EGO(step.move);
      CastPass();
      ASSERT_EQ(SHLD_ON, 1);
      ASSERT_EQ(DRAWN_BELOW_THE_FLOOR(PAGE_OFFSETS[DISPLAYED_PAGE]), "");
      lowest_bottom = std::max(lowest_bottom, shield->shifty + shield->shifth);
    }
  }
  // It did come down to rest on the floor line: the run saw its lowest place.
  EXPECT_EQ(lowest_bottom, FLOOR_ROW);
}
