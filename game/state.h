// state.h -- the game state: the global variables every part of the game shares, grouped as
// the game thinks of them. Owns their declarations; state.cpp defines each once with its value at
// load. Each variable is described here only: its meaning, unit and who writes it.
//
// Widths are exact: an 8-bit count wraps at 256, a 16-bit signed count at 32,767. Every value
// starts as the program is loaded (0 or null) and is set up by start-up, game start and round
// start. The engine's own globals that belong to the game state (NON_DISPLAYED_PAGE, GAME_CAST,
// THE_PRELOADS, GAME_SND_MANAGER, GAME_DISPLAY, DOWNLOAD_POS, LAST_RAND) are defined and
// described in their modules and reached through this header too, as is HIGH_SCORE (score.h).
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

// Tibbo's actor; START_ROOM makes a new one at every round start.
extern actor* EGO;
// The actor a creator or behaviour made last (scratch); written by every routine that adds one.
extern actor* ACT;
// The boss body during the boss round; set by BOSS2_INIT.
extern actor* BOSS;
// The current ordinary round's description; set by START_ROOM.
extern a_round* CUR_ROUND;
// Scratch picture, created, drawn and deleted at once by whatever paints a background.
extern pic* MY_PIC;
// Entry i: the shot fired while SHOT_COUNT was i; written by EGO_FIRE only.
extern actor* SHOT[10];
// The digit cels 0 to 9 of the score in their cached form, valid while the round's loops are;
// set by INIT_DIGITS.
extern FastMaskedImage* DIGITS[10];

// ---- Game progress and rules ------------------------------------------------------------

// Round in the stage, 0..6 ordinary and 7 the boss round; START_GAME and END_ROOM advance it,
// START_ROOM draws one for a demonstration.
extern uint8_t GAME_ROUND;
// Index into ALL_STAGES (only stage 0 exists; 1 = the stage is completed); START_GAME, END_ROOM.
extern uint8_t GAME_STAGE;
// 1 while the boss round is played; START_GAME and START_ROOM.
extern uint8_t BOSS_ROUND;
// The current round's difficulty, larger is easier; START_ROOM copies it from the round.
extern uint8_t ROUND_DIFFICULTY;
// Players in reserve: 2 from START_GAME, one less per KILL_EGO, more from the extra-player
// power-up.
extern uint8_t MEN;
// The player's score in points; cleared by START_GAME, raised by the scoring events, the boss
// and the round-end bonus.
extern uint32_t SCORE;
// 1 while the player steers Tibbo and he can be hurt; START_ROOM sets it, END_ROOM, KILL_EGO
// and the beaten boss clear it.
extern uint8_t CONTROL;
// The boss is beaten and gone: the round ends as an empty field does; set by BOSS2_MOVER,
// cleared by START_ROOM.
extern uint8_t ROOM_DONE;
// Not 0: the game ends at the end of this frame; set by Esc, a typed key in a demonstration, and
// by END_ROOM, KILL_EGO and the per-frame rules once the game is over; cleared by START_GAME.
extern uint8_t STOP_GAME;
// 1 once the stage has been completed; set by END_ROOM, cleared by START_GAME.
extern uint8_t GAME_FINISHED;
// A hit on Tibbo is forgiven; START_GAME clears it and the game sets it nowhere (tools do).
extern uint8_t GOD_MODE;
// 1 while the attract loop's demonstration game runs; written by the title loop.
extern uint8_t DEMO_MODE;
// The player's sound setting, kept while a demonstration runs silent; start-up sets it to 1,
// the title loop and the set-up screen's S key keep it.
extern uint8_t DEMO_SND_SAVE;

// ---- Counts of live actors ----------------------------------------------------------------
// Each is counted up by its creator, down by the actor's behaviour as it goes, and cleared by
// START_ROOM.

// Live balls, at most 8; 0 ends the round (the boss round holds it at 1).
extern uint8_t BALL_COUNT;
// Live power-ups, at most 2.
extern uint8_t PUP_COUNT;
// Live pods and fireballs.
extern uint8_t ALIEN_COUNT;
// Limit of ALIEN_COUNT; set by START_ROOM from the difficulty, by BOSS2_INIT for the boss.
extern uint8_t MAX_ALIEN;
// Live shots.
extern uint8_t SHOT_COUNT;
// Limit of SHOT_COUNT, 1, 3 or 6; START_GAME and a lost player set 1, the multi-shot power-up
// more.
extern uint8_t MAX_SHOT;

// ---- Power-up state ---------------------------------------------------------------------
// Written by PUP_DOIT as Tibbo collects power-ups, and reset as noted.

// 1: Tibbo fires the larger gloopet; cleared by START_GAME and KILL_EGO.
extern uint8_t SNOT_SHOT;
// Tibbo's top running speed in half-pixels per frame; 6 from START_GAME.
extern uint8_t EGO_SPEED;
// 1 while the shield is up; set by ADD_SHLD, cleared by SHLD_DOIT, the extra-player power-up
// and START_ROOM.
extern uint8_t SHLD_ON;
// Frames of shield left; set by ADD_SHLD, counted down by SHLD_DOIT.
extern int16_t SHLD_COUNT;
// 1 while the stop power-up slows the action; ended by the per-frame rules at count 255, a hit
// on the boss, the extra-player power-up and START_ROOM.
extern uint8_t BALLS_FROZEN;
// The slow-down's frame count, counted up to 255 by the per-frame rules from -100 or -200.
extern int16_t FROZEN_COUNT;
// Extra-player power-ups made since the round was entered; counted by ADD_PUP, cleared by
// START_ROOM for a round entered afresh.
extern uint8_t GOT_A_CROSS;
// The stop icon is in the status bar; kept by SHOW_STOP_FLAG and HIDE_STOP_FLAG.
extern uint8_t STOP_FLAG_ON;
// The shield icon is in the status bar; kept by SHOW_SHIELD_FLAG and HIDE_SHIELD_FLAG.
extern uint8_t SHIELD_FLAG_ON;
// Extra hits a ball takes before it breaks; START_ROOM sets 0 and nothing raises it.
extern uint8_t BALL_HIT_COUNT;

// ---- Input and display bookkeeping --------------------------------------------------------

// The fire control was up at the last check; written by CHECK_KEYS.
extern uint8_t SPACE_BAR_BEEN_UP;
// The jump control was up at the last check; written by CHECK_KEYS.
extern uint8_t ALT_BEEN_UP;
// 1: play is steered by joystick; written by the set-up screen and SETUP_JOYSTICK.
extern uint8_t JOYSTICK_USED;
// 1 after the joystick was calibrated; cleared at start-up, set with JOYSTICK_USED.
extern uint8_t JOY_CALIBRATED;
// The death sample (0..2) KILL_EGO played last, so the next one differs.
extern uint8_t LAST_DEATH_VOC;
// DRAW_SCORE calls since the score was last drawn; written by DRAW_SCORE.
extern uint8_t SCORE_COUNT;
// The score drawing is current on both pages; written by DRAW_SCORE.
extern uint8_t SCORE_UPDATED;
// The display page (0 or 1) being shown; written by the frame loops at each page flip.
extern uint8_t DISPLAYED_PAGE;
// Scratch text for the texts drawn and the loop names built, written by whoever draws one.
extern char TMP[35];
// Scratch text for number conversions (the round-end bonus).
extern char TMP2[10];
