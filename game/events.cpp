// events.cpp -- the creators of the round's actors and the scoring events: balls, their breaking
// and splitting, power-ups, enemies, the shield, flying scores, and the status bar's count of
// players and its two icons. Owns nothing: the actors belong to the cast, the loops to the
// preload table.
//
// Design choices:
// - A ball size outside 1..4 is not a ball: ADD_BALL refuses it like a ninth ball, and breaking
//   such an actor pays nothing and leaves no halves.
// - The status-bar icons are cut to the icon loop's own cel when it is smaller than 16 x 8, so
//   the copy never reads past the cel's mask; a loop that is not in the cel cache at that moment
//   draws no icon (the flag is still kept).
#include <cstdio>
#include <cstring>

#include "levels.h"
#include "planar.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

// A ball struck lower than this drops no power-up.
constexpr int LOWEST_PUP_Y = 240;
constexpr uint8_t MAX_BALLS = 8;
constexpr uint8_t MAX_PUPS = 2;

// Per ball size (index 1 tiny .. 4 big): bounce speed, points when struck, up-speed of the two
// halves it splits into (none for the tiny ball).
struct ball_size {
  int16_t bounce;
  int points;
  int half_speed;
};
constexpr ball_size BALL_SIZES[5] = {
    {0, 0, 0}, {40, 800, 0}, {45, 600, 20}, {50, 400, 22}, {55, 200, 25}};

bool VALID_SIZE(int size) { return size >= 1 && size <= 4; }

// The loop of a ball of this size in the current round's colour set.
const char* BALL_LOOP(int size) {
  const a_ball* set = CUR_ROUND->ball;
  switch (size) {
    case 4:
      return set->bb_name;
    case 3:
      return set->mb_name;
    case 2:
      return set->sb_name;
    default:
      return set->tb_name;
  }
}

// The power-up kinds' loops, by kind.
constexpr const char* PUP_LOOPS[PUP_KINDS] = {
    "pu_stop.l", "pu_multi.l", "pu_tnt.l",   "pu_cross.l", "pu_shld.l",  "pu_snot.l",
    "pu_5000.l", "pu_bomb.l",  "pu_diam1.l", "pu_diam2.l", "pu_diam4.l",
};

// The values a flying score can show, each with its loop.
struct flying_score {
  int value;
  const char* loop_name;
};
constexpr flying_score FLYING_SCORES[] = {
    {200, "200.l"},   {400, "400.l"},   {600, "600.l"},   {800, "800.l"},
    {1200, "1200.l"}, {1600, "1600.l"}, {2500, "2500.l"}, {5000, "5000.l"},
};

// Status bar places, pixels.
constexpr int MEN_X = 37;
constexpr int MEN_Y = 174;
constexpr int16_t ICON_X = 190;
constexpr int16_t STOP_ICON_Y = 166;
constexpr int16_t SHIELD_ICON_Y = 182;
constexpr int16_t ICON_WIDE = 16;
constexpr int16_t ICON_HIGH = 8;

// Draws cel 0 of the named loop's cached copy, 16 x 8 pixels, at (ICON_X, y) of page 0.
void DRAW_ICON(const char* loop_name, const char* missing_message, int16_t y) {
  const loop* icon = THE_PRELOADS->find(loop_name);
  if (!icon) TERMINATE(missing_message);
  const FastMaskedImage* cel = icon->is_fast ? icon->fast_cels[0] : nullptr;
  if (!cel) return;
  const int16_t wide = cel->wide < ICON_WIDE ? cel->wide : ICON_WIDE;
  const int16_t high = cel->high < ICON_HIGH ? cel->high : ICON_HIGH;
  COPYSCREENTOSCREENMASKEDX(0, 0, wide, high, ICON_X, y, cel, PAGE_OFFSETS[0], 320);
}

}  // namespace

