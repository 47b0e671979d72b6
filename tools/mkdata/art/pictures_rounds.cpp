// pictures_rounds.cpp -- the round backgrounds and the boss's lair, drawn by code.
// Owns the generators dungeon, garden1-3, gate1-3 and lair, and their drawing helpers.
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
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "palette.h"
#include "registry.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int FIELD = 155;      // rows 0-154: the play field
constexpr double ASPECT = 1.2;  // a screen pixel is 1.2 times taller than wide
constexpr double PI = 3.14159265358979323846;

using ramp = std::vector<uint8_t>;  // light to dark

// Ramps of the palette plan, light to dark.
const ramp STONE = {2, 3, 4, 5, 6, 96};
const ramp BROWN = {8, 9, 10, 11, 12, 13, 14, 15, 96};
const ramp GRASS = {24, 25, 26, 27, 28};
const ramp NIGHT = {128, 129, 130, 131, 132, 133, 134, 135};
const ramp PURPLE = {136, 137, 138, 139, 140, 141, 142, 143};
const ramp BLUE = {80, 81, 82, 83, 84, 85, 86, 87};
const ramp RED = {112, 113, 114, 115, 116, 117, 118, 119};
const ramp YELLOW = {100, 101, 102, 103, 104, 105, 106, 107};
const ramp CYAN = {120, 121, 122, 123, 124, 125, 126, 127};
const ramp RECESS = {6, 96, 0};  // the dark of an opening
constexpr uint8_t INK = 96;      // near black

