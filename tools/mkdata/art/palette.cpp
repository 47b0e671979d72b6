// palette.cpp -- the colours of the game palette.
// Owns the palette: every range of the plan in palette.h, in 6-bit values.
//
//   0         black
//   1         box fill, a deep blue; 7 box shadow, near black
//   2-6       stone greys, light to dark (cool)
//   8-15      dungeon browns, light to dark
//   16-23     text: gold, bright to deep amber
//   24-28     grass greens, light to dark, warm (a spring lawn, apart from the green balls)
//   29, 31    text shadows (very dark violet, near black); 30 a night blue
//   32-47     text sky blue 32-39 running on into the instruction gradient 40-47: a bright sky
//             blue at 32 (not so pale that white and gold text vanish on the gradient's centre)
//             to deep navy at 47, one smooth ramp
//   48-55     text green;  56-63 text orange
//   64-127    the sprite ramps of palette.h, light to dark (64 also the white-grey text ramp,
//             100 the yellow-gold one, 112 the red one); 96-99 the outlines
//   128-135   night blues, 136-143 purples (backgrounds)
//   144-159   the credits bands (144 at the bottom): dark rose through violet to navy
//   160-175   water, a cycle: deep blues and cyans with one white crest (rotation flows)
//   176-184   fire, a cycle: dark red, orange, a yellow core, back to dark red
//   185-191   a dark ember fading to violet, joining the fire to the title colours
//   192-238   the title glow, a cycle: a rainbow of full-circle hue, its last entry one hue step
//             from its first, so the rotation never jumps, with one white-hot band at 222
//   239       dark violet, closing the finale ramp
//   240-247   sand and ochre, 248-255 blue-greens of leaves and hills (backgrounds; bluer than
//             the green balls, so that a ball over a tree crown stands out)
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

struct rgb {
  double r, g, b;
};

rgb MIX(rgb a, rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

class painter {
 public:
  explicit painter(GamePalette& p) : p_(p) {}

  void set(int index, rgb c) {
    p_[index * 3 + 0] = CLAMP(c.r);
    p_[index * 3 + 1] = CLAMP(c.g);
    p_[index * 3 + 2] = CLAMP(c.b);
  }

  // n entries from `from` (first) to `to` (last), evenly spaced.
  void ramp(int start, int n, rgb from, rgb to) {
    for (int k = 0; k < n; ++k) set(start + k, MIX(from, to, n > 1 ? double(k) / (n - 1) : 0.0));
  }

  // A ramp through several colours at evenly spaced stops (piecewise linear).
  void ramp(int start, int n, std::initializer_list<rgb> stops) {
    const std::vector<rgb> s(stops);
    const int segments = int(s.size()) - 1;
    for (int k = 0; k < n; ++k) {
      const double t = n > 1 ? double(k) / (n - 1) * segments : 0.0;
      const int seg = std::min(int(t), segments - 1);
      set(start + k, MIX(s[seg], s[seg + 1], t - seg));
    }
  }

 private:
  static uint8_t CLAMP(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 63L)); }
  GamePalette& p_;
};

