// soak.cpp -- zandoro-soak: the whole game on the headless host for a long run, its resident
// memory read at checkpoints tied to the retrace count, and a verdict at the end.
// Owns the run's counters and the bot's held keys.
//
//   zandoro-soak --retraces N [--mode title|play] [--every N] [--warmup N] [--max-growth KIB|off]
//                [host options: --dir, --audio, --no-sound-card, ...]
//
// title: no keys at all; the title loop starts its demonstrations by itself. play: a bot plays
// in god mode (set at every game's start, which clears it), walking under the lowest ball (else
// the boss, else a pod) and firing every fourth retrace; the same Space taps start a game from
// the title and close the finale, and an Enter every 64 retraces ends the name entry, so a game
// won leads to the next one.
//
// Every --every retraces (default 50,000) a line gives the retrace, VmRSS from /proc/self/status
// and the growth over the first checkpoint at or after --warmup (default 100,000). Status 0 when
// the run reaches N retraces with no checkpoint more than --max-growth KiB (default 256) over
// that one; 1 with a message when memory grew beyond it, when the game ended the program itself
// (its fatal exits, or a quit), when the game stopped making progress (no round begun and no
// change of score, round, stage or finish for ten minutes of game time: a frozen game), or when
// the bot cleared no round.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "headless.h"
#include "key.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

// Retraces with no round begun and no change of score, round, stage or finish before the run
// counts as stuck: ten minutes of the game's time, longer than any round the bot needs and than
// the title loop's wait for its next demonstration.
constexpr uint64_t STALL_LIMIT = 70 * 60 * 10;

// The Enter key's make code (the game reads Enter only as a typed character).
constexpr uint8_t ENTER_MAKE_CODE = 0x1C;

struct Settings {
  uint64_t retraces = 0;
  bool play = false;
  uint64_t every = 50000;
  uint64_t warmup = 100000;
  long max_growth_kib = 256;  // negative: not checked
};

struct Run {
  long baseline_kib = -1;  // at the first checkpoint at or after the warm-up
  long peak_growth_kib = 0;
  bool over_limit = false;
  bool ending = false;  // the soak's own exit, not the game's
  uint64_t rooms = 0;   // Tibbo's appearances: round starts and restarts, demonstrations too
  uint64_t games = 0;   // games the bot played (god mode set)
  uint64_t rounds = 0;  // rounds cleared (the round or the stage counted up)
  uint64_t wins = 0;    // games completed
  bool ego_was_in = false;
  bool on_title = false;  // the title loop seen since the last game began
  uint8_t last_round = 0, last_stage = 0, last_finished = 0;
  uint32_t last_score = 0;
  uint64_t last_progress = 0;  // retrace of the last round begun or change of the game state
};

Settings SETTINGS;
Run RUN;

[[noreturn]] void USAGE(const char* text) {
  std::fprintf(stderr, "zandoro-soak: %s\n", text);
  std::exit(2);
}

// A whole number of at least `least` for option, or a message and status 2.
uint64_t COUNT(const char* value, const char* option, unsigned long long least = 1) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(value, &end, 10);
  if (*value < '0' || *value > '9' || *end != '\0' || n < least) {
    std::fprintf(stderr, "zandoro-soak: %s expects a whole number of at least %llu, got \"%s\"\n",
                 option, least, value);
    std::exit(2);
  }
  return n;
}

// VmRSS in KiB, read without the heap so the reading does not move what it measures.
long RESIDENT_KIB() {
  static char text[4096];
  const int fd = open("/proc/self/status", O_RDONLY);
  if (fd < 0) return -1;
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  const char* line = std::strstr(text, "\nVmRSS:");
  return line ? std::strtol(line + 7, nullptr, 10) : -1;
}

bool EGO_IN_CAST() {
  for (int i = 0; GAME_CAST && i < GAME_CAST->size; ++i)
    if (GAME_CAST->the_actors[i] == EGO) return true;
  return false;
}

