// front_end.cpp -- the attract loop around the games: the title with its cycling palette, the two
// instruction pages, the set-up screen (joystick, sound), the credits, the idle demonstration,
// and the finale after the stage is won. Owns nothing beyond the game state it sets.
//
// The screens keep to the four display pages: the title on page 3, the instructions on pages 2
// and 1, the set-up and the credits on page 0; the finale paints pages 0 and 1 as one tall area.
// Texts are TEXT_XY in style 1 with the shadow in colour 31 unless a call says otherwise.
//
// Design choices and guards:
// - A wait for a key to go down or up polls the keyboard's type-ahead status between looks at
//   GR_KEYS, so the host delivers key events meanwhile (and the window host rests the CPU).
// - Choosing the joystick in the set-up screen (its fire button) turns off the host's habit of
//   letting a game pad type keys, so the pad steers Tibbo only as the joystick; J turning the
//   joystick off gives the pad its keys back.
// - The S key of the set-up screen is the player's sound choice: it is kept in DEMO_SND_SAVE too,
//   because every title loop puts DEMO_SND_SAVE back into SOUND_ON, and the choice is meant to
//   last for the run rather than be undone by the next game.
// - The credits centre their lines for the font's 8-pixel characters; a line drawn at a fixed
//   x is worded to the length that centres its ink there.
// - Esc on the title quits only on a fresh press, one that went down after the title saw it up:
//   an Esc held in from a game, the table or one of the title's own screens does not quit.
// - The finale blanks the last 80 rows of page 1, which its background does not reach and which
//   the scroll brings into view.
#include <cstring>

#include "host.h"
#include "joystick.h"
#include "key.h"
#include "planar.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

// Idle frames on the title before a demonstration: the count taken exceeds this.
constexpr int IDLE_LIMIT = 420;

// Lets the host deliver the keyboard's events while a loop watches GR_KEYS.
void POLL_KEYBOARD() { (void)HOST_KBHIT(); }

void WAIT_KEY_UP(uint8_t code) {
  while (GR_KEYS[code]) POLL_KEYBOARD();
}

void WAIT_KEY_DOWN(uint8_t code) {
  while (!GR_KEYS[code]) POLL_KEYBOARD();
}

void CLEAR_ALL_PAGES() {
  for (uint8_t p = 0; p < 4; ++p) GAME_DISPLAY->cls(0, p);
}

// A line of the credits, centred on the page.
void CENTRED_TEXT(int y, const char* the_string, unsigned char color) {
  TEXT_XY(CENTRED_X(the_string), y, the_string, color, 31, 1, 0);
}

constexpr const char* CONTINUE_TEXT = "Press <SPACE> to continue";

void DRAW_SETUP() {
  GAME_DISPLAY->cls(1, 0);
  TEXT_XY(110, 10, "Game setup:", 64, 31, 1, 0);
  TEXT_XY(90, 50, "[J]oystick", 64, 31, 1, 0);
  TEXT_XY(90, 60, "[S]ound", 64, 31, 1, 0);
  TEXT_XY(200, 50, JOYSTICK_USED ? "On" : "Off", 32, 31, 1, 0);
  TEXT_XY(200, 60, SOUND_ON ? "On" : "Off", 32, 31, 1, 0);
  TEXT_XY(30, 120, "To calibrate joystick, center and", 64, 31, 1, 0);
  TEXT_XY(30, 130, "  press fire button at anytime.", 64, 31, 1, 0);
  TEXT_XY(60, 190, CONTINUE_TEXT, 100, 29, 1, 0);
  GAME_DISPLAY->showPg(0);
}

