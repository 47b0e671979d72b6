// game_reset.h -- the game's state put back as the program has it at load, with the engine's and
// the toolkit's under it, for tests that run many cases in one process. Owns nothing; the game
// never calls it.
#pragma once

// Every variable of state.h and script.h to its value at load (0 or null, the scripts empty, the
// host's file calls for scripts.znd), then ENGINE_RESET (engine_reset.h). The tables of levels.h
// are constant for the run and the headless host has a reset of its own (headless.h).
void GAME_RESET();
