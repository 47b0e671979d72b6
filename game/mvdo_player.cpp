// mvdo_player.cpp -- the behaviours of Tibbo, the gloopet shots, the balls, the flying scores,
// the floor explosions and the hit sparks. Owns no state: everything lives in the actors' fields
// and the game state.
#include <cstdint>

#include "cast.h"
#include "sound.h"
#include "state.h"
#include "vga.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

// A ball's bounce strength never drops below this.
constexpr int16_t WEAKEST_BOUNCE = 30;
// The flying score's last frame is the one whose age, taken before counting, passes this.
constexpr int16_t SCORE_LAST_AGE = 40;
constexpr int JUMP_OVER_BONUS = 2500;

}  // namespace

void EGO_DOIT(actor* me) {
  // A landed jump: back to the shooting pose, standing still.
  if (me->signal.aux1) {
    me->signal.aux1 = 0;
    me->new_loop("kidshoot.l", 0);
    me->position = POSTURE_RUNNING;
    MOVE_EGO(MOVE_STAND);
  }
  // A run gains one half-pixel of speed per frame up to EGO_SPEED.
  if (me->x_step < 0 && me->x_step != -EGO_SPEED) me->x_step = static_cast<int16_t>(me->x_step - 1);
  if (me->x_step > 0 && me->x_step != EGO_SPEED) me->x_step = static_cast<int16_t>(me->x_step + 1);
}

void EGO_MOVER(actor* me, int* x_in, int* y_in) {
  int16_t new_x = static_cast<int16_t>(*x_in + me->x_step);
  int16_t new_y = static_cast<int16_t>(*y_in);
  if (me->position == POSTURE_JUMPING) {
    new_y = static_cast<int16_t>(new_y + me->y_step / 2 + 4);
    me->y_step = static_cast<int16_t>(me->y_step + 1);
    if (new_y + me->height > FLOOR_Y) {
      me->signal.aux1 = 1;
      me->y_step = 0;
      new_y = static_cast<int16_t>(FLOOR_Y - me->height);  // on the floor, where he took off
    }
  }
  if (new_x + me->width >= RIGHT_WALL) new_x = static_cast<int16_t>(RIGHT_WALL - 1 - me->width);
  if (new_y < 0) {
    new_y = static_cast<int16_t>(*y_in);
    me->y_step = static_cast<int16_t>(-me->y_step);
  }
  if (new_x < 0) new_x = static_cast<int16_t>(*x_in);
  *x_in = new_x;
  *y_in = new_y;
}

void SHOT_DOIT(actor* me) {
  // Off the field: counted off once; a deleting shot touches nothing below.
  if (me->y <= 0 || me->x <= 0 || me->x + me->width >= RIGHT_WALL) {
    SHOT_COUNT = static_cast<uint8_t>(SHOT_COUNT - 1);
    me->signal.deleting = 1;
    me->signal.aux1 = 0;
  }
  for (int i = 0; i < GAME_CAST->size; ++i) {
    actor* other = GAME_CAST->the_actors[i];
    // Shots fly through power-ups, flying scores, other shots, explosions and sparks.
    if (other->type == TYPE_PUP || other->type == TYPE_SCORE || other->type == TYPE_SHOT ||
        other->type == TYPE_EXPLOSION)
      continue;
    if (!TOUCHING(me, other)) continue;
    other->signal.hit = 1;
    me->signal.deleting = 1;
    SHOT_COUNT = static_cast<uint8_t>(SHOT_COUNT - 1);
    ACT = GAME_CAST->add(nullptr, HIT_MOVER, 1);
    ACT->init(0, 0, 2, "hit.l", 2, TYPE_EXPLOSION);
    ACT->set_cycle(4, 2);
    ACT->make_fast_actor();
    ACT->put_at_mapxy(static_cast<unsigned>(me->x), static_cast<unsigned>(me->y), 0);
    break;
  }
}

