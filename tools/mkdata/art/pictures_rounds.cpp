// pictures_rounds.cpp -- the round backgrounds and the boss's lair, drawn by code: their names
// in the generator table. Owns that list; the pictures are drawn in pictures_round_*.cpp around
// the helpers of pictures_rounds_draw.h.
#include "pictures_rounds_draw.h"
#include "registry.h"

void ADD_ROUND_PICTURES(generator_table& table) {
  table.pictures["dungeon"] = round_art::DUNGEON;
  table.pictures["garden1"] = round_art::GARDEN1;
  table.pictures["garden2"] = round_art::GARDEN2;
  table.pictures["garden3"] = round_art::GARDEN3;
  table.pictures["gate1"] = round_art::GATE1;
  table.pictures["gate2"] = round_art::GATE2;
  table.pictures["gate3"] = round_art::GATE3;
  table.pictures["lair"] = round_art::LAIR;
}