// 4 x 4 ordered-dither thresholds, in (0, 1).
double BAYER(int x, int y) {
  static constexpr int M[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (M[y & 3][x & 3] + 0.5) / 16.0;
}

// The entry of r at t (0 its first entry, 1 its last), ordered-dithered between neighbours.
uint8_t SHADE(const ramp& r, double t, int x, int y) {
  t = std::clamp(t, 0.0, 1.0) * double(r.size() - 1);
  size_t i = size_t(t);
  if (i + 1 < r.size() && t - double(i) > BAYER(x, y)) ++i;
  return r[i];
}

// As SHADE, but flat bands with a dithered seam `soft` wide (0 hard, 1 dithered throughout):
// skies that keep long runs of one colour, which the picture's run-length code packs well.
uint8_t BAND(const ramp& r, double t, int x, int y, double soft = 0.35) {
  t = std::clamp(t, 0.0, 1.0) * double(r.size() - 1);
  size_t i = size_t(t);
  const double f = std::clamp((t - double(i) - 0.5) / soft + 0.5, 0.0, 1.0);
  if (i + 1 < r.size() && f > BAYER(x, y)) ++i;
  return r[i];
}

// Deterministic white noise in [0, 1).
double RANDOM(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return double(h) / 4294967296.0;
}

// Smooth value noise in [0, 1), one lattice cell per unit.
double NOISE(double x, double y, int seed) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = RANDOM(ix, iy, seed), b = RANDOM(ix + 1, iy, seed);
  const double c = RANDOM(ix, iy + 1, seed), d = RANDOM(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Noise summed over octaves, in [0, 1).
double FBM(double x, double y, int seed, int octaves = 4) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += NOISE(x, y, seed + o * 101) * amp;
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

int WRAP(int v, int n) { return ((v % n) + n) % n; }

// An index of a cycled range: entry `phase` of the n entries from `first`, wrapped.
uint8_t CYCLED(uint8_t first, int n, int phase) { return uint8_t(first + WRAP(phase, n)); }
uint8_t FIRE(int phase) { return CYCLED(pal::FIRE_CYCLE, 9, phase); }
uint8_t WATER(int phase) { return CYCLED(pal::WATER_CYCLE, 16, phase); }

// Brightness of a sphere's surface at (dx, dy) of its unit disc, lit from the top left.
double SPHERE_LIGHT(double dx, double dy) {
  const double nz = std::sqrt(std::max(0.0, 1 - dx * dx - dy * dy));
  const double lambert = std::max(0.0, -0.5 * dx - 0.6 * dy + 0.62 * nz);
  return std::min(1.0, 0.18 + 0.95 * lambert);
}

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

// Stars: sparse dots, a few of them with a faint cross.
void STARS(canvas& c, int y1, int count, int seed, const std::function<bool(int, int)>& allowed) {
  for (int i = 0; i < count; ++i) {
    const int x = int(RANDOM(i, 1, seed) * WIDTH), y = int(RANDOM(i, 2, seed) * y1);
    if (!allowed(x, y)) continue;
    const double b = RANDOM(i, 3, seed);
    c.put(x, y, b > 0.85 ? 64 : b > 0.5 ? 67 : 70);
    if (b > 0.93) {
      c.put(x - 1, y, 70);
      c.put(x + 1, y, 70);
      c.put(x, y - 1, 70);
      c.put(x, y + 1, 70);
    }
  }
}

// Ashlar: blocks of bw x bh with one-pixel joints, courses staggered by half a block. light
// gives the light level (0 dark to 1 bright) on the wall at a pixel; each block varies a little,
// is lit on its top and left edges and shadowed on its bottom and right ones.
void BLOCKS(canvas& c, int x0, int y0, int x1, int y1, int bw, int bh, const ramp& r,
            const std::function<double(int, int)>& light, int seed, double grain = 0.08,
            double joint = 0.42) {
  c.paint(x0, y0, x1, y1, [&](int x, int y) {
    const int row = (y - y0) / bh, ty = (y - y0) % bh;
    const int shift = (row & 1) ? bw / 2 : 0;
    const int col = (x - x0 + shift) / bw, tx = (x - x0 + shift) % bw;
    double l = light(x, y) + (RANDOM(col, row, seed) - 0.5) * 0.16;
    l += (FBM(x * 0.35, y * 0.35, seed + 7, 2) - 0.5) * grain * 2;
    if (ty == bh - 1 || tx == bw - 1) {
      l -= joint;  // the joint
    } else if (ty == 0 || tx == 0) {
      l += 0.14;  // lit edges
    } else if (ty == bh - 2 || tx == bw - 2) {
      l -= 0.12;  // shadowed edges
    }
    return SHADE(r, 1 - l, x, y);
  });
}

// Whether (x, y) lies in an arched opening: upright sides |x - cx| <= half from the spring line
// down, a round head (round on the screen) above it.
bool IN_ARCH(double x, double y, double cx, double spring, double half) {
  const double dx = x + 0.5 - cx;
  if (y + 0.5 >= spring) return std::abs(dx) <= half;
  const double dy = (y + 0.5 - spring) * ASPECT;
  return dx * dx + dy * dy <= half * half;
}

// The ring of wedge stones round an arched opening, `thick` wide, in nine voussoirs, with
// upright jambs of blocks from the spring line down to `bottom`; level is its light.
void ARCH_RING(canvas& c, double cx, double spring, double half, int thick, int bottom,
               const ramp& r, double level, int seed) {
  const double outer = half + thick;
  c.paint(int(cx - outer) - 1, int(spring - outer / ASPECT) - 1, int(cx + outer) + 2, bottom,
          [&](int x, int y) {
            if (IN_ARCH(x, y, cx, spring, half) || !IN_ARCH(x, y, cx, spring, outer)) return -1;
            const double dx = x + 0.5 - cx;
            double l = level;
            if (y + 0.5 < spring) {
              const double dy = (y + 0.5 - spring) * ASPECT;
              const double rr = std::sqrt(dx * dx + dy * dy);
              const double a = std::atan2(-dy, dx);  // 0 right, pi left
              const double k = a / PI * 9;           // nine voussoirs
              const double fk = k - std::floor(k);
              const double u = (rr - half) / thick;  // 0 inner edge, 1 outer edge
              l += (RANDOM(int(std::floor(k)), 0, seed) - 0.5) * 0.14;
              if (fk < 0.07 || u > 0.9)
                l -= 0.4;
              else if (u < 0.15 || fk > 0.9)
                l += 0.14;  // lit inner edge and left faces
              else if (u > 0.75)
                l -= 0.1;
              l += dx < 0 ? 0.06 : -0.06;  // the left half faces the light
            } else {
              const int course = int(std::floor((y + 0.5 - spring) / 10));
              const int ty = int(std::floor(y + 0.5 - spring)) - course * 10;
              const double u = (std::abs(dx) - half) / thick;
              l += (RANDOM(course, dx < 0 ? 1 : 2, seed) - 0.5) * 0.14;
              if (ty == 9 || u > 0.9)
                l -= 0.4;
              else if (ty == 0)
                l += 0.14;
              if (dx < 0 && u > 0.75) l -= 0.08;  // the outer side of the left jamb
              if (dx > 0 && u < 0.2) l += 0.12;   // the inner face of the right jamb, lit
              if (dx < 0 && u < 0.2) l -= 0.15;   // the inner face of the left jamb, in shade
            }
            l += (FBM(x * 0.4, y * 0.4, seed + 3, 2) - 0.5) * 0.12;
            return int(SHADE(r, 1 - l, x, y));
          });
}

// A flame in the fire range, widest low down and pointed at the top, its indices rising upwards
// (the cycle makes it lick up); `seed` shapes it and sets it out of step with its neighbours.
// With `steady` the flame takes plain fire colours by its heat instead (for a round that does
// not cycle the fire range).
void FLAME(canvas& c, double cx, double base, double w, double h, int seed, bool steady = false) {
  c.paint(int(cx - w) - 2, int(base - h) - 1, int(cx + w) + 3, int(base) + 1, [&](int x, int y) {
    const double u = (base - (y + 0.5)) / h;  // 0 at the base, 1 at the tip
    if (u < 0 || u > 1) return -1;
    const double sway = std::sin(u * 5 + seed) * w * 0.25 * u;
    const double half = w * std::sin(PI * std::pow(1 - u, 0.7) * 0.5) *
                        (u < 0.15 ? 0.6 + u / 0.15 * 0.4 : 1.0) * (1 - u * 0.9);
    const double dx = x + 0.5 - cx - sway;
    const double edge = std::abs(dx) / std::max(0.5, half);
    if (edge > 1) return -1;
    if (steady) {
      const double heat = (1 - edge) * (1 - u * 0.8);
      static const ramp steady_fire = {178, 177, 176, 181, 182};
      return int(SHADE(steady_fire, 1 - heat * 1.4, x, y));
    }
    if (edge > 0.8 && u > 0.3) return int(RED[5]);
    const int phase = int(std::floor(-(y + 0.5) * 0.9 + NOISE(x * 0.5, 0, seed) * 3 + seed));
    return int(FIRE(phase + int(edge * 2)));
  });
}

// A glow round a light on the wall: f(x, y, strength 0..1), within radius r (round on screen).
void GLOW(canvas& c, double cx, double cy, double r,
          const std::function<int(int, int, double)>& f) {
  c.disc(cx, cy, r, [&](int x, int y, double dx, double dy) {
    return f(x, y, 1 - std::sqrt(dx * dx + dy * dy));
  });
}

// A hanging chain: links alternately seen face on (an oval) and edge on (a bar), from (x, y0)
// to y1; `sag` bows it to the side.
void CHAIN(canvas& c, double x, int y0, int y1, double sag = 0) {
  for (int y = y0; y < y1; ++y) {
    const double t = double(y - y0) / std::max(1, y1 - y0);
    const int cx = int(std::lround(x + sag * std::sin(PI * t)));
    const int k = (y - y0) % 8;
    if ((y - y0) / 4 % 2 == 0) {  // face on: a ring 3 wide with a hole
      const bool rim = k == 0 || k == 3 || k == 4 || k == 7;
      c.put(cx - 1, y, rim ? 4 : 3);
      c.put(cx, y, rim ? 5 : INK);
      c.put(cx + 1, y, rim ? 6 : 5);
      c.put(cx + 2, y, INK);
    } else {  // edge on: a bar
      c.put(cx, y, 3);
      c.put(cx + 1, y, 6);
    }
  }
}

// A shackle: an open iron ring hanging at (x, y).
void SHACKLE(canvas& c, double x, double y) {
  c.disc(x, y, 4, [&](int, int, double dx, double dy) {
    const double rr = dx * dx + dy * dy;
    if (rr < 0.35) return -1;
    return dx + dy < -0.3 ? 3 : (dx + dy > 0.4 ? 6 : 5);
  });
  c.put(int(x) + 4, int(y), INK);
}

// The floor strip: rows `top` to 154, with a contact shadow at its back. f paints the surface
// given the pixel and how near the front it is (0 back, 1 front row).
void FLOOR(canvas& c, int top, const std::function<int(int, int, double)>& f) {
  c.paint(0, top, WIDTH, FIELD,
          [&](int x, int y) { return f(x, y, double(y - top) / std::max(1, FIELD - 1 - top)); });
}

// Slabs laid on the floor strip, their joints running towards a point far above the middle.
// Returns the light of the slab surface at a pixel, for a ramp the caller picks.
double SLAB_LIGHT(int x, int y, int top, double t, int width, int seed) {
  const double perspective = 1 + (y - top) * 0.04;
  const double sx = (x - 160) / perspective + 160;
  const int col = int(std::floor(sx / width + ((y - top) > (FIELD - top) / 2 ? 0.5 : 0)));
  const double fx = sx / width + ((y - top) > (FIELD - top) / 2 ? 0.5 : 0) - col;
  double l = 0.45 + t * 0.25 + (RANDOM(col, y > (top + FIELD) / 2, seed) - 0.5) * 0.12;
  l += (FBM(x * 0.3, y * 0.6, seed, 2) - 0.5) * 0.15;
  if (fx < 0.025 || y == (top + FIELD) / 2)
    l -= 0.35;
  else if (fx < 0.06 || y == (top + FIELD) / 2 + 1)
    l += 0.1;
  if (y == top)
    l -= 0.45;
  else if (y == top + 1)
    l -= 0.2;
  return l;
}

// A tree crown: a cluster of shaded lumps with a leafy grain, lit from the top left.
void CROWN(canvas& c, double cx, double cy, double r, const ramp& leaves, int seed,
           double level = 0.0) {
  const int lumps = 7;
  for (int i = 0; i < lumps; ++i) {
    const double a = RANDOM(i, 0, seed) * 2 * PI;
    const double d = i == 0 ? 0 : r * (0.35 + 0.3 * RANDOM(i, 1, seed));
    const double lr = r * (i == 0 ? 0.75 : 0.45 + 0.2 * RANDOM(i, 2, seed));
    const double lx = cx + std::cos(a) * d, ly = cy + std::sin(a) * d / ASPECT;
    c.disc(lx, ly, lr, [&](int x, int y, double dx, double dy) {
      // Light of the crown as a whole and of the lump, and a grain of leaves.
      const double gx = (x - cx) / r, gy = (y - cy) * ASPECT / r;
      double l =
          0.55 * SPHERE_LIGHT(std::clamp(gx, -1.0, 1.0) * 0.8, std::clamp(gy, -1.0, 1.0) * 0.8) +
          0.45 * SPHERE_LIGHT(dx, dy);
      l += (RANDOM(x / 2, y / 2, seed + 9) - 0.5) * 0.35 + level;
      if (dx * dx + dy * dy > 0.85 && dx + dy > 0) l -= 0.2;
      return int(SHADE(leaves, 1 - l, x, y));
    });
  }
}

// A boulder: a lumpy, flat-bottomed mass of faceted stone, lit from the top left.
void ROCK(canvas& c, double cx, double cy, double r, const ramp& stone, int seed,
          const std::function<bool(int, int)>& keep_out) {
  c.disc(cx, cy, r * 1.15, [&](int x, int y, double dx, double dy) {
    dx *= 1.15;
    dy *= 1.15;
    const double ang = std::atan2(dy, dx), rr = std::sqrt(dx * dx + dy * dy);
    const double edge = 0.82 + 0.3 * NOISE(ang * 1.6 + 10, 0.5, seed);
    if (rr > edge || dy > 0.55 || keep_out(x, y)) return -1;
    const int facet = int(std::floor((ang + PI) * 2.2 + rr * 1.5));
    double l = SPHERE_LIGHT(dx / edge * 0.9, dy / edge * 0.9) * 0.85 +
               (RANDOM(facet, 0, seed) - 0.5) * 0.16 + (RANDOM(x, y, seed + 1) - 0.5) * 0.08;
    if (rr > edge - 0.1 || dy > 0.47) l -= 0.22;  // the dark rim
    return int(SHADE(stone, 1 - l, x, y));
  });
}

// A trunk from (x, top) down to `bottom`, w wide, bark lit on its left.
void TRUNK(canvas& c, double x, int top, int bottom, double w, const ramp& bark, int seed) {
  c.paint(int(x - w) - 1, top, int(x + w) + 2, bottom, [&](int px, int y) {
    const double spread = w * (1 + std::max(0.0, (y - (bottom - 8)) / 8.0) * 0.6);
    const double dx = (px + 0.5 - x) / spread;
    if (std::abs(dx) > 1) return -1;
    double l = 0.6 - dx * 0.35 + (NOISE(px * 0.8, y * 0.15, seed) - 0.5) * 0.4;
    if (std::abs(dx) > 0.8) l -= 0.25;
    return int(SHADE(bark, 1 - l, px, y));
  });
}

// A bush: a low mound of lumps.
void BUSH(canvas& c, double cx, double bottom, double w, const ramp& leaves, int seed,
          double level = 0.0) {
  for (int i = 0; i < 5; ++i) {
    const double lx = cx + (i - 2) * w * 0.22 + (RANDOM(i, 0, seed) - 0.5) * w * 0.1;
    const double lr = w * (0.22 + 0.1 * RANDOM(i, 1, seed)) * (i == 2 ? 1.3 : 1.0);
    c.disc(lx, bottom - lr / ASPECT * 0.6, lr, [&](int x, int y, double dx, double dy) {
      if (y >= bottom) return -1;
      double l = SPHERE_LIGHT(dx, dy) + (RANDOM(x / 2, y / 2, seed + 5) - 0.5) * 0.3 + level;
      return int(SHADE(leaves, 1 - l, x, y));
    });
  }
}

// Flowers: dots of colour over a region, each a lit petal and a dark side.
void FLOWERS(canvas& c, int x0, int y0, int x1, int y1, int count, const ramp& petals, int seed,
             const std::function<bool(int, int)>& on) {
  for (int i = 0; i < count; ++i) {
    const int x = x0 + int(RANDOM(i, 0, seed) * (x1 - x0));
    const int y = y0 + int(RANDOM(i, 1, seed) * (y1 - y0));
    if (!on(x, y)) continue;
    c.put(x, y, petals[1]);
    c.put(x + 1, y, petals[3]);
    c.put(x, y + 1, petals[4]);
    if (RANDOM(i, 2, seed) > 0.5) c.put(x, y - 1, petals[0]);
  }
}

// ---- The dungeon --------------------------------------------------------------------------

IndexedPicture DUNGEON() {
  canvas c;
  struct light {
    double x, y, strength;
  };
  const light torches[] = {{104, 52, 1.0}, {216, 52, 1.0}};
  // Light on the walls: a dim ambient, darker towards the vault and the corners, warmer and
  // brighter round each torch.
  auto level = [&](int x, int y) {
    double l =
        0.28 - std::max(0.0, (40 - y) / 40.0) * 0.2 - std::pow(std::abs(x - 160) / 160.0, 2) * 0.1;
    for (const light& t : torches) {
      const double dx = (x - t.x) / 70.0, dy = (y - t.y) * ASPECT / 70.0;
      l += t.strength * 0.32 * std::exp(-(dx * dx + dy * dy) * 2.2);
    }
    return l;
  };
  auto warmth = [&](int x, int y) {
    double w = 0;
    for (const light& t : torches) {
      const double dx = (x - t.x) / 60.0, dy = (y - t.y) * ASPECT / 60.0;
      w += std::exp(-(dx * dx + dy * dy) * 1.6);
    }
    return w;
  };
  // The wall: grey ashlar; near the torches whole blocks turn to warm brown stone.
  const ramp warm = {9, 10, 11, 12, 13, 14, 15, 96};
  BLOCKS(c, 0, 0, WIDTH, 146, 22, 11, STONE, level, 11, 0.05);
  {
    canvas lit;
    BLOCKS(
        lit, 0, 0, WIDTH, 146, 22, 11, warm, [&](int x, int y) { return level(x, y) + 0.04; }, 11,
        0.05);
    c.paint(0, 0, WIDTH, 146, [&](int x, int y) {
      const int row = y / 11, col = (x + (row & 1) * 11) / 22;
      const int bx = col * 22 - (row & 1) * 11 + 11, by = row * 11 + 5;
      return warmth(bx, by) * 1.2 > RANDOM(col, row, 5) * 0.7 + 0.3 ? lit.get(x, y) : -1;
    });
  }
  // A cornice under the vault: a band of dark stone with a lit moulding.
  c.paint(0, 0, WIDTH, 14, [&](int x, int y) {
    const double l = y == 12 ? 0.45 : y == 13 ? 0.12 : 0.08 + (y / 12.0) * 0.12;
    return int(SHADE(STONE, 1 - l + (RANDOM(x / 6, y, 3) - 0.5) * 0.08, x, y));
  });
  for (int x = 0; x < WIDTH; x += 16) {  // corbels under the moulding
    c.paint(x + 4, 14, x + 11, 18, [&](int px, int py) {
      const double l = 0.4 - (px - x - 4) * 0.05 - (py - 14) * 0.06;
      return px == x + 10 || py == 17 ? int(INK) : int(SHADE(STONE, 1 - l, px, py));
    });
  }

  // Three arched recesses, the middle one deepest, behind the play area.
  struct arch {
    double cx, spring, half;
  };
  const arch arches[] = {{46, 74, 30}, {160, 62, 38}, {274, 74, 30}};
  for (const arch& a : arches) {
    c.paint(int(a.cx - a.half) - 1, 0, int(a.cx + a.half) + 2, 146, [&](int x, int y) {
      if (!IN_ARCH(x, y, a.cx, a.spring, a.half)) return -1;
      // Depth: darkest high in the head, a little light on the back wall low down.
      const double depth = std::clamp((y - (a.spring - a.half / ASPECT)) / 90.0, 0.0, 1.0);
      double l = 0.1 + depth * 0.5;
      // The back wall's courses, faint.
      if ((y % 9) == 0 || ((x + (y / 9 % 2) * 8) % 16) == 0) l -= 0.25;
      // The shadow of the arch's left side falls across the recess.
      if (x - (a.cx - a.half) < 6 + (y - a.spring) * 0.05) l -= 0.3;
      return int(SHADE(RECESS, 1 - l, x, y));
    });
    ARCH_RING(c, a.cx, a.spring, a.half, 7, 146, STONE, 0.42, int(a.cx));
  }
  // The middle recess: a heavy door of dark planks with iron bands, under a round head.
  {
    const arch& a = arches[1];
    const double half = a.half - 8, spring = a.spring + 14;
    c.paint(int(a.cx - half), 0, int(a.cx + half) + 1, 146, [&](int x, int y) {
      if (!IN_ARCH(x, y, a.cx, spring, half)) return -1;
      const int plank = int(std::floor((x - (a.cx - half)) / 8));
      const int px = int(std::floor(x - (a.cx - half))) % 8;
      double l = 0.28 + (RANDOM(plank, 0, 17) - 0.5) * 0.08;
      l += (NOISE(x * 0.9, y * 0.08, 19 + plank) - 0.5) * 0.16;  // the wood's grain
      if (px == 7)
        l -= 0.22;
      else if (px == 0)
        l += 0.08;
      const int band = y - int(spring);
      if (band == 10 || band == 11 || band == 44 || band == 45) {  // iron bands
        l = band % 2 == 0 ? 0.3 : 0.12;
        return int(SHADE(STONE, 1 - l, x, y));
      }
      if (!IN_ARCH(x, y + 2, a.cx, spring, half - 1)) l -= 0.2;  // the shadow under the head
      return int(SHADE(BROWN, 1 - l, x, y));
    });
    // Rivets on the bands and a ring handle.
    for (int band : {10, 44})
      for (double x = a.cx - half + 4; x < a.cx + half - 2; x += 8) {
        c.put(int(x), int(spring) + band, 3);
        c.put(int(x) + 1, int(spring) + band + 1, INK);
      }
    c.disc(a.cx + 16, spring + 30, 3, [&](int, int, double dx, double dy) {
      const double rr = dx * dx + dy * dy;
      return rr < 0.3 ? -1 : (dx + dy < 0 ? 4 : 6);
    });
  }
  // The left recess: water pours from a lion's mouth into a basin.
  {
    const double cx = 46;
    // The basin: a stone trough across the recess, its lip at rows 132-135.
    c.paint(18, 126, 75, 146, [&](int x, int y) {
      if (y < 132) return -1;
      double l = y < 134 ? 0.55 - (y - 132) * 0.15 : 0.28 - (y - 134) * 0.012;
      if (y >= 134 && (x - 18) % 14 == 13) l -= 0.2;
      l += (x - 18) < 3 ? 0.1 : 0;
      l += (FBM(x * 0.4, y * 0.4, 5, 2) - 0.5) * 0.1;
      return int(SHADE(STONE, 1 - l, x, y));
    });
    // The water in the basin: dark, with rings of ripples in the water range spreading from
    // the foot of the fall (the index rises outwards).
    c.paint(20, 126, 73, 132, [&](int x, int y) {
      const double d = std::hypot(x + 0.5 - cx, (y - 131) * 4.0);
      const double ring = d / 4 - std::floor(d / 4);
      if (ring < 0.4) return int(WATER(int(std::floor(d * 0.6))));
      return int(SHADE(BLUE, 0.8 + (131 - y) * 0.03, x, y));
    });
    // The spout: a lion's mask, a shaggy mane round a face with a muzzle and an open mouth.
    c.disc(cx, 82, 13, [&](int x, int y, double dx, double dy) {
      const double ang = std::atan2(dy, dx), rr = std::sqrt(dx * dx + dy * dy);
      if (rr > 0.86 + 0.14 * std::sin(ang * 11)) return -1;
      double l = SPHERE_LIGHT(dx * 0.9, dy * 0.9) * 0.8;
      if (std::sin(ang * 11 + rr * 3) > 0.6) l -= 0.18;  // the locks of the mane
      return int(SHADE(warm, 1 - l, x, y));
    });
    c.disc(cx, 81, 7.5, [&](int x, int y, double dx, double dy) {
      double l = SPHERE_LIGHT(dx, dy) * 0.85 + 0.05;
      if (std::abs(std::abs(dx) - 0.42) < 0.18 && std::abs(dy + 0.25) < 0.14) l = 0;  // eyes
      if (std::abs(dy + 0.48) < 0.1 && std::abs(dx) < 0.7) l += 0.15;                 // brow
      return int(SHADE(STONE, 1 - l, x, y));
    });
    c.disc(cx, 84.5, 4, [&](int x, int y, double dx, double dy) {
      return int(SHADE(STONE, 1 - SPHERE_LIGHT(dx, dy) * 0.95, x, y));
    });
    c.fill(int(cx) - 1, 83, int(cx) + 1, 84, INK);  // the nose
    c.disc(
        cx, 87.5, 3, [&](int, int, double, double) { return int(INK); }, 0.8);
    // The falling water: streaks in the water range, the index rising downwards so the cycle
    // carries them down; wider and foamy where it meets the basin.
    c.paint(int(cx) - 8, 88, int(cx) + 9, 132, [&](int x, int y) {
      const double spread = 3 + (y - 88) * 0.04 + std::max(0.0, (y - 120) / 12.0) * 3.5;
      const double dx = x + 0.5 - cx;
      if (std::abs(dx) > spread) return -1;
      const int streak = int(std::floor((dx + 8) * 1.3));
      const int phase = int(std::floor(y * 0.55 + RANDOM(streak, 0, 23) * 16));
      return int(WATER(phase));
    });
    // Splash: pale dots round the foot of the fall.
    for (int i = 0; i < 14; ++i) {
      const double a = RANDOM(i, 0, 41) * PI;
      const double r = 4 + RANDOM(i, 1, 41) * 6;
      c.put(int(cx + std::cos(a) * r), int(130 - std::sin(a) * r * 0.6), WATER(8 + i % 3));
    }
  }
  // The right recess: chains with shackles, and a barred slit of moonlight high up.
  {
    const double cx = 274;
    c.paint(int(cx) - 5, 56, int(cx) + 6, 78, [&](int x, int y) {
      const double dx = x + 0.5 - cx;
      if (y < 58 || std::abs(dx) > 4) return -1;
      if (std::abs(dx) < 0.9 || y == 66) return int(INK);  // the bars
      return int(SHADE(NIGHT, 0.2 + (y - 58) * 0.03, x, y));
    });
    CHAIN(c, cx - 15, 84, 120, 1.5);
    CHAIN(c, cx + 12, 84, 112, -1);
    SHACKLE(c, cx - 14, 122);
    SHACKLE(c, cx + 13, 114);
    // Staples the chains hang from.
    c.fill(int(cx) - 16, 82, int(cx) - 12, 84, 3);
    c.fill(int(cx) + 11, 82, int(cx) + 15, 84, 3);
  }
  // Chains hanging from the vault in front of the wall, at the edges.
  CHAIN(c, 8, 18, 96, 2);
  SHACKLE(c, 9, 99);
  CHAIN(c, 310, 18, 70, -2);
  CHAIN(c, 128, 18, 30, 0);
  CHAIN(c, 190, 18, 26, 0);

  // The torches: an iron bracket, a wooden haft wrapped in pitch, a steady flame, a warm glow.
  for (const light& t : torches) {
    GLOW(c, t.x, t.y - 4, 16, [&](int x, int y, double s) {
      if (s < BAYER(x, y) * 0.9 + 0.2) return -1;
      const uint8_t under = c.get(x, y);
      return under >= 8 && under <= 15 ? std::max(8, under - 2) : int(under);
    });
    c.paint(int(t.x) - 2, int(t.y) + 4, int(t.x) + 3, int(t.y) + 22, [&](int x, int y) {
      const int dx = x - int(t.x);
      if (y < t.y + 8) return dx == -2 || dx == 2 ? -1 : int(dx < 0 ? 12 : dx == 0 ? 13 : 15);
      return dx == -2 || dx == 2 ? -1 : int(dx < 0 ? 10 : dx == 0 ? 12 : 14);
    });
    c.fill(int(t.x) - 4, int(t.y) + 14, int(t.x) + 5, int(t.y) + 16, 4);  // the bracket
    c.fill(int(t.x) - 4, int(t.y) + 16, int(t.x) + 5, int(t.y) + 17, INK);
    c.fill(int(t.x) - 1, int(t.y) + 17, int(t.x) + 2, int(t.y) + 26, 5);  // its stem
    c.fill(int(t.x) + 1, int(t.y) + 17, int(t.x) + 2, int(t.y) + 26, INK);
    c.fill(int(t.x) - 3, int(t.y) + 25, int(t.x) + 4, int(t.y) + 28, 4);  // the wall plate
    c.fill(int(t.x) - 3, int(t.y) + 27, int(t.x) + 4, int(t.y) + 28, INK);
    FLAME(c, t.x, t.y + 5, 5, 16, int(t.x), true);
  }

  // A gutter at the wall's foot, then the flagstone floor.
  c.paint(0, 144, WIDTH, 146, [&](int x, int y) { return y == 144 ? 5 : (x % 3 ? 96 : 6); });
  const ramp flags = {3, 4, 11, 5, 12, 6, 13, 96};
  FLOOR(c, 146, [&](int x, int y, double t) {
    return int(SHADE(flags, 1 - SLAB_LIGHT(x, y, 146, t, 30, 31) - warmth(x, 100) * 0.05, x, y));
  });
  return c.take();
}

// ---- The bright garden ---------------------------------------------------------------------

const ramp LEAVES = {25, 248, 249, 250, 251, 252, 253, 254};

IndexedPicture GARDEN1() {
  canvas c;
  // The sky, pale at the horizon, with a few soft clouds high up.
  c.paint(0, 0, WIDTH, 110,
          [&](int x, int y) { return BAND(BLUE, 0.45 - y / 110.0 * 0.45, x, y, 0.5); });
  c.paint(0, 0, WIDTH, 60, [&](int x, int y) {
    const double n = FBM(x / 38.0, y / 14.0, 51) - (y > 40 ? (y - 40) / 40.0 : 0) -
                     (std::abs(x - 170) < 70 ? 0.06 : 0);
    if (n < 0.56) return -1;
    const double shade = FBM(x / 38.0 + 0.05, (y - 3) / 14.0, 51);  // lit from above left
    const double l = 0.3 + (shade - n) * 4 + (n - 0.56) * 2.5;
    return int(SHADE({64, 65, 66, 67, 80, 81}, 1 - l, x, y));
  });
  // Far hills, blue with distance, and nearer ones.
  auto ridge = [](double x, double base, double amp, int seed) {
    return base - amp * FBM(x / 60.0, 0.5, seed, 3) * 2;
  };
  c.paint(0, 60, WIDTH, 130, [&](int x, int y) {
    if (y < ridge(x, 100, 16, 61)) return -1;
    return int(BAND({81, 82, 128, 129}, (y - ridge(x, 100, 16, 61)) / 30.0 + 0.3, x, y, 0.5));
  });
  c.paint(0, 70, WIDTH, 140, [&](int x, int y) {
    const double top = ridge(x, 114, 9, 67);
    if (y < top) return -1;
    const double l = 0.55 - (y - top) / 40.0 + (y - top < 2 ? 0.15 : 0);
    return int(BAND({249, 250, 251, 252, 253}, 1 - l, x, y, 0.5));
  });
  // A distant hedge row and a line of round trees along the far edge of the lawn.
  for (int i = 0; i < 9; ++i) {
    const double x = 90 + i * 18 + RANDOM(i, 0, 71) * 8;
    CROWN(c, x, 108 + RANDOM(i, 1, 71) * 3, 9 + RANDOM(i, 2, 71) * 3, {25, 26, 27, 28, 254}, 73 + i,
          -0.1);
  }
  // The lawn, lighter near the viewer.
  c.paint(0, 112, WIDTH, 146, [&](int x, int y) {
    if (c.get(x, y) >= 24 && c.get(x, y) <= 28 && y < 118) return -1;  // the trees' feet
    double l = 0.3 + (y - 112) / 34.0 * 0.3 + (RANDOM(x / 2, y, 75) - 0.5) * 0.12;
    if ((x * 7 + y * 3) % 13 == 0 && RANDOM(x, y, 77) > 0.5) l += 0.2;  // blades of grass
    return int(SHADE(GRASS, 1 - l, x, y));
  });
  // The pond: a sunken oval rimmed with stone, the water dark below a pale sky reflection, with
  // ripples in the water range drifting across it.
  const double px = 200, py = 131, prx = 74, pry = 11;
  auto in_pond = [&](double x, double y, double grow) {
    const double dx = (x + 0.5 - px) / (prx + grow), dy = (y + 0.5 - py) / (pry + grow * 0.4);
    return dx * dx + dy * dy <= 1;
  };
  c.paint(int(px - prx) - 6, int(py - pry) - 4, int(px + prx) + 7, int(py + pry) + 4,
          [&](int x, int y) {
            if (in_pond(x, y, 0)) {
              const double dy = (y + 0.5 - py) / pry;  // -1 far edge, 1 near edge
              const int phase = int(
                  std::floor(x * 0.18 + std::sin(y * 1.7) * 3 + NOISE(x * 0.05, y * 0.5, 81) * 6));
              const bool ripple = (y % 3 == 1) && RANDOM(x / 6, y, 83) > 0.35;
              if (ripple) return int(WATER(phase));
              return int(SHADE({82, 83, 84, 85, 86}, 0.25 + (dy + 1) * 0.3, x, y));
            }
            if (!in_pond(x, y, 5)) return -1;
            // The rim stones, lit from the top left, their joints radial.
            const double a = std::atan2((y + 0.5 - py) * prx / pry, x + 0.5 - px);
            const int stone = int(std::floor((a + PI) / (2 * PI) * 40));
            const double fa = (a + PI) / (2 * PI) * 40 - stone;
            double l = 0.55 + (RANDOM(stone, 0, 85) - 0.5) * 0.2 - std::sin(a) * 0.2;
            if (fa < 0.12) l -= 0.35;
            if (!in_pond(x, y + 1, 5)) l -= 0.2;
            return int(SHADE(STONE, 1 - l, x, y));
          });
  // Lily pads with a flower.
  for (int i = 0; i < 5; ++i) {
    const double lx = px - 50 + i * 24 + RANDOM(i, 0, 87) * 10, ly = py - 4 + RANDOM(i, 1, 87) * 8;
    c.disc(
        lx, ly, 4,
        [&](int x, int y, double dx, double dy) {
          if (std::abs(dy) < 0.2 && dx > 0.2) return -1;  // the notch
          return int(SHADE(GRASS, 1 - SPHERE_LIGHT(dx, dy) * 0.7, x, y));
        },
        0.7);
    if (i % 2 == 0) {
      c.put(int(lx) - 1, int(ly) - 1, 108);
      c.put(int(lx), int(ly) - 2, 64);
      c.put(int(lx), int(ly) - 1, 109);
    }
  }
  // A heap of rocks at the pond's left end, a spring pouring from a cleft at its top.
  const double rocks[][3] = {{118, 116, 13}, {150, 112, 11}, {133, 104, 10},
                             {104, 127, 10}, {160, 123, 8},  {126, 129, 9}};
  for (int i = 0; i < 6; ++i)
    ROCK(c, rocks[i][0], rocks[i][1], rocks[i][2] * 1.1, STONE, 89 + i,
         [&](int x, int y) { return in_pond(x, y, 0); });
  const double fall = 139;
  c.paint(int(fall) - 7, 100, int(fall) + 8, 134, [&](int x, int y) {
    // The fall: streaks whose index rises downwards, spreading into foam at the foot.
    const double half = 2.5 + (y - 102) * 0.03 + std::max(0.0, (y - 122) / 6.0) * 2.5;
    const double dx = x + 0.5 - fall;
    if (std::abs(dx) > half || in_pond(x, y - 3, 0)) return -1;
    if (y < 102) return -1;
    if (y < 104) return std::abs(dx) < half - 1 ? int(INK) : -1;  // the cleft
    return int(WATER(int(std::floor(y * 0.6 + RANDOM(int(std::floor(dx * 1.4 + 9)), 0, 91) * 16))));
  });
  for (int i = 0; i < 16; ++i) {  // spray round its foot
    const double a = RANDOM(i, 0, 93) * PI, r = 5 + RANDOM(i, 1, 93) * 7;
    c.put(int(fall + std::cos(a) * r), int(127 - std::sin(a) * r * 0.5), WATER(8 + i % 3));
  }
  // A big tree on the left, a smaller one on the right.
  TRUNK(c, 34, 40, 146, 5, BROWN, 93);
  CROWN(c, 30, 36, 44, LEAVES, 95);
  CROWN(c, 58, 62, 24, LEAVES, 96);
  TRUNK(c, 292, 56, 146, 4, BROWN, 97);
  CROWN(c, 294, 48, 34, LEAVES, 98);
  // Bushes with flowers at the feet of the trees, and a bed of flowers by the path.
  BUSH(c, 24, 146, 50, {24, 25, 26, 27, 28}, 101);
  BUSH(c, 78, 146, 34, {24, 25, 26, 27, 28}, 102);
  BUSH(c, 300, 146, 44, {24, 25, 26, 27, 28}, 103);
  auto on_bush = [&](int x, int y) {
    const uint8_t u = c.get(x, y);
    return u >= 24 && u <= 26;
  };
  FLOWERS(c, 0, 120, 100, 146, 160, RED, 105, on_bush);
  FLOWERS(c, 0, 120, 100, 146, 90, YELLOW, 106, on_bush);
  FLOWERS(c, 270, 120, 320, 146, 120, {108, 108, 109, 110, 111}, 107, on_bush);
  // The gravel path in front, the floor.
  FLOOR(c, 146, [&](int x, int y, double t) {
    double l = 0.5 + t * 0.2 + (RANDOM(x, y, 109) - 0.5) * 0.3;
    if (y == 146)
      l -= 0.4;
    else if (y == 147)
      l -= 0.15;
    return int(SHADE(BROWN, 1 - l, x, y));
  });
  return c.take();
}

// A paper lantern hanging at (x, y): a glowing round body in the fire range, pulsing from its
// heart outwards, with dark caps; `phase` keeps neighbours out of step.
void LANTERN(canvas& c, double x, double y, double r, int phase) {
  c.disc(
      x, y, r,
      [&](int px, int py, double dx, double dy) {
        const double rr = std::sqrt(dx * dx + dy * dy);
        if (std::abs(dy) > 0.8) return int(INK);
        if (rr > 0.85) return int(RED[6]);
        if (std::abs(dx) > 0.45 && std::abs(dx) < 0.6) return int(RED[5]);  // the ribs
        return int(FIRE(phase - int(rr * 3.5 + RANDOM(px, py, phase) * 2)));
      },
      1.15);
  c.fill(int(x) - 1, int(y - r * 0.96 / ASPECT) - 1, int(x) + 2, int(y - r * 0.96 / ASPECT), INK);
}

// A stone lantern standing on the ground at x: a plinth, a post, a fire box with a glowing
// window, and a peaked cap.
void STONE_LANTERN(canvas& c, int x, int ground, const ramp& stone, double level, int phase) {
  auto block = [&](int x0, int y0, int x1, int y1) {
    c.paint(x0, y0, x1, y1, [&](int px, int py) {
      double l =
          level + (px == x0 ? 0.15 : 0) - (px == x1 - 1 ? 0.2 : 0) - (py == y1 - 1 ? 0.15 : 0);
      l += (RANDOM(px, py, 131) - 0.5) * 0.1;
      return int(SHADE(stone, 1 - l, px, py));
    });
  };
  block(x - 9, ground - 5, x + 10, ground);       // the plinth
  block(x - 3, ground - 24, x + 4, ground - 5);   // the post
  block(x - 8, ground - 27, x + 9, ground - 24);  // the platform
  block(x - 6, ground - 40, x + 7, ground - 27);  // the fire box
  c.paint(x - 4, ground - 38, x + 5, ground - 29, [&](int px, int py) {
    const double d = std::hypot(px + 0.5 - x, (py + 0.5 - (ground - 33.5)) * ASPECT);
    return int(FIRE(phase - int(d * 0.5) - (ground - py) / 2 + int(RANDOM(px, py, 133) * 2)));
  });
  c.fill(x, ground - 38, x + 1, ground - 29, INK);                         // the window's bars
  c.paint(x - 13, ground - 48, x + 14, ground - 40, [&](int px, int py) {  // the cap
    const double u = (py - (ground - 48)) / 8.0;
    const double half = 3 + u * 10 + (py == ground - 41 ? 1 : 0);
    if (std::abs(px + 0.5 - x) > half) return -1;
    double l = level + 0.1 - (px - x) * 0.02 - (py == ground - 41 ? 0.3 : 0);
    return int(SHADE(stone, 1 - l, px, py));
  });
  c.fill(x - 1, ground - 51, x + 2, ground - 48, stone[stone.size() / 2]);
}

// ---- The garden at dusk ---------------------------------------------------------------------

IndexedPicture GARDEN2() {
  canvas c;
  // The sky: night blue overhead through violet to a warm glow on the horizon.
  const ramp dusk = {72, 73, 74, 75, 136, 137, 138, 139, 140, 141, 131, 132, 133};
  c.paint(0, 0, WIDTH, 120,
          [&](int x, int y) { return BAND(dusk, 1 - std::pow(y / 118.0, 1.25), x, y, 0.6); });
  // The sun, low and large, half sunk behind the hills.
  const double sx = 206, sy = 104;
  c.disc(sx, sy, 30, [&](int x, int y, double dx, double dy) {
    const double rr = std::sqrt(dx * dx + dy * dy);
    if (rr < 0.62) return int(SHADE({101, 102, 72, 73}, rr / 0.62 * 0.6, x, y));
    return rr * 1.2 - 0.62 > BAYER(x, y) * 0.8 + 0.35 ? -1 : int(73);
  });
  // Long streaks of cloud, dark violet, lit from below by the sun.
  c.paint(0, 10, WIDTH, 96, [&](int x, int y) {
    const double n = FBM(x / 70.0, y / 5.0, 141, 3) - 0.2 * std::abs(y - 60) / 40.0;
    if (n < 0.62) return -1;
    const double below = FBM(x / 70.0, (y + 1.5) / 5.0, 141, 3);
    const double glow = std::exp(-std::pow((x - sx) / 90.0, 2));
    const uint8_t under = c.get(x, y);
    if (below < n - 0.02 && glow > 0.3) return int(SHADE({74, 75, 136, 137}, 1 - glow, x, y));
    // Elsewhere a cloud is a shade darker than the sky behind it.
    const auto at = std::find(dusk.begin(), dusk.end(), under);
    return at + 1 < dusk.end() ? int(*(at + 1)) : int(under);
  });
  // Hills, violet with distance, then a dark wooded ridge.
  auto ridge = [](double x, double base, double amp, int seed) {
    return base - amp * FBM(x / 55.0, 0.5, seed, 3) * 2;
  };
  c.paint(0, 70, WIDTH, 130, [&](int x, int y) {
    const double top = ridge(x, 108, 12, 143);
    if (y < top) return -1;
    return int(SHADE({139, 140, 141}, (y - top) / 12.0, x, y));
  });
  c.paint(0, 80, WIDTH, 140, [&](int x, int y) {
    const double top = ridge(x, 118, 7, 147) - (NOISE(x / 4.0, 0, 149) > 0.6 ? 3 : 0);
    if (y < top) return -1;
    return int(SHADE({141, 142, 143}, (y - top) / 10.0, x, y));
  });
  // Cypresses and round trees in silhouette, a rim of evening light on their sunward sides.
  auto silhouette = [&](double cx, double top, double bottom, double w, bool pointed, int seed) {
    c.paint(int(cx - w) - 2, int(top), int(cx + w) + 3, int(bottom), [&](int x, int y) {
      const double u = (y - top) / (bottom - top);
      const double half =
          pointed ? w * std::sqrt(std::sin(PI * std::min(1.0, u * 1.1))) * (u < 0.9 ? 1 : 0.4)
                  : w * std::sqrt(std::max(0.0, 1 - std::pow(u * 2 - 1, 2)));
      const double jag = (NOISE(y / 2.0, x > cx ? 1 : 2, seed) - 0.5) * 2.5;
      const double dx = x + 0.5 - cx;
      if (std::abs(dx) > half + jag) return -1;
      const bool rim = dx > half + jag - 1.5 && x < sx;
      const bool rim2 = dx > 0 && dx > half + jag - 1.5 && x < sx + 40;
      return int(rim || rim2 ? 141 : (RANDOM(x, y, seed) > 0.8 ? 142 : 143));
    });
  };
  silhouette(88, 70, 132, 8, true, 151);
  silhouette(104, 82, 132, 6, true, 152);
  silhouette(246, 76, 132, 7, true, 153);
  silhouette(262, 88, 132, 6, true, 154);
  // A balustrade across the garden: rail, balusters and a coping, dark against the glow.
  c.paint(0, 118, WIDTH, 141, [&](int x, int y) {
    if (y < 121) return int(y == 118 ? 139 : 142);  // the rail, its top edge catching light
    if (y > 137) return int(y == 138 ? 141 : 143);  // the plinth
    const int k = x % 10;
    const double u = (y - 121) / 16.0;
    const double half = 1.6 + std::sin(u * PI) * 1.6 - (u > 0.45 && u < 0.55 ? 0.8 : 0);
    if (std::abs(k - 4.5) > half) return -1;
    return int(k - 4.5 < -half + 1 ? 141 : 143);
  });
  // Trees framing the scene, nearly black, with lanterns hung along their branches.
  const ramp dark_leaves = {140, 141, 142, 143, 96};
  TRUNK(c, 22, 30, 146, 5, {11, 12, 13, 14, 15, 96}, 161);
  CROWN(c, 24, 24, 46, dark_leaves, 162, -0.25);
  CROWN(c, 62, 34, 20, dark_leaves, 163, -0.25);
  TRUNK(c, 302, 40, 146, 4, {11, 12, 13, 14, 15, 96}, 164);
  CROWN(c, 300, 30, 38, dark_leaves, 165, -0.25);
  // A string of lanterns from each tree.
  auto string_of = [&](double x0, double y0, double x1, double y1, int n, int seed) {
    const double sag = 10;
    for (double t = 0; t <= 1; t += 0.004) {
      c.put(int(x0 + (x1 - x0) * t), int(y0 + (y1 - y0) * t + sag * std::sin(PI * t)), INK);
    }
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / (n + 1);
      const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t + sag * std::sin(PI * t);
      c.fill(int(x), int(y), int(x) + 1, int(y) + 3, INK);
      LANTERN(c, x + 0.5, y + 6.5, 3.5, seed + i * 4);
    }
  };
  string_of(40, 50, 112, 40, 3, 0);
  string_of(286, 52, 218, 42, 3, 2);
  // Stone lanterns standing on the lawn.
  STONE_LANTERN(c, 58, 146, {137, 138, 139, 140, 141, 142, 143}, 0.45, 0);
  STONE_LANTERN(c, 268, 146, {137, 138, 139, 140, 141, 142, 143}, 0.45, 4);
  // Low bushes along the foot of the balustrade, in shadow.
  BUSH(c, 30, 146, 40, dark_leaves, 171, -0.1);
  BUSH(c, 292, 146, 40, dark_leaves, 172, -0.1);
  // The lawn, dark, and the path in front.
  c.paint(0, 141, WIDTH, 146, [&](int x, int y) {
    if (c.get(x, y) != 0) return -1;
    return int(SHADE({28, 254, 255, 96}, 0.35 + (RANDOM(x, y, 173) - 0.5) * 0.5, x, y));
  });
  FLOOR(c, 146, [&](int x, int y, double t) {
    double l = 0.45 + t * 0.25 + (RANDOM(x, y, 175) - 0.5) * 0.3;
    l += std::exp(-std::pow((x - sx) / 90.0, 2)) * 0.15;  // the path catches the sunset
    if (y == 146)
      l -= 0.4;
    else if (y == 147)
      l -= 0.15;
    return int(SHADE({74, 75, 11, 12, 13, 14, 15}, 1 - l, x, y));
  });
  return c.take();
}

// ---- The garden at night --------------------------------------------------------------------

IndexedPicture GARDEN3() {
  canvas c;
  c.paint(0, 0, WIDTH, 130, [&](int x, int y) {
    return BAND({130, 131, 132, 133, 134, 135}, 1 - y / 125.0 * 0.75, x, y, 0.6);
  });
  // The moon with a faint halo.
  const double mx = 66, my = 30, mr = 15;
  c.disc(mx, my, mr * 2.2, [&](int x, int y, double dx, double dy) {
    const double s = 1 - std::sqrt(dx * dx + dy * dy);
    const uint8_t under = c.get(x, y);
    return s * 1.6 > BAYER(x, y) && under > 128 && under <= 135 ? int(under - 1) : -1;
  });
  c.disc(mx, my, mr, [&](int x, int y, double dx, double dy) {
    double l = SPHERE_LIGHT(dx * 0.7, dy * 0.7) * 0.9 + 0.15;
    const double craters[][3] = {
        {-0.3, -0.2, 0.22}, {0.25, 0.3, 0.18}, {0.1, -0.45, 0.12}, {-0.35, 0.4, 0.14}};
    for (const auto& k : craters) {
      const double cd = std::hypot(dx - k[0], dy - k[1]);
      if (cd < k[2]) l -= cd < k[2] * 0.7 ? 0.18 : -0.06;
    }
    return int(SHADE({64, 65, 66, 67, 68, 69}, 1 - l, x, y));
  });
  STARS(c, 110, 110, 181, [&](int x, int y) {
    return std::hypot(x - mx, (y - my) * ASPECT) > mr * 2.4 && c.get(x, y) >= 128;
  });
  // Dark hills and a hedge row.
  c.paint(0, 80, WIDTH, 140, [&](int x, int y) {
    const double top = 112 - 14 * FBM(x / 60.0, 0.5, 183, 3) * 2;
    if (y < top) return -1;
    return int(y < top + 1 ? 133 : 135);
  });
  c.paint(0, 100, WIDTH, 146, [&](int x, int y) {
    const double top = 122 - 4 * NOISE(x / 9.0, 0.5, 185) - 2 * NOISE(x / 3.0, 0.5, 186);
    if (y < top) return -1;
    return int(y < top + 1.5 ? 254 : (RANDOM(x, y, 187) > 0.85 ? 255 : 96));
  });
  // A weeping willow on the right: a dome of hanging fronds, lit on the moon's side.
  TRUNK(c, 286, 44, 146, 5, {13, 14, 15, 96}, 189);
  c.paint(220, 10, WIDTH, 146, [&](int x, int y) {
    const double cx = 284, top = 16;
    const double dx = (x + 0.5 - cx) / 58;
    const double bottom = 124 - std::pow(std::abs(dx), 2) * 40 + NOISE(x / 2.0, 0, 191) * 14;
    const double crown = top + std::pow(std::abs(dx), 1.6) * 34;
    if (y < crown || y > bottom || std::abs(dx) > 1) return -1;
    const double frond = NOISE(x / 2.0, y / 40.0, 193);
    if (frond < 0.3 && y > crown + 14) return -1;  // gaps between the fronds
    double l = 0.3 + (0.5 - dx * 0.5) * 0.4 * (1 - (y - top) / 130.0) + (frond - 0.5) * 0.35;
    if (y < crown + 2) l += 0.15;  // moonlight on the crown
    if (x % 2 == 1) l -= 0.12;     // the fronds' strands
    return int(SHADE({131, 132, 254, 133, 255, 134, 96}, 1 - l, x, y));
  });
  // Giant mushrooms on the left, their caps spotted with glowing patches, gills glowing cyan.
  auto mushroom = [&](double x, double ground, double h, double r, int phase) {
    c.paint(int(x) - 4, int(ground - h), int(x) + 5, int(ground), [&](int px, int py) {
      const double dx = px + 0.5 - x;
      const double half = 2.2 + (ground - py) / h * 0.6 + std::max(0.0, (py - ground + 5)) * 0.4;
      if (std::abs(dx) > half) return -1;
      return int(
          SHADE({69, 70, 71, 97, 96}, 0.2 + dx / half * 0.3 + (py - ground + h) / h * 0.3, px, py));
    });
    const double cy = ground - h, ry = r / ASPECT * 0.7;
    c.paint(int(x - r) - 1, int(cy - ry) - 1, int(x + r) + 2, int(cy) + 3, [&](int px, int py) {
      const double dx = (px + 0.5 - x) / r, dy = (py + 0.5 - cy) / ry;
      if (dy > 0) {  // the gills under the rim
        if (dy > 0.35 || std::abs(dx) > 0.95 - dy) return -1;
        return int(SHADE(CYAN, 0.5 + dy + std::abs(dx) * 0.3, px, py));
      }
      if (dx * dx + dy * dy > 1) return -1;
      const double l = 0.7 - (dx + 0.4) * (dx + 0.4) * 0.5 - (dy + 0.7) * (dy + 0.7) * 0.4 +
                       (RANDOM(px, py, 197) - 0.5) * 0.15;
      return int(SHADE(PURPLE, 1 - l, px, py));
    });
    // Round spots glowing in the fire range, each pulsing from its middle.
    for (int i = 0; i < 7; ++i) {
      const double a = -PI * (0.1 + 0.8 * RANDOM(i, 0, phase + 195));
      const double d = 0.3 + 0.55 * RANDOM(i, 1, phase + 195);
      const double sx = x + std::cos(a) * d * r, sy = cy + std::sin(a) * d * ry;
      c.disc(sx, sy, std::max(1.5, r * 0.12), [&](int px, int py, double ddx, double ddy) {
        if (px < x - r || std::pow((px + 0.5 - x) / r, 2) + std::pow((py + 0.5 - cy) / ry, 2) > 0.8)
          return -1;
        return int(FIRE(phase + i * 2 - int(std::sqrt(ddx * ddx + ddy * ddy) * 3)));
      });
    }
  };
  mushroom(38, 146, 30, 26, 0);
  mushroom(74, 146, 16, 14, 3);
  mushroom(10, 146, 12, 10, 6);
  // Glowing bulbs on tall stems before the willow.
  const double bulbs[][3] = {{250, 96, 0}, {238, 108, 2}, {258, 114, 5}, {226, 120, 7}};
  for (const auto& b : bulbs) {
    for (int y = int(b[1]) + 3; y < 146; ++y)
      c.put(int(b[0] + std::sin(y * 0.15 + b[2]) * 1.5), y, y % 7 == 0 ? 253 : 254);
    c.disc(b[0], b[1], 3, [&](int px, int py, double dx, double dy) {
      return int(FIRE(int(b[2]) - int(std::sqrt(dx * dx + dy * dy) * 3 + RANDOM(px, py, 199) * 2)));
    });
  }
  // Fireflies drifting, mostly near the plants, each on its own beat.
  for (int i = 0; i < 46; ++i) {
    const bool left = i % 2 == 0;
    const int x = left ? int(RANDOM(i, 0, 201) * 120) : 200 + int(RANDOM(i, 0, 201) * 120);
    const int y = 50 + int(RANDOM(i, 1, 201) * 90);
    if (c.get(x, y) >= 176 && c.get(x, y) <= 184) continue;
    c.put(x, y, FIRE(i * 5));
  }
  for (int i = 0; i < 6; ++i)  // and a few strays over the middle
    c.put(120 + int(RANDOM(i, 0, 203) * 80), 40 + int(RANDOM(i, 1, 203) * 60), FIRE(i * 3));
  // The path: dark flagstones in the moonlight.
  FLOOR(c, 146, [&](int x, int y, double t) {
    return int(SHADE({129, 130, 131, 132, 133, 134, 96},
                     1 - SLAB_LIGHT(x, y, 146, t, 26, 205) + 0.1, x, y));
  });
  return c.take();
}

// A brazier standing on the ground at x: an iron bowl on a pedestal, three flames in the fire
// range rising from its coals.
void BRAZIER(canvas& c, double x, int ground, double size, int seed) {
  const int bowl = int(ground - size * 2.2);
  // The pedestal: a column with a foot, dark iron lit on its left.
  c.paint(int(x - size * 0.6) - 1, bowl, int(x + size * 0.6) + 2, ground, [&](int px, int py) {
    const double u = double(py - bowl) / (ground - bowl);
    const double half = size * (u > 0.85 ? 0.6 : 0.25 + 0.1 * std::sin(u * 9));
    const double dx = px + 0.5 - x;
    if (std::abs(dx) > half) return -1;
    return int(SHADE({3, 4, 5, 6, 96}, 0.3 + dx / half * 0.35 + u * 0.2, px, py));
  });
  // The bowl: a half ellipse, its rim a lit band.
  c.paint(int(x - size) - 1, bowl - 4, int(x + size) + 2, bowl + int(size * 0.6) + 1,
          [&](int px, int py) {
            const double dx = (px + 0.5 - x) / size, dy = (py + 0.5 - bowl) / (size * 0.6);
            if (py < bowl - 2 || std::abs(dx) > 1) return -1;
            if (py < bowl) return std::abs(dx) > 0.97 ? -1 : int(py == bowl - 2 ? 3 : 5);
            if (dx * dx + dy * dy > 1) return -1;
            return int(SHADE({3, 4, 5, 6, 96}, 0.25 + dx * 0.3 + dy * 0.4, px, py));
          });
  // The coals and the fire.
  c.fill(int(x - size) + 1, bowl - 3, int(x + size), bowl - 2, 182);
  FLAME(c, x - size * 0.35, bowl - 2, size * 0.45, size * 2.0, seed + 1);
  FLAME(c, x + size * 0.4, bowl - 2, size * 0.4, size * 1.7, seed + 5);
  FLAME(c, x, bowl - 2, size * 0.65, size * 2.8, seed);
}

// Light thrown round (x, y), radius r: a pixel found at entry i of `from` becomes entry
// i - steps of `to` (a ramp of the same length, e.g. the warm browns for grey stone), the steps
// most at the middle and dithered out towards the edge.
void LIGHTEN(canvas& c, double x, double y, double r, const ramp& from, const ramp& to,
             double strength = 1.0) {
  c.disc(x, y, r, [&](int px, int py, double dx, double dy) {
    const double s = (1 - std::sqrt(dx * dx + dy * dy)) * strength * 2.5;
    if (s < BAYER(px + 1, py + 2) * 0.6) return -1;
    const long steps = long(s) + (s - int(s) > BAYER(px, py) ? 1 : 0);
    const auto at = std::find(from.begin(), from.end(), c.get(px, py));
    if (at == from.end()) return -1;
    return int(to[size_t(std::max(0L, long(at - from.begin()) - steps))]);
  });
}

// Merlons along a wall top at row y: teeth w wide with gaps g between.
bool MERLON(int x, int y, int top, int w, int g, int offset = 0) {
  return y >= top + 6 || WRAP(x - offset, w + g) < w;
}

// ---- The castle gate ------------------------------------------------------------------------

IndexedPicture GATE1() {
  canvas c;
  c.paint(0, 0, WIDTH, 120, [&](int x, int y) {
    return BAND({129, 130, 131, 132, 133}, 1 - y / 110.0, x, y, 0.6);
  });
  STARS(c, 60, 40, 211, [&](int, int) { return true; });
  // A few dark clouds drifting across the twilight.
  c.paint(0, 0, WIDTH, 60, [&](int x, int y) {
    const double n = FBM(x / 50.0, y / 9.0, 213, 3);
    if (n < 0.6) return -1;
    return int(n > 0.66 && FBM(x / 50.0, (y - 2) / 9.0, 213, 3) < n - 0.02 ? 130 : 134);
  });
  const ramp stone = {2, 3, 4, 5, 6, 96};
  auto night = [](int x, int y) {
    return 0.2 + (y / 155.0) * 0.08 - std::pow(std::abs(x - 160) / 160.0, 2) * 0.08;
  };
  // The curtain wall, crenellated, across the whole width.
  c.paint(0, 44, WIDTH, 146, [&](int x, int y) { return MERLON(x, y, 44, 9, 6) ? 0 : -1; });
  {
    canvas wall;
    BLOCKS(wall, 0, 44, WIDTH, 146, 16, 8, stone, night, 215, 0.05, 0.3);
    c.paint(0, 44, WIDTH, 146, [&](int x, int y) {
      if (!MERLON(x, y, 44, 9, 6)) return -1;
      if (y == 50 && !MERLON(x, 44, 44, 9, 6)) return 3;  // the walk's lit edge between teeth
      return int(wall.get(x, y));
    });
  }
  // The gatehouse: two round towers with pointed roofs and a gate between them.
  const double towers[] = {112, 208};
  for (double tx : towers) {
    const double half = 22;
    // The drum of the tower, round: lit on its left, dark on its right.
    c.paint(int(tx - half), 22, int(tx + half) + 1, 146, [&](int x, int y) {
      const double u = (x + 0.5 - tx) / half;
      if (std::abs(u) > 1) return -1;
      if (y < 28 && !MERLON(x, y, 22, 6, 4, int(tx) + 3)) return -1;
      const double course = (y - 22) / 8, ty = (y - 22) % 8;
      const int col = int(std::floor((std::asin(u) / PI * 8) + (int(course) % 2) * 0.5));
      double l = 0.3 - u * 0.2 - u * u * 0.12 + (RANDOM(col, int(course), 217) - 0.5) * 0.1;
      if (ty == 7)
        l -= 0.3;
      else if (ty == 0)
        l += 0.1;
      const double fu = std::asin(u) / PI * 8 + (int(course) % 2) * 0.5 - col;
      if (fu < 0.06) l -= 0.3;
      l += (FBM(x * 0.4, y * 0.4, 219, 2) - 0.5) * 0.1;
      return int(SHADE(stone, 1 - l, x, y));
    });
    // A corbelled parapet under the merlons.
    c.paint(int(tx - half) - 2, 28, int(tx + half) + 3, 33, [&](int x, int y) {
      if (y == 32 && x % 4 != 1) return -1;
      return int(y == 28 ? 3 : y == 32 ? 96 : (x < tx ? 4 : 5));
    });
    // A pointed roof of dark red slates above, behind the merlons.
    c.paint(int(tx - half) + 2, 0, int(tx + half) - 1, 26, [&](int x, int y) {
      const double u = (x + 0.5 - tx) / (half - 3);
      const double top = 0 + std::abs(u) * 22;
      if (y < top || std::abs(u) > 1 || y > 23) return -1;
      double l =
          0.55 - u * 0.35 + ((y % 3 == 0) ? -0.2 : 0) + (RANDOM(x / 3, y / 3, 221) - 0.5) * 0.1;
      return int(SHADE({116, 117, 118, 119, 15, 96}, 1 - l, x, y));
    });
    c.line(tx, -1, tx, 3, 97);
    // Arrow slits glowing with the fire inside.
    for (int k = 0; k < 2; ++k) {
      const int sy = 48 + k * 36, sx = int(tx) - 1;
      c.paint(sx - 1, sy - 1, sx + 3, sy + 13, [&](int x, int y) {
        if (x == sx - 1 || x == sx + 2 || y == sy - 1) return int(96);
        if (y == sy + 12) return int(3);
        return int(FIRE(-y / 2 + k * 3 + x));
      });
    }
  }
  // The gate: a round-headed arch between the towers, the portcullis half raised over a dark
  // passage.
  const double gx = 160, spring = 96, ghalf = 26;
  c.paint(int(gx - ghalf), 50, int(gx + ghalf) + 1, 146, [&](int x, int y) {
    if (!IN_ARCH(x, y, gx, spring, ghalf)) return -1;
    // The passage, very dark.
    return int(SHADE({6, 96, 0}, 0.5 + (146 - y) / 60.0, x, y));
  });
  c.paint(int(gx - ghalf), 50, int(gx + ghalf) + 1, 118, [&](int x, int y) {
    if (!IN_ARCH(x, y, gx, spring, ghalf - 1)) return -1;
    const int dx = x - int(gx - ghalf);
    if (y > 112) return std::abs(dx % 8 - 4) < 1 && y < 117 ? int(97) : -1;  // the spikes
    if (dx % 8 == 4) return int(y % 2 ? 5 : 6);  // the bars, catching a little light
    if (y % 10 == 3) return int(6);
    return -1;
  });
  ARCH_RING(c, gx, spring, ghalf, 6, 146, stone, 0.42, 223);
  // Banners hanging on the wall, red with a gold ring.
  for (double bx : {36.0, 284.0}) {
    c.paint(int(bx) - 9, 56, int(bx) + 10, 100, [&](int x, int y) {
      const double dx = x + 0.5 - bx;
      const double bottom = 96 - std::abs(dx) * 0.5;  // the swallow-tail
      if (y > (std::abs(dx) < 2 ? 92 : bottom)) return -1;
      if (y < 58) return int(y == 56 ? 12 : 13);  // the pole
      if (std::abs(dx) > 8) return -1;
      const double rr = std::hypot(dx, (y - 72) * ASPECT);
      if (rr > 4 && rr < 6) return int(SHADE(YELLOW, 0.3 + dx * 0.05 + (y - 72) * 0.02, x, y));
      double l = 0.5 - dx * 0.04 + std::sin(dx * 0.8) * 0.1 - (y - 58) * 0.004;
      return int(SHADE(RED, 1 - l, x, y));
    });
  }
  // Braziers before the wall, throwing their light on it.
  for (double bx : {66.0, 254.0}) {
    LIGHTEN(c, bx, 108, 44, stone, {9, 10, 11, 13, 14, 15}, 0.8);
    BRAZIER(c, bx, 146, 8, int(bx));
  }
  // The road before the gate: cobbles.
  FLOOR(c, 146, [&](int x, int y, double t) {
    const int row = (y - 146) / 3, cx = (x + row * 2) / 5;
    const int tx = (x + row * 2) % 5, ty = (y - 146) % 3;
    double l = 0.45 + t * 0.2 + (RANDOM(cx, row, 225) - 0.5) * 0.2;
    if (tx == 4 || ty == 2)
      l -= 0.3;
    else if (tx == 0 || ty == 0)
      l += 0.1;
    if (y == 146) l -= 0.35;
    l += std::max(0.0, 1 - std::abs(x - 66) / 30.0) * 0.15 +
         std::max(0.0, 1 - std::abs(x - 254) / 30.0) * 0.15;
    return int(SHADE({3, 4, 10, 5, 11, 6, 12, 96}, 1 - l, x, y));
  });
  return c.take();
}

// ---- The gate in a storm --------------------------------------------------------------------

IndexedPicture GATE2() {
  canvas c;
  // Storm clouds rolling over a dark sky, lit from within near the lightning.
  const double bolt_x = 262;
  const ramp cloud = {3, 4, 130, 5, 131, 6, 133, 134, 135};
  c.paint(0, 0, WIDTH, 130, [&](int x, int y) {
    const double n = FBM(x / 46.0, y / 20.0, 231, 5);
    const double lit = FBM(x / 46.0 - 0.06, (y - 3) / 20.0, 231, 5);  // the cloud above left
    const double flash = std::exp(-std::pow((x - bolt_x) / 60.0, 2) - std::pow((y - 30) / 50.0, 2));
    double l = 0.12 + (n - 0.4) * 0.6 + (lit - n) * 2.5 + flash * 0.3 - y / 130.0 * 0.1;
    return int(SHADE(cloud, 1 - l, x, y));
  });
  // The lightning: a forked bolt of white with a cyan glow.
  {
    std::vector<std::pair<double, double>> path;
    double x = bolt_x, y = 0;
    for (int i = 0; y < 92; ++i) {
      path.push_back({x, y});
      x += (RANDOM(i, 0, 233) - 0.5) * 14;
      y += 5 + RANDOM(i, 1, 233) * 6;
    }
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const auto [x0, y0] = path[i];
      const auto [x1, y1] = path[i + 1];
      c.line(x0 - 1, y0, x1 - 1, y1, 122);
      c.line(x0 + 1, y0, x1 + 1, y1, 124);
      c.line(x0, y0, x1, y1, 64);
      if (i == 4 || i == 8) {  // forks
        const double fx = x1 + (i == 4 ? -16 : 12), fy = y1 + 14;
        c.line(x1, y1, fx, fy, 121);
        c.line(fx, fy, fx + 4, fy + 8, 123);
      }
    }
  }
  // Rain: thin slanting streaks a shade lighter than what they fall across.
  for (int i = 0; i < 260; ++i) {
    const int x0 = int(RANDOM(i, 0, 235) * (WIDTH + 40)), y0 = int(RANDOM(i, 1, 235) * 150);
    const int len = 4 + int(RANDOM(i, 2, 235) * 5);
    for (int k = 0; k < len; ++k) {
      const int x = x0 - k / 2, y = y0 + k;
      const uint8_t under = c.get(x, y);
      const auto at = std::find(cloud.begin(), cloud.end(), under);
      if (at != cloud.end() && at != cloud.begin()) c.put(x, y, *(at - 1));
    }
  }
  // A dark hill the fortress stands on.
  c.paint(0, 100, WIDTH, 146, [&](int x, int y) {
    const double top = 122 - 8 * FBM(x / 40.0, 0.5, 237, 3);
    return y < top ? -1 : int(y < top + 1 ? 133 : 135);
  });
  // The fortress: a grim keep with a gate tower, its stone wet and dark, lit by the lightning
  // on the right-hand faces.
  const ramp stone = {4, 5, 130, 6, 131, 133, 134, 135, 96};
  auto wet = [&](int x, int y) {
    return 0.3 - std::abs(x - 160) / 160.0 * 0.1 + (y > 120 ? (y - 120) / 80.0 : 0) +
           0.05 * std::sin(x * 0.7 + y * 0.2);
  };
  // The curtain wall, lower here, broken at the left edge.
  c.paint(0, 66, WIDTH, 146, [&](int x, int y) {
    const double top = x < 40 ? 66 + (40 - x) * 0.8 + NOISE(x / 3.0, 0, 239) * 6 : 66;
    if (y < top || (y < 72 && x >= 40 && !MERLON(x, y, 66, 8, 6))) return -1;
    return 0;
  });
  {
    canvas wall;
    BLOCKS(wall, 0, 60, WIDTH, 146, 14, 7, stone, wet, 241, 0.06, 0.3);
    c.paint(0, 60, WIDTH, 146,
            [&](int x, int y) { return c.get(x, y) == 0 ? wall.get(x, y) : -1; });
  }
  // Two square towers with overhanging tops, and the gate between them.
  for (double tx : {118.0, 202.0}) {
    const int x0 = int(tx) - 18, x1 = int(tx) + 18;
    canvas tower;
    BLOCKS(
        tower, x0, 24, x1, 146, 12, 7, stone,
        [&](int x, int y) { return wet(x, y) + 0.08 - (x - x0) / 36.0 * 0.12; }, 243, 0.05, 0.3);
    c.paint(x0, 24, x1, 146, [&](int x, int y) {
      if (y < 30 && !MERLON(x, y, 24, 6, 4, x0 + 1)) return -1;
      if (x == x1 - 1) return int(96);
      return int(tower.get(x, y));
    });
    c.paint(x0 - 3, 30, x1 + 3, 36, [&](int x, int y) {  // the machicolations
      if (y > 33 && (x - x0) % 5 == 2) return int(0);
      return int(y == 30 ? 5 : y == 35 ? 135 : 133);
    });
    // Windows, glowing with the fire inside; shutters banging in the wind.
    for (int k = 0; k < 2; ++k) {
      const int wx = int(tx) - 4, wy = 46 + k * 28;
      c.paint(wx - 1, wy - 1, wx + 9, wy + 13, [&](int x, int y) {
        if (x == wx - 1 || x == wx + 8 || y == wy - 1 || y == wy + 12) return int(96);
        if (y < wy + 4 && !IN_ARCH(x, y, wx + 4, wy + 4, 4)) return int(96);
        if (x == wx + 4 - (k == 1 ? 1 : 0) || y == wy + 6)
          return int(96);  // the mullion and transom
        return int(FIRE(-(y - wy) / 2 + k * 4 + int(RANDOM(x, y, 245) * 2)));
      });
    }
  }
  const double gx = 160, spring = 102, ghalf = 20;
  c.paint(int(gx - ghalf) - 6, 60, int(gx + ghalf) + 7, 146, [&](int x, int y) {
    if (!IN_ARCH(x, y, gx, spring, ghalf)) return -1;
    // The doors, shut: heavy dark planks with iron studs.
    const double dx = x + 0.5 - gx;
    if (std::abs(dx) < 0.8) return int(96);
    const int plank = int(std::floor(dx / 5));
    double l =
        0.35 + (RANDOM(plank, 0, 247) - 0.5) * 0.1 + (NOISE(x * 0.9, y * 0.1, 249) - 0.5) * 0.2;
    if (WRAP(int(std::floor(dx)), 5) == 4) l -= 0.2;
    if ((y - 110) % 14 == 0 && WRAP(int(std::floor(dx)), 5) == 2) return int(4);
    return int(SHADE({12, 13, 14, 15, 96}, 1 - l, x, y));
  });
  ARCH_RING(c, gx, spring, ghalf, 6, 146, stone, 0.38, 251);
  // Torches either side of the gate, their flames in the fire range, torn by the wind.
  for (double tx : {128.0, 192.0}) {
    LIGHTEN(c, tx, 98, 22, stone, {9, 10, 10, 11, 11, 12, 13, 14, 15}, 0.7);
    c.fill(int(tx) - 1, 100, int(tx) + 2, 112, 13);
    c.fill(int(tx) + 1, 100, int(tx) + 2, 112, 15);
    c.fill(int(tx) - 3, 106, int(tx) + 4, 108, 4);
    c.fill(int(tx) - 3, 108, int(tx) + 4, 109, 96);
    FLAME(c, tx, 101, 4.5, 15, int(tx));
  }
  // The wet flagstones before the gate, a glint of sky in the puddles.
  FLOOR(c, 146, [&](int x, int y, double t) {
    double l = SLAB_LIGHT(x, y, 146, t, 24, 253) - 0.1;
    const double puddle = NOISE(x / 14.0, y / 2.0, 255);
    if (puddle > 0.62 && y > 147) l += 0.25;
    return int(SHADE({4, 5, 130, 6, 131, 133, 134, 96}, 1 - l, x, y));
  });
  return c.take();
}

