// recorder.cpp -- zandoro-recorder: makes the seven demonstration scripts of scripts.znd by letting
// a small deterministic bot play rounds 0 to 6 on the headless host while the game's own recorder
// (RECORD_SCRIPT, SCRIPT_DOIT, SAVE_ALL_SCRIPTS) writes down its keys; and plays a demonstration
// the way the title starts one, telling what happened in it.
// Owns only the bot, its predictions, its trials and the statistics it prints.
//
// Usage (RUN_DIR holds data.znd; the build's run directory is build/run):
//   zandoro-recorder --dir RUN_DIR [HOST OPTIONS] OUT.znd
//       records scripts 0 to 6 and writes them to OUT.znd, with lines about each round.
//       Re-recording the game's file, from the top of the tree:
//         build/tools/recorder/zandoro-recorder --dir build/run assets/scripts.znd
//   zandoro-recorder --dir RUN_DIR [HOST OPTIONS] --replay ROUND|any
//       plays one demonstration with RUN_DIR/scripts.znd, of round ROUND (0 to 6) or of the round
//       the game draws as the title does (any), and prints "replay round R: frames F (S s),
//       entries E, shots N, balls hit H, score P, moved M, jumps J, end: HOW" (HOW: cleared, lost,
//       lost after the script, frame cap).
//   --log FILE writes every decision of the bot and every frame (Tibbo, balls, shots, power-ups).
// The host's options (--clock, --shot RETRACE:FILE.png, ...) work as everywhere; the clock's
// milliseconds seed the random numbers, so each --clock gives its own demonstration. The same
// command line always makes the same file.
//
// Recording a round: START_GAME, GOD_MODE (a touch must not end the round; the bot dodges all
// the same, since a demonstration has no such protection), GAME_ROUND = r, START_ROOM(1),
// RECORD_SCRIPT(r), then the game's frame loop with the bot at the keys until the field is
// cleared, the script is full (75 entries) or 6000 frames, and STOP_SCRIPT, STOP_ALL.
// - One key at a time, as the recorder keeps it. Playback holds an entry's key one frame less
//   than it was held (recorded (key, n) is down n frames, up in the (n + 1)th), so each frame the
//   recorder's SCRIPT_DOIT is shown the key held, and the controls then see it as playback will
//   give it: up in the last frame of each entry. The game so plays, recording, what the
//   demonstration will play. A fire or a jump is Space or Alt held two frames, recorded (key, 1).
// - No pods while recording (the stage routine is set aside): a demonstration draws its own at
//   other times and places, and a script made around pods it never meets would go astray.
// - Tibbo never touches a power-up: a demonstration draws other kinds for them, and a freeze, a
//   blast or more shots there would turn its game away from the recorded one. He also keeps away
//   from where one expires, since there a bomb may go off.
// With the balls following fixed openings and integer rules, a demonstration then plays exactly
// the recorded game until a pod comes in its way.
//
// The bot predicts the balls (BALL_MOVER's rules), the halves a hit makes, the shots in flight,
// pods and explosions, and at each decision (an entry's end, or a ball, pod or power-up coming or
// going) rates every plan of the form [run or pause] [pause] [fire], or a jump, over some 80
// frames. Touching anything during a plan, or having no way out after it, rules the plan out; a
// shot that surely hits soon is best. So that the demonstration lasts, hits are paced: one every
// `tempo` frames, sooner on a ball that still pays, so that the field is cleared about a time set
// by the round's work and by how often its pods come; without a hit allowed the bot fires close
// by, moves under the nearest ball, or jumps now and then. Each round is recorded in several
// styles (that time, the value of an entry) and the script kept is the one whose trial
// demonstrations, each with its own random numbers, clear the field most often.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "host.h"
#include "key.h"
#include "levels.h"
#include "script.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

constexpr uint8_t NO_KEY = 0;  // a pause: nothing held

constexpr int FRAME_CAP = 6000;          // per recorded round
constexpr int REPLAY_FRAME_CAP = 20000;  // per replayed demonstration
constexpr int HORIZON = 220;             // frames predicted ahead
constexpr int SAFE_AFTER_PLAN = 16;      // frames after a plan Tibbo must still be untouched
constexpr int TAIL = 48;                 // frames after a plan looked at for danger
constexpr int MAX_RUN = 80;              // longest run of one plan step
constexpr int MAX_WAIT = 60;             // longest pause
constexpr int TRIAL_REPLAYS = 16;        // demonstrations tried on each recorded script

// The bot's style, varied from one try at a round to the next (RECORD_BEST).
struct style {
  int clear_percent;  // of the usual time before the field may be cleared
  int entry_cost;     // value of one of the 75 entries
};
style STYLE{100, 60};

// ---- Options ------------------------------------------------------------------------------

std::string REPLAY_ARG;  // --replay ROUND|any; empty: record
FILE* LOG = nullptr;     // --log FILE: the bot's every decision

void SET_REPLAY(const char* value) { REPLAY_ARG = value; }
void SET_LOG(const char* value) {
  LOG = std::fopen(value, "w");
  if (!LOG) {
    std::fprintf(stderr, "zandoro-recorder: cannot write %s\n", value);
    std::exit(2);
  }
}

// ---- What the bot knows of the sprites ----------------------------------------------------

struct sizes {
  int ego_w = 0, ego_h = 0;  // largest of the standing and running cels, half-pixels
  int run_h = 0;             // the running cel's height, which a jump lands with
  int stand_shiftw = 0;      // half the standing cel's width (pixels): the shot's offset
  const MaskedImage* shot = nullptr;
  const MaskedImage* snot = nullptr;
  int exp_w = 0, exp_h = 0, exp_frames = 0;  // an explosion's largest cel and its life
};
sizes SIZES;

const MaskedImage* CEL0(const char* name) {
  loop* l = THE_PRELOADS->find(name);
  return (l && l->max_cel > 0) ? l->cels[0] : nullptr;
}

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

