// zndmvdo.h -- the behaviours of the actors: what each kind does once per frame and how it
// moves, the round openings and the stage routine. The routines of the ZNDMVDO module:
//   mvdo_player.cpp (Tibbo, shots, balls, scores, explosions, sparks), mvdo_enemies.cpp
//   (power-ups, pods, fireballs, shield), mvdo_boss.cpp (the boss), mvdo_rounds.cpp
//   (openings, stage routine).
// They keep no state of their own: everything lives in the actor's fields and the game state.
#pragma once

#include "actor.h"

// Actor kinds (actor::type).
constexpr unsigned char TYPE_DECOR = 0;  // shield, boss parts, decorative figures
constexpr unsigned char TYPE_BALL = 1;
constexpr unsigned char TYPE_EGO = 2;
constexpr unsigned char TYPE_SHOT = 3;
constexpr unsigned char TYPE_SCORE = 4;
constexpr unsigned char TYPE_PUP = 5;
constexpr unsigned char TYPE_EXPLOSION = 6;  // explosions and hit sparks
constexpr unsigned char TYPE_ALIEN = 9;      // pods and fireballs
constexpr unsigned char TYPE_BOSS = 10;

void EGO_DOIT(actor* me);
void EGO_MOVER(actor* me, int* x_in, int* y_in);
void SHOT_DOIT(actor* me);
void BALL_DOIT(actor* me);
void BALL_MOVER(actor* me, int* x_in, int* y_in);
void FLYING_SCORE_DOIT(actor* me);
// Attached in the movement slot: they run after the animation step and leave the position.
void EXP_DOIT(actor* me);
void HIT_DOIT(actor* me);
void EXP_MOVER(actor* me, int* x_in, int* y_in);  // calls EXP_DOIT
void HIT_MOVER(actor* me, int* x_in, int* y_in);  // calls HIT_DOIT
void EXPLODE_AT(actor* me);

void PUP_DOIT(actor* me);
void PUP_MOVER(actor* me, int* x_in, int* y_in);
void POD_DOIT(actor* me);
void POD_MOVER(actor* me, int* x_in, int* y_in);
void FIREBALL_DOIT(actor* me);
void SHLD_DOIT(actor* me);
void SHLD_MOVER(actor* me, int* x_in, int* y_in);

void BOSS2_INIT();
void BOSS2_DOIT(actor* me);
void BOSS2_MOVER(actor* me, int* x_in, int* y_in);
void MIMIC_BOSS(actor* me, int* x_in, int* y_in);
void BLU_EXP_DOIT(actor* me);

void ONE_SMALL();
void ONE_MED();
void TWO_SMALL();
void CRISS_CROSS();
void STAGE_0_DOIT();