// The centre x (half-pixels) of the bot's target, or -1: the lowest ball, else the boss, else
// the lowest pod.
int TARGET_X() {
  const actor* best = nullptr;
  int best_rank = 0;
  for (int i = 0; GAME_CAST && i < GAME_CAST->size; ++i) {
    const actor* a = GAME_CAST->the_actors[i];
    if (a->signal.deleting) continue;
    const int kind = a->type == TYPE_BALL ? 3 : a->type == TYPE_BOSS ? 2 : a->type == TYPE_ALIEN;
    if (kind == 0) continue;
    const int rank = kind * 1000 + a->y + a->height;
    if (rank > best_rank) best = a, best_rank = rank;
  }
  return best ? best->x + best->width / 2 : -1;
}

// The keys the bot holds at retrace r, by make code.
void BOT_KEYS(uint64_t r, bool (&down)[128]) {
  std::memset(down, 0, sizeof down);
  // A typed character is readable only until the next key event, so Enter goes down and up
  // at retraces of its own, between two Space taps.
  down[KEY_SPACE] = r % 4 == 1;
  down[ENTER_MAKE_CODE] = r % 64 == 35;
  down[KEY_ALT] = r % 152 == 77;
  if (!EGO_IN_CAST() || !CONTROL) return;
  const int target = TARGET_X();
  const int ego = EGO->x + EGO->width / 2;
  if (target < 0) {  // nothing to aim at: sweep
    down[KEY_LEFT] = (r / 140) % 2 == 0;
    down[KEY_RIGHT] = !down[KEY_LEFT];
  } else if (target < ego - 8) {
    down[KEY_LEFT] = true;
  } else if (target > ego + 8) {
    down[KEY_RIGHT] = true;
  }
}

// Schedules the changes between what the bot held and what it holds next, for retrace r + 1.
void BOT_STEP(uint64_t r) {
  static bool held[128];
  static std::vector<ScriptedKey> changes;  // reused: its capacity settles at once
  bool want[128];
  BOT_KEYS(r + 1, want);
  changes.clear();
  for (int code = 0; code < 128; ++code) {
    if (want[code] == held[code]) continue;
    held[code] = want[code];
    const bool extended = code == KEY_LEFT || code == KEY_RIGHT;
    changes.push_back({r + 1, static_cast<uint8_t>(code), extended, want[code], false});
  }
  if (!changes.empty()) HEADLESS_SCHEDULE_KEYS(changes);
}

void COUNT_PROGRESS(uint64_t r) {
  const bool ego_in = EGO_IN_CAST();
  if (ego_in && !RUN.ego_was_in) ++RUN.rooms, RUN.last_progress = r;
  RUN.ego_was_in = ego_in;
  if (SETTINGS.play) {
    if (DEMO_MODE) RUN.on_title = true;
    if (!DEMO_MODE && !GOD_MODE && RUN.on_title) {  // a new game: START_GAME cleared god mode
      GOD_MODE = 1;
      ++RUN.games;
      RUN.on_title = false;
    }
  }
  if (GAME_FINISHED && !RUN.last_finished) ++RUN.wins;
  if (GAME_ROUND > RUN.last_round || GAME_STAGE > RUN.last_stage) ++RUN.rounds;
  if (GAME_ROUND != RUN.last_round || GAME_STAGE != RUN.last_stage ||
      GAME_FINISHED != RUN.last_finished || SCORE != RUN.last_score)
    RUN.last_progress = r;
  RUN.last_round = GAME_ROUND, RUN.last_stage = GAME_STAGE;
  RUN.last_finished = GAME_FINISHED, RUN.last_score = SCORE;
}

[[noreturn]] void END(int status) {
  RUN.ending = true;
  HOST_EXIT(status);
}

void CHECKPOINT(uint64_t r) {
  const long kib = RESIDENT_KIB();
  if (kib < 0) {
    std::fprintf(stderr, "zandoro-soak: cannot read VmRSS from /proc/self/status\n");
    END(1);
  }
  if (RUN.baseline_kib < 0 && r >= SETTINGS.warmup) RUN.baseline_kib = kib;
  std::printf("soak: retrace %llu rss %ld KiB", static_cast<unsigned long long>(r), kib);
  if (RUN.baseline_kib >= 0) {
    const long growth = kib - RUN.baseline_kib;
    if (growth > RUN.peak_growth_kib) RUN.peak_growth_kib = growth;
    if (SETTINGS.max_growth_kib >= 0 && growth > SETTINGS.max_growth_kib) RUN.over_limit = true;
    std::printf(" growth %+ld KiB", growth);
  } else {
    std::printf(" (warm-up)");
  }
  std::printf(" rooms %llu", static_cast<unsigned long long>(RUN.rooms));
  if (SETTINGS.play)
    std::printf(" games %llu rounds %llu won %llu", static_cast<unsigned long long>(RUN.games),
                static_cast<unsigned long long>(RUN.rounds),
                static_cast<unsigned long long>(RUN.wins));
  std::printf("\n");
  std::fflush(stdout);
}

