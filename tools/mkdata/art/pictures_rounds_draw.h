// pictures_rounds_draw.h -- what the round backgrounds and the boss's lair share: the picture's
// size, the palette's ramps, the canvas, and the noise, shading, masonry and fire helpers.
// Owns the ramps.
//
// Each picture is 320 x 200 in the game palette. Only rows 0-154 are ever seen: a round copies
// that band of its picture onto the background page and the status bar below comes from the
// frame, so rows 155-199 are left colour 0. The floor the actors stand on ends at row 154, just
// above the frame's bright edge; every scene lays a lit floor strip of about ten rows there,
// with a dark contact line at its back, so that the balls are seen to land on something.
//
// The themes darken towards the boss: a torchlit dungeon, a bright garden with a pond, the
// garden at dusk and at night, a castle gate, the gate in a storm, an infernal gate, and the
// lair, darkest of all. Light falls from the top left throughout.
//
// Palette cycling: the first two rounds rotate 160-175 by one entry every 4 frames, so the
// dungeon's waterfall and the garden's pond and stream are laid in that range with the index
// rising along the flow (the rotation carries colours to higher indices: the water runs
// down and the ripples drift). Rounds 3-7 rotate 176-184 every 2 frames: flames, lanterns,
// glowing windows, lava and the gate's portal are laid there with the index rising upwards or
// outwards, so the fire licks up and the glows pulse. The lair is shown with no cycle at all
// (the boss round sets none), so it is drawn in steady colours only. The water and fire
// entries are also used as plain colours where their range is not cycled (the dungeon's
// torches are steady).
//
// The play area's middle stays calm: the backgrounds are mid to dark and softer than the
// sprites there, with the busy detail (torches, chains, trees, flowers) kept to the sides.
// A picture must encode to at most 65,535 bytes of PCX; dithering defeats the run-length
// code, and single pixels of index 192 and above take two bytes, so the moss and sand ramps
// (240-255) are used in moderation.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "indexed_image.h"
#include "palette.h"

namespace round_art {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int FIELD = 155;      // rows 0-154: the play field
constexpr double ASPECT = 1.2;  // a screen pixel is 1.2 times taller than wide
constexpr double PI = 3.14159265358979323846;

using ramp = std::vector<uint8_t>;  // light to dark

// Ramps of the palette plan, light to dark.
inline const ramp STONE = {2, 3, 4, 5, 6, 96};
inline const ramp BROWN = {8, 9, 10, 11, 12, 13, 14, 15, 96};
inline const ramp GRASS = {24, 25, 26, 27, 28};
inline const ramp NIGHT = {128, 129, 130, 131, 132, 133, 134, 135};
inline const ramp PURPLE = {136, 137, 138, 139, 140, 141, 142, 143};
inline const ramp BLUE = {80, 81, 82, 83, 84, 85, 86, 87};
inline const ramp RED = {112, 113, 114, 115, 116, 117, 118, 119};
inline const ramp YELLOW = {100, 101, 102, 103, 104, 105, 106, 107};
inline const ramp CYAN = {120, 121, 122, 123, 124, 125, 126, 127};
inline const ramp RECESS = {6, 96, 0};  // the dark of an opening
constexpr uint8_t INK = 96;             // near black

class canvas {
 public:
  canvas() {
    picture_.image.width = WIDTH;
    picture_.image.height = HEIGHT;
    picture_.image.pixels.assign(WIDTH * HEIGHT, pal::BLACK);
    picture_.palette = GAME_PALETTE();
  }

