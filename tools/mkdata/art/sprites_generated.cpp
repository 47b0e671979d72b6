// sprites_generated.cpp -- the sprites drawn by code: the balls, the explosions and the hit spark,
// the pod and the fireball, the shield, and the boss Grondo with his two arms.
// Owns their generators, the sizes chosen for them and the small renderer they share.
//
// Sizes, in pixels (the screen shows a pixel 1.2 times taller than wide):
// - Balls are drawn round on the screen, not round in pixels: each is w wide and w / 1.2 high,
//   big 32 x 27, medium 20 x 17, small 12 x 10, tiny 7 x 6. A big ball stands a little taller
//   than Tibbo; each size is about 0.6 of the one above, so the two halves of a split (set off
//   8 half-pixels either side of the middle) first overlap and then fly apart.
// - The explosion stands on the floor, 24 x 14, six cels once through: lower than the 18 rows
//   a jump climbs, so that it can be jumped over for the bonus.
// - The shield is put at the figure's x less half a pixel, so it reaches out to the right: it is
//   the width of the figure's box (Tibbo's cels, 18 x 24) and 2 more, and as tall as the box,
//   20 x 24, a rounded bubble hugging him. It drifts half a pixel a frame between half a pixel
//   above his box and half a pixel below the box's bottom, so a cel no taller than his keeps its
//   bottom row above the floor line (a taller one hangs into the status bar and shuttles there).
//   Its top row stays empty: a shot starts with its bottom edge one row above the figure's top
//   and must not touch it.
// - The boss: the body 24 x 32 (the right arm is placed 24 pixels right of its left edge), each
//   arm 12 x 16, the left one 12 pixels left of the body, level with its top. An arm's cel 1 is
//   the throwing pose, the claw flung out to the outer edge with fire under the palm, over the
//   place where the fireballs appear (10 wide, 15 pixels left of the body or 5 right of it, 12
//   rows down). He is green, to stand out of the red of his lair.
// - Pod 13 x 13 (three cels: it swells and snaps back), fireball 10 x 13 (two cels of
//   flicker), hit spark 9 x 8 (two cels), shield two cels of rippling light, the boss's blue
//   explosion 30 x 25 (seven cels; it is not a fast loop, so its size costs no cache).
// The cel cache (17,536 addresses) holds every fast loop of a round at once; these take 4,526
// in every round, with 1,546 more for a ball set or 1,824 for the boss, and were cut to these
// sizes and counts to leave room for the rest.
//
// Every cel uses only the sprite ramps of palette.h (64-127, 0 transparent).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "palette.h"
#include "registry.h"

namespace {

// ---- A cel being drawn ----

class canvas {
 public:
  canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, 0) {}
  int w() const { return w_; }
  int h() const { return h_; }
  uint8_t at(int x, int y) const { return inside(x, y) ? px_[size_t(y) * w_ + x] : 0; }
  void put(int x, int y, uint8_t c) {
    if (inside(x, y)) px_[size_t(y) * w_ + x] = c;
  }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  IndexedImage image() const { return IndexedImage{w_, h_, px_}; }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

// Overlays hand-placed pixels: each row of text over the cel from (x0, y0); a character found
// in `keys` gets the index at the same place in `indices`, anything else leaves the pixel.
void STAMP(canvas& c, int x0, int y0, const std::vector<std::string>& rows, const std::string& keys,
           const std::vector<uint8_t>& indices) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k = 0; k < rows[r].size(); ++k) {
      const size_t found = keys.find(rows[r][k]);
      if (found != std::string::npos) c.put(x0 + int(k), y0 + int(r), indices[found]);
    }
}

// Opaque pixels with a transparent neighbour (left, right, up, down, or the cel's edge) take
// the outline colour.
void OUTLINE(canvas& c, uint8_t colour) {
  canvas before = c;
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x)
      if (before.at(x, y) != 0 && (before.at(x - 1, y) == 0 || before.at(x + 1, y) == 0 ||
                                   before.at(x, y - 1) == 0 || before.at(x, y + 1) == 0))
        c.put(x, y, colour);
}

// ---- Light and shading ----