void AT_RETRACE(uint64_t r) {
  if (SETTINGS.retraces == 0) USAGE("--retraces N is required (see --help)");
  COUNT_PROGRESS(r);
  if (SETTINGS.play) BOT_STEP(r);
  if (r - RUN.last_progress > STALL_LIMIT) {
    std::fprintf(stderr,
                 "zandoro-soak: FAIL: no progress for %llu retraces (retrace %llu: demo %u round "
                 "%u stage %u score %u balls %u)\n",
                 static_cast<unsigned long long>(STALL_LIMIT), static_cast<unsigned long long>(r),
                 DEMO_MODE, GAME_ROUND, GAME_STAGE, static_cast<unsigned>(SCORE), BALL_COUNT);
    END(1);
  }
  if (r % SETTINGS.every == 0 || r == SETTINGS.retraces) CHECKPOINT(r);
  if (r < SETTINGS.retraces) return;
  if (RUN.baseline_kib < 0) {
    std::printf("soak: the run ended before its warm-up did: memory not judged\n");
  } else {
    std::printf("soak: peak growth %ld KiB over %ld KiB at the warm-up", RUN.peak_growth_kib,
                RUN.baseline_kib);
    if (SETTINGS.max_growth_kib < 0)
      std::printf(" (not judged)\n");
    else
      std::printf(" (limit %ld KiB)\n", SETTINGS.max_growth_kib);
  }
  if (RUN.over_limit) {
    std::fprintf(stderr, "zandoro-soak: FAIL: resident memory grew by %ld KiB, over %ld KiB\n",
                 RUN.peak_growth_kib, SETTINGS.max_growth_kib);
    END(1);
  }
  if (SETTINGS.play && RUN.rounds == 0) {
    std::fprintf(stderr, "zandoro-soak: FAIL: the bot never finished a round\n");
    END(1);
  }
  END(0);
}

// The game's own exits (TERMINATE's fatal ones, or a quit) end a soak as a failure.
void AT_EXIT(int status) {
  if (RUN.ending) return;
  std::fflush(stdout);
  std::fprintf(stderr,
               "zandoro-soak: FAIL: the game ended the program with status %d at retrace "
               "%llu\n",
               status, static_cast<unsigned long long>(HOST_RETRACE_COUNT()));
  std::exit(status == 0 ? 1 : status);
}

}  // namespace

int main(int argc, char** argv) {
  HEADLESS_ADD_OPTION("--retraces", "N", "the soak's length (required)",
                      [](const char* v) { SETTINGS.retraces = COUNT(v, "--retraces"); });
  HEADLESS_ADD_OPTION("--mode", "title|play", "the title loop alone (default) or the bot's play",
                      [](const char* v) {
                        if (std::strcmp(v, "play") == 0)
                          SETTINGS.play = true;
                        else if (std::strcmp(v, "title") != 0)
                          USAGE("--mode is title or play");
                      });
  HEADLESS_ADD_OPTION("--every", "N", "retraces between checkpoints (default 50000)",
                      [](const char* v) { SETTINGS.every = COUNT(v, "--every"); });
  HEADLESS_ADD_OPTION("--warmup", "N",
                      "growth counts from the first checkpoint at or after N (default 100000)",
                      [](const char* v) { SETTINGS.warmup = COUNT(v, "--warmup"); });
  HEADLESS_ADD_OPTION(
      "--max-growth", "KIB|off", "allowed growth after the warm-up (default 256)",
      [](const char* v) {
        SETTINGS.max_growth_kib =
            std::strcmp(v, "off") == 0 ? -1 : static_cast<long>(COUNT(v, "--max-growth", 0));
      });
  HEADLESS_SET_RETRACE_HOOK(AT_RETRACE);
  HEADLESS_SET_EXIT_TRAP(AT_EXIT);
  ZANDORO_MAIN(argc, argv, "zandoro-soak");
}