  static bool INSIDE(int x, int y) { return x >= 0 && x < WIDTH && y >= 0 && y < FIELD; }
  // Drawing is clipped to the play field: rows 155-199 stay colour 0.
  void put(int x, int y, uint8_t c) {
    if (INSIDE(x, y)) picture_.image.pixels[y * WIDTH + x] = c;
  }
  uint8_t get(int x, int y) const {
    return INSIDE(x, y) ? picture_.image.pixels[y * WIDTH + x] : uint8_t(0);
  }
  // Every pixel of the rectangle (exclusive ends) for which f gives a colour; a negative one
  // leaves the pixel as it is.
  void paint(int x0, int y0, int x1, int y1, const std::function<int(int, int)>& f) {
    for (int y = std::max(0, y0); y < std::min(FIELD, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(WIDTH, x1); ++x) {
        const int c = f(x, y);
        if (c >= 0) put(x, y, uint8_t(c));
      }
  }
  void fill(int x0, int y0, int x1, int y1, uint8_t c) {
    paint(x0, y0, x1, y1, [c](int, int) { return c; });
  }
  // An ellipse of horizontal radius r that looks round on the screen; f gets the pixel and its
  // place (dx, dy) in the unit disc.
  void disc(double cx, double cy, double r, const std::function<int(int, int, double, double)>& f,
            double squash = 1.0) {
    const double ry = r / ASPECT * squash;
    paint(int(std::floor(cx - r)), int(std::floor(cy - ry)), int(std::ceil(cx + r)) + 1,
          int(std::ceil(cy + ry)) + 1, [&](int x, int y) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / ry;
            return dx * dx + dy * dy <= 1.0 ? f(x, y, dx, dy) : -1;
          });
  }
  // A line of one-pixel dots from (x0, y0) to (x1, y1).
  void line(double x0, double y0, double x1, double y1, uint8_t c) {
    const int n = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
      const double t = double(i) / n;
      put(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }

  IndexedPicture take() { return std::move(picture_); }

 private:
  IndexedPicture picture_;
};

// 4 x 4 ordered-dither thresholds, in (0, 1).
double BAYER(int x, int y);

// The entry of r at t (0 its first entry, 1 its last), ordered-dithered between neighbours.
uint8_t SHADE(const ramp& r, double t, int x, int y);

// As SHADE, but flat bands with a dithered seam `soft` wide (0 hard, 1 dithered throughout):
// skies that keep long runs of one colour, which the picture's run-length code packs well.
uint8_t BAND(const ramp& r, double t, int x, int y, double soft = 0.35);

// Deterministic white noise in [0, 1).
double RANDOM(int x, int y, int seed);

// Smooth value noise in [0, 1), one lattice cell per unit.
double NOISE(double x, double y, int seed);

// Noise summed over octaves, in [0, 1).
double FBM(double x, double y, int seed, int octaves = 4);

// v modulo n, in [0, n) for negative v too.
int WRAP(int v, int n);

// Entry `phase` of the cycled fire range (9 entries) and of the water range (16), wrapped.
uint8_t FIRE(int phase);
uint8_t WATER(int phase);

// Brightness of a sphere's surface at (dx, dy) of its unit disc, lit from the top left.
double SPHERE_LIGHT(double dx, double dy);

// Stars: sparse dots, a few of them with a faint cross.
void STARS(canvas& c, int y1, int count, int seed, const std::function<bool(int, int)>& allowed);

// Ashlar: blocks of bw x bh with one-pixel joints, courses staggered by half a block. light
// gives the light level (0 dark to 1 bright) on the wall at a pixel; each block varies a little,
// is lit on its top and left edges and shadowed on its bottom and right ones.
void BLOCKS(canvas& c, int x0, int y0, int x1, int y1, int bw, int bh, const ramp& r,
            const std::function<double(int, int)>& light, int seed, double grain = 0.08,
            double joint = 0.42);

// Whether (x, y) lies in an arched opening: upright sides |x - cx| <= half from the spring line
// down, a round head (round on the screen) above it.
bool IN_ARCH(double x, double y, double cx, double spring, double half);

// The ring of wedge stones round an arched opening, `thick` wide, in nine voussoirs, with
// upright jambs of blocks from the spring line down to `bottom`; level is its light.
void ARCH_RING(canvas& c, double cx, double spring, double half, int thick, int bottom,
               const ramp& r, double level, int seed);

// A flame in the fire range, widest low down and pointed at the top, its indices rising upwards
// (the cycle makes it lick up); `seed` shapes it and sets it out of step with its neighbours.
// With `steady` the flame takes plain fire colours by its heat instead (for a round that does
// not cycle the fire range).
void FLAME(canvas& c, double cx, double base, double w, double h, int seed, bool steady = false);

// The floor strip: rows `top` to 154, with a contact shadow at its back. f paints the surface
// given the pixel and how near the front it is (0 back, 1 front row).
void FLOOR(canvas& c, int top, const std::function<int(int, int, double)>& f);

// Slabs laid on the floor strip, their joints running towards a point far above the middle.
// Returns the light of the slab surface at a pixel, for a ramp the caller picks.
double SLAB_LIGHT(int x, int y, int top, double t, int width, int seed);

// A brazier standing on the ground at x: an iron bowl on a pedestal, three flames in the fire
// range rising from its coals.
void BRAZIER(canvas& c, double x, int ground, double size, int seed);

// Light thrown round (x, y), radius r: a pixel found at entry i of `from` becomes entry
// i - steps of `to` (a ramp of the same length, e.g. the warm browns for grey stone), the steps
// most at the middle and dithered out towards the edge.
void LIGHTEN(canvas& c, double x, double y, double r, const ramp& from, const ramp& to,
             double strength = 1.0);

// Merlons along a wall top at row y: teeth w wide with gaps g between.
bool MERLON(int x, int y, int top, int w, int g, int offset = 0);

// Keeps the round texts' band (pal::TEXT_BAND_*) calm for them: each pixel there shown
// closer than pal::APART to a text colour (a cycled index counting as every colour of its
// cycle, cycle_end exclusive) becomes the steady colour nearest to half its brightness that
// keeps pal::APART from them all, so lit windows, lanterns and flames in the band go dim.
void CALM_TEXT_BAND(IndexedPicture& picture, int cycle_start, int cycle_end);

// The generators, one file a theme: pictures_round_dungeon.cpp, pictures_round_gardens.cpp
// (GARDEN1-3), pictures_round_gates.cpp (GATE1-3), pictures_round_lair.cpp.
IndexedPicture DUNGEON();
IndexedPicture GARDEN1();
IndexedPicture GARDEN2();
IndexedPicture GARDEN3();
IndexedPicture GATE1();
IndexedPicture GATE2();
IndexedPicture GATE3();
IndexedPicture LAIR();

}  // namespace round_art