struct vec3 {
  double x, y, z;
};
double DOT(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec3 NORM(vec3 v) {
  const double l = std::sqrt(DOT(v, v));
  return l > 0 ? vec3{v.x / l, v.y / l, v.z / l} : vec3{0, 0, 1};
}

// One light for every sprite: from the top left, somewhat in front.
const vec3 LIGHT = NORM({-0.58, -0.66, 0.62});
const vec3 HALFWAY = NORM({LIGHT.x, LIGHT.y, LIGHT.z + 1.0});

// A ramp of the palette plan, from its first (lightest) index and its length, or entries picked
// from the plan, light to dark.
struct ramp {
  constexpr ramp(uint8_t first, int length) : length(length) {
    for (int k = 0; k < length; ++k) entries[size_t(k)] = uint8_t(first + k);
  }
  static constexpr ramp PICK(std::initializer_list<uint8_t> list) {
    ramp r(0, 0);
    for (uint8_t e : list) r.entries[size_t(r.length++)] = e;
    return r;
  }
  uint8_t operator[](int k) const { return entries[size_t(std::clamp(k, 0, length - 1))]; }
  std::array<uint8_t, 8> entries{};
  int length;
};
constexpr ramp R_WHITE(pal::WHITE, 8), R_BLUE(pal::BLUE, 8), R_GREEN(pal::GREEN, 8),
    R_YELLOW(pal::YELLOW, 8), R_PURPLE(pal::PURPLE, 4), R_RED(pal::RED, 8), R_CYAN(pal::CYAN, 8);
constexpr uint8_t INK = pal::OUTLINE;  // near black
constexpr uint8_t INK_GREY = pal::OUTLINE + 1;
constexpr uint8_t INK_BROWN = pal::OUTLINE + 2;
constexpr uint8_t INK_BLUE = pal::OUTLINE + 3;
constexpr uint8_t SPECULAR = pal::WHITE;
constexpr uint8_t BALL_RIM = pal::WHITE + 1;  // a near white

// 2 x 2 ordered dither thresholds, for the larger shapes' shading steps.
double DITHER(int x, int y) {
  static constexpr double T[2][2] = {{0.125, 0.625}, {0.875, 0.375}};
  return T[y & 1][x & 1];
}

// The shade of a surface of normal n: a diffuse term wrapped a little past the terminator, light
// (0) to dark (length - 1), stepped with the dither when `dither` is set.
uint8_t SHADE(vec3 n, ramp r, bool dither, int x, int y, double lift = 0.0) {
  const double diffuse = std::pow(std::clamp((DOT(n, LIGHT) + 0.25) / 1.25, 0.0, 1.0), 1.5);
  const double lit = std::clamp(diffuse + lift, 0.0, 1.0);
  const double level = (1.0 - lit) * (r.length - 0.01);
  int k = int(level);
  if (dither && level - k > DITHER(x, y)) ++k;
  return r[k];
}

// ---- Shaded shapes: ellipsoids and tapered tubes, painted back to front ----

struct material {
  ramp body;
  double shine = 0.0;  // the specular spot shows where the highlight exceeds this; 0 for none
  double lift = 0.0;   // brightens the whole part
};

struct shape {
  enum kind_t { ellipsoid, tube } kind;
  double x0, y0, x1, y1;  // ellipsoid: centre and radii; tube: the two ends
  double r0, r1;          // tube: the radius at each end
  material m;
  bool dither = false;
  int group = 0;  // parts of different groups get a dark line where the front one covers
};

shape BLOB(double cx, double cy, double rx, double ry, material m, int group = 0) {
  return shape{shape::ellipsoid, cx, cy, rx, ry, 0, 0, m, false, group};
}
shape TUBE(double ax, double ay, double bx, double by, double ra, double rb, material m,
           int group = 0) {
  return shape{shape::tube, ax, ay, bx, by, ra, rb, m, false, group};
}

// Whether the point (px, py) is inside the shape, and its surface normal there.
bool HIT(const shape& s, double px, double py, vec3& n) {
  if (s.kind == shape::ellipsoid) {
    const double u = (px - s.x0) / s.x1, v = (py - s.y0) / s.y1;
    const double d2 = u * u + v * v;
    if (d2 > 1.0) return false;
    n = NORM({u, v, std::sqrt(1.0 - d2)});
    return true;
  }
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const double len2 = dx * dx + dy * dy;
  const double t =
      len2 > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len2, 0.0, 1.0) : 0.0;
  const double cx = s.x0 + t * dx, cy = s.y0 + t * dy;
  const double r = s.r0 + (s.r1 - s.r0) * t;
  const double ox = px - cx, oy = py - cy;
  const double d2 = (ox * ox + oy * oy) / (r * r);
  if (d2 > 1.0) return false;
  n = NORM({ox / r, oy / r, std::sqrt(1.0 - d2)});
  return true;
}

// Paints the shapes (later ones in front) into the cel, outlines the whole and draws a dark line
// where a part of one group covers a part of another (seam 0: none).
void PAINT(canvas& c, const std::vector<shape>& shapes, uint8_t outline, uint8_t seam) {
  std::vector<int> owner(size_t(c.w()) * c.h(), -1);
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      for (int i = int(shapes.size()) - 1; i >= 0; --i) {
        vec3 n{};
        if (!HIT(shapes[i], x + 0.5, y + 0.5, n)) continue;
        const shape& s = shapes[i];
        uint8_t colour = SHADE(n, s.m.body, s.dither, x, y, s.m.lift);
        if (s.m.shine > 0 && std::pow(std::max(0.0, DOT(n, HALFWAY)), 12) > s.m.shine)
          colour = SPECULAR;
        c.put(x, y, colour);
        owner[size_t(y) * c.w() + x] = i;
        break;
      }
    }
  OUTLINE(c, outline);
  if (seam == 0) return;
  const canvas painted = c;
  auto own = [&](int x, int y) { return c.inside(x, y) ? owner[size_t(y) * c.w() + x] : -1; };
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      const int me = own(x, y);
      if (me < 0 || painted.at(x, y) == outline) continue;
      for (const auto& d :
           {std::array{1, 0}, std::array{-1, 0}, std::array{0, 1}, std::array{0, -1}}) {
        const int other = own(x + d[0], y + d[1]);
        if (other > me && shapes[other].group != shapes[me].group) {
          c.put(x, y, seam);
          break;
        }
      }
    }
}

// ---- Balls ----

struct ball_colours {
  ramp body;
  uint8_t outline;
  double depth = 0.0;  // steps darker overall, for a ramp whose entries all look light
};