// ---- The infernal gate ----------------------------------------------------------------------

IndexedPicture GATE3() {
  canvas c;
  // A sky of smoke, black above and glowing blood red low down, with drifting ash.
  const ramp smoke = {116, 117, 118, 119, 15, 143, 96, 0};
  c.paint(0, 0, WIDTH, 140, [&](int x, int y) {
    const double n = FBM(x / 40.0, y / 16.0, 261, 4);
    const double l = std::pow(y / 140.0, 1.6) * 0.75 + (n - 0.5) * 0.35;
    return int(BAND(smoke, 1 - l, x, y, 0.7));
  });
  for (int i = 0; i < 70; ++i)  // embers rising
    c.put(int(RANDOM(i, 0, 263) * WIDTH), int(RANDOM(i, 1, 263) * 120), FIRE(i * 2));
  // Jagged crags at both sides, lava pouring down their faces.
  auto crag = [&](int x0, int x1, bool left, int seed) {
    c.paint(x0, 0, x1, 146, [&](int x, int y) {
      const double u = left ? double(x - x0) / (x1 - x0) : double(x1 - 1 - x) / (x1 - x0);
      const double edge = 20 + std::pow(u, 1.5) * 110 + (NOISE(y / 6.0, 0.5, seed) - 0.5) * 16 +
                          (NOISE(y / 2.0, 1.5, seed) - 0.5) * 5;
      if (y < edge) return -1;
      const double face = FBM(x / 14.0, y / 5.0, seed + 1, 3);  // strata
      double l = 0.2 + (face - 0.5) * 0.3 + (1 - u) * 0.12 + y / 146.0 * 0.1;
      if (y < edge + 1.5) l += 0.3;  // a red rim where the glow catches the edge
      return int(SHADE({117, 118, 119, 15, 96, 0}, 1 - l, x, y));
    });
  };
  crag(0, 92, true, 265);
  crag(228, WIDTH, false, 267);
  // The falls: streams of lava whose index rises downwards, so the cycle runs them down.
  auto lava_fall = [&](double x, int y0, double w, int seed) {
    c.paint(int(x - w) - 3, y0, int(x + w) + 4, 146, [&](int px, int py) {
      const double cx = x + std::sin(py * 0.05 + seed) * 3;
      const double half =
          w * (0.8 + 0.3 * std::sin(py * 0.11 + seed)) + (py > 132 ? (py - 132) * 0.5 : 0);
      const double dx = px + 0.5 - cx;
      if (std::abs(dx) > half) return -1;
      if (std::abs(dx) > half - 1) return int(117);
      return int(FIRE(int(std::floor(py * 0.5 + RANDOM(int(dx + 9), 0, seed) * 9))));
    });
  };
  lava_fall(28, 60, 3.5, 269);
  lava_fall(58, 98, 2.5, 271);
  lava_fall(292, 66, 3.5, 273);
  // The gate: an arch of black rock with horns sweeping up from its crown and a skull for a
  // keystone; within it a vortex of fire turns slowly.
  const double gx = 160, spring = 92, ghalf = 32, eye = 104;
  c.paint(int(gx - ghalf), 20, int(gx + ghalf) + 1, 146, [&](int x, int y) {
    if (!IN_ARCH(x, y, gx, spring, ghalf)) return -1;
    const double dx = x + 0.5 - gx, dy = (y + 0.5 - eye) * ASPECT;
    const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    // Two thin spiral arms drawn in the fire range, their index rising outwards so the glow
    // flows out from the eye, in a dim red haze; the rest deep dark.
    const double arm = std::sin(a * 2 + r * 0.2);
    const double fade = std::max(0.0, 1 - r / 46.0);
    if (arm > 1 - 0.16 * fade && r > 3) return int(FIRE(-int(r * 0.3)));
    const double l = 0.05 + fade * 0.35 + std::max(0.0, arm) * fade * 0.2;
    return int(SHADE({117, 118, 119, 143, 96, 0}, 1 - l, x, y));
  });
  // The eye of the vortex.
  c.disc(gx, eye, 3, [&](int, int, double dx, double dy) {
    return int(FIRE(-int(std::sqrt(dx * dx + dy * dy) * 2)));
  });
  const ramp obsidian = {4, 5, 6, 143, 96, 0};
  ARCH_RING(c, gx, spring, ghalf, 9, 146, obsidian, 0.5, 275);
  // Horns, curving out and up from either side of the crown.
  for (int side : {-1, 1}) {
    for (double t = 0; t <= 1; t += 0.004) {
      const double x = gx + side * (14 + 36 * std::sin(t * PI * 0.55) + t * 10);
      const double y = 52 - t * 46 + t * t * 10;
      const double r = 7 * (1 - t) + 0.8;
      c.disc(x, y, r, [&](int px, int py, double dx, double dy) {
        double l = 0.5 - dx * 0.25 - dy * 0.25 - t * 0.1;
        if (int(t * 30) % 3 == 0) l -= 0.12;  // the horn's rings
        return int(SHADE({240, 241, 243, 245, 246, 247, 98}, 1 - l, px, py));
      });
    }
  }
  // The skull keystone.
  c.disc(
      gx, 46, 11,
      [&](int x, int y, double dx, double dy) {
        double l = SPHERE_LIGHT(dx, dy) * 0.9 + 0.05;
        if (std::abs(std::abs(dx) - 0.42) < 0.22 && std::abs(dy - 0.05) < 0.24) {
          return int(
              FIRE(int(std::hypot(std::abs(dx) - 0.42, dy) * 6) + (dx < 0 ? 0 : 4)));  // eyes
        }
        if (std::abs(dx) < 0.1 && dy > 0.3 && dy < 0.5) l = 0;  // the nose
        return int(SHADE({240, 241, 243, 245, 246, 247, 98}, 1 - l, x, y));
      },
      1.0);
  c.paint(int(gx) - 7, 52, int(gx) + 8, 59, [&](int x, int y) {  // the jaw and teeth
    const double dx = x + 0.5 - gx;
    if (std::abs(dx) > 7 - (y - 52) * 0.5) return -1;
    if (y == 54 || (y > 54 && x % 2 == 0)) return int(96);
    return int(SHADE({241, 243, 245, 246, 247}, 0.3 + dx * 0.05 + (y - 52) * 0.08, x, y));
  });
  // Pillars before the crags, each crowned with a fire bowl.
  for (double px : {104.0, 216.0}) {
    c.paint(int(px) - 6, 96, int(px) + 7, 146, [&](int x, int y) {
      const double dx = (x + 0.5 - px) / 6;
      if (std::abs(dx) > 1) return -1;
      double l = 0.45 - dx * 0.3 - std::abs(dx) * 0.1 + ((y - 96) % 12 == 0 ? -0.3 : 0);
      l += (FBM(x * 0.3, y * 0.3, 277, 2) - 0.5) * 0.15;
      return int(SHADE(obsidian, 1 - l, x, y));
    });
    BRAZIER(c, px, 100, 7, int(px) + 3);
  }
  // The floor: black rock cracked over the lava below, the cracks glowing.
  FLOOR(c, 146, [&](int x, int y, double t) {
    const double crack = std::abs(NOISE(x / 12.0, y / 3.0, 279) - 0.5);
    if (crack < 0.035 && y > 146) return int(FIRE(x / 6 - y));
    if (crack < 0.06 && y > 146) return int(117);
    double l = SLAB_LIGHT(x, y, 146, t, 36, 281) - 0.1;
    return int(SHADE({4, 5, 6, 143, 96}, 1 - l, x, y));
  });
  return c.take();
}