// The instructions from the title: page 2 scrolls into view, Space moves on to page 1 and from
// there back to the title; Esc goes back at once.
void SHOW_INSTRUCTIONS() {
  GAME_DISPLAY->scrollDown(3, 2, 2);
  uint8_t p = 2;
  for (;;) {
    POLL_KEYBOARD();
    if (GR_KEYS[KEY_ESC]) {
      GAME_DISPLAY->showPg(3);
      WAIT_KEY_UP(KEY_ESC);
      return;
    }
    if (GR_KEYS[KEY_SPACE]) {
      if (p == 1) {
        GAME_DISPLAY->showPg(3);
        WAIT_KEY_UP(KEY_SPACE);
        return;
      }
      GAME_DISPLAY->scrollDown(p, static_cast<uint8_t>(p - 1), 2);
      PAUSE(30, 0);
      --p;
    }
  }
}

}  // namespace

void START_TITLE_LOOP() {
  // Esc was up at the last look: only then does Esc down quit (it may be held in from a game, the
  // table or the credits). F10 quits at once.
  bool esc_been_up = !GR_KEYS[KEY_ESC];
  DEMO_MODE = 1;
  SOUND_ON = DEMO_SND_SAVE;
  CLEAR_ALL_PAGES();
  GAME_DISPLAY->showPg(0);
  MY_PIC = new pic("pic_titl.pcx");
  MY_PIC->page = 3;
  MY_PIC->init(1);
  delete MY_PIC;
  MY_PIC = nullptr;
  GAME_DISPLAY->showPg(3);
  DRAW_INSTRUCTIONS();
  GAME_DISPLAY->add_cycle(192, 239, 2);
  GAME_DISPLAY->start_cycling();

  int n = 0;
  for (;;) {
    PAUSE(1, 0);
    GAME_DISPLAY->cycle();
    JOYSTICKUPDATE();
    if (GR_KEYS[KEY_F1] || GR_KEYS[KEY_SPACE] || (JOYSTICK_USED && JOYSTICKBUTTON(0))) {
      GAME_DISPLAY->fadeDown();
      DEMO_MODE = 0;
      break;
    }
    if (GR_KEYS[KEY_F10] || (GR_KEYS[KEY_ESC] && esc_been_up)) QUIT_GAME();
    if (GR_KEYS[KEY_F3] || GR_KEYS[KEY_F4]) {
      if (GR_KEYS[KEY_F3])
        SHOW_ABOUT();
      else
        GAME_SETUP();
      n = 0;
      GAME_DISPLAY->showPg(3);
      WAIT_KEY_UP(KEY_SPACE);
    }
    if (GR_KEYS[KEY_F2]) {
      SHOW_INSTRUCTIONS();
      n = 0;
    }
    if (n++ > IDLE_LIMIT) {  // left alone for 422 frames: a silent demonstration
      DEMO_MODE = 1;
      DEMO_SND_SAVE = SOUND_ON;
      SOUND_ON = 0;
      break;
    }
    esc_been_up = !GR_KEYS[KEY_ESC];
  }
  CLEAR_ALL_PAGES();
}