// The ball's edge, two rings deep, so that some of it stands out of any background, dark, light
// or of the ball's own hue: on the lit side (up and left) the outline ring turns light and the
// ring inside it keeps the body; on the shadow side the outline stays dark and the ring inside
// it catches a light rim (on the tiny ball, too small for a light rim, it darkens to the
// outline colour). Only colours change: the silhouette is the one the outline gave.
void RIMS(canvas& c, uint8_t outline) {
  const canvas before = c;
  const double cx = c.w() / 2.0, cy = c.h() / 2.0;
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      const uint8_t p = before.at(x, y);
      if (p == 0) continue;
      const double u = (x + 0.5 - cx) / cx, v = (y + 0.5 - cy) / cy;
      const double side = -(u * LIGHT.x + v * LIGHT.y) / std::max(1e-9, std::hypot(u, v));
      auto touches = [&](uint8_t colour) {
        return before.at(x - 1, y) == colour || before.at(x + 1, y) == colour ||
               before.at(x, y - 1) == colour || before.at(x, y + 1) == colour;
      };
      if (p == outline) {
        if (side > 0.25) c.put(x, y, BALL_RIM);
      } else if (touches(outline) && side < -0.25) {
        c.put(x, y, c.w() < 10 ? p : BALL_RIM);
      }
    }
}

// A shaded sphere of w x h pixels: round on the screen, where a pixel is 1.2 times taller than
// wide. The outline is the outermost ring of the disc; the body runs from the second entry of
// the ramp (lit, up and left) to the last (the far side), with light thrown back from below on
// the shadowed rim and a specular spot of white ringed with the ramp's first entry.
IndexedImage BALL(int w, int h, ball_colours colours) {
  canvas c(w, h);
  const double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0, ry = h / 2.0;
  const vec3 bounce_from = NORM({0.45, 0.85, -0.1});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      const double d2 = u * u + v * v;
      // A touch over the radius keeps the rims of the smaller discs round; the tiniest, a touch
      // under it, is an octagon rather than a square.
      if (d2 > (w < 10 ? 0.95 : 1.0 + 0.9 / w)) continue;
      // The normal of the sphere inside the outline ring.
      const double inner = std::min(d2 * (1.0 + 2.4 / w), 0.995);
      const vec3 n = NORM({u, v, std::sqrt(1.0 - inner)});
      const double lit = std::clamp((DOT(n, LIGHT) + 0.32) / 1.3, 0.0, 1.0);
      double level = 1.0 + colours.depth + (1.0 - lit) * (6.3 - colours.depth);
      level -= 1.6 * std::max(0.0, DOT(n, bounce_from) - 0.55) / 0.45 * (inner > 0.6);
      // Steps are clean bands; the larger balls break each border with a one-pixel checker.
      int k = int(std::lround(level));
      if (w >= 20) {
        const double f = level - std::floor(level);
        k = int(std::floor(level)) + (f > 0.62 || (f > 0.38 && ((x + y) & 1)));
      }
      uint8_t colour = colours.body[std::clamp(k, 1, 7)];
      const double specular = std::pow(std::max(0.0, DOT(n, HALFWAY)), w >= 20 ? 36 : 14);
      if (specular > 0.6)
        colour = SPECULAR;
      else if (specular > 0.24)
        colour = colours.body[0];
      c.put(x, y, colour);
    }
  OUTLINE(c, colours.outline);
  RIMS(c, colours.outline);
  return c.image();
}

struct ball_size {
  const char* prefix;
  int w, h;
};
// Big (size 4) to tiny (size 1).
constexpr std::array<ball_size, 4> BALL_SIZES{
    {{"lb", 32, 27}, {"mb", 20, 17}, {"sb", 12, 10}, {"tb", 7, 6}}};

struct ball_set {
  const char* suffix;
  ball_colours colours;
};
// Yellow, red (clr0), green, blue (gr2).
const std::array<ball_set, 4> BALL_SETS{{{"yel", {R_YELLOW, INK_BROWN, 0.9}},
                                         {"clr0", {R_RED, INK}},
                                         {"green", {R_GREEN, INK}},
                                         {"gr2", {R_BLUE, INK}}}};

// ---- Fire: a heat field of soft blobs, cut into bands of a fire ramp ----

