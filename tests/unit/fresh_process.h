// fresh_process.h -- the state of the whole process put back as a fresh one has it: the game's,
// the engine's and the toolkit's (game_reset.h), and the headless host's with the virtual PC
// under it (headless.h). The unit tests' main runs it before every test. Owns nothing.
#pragma once

#include "game_reset.h"
#include "headless.h"

inline void FRESH_PROCESS() {
  GAME_RESET();      // frees what the layers above the host made, through the host's calls
  HEADLESS_RESET();  // then the host itself
}
