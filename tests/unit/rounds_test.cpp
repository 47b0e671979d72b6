// rounds_test.cpp -- the texts of a round's start and end: the stage name, the round and "Get
// Ready!", the bonus count and "No Bonus!!", each centred on the page as its 8-pixel characters
// are drawn. Owns the rows the retrace hook copies; the game fixture gives the game state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "headless.h"
#include "planar.h"

namespace {

constexpr int TEXT_TOP = 58, TEXT_BOTTOM = 90;

// Page 0's text rows as the retrace hook last saw them while a round's texts were up.
std::vector<uint8_t> SEEN_ROWS;
uint64_t SEE_AT = 0;

void SEE_TEXT_ROWS(uint64_t retrace) {
  if (retrace != SEE_AT) return;
  SEEN_ROWS.clear();
  for (int y = TEXT_TOP; y < TEXT_BOTTOM; ++y)
    for (int x = 0; x < 320; ++x)
      SEEN_ROWS.push_back(static_cast<uint8_t>(READPIXELX(x, y, PAGE_OFFSETS[0])));
}

// The columns of the row band [top, top + 9) where rows differ from the clean background of
// page 2: the ink of one line of text with its shadow.
std::pair<int, int> INK_COLUMNS(const std::vector<uint8_t>& rows, int top) {
  int left = 320, right = -1;
  for (int y = top; y < top + 9; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t seen = rows[(y - TEXT_TOP) * 320 + x];
      if (seen != READPIXELX(x, y, PAGE_OFFSETS[2])) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  return {left, right};
}

// The ink of a text of n characters lies in its cells, centred: [160 - 4n, 160 + 4n], the
// shadow one pixel further, and reaches within two pixels of its first cell's left edge and
// into its last cell (whose glyph, a colon say, may be narrow).
void EXPECT_CENTRED(std::pair<int, int> ink, const std::string& text) {
  const int half = 4 * static_cast<int>(text.size());
  SCOPED_TRACE(text);
  EXPECT_GE(ink.first, 160 - half);
  EXPECT_LE(ink.first, 160 - half + 2);
  EXPECT_LE(ink.second, 160 + half);
  EXPECT_GE(ink.second, 160 + half - 8);
}

}  // namespace

class RoundsTest : public GameFixture {
 protected:
  // A game started as the program loop starts one: the cel cache given up first.
  static void NewGame() {
    THE_PRELOADS->reset_fast_loops();
    START_GAME();
  }
};

TEST_F(RoundsTest, TheRoundsTextsAreCentred) {
  NewGame();
  SEE_AT = HOST_RETRACE_COUNT() + 100;  // after the fade in, while the texts are up
  SEEN_ROWS.clear();
  HEADLESS_SET_RETRACE_HOOK(SEE_TEXT_ROWS);
  START_ROOM(1);
  ASSERT_FALSE(SEEN_ROWS.empty());
  EXPECT_CENTRED(INK_COLUMNS(SEEN_ROWS, 60), ALL_STAGES[0].name);
  EXPECT_CENTRED(INK_COLUMNS(SEEN_ROWS, 70), "Round 1");
  EXPECT_CENTRED(INK_COLUMNS(SEEN_ROWS, 80), "Get Ready!");
}

TEST_F(RoundsTest, TheBonusLineIsCentred) {
  const struct {
    uint8_t men;
    const char* last_text;
  } cases[] = {{1, "Bonus 1000 X 1"}, {0, "No Bonus!!"}};
  for (const auto& c : cases) {
    NewGame();
    START_ROOM(1);
    MEN = c.men;
    END_ROOM();
    std::vector<uint8_t> rows;
    for (int y = TEXT_TOP; y < TEXT_BOTTOM; ++y)
      for (int x = 0; x < 320; ++x)
        rows.push_back(static_cast<uint8_t>(READPIXELX(x, y, PAGE_OFFSETS[0])));
    EXPECT_CENTRED(INK_COLUMNS(rows, 60), c.last_text);
    GAME_CAST->kill_all();
  }
}
