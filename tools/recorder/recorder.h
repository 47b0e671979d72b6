// recorder.h -- zandoro-recorder: makes the seven demonstration scripts of scripts.znd by letting
// a small deterministic bot play rounds 0 to 6 on the headless host while the game's own recorder
// (RECORD_SCRIPT, SCRIPT_DOIT, SAVE_ALL_SCRIPTS) writes down its keys; and plays a demonstration
// the way the title starts one, telling what happened in it.
// Owns what the tool's files share: the bot's types, its constants and style, and the log.
// prediction.cpp: what the bot knows of the sprites and the world and Tibbo ahead; planning.cpp:
// the plans and the bot at the keys; recording.cpp: the statistics, recording a round and
// choosing its script; replay.cpp: a demonstration as the title plays it; recorder.cpp: the
// command line.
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
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "headless.h"
#include "host.h"
#include "key.h"
#include "levels.h"
#include "script.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

namespace recorder {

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
// The style in use; set by RECORD_BEST for each try.
extern style STYLE;

// --log FILE: the bot's every decision (null: no log); opened by the command line.
extern FILE* LOG;

// ---- Prediction (prediction.cpp) ------------------------------------------------------------

struct sizes {
  int ego_w = 0, ego_h = 0;  // largest of the standing and running cels, half-pixels
  int run_h = 0;             // the running cel's height, which a jump lands with
  int stand_shiftw = 0;      // half the standing cel's width (pixels): the shot's offset
  const MaskedImage* shot = nullptr;
  const MaskedImage* snot = nullptr;
  int exp_w = 0, exp_h = 0, exp_frames = 0;  // an explosion's largest cel and its life
};

struct box {
  int x0, y0, x1, y1;  // half-pixels, x1 and y1 exclusive
};

// A ball or pod as it will move; positions in half-pixels.
struct mover_state {
  int x, y, xs, ys, a1, w, h;
  int size;      // 1 to 4 for balls, 0 for a pod
  int stun;      // pods: frames still hanging
  bool touched;  // balls: has been on the floor (pays nothing)
};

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

struct ego_state {
  int x, y, xs, ys, pos;
  bool landed;
};

// The sprites' sizes, read by READ_SIZES at the start of each recorded round.
extern sizes SIZES;
// The power-ups of the round so far, kept by TRACK_PUPS.
extern std::vector<pup_seen> PUPS_SEEN;
extern int FRAME_NOW;  // frames played of the round being recorded

void READ_SIZES();
bool OVERLAP(const box& a, const box& b);
void STEP(mover_state& m, bool frozen, bool skip);
void FREEZE_AT(int t, bool& frozen, bool& skip);
const MaskedImage* BALL_CEL(int size);
int BOUNCE_OF(int size);
int HALF_SPEED(int size);
void TRACK_PUPS();
const MaskedImage* SHOT_CEL();
int SHOT_TRACE(const world& w, int sx, int sy0, int from, int offset, int& hit_index, int* gap);
world LOOK_AHEAD();
ego_state EGO_NOW();
bool EGO_STEP(ego_state& e, uint8_t key);
box EGO_BOX(const ego_state& e, int margin);

// ---- Planning (planning.cpp) ----------------------------------------------------------------

// One entry of the script: key held `frames` frames (NO_KEY: a pause). The controls see the key
// in all but the last frame. `open` marks the rest of the entry already under way.
struct segment {
  uint8_t key;
  int frames;
  bool open;
};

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

struct bot {
  std::vector<segment> queue;              // the plan being played
  uint8_t last_key = 0xFF;                 // key of the last entry ended (0xFF: none yet)
  uint8_t open_key = 0xFF;                 // key of the entry under way (0xFF: none)
  int entries = 0;                         // entries started
  size_t seen_targets = 0, seen_pups = 0;  // on the field at the last look
};

// The pace of the round being recorded; set up by RECORD_ROUND, moved on by each frame.
extern pace PACE;

int HITS_NEEDED();
void NEXT_KEYS(bot& b, uint8_t& held, uint8_t& seen);

// ---- Recording (recording.cpp) --------------------------------------------------------------

// What happened in a recorded round or a demonstration.
struct stats {
  int frames = 0, shots = 0, hits = 0, moved = 0, jumps = 0, touched = 0;
  std::set<const actor*> breaking;  // balls seen breaking in the last frame
  int last_x = -1, last_pos = 0;
};

void AFTER_KEYS(stats& s, uint8_t shots_before);
void TRACE_FRAME(int frame);
void AFTER_CAST(stats& s);
void SHOW_FRAME();
void RECORD_BEST(uint8_t r);

// ---- Replay (replay.cpp) --------------------------------------------------------------------

struct outcome {
  bool cleared = false;
  uint32_t score = 0;
  int frames = 0;
};

outcome REPLAY(int round, bool tell);

}  // namespace recorder
