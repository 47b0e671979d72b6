// mvdo_enemies.cpp -- the behaviours of the power-ups, the pods, the fireballs and the shield.
// Owns no state: everything lives in the actors' fields and the game state.
#include <cstdint>

#include "cast.h"
#include "sound.h"
#include "state.h"
#include "vga.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

// A pod or fireball whose bottom passes this line has reached the floor.
constexpr int16_t ENEMY_FLOOR = 308;
// Frames a power-up lies on the floor before it goes.
constexpr int16_t PUP_LIFE_ON_FLOOR = 120;
constexpr int16_t POD_STUN_FRAMES = 45;
constexpr int POD_POINTS = 1600;
// The shield warns during its last frames.
constexpr int16_t SHIELD_WARNING = 150;

bool EGO_JUMPING() { return EGO->position == POSTURE_JUMPING; }

}  // namespace

void PUP_MOVER(actor* me, int* x_in, int* y_in) {
  (void)x_in;
  if (*y_in + me->height >= FLOOR_Y) {
    me->signal.aux1 = 1;
    return;
  }
  *y_in += me->y_step;
}

void PUP_DOIT(actor* me) {
  // Expiry: on the floor long enough (a bomb goes off then).
  if (me->signal.aux1) {
    const int16_t lain = me->aux_int2;
    me->aux_int2 = static_cast<int16_t>(me->aux_int2 + 1);
    if (lain == PUP_LIFE_ON_FLOOR) {
      if (me->aux_int1 == PUP_BOMB) EXPLODE_AT(me);
      me->signal.deleting = 1;
      PUP_COUNT = static_cast<uint8_t>(PUP_COUNT - 1);
    }
  }
  // Fall: 1 in the first frame, 2 from then on, 0 on the floor.
  if (me->y + me->height == FLOOR_Y) {
    me->signal.aux1 = 1;
    me->y_step = 0;
  } else if (me->y_step != 2) {
    me->y_step = static_cast<int16_t>(me->y_step + 1);
  }
  // An expiring power-up is deleting, so it is not collected.
  if (!TOUCHING(me, EGO)) return;
  const bool jumping = EGO_JUMPING();
  int p = 0;
  switch (me->aux_int1) {
    case PUP_FREEZE:
      if (BALLS_FROZEN) HIDE_STOP_FLAG();
      BALLS_FROZEN = 1;
      FROZEN_COUNT = jumping ? -200 : -100;
      break;
    case PUP_MULTI:
      MAX_SHOT = jumping ? 6 : 3;
      break;
    case PUP_BLAST:
      for (int i = 0; i < GAME_CAST->size; ++i) {
        actor* a = GAME_CAST->the_actors[i];
        if (a->type == TYPE_BALL || a->type == TYPE_ALIEN) a->signal.aux2 = 1;
      }
      if (BOSS_ROUND && BOSS) BOSS->signal.hit = 1;
      GAME_SND_MANAGER->play_sound("explosion");
      GAME_DISPLAY->shake_screen(25);
      break;
    case PUP_CROSS:
      MEN = static_cast<uint8_t>(MEN + (jumping ? 2 : 1));
      // Everything gained from power-ups is taken back.
      SNOT_SHOT = 0;
      BALLS_FROZEN = 0;
      HIDE_STOP_FLAG();  // the slow-down ends with its icon
      SHLD_ON = 0;
      SHLD_COUNT = 0;
      MAX_SHOT = 1;
      EGO_SPEED = 6;
      UPDATE_MEN();
      break;
    case PUP_SHIELD:
      if (SHLD_ON) HIDE_SHIELD_FLAG();
      ADD_SHLD();
      break;
    case PUP_SNOT:
      SNOT_SHOT = 1;
      break;
    case PUP_5000:
      p = 2500;
      break;
    case PUP_BOMB:
      // The bomb cannot be picked up: it lies until it explodes.
      return;
    case PUP_DIAM1:
      p = 800;
      break;
    case PUP_DIAM2:
      p = 400;
      break;
    case PUP_DIAM4:
      p = 200;
      break;
    default:
      break;
  }
  PUP_COUNT = static_cast<uint8_t>(PUP_COUNT - 1);
  // Caught in a jump: 1600 for a power-up that pays nothing, otherwise double.
  if (jumping) {
    p = p == 0 ? 1600 : 2 * p;
    GAME_SND_MANAGER->play_sound("jmp_score");
  } else {
    GAME_SND_MANAGER->play_sound("floor_score");
  }
  me->signal.deleting = 1;
  if (p != 0) SCORE_AT(me->x, me->y, p);
}

void POD_DOIT(actor* me) {
  if (me->y + me->height > ENEMY_FLOOR) {
    me->signal.deleting = 1;
    EXPLODE_AT(me);
    ALIEN_COUNT = static_cast<uint8_t>(ALIEN_COUNT - 1);
  }
  if (me->signal.hit) {
    if (me->aux_int2 == 0) {
      me->aux_int2 = POD_STUN_FRAMES;
    } else if (!me->signal.deleting) {
      // Struck again while stunned: destroyed. (A pod that has just reached the floor is
      // already gone and counted off.)
      GAME_SND_MANAGER->play_sound("ball_split");
      SCORE_AT(me->x + me->shiftw, me->y - 10, POD_POINTS);
      me->signal.deleting = 1;
      ALIEN_COUNT = static_cast<uint8_t>(ALIEN_COUNT - 1);
    }
    me->signal.hit = 0;
  }
}

void POD_MOVER(actor* me, int* x_in, int* y_in) {
  if (BALLS_FROZEN) return;
  // A stunned pod hangs in the air.
  if (me->aux_int2 != 0) {
    me->aux_int2 = static_cast<int16_t>(me->aux_int2 - 1);
    return;
  }
  // Easy rounds aim at where Tibbo stood when the pod came; hard ones follow him.
  const int target = ROUND_DIFFICULTY <= 100 ? EGO->x : me->aux_int1;
  const int s = ROUND_DIFFICULTY < 150 ? 2 : 1;
  if (me->x - 10 > target)
    *x_in -= s;
  else
    *x_in += s;
  *y_in += me->y_step;
}

void FIREBALL_DOIT(actor* me) {
  if (me->y + me->height > ENEMY_FLOOR) {
    me->signal.deleting = 1;
    EXPLODE_AT(me);
    ALIEN_COUNT = static_cast<uint8_t>(ALIEN_COUNT - 1);
  }
  if (TOUCHING(me, EGO)) EGO->signal.hit = 1;
}

void SHLD_DOIT(actor* me) {
  // Drift up and down round Tibbo.
  if (me->y + me->height > EGO->y + EGO->height) me->y_step = -1;
  if (me->y < EGO->y) me->y_step = 1;
  if (SHLD_COUNT < SHIELD_WARNING) {
    if (!GAME_SND_MANAGER->sound_playing("slowshld")) GAME_SND_MANAGER->play_sound("slowshld");
    SHOW_SHIELD_FLAG();
  }
  const int16_t left = SHLD_COUNT;
  SHLD_COUNT = static_cast<int16_t>(SHLD_COUNT - 1);
  if (left == 0) {
    me->signal.deleting = 1;
    SHLD_ON = 0;
    HIDE_SHIELD_FLAG();
  }
}

void SHLD_MOVER(actor* me, int* x_in, int* y_in) {
  *x_in = EGO->x - 1;
  *y_in = me->y + me->y_step;
  if (*x_in < 0) *x_in = 0;
  if (*x_in + me->width > RIGHT_WALL) *x_in = RIGHT_WALL - me->width;
}
