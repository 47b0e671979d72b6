// game_start_state.h -- the game state of a game just started as it enters a round, set
// directly: for tests and fuzz targets that play a round without going through its start
// screens. Rounds past the stage's seven give round 0's table.
#pragma once

#include <cstdint>

#include "levels.h"
#include "state.h"

inline void SET_GAME_START_STATE(uint8_t round) {
  GOD_MODE = BOSS_ROUND = STOP_GAME = GAME_FINISHED = 0;
  SCORE = 0;
  GAME_STAGE = 0;
  GAME_ROUND = round;
  MEN = 2;
  SNOT_SHOT = 0;
  MAX_SHOT = 1;
  EGO_SPEED = 6;
  STOP_FLAG_ON = SHIELD_FLAG_ON = 0;
  BALLS_FROZEN = ROOM_DONE = SHOT_COUNT = ALIEN_COUNT = SHLD_ON = 0;
  BALL_COUNT = PUP_COUNT = BALL_HIT_COUNT = GOT_A_CROSS = 0;
  FROZEN_COUNT = SHLD_COUNT = 0;
  SPACE_BAR_BEEN_UP = ALT_BEEN_UP = 1;
  SCORE_COUNT = SCORE_UPDATED = 0;
  CUR_ROUND = round < 7 ? ALL_STAGES[0].rounds[round] : ALL_STAGES[0].rounds[0];
  ROUND_DIFFICULTY = CUR_ROUND->difficulty;
  MAX_ALIEN = ROUND_DIFFICULTY <= 150 ? 2 : 1;
}
