// pictures_rounds_draw.cpp -- the drawing helpers the round backgrounds share: dithered shading,
// noise, stars, masonry, arches, flames, floors, braziers, light and battlements. Owns nothing.
#include "pictures_rounds_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace round_art {

namespace {

// An index of a cycled range: entry `phase` of the n entries from `first`, wrapped.
uint8_t CYCLED(uint8_t first, int n, int phase) { return uint8_t(first + WRAP(phase, n)); }

}  // namespace

// The sixteen thresholds run from 0.03125 to 0.96875, so a fraction of 0 never passes and a
// fraction of 1 always does. Masking with 3 repeats the tile every four pixels.
double BAYER(int x, int y) {
  static constexpr int M[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (M[y & 3][x & 3] + 0.5) / 16.0;
}

// The ramp must hold at least one entry. With the six entries of STONE, t = 0.5 lands at 2.5: i is
// 2, and the half of the pixels whose threshold is below 0.5 move on to entry 3. Callers holding a
// light level pass 1 - light, since ramps run light to dark.
uint8_t SHADE(const ramp& r, double t, int x, int y) {
  t = std::clamp(t, 0.0, 1.0) * double(r.size() - 1);
  size_t i = size_t(t);
  if (i + 1 < r.size() && t - double(i) > BAYER(x, y)) ++i;
  return r[i];
}

uint8_t BAND(const ramp& r, double t, int x, int y, double soft) {
  t = std::clamp(t, 0.0, 1.0) * double(r.size() - 1);
  size_t i = size_t(t);
  // Stretches the fraction about its midpoint. With soft 0.35, fractions up to 0.325 stay on entry
  // i, those from 0.675 go to the next, and only those between are dithered.
  const double f = std::clamp((t - double(i) - 0.5) / soft + 0.5, 0.0, 1.0);
  if (i + 1 < r.size() && f > BAYER(x, y)) ++i;
  return r[i];
}

// A hash, not a sequence: the same arguments give the same value whatever the order of calls, so
// pictures are repeatable. The sums wrap in unsigned arithmetic, which also makes negative
// coordinates valid, and dividing by 2^32 keeps the result below 1.
double RANDOM(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return double(h) / 4294967296.0;
}

double NOISE(double x, double y, int seed) {
  // floor, not a plain cast, keeps fx and fy in [0, 1) for negative coordinates too.
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  // This easing has zero slope at both ends, so neighbouring cells meet without a visible crease.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = RANDOM(ix, iy, seed), b = RANDOM(ix + 1, iy, seed);
  const double c = RANDOM(ix, iy + 1, seed), d = RANDOM(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Each octave has its own seed, about twice the detail and half the weight. Dividing by the summed
// weights (0.75 for two octaves) restores the range, so octaves must be at least 1.
double FBM(double x, double y, int seed, int octaves) {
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

// The first remainder can be negative: -1 with n = 9 gives -1, then 8. n must be positive.
int WRAP(int v, int n) { return ((v % n) + n) % n; }

uint8_t FIRE(int phase) { return CYCLED(pal::FIRE_CYCLE, 9, phase); }

uint8_t WATER(int phase) { return CYCLED(pal::WATER_CYCLE, 16, phase); }

double SPHERE_LIGHT(double dx, double dy) {
  // Height of the unit sphere above the point; the clamp gives 0 outside the disc instead of the
  // root of a negative number.
  const double nz = std::sqrt(std::max(0.0, 1 - dx * dx - dy * dy));
  const double lambert = std::max(0.0, -0.5 * dx - 0.6 * dy + 0.62 * nz);
  return std::min(1.0, 0.18 + 0.95 * lambert);
}

void STARS(canvas& c, int y1, int count, int seed, const std::function<bool(int, int)>& allowed) {
  for (int i = 0; i < count; ++i) {
    // Position and brightness are hashed from the star's own number, so a star refused by allowed
    // does not shift the others.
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

void BLOCKS(canvas& c, int x0, int y0, int x1, int y1, int bw, int bh, const ramp& r,
            const std::function<double(int, int)>& light, int seed, double grain, double joint) {
  c.paint(x0, y0, x1, y1, [&](int x, int y) {
    // Courses and columns are counted from the wall's own corner, so moving the wall moves its
    // pattern with it. paint never calls back left of x0 or above y0, so the divisions see no
    // negative values.
    const int row = (y - y0) / bh, ty = (y - y0) % bh;
    const int shift = (row & 1) ? bw / 2 : 0;
    const int col = (x - x0 + shift) / bw, tx = (x - x0 + shift) % bw;
    double l = light(x, y) + (RANDOM(col, row, seed) - 0.5) * 0.16;
    l += (FBM(x * 0.35, y * 0.35, seed + 7, 2) - 0.5) * grain * 2;
    // Joints are tested first, so a corner pixel that is also on a lit edge stays dark.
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

bool IN_ARCH(double x, double y, double cx, double spring, double half) {
  const double dx = x + 0.5 - cx;
  if (y + 0.5 >= spring) return std::abs(dx) <= half;
  const double dy = (y + 0.5 - spring) * ASPECT;
  return dx * dx + dy * dy <= half * half;
}

void ARCH_RING(canvas& c, double cx, double spring, double half, int thick, int bottom,
               const ramp& r, double level, int seed) {
  const double outer = half + thick;
  c.paint(int(cx - outer) - 1, int(spring - outer / ASPECT) - 1, int(cx + outer) + 2, bottom,
          [&](int x, int y) {
            // The ring is the outer arch less the inner one, which leaves the opening's pixels
            // untouched.
            if (IN_ARCH(x, y, cx, spring, half) || !IN_ARCH(x, y, cx, spring, outer)) return -1;
            const double dx = x + 0.5 - cx;
            double l = level;
            if (y + 0.5 < spring) {
              const double dy = (y + 0.5 - spring) * ASPECT;
              const double rr = std::sqrt(dx * dx + dy * dy);
              const double a = std::atan2(-dy, dx);  // 0 right, pi left
              // The angle lies between 0 and pi here, so k runs over 0 to 9. Straight above the
              // centre it is 4.5, the middle of the fifth stone.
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
              // Courses are ten rows high, counted down from the spring line: 23.5 rows below it
              // is course 2, row 3.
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

void FLAME(canvas& c, double cx, double base, double w, double h, int seed, bool steady) {
  c.paint(int(cx - w) - 2, int(base - h) - 1, int(cx + w) + 3, int(base) + 1, [&](int x, int y) {
    const double u = (base - (y + 0.5)) / h;  // 0 at the base, 1 at the tip
    if (u < 0 || u > 1) return -1;
    // The sway grows with height, so the foot of the flame stays put.
    const double sway = std::sin(u * 5 + seed) * w * 0.25 * u;
    // The width starts at 0.6 w, loses that pinch by u = 0.15 and shrinks to nothing at the tip.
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
    // RED lies outside the fire range, so this rim holds still while the inside cycles.
    if (edge > 0.8 && u > 0.3) return int(RED[5]);
    // The noise is sampled at a fixed height, so it shifts whole columns and leaves the rise of
    // the index up each column intact.
    const int phase = int(std::floor(-(y + 0.5) * 0.9 + NOISE(x * 0.5, 0, seed) * 3 + seed));
    return int(FIRE(phase + int(edge * 2)));
  });
}

void FLOOR(canvas& c, int top, const std::function<int(int, int, double)>& f) {
  // With top at 146, row 150 gets 0.5 and row 154 gets 1; max avoids dividing by zero when top is
  // the last row. The contact shadow has to come from f.
  c.paint(0, top, WIDTH, FIELD,
          [&](int x, int y) { return f(x, y, double(y - top) / std::max(1, FIELD - 1 - top)); });
}

double SLAB_LIGHT(int x, int y, int top, double t, int width, int seed) {
  // Slabs widen towards the front about column 160: ten rows down the factor is 1.4, so x = 230 is
  // looked up at 210.
  const double perspective = 1 + (y - top) * 0.04;
  const double sx = (x - 160) / perspective + 160;
  // The front row of slabs is shifted by half a slab. The next line must use the same shift, or fx
  // would leave [0, 1).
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

void LIGHTEN(canvas& c, double x, double y, double r, const ramp& from, const ramp& to,
             double strength) {
  c.disc(x, y, r, [&](int px, int py, double dx, double dy) {
    const double s = (1 - std::sqrt(dx * dx + dy * dy)) * strength * 2.5;
    // This edge test reads a different cell of the dither tile from the step below, so the two
    // patterns do not coincide.
    if (s < BAYER(px + 1, py + 2) * 0.6) return -1;
    // s = 1.6 gives one step, and a second where the threshold is below 0.6.
    const long steps = long(s) + (s - int(s) > BAYER(px, py) ? 1 : 0);
    const auto at = std::find(from.begin(), from.end(), c.get(px, py));
    // Colours not in from are left alone, so other objects within the radius keep theirs.
    if (at == from.end()) return -1;
    // Entry 4 with two steps becomes to[2]. Zero steps still swaps ramps, and the clamp stops at
    // the lightest entry.
    return int(to[size_t(std::max(0L, long(at - from.begin()) - steps))]);
  });
}

bool MERLON(int x, int y, int top, int w, int g, int offset) {
  // Only the first six rows have gaps; below them the wall is solid. Rows above top are not
  // refused, so the caller must bound y.
  return y >= top + 6 || WRAP(x - offset, w + g) < w;
}

void CALM_TEXT_BAND(IndexedPicture& picture, int cycle_start, int cycle_end) {
  const GamePalette& palette = picture.palette;
  auto text_distance = [&](int index, int start, int end) {
    double least = 1e9;
    for (uint8_t text : pal::TEXT_COLOURS)
      least = std::min(least, SHOWN_DISTANCE(palette, text, index, start, end));
    return least;
  };
  // The steady colours the palette plan leaves to pictures that keep clear of the text.
  auto steady = [](int k) {
    return (k >= pal::BACK_A && k <= 6) || (k >= pal::BACK_B && k <= 15) ||
           (k >= pal::BACK_C && k <= 28) || k == 30 || (k >= pal::WHITE && k <= 143) ||
           k >= pal::BACK_E;
  };
  std::vector<int> calm;
  // Candidates are judged without a cycle because steady indices do not rotate. Index 0 is never
  // offered.
  for (int k = 1; k < 256; ++k) {
    if (steady(k) && text_distance(k, 0, 0) >= pal::APART) calm.push_back(k);
  }
  std::array<int, 256> replacement{};
  for (int k = 0; k < 256; ++k) {
    // Identity is the default, so an index far enough from the text, or one with no candidate,
    // stays as it is.
    replacement[size_t(k)] = k;
    if (text_distance(k, cycle_start, cycle_end) >= pal::APART) continue;
    // Only entry k is halved, in a copy; the picture's own palette is not changed, just the
    // indices of its pixels.
    GamePalette dim = palette;
    for (int c = 0; c < 3; ++c) dim[size_t(k) * 3 + c] = uint8_t(palette[size_t(k) * 3 + c] / 2);
    double best = 1e9;
    for (int candidate : calm) {
      const double d = COLOUR_DISTANCE(dim, k, palette, candidate);
      if (d < best) best = d, replacement[size_t(k)] = candidate;
    }
  }
  IndexedImage& image = picture.image;
  for (int y = pal::TEXT_BAND_Y0; y < pal::TEXT_BAND_Y1 && y < image.height; ++y)
    for (int x = pal::TEXT_BAND_X0; x < pal::TEXT_BAND_X1 && x < image.width; ++x) {
      uint8_t& p = image.pixels[size_t(y) * image.width + x];
      p = uint8_t(replacement[p]);
    }
}

}  // namespace round_art
