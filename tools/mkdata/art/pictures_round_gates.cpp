// pictures_round_gates.cpp -- the gate rounds' backgrounds: the castle gate, the gate in a storm
// and the infernal gate. Owns GATE1-3.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "pictures_rounds_draw.h"

namespace round_art {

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
      const int course = (y - 22) / 8, ty = (y - 22) % 8;  // the stone's course and row in it
      const int col = int(std::floor((std::asin(u) / PI * 8) + (course % 2) * 0.5));
      double l = 0.3 - u * 0.2 - u * u * 0.12 + (RANDOM(col, course, 217) - 0.5) * 0.1;
      if (ty == 7)
        l -= 0.3;
      else if (ty == 0)
        l += 0.1;
      const double fu = std::asin(u) / PI * 8 + (course % 2) * 0.5 - col;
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
    BRAZIER(c, bx, 146, 8, int(bx));  // NOLINT(bugprone-swapped-arguments): the seed is its x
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
    FLAME(c, tx, 101, 4.5, 15, int(tx));  // NOLINT(bugprone-swapped-arguments): seed is its x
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
  // Jagged crags of dark violet basalt at both sides, lava pouring down their faces; their
  // rock keeps off the balls' reds, so that a red ball stands out of it.
  auto crag = [&](int x0, int x1, bool left, int seed) {
    c.paint(x0, 0, x1, 146, [&](int x, int y) {
      const double u = left ? double(x - x0) / (x1 - x0) : double(x1 - 1 - x) / (x1 - x0);
      const double edge = 20 + std::pow(u, 1.5) * 110 + (NOISE(y / 6.0, 0.5, seed) - 0.5) * 16 +
                          (NOISE(y / 2.0, 1.5, seed) - 0.5) * 5;
      if (y < edge) return -1;
      const double face = FBM(x / 14.0, y / 5.0, seed + 1, 3);  // strata
      double l = 0.2 + (face - 0.5) * 0.3 + (1 - u) * 0.12 + y / 146.0 * 0.1;
      if (y < edge + 1.5) return int(117);  // a red rim where the glow catches the edge
      return int(SHADE({140, 141, 142, 143, 96, 0}, 1 - l, x, y));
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

}  // namespace round_art
