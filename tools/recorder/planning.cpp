// planning.cpp -- the bot's plans: every plan from here rated over the world ahead, the pace of
// the hits, and the keys of each frame. Owns PACE.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "recorder.h"

namespace recorder {

pace PACE;

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace recorder
