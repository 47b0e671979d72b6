// state.cpp -- the game state's definitions, each with its value at load.
// Owns every variable declared in state.h, where each is described.
#include "state.h"

// Gives the shared game state its storage. Each initialiser is a constant, so the zeros and nulls
// are in place before any dynamic initialiser runs.
actor* EGO = nullptr;
actor* ACT = nullptr;
actor* BOSS = nullptr;
a_round* CUR_ROUND = nullptr;
pic* MY_PIC = nullptr;
actor* SHOT[10] = {};
FastMaskedImage* DIGITS[10] = {};

uint8_t GAME_ROUND = 0;
uint8_t GAME_STAGE = 0;
uint8_t BOSS_ROUND = 0;
uint8_t ROUND_DIFFICULTY = 0;
uint8_t MEN = 0;
uint32_t SCORE = 0;
uint8_t CONTROL = 0;
uint8_t ROOM_DONE = 0;
uint8_t STOP_GAME = 0;
uint8_t GAME_FINISHED = 0;
uint8_t GOD_MODE = 0;
uint8_t DEMO_MODE = 0;
uint8_t DEMO_SND_SAVE = 0;

// These counts are unsigned: one decrement too many at 0 gives 255, not -1.
uint8_t BALL_COUNT = 0;
uint8_t PUP_COUNT = 0;
uint8_t ALIEN_COUNT = 0;
uint8_t MAX_ALIEN = 0;
uint8_t SHOT_COUNT = 0;
uint8_t MAX_SHOT = 0;

uint8_t SNOT_SHOT = 0;
uint8_t EGO_SPEED = 0;
uint8_t SHLD_ON = 0;
int16_t SHLD_COUNT = 0;
uint8_t BALLS_FROZEN = 0;
// Signed 16 bits because it starts below zero: from -200, reaching 255 takes 455 counts.
int16_t FROZEN_COUNT = 0;
uint8_t GOT_A_CROSS = 0;
uint8_t STOP_FLAG_ON = 0;
uint8_t SHIELD_FLAG_ON = 0;
uint8_t BALL_HIT_COUNT = 0;

uint8_t SPACE_BAR_BEEN_UP = 0;
uint8_t ALT_BEEN_UP = 0;
uint8_t JOYSTICK_USED = 0;
uint8_t JOY_CALIBRATED = 0;
uint8_t LAST_DEATH_VOC = 0;
uint8_t SCORE_COUNT = 0;
uint8_t SCORE_UPDATED = 0;
uint8_t DISPLAYED_PAGE = 0;
char TMP[35] = {};
// Room for nine characters and the terminating zero.
char TMP2[10] = {};
