// replay.cpp -- one demonstration played as the title starts one, and the line about it.
// Owns nothing.
#include <cstdio>
#include <cstring>

#include "recorder.h"

namespace recorder {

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

}  // namespace recorder
