// znd.h -- the game flow: start-up, the program and frame loops, the per-frame rules, rounds,
// the player's controls, the creators of balls, power-ups, enemies and scores, the status bar
// and the score display. The routines of the ZND module, one file per concern:
//   main.cpp (start-up, loops, rules, exit), rounds.cpp, controls.cpp, events.cpp (creators,
//   scoring events, status bar), score_display.cpp, levels.cpp (levels.h), front_end.cpp (the
//   title loop and its screens, the finale), high_scores.cpp (name entry and table).
#pragma once

#include <cstdint>

#include "actor.h"

// ---- Program (main.cpp) -------------------------------------------------------------------

// The program: host start, INIT_GAME, then the program loop for ever. program_name is what
// --help and --version call the program. Never returns.
[[noreturn]] void ZANDORO_MAIN(int argc, char** argv, const char* program_name);
// Start-up, in its fixed order; ends by switching the display to graphics.
void INIT_GAME();
// One game's frame loop: runs until STOP_GAME is set or GAME_FINISHED.
void FRAME_LOOP();
// One pass of the frame loop: keys, cast, score, page flip at the retrace, palette cycling,
// sound, rules.
void GAME_FRAME();
// The per-frame rules: freeze count, a hit on Tibbo, the stage routine, the round end.
void ZND_DOIT();
// Ends everything that runs on its own: actors, palette cycling, sounds.
void STOP_ALL();
// The exit routine (F10, or Esc and F10 on the title): farewell line, exit status 0.
[[noreturn]] void QUIT_GAME();

// ---- Rounds (rounds.cpp) ----------------------------------------------------------------

void START_GAME();
// is_new 1 for a round entered afresh, 0 for the restart after a lost player.
void START_ROOM(unsigned char is_new);
void END_ROOM();
void KILL_EGO();
// cycles frames of a reduced frame loop (keys, cast, page flip, palette cycling).
void BURST_ANIMATION(int cycles);

// ---- Controls (controls.cpp) ------------------------------------------------------------

void CHECK_KEYS();
// dir: one of the MOVE_* requests (zndmvdo.h).
void MOVE_EGO(unsigned char dir);
void JUMP_EGO();
void EGO_FIRE();
void SETUP_JOYSTICK();

// ---- Creators and scoring events (events.cpp) -------------------------------------------

actor* ADD_BALL(int x_in, int y_in, int x_step_in, int y_step_in, unsigned char size_in);
void SPLIT_BALL(actor* ball_in);
// flag_in 0: struck by a shot (pays points); 1: broken by the blast (no points).
void BREAK_THIS_BALL(actor* me, unsigned char flag_in);
void ADD_PUP(int x_in, int y_in);
// The kinds of enemy ADD_ALIEN makes.
constexpr unsigned char ALIEN_POD = 1;
constexpr unsigned char ALIEN_FIREBALL = 2;
// type_in ALIEN_POD or ALIEN_FIREBALL (any other makes nothing); x_step_in is not used.
void ADD_ALIEN(unsigned char type_in, int x_in, int y_in, int x_step_in);
void ADD_SHLD();
void SCORE_AT(int x_in, int y_in, int score_in);
void UPDATE_MEN();
void SHOW_STOP_FLAG();
void HIDE_STOP_FLAG();
void SHOW_SHIELD_FLAG();
void HIDE_SHIELD_FLAG();

// ---- Score display (score_display.cpp) --------------------------------------------------

void INIT_DIGITS();
void DRAW_SCORE(unsigned char force_in);
void DRAW_HIGH_SCORE(unsigned char force_in);

// ---- Front end (front_end.cpp, high_scores.cpp) -------------------------------------------

// The attract loop: returns with DEMO_MODE 0 when the player starts a game, 1 (sound off) when
// a demonstration is due; F10 and Esc end the program.
void START_TITLE_LOOP();
// Paints the two instruction pages (2: keys and rules, 1: power-ups) while the title shows.
void DRAW_INSTRUCTIONS();
// The set-up screen on page 0: J the joystick, S the sound, the fire button calibrates.
void GAME_SETUP();
// The credits on page 0, until Space goes down.
void SHOW_ABOUT();
// The stage is won: the story rolls up, then the credits.
void SHOW_FINALE();
// A score that makes the table: the player types a name and the entry is saved.
void CHECK_FOR_HIGH_SCORE();
// The table over random dots, until a key, the fire button or about 8.6 seconds.
void SHOW_ALL_SCORES();
