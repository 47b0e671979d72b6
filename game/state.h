// state.h -- the game state: the global variables every part of the game shares, grouped as
// the game thinks of them. Owns their declarations; state.cpp defines each once.
//
// Widths are exact: an 8-bit count wraps at 256, a 16-bit signed count at 32,767. Every value
// starts as the program is loaded (mostly 0) and is set up by start-up, game start and round
// start. The engine's own globals that belong to the game state (NON_DISPLAYED_PAGE, GAME_CAST,
// THE_PRELOADS, GAME_SND_MANAGER, GAME_DISPLAY, DOWNLOAD_POS, LAST_RAND) are defined in their
// modules and reached through this header too, as is HIGH_SCORE (score.h).
#pragma once

#include <cstdint>

#include "actor.h"
#include "cast.h"
#include "cel_images.h"
#include "gfxobj.h"
#include "loop.h"
#include "score.h"
#include "sound.h"
#include "utils.h"
#include "vga.h"

struct a_round;

// The play field in half-pixels: x from 0 to the right wall (exclusive), y from 0 down to the
// floor line, below which the status bar lies.
constexpr int16_t FLOOR_Y = 310;
constexpr int16_t RIGHT_WALL = 640;

// ---- Objects and pointers ---------------------------------------------------------------

// Tibbo's actor; a new one is made at every round start.
extern actor* EGO;
// The actor most recently made by a creator routine (scratch).
extern actor* ACT;
// The boss body during the boss round.
extern actor* BOSS;
// The current ordinary round's description.
extern a_round* CUR_ROUND;
// Scratch picture: created, drawn and deleted at once.
extern pic* MY_PIC;
// Entry i: the shot fired while SHOT_COUNT was i (only the firing code writes it).
extern actor* SHOT[10];
// Declared, not used.
extern actor** BLOCKS;
// The digit cels 0 to 9 of the score, in their cached form (valid while the round's loops are).
extern FastMaskedImage* DIGITS[10];

// ---- Game progress and rules ------------------------------------------------------------

extern uint8_t GAME_ROUND;        // round in the stage: 0..6 ordinary, 7 the boss round
extern uint8_t GAME_STAGE;        // index into ALL_STAGES (only 0 exists; 1 = stage completed)
extern uint8_t BOSS_ROUND;        // 1 while the boss round is played
extern uint8_t ROUND_DIFFICULTY;  // the current round's difficulty (larger is easier)
extern uint8_t MEN;               // players in reserve (2 at game start)
extern uint32_t SCORE;            // the player's score
extern uint8_t CONTROL;           // 1 while the player steers Tibbo (and can be hurt)
extern uint8_t ROOM_DONE;         // the boss is beaten: the round ends like an empty field
extern uint8_t STOP_GAME;         // not 0: the game ends at the end of this frame
extern uint8_t GAME_FINISHED;     // 1 once the stage has been completed
extern uint8_t GOD_MODE;          // a hit on Tibbo is forgiven (cleared at game start, set by nothing)
extern uint8_t DEMO_MODE;         // 1 while the attract loop's demonstration game runs
extern uint8_t DEMO_SND_SAVE;     // the player's sound setting, kept while a demonstration runs silent

// ---- Counts of live actors ----------------------------------------------------------------

extern uint8_t BALL_COUNT;     // live balls, at most 8; 0 ends the round
extern uint8_t PUP_COUNT;      // live power-ups, at most 2
extern uint8_t ALIEN_COUNT;    // live pods and fireballs
extern uint8_t MAX_ALIEN;      // limit of ALIEN_COUNT
extern uint8_t SHOT_COUNT;     // live shots
extern uint8_t MAX_SHOT;       // limit of SHOT_COUNT: 1, 3 or 6
extern uint8_t FLYER_IN_CAST;  // cleared at every round start; nothing reads it

// ---- Power-up state ---------------------------------------------------------------------

extern uint8_t SNOT_SHOT;       // 1: Tibbo fires the larger gloopet
extern uint8_t EGO_SPEED;       // Tibbo's top running speed, half-pixels per frame
extern uint8_t SHLD_ON;         // 1 while the shield is up
extern int16_t SHLD_COUNT;      // frames of shield left
extern uint8_t BALLS_FROZEN;    // 1 while the stop power-up slows the action
extern int16_t FROZEN_COUNT;    // the slow-down's frame count, counted up to 255
extern uint8_t GOT_A_CROSS;     // extra-player power-ups made since the round was entered
extern uint8_t STOP_FLAG_ON;    // the stop icon is in the status bar
extern uint8_t SHIELD_FLAG_ON;  // the shield icon is in the status bar
extern uint8_t BALL_HIT_COUNT;  // extra hits a ball takes before it breaks (0 every round)

// ---- Input and display bookkeeping --------------------------------------------------------

extern uint8_t SPACE_BAR_BEEN_UP;  // the fire control was up at the last check
extern uint8_t ALT_BEEN_UP;        // the jump control was up at the last check
extern uint8_t JOYSTICK_USED;      // 1: play is steered by joystick
extern uint8_t JOY_CALIBRATED;     // 1 after the joystick was calibrated
extern uint8_t LAST_DEATH_VOC;     // the death sample (0..2) played last
extern uint8_t SCORE_COUNT;        // DRAW_SCORE calls since the score was last drawn
extern uint8_t SCORE_UPDATED;      // the score drawing is current on both pages
extern uint8_t DISPLAYED_PAGE;     // display page (0 or 1) being shown
extern uint8_t CLIPPING_ON;        // actor clipping switch: 1 at load, 0 from start-up on
extern uint8_t DEBUG;              // declared, not used
extern int16_t PROFILE;            // declared, not used
extern char TMP[35];               // scratch text (texts, loop names)
extern char TMP2[10];              // scratch text for number conversions
extern uint8_t PUP_DISPLAY[10];    // declared, not used
