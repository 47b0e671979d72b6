// pictures_round_gardens.cpp -- the garden rounds' backgrounds: the bright garden with its pond,
// the garden at dusk and at night. Owns GARDEN1-3 and the trees, rocks, bushes, flowers and
// lanterns only they draw.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "pictures_rounds_draw.h"

namespace round_art {

namespace {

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

const ramp LEAVES = {248, 249, 250, 251, 252, 253, 254, 255};

}  // namespace

// ---- The bright garden ---------------------------------------------------------------------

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

}  // namespace round_art