void DRAW_INSTRUCTIONS() {
  // One gradient over pages 1 and 2: colour 32 at the centre line out to 47 at both edges.
  for (int k = 0; k < 16; ++k) {
    const auto color = static_cast<uint8_t>(32 + k);
    FILLRECTANGLEX(static_cast<int16_t>(160 + 10 * k), 0, static_cast<int16_t>(170 + 10 * k), 400,
                   PAGE_OFFSETS[1], color);
    FILLRECTANGLEX(static_cast<int16_t>(150 - 10 * k), 0, static_cast<int16_t>(160 - 10 * k), 400,
                   PAGE_OFFSETS[1], color);
  }

  // Page 2: the keys and the rules. Each key line's description starts in column 23.
  TEXT_XY(110, 10, "Keys used:", 64, 31, 1, 2);
  TEXT_XY(10, 20, "Arrow Keys:           Left,Right,Duck.", 16, 31, 1, 2);
  TEXT_XY(10, 30, "Alt/Ctrl:             Jump.", 16, 31, 1, 2);
  TEXT_XY(10, 40, "Space:                Fire.", 16, 31, 1, 2);
  TEXT_XY(10, 50, "S:                    Sound Toggle.", 16, 31, 1, 2);
  TEXT_XY(10, 60, "F10:                  Quit to DOS.", 16, 31, 1, 2);
  TEXT_XY(10, 70, "Pause Key:            Pauses game.", 16, 31, 1, 2);
  TEXT_XY(80, 90, "Basic Game Play:", 64, 31, 1, 2);
  TEXT_XY(10, 110, "Shoot and destroy as many obstacles as", 16, 31, 1, 2);
  TEXT_XY(10, 120, "possible.  Avoid bombs and enemies", 16, 31, 1, 2);
  TEXT_XY(10, 130, "while collecting power ups.  Extra", 16, 31, 1, 2);
  TEXT_XY(10, 140, "points are awarded for players left", 16, 31, 1, 2);
  TEXT_XY(10, 150, "at the end of the round.  Risky play", 16, 31, 1, 2);
  TEXT_XY(10, 160, "is awarded with extra points!", 16, 31, 1, 2);
  TEXT_XY(60, 190, CONTINUE_TEXT, 100, 29, 1, 2);

  // Page 1: the power-ups, each line with its icon in front.
  TEXT_XY(110, 10, "Power Ups:", 64, 31, 1, 1);
  TEXT_XY(20, 30, "    -  Slows the action momentairly.", 16, 31, 1, 1);
  TEXT_XY(20, 40, "    -  Adds extra shooting ability.", 16, 31, 1, 1);
  TEXT_XY(20, 50, "    -  Larger gloopet.", 16, 31, 1, 1);
  TEXT_XY(20, 60, "    -  Extra player (resets ability).", 16, 31, 1, 1);
  TEXT_XY(20, 70, "    -  ???", 16, 31, 1, 1);
  TEXT_XY(20, 80, "    -  ???", 16, 31, 1, 1);
  TEXT_XY(10, 120, "Jumping at/onto a Power Up scores 1600", 16, 31, 1, 1);
  TEXT_XY(10, 130, "points and doubles Power Up's effect.", 16, 31, 1, 1);
  TEXT_XY(60, 190, CONTINUE_TEXT, 100, 29, 1, 1);

  THE_PRELOADS->add("pu_stop.l", 0);
  THE_PRELOADS->add("pu_tnt.l", 0);
  THE_PRELOADS->add("pu_cross.l", 0);
  THE_PRELOADS->add("pu_snot.l", 0);
  THE_PRELOADS->add("pu_multi.l", 0);
  THE_PRELOADS->add("pu_shld.l", 0);
  NON_DISPLAYED_PAGE = 1;
  static const char* const ICONS[6] = {"pu_stop.l",  "pu_multi.l", "pu_snot.l",
                                       "pu_cross.l", "pu_shld.l",  "pu_tnt.l"};
  for (int i = 0; i < 6; ++i) {
    ACT = GAME_CAST->add(nullptr, nullptr, 1);
    ACT->init(0, 0, 2, ICONS[i], 2, TYPE_DECOR);
    ACT->put_at_mapxy(20, static_cast<unsigned>(29 + 10 * i), 1);
    ACT->draw();
  }
  GAME_CAST->kill_all();  // the icons stay drawn on page 1
}

