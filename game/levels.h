// levels.h -- the content of the game: the stage, its rounds, ball colour sets, palette cycles
// and boss, the lists of loops loaded before play and the list of sounds. Owns the
// tables BALLS, P_CYCLES, ALL_ROUNDS, BOSS2 and ALL_STAGES, all constant for the run.
//
// Loop and picture names are element names of data.znd; a loop name is at most 14 characters.
#pragma once

#include <cstdint>

#include "actor.h"
#include "vga.h"

// The loops of one ball colour, by size: big (4), medium (3), small (2), tiny (1).
struct a_ball {
  char bb_name[15];
  char mb_name[15];
  char sb_name[15];
  char tb_name[15];
};

// One ordinary round.
struct a_round {
  char pic_name[15];     // background picture
  a_ball* ball;          // ball colour set
  pal_cycle* p_cycle;    // palette range cycled during the round; start 0: none
  uint8_t difficulty;    // copied to ROUND_DIFFICULTY; larger is easier
  void (*balls_init)();  // opening routine: puts the first balls on the field
};

// A boss: its body and parts and its three routines. Offsets are pixels from the body's
// top-left corner; a null name is no part.
struct a_boss {
  const char* body;
  const char* eyes;
  const char* mouth;
  const char* extra[3];
  int16_t e_offset[2];
  int16_t m_offset[2];
  int16_t ex1_offset[3];
  int16_t ex2_offset[3];
  int16_t ex3_offset[3];
  void (*boss_init)();
  actor_doit boss_doit;
  actor_mover boss_mover;
};

// One stage: titles, boss, boss picture, the routine run each frame of play, its seven rounds.
struct a_stage {
  const char* name;
  const char* boss_name;
  a_boss* boss;
  const char* boss_pic;
  void (*stage_doit)();
  a_round* rounds[7];
};

extern a_ball BALLS[4];
extern pal_cycle P_CYCLES[5];
extern a_round ALL_ROUNDS[7];
extern a_boss BOSS2;
extern a_stage ALL_STAGES[1];

// One sound effect of the game: its name, pitch rule, speaker start (Hz), length (frames),
// priority, the sample played instead with a card (or null), and the card's start pitch.
struct sound_definition {
  const char* name;
  uint8_t effect;
  int16_t start;
  uint8_t length;
  uint8_t priority;
  const char* voc_form;
  int16_t adlib_note;
};

// The twelve samples in the order they are loaded, and the fifteen effects in the order they
// are defined.
constexpr int GAME_SAMPLE_COUNT = 12;
constexpr int GAME_SOUND_COUNT = 15;
extern const char* const GAME_SAMPLES[GAME_SAMPLE_COUNT];
extern const sound_definition GAME_SOUNDS[GAME_SOUND_COUNT];

// At every game start: "hooray.l", kept in system memory.
void LOAD_DEFAULT_LOOPS();
// The common loops of every round (Tibbo, shots, sparks, digits, scores, power-ups, pods,
// fireballs; the boss's blue explosion in system memory), in their fixed order.
void LOAD_BOSS_ROUND_LOOPS();
// At a new ordinary round: page 3 filled with colour 1, then the common loops.
void LOAD_DEFAULT_FAST_LOOPS();
// At start-up, on GAME_SND_MANAGER: the twelve samples, then the fifteen effects.
void DEFINE_SOUNDS();
