// pictures_round_dungeon.cpp -- the first round's background: a torchlit dungeon with its
// waterfall. Owns DUNGEON and the glows, chains and shackles only it draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "pictures_rounds_draw.h"

namespace round_art {

namespace {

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

}  // namespace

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

}  // namespace round_art
