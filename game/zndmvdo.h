// zndmvdo.h -- the behaviours of the actors: what each kind does once per frame and how it
// moves, the round openings and the stage routine. The routines of the ZNDMVDO module:
//   mvdo_player.cpp (Tibbo, shots, balls, scores, explosions, sparks), mvdo_enemies.cpp
//   (power-ups, pods, fireballs, shield), mvdo_boss.cpp (the boss), mvdo_rounds.cpp
//   (openings, stage routine).
// They keep no state of their own: everything lives in the actor's fields and the game state.
#pragma once

#include <cstdint>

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

// Tibbo's postures (actor::position of EGO). He fires only while standing; ducking and standing
// wait until a jump has landed.
constexpr uint8_t POSTURE_RUNNING = 1;
constexpr uint8_t POSTURE_STANDING = 2;
constexpr uint8_t POSTURE_JUMPING = 3;
constexpr uint8_t POSTURE_DUCKING = 4;

// The requests of MOVE_EGO, made once a frame from the controls. A jump is not one of them
// (JUMP_EGO), so 3 is free.
constexpr unsigned char MOVE_LEFT = 1;
constexpr unsigned char MOVE_RIGHT = 2;
constexpr unsigned char MOVE_DUCK = 4;
constexpr unsigned char MOVE_STAND = 5;  // no direction held

// The power-up kinds (a power-up's aux_int1), in the order of their loops.
constexpr int16_t PUP_FREEZE = 0;
constexpr int16_t PUP_MULTI = 1;
constexpr int16_t PUP_BLAST = 2;
constexpr int16_t PUP_CROSS = 3;  // an extra player
constexpr int16_t PUP_SHIELD = 4;
constexpr int16_t PUP_SNOT = 5;
constexpr int16_t PUP_5000 = 6;
constexpr int16_t PUP_BOMB = 7;
constexpr int16_t PUP_DIAM1 = 8;
constexpr int16_t PUP_DIAM2 = 9;
constexpr int16_t PUP_DIAM4 = 10;
constexpr int PUP_KINDS = 11;

// What each kind keeps in the actor's free fields; a field not named is unused by that kind.
//   Tibbo           aux1: his jump has reached the floor (set by EGO_MOVER, cleared by EGO_DOIT).
//   shot            none (aux1 is cleared as it leaves the field; nothing sets or reads it).
//   ball            aux_int1: bounce strength, the y_step a floor bounce turns up into and the
//                   fall's limit, losing 1 a bounce down to 30; aux_int2: size, 1 tiny to 4
//                   big; aux_int3: hits taken;
//                   aux1: has touched the floor (no points then); aux2: caught by the blast.
//   power-up        aux_int1: kind (PUP_*); aux_int2: frames lain on the floor;
//                   aux1: on the floor.
//   pod             aux_int1: Tibbo's x when it came, aimed at in easy rounds;
//                   aux_int2: frames of stun left; aux2: caught by the blast (nothing reads it).
//   fireball        aux_int1: Tibbo's x when it came (not read); aux2 as the pod's.
//   floor explosion aux1: the jump-over bonus has been paid.
//   hit spark, shield, blue explosion: none.
//   flying score    aux_int1: age in frames.
//   boss body       aux_int1: hits taken; aux_int2: the sideways step kept while it flies up;
//                   aux_int3: 1 once beaten; aux_act1: the left arm; aux_act2: the right arm.
//   boss arm        aux_int1, aux_int2: offset from the body, half-pixels.
// aux_int4, aux_act3, aux3, aux4 and aux5 are used by no kind.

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
