// prediction.cpp -- the bot's model of the rules: the sprites' sizes, the balls, pods, shots,
// explosions and power-ups ahead, and Tibbo's own moves. Owns SIZES, PUPS_SEEN and FRAME_NOW.
#include <algorithm>
#include <cstring>
#include <vector>

#include "recorder.h"

namespace recorder {

sizes SIZES;

namespace {

const MaskedImage* CEL0(const char* name) {
  loop* l = THE_PRELOADS->find(name);
  return (l && l->max_cel > 0) ? l->cels[0] : nullptr;
}

// The pixel test of TOUCHING on two cels at pixel places.
bool PIXELS_MEET(const MaskedImage* a, int ax, int ay, const MaskedImage* b, int bx, int by) {
  if (ax >= bx + b->wide || bx >= ax + a->wide || ay >= by + b->high || by >= ay + a->high)
    return false;
  const int left = std::max(ax, bx), right = std::min(ax + a->wide, bx + b->wide);
  const int top = std::max(ay, by), bottom = std::min(ay + a->high, by + b->high);
  for (int py = top; py < bottom; ++py) {
    const uint8_t* ar = a->sprite_data + (py - ay) * a->wide - ax;
    const uint8_t* br = b->sprite_data + (py - by) * b->wide - bx;
    for (int px = left; px < right; ++px)
      if (ar[px] & br[px]) return true;
  }
  return false;
}

box EXPLOSION_UNDER(int x, int w) {
  int ex = x - (SIZES.exp_w - w) / 2;
  if (ex < 0) ex = 0;
  return {ex, FLOOR_Y - SIZES.exp_h, ex + SIZES.exp_w, FLOOR_Y};
}

}  // namespace

// The power-ups of the round so far: where one expires, a bomb may go off in a demonstration,
// which draws the kinds anew.
std::vector<pup_seen> PUPS_SEEN;
int FRAME_NOW = 0;  // frames played of the round being recorded

void READ_SIZES() {
  SIZES = sizes{};
  for (const char* name : {"kidshoot.l", "runr.l", "runl.l"}) {
    if (const MaskedImage* c = CEL0(name)) {
      SIZES.ego_w = std::max(SIZES.ego_w, 2 * c->wide);
      SIZES.ego_h = std::max(SIZES.ego_h, 2 * c->high);
    }
  }
  if (const MaskedImage* c = CEL0("kidshoot.l")) SIZES.stand_shiftw = c->wide;
  if (const MaskedImage* c = CEL0("runr.l")) SIZES.run_h = 2 * c->high;
  SIZES.shot = CEL0("shot.l");
  SIZES.snot = CEL0("snot.l");
  if (loop* l = THE_PRELOADS->find("exp.l")) {
    for (int i = 0; i < l->max_cel; ++i) {
      SIZES.exp_w = std::max(SIZES.exp_w, 2 * l->cels[i]->wide);
      SIZES.exp_h = std::max(SIZES.exp_h, 2 * l->cels[i]->high);
    }
    SIZES.exp_frames = 3 * (l->max_cel + 1);
  }
}

bool OVERLAP(const box& a, const box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// One frame of BALL_MOVER, or of a pod's fall; frozen tells whether the freeze holds this frame
// and skip whether it keeps the ball still.
void STEP(mover_state& m, bool frozen, bool skip) {
  if (m.size == 0) {  // pod: hangs while frozen or stunned, otherwise falls 1 a frame
    if (frozen) return;
    if (m.stun > 0) {
      --m.stun;
      return;
    }
    m.y += m.ys;
    return;
  }
  if (skip) return;
  if (m.ys < m.a1) ++m.ys;
  int ny = m.y + m.ys / 8 + m.ys / 16;
  int nx = m.x + m.xs;
  if (nx + m.w > 639 || nx < 0) {
    m.xs = -m.xs;
    nx = m.x;
  }
  if (ny < 0) {
    ny = m.y;
    m.ys = -m.ys;
  }
  if (ny + m.h > FLOOR_Y) {
    m.ys = -m.a1;
    if (m.a1 > 30) --m.a1;
    ny = FLOOR_Y - m.h;
    m.touched = true;
  }
  m.x = nx;
  m.y = ny;
}

// Whether the freeze holds in frame t (1 = the next frame) and whether balls skip it.
void FREEZE_AT(int t, bool& frozen, bool& skip) {
  const int count = FROZEN_COUNT + t - 1;
  frozen = BALLS_FROZEN && count <= 255;
  skip = frozen && count % 4 != 0;
}

// The ball loops of the round by size, for the halves of a ball to be split.
const MaskedImage* BALL_CEL(int size) {
  if (!CUR_ROUND || size < 1 || size > 4) return nullptr;
  const a_ball* b = CUR_ROUND->ball;
  const char* names[5] = {nullptr, b->tb_name, b->sb_name, b->mb_name, b->bb_name};
  return CEL0(names[size]);
}

int BOUNCE_OF(int size) { return 35 + 5 * size; }  // 40, 45, 50, 55

int HALF_SPEED(int size) { return size == 2 ? 20 : size == 3 ? 22 : 25; }

// Watches the power-ups: those on the field, and those gone whose explosion may not be over.
void TRACK_PUPS() {
  std::vector<pup_seen> kept;
  for (int i = 0; i < GAME_CAST->size; ++i) {
    const actor* a = GAME_CAST->the_actors[i];
    if (a->type != TYPE_PUP || a->signal.deleting) continue;
    const int to_floor =
        a->signal.aux1 ? 0 : std::max(0, (FLOOR_Y - (a->y + a->height) + 1) / 2 + 1);
    kept.push_back({a, a->x, a->width, FRAME_NOW + to_floor + (120 - a->aux_int2) + 1});
  }
  for (const pup_seen& old : PUPS_SEEN) {
    bool present = false;
    for (const pup_seen& k : kept) present = present || k.who == old.who;
    if (!present && old.expires + SIZES.exp_frames >= FRAME_NOW)
      kept.push_back({nullptr, old.x, old.w, old.expires});
  }
  PUPS_SEEN = kept;
}

// Shot cel in use.
const MaskedImage* SHOT_CEL() { return SNOT_SHOT ? SIZES.snot : SIZES.shot; }

// Where a shot fired from (sx, sy0) in frame `from` ends: the frame in which it touches a target
// still there (hit_index set), or -1 when it leaves the field first. `offset` moves it sideways by
// whole pixels, to see how much a hit hangs on exact aim; `gap`, when given, receives the least
// sideways distance (half-pixels) by which it passed a target. The shot checks before it moves
// and stands in front of the balls, so in frame t it meets them where frame t - 1 left them.
int SHOT_TRACE(const world& w, int sx, int sy0, int from, int offset, int& hit_index, int* gap) {
  const MaskedImage* cel = SHOT_CEL();
  hit_index = -1;
  if (gap) *gap = 100000;
  if (!cel) return -1;
  const int sw = 2 * cel->wide, sh = 2 * cel->high, px = (sx >> 1) + offset;
  for (int t = from, y = sy0; t <= HORIZON; ++t, y -= (SNOT_SHOT ? 10 : 8)) {
    if (y <= 0 || sx <= 0 || sx + sw >= RIGHT_WALL) return -1;
    for (size_t i = 0; i < w.targets.size(); ++i) {
      const target& g = w.targets[i];
      if (t >= g.gone_at || !g.cel) continue;
      const mover_state& m = g.path[t - 1];
      if (gap && y < m.y + m.h && m.y < y + sh) {
        const int left = 2 * px, right = left + sw;
        *gap = std::min(*gap, std::max({0, m.x - right, left - (m.x + m.w)}));
      }
      if (PIXELS_MEET(cel, px, y >> 1, g.cel, m.x >> 1, m.y >> 1)) {
        hit_index = static_cast<int>(i);
        return t;
      }
    }
  }
  return -1;
}

world LOOK_AHEAD() {
  world w;
  for (int i = 0; i < GAME_CAST->size; ++i) {
    actor* a = GAME_CAST->the_actors[i];
    if (a->signal.deleting) continue;
    const bool pod = a->type == TYPE_ALIEN &&
                     std::strcmp(reinterpret_cast<const char*>(a->loop_name), "pod.l") == 0;
    if (a->type == TYPE_BALL || pod) {
      target g;
      g.cel = a->cels ? a->cels[a->cur_cel] : nullptr;
      g.pod = pod;
      g.size = pod ? 0 : a->aux_int2;
      g.gone_at = HORIZON + 1;
      mover_state m{a->x,
                    a->y,
                    a->x_step,
                    a->y_step,
                    a->aux_int1,
                    a->width,
                    a->height,
                    g.size,
                    pod ? a->aux_int2 : 0,
                    a->signal.aux1 != 0};
      g.path.reserve(HORIZON + 1);
      g.path.push_back(m);
      for (int t = 1; t <= HORIZON; ++t) {
        bool frozen, skip;
        FREEZE_AT(t, frozen, skip);
        STEP(m, frozen, skip);
        g.path.push_back(m);
      }
      if (pod) {  // it goes off where it meets the floor
        for (int t = 1; t <= HORIZON; ++t) {
          if (g.path[t].y + g.path[t].h > 308) {
            w.blasts.push_back(
                {EXPLOSION_UNDER(g.path[t].x, g.path[t].w), t + 1, t + 1 + SIZES.exp_frames});
            g.gone_at = t + 1;
            break;
          }
        }
      }
      w.targets.push_back(std::move(g));
    } else if (a->type == TYPE_EXPLOSION &&
               std::strcmp(reinterpret_cast<const char*>(a->loop_name), "exp.l") == 0) {
      const int left =
          3 * std::max(1, static_cast<int>(a->max_cel) - static_cast<int>(a->cur_cel)) + 3;
      w.blasts.push_back({{a->x, a->y, a->x + SIZES.exp_w, FLOOR_Y}, 0, left});
    } else if (a->type == TYPE_PUP) {
      const int to_floor = a->signal.aux1 ? 0 : std::max(0, (FLOOR_Y - (a->y + a->height) + 1) / 2);
      w.falling_pups.push_back({{a->x, a->y, a->x + a->width, a->y + a->height},
                                std::max(0, FLOOR_Y - (a->y + a->height)),
                                to_floor + (120 - a->aux_int2)});
    }
  }
  // Where any power-up expires, a bomb may go off.
  for (const pup_seen& p : PUPS_SEEN) {
    const int at = p.expires - FRAME_NOW;
    if (at + SIZES.exp_frames < 0) continue;
    w.blasts.push_back({EXPLOSION_UNDER(p.x, p.w), std::max(0, at - 2), at + SIZES.exp_frames});
  }
  // Shots in flight: when each ends, and which target it takes with it.
  for (int i = 0; i < GAME_CAST->size; ++i) {
    actor* a = GAME_CAST->the_actors[i];
    if (a->type != TYPE_SHOT || a->signal.deleting) continue;
    int index = -1;
    const int step = -a->y_step;
    int end = -1;
    for (int t = 1, y = a->y; t <= HORIZON; ++t, y -= step) {
      if (y <= 0 || a->x <= 0 || a->x + a->width >= RIGHT_WALL) {
        end = t;
        break;
      }
      bool hit = false;
      for (size_t k = 0; k < w.targets.size() && !hit; ++k) {
        target& g = w.targets[k];
        if (t >= g.gone_at || !g.cel) continue;
        const mover_state& m = g.path[t - 1];
        if (PIXELS_MEET(a->cels[a->cur_cel], a->x >> 1, y >> 1, g.cel, m.x >> 1, m.y >> 1)) {
          hit = true;
          index = static_cast<int>(k);
        }
      }
      if (hit) {
        end = t;
        // A pod struck once only hangs; a ball breaks.
        if (!w.targets[index].pod || w.targets[index].path[t - 1].stun > 0)
          w.targets[index].gone_at = t;
        break;
      }
    }
    w.shot_ends.push_back(end < 0 ? HORIZON : end);
  }
  return w;
}

ego_state EGO_NOW() {
  return {EGO->x, EGO->y, EGO->x_step, EGO->y_step, EGO->position, EGO->signal.aux1 != 0};
}

// One frame of Tibbo with `key` as the controls see it: MOVE_EGO / JUMP_EGO, EGO_DOIT,
// EGO_MOVER. Returns whether a fire press would leave a shot (he stands).
bool EGO_STEP(ego_state& e, uint8_t key) {
  if (key == KEY_LEFT) {
    if (e.xs >= 0) {
      e.xs = -1;
      if (e.pos != POSTURE_JUMPING) e.pos = POSTURE_RUNNING;
    }
  } else if (key == KEY_RIGHT) {
    if (e.xs <= 0) {
      e.xs = 1;
      if (e.pos != POSTURE_JUMPING) e.pos = POSTURE_RUNNING;
    }
  } else if (e.pos != POSTURE_STANDING && e.pos != POSTURE_JUMPING) {
    e.xs = e.ys = 0;
    e.pos = POSTURE_STANDING;
  }
  const bool stands = e.pos == POSTURE_STANDING;
  if (key == KEY_ALT && e.pos != POSTURE_JUMPING) {
    e.ys = -20;
    e.pos = POSTURE_JUMPING;
  }
  if (e.landed) {
    e.landed = false;
    e.xs = e.ys = 0;
    e.pos = POSTURE_STANDING;
  }
  if (e.xs < 0 && e.xs != -EGO_SPEED) --e.xs;
  if (e.xs > 0 && e.xs != EGO_SPEED) ++e.xs;
  int nx = e.x + e.xs, ny = e.y;
  if (e.pos == POSTURE_JUMPING) {
    ny += e.ys / 2 + 4;
    ++e.ys;
    if (ny + SIZES.run_h > FLOOR_Y) {
      e.landed = true;
      e.ys = 0;
      ny = FLOOR_Y - SIZES.run_h;
    }
  }
  if (nx + SIZES.ego_w >= RIGHT_WALL) nx = RIGHT_WALL - 1 - SIZES.ego_w;
  if (ny < 0) {
    ny = e.y;
    e.ys = -e.ys;
  }
  if (nx < 0) nx = e.x;
  e.x = nx;
  e.y = ny;
  return stands;
}

box EGO_BOX(const ego_state& e, int margin) {
  const int bottom = e.pos == POSTURE_JUMPING ? e.y + SIZES.run_h : FLOOR_Y;
  return {e.x - margin, bottom - SIZES.ego_h - margin, e.x + SIZES.ego_w + margin, bottom};
}

}  // namespace recorder