// A number in 0..1 for each lattice point and seed, the same every time.
double HASH(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
// Smooth value noise in 0..1 between the lattice points.
double NOISE(double x, double y, int seed) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = HASH(ix, iy, seed), b = HASH(ix + 1, iy, seed);
  const double c = HASH(ix, iy + 1, seed), d = HASH(ix + 1, iy + 1, seed);
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// A soft blob of heat; a hollow one is a ring, empty inside that fraction of its radius.
struct puff {
  double x, y, rx, ry, heat = 1.0, hollow = 0.0;
};

// The colours of a fire, hottest first, and of its coolest fringe.
struct fire_colours {
  std::vector<uint8_t> bands;  // hot to cool
  uint8_t edge;                // the coolest rim
};

const fire_colours FIRE{
    {pal::WHITE, uint8_t(pal::YELLOW), uint8_t(pal::YELLOW + 2), uint8_t(pal::YELLOW + 4),
     uint8_t(pal::RED + 2), uint8_t(pal::RED + 4), uint8_t(pal::RED + 6)},
    INK_BROWN};
const fire_colours BLUE_FIRE{
    {pal::WHITE, uint8_t(pal::CYAN), uint8_t(pal::CYAN + 2), uint8_t(pal::CYAN + 4),
     uint8_t(pal::BLUE + 3), uint8_t(pal::BLUE + 5), uint8_t(pal::BLUE + 7)},
    INK_BLUE};

// The heat at (x, y): the hottest puff there, roughened by noise at the edges; `erode` eats
// holes into the cooler parts as a blast dies away.
double HEAT(const std::vector<puff>& puffs, double x, double y, int seed, double erode) {
  double heat = 0;
  for (const puff& p : puffs) {
    const double u = (x - p.x) / p.rx, v = (y - p.y) / p.ry;
    const double d = std::sqrt(u * u + v * v);
    if (d >= 1.0 || d < p.hollow) continue;
    // A full blob is hottest in the middle; a ring halfway between its edges.
    const double t = p.hollow > 0 ? std::abs(2.0 * (d - p.hollow) / (1.0 - p.hollow) - 1.0) : d;
    heat = std::max(heat, p.heat * (1.0 - t * t * 0.85));
  }
  if (heat <= 0) return 0;
  const double n = NOISE(x / 2.6, y / 2.6, seed) * 0.65 + NOISE(x / 1.3, y / 1.3, seed + 7) * 0.35;
  heat += (n - 0.5) * (0.34 + erode * 0.5);
  // Dying fire tears: holes in its cooler parts where a finer noise falls under the erosion.
  if (erode > 0 && heat < 0.3 + erode * 0.6 && NOISE(x / 1.6, y / 1.6, seed + 13) < erode * 0.75)
    return 0;
  return heat - erode * 0.1;
}

// Fills a cel from the heat field: bands from hot to cool above `cut`, the edge colour on the
// coolest fringe.
void BURN(canvas& c, const std::vector<puff>& puffs, const fire_colours& colours, int seed,
          double erode, double cut = 0.12) {
  const int n = int(colours.bands.size());
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      const double heat = HEAT(puffs, x + 0.5, y + 0.5, seed, erode);
      if (heat < cut) continue;
      const double t = (heat - cut) / (0.95 - cut);  // 0 at the fringe, 1 white hot
      int k = int((1.0 - std::clamp(t, 0.0, 1.0)) * (n + 0.99));
      c.put(x, y, k >= n ? colours.edge : colours.bands[size_t(k)]);
    }
}

// Grey smoke: round puffs lit from the top left, with a dark grey rim, drawn where the cel is
// still empty (the fire stays in front).
void SMOKE(canvas& c, const std::vector<puff>& puffs) {
  if (puffs.empty()) return;
  const material smoke{ramp::PICK({uint8_t(pal::WHITE + 4), uint8_t(pal::WHITE + 5),
                                   uint8_t(pal::WHITE + 6), uint8_t(pal::WHITE + 7)}),
                       0.0, 0.1};
  std::vector<shape> shapes;
  shapes.reserve(puffs.size());
  for (const puff& p : puffs) shapes.push_back(BLOB(p.x, p.y, p.rx, p.ry, smoke));
  canvas cloud(c.w(), c.h());
  PAINT(cloud, shapes, INK_GREY, 0);
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x)
      if (c.at(x, y) == 0 && cloud.at(x, y) != 0) c.put(x, y, cloud.at(x, y));
}

// Sparks flung out from (cx, cy): n single pixels on a ring of radius r (taken 1.2 times
// smaller upright), at angles set by the seed; `colours` are picked in turn.
void SPARKS(canvas& c, double cx, double cy, double r, int n, int seed,
            const std::vector<uint8_t>& colours) {
  for (int i = 0; i < n; ++i) {
    const double a = (i + HASH(i, 3, seed) * 0.8) * 6.2831853 / n;
    const double rr = r * (0.75 + 0.35 * HASH(i, 5, seed));
    const int x = int(std::floor(cx + std::cos(a) * rr)),
              y = int(std::floor(cy + std::sin(a) * rr / 1.2));
    if (c.at(x, y) == 0) c.put(x, y, colours[size_t(i) % colours.size()]);
  }
}

// The explosion on the floor, 24 x 14: a flash, a dome of fire that throws up a column and two
// side lobes, then cools, breaks into burning pieces under rising smoke and leaves embers.
std::vector<IndexedImage> EXPLOSION() {
  constexpr int W = 24, H = 14;
  const double m = W / 2.0, g = H;  // the middle, the floor
  const std::vector<uint8_t> hot = {pal::WHITE, uint8_t(pal::YELLOW + 1), uint8_t(pal::YELLOW + 3)};
  const std::vector<uint8_t> cooling = {uint8_t(pal::YELLOW + 4), uint8_t(pal::RED + 3),
                                        uint8_t(pal::RED + 5)};
  struct key {
    std::vector<puff> fire;
    std::vector<puff> smoke;
    double erode;
    int sparks;
    double spark_r;
    const std::vector<uint8_t>* spark_colours;
  };
  const std::vector<key> keys = {
      {{{m, g - 1.4, 5.2, 4.2, 1.0}, {m, g, 7.7, 1.7, 0.85}}, {}, 0.0, 3, 8, &hot},
      {{{m, g - 3.7, 6.5, 6, 1.0},
        {m - 6.9, g - 1.9, 4.3, 3.3, 0.88},
        {m + 6.9, g - 1.9, 4.3, 3.3, 0.88},
        {m, g - 9.3, 3.4, 3.3, 0.8}},
       {},
       0.0,
       6,
       11,
       &hot},
      {{{m, g - 5.6, 6.5, 6.5, 0.96},
        {m - 7.7, g - 2.8, 4.3, 3.7, 0.84},
        {m + 7.7, g - 2.8, 4.3, 3.7, 0.84},
        {m, g - 10.6, 4.0, 3.3, 0.78}},
       {},
       0.05,
       6,
       12,
       &hot},
      {{{m, g - 5.6, 6.5, 6.5, 0.82},
        {m - 7.7, g - 2.8, 4.3, 3.7, 0.72},
        {m + 7.7, g - 2.8, 4.3, 3.7, 0.72},
        {m - 0.9, g - 11.2, 3.9, 3, 0.64}},
       {{m + 0.9, g - 11.6, 2.6, 2.3}},
       0.2,
       6,
       12,
       &cooling},
      {{{m - 1.7, g - 4.2, 4.3, 3.7, 0.62},
        {m + 5.2, g - 2.8, 3.3, 3, 0.56},
        {m - 7.7, g - 1.9, 3.1, 2.6, 0.5},
        {m + 9.5, g - 1.4, 2.2, 1.9, 0.45}},
       {{m - 1.7, g - 10.2, 2.9, 2.6}, {m + 2.6, g - 11.6, 2.6, 2.3}, {m - 5.6, g - 8.8, 2.2, 2}},
       0.3,
       5,
       12,
       &cooling},
      {{{m - 3.4, g - 1.4, 3, 1.9, 0.42},
        {m + 4.3, g - 0.9, 2.6, 1.7, 0.4},
        {m, g - 2.3, 2.1, 1.9, 0.45}},
       {{m - 2.6, g - 11.6, 2.8, 2.3}, {m + 3.4, g - 10.7, 2.2, 2}, {m, g - 7.4, 1.9, 1.9}},
       0.2,
       4,
       11,
       &cooling},
  };
  std::vector<IndexedImage> cels;
  int seed = 11;
  for (const key& k : keys) {
    canvas c(W, H);
    BURN(c, k.fire, FIRE, seed++, k.erode);
    SMOKE(c, k.smoke);
    SPARKS(c, m, g - 5.5, k.spark_r, k.sparks, seed++, *k.spark_colours);
    cels.push_back(c.image());
  }
  return cels;
}

