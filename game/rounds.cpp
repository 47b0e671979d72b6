// rounds.cpp -- a game as a sequence of rounds: the game start, a round's start (afresh or after
// a lost player), its end with the celebration and the bonus, the loss of a player, and the
// short frame loop of the celebration. Owns nothing beyond the game state it sets.
//
// Round texts go on both display pages (page 99) and are centred on x = 160 with characters
// 9 pixels apart.
#include <cstdio>
#include <cstring>

#include "kit_sound.h"
#include "levels.h"
#include "planar.h"
#include "script.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

constexpr int TITLE_Y = 60, ROUND_Y = 70, READY_Y = 80;
const char* const READY_TEXT = "Get Ready!";

// The bonus line's place is kept for its widest text, so that each count erases the last.
const char* const WIDEST_BONUS_TEXT = "Bonus ???? X ---";

// Draws the picture element name onto page 2 (its palette into PALETTE, not shown yet).
void DRAW_BACKGROUND(const char* name, uint8_t page) {
  MY_PIC = new pic(name);
  MY_PIC->page = page;
  MY_PIC->init(0);
  delete MY_PIC;
  MY_PIC = nullptr;
}

// The round's picture on page 1, then its play field (above the status bar) onto page 2.
void LOAD_ROUND_PICTURE(const char* name) {
  GAME_DISPLAY->cls(0, 0);
  GAME_DISPLAY->cls(0, 1);
  GAME_DISPLAY->showPg(0);
  DRAW_BACKGROUND(name, 1);
  COPYSCREENTOSCREENX(0, 0, 320, 155, 0, 0, PAGE_OFFSETS[1], PAGE_OFFSETS[2], 320, 320);
}

}  // namespace

void START_GAME() {
  DOWNLOAD_POS = 48000;
  NON_DISPLAYED_PAGE = 0;
  GOD_MODE = 0;
  BOSS_ROUND = 0;
  STOP_GAME = 0;
  SCORE = 0;
  GAME_ROUND = 0;
  GAME_STAGE = 0;
  GAME_FINISHED = 0;
  MEN = 2;
  SNOT_SHOT = 0;
  MAX_SHOT = 1;
  EGO_SPEED = 6;
  STOP_FLAG_ON = 0;
  SHIELD_FLAG_ON = 0;
  DRAW_BACKGROUND("pic_frm.pcx", 2);
  GAME_DISPLAY->cls(0, 0);
  GAME_DISPLAY->cls(0, 1);
  GAME_DISPLAY->cls(0, 3);
  LOAD_DEFAULT_LOOPS();
}

void START_ROOM(unsigned char is_new) {
  if (STOP_GAME) return;
  STOP_SCRIPT();
  if (DEMO_MODE) {  // a demonstration plays one of the first six rounds with its script
    GAME_ROUND = static_cast<uint8_t>(MY_RAND() % 6);
    PLAY_SCRIPT();
  }
  GAME_DISPLAY->blankPalette();
  BALLS_FROZEN = ROOM_DONE = SHOT_COUNT = ALIEN_COUNT = SHLD_ON = 0;
  BALL_COUNT = PUP_COUNT = BALL_HIT_COUNT = 0;

  const a_stage& stage = ALL_STAGES[GAME_STAGE];
  if (GAME_ROUND != 0 && GAME_ROUND % 7 == 0) {
    BOSS_ROUND = 1;
    const a_boss* boss = stage.boss;
    if (is_new) {
      GOT_A_CROSS = 0;
      LOAD_BOSS_ROUND_LOOPS();
      INIT_DIGITS();
      THE_PRELOADS->add(boss->body, 1);
      THE_PRELOADS->add(boss->eyes, 1);
      THE_PRELOADS->add(boss->mouth, 1);
      for (const char* part : boss->extra) THE_PRELOADS->add(part, 1);
    }
    LOAD_ROUND_PICTURE(stage.boss_pic);
  } else {
    BOSS_ROUND = 0;
    const a_round* previous = GAME_ROUND > 0 ? stage.rounds[GAME_ROUND - 1] : nullptr;
    CUR_ROUND = stage.rounds[GAME_ROUND];
    ROUND_DIFFICULTY = CUR_ROUND->difficulty;
    MAX_ALIEN = ROUND_DIFFICULTY <= 150 ? 2 : 1;
    if (is_new) {
      GOT_A_CROSS = 0;
      LOAD_DEFAULT_FAST_LOOPS();
      THE_PRELOADS->add(CUR_ROUND->ball->bb_name, 1);
      THE_PRELOADS->add(CUR_ROUND->ball->mb_name, 1);
      THE_PRELOADS->add(CUR_ROUND->ball->sb_name, 1);
      THE_PRELOADS->add(CUR_ROUND->ball->tb_name, 1);
      INIT_DIGITS();
    }
    if (GAME_ROUND == 0 || std::strcmp(CUR_ROUND->pic_name, previous->pic_name) != 0)
      LOAD_ROUND_PICTURE(CUR_ROUND->pic_name);
    CUR_ROUND->balls_init();
  }

  GAME_DISPLAY->copyPage(2, 0);
  GAME_DISPLAY->copyPage(2, 1);
  DRAW_SCORE(1);

  EGO = GAME_CAST->add(EGO_DOIT, EGO_MOVER, 0);
  EGO->init(0, 0, 2, "kidshoot.l", 2, TYPE_EGO);
  EGO->make_fast_actor();
  EGO->put_at_mapxy(320, static_cast<unsigned>(FLOOR_Y - EGO->height), 0);
  EGO->position = POSTURE_STANDING;

  if (BOSS_ROUND) stage.boss->boss_init();
  UPDATE_MEN();
  GAME_CAST->force_update();
  GAME_DISPLAY->showPg(DISPLAYED_PAGE);

  const char* round_text;
  char round_name[16];
  TEXT_XY(CENTRED_X(stage.name), TITLE_Y, stage.name, 112, 31, 1, 99);
  if (!BOSS_ROUND) {
    const pal_cycle* cycle = CUR_ROUND->p_cycle;
    if (cycle->start != 0) {
      GAME_DISPLAY->add_cycle(cycle->start, cycle->end, cycle->speed);
      GAME_DISPLAY->start_cycling();
    }
    std::snprintf(round_name, sizeof round_name, "Round %d", GAME_ROUND + 1);
    round_text = round_name;
  } else {
    round_text = stage.boss_name;
  }
  TEXT_XY(CENTRED_X(round_text), ROUND_Y, round_text, 16, 31, 1, 99);
  TEXT_XY(CENTRED_X(READY_TEXT), READY_Y, READY_TEXT, 16, 31, 1, 99);

  GAME_DISPLAY->fadeUp();
  PAUSE(90, 1);
  if (CARD_PRESENT) {
    while (VOCPLAYING()) {
    }
  }
  ERASE_TEXT(CENTRED_X(stage.name), TITLE_Y, stage.name);
  ERASE_TEXT(CENTRED_X(round_text), ROUND_Y, round_text);
  ERASE_TEXT(CENTRED_X(READY_TEXT), READY_Y, READY_TEXT);
  CONTROL = 1;
}

