// high_scores_test.cpp -- the screens after a game: the name entry (who gets it, what is saved,
// what is left on screen) and the table (its texts and colours, the completion marks, the dots,
// the wait and what ends it). Owns nothing beyond its fixture; each test runs in a folder of
// its own, where high.scr is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "front_end_fixture.h"
#include "gfxobj.h"
#include "joystick.h"
#include "score.h"
#include "temp_dir.h"
#include "znd.h"

namespace {

std::vector<uint8_t> FILE_BYTES(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> DAC() {
  uint8_t dac[768];
  HOST_GET_DAC(dac);
  return {dac, dac + 768};
}

}  // namespace

class HighScoresTest : public FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    ASSERT_FALSE(dir_.path.empty());
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path);
    SCORE_FILE_OPS = SCORE_SYSTEM_OPS();
    INIT_SCORES_FILE();  // 100000 at place 1 down to 32500 at place 10, saved
    SCORE = 0;
    GAME_FINISHED = 0;
    for (int i = 0; i < 768; ++i) PALETTE[i] = static_cast<uint8_t>(i % 64);
  }
  void TearDown() override { std::filesystem::current_path(old_dir_); }

  TempDir dir_;
  std::filesystem::path old_dir_;
};

// ---- The name entry ----

TEST_F(HighScoresTest, NoEntryForAScoreBelowPlaceTenNorForADemonstration) {
  struct Case {
    const char* what;
    bool zero_table;  // high.scr holds 220 zero bytes: every entry is 0
    uint32_t score;
    uint8_t demo;
  };
  const Case cases[] = {
      {"a score equal to place 10: older entries win ties", false, 32500, 0},
      {"a demonstration's score above place 1", false, 250000, 1},
      {"a demonstration over a table of zeros", true, 3800, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    INIT_SCORES_FILE();
    if (c.zero_table) {
      std::ofstream(dir_.file("high.scr"), std::ios::binary)
          .write(std::string(SCORE_FILE_SIZE, '\0').data(), SCORE_FILE_SIZE);
      LOAD_SCORES_IN();
    }
    const std::vector<uint8_t> file = FILE_BYTES(dir_.file("high.scr"));
    score_element table[SCORE_PLACES];
    std::memcpy(table, GAME_HIGHS, sizeof table);
    SCORE = c.score;
    DEMO_MODE = c.demo;
    KEYS("1 down Enter\n2 up Enter");  // should a prompt come, Enter answers it
    const uint64_t start = HOST_RETRACE_COUNT();
    CHECK_FOR_HIGH_SCORE();
    EXPECT_EQ(HOST_RETRACE_COUNT(), start);
    EXPECT_EQ(FILE_BYTES(dir_.file("high.scr")), file);
    EXPECT_EQ(std::memcmp(table, GAME_HIGHS, sizeof table), 0);
    PAUSE(2, 0);  // the Enter goes by
    while (HOST_KBHIT()) HOST_GETCH();
  }
}

TEST_F(HighScoresTest, ATypedNameIsSavedAtItsPlaceWithTheCompletionMark) {
  struct Case {
    const char* what;
    const char* keys;
    uint8_t finished;
    const char* name;
  };
  const Case cases[] = {
      {"a finished game", "5 type Ann\n20 down Enter\n21 up Enter", 1, "Ann"},
      {"a lost game, nine letters typed", "5 type Abcdefghi\n40 down Enter\n41 up Enter", 0,
       "Abcdefgh"},
      {"Esc gives an empty name", "5 type Bo\n12 down Esc\n13 up Esc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    INIT_SCORES_FILE();
    HOST_SET_DAC(std::vector<uint8_t>(768, 0).data());  // the game ended faded out
    GAME_DISPLAY->cls(9, 0);
    SCORE = 50000;  // above place 8's 47500
    GAME_FINISHED = c.finished;
    KEYS(c.keys);
    CHECK_FOR_HIGH_SCORE();

    EXPECT_EQ(HOST_GET_START(), 0);
    EXPECT_EQ(DAC(), std::vector<uint8_t>(PALETTE, PALETTE + 768));  // the palette is back
    for (int y = 0; y < 200; y += 3)  // page 0 cleared, and the box gone again
      for (int x = 0; x < 320; x += 3) ASSERT_EQ(PIXEL(x, y, 0), 0) << x << ", " << y;
    EXPECT_STREQ(RETURN_ELEMENT(7, 2), c.name);
    EXPECT_STREQ(RETURN_ELEMENT(7, 1), "50000");
    EXPECT_EQ(RETURN_ELEMENT(7, 5) != nullptr, c.finished == 1);
    EXPECT_STREQ(RETURN_ELEMENT(8, 2), "Gorm");  // the old place 8 moved down

    // The file holds the new entry at place 8 (record 7).
    const std::vector<uint8_t> file = FILE_BYTES(dir_.file("high.scr"));
    ASSERT_EQ(file.size(), SCORE_FILE_SIZE);
    const uint8_t* record = file.data() + 7 * SCORE_RECORD_SIZE;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record)), c.name);
    EXPECT_EQ(record[9], c.finished);
    EXPECT_EQ(record[10] | record[11] << 8 | record[12] << 16 | record[13] << 24, 50000);
    while (HOST_KBHIT()) HOST_GETCH();
  }
}

