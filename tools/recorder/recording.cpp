// recording.cpp -- recording a round with the bot at the keys, its statistics, and the style
// whose script does best in trial demonstrations. Owns STYLE.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "recorder.h"

namespace recorder {

style STYLE{100, 60};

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

// The rest of a frame of the game's frame loop after CHECK_KEYS, up to its rules.
void SHOW_FRAME() {
  GAME_CAST->doit();
  DRAW_SCORE(0);
  DISPLAYED_PAGE = NON_DISPLAYED_PAGE;
  GAME_DISPLAY->showPg(DISPLAYED_PAGE);
  GAME_DISPLAY->cycle();
  GAME_SND_MANAGER->doit();
}

namespace {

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

}  // namespace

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

}  // namespace recorder
