// mvdo_boss.cpp -- the boss of the stage: its set-up, the body's behaviour and movement, the
// arms that follow it and the chain of blue explosions once it is beaten. Owns no state: the
// boss lives in BOSS, its actors' fields and the game state.
#include <cstdint>

#include "cast.h"
#include "levels.h"
#include "sound.h"
#include "state.h"
#include "utils.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

// Hits the boss takes: the value counted before the eleventh.
constexpr int16_t LAST_HIT_BEFORE = 10;
constexpr uint32_t BOSS_POINTS = 50000;
// The body speeds up by one per hit to this, either way.
constexpr int16_t TOP_SPEED = 10;
constexpr int16_t FLY_UP_SPEED = -10;
// The band the living boss patrols, half-pixels.
constexpr int16_t PATROL_LEFT = 100;
constexpr int16_t PATROL_RIGHT = 500;
// The living boss flies up when its bottom reaches this line, and stops climbing above the top.
constexpr int16_t LOW_POINT = 260;
constexpr int16_t HIGH_POINT = 5;

// Builds one arm that follows the body at offset (in pixels) and picks its cels at random.
actor* ADD_ARM(const char* name, const int16_t* offset) {
  ACT = GAME_CAST->add(nullptr, MIMIC_BOSS, 1);
  ACT->init(0, 0, 2, name, 2, TYPE_DECOR);
  ACT->make_fast_actor();
  ACT->aux_int1 = static_cast<int16_t>(2 * offset[0]);
  ACT->aux_int2 = static_cast<int16_t>(2 * offset[1]);
  ACT->put_at_mapxy(static_cast<unsigned>(BOSS->x + ACT->aux_int1),
                    static_cast<unsigned>(BOSS->y + ACT->aux_int2), 0);
  ACT->set_cycle(3, 30);
  return ACT;
}

// The beaten boss sinks until its top is 50 half-pixels above the floor line, lower than the
// body and its explosions reach: what goes below the line is not drawn, so the status bar stays
// clear and the boss goes down into the floor.
void CUT_AT_THE_FLOOR(actor* a) {
  a->signal.clipping = 1;
  a->clip_y = FLOOR_Y / 2;
}

}  // namespace

void BOSS2_INIT() {
  const a_boss* boss = ALL_STAGES[GAME_STAGE].boss;
  // The round is not cleared of balls while the boss lives.
  BALL_COUNT = 1;
  BOSS = GAME_CAST->add(boss->boss_doit, boss->boss_mover, 1);
  BOSS->init(4, 0, 2, boss->body, 2, TYPE_BOSS);
  BOSS->make_fast_actor();
  BOSS->put_at_mapxy(160, 20, 1);
  BOSS->aux_act2 = ADD_ARM(boss->extra[0], boss->ex1_offset);
  BOSS->aux_act1 = ADD_ARM(boss->extra[1], boss->ex2_offset);
  GAME_SND_MANAGER->play_voc("laugh3");
  MAX_ALIEN = 2;
}

