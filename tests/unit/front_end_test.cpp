// front_end_test.cpp -- the title loop and its screens: the instruction pages' layout, the set-up
// screen's keys and joystick, the idle count, the start keys, the screens the F keys open, when
// Esc quits, and the finale.
// Owns nothing beyond its fixture; keys are scheduled on the headless host's retraces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "front_end_fixture.h"
#include "gfxobj.h"
#include "sound.h"
#include "utils.h"
#include "znd.h"

namespace {

// Pixels drawn by draw on an otherwise blank page 3 (320 x 200, 0 where nothing was drawn);
// page 3 is put back as it was.
std::vector<uint8_t> DRAWN_ALONE(const std::function<void()>& draw) {
  std::vector<uint8_t> saved(320 * 200), alone(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) saved[y * 320 + x] = PIXEL(x, y, 3);
  FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[3], 0);
  draw();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) alone[y * 320 + x] = PIXEL(x, y, 3);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) WRITEPIXELX(x, y, PAGE_OFFSETS[3], saved[y * 320 + x]);
  return alone;
}

// Rows y0 .. y1 - 1 of page (columns x0 .. x1 - 1) hold exactly the pixels drawn by draw over
// background(x, y).
::testing::AssertionResult SHOWS_OVER(int page, int y0, int y1, const std::function<void()>& draw,
                                      const std::function<uint8_t(int, int)>& background,
                                      int x0 = 0, int x1 = 320) {
  const std::vector<uint8_t> alone = DRAWN_ALONE(draw);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t drawn = alone[(y % 200) * 320 + x];
      const uint8_t expected = drawn ? drawn : background(x, y);
      const uint8_t got = PIXEL(x, y, page);
      if (got != expected)
        return ::testing::AssertionFailure()
               << "page " << page << " pixel (" << x << ", " << y << ") is " << int{got}
               << ", expected " << int{expected};
    }
  return ::testing::AssertionSuccess();
}

// The instruction pages' gradient: colour 32 next to the centre line, one more every 10 pixels.
uint8_t GRADIENT(int x, int) {
  return static_cast<uint8_t>(x >= 160 ? 32 + (x - 160) / 10 : 32 + (159 - x) / 10);
}

}  // namespace

class FrontEndTest : public FrontEndFixture {};

TEST_F(FrontEndTest, InstructionPagesGradientKeyLinesAndIcons) {
  for (int p = 0; p < 4; ++p) GAME_DISPLAY->cls(7, static_cast<uint8_t>(p));
  DRAW_INSTRUCTIONS();

  // The gradient covers all 400 rows of pages 1 and 2: the untouched row 5 of each page, and
  // the edge columns all the way down.
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    EXPECT_TRUE(SHOWS_OVER(
        page, 5, 6, [] {}, GRADIENT));
    for (int y = 0; y < 200; ++y) {
      ASSERT_EQ(PIXEL(0, y, page), 47) << y;
      ASSERT_EQ(PIXEL(319, y, page), 47) << y;
    }
  }
  EXPECT_EQ(PIXEL(0, 0, 0), 7);  // pages 0 and 3 untouched
  EXPECT_EQ(PIXEL(319, 199, 3), 7);

  // Each key line: the key at x 10, its description from column 23 (x 10 + 22 x 8).
  struct KeyLine {
    int y;
    const char* key;
    const char* description;
  };
  const KeyLine lines[] = {{20, "Arrow Keys:", "Left,Right,Duck."},
                           {30, "Alt/Ctrl:", "Jump."},
                           {40, "Space:", "Fire."},
                           {50, "S:", "Sound Toggle."},
                           {60, "F10:", "Quit to DOS."},
                           {70, "Pause Key:", "Pauses game."}};
  for (const KeyLine& l : lines) {
    SCOPED_TRACE(l.key);
    EXPECT_TRUE(SHOWS_OVER(
        2, l.y, l.y + 10,
        [&] {
          TEXT_XY(10, l.y, l.key, 16, 31, 1, 3);
          TEXT_XY(10 + 22 * 8, l.y, l.description, 16, 31, 1, 3);
        },
        GRADIENT));
  }

  // The icons on page 1, in front of their lines, in this order; the cast is empty again.
  const char* const icons[] = {"pu_stop.l",  "pu_multi.l", "pu_snot.l",
                               "pu_cross.l", "pu_shld.l",  "pu_tnt.l"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(icons[i]);
    const loop* l = THE_PRELOADS->find(icons[i]);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->is_fast, 0);
    const MaskedImage* cel = l->cels[0];
    int drawn = 0;
    for (int cy = 0; cy < cel->high; ++cy)
      for (int cx = 0; cx < cel->wide; ++cx) {
        const uint8_t c = cel->sprite_data[cy * cel->wide + cx];
        if (c == 0) continue;
        ++drawn;
        ASSERT_EQ(PIXEL(20 + cx, 29 + 10 * i + cy, 1), c) << cx << ", " << cy;
      }
    EXPECT_GT(drawn, 0);
  }
  EXPECT_EQ(GAME_CAST->size, 0);
}