struct box {
  int x0, y0, x1, y1;  // half-pixels, x1 and y1 exclusive
};

bool OVERLAP(const box& a, const box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// ---- The world ahead ----------------------------------------------------------------------

// A ball or pod as it will move; positions in half-pixels.
struct mover_state {
  int x, y, xs, ys, a1, w, h;
  int size;      // 1 to 4 for balls, 0 for a pod
  int stun;      // pods: frames still hanging
  bool touched;  // balls: has been on the floor (pays nothing)
};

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

struct target {
  const MaskedImage* cel;
  bool pod;
  int size;
  int gone_at;                    // frame an in-flight shot breaks it (HORIZON + 1: never)
  std::vector<mover_state> path;  // path[t]: after t frames, t = 0..HORIZON
};

// An explosion on the floor, now or to come: hurts from frame `from` to `to`.
struct blast {
  box where;
  int from, to;
};

// A power-up seen on the field, and the frame of the round at which it expires (or expired).
struct pup_seen {
  const actor* who;  // null once it is gone
  int x, w;
  int expires;
};

// A power-up as it will fall: its box now, how far it falls and when it is gone.
struct falling {
  box now;
  int drop;  // half-pixels still to fall (2 a frame)
  int gone;  // frame it expires
};

// What the bot sees coming, frame by frame from now (frame 1 is the next one played).
struct world {
  std::vector<target> targets;        // balls and pods
  std::vector<blast> blasts;          // explosions, those going on and those that may come
  std::vector<falling> falling_pups;  // power-ups, which Tibbo keeps away from
  std::vector<int> shot_ends;         // frame each shot in flight ends
};

// The ball loops of the round by size, for the halves of a ball to be split.
const MaskedImage* BALL_CEL(int size) {
  if (!CUR_ROUND || size < 1 || size > 4) return nullptr;
  const a_ball* b = CUR_ROUND->ball;
  const char* names[5] = {nullptr, b->tb_name, b->sb_name, b->mb_name, b->bb_name};
  return CEL0(names[size]);
}

int BOUNCE_OF(int size) { return 35 + 5 * size; }  // 40, 45, 50, 55
int HALF_SPEED(int size) { return size == 2 ? 20 : size == 3 ? 22 : 25; }

// The power-ups of the round so far: where one expires, a bomb may go off in a demonstration,
// which draws the kinds anew.
std::vector<pup_seen> PUPS_SEEN;
int FRAME_NOW = 0;  // frames played of the round being recorded

box EXPLOSION_UNDER(int x, int w) {
  int ex = x - (SIZES.exp_w - w) / 2;
  if (ex < 0) ex = 0;
  return {ex, FLOOR_Y - SIZES.exp_h, ex + SIZES.exp_w, FLOOR_Y};
}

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

// ---- Tibbo ahead --------------------------------------------------------------------------

struct ego_state {
  int x, y, xs, ys, pos;
  bool landed;
};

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

// ---- Plans --------------------------------------------------------------------------------

// One entry of the script: key held `frames` frames (NO_KEY: a pause). The controls see the key
// in all but the last frame. `open` marks the rest of the entry already under way.
struct segment {
  uint8_t key;
  int frames;
  bool open;
};

struct plan {
  std::vector<segment> segs;
  long value = -1000000000L;
  int fire_frame = -1;
  int hit_frame = -1;
};

// What the controls see in each frame of the plan; fire/jump press frames are the key frames.
std::vector<uint8_t> GAME_VIEW(const std::vector<segment>& segs) {
  std::vector<uint8_t> keys;
  for (const segment& s : segs)
    for (int f = 0; f < s.frames; ++f)
      keys.push_back(s.key != NO_KEY && f + 1 < s.frames ? s.key : NO_KEY);
  return keys;
}

// Whether anything touches Tibbo's box in frame t: balls (where frame t - 1 left them, since Tibbo
// moves before them), the halves of a ball the plan strikes (`extra`), explosions, and power-ups,
// which he never touches: in a demonstration each is of another kind than it was here, and a
// freeze, a blast or more shots taken there would turn its game away from the recorded one.
bool DANGER_AT(const world& w, const std::vector<std::vector<mover_state>>& extra, const box& ego,
               int t) {
  for (const target& g : w.targets) {
    if (g.pod || t > g.gone_at) continue;
    const mover_state& m = g.path[std::min(t - 1, HORIZON)];
    if (OVERLAP(ego, {m.x, m.y, m.x + m.w, m.y + m.h})) return true;
  }
  for (const auto& half : extra) {
    if (t - 1 < static_cast<int>(half.size()) && t - 1 >= 0 && half[t - 1].w > 0) {
      const mover_state& m = half[t - 1];
      if (OVERLAP(ego, {m.x, m.y, m.x + m.w, m.y + m.h})) return true;
    }
  }
  for (const blast& b : w.blasts)
    if (t >= b.from && t <= b.to && OVERLAP(ego, b.where)) return true;
  for (const falling& f : w.falling_pups) {
    if (t > f.gone) continue;
    const int dy = std::min(f.drop, 2 * t);
    if (OVERLAP(ego, {f.now.x0, f.now.y0 + dy, f.now.x1, f.now.y1 + dy})) return true;
  }
  return false;
}

// The two halves of target g struck at frame t, as frames from t on (index = frame - 1).
std::vector<std::vector<mover_state>> HALVES(const target& g, int t) {
  std::vector<std::vector<mover_state>> out;
  if (g.pod || g.size <= 1) return out;
  const mover_state& m = g.path[std::min(t - 1, HORIZON)];
  const MaskedImage* cel = BALL_CEL(g.size - 1);
  if (!cel) return out;
  const int hw = 2 * cel->wide, hh = 2 * cel->high, c = m.x + m.w / 2;
  for (int side = -1; side <= 1; side += 2) {
    int x = c + 8 * side;
    if (x + hw > RIGHT_WALL) x = RIGHT_WALL - hw - 1;
    if (x < 0) x = 1;
    mover_state h{x,          m.y, 2 * side, -HALF_SPEED(g.size), BOUNCE_OF(g.size - 1), hw, hh,
                  g.size - 1, 0,   false};
    std::vector<mover_state> path(HORIZON + 1, mover_state{0, 0, 0, 0, 0, 0, 0, 0, 0, false});
    for (int f = t; f <= HORIZON; ++f) {
      bool frozen, skip;
      FREEZE_AT(f, frozen, skip);
      STEP(h, frozen, skip);
      path[f - 1] = h;
    }
    out.push_back(std::move(path));
  }
  return out;
}

// How the bot paces a round so that its demonstration lasts: its hits come at a steady tempo,
// clear_at / (the hits the field needs), so that the field is cleared about `clear_at`; a ball
// that still pays (fresh from a split, not yet on the floor) may be hit sooner after the last hit,
// and a pod at any time.
struct pace {
  int now = 0;          // frames played of the round
  int clear_at = 1400;  // from this frame on anything may be hit
  int tempo = 300;      // frames from one hit to the next
  int last_hit = 0;     // frame of the last ball broken
  int combo = 0;        // hits in a row each within half a tempo of the one before
  int last_fire = -1000;
  int last_jump = -1000;
  int entries = 0;  // entries started
};
pace PACE;

constexpr int FINISH_ENTRIES = 62;  // from this entry on, the bot goes for the clear

bool FINISHING() { return PACE.entries >= FINISH_ENTRIES || PACE.now >= PACE.clear_at; }

bool HIT_ALLOWED(const target& g, int at, bool pays) {
  if (g.pod || FINISHING()) return true;
  // Two quick hits on fresh balls in a row, then the tempo again (at half for a fresh ball).
  const int gap = !pays            ? PACE.tempo
                  : PACE.combo < 2 ? std::min(PACE.tempo / 4, 20)
                                   : PACE.tempo / 2;
  return PACE.now + at >= PACE.last_hit + gap;
}

// Hits needed to clear the field: a ball of size s takes 2^s - 1.
int HITS_NEEDED() {
  int n = 0;
  for (int i = 0; i < GAME_CAST->size; ++i) {
    const actor* a = GAME_CAST->the_actors[i];
    if (a->type == TYPE_BALL && !a->signal.deleting && a->aux_int2 >= 1 && a->aux_int2 <= 4)
      n += (1 << a->aux_int2) - 1;
  }
  return n;
}

// The cost of one entry: dearer while the script is ahead of its budget of entries.
long ENTRY_PRICE() {
  if (FINISHING()) return STYLE.entry_cost;
  const int expected = FINISH_ENTRIES * PACE.now / std::max(1, PACE.clear_at);
  const int over = PACE.entries - expected;
  return STYLE.entry_cost + (over > 0 ? 80L * over : 0);
}

// The value of a plan: a shot that hits soon is best; touching anything within the plan, or having
// no way out after it, rules it out; later danger costs. Without an allowed hit: a shot that
// passes close by, a jump over an explosion, long entries, being under the nearest ball.
void RATE(const world& w, plan& p, int new_entries) {
  const std::vector<uint8_t> keys = GAME_VIEW(p.segs);
  const int length = static_cast<int>(keys.size());
  ego_state e = EGO_NOW();
  int fire_frame = -1, shot_x = 0, shot_y = 0, jump_frame = -1;
  bool press_wasted = false;
  std::vector<ego_state> states;
  states.reserve(length + TAIL + 1);
  for (int t = 1; t <= length + TAIL; ++t) {
    const uint8_t key = t <= length ? keys[t - 1] : NO_KEY;
    const int x_before = e.x;
    const bool was_in_air = e.pos == POSTURE_JUMPING;
    const bool stands = EGO_STEP(e, key);
    if (key == KEY_SPACE) {
      int live = 0;
      for (int end : w.shot_ends) live += end >= t ? 1 : 0;
      if (!stands || live >= MAX_SHOT) {
        press_wasted = true;
      } else {
        fire_frame = t;
        shot_x = x_before + SIZES.stand_shiftw;
        shot_y = e.y - (SHOT_CEL() ? 2 * SHOT_CEL()->high : 0);
      }
    }
    if (key == KEY_ALT) {
      if (was_in_air)
        press_wasted = true;
      else
        jump_frame = t;
    }
    states.push_back(e);
  }
  long value = -ENTRY_PRICE() * new_entries;
  if (press_wasted) value -= 5000;

  int hit_frame = -1, hit_index = -1, gap = 100000;
  bool hit_counts = false;  // a sure hit, allowed now
  std::vector<std::vector<mover_state>> halves;
  if (fire_frame > 0) {
    hit_frame = SHOT_TRACE(w, shot_x, shot_y, fire_frame, 0, hit_index, &gap);
    // A hit that holds one pixel either way is sure; one that any aim within two pixels gives
    // is possible.
    bool sure = hit_frame > 0, possible = hit_frame > 0;
    int possible_index = hit_index;
    for (int off : {-2, -1, 1, 2}) {
      int k;
      const int f = SHOT_TRACE(w, shot_x, shot_y, fire_frame, off, k, nullptr);
      if (f > 0 && possible_index < 0) possible_index = k;
      if (f > 0) possible = true;
      if ((off == -1 || off == 1) && (f <= 0 || k != hit_index)) sure = false;
    }
    if (possible) {
      const target& g = w.targets[hit_index >= 0 ? hit_index : possible_index];
      const int at = hit_frame > 0 ? hit_frame : fire_frame + 10;
      const bool pays = !g.pod && !g.path[std::min(at - 1, HORIZON)].touched;
      if (!HIT_ALLOWED(g, at, pays)) {
        value -= 20000;  // not yet: this ball is being kept for later
      } else if (sure) {
        hit_counts = true;
        halves = HALVES(g, hit_frame);
        value += 10000 - 12L * hit_frame;
        if (pays) value += 500;
        // The balls that have bounced longest first: they only get lower and harder.
        if (!g.pod) value += 20L * (BOUNCE_OF(g.size) - g.path[0].a1);
        if (g.pod) value += 200;
      } else {
        value += 2500 - 12L * at;
      }
    } else {
      // A miss: worth it when it passes close to a ball (and may hit in a demonstration whose
      // balls went another way), and not too soon after the last shot.
      value += gap <= 40 ? 300 - 4L * gap : -150;
      if (PACE.now + fire_frame - PACE.last_fire < 45) value -= 400;
    }
  }

  // Danger: nothing may touch Tibbo during the plan; after it he must have a way out (standing,
  // or running either way) that keeps him untouched a while.
  for (int t = 1; t <= length; ++t) {
    if (DANGER_AT(w, halves, EGO_BOX(states[t - 1], 3), t)) {
      p.value = -100000000L + t;
      return;
    }
  }
  int safe_for = 0;
  for (uint8_t way : {NO_KEY, KEY_LEFT, KEY_RIGHT}) {
    ego_state c = length > 0 ? states[length - 1] : EGO_NOW();
    int t = 1;
    for (; t <= TAIL; ++t) {
      EGO_STEP(c, way == NO_KEY || t < TAIL ? way : NO_KEY);
      if (DANGER_AT(w, halves, EGO_BOX(c, 3), length + t)) break;
    }
    safe_for = std::max(safe_for, t - 1);
    if (safe_for == TAIL) break;
  }
  if (safe_for < SAFE_AFTER_PLAN) {
    p.value = -50000000L + length + safe_for;
    return;
  }
  value -= 3000L * (TAIL - safe_for) / TAIL;
  // Out of the corners, where balls corner him.
  {
    const ego_state& last = length > 0 ? states[length - 1] : e;
    const int room = std::min(last.x, RIGHT_WALL - SIZES.ego_w - last.x);
    if (room < 80) value -= 6L * (80 - room);
  }
  if (jump_frame > 0) {
    // Over an explosion: the figure wholly above it, its middle within it.
    bool over = false;
    for (int t = jump_frame; t <= length && !over; ++t) {
      const ego_state& s = states[t - 1];
      const int c = s.x + SIZES.ego_w / 2;
      for (const blast& b : w.blasts)
        if (t >= b.from && t <= b.to && s.y + SIZES.run_h < b.where.y0 && c >= b.where.x0 &&
            c <= b.where.x1)
          over = true;
    }
    // Otherwise now and then, for the look of it.
    if (over)
      value += 900;
    else
      value += PACE.now + jump_frame - PACE.last_jump > 420 ? 120 : -300;
  }
  if (!hit_counts) {
    // Be under the nearest target, and make entries last.
    const ego_state& last = states[length > 0 ? length - 1 : 0];
    const int centre = last.x + SIZES.ego_w / 2;
    int best = 100000;
    for (const target& g : w.targets) {
      if (g.gone_at <= length + 20) continue;
      const mover_state& m = g.path[std::min(length + 20, HORIZON)];
      best = std::min(best, std::abs(m.x + m.w / 2 - centre));
    }
    if (best < 100000) value -= best;
    value += 4L * std::min(length, 90);
  }
  p.value = value;
  p.fire_frame = fire_frame;
  p.hit_frame = hit_frame;
}

struct bot {
  std::vector<segment> queue;              // the plan being played
  uint8_t last_key = 0xFF;                 // key of the last entry ended (0xFF: none yet)
  uint8_t open_key = 0xFF;                 // key of the entry under way (0xFF: none)
  int entries = 0;                         // entries started
  size_t seen_targets = 0, seen_pups = 0;  // on the field at the last look
};

// Every plan from here, the best of them.
plan CHOOSE(bot& b) {
  const world w = LOOK_AHEAD();
  plan best;
  const bool open = b.open_key != 0xFF;
  auto consider = [&](std::vector<segment> segs) {
    // Neighbouring entries must differ, or the recorder would join them.
    uint8_t prev = open ? b.open_key : b.last_key;
    int new_entries = 0;
    for (const segment& s : segs) {
      if (s.frames <= 0) return;
      if (!s.open) {
        if (s.key == prev) return;
        if (s.key != NO_KEY && s.frames < 2) return;
        ++new_entries;
        // The first press of a script may meet a fire or jump control not yet seen up.
        if (b.entries + new_entries == 1 && (s.key == KEY_SPACE || s.key == KEY_ALT)) return;
      }
      prev = s.key;
    }
    if (b.entries + new_entries > SCRIPT_LENGTH) return;
    plan p;
    p.segs = std::move(segs);
    RATE(w, p, new_entries);
    if (p.value > best.value) best = p;
  };
  const segment fire{KEY_SPACE, 2, false}, jump{KEY_ALT, 2, false};
  // First steps: the rest of the open entry, or a new entry.
  std::vector<std::vector<segment>> firsts;
  if (open) {
    if (b.open_key == NO_KEY) {
      firsts.push_back({});  // the pause ends now
      for (int c = 1; c <= MAX_WAIT; ++c) firsts.push_back({{NO_KEY, c, true}});
    } else {
      for (int c = 1; c <= MAX_RUN; ++c) firsts.push_back({{b.open_key, c, true}});
    }
  } else {
    firsts.push_back({});
    for (int f = 3; f <= MAX_RUN; ++f) {
      firsts.push_back({{KEY_LEFT, f, false}});
      firsts.push_back({{KEY_RIGHT, f, false}});
    }
    for (int f = 2; f <= MAX_WAIT; ++f) firsts.push_back({{NO_KEY, f, false}});
  }
  const bool in_air = EGO->position == POSTURE_JUMPING;
  for (const auto& first : firsts) {
    const bool first_is_pause = !first.empty() && first.back().key == NO_KEY;
    if (!first.empty()) consider(first);
    auto with = [&](std::vector<segment> tail) {
      std::vector<segment> s = first;
      s.insert(s.end(), tail.begin(), tail.end());
      consider(std::move(s));
    };
    if (!in_air) {
      with({fire});
      if (!first_is_pause)
        for (int w8 = 2; w8 <= MAX_WAIT; ++w8) with({{NO_KEY, w8, false}, fire});
    }
    // A jump, straight up or carried to one side, then down again.
    if (!in_air && (first.size() <= 1) && (first.empty() || first[0].frames % 4 == 0)) {
      with({jump, {NO_KEY, 26, false}});
      for (int f = 4; f <= 22; f += 3) {
        with({jump, {KEY_LEFT, f, false}, {NO_KEY, std::max(2, 26 - f), false}});
        with({jump, {KEY_RIGHT, f, false}, {NO_KEY, std::max(2, 26 - f), false}});
      }
    }
    // From an open run: end it, then go the other way; from an open pause: either way.
    if (open && first.size() == 1 && first[0].frames == 1 && b.open_key != NO_KEY) {
      const uint8_t other = b.open_key == KEY_LEFT ? KEY_RIGHT : KEY_LEFT;
      for (int f = 3; f <= MAX_RUN; ++f) {
        with({{other, f, false}, fire});
        with({{other, f, false}});
      }
    }
    if (open && first.empty()) {
      for (int f = 3; f <= MAX_RUN; ++f) {
        with({{KEY_LEFT, f, false}, fire});
        with({{KEY_RIGHT, f, false}, fire});
        with({{KEY_LEFT, f, false}});
        with({{KEY_RIGHT, f, false}});
      }
    }
  }
  return best;
}

// Targets and power-ups on the field: a change calls for a new plan.
void COUNT_FIELD(size_t& targets, size_t& pups) {
  targets = pups = 0;
  for (int i = 0; i < GAME_CAST->size; ++i) {
    const actor* a = GAME_CAST->the_actors[i];
    if (a->signal.deleting) continue;
    if (a->type == TYPE_BALL || a->type == TYPE_ALIEN) ++targets;
    if (a->type == TYPE_PUP) ++pups;
  }
}

// This frame's keys: held (for the recorder) and seen (by the controls).
void NEXT_KEYS(bot& b, uint8_t& held, uint8_t& seen) {
  size_t targets, pups;
  COUNT_FIELD(targets, pups);
  const bool changed = targets != b.seen_targets || pups != b.seen_pups;
  b.seen_targets = targets;
  b.seen_pups = pups;
  PACE.entries = b.entries;
  // A new plan at every entry's end, and when the field changes, unless a fire or jump press is
  // under way (those two frames are played out).
  const bool at_press = b.open_key == KEY_SPACE || b.open_key == KEY_ALT;
  if (b.queue.empty() || (changed && !at_press)) {
    plan p = CHOOSE(b);
    b.queue = p.segs;
    if (LOG) {  // frame, entries, Tibbo, the plan's value, its fire and hit frames, its steps
      std::fprintf(LOG, "%5d e%2d x%3d pos%d shots%d value %ld fire %d hit %d:", PACE.now,
                   b.entries, EGO->x, EGO->position, SHOT_COUNT, p.value, p.fire_frame,
                   p.hit_frame);
      for (const segment& g : p.segs) {
        const char* name = g.key == KEY_LEFT    ? "L"
                           : g.key == KEY_RIGHT ? "R"
                           : g.key == KEY_SPACE ? "F"
                           : g.key == KEY_ALT   ? "J"
                                                : "P";
        std::fprintf(LOG, " %s%s%d", g.open ? "+" : "", name, g.frames);
      }
      std::fprintf(LOG, "\n");
    }
    if (b.queue.empty()) {  // nothing possible: go on as little as may be
      if (b.open_key != 0xFF && b.open_key != NO_KEY)
        b.queue.push_back({b.open_key, 1, true});
      else if (b.open_key == NO_KEY)
        b.queue.push_back({NO_KEY, 4, true});
      else if (b.last_key != NO_KEY)
        b.queue.push_back({NO_KEY, 4, false});
      else
        b.queue.push_back({EGO->x < 320 ? KEY_RIGHT : KEY_LEFT, 3, false});
    }
  }
  segment& s = b.queue.front();
  if (!s.open) {  // a new entry starts
    if (b.open_key != 0xFF) b.last_key = b.open_key;
    b.open_key = s.key;
    s.open = true;
    ++b.entries;
  }
  held = s.key;
  seen = (s.key != NO_KEY && s.frames > 1) ? s.key : NO_KEY;
  if (--s.frames == 0) {  // the entry ends with this frame
    b.queue.erase(b.queue.begin());
    b.last_key = b.open_key;
    b.open_key = 0xFF;
  }
}

// ---- Statistics -----------------------------------------------------------------------------

// What happened in a recorded round or a demonstration.
struct stats {
  int frames = 0, shots = 0, hits = 0, moved = 0, jumps = 0, touched = 0;
  std::set<const actor*> breaking;  // balls seen breaking in the last frame
  int last_x = -1, last_pos = 0;
};

// Around CHECK_KEYS (which fires and jumps), then after the cast (which breaks balls).
void AFTER_KEYS(stats& s, uint8_t shots_before) {
  if (SHOT_COUNT > shots_before) s.shots += SHOT_COUNT - shots_before;
  if (EGO->position == POSTURE_JUMPING && s.last_pos != POSTURE_JUMPING) ++s.jumps;
}

// One line a frame for --log: Tibbo, the shots, the balls.
void TRACE_FRAME(int frame) {
  if (!LOG) return;
  std::fprintf(LOG, "F%d ego %d,%d p%d k%d%d%d%d%d |", frame, EGO->x, EGO->y, EGO->position,
               GR_KEYS[KEY_LEFT], GR_KEYS[KEY_RIGHT], GR_KEYS[KEY_SPACE], GR_KEYS[KEY_ALT],
               GR_KEYS[KEY_P]);
  for (int i = 0; i < GAME_CAST->size; ++i) {
    const actor* a = GAME_CAST->the_actors[i];
    if (a->type == TYPE_BALL || a->type == TYPE_SHOT || a->type == TYPE_PUP ||
        a->type == TYPE_ALIEN)
      std::fprintf(LOG, " %d:%d,%d%s", a->type, a->x, a->y, a->signal.deleting ? "d" : "");
  }
  std::fprintf(LOG, "\n");
}

void AFTER_CAST(stats& s) {
  std::set<const actor*> now;
  for (int i = 0; i < GAME_CAST->size; ++i) {
    const actor* a = GAME_CAST->the_actors[i];
    if (a->type == TYPE_BALL && a->signal.deleting) now.insert(a);
  }
  for (const actor* a : now)
    if (!s.breaking.count(a)) ++s.hits;
  s.breaking = now;
  if (s.last_x >= 0 && EGO->x != s.last_x) ++s.moved;
  s.last_x = EGO->x;
  s.last_pos = EGO->position;
  if (EGO->signal.hit && CONTROL && !SHLD_ON) ++s.touched;
  ++s.frames;
}

// ---- Recording ----------------------------------------------------------------------------

// The rest of a frame of the game's frame loop after CHECK_KEYS, up to its rules.
void SHOW_FRAME() {
  GAME_CAST->doit();
  DRAW_SCORE(0);
  DISPLAYED_PAGE = NON_DISPLAYED_PAGE;
  GAME_DISPLAY->showPg(DISPLAYED_PAGE);
  GAME_DISPLAY->cycle();
  GAME_SND_MANAGER->doit();
}

// The stage routine while recording: no pods. A demonstration draws its own pods at other times
// and places, so a script made around recorded pods would meet none of them; made on the balls
// alone, it plays in a demonstration as recorded until a pod comes in the way.
void NO_PODS() {}

// A recorded round: frames played, and a line about it.
struct recording {
  int frames;
  std::string line;
};

// Records script r into DEMO_SCRIPTS with the bot in the current style.
recording RECORD_ROUND(uint8_t r) {
  void (*const stage_doit)() = ALL_STAGES[0].stage_doit;
  ALL_STAGES[0].stage_doit = NO_PODS;
  START_GAME();
  GOD_MODE = 1;
  GAME_ROUND = r;
  START_ROOM(1);
  READ_SIZES();
  RECORD_SCRIPT(r);
  bot b;
  stats s;
  PUPS_SEEN.clear();
  PACE = pace{};
  // A round of few hits is cleared sooner: some 300 frames a hit, 12 to 20 seconds; and a round
  // where pods come often sooner still (one comes every 4 x ROUND_DIFFICULTY frames on average,
  // and every pod in a demonstration is one the recording never saw).
  PACE.clear_at = std::min(std::clamp(300 * HITS_NEEDED(), 840, 1400), 8 * ROUND_DIFFICULTY) *
                  STYLE.clear_percent / 100;
  PACE.tempo = PACE.clear_at / std::max(1, HITS_NEEDED());
  const char* end = "frame cap";
  if (LOG) {
    std::fprintf(LOG, "round %d, clear at %d, tempo %d; Tibbo %dx%d, shot %dx%d, explosion %dx%d\n",
                 r, PACE.clear_at, PACE.tempo, SIZES.ego_w, SIZES.ego_h,
                 SIZES.shot ? 2 * SIZES.shot->wide : 0, SIZES.shot ? 2 * SIZES.shot->high : 0,
                 SIZES.exp_w, SIZES.exp_h);
  }
  for (FRAME_NOW = 0; FRAME_NOW < FRAME_CAP; ++FRAME_NOW) {
    NON_DISPLAYED_PAGE = DISPLAYED_PAGE ^ 1;
    TRACK_PUPS();
    PACE.now = FRAME_NOW;
    const int hits_before = s.hits, shots_seen = s.shots, jumps_seen = s.jumps;
    uint8_t held, seen;
    NEXT_KEYS(b, held, seen);
    std::memset(GR_KEYS, 0, sizeof GR_KEYS);
    if (held != NO_KEY) GR_KEYS[held] = 1;
    SCRIPT_DOIT(GAME_ROUND);
    if (SCRIPT_INDEX >= SCRIPT_LENGTH) {  // the 75 entries are used up
      end = "script full";
      break;
    }
    std::memset(GR_KEYS, 0, sizeof GR_KEYS);
    if (seen != NO_KEY) GR_KEYS[seen] = 1;
    const uint8_t shots_before = SHOT_COUNT;
    SCRIPT_RECORDING = 0;  // the controls' own SCRIPT_DOIT must not record a second time
    CHECK_KEYS();
    SCRIPT_RECORDING = 1;
    AFTER_KEYS(s, shots_before);
    SHOW_FRAME();
    TRACE_FRAME(FRAME_NOW);
    AFTER_CAST(s);
    if (LOG && EGO->signal.hit) std::fprintf(LOG, "%5d touched at x %d\n", FRAME_NOW, EGO->x);
    if (LOG && s.shots > shots_seen) std::fprintf(LOG, "%5d shot\n", FRAME_NOW);
    if (LOG && s.hits > hits_before) std::fprintf(LOG, "%5d hit\n", FRAME_NOW);
    if (s.hits > hits_before) {
      PACE.combo = FRAME_NOW - PACE.last_hit < PACE.tempo / 2 ? PACE.combo + 1 : 0;
      PACE.last_hit = FRAME_NOW;
    }
    if (s.shots > shots_seen) PACE.last_fire = FRAME_NOW;
    if (s.jumps > jumps_seen) PACE.last_jump = FRAME_NOW;
    if ((ROOM_DONE || BALL_COUNT == 0) && EGO->position == POSTURE_STANDING) {
      end = "cleared";
      break;
    }
    ZND_DOIT();
    if (STOP_GAME) {
      end = "stopped";
      break;
    }
  }
  // The entry under way is recorded to its end, or playback would press its key a frame short
  // (a fire that cleared the field in its first frame would be no fire at all).
  if (SCRIPT_INDEX < SCRIPT_LENGTH && !b.queue.empty() && b.open_key != 0xFF) {
    for (int left = b.queue.front().frames; left > 0; --left) {
      std::memset(GR_KEYS, 0, sizeof GR_KEYS);
      if (b.open_key != NO_KEY) GR_KEYS[b.open_key] = 1;
      SCRIPT_DOIT(r);
    }
  }
  std::memset(GR_KEYS, 0, sizeof GR_KEYS);
  const int entries = std::min<int>(SCRIPT_INDEX + 1, SCRIPT_LENGTH);
  if (SCRIPT_RECORDING) STOP_RECORDING();
  STOP_SCRIPT();
  STOP_ALL();
  THE_PRELOADS->reset_fast_loops();
  GAME_CAST->reset_fast_actors();
  ALL_STAGES[0].stage_doit = stage_doit;
  int fires = 0, lefts = 0, rights = 0, jumps = 0, pauses = 0;
  for (const script& e : DEMO_SCRIPTS[r]) {
    fires += e.key == KEY_SPACE && e.cycles > 0;
    lefts += e.key == KEY_LEFT && e.cycles > 0;
    rights += e.key == KEY_RIGHT && e.cycles > 0;
    jumps += e.key == KEY_ALT && e.cycles > 0;
    pauses += e.key == KEY_P;
  }
  if (LOG) std::fflush(LOG);
  char line[300];
  std::snprintf(line, sizeof line,
                "round %d: %d entries (fire %d, left %d, right %d, jump %d, pause %d), %d frames "
                "(%.1f s), shots %d, balls hit %d, score %u, touched %d, end: %s",
                r, entries, fires, lefts, rights, jumps, pauses, s.frames, s.frames / 70.0, s.shots,
                s.hits, SCORE, s.touched, end);
  return {s.frames, line};
}

// ---- Replay -------------------------------------------------------------------------------

struct outcome {
  bool cleared = false;
  uint32_t score = 0;
  int frames = 0;
};

outcome REPLAY(int round, bool tell);

// Records round r in several styles and keeps the script whose trial demonstrations (each with
// its own random numbers, so its own pods and power-ups) do best: a demonstration lost counts
// against three cleared ones, and the longer play wins among equals.
void RECORD_BEST(uint8_t r) {
  static const style STYLES[] = {{130, 60}, {130, 45}, {115, 60}, {115, 45}, {100, 60}, {100, 45},
                                 {85, 60},  {85, 45},  {70, 60},  {70, 45},  {55, 60}};
  script best[SCRIPT_LENGTH];
  long best_rank = -1000000000L;
  int best_cleared = 0, best_scored = 0;
  style chosen = STYLES[0];
  std::string told;
  FILE* const log = LOG;
  LOG = nullptr;  // the trials are not logged
  for (const style& st : STYLES) {
    STYLE = st;
    const recording rec = RECORD_ROUND(r);
    int cleared = 0, scored = 0;
    for (int k = 0; k < TRIAL_REPLAYS; ++k) {
      const outcome o = REPLAY(r, false);
      cleared += o.cleared;
      scored += o.score > 0;
    }
    std::printf("  round %d, style %d%% / %d: %d frames, %d of %d cleared, %d scored\n", r,
                st.clear_percent, st.entry_cost, rec.frames, cleared, TRIAL_REPLAYS, scored);
    const long rank =
        100L * std::min(rec.frames, 1400) * (cleared - 3 * (TRIAL_REPLAYS - cleared)) + scored;
    if (rank > best_rank) {
      best_rank = rank;
      best_cleared = cleared;
      best_scored = scored;
      chosen = st;
      told = rec.line;
      std::memcpy(best, DEMO_SCRIPTS[r], sizeof best);
    }
  }
  LOG = log;
  if (LOG) {  // once more, for the log
    STYLE = chosen;
    RECORD_ROUND(r);
  }
  std::memcpy(DEMO_SCRIPTS[r], best, sizeof best);
  std::printf(
      "%s\nround %d: style %d%% / %d, %d of %d trial demonstrations cleared the field, "
      "%d scored\n",
      told.c_str(), r, chosen.clear_percent, chosen.entry_cost, best_cleared, TRIAL_REPLAYS,
      best_scored);
  std::fflush(stdout);
}

// One demonstration of round `round` (-1: the round START_ROOM draws), as the title starts one;
// prints a line about it when `tell` is set.
outcome REPLAY(int round, bool tell) {
  SOUND_ON = 0;  // a demonstration is silent
  START_GAME();
  if (round < 0) {
    DEMO_MODE = 1;
    START_ROOM(1);  // draws the round and starts its script
  } else {
    DEMO_MODE = 0;
    GAME_ROUND = static_cast<uint8_t>(round);
    START_ROOM(1);
    DEMO_MODE = 1;
    PLAY_SCRIPT();
  }
  const int played_round = GAME_ROUND;
  stats s;
  const char* end = "frame cap";
  int entries = 0;
  bool script_over = false;
  while (s.frames < REPLAY_FRAME_CAP) {
    NON_DISPLAYED_PAGE = DISPLAYED_PAGE ^ 1;
    const uint8_t shots_before = SHOT_COUNT;
    const bool was_playing = SCRIPT_PLAYING;
    CHECK_KEYS();
    if (SCRIPT_PLAYING) entries = SCRIPT_INDEX;
    if (was_playing && !SCRIPT_PLAYING) {  // entry 74 has been played
      entries = SCRIPT_LENGTH;
      script_over = true;
    }
    if (STOP_GAME) {
      end = "stopped";
      break;
    }
    AFTER_KEYS(s, shots_before);
    SHOW_FRAME();
    TRACE_FRAME(s.frames);
    AFTER_CAST(s);
    const bool lost = EGO->signal.hit && CONTROL && !GOD_MODE && !SHLD_ON;
    const bool cleared = (ROOM_DONE || BALL_COUNT == 0) && EGO->position == POSTURE_STANDING;
    ZND_DOIT();
    if (STOP_GAME) {
      end = lost      ? (script_over ? "lost after the script" : "lost")
            : cleared ? "cleared"
                      : "stopped";
      break;
    }
  }
  STOP_ALL();
  THE_PRELOADS->reset_fast_loops();
  GAME_CAST->reset_fast_actors();
  DEMO_MODE = 0;
  if (tell) {
    std::printf(
        "replay round %d: frames %d (%.1f s), entries %d, shots %d, balls hit %d, score %u, "
        "moved %d, jumps %d, end: %s\n",
        played_round, s.frames, s.frames / 70.0, entries, s.shots, s.hits, SCORE, s.moved, s.jumps,
        end);
    std::fflush(stdout);
  }
  return {std::strcmp(end, "cleared") == 0, SCORE, s.frames};
}

// ---- Command line -------------------------------------------------------------------------

bool TAKES_VALUE(const std::string& option) {
  for (const char* o : {"--dir", "--frames", "--keys", "--shot", "--clock", "--date", "--audio",
                        "--replay", "--log"})
    if (option == o) return true;
  return false;
}

std::string ABSOLUTE(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

[[noreturn]] void USAGE(const char* why) {
  std::fprintf(stderr,
               "zandoro-recorder: %s\n"
               "usage: zandoro-recorder --dir RUN_DIR [HOST OPTIONS] OUT.znd\n"
               "       zandoro-recorder --dir RUN_DIR [HOST OPTIONS] --replay ROUND|any\n",
               why);
  std::exit(2);
}

// Writes the scripts as SAVE_ALL_SCRIPTS does, in a directory of their own beside out, then puts
// the file in place of out.
bool SAVE_TO(const std::string& out) {
  const size_t slash = out.rfind('/');
  std::string dir = (slash == std::string::npos ? "." : out.substr(0, slash)) + "/.recorder-XXXXXX";
  std::vector<char> templ(dir.begin(), dir.end());
  templ.push_back('\0');
  if (!mkdtemp(templ.data())) {
    std::fprintf(stderr, "zandoro-recorder: cannot make a directory beside %s: %s\n", out.c_str(),
                 std::strerror(errno));
    return false;
  }
  const std::string tmp(templ.data());
  char back[4096];
  const bool have_back = getcwd(back, sizeof back) != nullptr;
  bool ok = chdir(tmp.c_str()) == 0;
  if (ok) {
    SAVE_ALL_SCRIPTS();
    struct stat st {};
    ok = stat("scripts.znd", &st) == 0 && st.st_size == SCRIPT_FILE_SIZE &&
         std::rename((tmp + "/scripts.znd").c_str(), out.c_str()) == 0;
    if (!ok)
      std::fprintf(stderr, "zandoro-recorder: cannot write %s: %s\n", out.c_str(),
                   std::strerror(errno));
    std::remove((tmp + "/scripts.znd").c_str());
  }
  if (have_back && chdir(back) != 0) ok = false;
  rmdir(tmp.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // The one argument that is neither an option nor an option's value is ours.
  std::vector<char*> host_args{argv[0]};
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (TAKES_VALUE(a) && i + 1 < argc) {
      host_args.push_back(argv[i]);
      host_args.push_back(argv[++i]);
    } else if (!a.empty() && a[0] != '-') {
      if (!out.empty()) USAGE("only one output file");
      out = ABSOLUTE(a);
    } else {
      host_args.push_back(argv[i]);
    }
  }
  HEADLESS_ADD_OPTION("--log", "FILE", "write the bot's decisions to FILE", SET_LOG);
  HEADLESS_ADD_OPTION("--replay", "ROUND|any",
                      "play one demonstration (round 0 to 6, or as the title draws it) and report",
                      SET_REPLAY);
  HOST_START(static_cast<int>(host_args.size()), host_args.data(), "zandoro-recorder",
             ZANDORO_VERSION);
  int replay_round = -2;
  if (!REPLAY_ARG.empty()) {
    if (REPLAY_ARG == "any") {
      replay_round = -1;
    } else if (REPLAY_ARG.size() == 1 && REPLAY_ARG[0] >= '0' && REPLAY_ARG[0] <= '6') {
      replay_round = REPLAY_ARG[0] - '0';
    } else {
      USAGE("--replay takes a round 0 to 6 or any");
    }
    if (!out.empty()) USAGE("--replay writes no file");
  } else if (out.empty()) {
    USAGE("no output file");
  } else {
    const std::string dir = out.substr(0, out.rfind('/'));
    if (access(dir.empty() ? "/" : dir.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "zandoro-recorder: cannot write into %s: %s\n", dir.c_str(),
                   std::strerror(errno));
      HOST_EXIT(1);
    }
  }
  INIT_GAME();
  if (replay_round >= -1) {
    REPLAY(replay_round, true);
    HOST_EXIT(0);
  }
  SOUND_ON = 0;  // recorded as the demonstrations play: silent
  for (uint8_t r = 0; r < SCRIPT_COUNT; ++r) RECORD_BEST(r);
  HOST_EXIT(SAVE_TO(out) ? 0 : 1);
}