// The boss's blue explosion, 30 x 25, in the air: a round burst that blooms, opens into a ring
// of blue fire and scatters as sparks.
std::vector<IndexedImage> BLUE_EXPLOSION() {
  constexpr int W = 30, H = 25;
  const double cx = W / 2.0, cy = H / 2.0;
  const double k = 1.0 / 1.2;  // radii given across; the height is taken 1.2 times smaller
  const std::vector<uint8_t> bright = {pal::WHITE, uint8_t(pal::CYAN + 1), uint8_t(pal::CYAN + 3)};
  const std::vector<uint8_t> dim = {uint8_t(pal::CYAN + 3), uint8_t(pal::BLUE + 2),
                                    uint8_t(pal::BLUE + 4)};
  struct key {
    std::vector<puff> puffs;
    double erode;
    int sparks;
    double spark_r;
    const std::vector<uint8_t>* spark_colours;
  };
  auto lobe = [&](double dx, double dy, double r, double heat, double hollow = 0.0) {
    return puff{cx + dx, cy + dy, r, r * k, heat, hollow};
  };
  const std::vector<key> keys = {
      {{lobe(0, 0, 4, 1.0)}, 0.0, 0, 0, &bright},
      {{lobe(0, 0, 8, 1.0), lobe(-5, -4, 4, 0.9), lobe(5, 3, 4, 0.9)}, 0.0, 4, 10, &bright},
      {{lobe(0, 0, 11, 0.98), lobe(-8, -5, 5, 0.85), lobe(8, -4, 5, 0.85), lobe(-4, 7, 5, 0.8),
        lobe(6, 6, 5, 0.8)},
       0.05,
       6,
       14,
       &bright},
      {{lobe(0, 0, 13, 0.85), lobe(-10, -6, 5, 0.7), lobe(10, -5, 5, 0.7), lobe(-5, 8, 5, 0.7),
        lobe(7, 8, 5, 0.7)},
       0.15,
       8,
       15,
       &bright},
      {{lobe(0, 0, 13.5, 0.76, 0.42), lobe(-10, -7, 4, 0.6, 0.3), lobe(10, -6, 4, 0.6, 0.3),
        lobe(-6, 9, 4, 0.6, 0.3), lobe(8, 9, 4, 0.6, 0.3)},
       0.25,
       8,
       15,
       &dim},
      {{lobe(0, 0, 14.5, 0.58, 0.66)}, 0.45, 8, 15, &dim},
      {{lobe(0, 0, 14.8, 0.42, 0.8)}, 0.7, 6, 15, &dim},
  };
  std::vector<IndexedImage> cels;
  int seed = 41;
  for (const key& frame : keys) {
    canvas c(W, H);
    BURN(c, frame.puffs, BLUE_FIRE, seed++, frame.erode);
    SPARKS(c, cx, cy, frame.spark_r, frame.sparks, seed++, *frame.spark_colours);
    cels.push_back(c.image());
  }
  return cels;
}

// The hit spark, 9 x 8: a white star, then its sparks flying apart and cooling.
std::vector<IndexedImage> HIT_SPARK() {
  const std::string keys = "WwYyRr";
  const std::vector<uint8_t> idx = {pal::WHITE,
                                    uint8_t(pal::WHITE + 1),
                                    uint8_t(pal::YELLOW + 1),
                                    uint8_t(pal::YELLOW + 4),
                                    uint8_t(pal::RED + 3),
                                    uint8_t(pal::RED + 6)};
  // clang-format off
  const std::vector<std::vector<std::string>> frames = {
      {".........",
       "....y....",
       "..y.Y.y..",
       "...wWw...",
       ".yYWWWYy.",
       "...wWw...",
       "..y.Y.y..",
       "....y...."},
      {"y...Y...y",
       ".Y.....Y.",
       "....w....",
       "Y..w.r..Y",
       "....r....",
       ".R.....R.",
       "r...R...r",
       "........."},
  };
  // clang-format on
  std::vector<IndexedImage> cels;
  for (const auto& rows : frames) {
    canvas c(9, 8);
    STAMP(c, 0, 0, rows, keys, idx);
    cels.push_back(c.image());
  }
  return cels;
}

