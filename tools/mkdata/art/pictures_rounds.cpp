// pictures_rounds.cpp -- the round backgrounds and the boss's lair, drawn by code.
// Owns its generators.
#include "registry.h"

void ADD_ROUND_PICTURES(generator_table&) {}