actor* ADD_BALL(int x_in, int y_in, int x_step_in, int y_step_in, unsigned char size_in) {
  if (BALL_COUNT >= MAX_BALLS || !VALID_SIZE(size_in)) return nullptr;
  ++BALL_COUNT;
  ACT = GAME_CAST->add(BALL_DOIT, BALL_MOVER, 1);
  if (!ACT) TERMINATE("Can't add ball!");
  ACT->init(x_step_in, y_step_in, 2, BALL_LOOP(size_in), 2, TYPE_BALL);
  ACT->aux_int1 = BALL_SIZES[size_in].bounce;
  ACT->aux_int2 = size_in;
  ACT->make_fast_actor();
  ACT->signal.no_cycler = 1;  // a ball shows one cel
  // Keep the ball inside the walls.
  int x = x_in;
  if (x_in + ACT->width > RIGHT_WALL) x = RIGHT_WALL - ACT->width - 1;
  if (x < 0) x = 1;
  ACT->put_at_mapxy(static_cast<unsigned>(x), static_cast<unsigned>(y_in), 0);
  return ACT;
}

void SPLIT_BALL(actor* ball_in) {
  GAME_SND_MANAGER->play_sound("ball_split");
  --BALL_COUNT;
  const int size = ball_in->aux_int2;
  if (size != 1 && VALID_SIZE(size)) {
    const int v = BALL_SIZES[size].half_speed;
    const int middle = ball_in->x + (ball_in->width >> 1);
    const auto half = static_cast<unsigned char>(size - 1);
    // Two halves fly up apart; one refused at 8 balls is simply missing.
    ADD_BALL(middle - 8, ball_in->y, -2, -v, half);
    ADD_BALL(middle + 8, ball_in->y, 2, -v, half);
  }
  ball_in->signal.deleting = 1;
}

void BREAK_THIS_BALL(actor* me, unsigned char flag_in) {
  const int cx = me->x + me->width / 2;
  const int cy = me->y + me->height / 2;
  const int size = me->aux_int2;
  // Only a ball that has not touched the floor pays, and only when a shot struck it.
  if (!me->signal.aux1 && flag_in == 0 && VALID_SIZE(size))
    SCORE_AT(cx, cy, BALL_SIZES[size].points);
  if (size != 1) ADD_PUP(cx, cy);
  SPLIT_BALL(me);
}

void ADD_PUP(int x_in, int y_in) {
  if (PUP_COUNT >= MAX_PUPS || y_in > LOWEST_PUP_Y) return;
  ++PUP_COUNT;
  // No second freeze while one runs; one extra player at most since the round was entered.
  int k;
  do {
    k = MY_RAND() % PUP_KINDS;
  } while ((k == PUP_FREEZE && BALLS_FROZEN) || (k == PUP_CROSS && GOT_A_CROSS != 0));
  std::strcpy(TMP, PUP_LOOPS[k]);
  if (k == PUP_CROSS) ++GOT_A_CROSS;
  ACT = GAME_CAST->add(PUP_DOIT, PUP_MOVER, 1);
  ACT->init(0, 1, 2, TMP, 2, TYPE_PUP);
  ACT->aux_int1 = static_cast<int16_t>(k);
  if (k != PUP_BOMB) ACT->signal.no_cycler = 1;
  ACT->make_fast_actor();
  if (ACT->max_cel > 1) ACT->set_cycle(1, 4);  // only the bomb animates
  // On the field: above the floor, left of the right wall.
  int x = x_in;
  int y = y_in;
  if (y_in + ACT->height > FLOOR_Y) y = FLOOR_Y - ACT->height - 1;
  if (x_in > RIGHT_WALL - ACT->width) x = RIGHT_WALL - ACT->width;
  ACT->put_at_mapxy(static_cast<unsigned>(x), static_cast<unsigned>(y), 0);
}

