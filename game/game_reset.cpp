// game_reset.cpp -- the game's state put back as at load, then the engine's, for tests.
// Owns nothing. Every variable that state.cpp and script.cpp define is set here to the value it
// has at load; a variable added to the game state is added here too.
#include "game_reset.h"

#include <cstring>

#include "engine_reset.h"
#include "script.h"
#include "state.h"

void GAME_RESET() {
  // Objects and pointers: the actors, pictures and cels they point at go with the engine's reset.
  EGO = ACT = BOSS = nullptr;
  CUR_ROUND = nullptr;
  MY_PIC = nullptr;
  for (actor*& shot : SHOT) shot = nullptr;
  for (FastMaskedImage*& digit : DIGITS) digit = nullptr;
  // Progress and rules.
  GAME_ROUND = GAME_STAGE = BOSS_ROUND = ROUND_DIFFICULTY = MEN = 0;
  SCORE = 0;
  CONTROL = ROOM_DONE = STOP_GAME = GAME_FINISHED = GOD_MODE = DEMO_MODE = DEMO_SND_SAVE = 0;
  // Counts of live actors.
  BALL_COUNT = PUP_COUNT = ALIEN_COUNT = MAX_ALIEN = SHOT_COUNT = MAX_SHOT = 0;
  // Power-ups.
  SNOT_SHOT = EGO_SPEED = SHLD_ON = 0;
  SHLD_COUNT = 0;
  BALLS_FROZEN = 0;
  FROZEN_COUNT = 0;
  GOT_A_CROSS = STOP_FLAG_ON = SHIELD_FLAG_ON = BALL_HIT_COUNT = 0;
  // Input and display bookkeeping.
  SPACE_BAR_BEEN_UP = ALT_BEEN_UP = JOYSTICK_USED = JOY_CALIBRATED = LAST_DEATH_VOC = 0;
  SCORE_COUNT = SCORE_UPDATED = DISPLAYED_PAGE = 0;
  std::memset(TMP, 0, sizeof TMP);
  std::memset(TMP2, 0, sizeof TMP2);
  // The demonstration scripts, their player and recorder, their file calls.
  for (auto& one : DEMO_SCRIPTS)
    for (script& entry : one) entry = script{};
  SCRIPT_INDEX = SCRIPT_CYCLE_COUNT = 0;
  SCRIPT_RECORDING = SCRIPT_PLAYING = RECORDING_A_PAUSE = LAST_KEY_RECORDED = 0;
  SCRIPT_FILE_OPS = SCRIPT_SYSTEM_OPS();
  ENGINE_RESET();
}