// The fireball the boss throws, 10 x 13, falling: a hot core at the bottom, flames streaming up
// behind it, flickering from cel to cel.
std::vector<IndexedImage> FIREBALL() {
  constexpr int W = 10, H = 13;
  std::vector<IndexedImage> cels;
  for (int f = 0; f < 2; ++f) {
    canvas c(W, H);
    const double sway = (f * 2 - 1) * 0.8;
    const std::vector<puff> puffs = {
        {5.0, 8.6, 4.4, 4.0, 1.0},
        {5.0 + sway * 0.4, 5.4, 3.4, 3.4, 0.78},
        {4.5 - sway, 2.7, 2.2, 2.8, 0.58 + 0.05 * f},
        {6.5 + sway, 2.0 + 0.5 * f, 1.4, 2.0, 0.5},
    };
    BURN(c, puffs, FIRE, 70 + f, 0.0, 0.14);
    // A clean white-hot heart where it leads.
    STAMP(c, 3, 7, {".WW.", "WWWW", ".WW."}, "W", {pal::WHITE});
    cels.push_back(c.image());
  }
  return cels;
}

// ---- The pod: a purple seed pod with glowing green seams, eyes and feelers, pulsing ----

std::vector<IndexedImage> POD() {
  constexpr int W = 13, H = 13;
  const material shell{R_PURPLE, 0.0, 0.05};
  // Swell of the shell and glow of the seams over the three cels: it swells and snaps back.
  const std::array<double, 3> swell = {0.0, 0.5, 1.0};
  const std::array<int, 3> glow = {2, 1, 0};
  std::vector<IndexedImage> cels;
  for (int f = 0; f < 3; ++f) {
    canvas c(W, H);
    const double s = swell[size_t(f)];
    std::vector<shape> shapes = {
        TUBE(6.5, 0.6, 6.5, 3.0, 0.9, 1.3, {R_GREEN, 0.0, -0.1}),  // the stalk it hung from
        BLOB(6.5, 6.0, 5.0 + s * 0.6, 4.8 + s * 0.4, shell),
    };
    PAINT(c, shapes, INK, 0);
    // Seams: three glowing slits down the shell, brightest when it is most swollen.
    const uint8_t seam = uint8_t(pal::GREEN + glow[size_t(f)]);
    const uint8_t core = uint8_t(pal::GREEN + glow[size_t(f)] / 2);
    for (int y = 3; y <= 9; ++y) {
      if (c.at(6, y) != INK) c.put(6, y, y >= 5 && y <= 7 ? core : seam);
      if (y >= 4 && y <= 8) {
        const int off = (y == 4 || y == 8) ? 3 : 4;
        if (c.at(6 - off, y) != INK) c.put(6 - off, y, seam);
        if (c.at(6 + off, y) != INK) c.put(6 + off, y, uint8_t(seam + 2));
      }
    }
    // Two eyes peering out between the seams, flaring red when the shell is most swollen.
    for (int ex : {4, 8}) {
      c.put(ex, 5, INK);
      c.put(ex, 6, f == 2 ? uint8_t(pal::RED + 2) : pal::YELLOW);
    }
    c.put(5, 3, SPECULAR);  // a wet glint on the lit side
    // Feelers below, waving.
    const int wave = (f == 1) ? 1 : (f == 2) ? -1 : 0;
    const uint8_t feeler = uint8_t(pal::PURPLE + 2);
    c.put(4, 10 + (f & 1), INK);
    c.put(4 + wave, 11, feeler);
    c.put(3 + wave, 12, feeler);
    c.put(6, 11, feeler);
    c.put(6 - wave, 12, feeler);
    c.put(8, 10 + (f & 1), INK);
    c.put(8 - wave, 11, feeler);
    c.put(9 - wave, 12, feeler);
    cels.push_back(c.image());
  }
  return cels;
}

// ---- The shield: a bubble of light round the figure ----

constexpr int FIGURE_W = 18, FIGURE_H = 24;                  // Tibbo's box
constexpr int SHIELD_W = FIGURE_W + 2, SHIELD_H = FIGURE_H;  // see the header
// Two cels that swap the ripples of light on the rim: the shield shows them every other frame.
constexpr int SHIELD_CELS = 2;