void BALL_DOIT(actor* me) {
  if (TOUCHING(me, EGO)) EGO->signal.hit = 1;
  if (!me->signal.hit && !me->signal.aux2) return;
  // Broken by the blast: no points.
  if (me->signal.aux2) {
    BREAK_THIS_BALL(me, 1);
    return;
  }
  const int16_t hits_before = me->aux_int3;
  me->aux_int3 = static_cast<int16_t>(me->aux_int3 + 1);
  if (hits_before == BALL_HIT_COUNT) {
    BREAK_THIS_BALL(me, 0);
    return;
  }
  me->signal.hit = 0;
}

void BALL_MOVER(actor* me, int* x_in, int* y_in) {
  // Frozen balls move one step in four frames.
  if (BALLS_FROZEN && FROZEN_COUNT % 4 != 0) return;
  if (me->y_step < me->aux_int1) me->y_step = static_cast<int16_t>(me->y_step + 1);
  int16_t new_y = static_cast<int16_t>(*y_in + me->y_step / 8 + me->y_step / 16);
  int16_t new_x = static_cast<int16_t>(*x_in + me->x_step);
  if (new_x + me->width > RIGHT_WALL - 1 || new_x < 0) {
    me->x_step = static_cast<int16_t>(-me->x_step);
    new_x = static_cast<int16_t>(*x_in);
  }
  if (new_y < 0) {
    new_y = static_cast<int16_t>(*y_in);
    me->y_step = static_cast<int16_t>(-me->y_step);
  }
  if (new_y + me->height > FLOOR_Y) {
    GAME_SND_MANAGER->play_sound("bounce");
    me->y_step = static_cast<int16_t>(-me->aux_int1);
    if (me->aux_int1 > WEAKEST_BOUNCE) me->aux_int1 = static_cast<int16_t>(me->aux_int1 - 1);
    new_y = static_cast<int16_t>(FLOOR_Y - me->height);
    if (!me->signal.aux1) me->signal.aux1 = 1;
  }
  *x_in = new_x;
  *y_in = new_y;
}

void FLYING_SCORE_DOIT(actor* me) {
  const int16_t age = me->aux_int1;
  me->aux_int1 = static_cast<int16_t>(me->aux_int1 + 1);
  if (age > SCORE_LAST_AGE) me->signal.deleting = 1;
}

void EXPLODE_AT(actor* me) {
  ACT = GAME_CAST->add(nullptr, EXP_MOVER, 1);
  ACT->init(0, 0, 2, "exp.l", 2, TYPE_EXPLOSION);
  ACT->set_cycle(4, 2);
  ACT->make_fast_actor();
  // On the floor, centred under me; kept off the left edge only.
  int16_t x = static_cast<int16_t>(me->x - (ACT->width - me->width) / 2);
  if (x < 0) x = 0;
  const int16_t y = static_cast<int16_t>(FLOOR_Y - ACT->height);
  ACT->put_at_mapxy(static_cast<unsigned>(x), static_cast<unsigned>(y), 0);
  GAME_SND_MANAGER->play_sound("explosion");
  GAME_DISPLAY->shake_screen(10);
}

void EXP_DOIT(actor* me) {
  if (me->cycler == 0) me->signal.deleting = 1;
  if (TOUCHING(me, EGO)) EGO->signal.hit = 1;
  // Jumping over the explosion pays once, with the centre anywhere from edge to edge.
  if (EGO->y + EGO->height < me->y && !me->signal.aux1) {
    const int centre = EGO->x + EGO->shiftw;
    if (me->x <= centre && centre <= me->x + me->width) {
      SCORE_AT(me->x + 10, me->y + 10, JUMP_OVER_BONUS);
      EGO->y_step = static_cast<int16_t>(EGO->y_step - 10);
      me->signal.aux1 = 1;
    }
  }
}

void HIT_DOIT(actor* me) {
  if (me->cycler == 0) me->signal.deleting = 1;
}

void EXP_MOVER(actor* me, int* x_in, int* y_in) {
  (void)x_in;
  (void)y_in;
  EXP_DOIT(me);
}

void HIT_MOVER(actor* me, int* x_in, int* y_in) {
  (void)x_in;
  (void)y_in;
  HIT_DOIT(me);
}