// ---- The boss's lair ------------------------------------------------------------------------

IndexedPicture LAIR() {
  canvas c;
  const ramp flesh = {139, 140, 141, 142, 119, 143, 96, 0};
  const ramp bone = {241, 242, 243, 244, 245, 246, 247, 98, 96};
  // The throat of the beast: ribbed rings of dark flesh closing on a black gullet far off.
  const double hx = 160, hy = 74;
  c.paint(0, 0, WIDTH, 146, [&](int x, int y) {
    const double dx = (x + 0.5 - hx) / 170.0, dy = (y + 0.5 - hy) * ASPECT / 110.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double wobble = FBM(x / 24.0, y / 24.0, 291, 3) - 0.5;
    // Rings crowd in towards the gullet, bent by the flesh's folds.
    const double depth = std::log(std::max(0.02, r)) * 2.6 + wobble * 1.2;
    const double ring = depth - std::floor(depth);
    double l = std::min(1.0, r * 1.1) * 0.32 + wobble * 0.2;
    if (ring < 0.2)
      l += 0.1 * std::min(1.0, r * 2);  // the lit crest of a ridge
    else if (ring > 0.7)
      l -= 0.1 * std::min(1.0, r * 2);  // the fold behind it
    return int(SHADE(flesh, 1 - l, x, y));
  });
  // Veins across the walls.
  for (int v = 0; v < 14; ++v) {
    double x = RANDOM(v, 0, 293) < 0.5 ? RANDOM(v, 1, 293) * 70 : 250 + RANDOM(v, 1, 293) * 70;
    double y = RANDOM(v, 2, 293) * 140;
    double a = RANDOM(v, 3, 293) * 2 * PI;
    for (int k = 0; k < 60; ++k) {
      a += (NOISE(k / 6.0, v, 295) - 0.5) * 0.6;
      x += std::cos(a);
      y += std::sin(a) / ASPECT;
      if (std::hypot((x - hx) / 170, (y - hy) * ASPECT / 110) < 0.3) break;
      c.put(int(x), int(y), k % 5 == 0 ? 117 : 118);
    }
  }
  // Ribs: great curved bones rising from the floor at each side and bending in overhead.
  auto rib = [&](double base_x, double lean, double thick, int seed) {
    for (double t = 0; t <= 1; t += 0.0025) {
      const double x = base_x + lean * (1 - std::cos(t * PI * 0.5)) * 90;
      const double y = 146 - std::sin(t * PI * 0.5) * 156;
      const double r = thick * (1 - t * 0.4);
      c.disc(x, y, r, [&](int px, int py, double dx, double dy) {
        double l =
            SPHERE_LIGHT(dx, dy * 0.4) * 0.75 - t * 0.25 + (RANDOM(px, py, seed) - 0.5) * 0.08;
        if (std::abs(dx) > 0.8) l -= 0.2;
        return int(SHADE(bone, 1 - l, px, py));
      });
    }
  };
  rib(10, 1.0, 8, 297);
  rib(306, -1.0, 8, 299);
  rib(54, 0.8, 6, 298);
  rib(262, -0.8, 6, 300);
  // Fangs hanging from the roof and rising from the floor at the sides, wet with green slime.
  auto fang = [&](double x, double root, double len, double w, bool down, int seed) {
    const int y0 = int(down ? root : root - len), y1 = int(down ? root + len : root);
    c.paint(int(x - w) - 1, y0, int(x + w) + 2, y1 + 1, [&](int px, int py) {
      const double u = down ? (py - root) / len : (root - py) / len;  // 0 root, 1 tip
      const double half = w * std::pow(1 - u, 0.8);
      const double dx = px + 0.5 - x - (down ? 1 : -1) * u * u * w * 0.5;
      if (std::abs(dx) > half || u < 0 || u > 1) return -1;
      if (std::abs(dx) > half - 1) return int(96);
      double l = 0.65 - dx / std::max(1.0, half) * 0.35 - u * 0.1;
      return int(SHADE(bone, 1 - l, px, py));
    });
    if (down && seed % 3 == 0)  // a drip of slime at the tip
      for (int k = 0; k < 3; ++k)
        c.put(int(x + w * 0.5), int(root + len) + k - 1, k == 2 ? 93 : 94);
  };
  const double upper[][3] = {{10, 30, 7},  {34, 22, 6},  {80, 14, 5},  {104, 9, 4}, {216, 9, 4},
                             {240, 14, 5}, {286, 22, 6}, {310, 30, 7}, {130, 5, 3}, {190, 5, 3}};
  for (int i = 0; i < 10; ++i) fang(upper[i][0], -1, upper[i][1], upper[i][2], true, i);
  const double lower[][3] = {{72, 18, 6}, {96, 10, 4}, {224, 10, 4}, {248, 18, 6}};
  for (int i = 0; i < 4; ++i) fang(lower[i][0], 146, lower[i][1], lower[i][2], false, i + 20);
  // Eyes watching from the folds: pairs of yellow slits, a few red.
  const double eyes[][3] = {{30, 86, 0},  {64, 52, 1},   {262, 60, 0}, {296, 98, 1},
                            {84, 112, 1}, {236, 118, 0}, {116, 30, 1}, {206, 36, 0}};
  for (const auto& e : eyes) {
    for (int side : {-1, 1}) {
      const int ex = int(e[0]) + side * 3, ey = int(e[1]);
      const ramp& iris = e[2] > 0 ? RED : YELLOW;
      c.put(ex - 1, ey, iris[3]);
      c.put(ex, ey, iris[1]);
      c.put(ex + 1, ey, iris[3]);
      c.put(ex, ey - 1, iris[5]);
      c.put(ex, ey + 1, iris[6]);
    }
  }
  // The floor: wet dark flesh, strewn at the sides with bones and a skull.
  FLOOR(c, 146, [&](int x, int y, double t) {
    double l = 0.25 + t * 0.25 + (FBM(x / 8.0, y / 2.0, 303, 2) - 0.5) * 0.3;
    if (y == 146) l -= 0.3;
    if (NOISE(x / 10.0, y / 3.0, 305) > 0.7 && y > 147) l += 0.2;  // a wet sheen
    return int(SHADE(flesh, 1 - l, x, y));
  });
  auto bone_at = [&](double x0, double y0, double x1, double y1) {
    const int n = int(std::hypot(x1 - x0, y1 - y0));
    for (int k = 0; k <= n; ++k) {
      const double t = double(k) / n;
      const int x = int(x0 + (x1 - x0) * t), y = int(y0 + (y1 - y0) * t);
      const bool knob = k < 2 || k > n - 2;
      c.put(x, y, 242);
      c.put(x, y + 1, 245);
      if (knob) {
        c.put(x, y - 1, 243);
        c.put(x + 1, y + 1, 246);
      }
    }
  };
  bone_at(20, 150, 34, 148);
  bone_at(40, 152, 50, 153);
  bone_at(276, 149, 292, 151);
  bone_at(300, 153, 310, 150);
  c.disc(60, 148, 4, [&](int x, int y, double dx, double dy) {
    if (std::abs(std::abs(dx) - 0.4) < 0.2 && std::abs(dy) < 0.3) return int(96);
    return int(SHADE(bone, 1 - SPHERE_LIGHT(dx, dy) * 0.8, x, y));
  });
  return c.take();
}

}  // namespace

void ADD_ROUND_PICTURES(generator_table& table) {
  table.pictures["dungeon"] = DUNGEON;
  table.pictures["garden1"] = GARDEN1;
  table.pictures["garden2"] = GARDEN2;
  table.pictures["garden3"] = GARDEN3;
  table.pictures["gate1"] = GATE1;
  table.pictures["gate2"] = GATE2;
  table.pictures["gate3"] = GATE3;
  table.pictures["lair"] = LAIR;
}