std::vector<IndexedImage> SHIELD() {
  // A rounded box of a bubble (a superellipse) in rows 1 to the bottom; row 0 stays empty.
  const double cx = SHIELD_W / 2.0, cy = (SHIELD_H + 1) / 2.0;
  const double rx = SHIELD_W / 2.0, ry = (SHIELD_H - 1) / 2.0;
  auto inside = [&](int x, int y) {
    if (x < 0 || y < 1 || x >= SHIELD_W || y >= SHIELD_H) return false;
    const double u = std::abs(x + 0.5 - cx) / rx, v = std::abs(y + 0.5 - cy) / ry;
    return std::pow(u, 2.6) + std::pow(v, 2.6) <= 1.0;
  };
  auto rim = [&](int x, int y) {
    return inside(x, y) &&
           (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1));
  };
  std::vector<IndexedImage> cels;
  for (int f = 0; f < SHIELD_CELS; ++f) {
    canvas c(SHIELD_W, SHIELD_H);
    for (int y = 1; y < SHIELD_H; ++y)
      for (int x = 0; x < SHIELD_W; ++x) {
        if (!inside(x, y)) continue;
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        const double l = std::max(std::sqrt(u * u + v * v), 1e-6);
        const double lit = (u * LIGHT.x + v * LIGHT.y) / l / std::hypot(LIGHT.x, LIGHT.y);
        // Ripples of light running round the rim: the two cels swap their bright and dim runs.
        const double angle = std::atan2(v * ry, u * rx);
        const bool bright_run = std::cos(5.0 * angle + f * 3.14159) > 0.3;
        if (rim(x, y)) {
          const int k = (lit > 0.6 ? 0 : lit > 0.0 ? 1 : lit > -0.6 ? 2 : 3) + (bright_run ? 0 : 2);
          c.put(x, y, R_CYAN[k]);
        } else {
          bool next_to_rim = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) next_to_rim = next_to_rim || rim(x + dx, y + dy);
          // The inner edge: the thickness of the film, shown on the shadowed side and where the
          // ripples run.
          if (next_to_rim && (lit < -0.2 || (bright_run && lit < 0.5)))
            c.put(x, y, R_CYAN[lit < -0.2 ? 5 : 3]);
        }
      }
    // The window of light on the lit side, and a glint that moves between the two cels.
    STAMP(c, 3, 4, {"...ww", ".wW..", ".W...", "w....", "w...."}, "Ww",
          {pal::WHITE, uint8_t(pal::CYAN)});
    constexpr int R = SHIELD_W - 1, B = SHIELD_H - 1;  // the right column, the bottom row
    if (f == 0) {
      c.put(R - 4, B - 5, pal::WHITE);
      c.put(R - 6, B - 3, uint8_t(pal::CYAN + 1));
    } else {
      c.put(R - 3, B - 8, uint8_t(pal::CYAN + 1));
      c.put(R - 5, B - 4, pal::WHITE);
    }
    cels.push_back(c.image());
  }
  return cels;
}

// ---- Death Charge Grondo ----

constexpr int BODY_W = 24, BODY_H = 32, ARM_W = 12, ARM_H = 16;

const material GRONDO_HIDE{R_GREEN, 0.0, -0.2};
// Iron, every other grey for a clearer step.
const material GRONDO_ARMOUR{
    ramp::PICK({uint8_t(pal::WHITE + 1), uint8_t(pal::WHITE + 3), uint8_t(pal::WHITE + 5),
                uint8_t(pal::WHITE + 7), INK_GREY}),
    0.9, 0.0};
const material GRONDO_BONE{R_WHITE, 0.93, -0.08};
constexpr uint8_t GRONDO_SEAM = pal::GREEN + 7;

// The body: a horned, tusked head sunk between iron shoulder plates, a great chest that holds a
// charge of cyan light, an iron belt, and below it no legs but a tail of the same blue fire he
// bursts into, on which he floats.
std::vector<IndexedImage> BOSS_BODY() {
  canvas c(BODY_W, BODY_H);
  // The tail first: blue fire curling down to a point.
  const std::vector<puff> tail = {
      {12.0, 24.5, 6.6, 3.8, 0.95},
      {11.3, 27.6, 4.6, 3.0, 0.86},
      {12.6, 30.0, 3.0, 2.2, 0.74},
      {14.0, 31.4, 1.7, 1.2, 0.62},
  };
  BURN(c, tail, BLUE_FIRE, 5, 0.0, 0.1);
  canvas flesh(BODY_W, BODY_H);
  std::vector<shape> shapes = {
      BLOB(12, 22.0, 7.6, 3.2, GRONDO_ARMOUR, 1),  // the belt
      BLOB(12, 16.0, 10.0, 6.8, GRONDO_HIDE, 2),   // the chest
      // Shoulder plates.
      BLOB(4.2, 10.0, 4.4, 4.2, GRONDO_ARMOUR, 5),
      BLOB(19.8, 10.0, 4.4, 4.2, GRONDO_ARMOUR, 6),
      // Horns, curving up and out, then the head and its jaw.
      TUBE(8.6, 4.6, 4.4, 2.8, 2.2, 1.6, GRONDO_BONE, 7),
      TUBE(4.4, 2.8, 2.4, 0.2, 1.6, 0.8, GRONDO_BONE, 7),
      TUBE(15.4, 4.6, 19.6, 2.8, 2.2, 1.6, GRONDO_BONE, 8),
      TUBE(19.6, 2.8, 21.6, 0.2, 1.6, 0.8, GRONDO_BONE, 8),
      BLOB(12, 7.6, 5.4, 5.0, GRONDO_HIDE, 9),
      BLOB(12, 11.4, 5.0, 2.8, GRONDO_HIDE, 10),
  };
  shapes[1].dither = true;
  PAINT(flesh, shapes, INK, GRONDO_SEAM);
  for (int y = 0; y < BODY_H; ++y)
    for (int x = 0; x < BODY_W; ++x)
      if (flesh.at(x, y) != 0) c.put(x, y, flesh.at(x, y));
  // The face: a heavy brow over red burning eyes, a snout, a red maw of fangs between two tusks.
  // clang-format off
  STAMP(c, 7, 5,
        {"dd......dd",
         ".ddd..ddd.",
         ".dEWddWEd.",
         "..dd..dd..",
         "....dd....",
         "T.dddddd.T",
         "TdFmFFmFdT",
         ".dmmmmmmd.",
         "..dddddd.."},
        "dEWTFm",
        {INK, uint8_t(pal::RED + 2), pal::YELLOW, uint8_t(pal::WHITE + 1), uint8_t(pal::WHITE + 2),
         uint8_t(pal::RED + 7)});
  // clang-format on
  // The charge in his chest, in the blue of his blast, with the lines of the muscles round it.
  // clang-format off
  STAMP(c, 10, 14,
        {".dd.",
         "dCwd",
         "dcCd",
         ".dd."},
        "dCcw",
        {INK_BLUE, uint8_t(pal::CYAN + 1), uint8_t(pal::CYAN + 4), pal::WHITE});
  // clang-format on
  // clang-format off
  const std::array<std::array<int, 2>, 12> muscle_lines = {{{5, 14}, {6, 15}, {7, 16}, {8, 16},
                                                          {18, 14}, {17, 15}, {16, 16}, {15, 16},
                                                          {12, 19}, {11, 19}, {11, 13}, {12, 13}}};
  // clang-format on
  for (const auto& p : muscle_lines)
    if (c.at(p[0], p[1]) != INK) c.put(p[0], p[1], GRONDO_SEAM);
  // Rivets on the belt.
  for (int x : {6, 10, 13, 17})
    if (c.at(x, 22) != INK) c.put(x, 22, pal::WHITE);
  return {c.image()};
}