void BOSS2_DOIT(actor* me) {
  if (ROOM_DONE) return;
  // Beaten: bring Tibbo to a stand so the round can end.
  if (me->aux_int3 != 0) {
    if (EGO->position != POSTURE_STANDING) MOVE_EGO(MOVE_STAND);
    return;
  }
  if (me->signal.hit) {
    me->signal.hit = 0;
    GAME_SND_MANAGER->play_sound("bosshit");
    // A hit ends a freeze.
    if (BALLS_FROZEN) {
      BALLS_FROZEN = 0;
      HIDE_STOP_FLAG();
    }
    ADD_PUP(me->x, me->y);
    if (me->x_step < 0 && me->x_step > -TOP_SPEED)
      me->x_step = static_cast<int16_t>(me->x_step - 1);
    if (me->x_step >= 0 && me->x_step < TOP_SPEED)
      me->x_step = static_cast<int16_t>(me->x_step + 1);
    me->y_step = FLY_UP_SPEED;
    if (me->x % 2 != 0) me->x_step = static_cast<int16_t>(-me->x_step);
    // No sideways motion while flying up.
    me->aux_int2 = me->x_step;
    me->x_step = 0;
    // Each hit makes the arms change cels one frame sooner.
    me->aux_act1->set_cycle(3, static_cast<uint8_t>(me->aux_act1->cycle_speed - 1));
    me->aux_act2->set_cycle(3, static_cast<uint8_t>(me->aux_act2->cycle_speed - 1));
    const int16_t hits_before = me->aux_int1;
    me->aux_int1 = static_cast<int16_t>(me->aux_int1 + 1);
    if (hits_before == LAST_HIT_BEFORE) {
      SCORE += BOSS_POINTS;
      me->x_step = me->x < 320 ? 1 : -1;
      me->y_step = 1;
      me->aux_int3 = 1;
      CUT_AT_THE_FLOOR(me);
      me->aux_act1->set_cycle(0, 0);
      me->aux_act2->set_cycle(0, 0);
      ACT = GAME_CAST->add(BLU_EXP_DOIT, nullptr, 1);
      ACT->init(0, 0, 2, "blu_exp.l", 2, TYPE_DECOR);
      ACT->put_at_mapxy(static_cast<unsigned>(me->x), static_cast<unsigned>(me->y), 0);
      ACT->set_cycle(1, 4);
      GAME_SND_MANAGER->play_sound("explosion");
      CONTROL = 0;
    }
  }
  if (TOUCHING(me, EGO)) EGO->signal.hit = 1;
  if (ONE_OUT_OF(static_cast<unsigned>(50 - me->aux_int1))) {
    // Turn toward Tibbo.
    const int d = me->x - EGO->x + 10;
    if (d < 0 && me->x_step < 0) me->x_step = static_cast<int16_t>(-me->x_step);
    if (d >= 0 && me->x_step > 0) me->x_step = static_cast<int16_t>(-me->x_step);
    // An arm that shows its throwing cel throws a fireball.
    if (me->aux_act1->cur_cel == 1) ADD_ALIEN(ALIEN_FIREBALL, me->x - 30, me->y + 25, 0);
    if (me->aux_act2->cur_cel == 1)
      ADD_ALIEN(ALIEN_FIREBALL, me->x + me->width + 10, me->y + 25, 0);
  }
}

void BOSS2_MOVER(actor* me, int* x_in, int* y_in) {
  // A freeze holds the living boss in place.
  if (BALLS_FROZEN && me->aux_int3 == 0) return;
  if (ROOM_DONE) return;
  int16_t new_x = static_cast<int16_t>(*x_in + me->x_step);
  int16_t new_y = static_cast<int16_t>(*y_in + me->y_step);
  // Patrol: turn at the band's edges (the position itself is not corrected).
  if (new_x + me->width > PATROL_RIGHT || new_x < PATROL_LEFT)
    me->x_step = static_cast<int16_t>(-me->x_step);
  if (me->aux_int3 != 0) {
    // Beaten: sinking with a jitter until out of sight.
    if (new_y + 50 >= FLOOR_Y) ROOM_DONE = 1;
    *x_in = new_x + 2 - (MY_RAND() & 3);
    *y_in = new_y;
    return;
  }
  if (ONE_OUT_OF(static_cast<unsigned>(12 - me->aux_int1))) new_y = static_cast<int16_t>(new_y + 2);
  if (new_y + me->height >= LOW_POINT) {
    me->y_step = FLY_UP_SPEED;
    me->aux_int2 = me->x_step;
    me->x_step = 0;
    new_y = static_cast<int16_t>(*y_in);
  }
  if (new_y < HIGH_POINT) {
    me->x_step = me->aux_int2;
    me->y_step = 0;
    new_y = static_cast<int16_t>(*y_in);
  }
  *x_in = new_x;
  *y_in = new_y;
}

void MIMIC_BOSS(actor* me, int* x_in, int* y_in) {
  // A shot on an arm is a hit on the body.
  if (me->signal.hit) {
    me->signal.hit = 0;
    BOSS->signal.hit = 1;
  }
  *x_in = BOSS->x + me->aux_int1;
  *y_in = BOSS->y + me->aux_int2;
}

void BLU_EXP_DOIT(actor* me) {
  if (me->cur_cel != me->max_cel - 1) return;
  ACT = GAME_CAST->add(BLU_EXP_DOIT, nullptr, 1);
  ACT->init(0, 0, 2, "blu_exp.l", 2, TYPE_DECOR);
  CUT_AT_THE_FLOOR(ACT);
  // The first number gives y, the second x.
  const int dy = MY_RAND() % 40;
  const int dx = MY_RAND() % 40;
  ACT->put_at_mapxy(static_cast<unsigned>(BOSS->x - 20 + dx),
                    static_cast<unsigned>(BOSS->y - 20 + dy), 0);
  ACT->set_cycle(1, 2);
  GAME_SND_MANAGER->play_sound("explosion");
  me->signal.deleting = 1;
}
