// high_scores.cpp -- the screens after a game: the name entry for a score that makes the table
// (never after a demonstration), and the table itself over a field of random dots. Owns
// nothing; the table is the SCORE module's, changed here only through SAVE_NEW_SCORE.
#include <cstdio>
#include <cstring>

#include "host.h"
#include "joystick.h"
#include "planar.h"
#include "score.h"
#include "state.h"
#include "znd.h"

namespace {

// The completion mark: the character with code 2 of the 8x8 set, a filled smiling face.
constexpr char MARK[] = "\x02";

// Frames the table waits for a key or the fire button.
constexpr int TABLE_WAIT = 600;

}  // namespace

void CHECK_FOR_HIGH_SCORE() {
  const uint8_t place = IS_RECORD(255, SCORE);
  if (place == 0 || DEMO_MODE) return;  // a demonstration never enters the table
  GAME_DISPLAY->showPg(0);
  GAME_DISPLAY->cls(0, 0);
  GAME_DISPLAY->setPalette();  // the game may have ended faded to black

  prompt_box* box = new prompt_box();
  unsigned char* name = box->init("Your in the top 10!", 8);
  std::snprintf(TMP, sizeof TMP, "%s", reinterpret_cast<const char*>(name));
  delete[] name;
  SAVE_NEW_SCORE(place, SCORE, reinterpret_cast<const unsigned char*>(TMP), GAME_FINISHED);
  delete box;  // puts back what the box covered
}

void SHOW_ALL_SCORES() {
  GAME_DISPLAY->blankPalette();
  GAME_DISPLAY->showPg(0);
  GAME_DISPLAY->cls(0, 0);
  GAME_DISPLAY->cls(0, 0);
  GAME_DISPLAY->cls(0, 1);

  // Random dots; about half of them also on page 1, in another colour, for the scroll at the end.
  for (int i = 0; i < 200; ++i) {
    const auto x = static_cast<int16_t>(MY_RAND() % 320);
    const auto y = static_cast<int16_t>(MY_RAND() % 200);
    const auto c = static_cast<uint8_t>(MY_RAND() & 255);
    FILLRECTANGLEX(x, y, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), PAGE_OFFSETS[0],
                   c);
    if (ONE_OUT_OF(2))
      FILLRECTANGLEX(x, y, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1),
                     PAGE_OFFSETS[1], static_cast<uint8_t>(MY_RAND() & 255));
  }

  TEXT_XY(100, 10, "Top 10 Tibbos", 64, 31, 1, 0);
  for (int i = 0; i < SCORE_PLACES; ++i) {
    const int y = 40 + 10 * i;
    const unsigned char color = i == 0 ? 16 : 32;
    const auto place = static_cast<unsigned char>(i);
    if (RETURN_ELEMENT(place, 5) != nullptr) TEXT_XY(50, y, MARK, color, 31, 1, 0);
    std::snprintf(TMP, sizeof TMP, "%d.", i + 1);
    TEXT_XY(70, y, TMP, color, 31, 1, 0);
    TEXT_XY(120, y, RETURN_ELEMENT(place, 2), color, 31, 1, 0);
    TEXT_XY(200, y, RETURN_ELEMENT(place, 1), color, 31, 1, 0);
  }
  std::snprintf(TMP, sizeof TMP, "Your score was: %lu", static_cast<unsigned long>(SCORE));
  TEXT_XY(60, 170, TMP, 56, 31, 1, 0);
  std::snprintf(TMP, sizeof TMP, "%s - indicates game completion.", MARK);
  TEXT_XY(30, 190, TMP, 32, 31, 1, 0);

  GAME_DISPLAY->fadeUp();
  for (int i = 0; i < TABLE_WAIT; ++i) {
    if (HOST_KBHIT()) break;  // the key is left waiting for whoever reads next
    if (JOYSTICK_USED) {
      JOYSTICKUPDATE();
      if (JOYSTICKBUTTON(0)) break;
    }
    PAUSE(1, 0);
  }
  GAME_DISPLAY->scrollUp(0, 1, 2);  // the table rises away; page 1's dots come up
}
