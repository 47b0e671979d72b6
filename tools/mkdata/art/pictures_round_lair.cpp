// pictures_round_lair.cpp -- the boss round's background: the lair, darkest of all and drawn in
// steady colours (the boss round cycles none). Owns LAIR.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "pictures_rounds_draw.h"

namespace round_art {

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

}  // namespace round_art