// ---- The set-up screen ----

TEST_F(FrontEndTest, SetupScreenKeysAndJoystick) {
  const auto on_off = [](int y, const char* text) {
    return SHOWS_OVER(
        0, y, y + 9, [&] { TEXT_XY(200, y, text, 32, 31, 1, 3); },
        [](int, int) { return uint8_t{1}; }, 190, 320);
  };
  struct Case {
    const char* what;
    uint8_t calibrated, used, sound;
    const char* keys;
    uint8_t calibrated_after, used_after, sound_after;
    bool pad_as_keys_after;
    bool message;  // "You must calibrate joystick first." is left on the screen
  };
  const Case cases[] = {
      {"J before calibrating", 0, 0, 1, "2 down J\n4 up J\n8 down Space\n10 up Space", 0, 0, 1,
       true, true},
      {"the fire button calibrates", 0, 0, 1, "2 joy 0 0 1\n5 joy 0 0 0\n8 down Space\n10 up Space",
       1, 1, 1, false, false},
      {"J after calibrating turns the joystick off", 1, 1, 1,
       "2 down J\n4 up J\n8 down Space\n10 up Space", 1, 0, 1, true, false},
      {"J again turns it on", 1, 0, 1, "2 down J\n4 up J\n8 down Esc\n10 up Esc", 1, 1, 1, false,
       false},
      {"S flips the sound", 0, 0, 1, "2 down S\n4 up S\n8 down Space\n10 up Space", 0, 0, 0, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JOY_CALIBRATED = c.calibrated;
    JOYSTICK_USED = c.used;
    HOST_PAD_AS_KEYS(!c.used);
    SOUND_ON = DEMO_SND_SAVE = c.sound;
    KEYS(c.keys);
    const uint64_t start = HOST_RETRACE_COUNT();
    GAME_SETUP();
    EXPECT_GE(HOST_RETRACE_COUNT(), start + 10);  // left only once the key is up
    EXPECT_EQ(GR_KEYS[0x39] | GR_KEYS[0x01], 0);
    EXPECT_EQ(JOY_CALIBRATED, c.calibrated_after);
    EXPECT_EQ(JOYSTICK_USED, c.used_after);
    EXPECT_EQ(SOUND_ON, c.sound_after);
    EXPECT_EQ(DEMO_SND_SAVE, c.sound_after);  // the player's choice outlasts the next game
    EXPECT_EQ(HEADLESS_PAD_AS_KEYS(), c.pad_as_keys_after);
    EXPECT_EQ(HOST_GET_START(), 0);
    EXPECT_TRUE(on_off(50, c.used_after ? "On" : "Off"));
    EXPECT_TRUE(on_off(60, c.sound_after ? "On" : "Off"));
    EXPECT_EQ(SHOWS_OVER(
                  0, 150, 159,
                  [] { TEXT_XY(30, 150, "You must calibrate joystick first.", 32, 31, 1, 3); },
                  [](int, int) { return uint8_t{1}; }),
              c.message);
    if (!c.message) {
      EXPECT_TRUE(SHOWS_OVER(
          0, 150, 159, [] {}, [](int, int) { return uint8_t{1}; }));
    }
  }
}

// ---- The title loop ----

TEST_F(FrontEndTest, LeftAloneForFourHundredAndTwentyTwoFramesTheTitleStartsASilentDemo) {
  DEMO_SND_SAVE = 1;
  SOUND_ON = 0;  // the player's choice is put back first, then saved for the demonstration
  START_TITLE_LOOP();
  const uint64_t title = FIRST_SHOWN_AT(PAGE_OFFSETS[3]);
  ASSERT_NE(title, 0u);
  EXPECT_EQ(HOST_RETRACE_COUNT() - title, 422u);
  EXPECT_EQ(DEMO_MODE, 1);
  EXPECT_EQ(SOUND_ON, 0);
  EXPECT_EQ(DEMO_SND_SAVE, 1);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(PIXEL(100, 100, p), 0) << p;  // all pages cleared
}

TEST_F(FrontEndTest, StartKeysFadeDownAndStartAGame) {
  struct Case {
    const char* what;
    const char* keys;
    uint8_t joystick_used;
    bool game;  // else the idle demonstration came
  };
  const Case cases[] = {
      {"F1", "50 down F1\n52 up F1", 0, true},
      {"Space", "50 down Space\n52 up Space", 0, true},
      {"the fire button with the joystick in use", "50 joy 0 0 1\n52 joy 0 0 0", 1, true},
      {"the fire button without the joystick in use", "50 joy 0 0 1\n52 joy 0 0 0", 0, false},
      {"a key that does nothing keeps the idle count", "50 down A\n52 up A", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JOYSTICK_USED = c.joystick_used;
    SOUND_ON = DEMO_SND_SAVE = 1;
    SHOWN.clear();
    KEYS(c.keys);
    START_TITLE_LOOP();
    const uint64_t title = FIRST_SHOWN_AT(PAGE_OFFSETS[3]);
    EXPECT_EQ(DEMO_MODE, c.game ? 0 : 1);
    EXPECT_EQ(SOUND_ON, c.game ? 1 : 0);
    uint8_t dac[768];
    HOST_GET_DAC(dac);
    if (c.game) {
      EXPECT_EQ(std::vector<uint8_t>(dac, dac + 768), std::vector<uint8_t>(768, 0));  // faded
      EXPECT_LT(HOST_RETRACE_COUNT() - title, 422u);
    } else {
      EXPECT_EQ(HOST_RETRACE_COUNT() - title, 422u);
    }
    GAME_DISPLAY->stop_cycling();
    while (HOST_KBHIT()) HOST_GETCH();
  }
}

TEST_F(FrontEndTest, F3OpensTheCreditsF4TheSetupBothTogetherTheCredits) {
  struct Case {
    const char* what;
    const char* keys;
    bool credits, setup;
  };
  const Case cases[] = {
      {"F3", "20 down F3\n22 up F3\n200 down Space\n202 up Space", true, false},
      {"F4", "20 down F4\n22 up F4\n200 down Space\n202 up Space", false, true},
      {"F3 and F4", "20 down F3\n20 down F4\n22 up F3\n22 up F4\n200 down Space\n202 up Space",
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SHOWN.clear();
    KEYS(c.keys);
    START_TITLE_LOOP();
    bool credits = false, setup = false;
    uint64_t back_on_title = 0;
    for (const ShownFrame& f : SHOWN) {
      if (f.start == 0 && f.page0_corner == 159) credits = true;
      if (f.start == 0 && f.page0_corner == 1) setup = true;
      if (credits || setup) {
        if (f.start == PAGE_OFFSETS[3] && back_on_title == 0) back_on_title = f.retrace;
      }
    }
    EXPECT_EQ(credits, c.credits);
    EXPECT_EQ(setup, c.setup);
    EXPECT_EQ(DEMO_MODE, 1);
    // The idle count starts again once the screen is left (the frame that waits for Space to
    // go up counts for the credits, which return as it goes down).
    ASSERT_NE(back_on_title, 0u);
    EXPECT_GE(HOST_RETRACE_COUNT() - back_on_title, 421u);
    EXPECT_LE(HOST_RETRACE_COUNT() - back_on_title, 422u);
    GAME_DISPLAY->stop_cycling();
  }
}

namespace {

// The retrace at which the title loop under test began, and a report of the quit against it.
uint64_t TITLE_START = 0;
void REPORT_QUIT(int) {
  std::fprintf(stderr, "quit %llu retraces in\n",
               static_cast<unsigned long long>(HOST_RETRACE_COUNT() - TITLE_START));
}

}  // namespace

TEST_F(FrontEndTest, EscQuitsTheTitleOnlyOnAPressThatBeganThere) {
  struct Case {
    const char* what;
    bool held_in;      // Esc is down as the title loop begins (held from a game or the table)
    const char* keys;  // retraces from the title loop's start
    bool quits;  // on the key of retrace 100 (the exit waits 3 more), else on to a demonstration
  };
  const Case cases[] = {
      {"held in from a game, then let go", true, "6 up Esc", false},
      {"held in, let go, pressed again", true, "6 up Esc\n100 down Esc", true},
      {"F10 while Esc is held in", true, "100 down F10", true},
      {"pressed on the credits, held back onto the title", false,
       "20 down F3\n22 up F3\n60 down Esc\n200 down Space\n202 up Space\n300 up Esc", false},
      {"a fresh press", false, "100 down Esc", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          GAME_SND_MANAGER = new snd_manager(ZANDORO_RUN_DIR "/data.znd");
          if (c.held_in) {
            KEYS("1 down Esc");
            PAUSE(1, 0);
          }
          TITLE_START = HOST_RETRACE_COUNT();
          KEYS(c.keys);
          HEADLESS_SET_EXIT_TRAP(REPORT_QUIT);
          START_TITLE_LOOP();
          std::fprintf(stderr, "the title went on, demo %d\n", DEMO_MODE);
          std::_Exit(3);
        },
        ::testing::ExitedWithCode(c.quits ? 0 : 3),
        c.quits ? "Thank you for playing Zandoro!\r?\n(.|\n)*quit 103 retraces in"
                : "the title went on, demo 1");
  }
}

// ---- The finale ----

TEST_F(FrontEndTest, TheFinaleBlanksWhatItsBackgroundLeavesOfPageOne) {
  GAME_DISPLAY->cls(9, 0);  // the boss round's last frame on both display pages
  GAME_DISPLAY->cls(9, 1);
  KEYS("2000 down Space\n2002 up Space");  // leaves the credits that follow
  const uint64_t start = HOST_RETRACE_COUNT();
  SHOW_FINALE();

  // Page 1 whole after the fade up, 240 frames and 200 rows, each five frames and the retrace
  // at which the new start is shown.
  EXPECT_EQ(FIRST_SHOWN_AT(PAGE_OFFSETS[1]) - start, 1u + 64 + 240 + 200 * 6);
  // Page 1 as the scroll left it (the credits draw on page 0): the background's last 120 rows,
  // colour 210 on, four rows a colour, with the story's last two lines; then black.
  EXPECT_TRUE(SHOWS_OVER(
      1, 0, 200,
      [] {
        TEXT_XY(30, 0, "baddest under-achiever to ever", 64, 31, 1, 3);
        TEXT_XY(30, 20, "wield a gloopet shooter!", 64, 31, 1, 3);
      },
      [](int, int y) { return static_cast<uint8_t>(y < 120 ? 210 + y / 4 : 0); }));
}