// ---- The table ----

// Every pixel the table's texts draw, drawn alone on a blank page 3 (then put back to 0).
std::vector<uint8_t> TABLE_TEXTS(const std::vector<bool>& finished, const char* score_line) {
  FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[3], 0);
  TEXT_XY(100, 10, "Top 10 Tibbos", 64, 31, 1, 3);
  for (int i = 0; i < 10; ++i) {
    const int y = 40 + 10 * i;
    const unsigned char color = i == 0 ? 16 : 32;
    if (finished[i]) TEXT_XY(50, y, "\x02", color, 31, 1, 3);
    TEXT_XY(70, y, (std::to_string(i + 1) + ".").c_str(), color, 31, 1, 3);
    TEXT_XY(120, y, GAME_HIGHS[i].name, color, 31, 1, 3);
    TEXT_XY(200, y, std::to_string(GAME_HIGHS[i].score).c_str(), color, 31, 1, 3);
  }
  TEXT_XY(60, 170, score_line, 56, 31, 1, 3);
  TEXT_XY(30, 190, "\x02 - indicates game completion.", 32, 31, 1, 3);
  std::vector<uint8_t> drawn(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) drawn[y * 320 + x] = PIXEL(x, y, 3);
  FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[3], 0);
  return drawn;
}

TEST_F(HighScoresTest, TheTableShowsEveryEntryOverDotsWithTheMarksOfFinishedGames) {
  GAME_HIGHS[0].finished = 1;
  GAME_HIGHS[3].finished = 1;
  SCORE = 4321;
  GAME_DISPLAY->cls(5, 2);
  GAME_DISPLAY->cls(0, 3);
  KEYS("1 down A");  // a key waiting ends the wait at once
  SHOW_ALL_SCORES();

  std::vector<bool> finished(10, false);
  finished[0] = finished[3] = true;
  const std::vector<uint8_t> drawn = TABLE_TEXTS(finished, "Your score was: 4321");
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (!drawn[y * 320 + x]) continue;
      ASSERT_EQ(PIXEL(x, y, 0), drawn[y * 320 + x]) << x << ", " << y;
    }

  // No mark where the game was lost: the mark's pixels are not all there.
  const std::vector<uint8_t> marks = TABLE_TEXTS(std::vector<bool>(10, true), "");
  for (int i : {1, 2, 4, 9}) {
    const int y = 40 + 10 * i;
    bool all_there = true;
    for (int my = y; my < y + 9; ++my)
      for (int mx = 50; mx < 59; ++mx)
        if (marks[my * 320 + mx] && PIXEL(mx, my, 0) != marks[my * 320 + mx]) all_there = false;
    EXPECT_FALSE(all_there) << "place " << i + 1;
  }

  // Dots off the texts on page 0 and on page 1 (fewer: a dot there is a coin toss, and the
  // clock does not move meanwhile, so the random numbers run in a short cycle and dots repeat);
  // page 2 untouched; the display ends on page 1.
  int dots0 = 0, dots1 = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (!drawn[y * 320 + x] && PIXEL(x, y, 0)) ++dots0;
      if (PIXEL(x, y, 1)) ++dots1;
      ASSERT_EQ(PIXEL(x, y, 2), 5);
    }
  EXPECT_GT(dots0, 20);
  EXPECT_GT(dots1, 5);
  EXPECT_LT(dots1, dots0);
  EXPECT_EQ(HOST_GET_START(), PAGE_OFFSETS[1]);
}

TEST_F(HighScoresTest, TheTableWaitsSixHundredFramesForAKeyOrTheFireButton) {
  struct Case {
    const char* what;
    uint8_t joystick_used;
    const char* input;  // retraces counted from the wait's first frame (0)
    uint64_t waited;
    bool key_left;
  };
  const Case cases[] = {
      {"nothing", 0, "", 600, false},
      {"a key", 0, "100 down A", 100, true},
      {"the button, joystick not in use", 0, "0 joy 0 0 1", 600, false},
      {"the button, joystick in use", 1, "0 joy 0 0 1", 0, false},
  };
  // The frames around the wait: the page shown, the fade up, the scroll of 26 frames.
  constexpr uint64_t AROUND = 1 + 64 + 26;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JOYSTICK_USED = c.joystick_used;
    HEADLESS_SET_JOYSTICK({false, 0, 0, {false, false}});
    JOYSTICKRECALIBRATE();
    const uint64_t start = HOST_RETRACE_COUNT();
    std::string keys = c.input;
    if (!keys.empty()) {
      const size_t space = keys.find(' ');
      keys = std::to_string(std::stoull(keys.substr(0, space)) + 1 + 64) + keys.substr(space);
      KEYS(keys);
    }
    SHOW_ALL_SCORES();
    EXPECT_EQ(HOST_RETRACE_COUNT() - start, AROUND + c.waited);
    EXPECT_EQ(HOST_KBHIT(), c.key_left);  // the key that ended the wait is left for the title
    while (HOST_KBHIT()) HOST_GETCH();
    JOYSTICK_USED = 0;
  }
}