void ADD_ALIEN(unsigned char type_in, int x_in, int y_in, int /*x_step_in*/) {
  if (ALIEN_COUNT == MAX_ALIEN) return;
  if (type_in == ALIEN_POD) {
    ACT = GAME_CAST->add(POD_DOIT, POD_MOVER, 1);
    ACT->init(EGO->x < x_in ? -1 : 1, 1, 2, "pod.l", 2, TYPE_ALIEN);  // drifts towards Tibbo
  } else if (type_in == ALIEN_FIREBALL) {
    ACT = GAME_CAST->add(FIREBALL_DOIT, nullptr, 1);
    ACT->init(0, 4, 2, "fb.l", 2, TYPE_ALIEN);
  } else {
    return;
  }
  ACT->aux_int1 = EGO->x;  // where Tibbo stood when it came
  ACT->set_cycle(1, 5);
  ACT->put_at_mapxy(static_cast<unsigned>(x_in), static_cast<unsigned>(y_in), 0);
  ACT->make_fast_actor();
  ++ALIEN_COUNT;
}

void ADD_SHLD() {
  SHLD_COUNT = EGO->position == POSTURE_JUMPING ? 480 : 360;  // longer when caught in a jump
  if (SHLD_ON != 0) return;  // a shield already up only renews its count
  ACT = GAME_CAST->add(SHLD_DOIT, SHLD_MOVER, 1);
  ACT->init(0, 1, 2, "shld.l", 2, TYPE_DECOR);
  ACT->set_cycle(1, 1);
  ACT->put_at_mapxy(static_cast<unsigned>(EGO->x), static_cast<unsigned>(EGO->y), 0);
  SHLD_ON = 1;
}

void SCORE_AT(int x_in, int y_in, int score_in) {
  const char* name = nullptr;
  for (const flying_score& s : FLYING_SCORES)
    if (s.value == score_in) name = s.loop_name;
  if (!name) TERMINATE("Can't add that score!");
  SCORE += static_cast<uint32_t>(score_in);
  ACT = GAME_CAST->add(FLYING_SCORE_DOIT, nullptr, 1);
  ACT->init(0, -2, 2, name, 2, TYPE_SCORE);
  ACT->signal.no_cycler = 1;
  ACT->make_fast_actor();
  ACT->put_at_mapxy(static_cast<unsigned>(x_in), static_cast<unsigned>(y_in), 0);
}

void UPDATE_MEN() {
  std::snprintf(TMP, sizeof TMP, "%u", static_cast<unsigned>(MEN));
  ERASE_TEXT(MEN_X, MEN_Y, TMP);
  TEXT_XY(MEN_X, MEN_Y, TMP, 16, 31, 1, 99);
}

// The icons go on display page 0 only, so each shows in every second frame.

void SHOW_STOP_FLAG() {
  if (STOP_FLAG_ON) return;
  STOP_FLAG_ON = 1;
  DRAW_ICON("pu_stop.l", "can't find stop cel!", STOP_ICON_Y);
}

void HIDE_STOP_FLAG() {
  if (!STOP_FLAG_ON) return;
  FILLRECTANGLEX(ICON_X, STOP_ICON_Y, ICON_X + ICON_WIDE, STOP_ICON_Y + ICON_HIGH, PAGE_OFFSETS[0],
                 0);
  STOP_FLAG_ON = 0;
}

void SHOW_SHIELD_FLAG() {
  if (SHIELD_FLAG_ON) return;
  SHIELD_FLAG_ON = 1;
  DRAW_ICON("pu_shld.l", "can't find shld cel!", SHIELD_ICON_Y);
}

void HIDE_SHIELD_FLAG() {
  if (!SHIELD_FLAG_ON) return;
  // Its own well only: the stop icon above it may still be showing.
  FILLRECTANGLEX(ICON_X, SHIELD_ICON_Y, ICON_X + ICON_WIDE, SHIELD_ICON_Y + ICON_HIGH,
                 PAGE_OFFSETS[0], 0);
  SHIELD_FLAG_ON = 0;
}
