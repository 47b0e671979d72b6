// pictures_rounds.cpp -- the round backgrounds and the boss's lair, drawn by code: their names
// in the generator table, each with its text band calmed for the round's cycle. Owns that
// list; the pictures are drawn in pictures_round_*.cpp around the helpers of
// pictures_rounds_draw.h.
#include "pictures_rounds_draw.h"
#include "registry.h"

namespace {

// A picture with its text band calmed, for a round that cycles cycle_start to cycle_end.
template <IndexedPicture (*DRAW)(), int cycle_start, int cycle_end>
IndexedPicture CALMED() {
  IndexedPicture picture = DRAW();
  round_art::CALM_TEXT_BAND(picture, cycle_start, cycle_end);
  return picture;
}

// The cycles: the first two rounds rotate the water, the rest the fire, the lair none.
constexpr int WATER_START = pal::WATER_CYCLE, WATER_END = pal::WATER_CYCLE + 16;
constexpr int FIRE_START = pal::FIRE_CYCLE, FIRE_END = pal::FIRE_CYCLE + 9;

}  // namespace

void ADD_ROUND_PICTURES(generator_table& table) {
  table.pictures["dungeon"] = CALMED<round_art::DUNGEON, WATER_START, WATER_END>;
  table.pictures["garden1"] = CALMED<round_art::GARDEN1, WATER_START, WATER_END>;
  table.pictures["garden2"] = CALMED<round_art::GARDEN2, FIRE_START, FIRE_END>;
  table.pictures["garden3"] = CALMED<round_art::GARDEN3, FIRE_START, FIRE_END>;
  table.pictures["gate1"] = CALMED<round_art::GATE1, FIRE_START, FIRE_END>;
  table.pictures["gate2"] = CALMED<round_art::GATE2, FIRE_START, FIRE_END>;
  table.pictures["gate3"] = CALMED<round_art::GATE3, FIRE_START, FIRE_END>;
  table.pictures["lair"] = CALMED<round_art::LAIR, 0, 0>;
}
