// poke.h -- the headless program's pokes: game-state variables set at chosen retraces, so a
// test can reach a situation (the boss round, a last player) without playing up to it.
// Owns the list of pokes still to come.
#pragma once

#include <cstdint>

// Parses one --poke value, RETRACE:NAME=VALUE (NAME as the trace calls it, or god, snot,
// got_a_cross, ego_speed, last_rand); exits with status 2 on a bad one.
void POKE_ADD(const char* text);
// Applies the pokes of this retrace, in the order they were given.
void POKE_RETRACE(uint64_t retrace);