void GAME_SETUP() {
  DRAW_SETUP();
  while (!GR_KEYS[KEY_SPACE] && !GR_KEYS[KEY_ESC]) {
    JOYSTICKUPDATE();
    if (JOYSTICKBUTTON(0)) {  // calibration: the joystick is there and in use
      while (JOYSTICKBUTTON(0)) JOYSTICKUPDATE();
      BEEP();
      JOYSTICK_USED = 1;
      JOY_CALIBRATED = 1;
      HOST_PAD_AS_KEYS(false);
      DRAW_SETUP();
    }
    if (GR_KEYS[KEY_J]) {
      if (!JOY_CALIBRATED) {
        TEXT_XY(30, 150, "You must calibrate joystick first.", 32, 31, 1, 0);
        WAIT_KEY_UP(KEY_J);
      } else {
        JOYSTICK_USED = JOYSTICK_USED ? 0 : 1;
        HOST_PAD_AS_KEYS(JOYSTICK_USED == 0);
        WAIT_KEY_UP(KEY_J);
        DRAW_SETUP();
      }
    }
    if (GR_KEYS[KEY_S]) {
      SOUND_ON = SOUND_ON ? 0 : 1;
      DEMO_SND_SAVE = SOUND_ON;
      WAIT_KEY_UP(KEY_S);
      DRAW_SETUP();
    }
  }
  while (GR_KEYS[KEY_SPACE] || GR_KEYS[KEY_ESC]) POLL_KEYBOARD();
}

void SHOW_ABOUT() {
  GAME_DISPLAY->fadeDown();
  FILLRECTANGLEX(0, 0, 320, 200, PAGE_OFFSETS[0], 0);
  GAME_DISPLAY->showPg(0);
  for (int k = 0; k < 16; ++k)
    FILLRECTANGLEX(0, static_cast<int16_t>(12 * k), 320, static_cast<int16_t>(12 * k + 12),
                   PAGE_OFFSETS[0], static_cast<uint8_t>(159 - k));

  CENTRED_TEXT(10, "Zandoro", 32);
  TEXT_XY(60, 20, "Coded by the Zandoro team", 56, 31, 1, 0);
  TEXT_XY(115, 60, "The QA team", 64, 31, 1, 0);
  CENTRED_TEXT(80, "Mira Castell", 16);
  CENTRED_TEXT(90, "Jonas Ekwall", 16);
  CENTRED_TEXT(100, "Priya Ramaswamy", 16);
  CENTRED_TEXT(110, "Tomasz Wierzba", 16);
  TEXT_XY(60, 180, CONTINUE_TEXT, 100, 29, 1, 0);

  GAME_DISPLAY->fadeUp();
  WAIT_KEY_DOWN(KEY_SPACE);
}

void SHOW_FINALE() {
  GAME_DISPLAY->cls(0, 0);
  GAME_DISPLAY->showPg(0);
  // 320 rows over pages 0 and 1: colours 160 to 239, four rows each.
  for (int j = 0; j < 160; ++j)
    FILLRECTANGLEX(0, static_cast<int16_t>(2 * j), 320, static_cast<int16_t>(2 * j + 2),
                   PAGE_OFFSETS[0], static_cast<uint8_t>(160 + j / 2));
  // Rows 320 to 399, the bottom of page 1, still hold the boss round's last frame.
  FILLRECTANGLEX(0, 320, 320, 400, PAGE_OFFSETS[0], 0);

  TEXT_XY(130, 10, "You Win!", 48, 31, 1, 0);
  static const char* const STORY[9] = {
      "Tibbo has completed the first leg", "of his journey....  More adventures",
      "lay ahead however.  Soon Tibbo's",  "wild imagination will have him",
      "doing battle once more.  But for",  "now the Universe is safe and can",
      "rest assured that Tibbo is the",    "baddest under-achiever to ever",
      "wield a gloopet shooter!"};
  for (int i = 0; i < 9; ++i) TEXT_XY(30, 60 + 20 * i, STORY[i], 64, 31, 1, 0);

  GAME_DISPLAY->fadeUp();
  PAUSE(240, 0);
  // The picture rolls up a row every five frames until page 1 is shown whole.
  for (int row = 1; row <= 200; ++row) {
    PAUSE(5, 0);
    GAME_DISPLAY->showOffset(static_cast<uint16_t>(80 * row));
  }
  PAUSE(180, 0);
  SHOW_ABOUT();
  GAME_DISPLAY->fadeDown();
}