// Hue (0..1 around the circle) to a colour of the given saturation and value (0..63).
rgb HUE(double h, double s, double v) {
  h = (h - std::floor(h)) * 6.0;
  const int i = int(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

GamePalette MAKE() {
  GamePalette palette{};
  painter p(palette);
  constexpr double PI = 3.14159265358979323846;

  p.set(0, {0, 0, 0});
  p.set(1, {3, 5, 26});
  p.ramp(2, 5, {46, 46, 48}, {14, 14, 17});
  p.set(7, {3, 3, 6});
  p.ramp(8, 8, {48, 36, 24}, {10, 6, 3});
  p.ramp(16, 8, {{63, 60, 30}, {63, 46, 10}, {40, 22, 2}});
  p.ramp(24, 5, {48, 52, 12}, {16, 18, 3});
  p.set(29, {6, 3, 10});
  p.set(30, {6, 9, 22});
  p.set(31, {2, 2, 4});
  p.ramp(32, 16, {{32, 48, 63}, {14, 32, 58}, {5, 14, 40}, {2, 5, 20}});
  p.ramp(48, 8, {42, 63, 36}, {4, 30, 6});
  p.ramp(56, 8, {{63, 50, 24}, {63, 34, 6}, {40, 12, 0}});

  // Sprite ramps.
  p.ramp(64, 8, {63, 63, 63}, {26, 26, 29});
  p.ramp(72, 8, {{63, 52, 42}, {52, 34, 22}, {30, 16, 8}, {14, 7, 3}});
  p.ramp(80, 8, {{42, 52, 63}, {16, 26, 56}, {4, 6, 24}});
  p.ramp(88, 8, {{46, 63, 32}, {18, 44, 12}, {4, 20, 4}});
  p.set(96, {2, 2, 3});
  p.set(97, {14, 14, 16});
  p.set(98, {17, 9, 4});
  p.set(99, {4, 5, 17});
  p.ramp(100, 8, {{63, 63, 46}, {63, 54, 14}, {42, 30, 0}});
  p.ramp(108, 4, {52, 34, 62}, {18, 6, 28});
  p.ramp(112, 8, {{63, 40, 34}, {56, 10, 6}, {24, 0, 0}});
  p.ramp(120, 8, {{48, 63, 63}, {10, 50, 58}, {0, 20, 28}});

  // Background ramps.
  p.ramp(128, 8, {22, 28, 46}, {2, 3, 10});
  p.ramp(136, 8, {46, 32, 52}, {8, 3, 12});
  // Credits bands, drawn bottom (144) to top (159): dark enough for the bright text on them.
  p.ramp(144, 16, {{32, 8, 14}, {24, 6, 28}, {12, 6, 30}, {3, 8, 24}});

  // Water: a deep blue swell with one white crest (at 168; the finale's text lines fall on
  // 162-164 and 175, off the crest).
  for (int k = 0; k < 16; ++k) {
    const double w = std::pow((1 + std::cos(2 * PI * (k - 8) / 16)) / 2, 3);
    const rgb swell = MIX({3, 10, 30}, {10, 32, 52}, (1 + std::cos(2 * PI * (k - 6) / 16)) / 2);
    p.set(160 + k, MIX(swell, {54, 63, 63}, w));
  }
  // Fire: heat rises and falls once round the nine entries, the yellow core at 178 (between the
  // finale's text lines on 176 and 180).
  for (int k = 0; k < 9; ++k) {
    const double w = (1 + std::cos(2 * PI * (k - 2) / 9)) / 2;
    const rgb c = w < 0.5 ? MIX({22, 2, 0}, {60, 24, 0}, w * 2)
                          : MIX({60, 24, 0}, {63, 60, 24}, (w - 0.5) * 2);
    p.set(176 + k, c);
  }
  p.ramp(185, 7, {24, 4, 4}, {20, 6, 24});
  // Title glow: a rainbow round the 47 entries, equal hue steps all the way round, at a middle
  // brightness (white text stays readable over it in the finale), with one white-hot band
  // (centred on 222, past the finale's last text line at 216) that sweeps through the letters.
  for (int k = 0; k < 47; ++k) {
    const double d = (k - 30) / 5.0;
    const double glow = std::exp(-d * d);
    p.set(192 + k, MIX(HUE(double(k) / 47, 0.85, 46), {63, 63, 60}, glow));
  }
  p.set(239, {20, 8, 26});

  p.ramp(240, 8, {{60, 52, 36}, {44, 32, 16}, {18, 12, 5}});
  p.ramp(248, 8, {{24, 44, 36}, {8, 27, 24}, {1, 8, 9}});
  return palette;
}

}  // namespace

double COLOUR_DISTANCE(const GamePalette& pa, int a, const GamePalette& pb, int b) {
  auto c = [](const GamePalette& p, int i, int k) { return p[size_t(i) * 3 + k] * 255.0 / 63.0; };
  const double mean_r = (c(pa, a, 0) + c(pb, b, 0)) / 2;
  const double dr = c(pa, a, 0) - c(pb, b, 0), dg = c(pa, a, 1) - c(pb, b, 1),
               db = c(pa, a, 2) - c(pb, b, 2);
  return std::sqrt((2 + mean_r / 256) * dr * dr + 4 * dg * dg +
                   (2 + (255 - mean_r) / 256) * db * db) /
         3;
}

double SHOWN_DISTANCE(const GamePalette& palette, int a, int b, int cycle_start, int cycle_end) {
  if (b < cycle_start || b >= cycle_end) return COLOUR_DISTANCE(palette, a, palette, b);
  double least = 1e9;
  for (int k = cycle_start; k < cycle_end; ++k)
    least = std::min(least, COLOUR_DISTANCE(palette, a, palette, k));
  return least;
}

const GamePalette& GAME_PALETTE() {
  static const GamePalette palette = MAKE();
  return palette;
}