void END_ROOM() {
  DRAW_SCORE(1);
  GAME_DISPLAY->showPg(NON_DISPLAYED_PAGE);
  EGO->new_loop("hooray.l", 0);  // Tibbo celebrates, a new cel every 16 frames
  EGO->set_motion(0, 0, 0);
  EGO->set_cycle(1, 15);
  GAME_SND_MANAGER->reset();
  CONTROL = 0;
  GAME_SND_MANAGER->play_voc(GAME_ROUND % 2 ? "riff1" : "riff2");
  BURST_ANIMATION(120);
  HIDE_STOP_FLAG();
  HIDE_SHIELD_FLAG();

  for (int i = 1; i <= MEN; ++i) {
    ERASE_TEXT(CENTRED_X(WIDEST_BONUS_TEXT), TITLE_Y, WIDEST_BONUS_TEXT);
    std::snprintf(TMP2, sizeof TMP2, "%d", i);
    std::snprintf(TMP, sizeof TMP, "Bonus %s X %s", "1000", TMP2);
    TEXT_XY(CENTRED_X(TMP), TITLE_Y, TMP, 112, 31, 1, 99);
    SCORE += 1000u * static_cast<uint32_t>(i);
    DRAW_SCORE(1);
    if (SOUND_ON)
      GAME_SND_MANAGER->play_now("bonus");
    else
      PAUSE(30, 0);
    PAUSE(10, 0);
  }
  if (MEN == 0) {
    TEXT_XY(CENTRED_X("No Bonus!!"), TITLE_Y, "No Bonus!!", 112, 31, 1, 99);
    GAME_SND_MANAGER->play_now("no_bonus");
  }
  PAUSE(90, 0);

  if (!DEMO_MODE) {
    GAME_DISPLAY->fadeDown();
  } else {  // a demonstration ends with its round
    STOP_GAME = 1;
    STOP_SCRIPT();
  }
  GAME_DISPLAY->shaking = 0;
  THE_PRELOADS->reset_fast_loops();
  GAME_CAST->reset_fast_actors();
  STOP_ALL();

  ++GAME_ROUND;
  if (BOSS_ROUND) {
    ++GAME_STAGE;
    if (GAME_STAGE == 1) {
      GAME_FINISHED = 1;
      SHOW_FINALE();
    }
    GAME_ROUND = 0;
  }
}

void KILL_EGO() {
  HIDE_STOP_FLAG();
  HIDE_SHIELD_FLAG();
  STOP_SCRIPT();
  GAME_DISPLAY->shaking = 0;
  GAME_DISPLAY->showPg(NON_DISPLAYED_PAGE);
  DRAW_SCORE(1);
  GAME_SND_MANAGER->reset();
  GAME_SND_MANAGER->play_now("sweep_down");
  PAUSE(2, 0);
  GAME_SND_MANAGER->play_now("hichirp");
  PAUSE(2, 0);
  GAME_SND_MANAGER->play_now("hichirp");

  if (MEN == 0) {  // the game is over
    STOP_GAME = 1;
    GAME_SND_MANAGER->play_voc("gameover");
  } else {  // one player less; never the same death sample twice in a row
    --MEN;
    uint8_t n;
    do {
      n = static_cast<uint8_t>(MY_RAND() % 3);
    } while (n == LAST_DEATH_VOC);
    LAST_DEATH_VOC = n;
    static const char* const DEATH_VOCS[3] = {"hoohoo", "homer", "dispic"};
    GAME_SND_MANAGER->play_voc(DEATH_VOCS[n]);
  }
  PAUSE(40, 0);
  SNOT_SHOT = 0;
  MAX_SHOT = 1;
  GAME_DISPLAY->fadeDown();
  while (GAME_SND_MANAGER->voc_playing()) {
  }
  STOP_ALL();
  if (DEMO_MODE) STOP_GAME = 1;
}

void BURST_ANIMATION(int cycles) {
  for (int i = 0; i < cycles; ++i) {
    NON_DISPLAYED_PAGE = DISPLAYED_PAGE ^ 1;
    CHECK_KEYS();
    GAME_CAST->doit();
    DISPLAYED_PAGE = NON_DISPLAYED_PAGE;
    GAME_DISPLAY->showPg(DISPLAYED_PAGE);
    GAME_DISPLAY->cycle();
  }
}