// The left arm, in its cel of 12 x 16 (the body's left edge is just past its right edge): cel 0
// held bent, the fist low and out; cel 1 flung out, the open claw at the outer edge, palm down
// round the fire it is about to drop. The right arm is the same arm seen in a mirror; its light
// still comes from the top left, so it is painted from mirrored shapes rather than copied.
std::vector<IndexedImage> ARM(bool right) {
  const material spike = GRONDO_BONE;
  std::vector<IndexedImage> cels;
  for (int pose = 0; pose < 2; ++pose) {
    canvas c(ARM_W, ARM_H);
    auto X = [&](double x) { return right ? ARM_W - x : x; };
    std::vector<shape> shapes;
    if (pose == 0) {
      shapes = {
          TUBE(X(10.0), 8.6, X(7.2), 12.6, 3.0, 2.6, GRONDO_HIDE, 1),  // upper arm
          TUBE(X(7.2), 12.6, X(4.0), 12.2, 2.7, 2.3, GRONDO_HIDE, 2),  // forearm
          TUBE(X(7.6), 14.6, X(8.8), 15.9, 0.9, 0.35, spike, 3),       // spur at the elbow
          BLOB(X(3.2), 11.8, 2.8, 2.6, GRONDO_HIDE, 4),                // fist
          TUBE(X(1.6), 13.0, X(0.8), 15.4, 0.9, 0.4, spike, 5),        // claws
          TUBE(X(3.4), 13.8, X(3.2), 15.9, 0.9, 0.4, spike, 6),
          TUBE(X(5.0), 13.4, X(5.8), 15.4, 0.9, 0.4, spike, 7),
          BLOB(X(10.2), 8.6, 2.6, 2.8, GRONDO_HIDE, 8),  // shoulder joint
      };
    } else {
      shapes = {
          TUBE(X(10.0), 8.6, X(6.0), 5.6, 3.0, 2.6, GRONDO_HIDE, 1),  // upper arm, raised
          TUBE(X(6.0), 5.6, X(3.2), 9.0, 2.8, 2.2, GRONDO_HIDE, 2),   // forearm, flung out
          TUBE(X(6.6), 3.2, X(5.6), 0.4, 0.9, 0.35, spike, 3),        // spur at the elbow
          BLOB(X(2.8), 10.0, 2.7, 2.3, GRONDO_HIDE, 4),               // open hand
          TUBE(X(1.0), 11.2, X(0.5), 13.4, 0.9, 0.4, spike, 5),       // claws spread down
          TUBE(X(3.0), 12.0, X(3.0), 14.0, 0.9, 0.4, spike, 6),
          TUBE(X(4.8), 11.2, X(5.6), 13.2, 0.9, 0.4, spike, 7),
          BLOB(X(10.2), 8.6, 2.6, 2.8, GRONDO_HIDE, 8),
      };
    }
    PAINT(c, shapes, INK, GRONDO_SEAM);
    if (pose == 1) {
      // The fire gathering under the palm.
      const std::vector<std::string> fire = {".yYy.", "yYWYy", ".rYr."};
      STAMP(
          c, right ? ARM_W - 5 : 0, 12, fire, "WYyr",
          {pal::WHITE, uint8_t(pal::YELLOW + 1), uint8_t(pal::YELLOW + 4), uint8_t(pal::RED + 3)});
    }
    cels.push_back(c.image());
  }
  return cels;
}

}  // namespace

void ADD_GENERATED_SPRITES(generator_table& table) {
  for (const ball_set& set : BALL_SETS)
    for (const ball_size& size : BALL_SIZES) {
      const std::string name = std::string("ball_") + set.suffix + "_" + size.prefix;
      table.views[name] = [size, set] {
        return std::vector<IndexedImage>{BALL(size.w, size.h, set.colours)};
      };
    }
  table.views["explosion"] = EXPLOSION;
  table.views["blue_explosion"] = BLUE_EXPLOSION;
  table.views["hit_spark"] = HIT_SPARK;
  table.views["fireball"] = FIREBALL;
  table.views["pod"] = POD;
  table.views["shield"] = SHIELD;
  table.views["boss_body"] = BOSS_BODY;
  table.views["boss_left_arm"] = [] { return ARM(false); };
  table.views["boss_right_arm"] = [] { return ARM(true); };
}
