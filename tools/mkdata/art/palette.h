// palette.h -- the game palette: one palette for every picture, and the plan of its indices.
// Owns the index plan; palette.cpp owns the colours.
//
// Indices the game's screens use by number:
//   0            black
//   1, 7         box fill and box shadow (prompt and text boxes)
//   16, 32, 48, 56, 64, 100, 112   text ramps of 8 (shaded text steps one index per glyph row)
//   29, 31       text shadows
//   32-47        the instruction pages' gradient (centre 32 to edges 47)
//   144-159      the credits screen's bands
//   160-239      the finale's ramp; within it the rounds cycle 160-175 (water) and 176-184
//                (fire), the title 192-238 (a glow running through the letters)
// Sprite colours lie in 64-127 only: every index there has bit 6 set, so any two opaque sprite
// pixels share a bit and collide. The sprite ramps run from light (first) to dark (last).
// Background pictures use the rest: 2-6, 8-15, 24-28, 30, 128-143, 240-255 and the ramps above.
#pragma once

#include <cstdint>

#include "indexed_image.h"

namespace pal {

constexpr uint8_t BLACK = 0;
constexpr uint8_t BOX_FILL = 1;
constexpr uint8_t BOX_SHADOW = 7;

// Text ramps (8 entries each).
constexpr uint8_t TEXT_16 = 16, TEXT_32 = 32, TEXT_48 = 48, TEXT_56 = 56;
constexpr uint8_t TEXT_64 = 64, TEXT_100 = 100, TEXT_112 = 112;
constexpr uint8_t SHADOW_29 = 29, SHADOW_31 = 31;
constexpr uint8_t INSTRUCTION_GRADIENT = 32;  // 16 entries
constexpr uint8_t CREDITS_BANDS = 144;        // 16 entries
constexpr uint8_t FINALE_RAMP = 160;          // 80 entries
constexpr uint8_t WATER_CYCLE = 160;          // 16 entries, cycled by rounds 1 and 2
constexpr uint8_t FIRE_CYCLE = 176;           // 9 entries, cycled by rounds 3 to 7
constexpr uint8_t TITLE_CYCLE = 192;          // 47 entries, cycled by the title

// Sprite ramps, light to dark; all within 64-127.
constexpr uint8_t WHITE = 64;    // 8: white to mid grey (also a text ramp)
constexpr uint8_t SKIN = 72;     // 8: skin and warm browns
constexpr uint8_t BLUE = 80;     // 8
constexpr uint8_t GREEN = 88;    // 8
constexpr uint8_t OUTLINE = 96;  // 4: 96 near black, 97 dark grey, 98 dark brown, 99 dark blue
constexpr uint8_t YELLOW = 100;  // 8: gold (also a text ramp)
constexpr uint8_t PURPLE = 108;  // 4
constexpr uint8_t RED = 112;     // 8 (also a text ramp)
constexpr uint8_t CYAN = 120;    // 8: the shield's glow, the boss's blue blast

// Background ranges free for the pictures.
constexpr uint8_t BACK_A = 2;    // 2-6
constexpr uint8_t BACK_B = 8;    // 8-15
constexpr uint8_t BACK_C = 24;   // 24-28, and 30
constexpr uint8_t BACK_D = 128;  // 128-143
constexpr uint8_t BACK_E = 240;  // 240-255

// Whether an index may be used by a sprite cel (0 is transparent and always allowed).
constexpr bool SPRITE_COLOUR(uint8_t index) { return index == 0 || (index >= 64 && index < 128); }

// Two colours at least this far apart (COLOUR_DISTANCE) are told apart at a glance.
constexpr double APART = 40.0;

// A ball stands out of a picture when, wherever on the play field it is, no more than this
// share of its opaque pixels lies nearer than APART to the pixel under it: at least half of
// it, its rims mostly, is always told apart.
constexpr double BALL_LOST_MAX = 0.5;

// The band of the round texts (stage name, round, "Get Ready!", the bonus): rows 60 to 88 and
// the widest of them (the 19-letter stage name, 9 pixels a letter, centred on 160) with its
// shadow, x 72 to 248 (ends exclusive). They are drawn in the middle four colours of the red
// and the gold text ramps (a glyph's first and last rows are its edges).
constexpr int TEXT_BAND_X0 = 72, TEXT_BAND_X1 = 249, TEXT_BAND_Y0 = 60, TEXT_BAND_Y1 = 89;
constexpr uint8_t TEXT_COLOURS[] = {114, 115, 116, 117, 18, 19, 20, 21};

}  // namespace pal

// How far apart entry a of palette pa and entry b of palette pb look: the distance of their
// colours in 8-bit values, red and blue weighted by the mean red ("redmean", a cheap match of
// what the eye sees), divided by 3: 0 to about 255.
double COLOUR_DISTANCE(const GamePalette& pa, int a, const GamePalette& pb, int b);

// The least distance between a colour and those of a palette range that cycles through it
// (end exclusive): an index in the range shows each colour of it in turn; any other shows
// its own. cycle_start == cycle_end: no cycle.
double SHOWN_DISTANCE(const GamePalette& palette, int a, int b, int cycle_start, int cycle_end);

// The one game palette, 6-bit values.
const GamePalette& GAME_PALETTE();
