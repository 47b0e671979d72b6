// pictures_screens.cpp -- the frame and the title pictures, drawn by code.
// Owns the generators "frame" (pic_frm.pcx) and "title" (pic_titl.pcx) and their drawing helpers.
//
// The frame: rows 0-154 stay black, since every round copies its own picture over them; from
// row 155 (the floor line, a bright stone edge) down runs a bevelled stone status bar. Its wells
// are plain colour 0 wherever the game writes into them: the digits (copied without a mask, on
// their own black ground) at x 110-177, rows 162-193, and the stop and shield icons at
// (190, 166)-(206, 190). The count of players is printed by the game at (37, 174) onto a dark
// well, after a small head of Tibbo (red cap) and an "x"; its label "PLAYERS" and the "SCORE"
// and "HIGH" labels are part of the picture. The digits' well reaches x 110, so even a number
// of seven digits (cleared from x 111) stays on black.
//
// The title: a night sky over hills, the name in thick bevelled letters whose faces are filled
// with the title cycle (192-238) in slanted bands six pixels apart, left to right, so that the
// rotation runs the rainbow and its white-hot band through the name from left to right; and a
// panel with the keys of the title loop, since the loop prints nothing of its own (the joystick's
// fire button, which starts a game only while the joystick is in use, gets a line of its own).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host.h"
#include "palette.h"
#include "registry.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

struct canvas {
  IndexedPicture picture;

  canvas() {
    picture.image.width = WIDTH;
    picture.image.height = HEIGHT;
    picture.image.pixels.assign(WIDTH * HEIGHT, pal::BLACK);
    picture.palette = GAME_PALETTE();
  }

  uint8_t get(int x, int y) const { return picture.image.pixels[y * WIDTH + x]; }
  void put(int x, int y, uint8_t c) {
    if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) picture.image.pixels[y * WIDTH + x] = c;
  }
  // Exclusive ends, as the game's own rectangles.
  void fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) put(x, y, c);
  }
};

// Text in the game's 8 x 8 font, as the game prints it: a flat shadow one pixel right and down,
// then the glyphs, row r in colour + r when shaded.
void TEXT(canvas& c, int x, int y, const std::string& s, uint8_t colour, uint8_t shadow,
          bool shade = true) {
  const uint8_t* font = HOST_FONT_8X8();
  for (int pass = 0; pass < 2; ++pass) {
    const int ox = pass == 0 ? 1 : 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const int ch = static_cast<unsigned char>(s[i]) & 0x7F;
      for (int r = 0; r < 8; ++r) {
        const uint8_t bits = font[ch * 8 + r];
        const uint8_t ink = pass == 0 ? shadow : uint8_t(colour + (shade ? r : 0));
        for (int b = 0; b < 8; ++b)
          if (bits & (0x80 >> b)) c.put(x + ox + int(i) * 8 + b, y + ox + r, ink);
      }
    }
  }
}

int TEXT_WIDTH(const std::string& s) { return int(s.size()) * 8; }

// A rectangle edged one pixel wide: top and left in `top_left`, bottom and right in
// `bottom_right` (raised when the light edge is on top, recessed the other way round).
void EDGE(canvas& c, int x0, int y0, int x1, int y1, uint8_t top_left, uint8_t bottom_right) {
  c.fill(x0, y0, x1, y0 + 1, top_left);
  c.fill(x0, y0, x0 + 1, y1, top_left);
  c.fill(x0, y1 - 1, x1, y1, bottom_right);
  c.fill(x1 - 1, y0, x1, y1, bottom_right);
}

// A 4 x 4 ordered dither: whether a pixel takes the next shade at fraction t (0..1).
bool DITHER(int x, int y, double t) {
  static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return t * 16 > BAYER[y & 3][x & 3] + 0.5;
}

// A small deterministic random source, so the pictures come out the same on every build.
struct noise {
  uint32_t state;
  explicit noise(uint32_t seed) : state(seed) {}
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int below(int n) { return int(next() % uint32_t(n)); }
};

// ---- The frame ----------------------------------------------------------------------------

constexpr uint8_t STONE_LIGHT = pal::BACK_A;     // 2
constexpr uint8_t STONE_HI = pal::BACK_A + 1;    // 3
constexpr uint8_t STONE = pal::BACK_A + 2;       // 4
constexpr uint8_t STONE_LOW = pal::BACK_A + 3;   // 5
constexpr uint8_t STONE_DARK = pal::BACK_A + 4;  // 6

// A recessed black well: its inside (exclusive ends) stays colour 0; a dark edge above and to the
// left, a light one below and to the right, one pixel out.
void WELL(canvas& c, int x0, int y0, int x1, int y1) {
  c.fill(x0, y0, x1, y1, pal::BLACK);
  EDGE(c, x0 - 1, y0 - 1, x1 + 1, y1 + 1, STONE_DARK, STONE_HI);
  EDGE(c, x0 - 2, y0 - 2, x1 + 2, y1 + 2, STONE_LOW, STONE_LIGHT);
}

void RIVET(canvas& c, int x, int y) {
  c.put(x, y, STONE_LIGHT);
  c.put(x + 1, y, STONE_HI);
  c.put(x, y + 1, STONE_HI);
  c.put(x + 1, y + 1, STONE_DARK);
}

// The little head beside the count of players: Tibbo's round face under a cap.
void HEAD_ICON(canvas& c, int x, int y) {
  static const char* ROWS[] = {
      "...oooo....",   //
      "..oCCCCo...",   //
      ".oCCCCCCo..",   //
      "oCCCCCCcooo",   //
      "occcccccccco",  //
      "ossssssssoo",   //
      "osskssksso.",   //
      "osssssssso.",   //
      ".ossrrrso..",   //
      "..osssso...",   //
      "...oooo....",   //
  };
  for (int r = 0; r < 11; ++r)
    for (int k = 0; ROWS[r][k]; ++k) {
      uint8_t ink = 0;
      switch (ROWS[r][k]) {
        case 'o':
          ink = pal::BOX_SHADOW;
          break;
        case 'C':
          ink = pal::TEXT_112 + 2;
          break;
        case 'c':
          ink = pal::TEXT_112 + 5;
          break;
        case 's':
          ink = pal::BACK_E + 1;
          break;
        case 'k':
          ink = pal::BOX_SHADOW;
          break;
        case 'r':
          ink = pal::BACK_B + 4;
          break;
        default:
          continue;
      }
      c.put(x + k, y + r, ink);
    }
}

IndexedPicture FRAME() {
  canvas c;
  // The bar: the floor line, then the stone face lit from above.
  c.fill(0, 155, WIDTH, 156, STONE_LIGHT);
  c.fill(0, 156, WIDTH, 157, STONE_HI);
  c.fill(0, 157, WIDTH, 198, STONE);
  c.fill(0, 198, WIDTH, 199, STONE_LOW);
  c.fill(0, 199, WIDTH, 200, STONE_DARK);
  // A faint grain in the stone, kept off the wells' rims below.
  noise grain(155);
  for (int y = 158; y < 197; ++y)
    for (int x = 1; x < WIDTH - 1; ++x)
      if (grain.below(9) == 0) c.put(x, y, grain.below(2) ? STONE_HI : STONE_LOW);
  // Section seams.
  for (int x : {63, 182, 212}) {
    c.fill(x, 158, x + 1, 197, STONE_DARK);
    c.fill(x + 1, 158, x + 2, 197, STONE_HI);
  }
  for (int x : {3, 58, 68, 176, 216, 314}) {
    RIVET(c, x, 159);
    RIVET(c, x, 194);
  }

  // Players: label, then the head and the count (printed by the game at (37, 174)) on a well.
  TEXT(c, 33 - TEXT_WIDTH("PLAYERS") / 2, 160, "PLAYERS", pal::TEXT_16, pal::SHADOW_31);
  WELL(c, 12, 171, 58, 187);
  HEAD_ICON(c, 15, 173);
  TEXT(c, 28, 174, "x", pal::TEXT_64 + 2, pal::SHADOW_31, false);

  // Scores: labels at the left, the digits' well (the digits stand right-aligned at x 174).
  TEXT(c, 106 - TEXT_WIDTH("SCORE"), 167, "SCORE", pal::TEXT_16, pal::SHADOW_31);
  TEXT(c, 106 - TEXT_WIDTH("HIGH"), 182, "HIGH", pal::TEXT_32, pal::SHADOW_31);
  WELL(c, 110, 162, 178, 194);

  // The icons' well: the stop icon at (190, 166), the shield's at (190, 182).
  WELL(c, 188, 164, 208, 192);

  // The name on a raised plaque.
  c.fill(222, 164, 310, 190, STONE_HI);
  EDGE(c, 221, 163, 311, 191, STONE_LIGHT, STONE_DARK);
  EDGE(c, 222, 164, 310, 190, STONE_HI, STONE_LOW);
  c.fill(224, 166, 308, 188, pal::BOX_FILL);
  EDGE(c, 224, 166, 308, 188, pal::BOX_SHADOW, pal::INSTRUCTION_GRADIENT + 10);
  TEXT(c, 266 - TEXT_WIDTH("ZANDORO") / 2, 173, "ZANDORO", pal::TEXT_100, pal::SHADOW_31);
  return c.picture;
}

// ---- The title ----------------------------------------------------------------------------

struct segment {
  double x0, y0, x1, y1;
};

// A letter's strokes as centre lines in a unit box (0..1 across, 0..1 down).
std::vector<segment> LETTER(char ch) {
  std::vector<segment> s;
  auto line = [&](double x0, double y0, double x1, double y1) { s.push_back({x0, y0, x1, y1}); };
  // Half an ellipse round (cx, cy) with radii rx, ry, from angle a0 to a1 (degrees, 0 right,
  // 90 down).
  auto arc = [&](double cx, double cy, double rx, double ry, double a0, double a1) {
    constexpr int STEPS = 24;
    constexpr double RAD = 3.14159265358979323846 / 180;
    for (int i = 0; i < STEPS; ++i) {
      const double t0 = (a0 + (a1 - a0) * i / STEPS) * RAD;
      const double t1 = (a0 + (a1 - a0) * (i + 1) / STEPS) * RAD;
      line(cx + rx * std::cos(t0), cy + ry * std::sin(t0), cx + rx * std::cos(t1),
           cy + ry * std::sin(t1));
    }
  };
  switch (ch) {
    case 'Z':
      line(0, 0, 1, 0);
      line(1, 0, 0, 1);
      line(0, 1, 1, 1);
      break;
    case 'A':  // round-topped, like the D, O and R beside it
      line(0, 1, 0, 0.45);
      line(1, 1, 1, 0.45);
      arc(0.5, 0.45, 0.5, 0.45, 180, 360);
      line(0, 0.62, 1, 0.62);
      break;
    case 'N':
      line(0, 1, 0, 0);
      line(0, 0, 1, 1);
      line(1, 1, 1, 0);
      break;
    case 'D':
      line(0, 0, 0, 1);
      line(0, 0, 0.42, 0);
      line(0, 1, 0.42, 1);
      arc(0.42, 0.5, 0.58, 0.5, -90, 90);
      break;
    case 'O':
      arc(0.5, 0.5, 0.5, 0.5, 0, 360);
      break;
    case 'R':
      line(0, 0, 0, 1);
      line(0, 0, 0.55, 0);
      line(0, 0.54, 0.55, 0.54);
      arc(0.55, 0.27, 0.45, 0.27, -90, 90);
      line(0.5, 0.54, 1, 1);
      break;
    default:
      break;
  }
  return s;
}

// Distance from (px, py) to a segment, in screen proportions (a pixel 1.2 times taller than
// wide), so that strokes look as thick across as down.
double SEGMENT_DISTANCE(double px, double py, const segment& s) {
  constexpr double ASPECT = 1.2;
  const double ax = s.x0, ay = s.y0 * ASPECT, bx = s.x1 - s.x0, by = (s.y1 - s.y0) * ASPECT;
  const double qx = px - ax, qy = py * ASPECT - ay;
  const double len2 = bx * bx + by * by;
  double t = len2 > 0 ? (qx * bx + qy * by) / len2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double dx = qx - t * bx, dy = qy - t * by;
  return std::sqrt(dx * dx + dy * dy);
}

// The name as a signed distance field over the screen: negative inside the letters.
struct lettering {
  std::vector<segment> strokes;  // in pixels
  double radius;

  double distance(double x, double y) const {
    double d = 1e9;
    for (const segment& s : strokes) d = std::min(d, SEGMENT_DISTANCE(x, y, s));
    return d - radius;
  }
};

lettering NAME_LETTERS(const std::string& name, int left, int top, int w, int h, int gap,
                       double radius) {
  lettering l;
  l.radius = radius;
  const double inset_x = radius, inset_y = radius / 1.2;
  for (size_t i = 0; i < name.size(); ++i) {
    const double x0 = left + double(i) * (w + gap) + inset_x, sx = w - 2 * inset_x;
    const double y0 = top + inset_y, sy = h - 2 * inset_y;
    for (const segment& s : LETTER(name[i]))
      l.strokes.push_back({x0 + s.x0 * sx, y0 + s.y0 * sy, x0 + s.x1 * sx, y0 + s.y1 * sy});
  }
  return l;
}

void SKY(canvas& c, int horizon) {
  // Night blues: darkest (135) at the top, lightest (128) at the horizon, dithered between.
  for (int y = 0; y < horizon; ++y) {
    const double level = 7.0 * (1.0 - double(y) / horizon);
    const int base = int(level);
    for (int x = 0; x < WIDTH; ++x) {
      const int shade = base + (DITHER(x, y, level - base) ? 1 : 0);
      c.put(x, y, uint8_t(pal::BACK_D + std::min(shade, 7)));
    }
  }
  noise stars(1991);
  for (int i = 0; i < 110; ++i) {
    const int x = stars.below(WIDTH), y = stars.below(horizon - 8);
    const int kind = stars.below(10);
    if (kind == 0) {  // a bright star with rays
      c.put(x, y, pal::TEXT_64);
      c.put(x - 1, y, pal::TEXT_64 + 4);
      c.put(x + 1, y, pal::TEXT_64 + 4);
      c.put(x, y - 1, pal::TEXT_64 + 4);
      c.put(x, y + 1, pal::TEXT_64 + 4);
    } else {
      c.put(x, y, kind < 4 ? pal::TEXT_64 + 2 : pal::TEXT_64 + 5);
    }
  }
}

// Rolling hills: a height for each column from a few slow waves.
int HILL(int x, double phase, double base, double amp) {
  const double t = x / double(WIDTH) * 6.28318530717958647692;
  return int(base - amp * (0.6 * std::sin(t * 1.0 + phase) + 0.3 * std::sin(t * 2.3 + phase * 2) +
                           0.15 * std::sin(t * 5.1 + phase * 3)));
}

void LANDSCAPE(canvas& c) {
  // Far hills in purples with a castle on them, near hills darker, then the dark ground.
  for (int x = 0; x < WIDTH; ++x) {
    const int top = HILL(x, 0.7, 104, 9);
    for (int y = top; y < HEIGHT; ++y)
      c.put(x, y, uint8_t(pal::BACK_D + 8 + (y == top ? 3 : (y - top < 6 ? 4 : 5))));
  }
  // The castle: towers and a wall, black against the sky, a few lit windows.
  auto block = [&](int x0, int y0, int x1, int y1) {
    c.fill(x0, y0, x1, y1, pal::BACK_D + 15);
    for (int x = x0; x < x1; x += 4) c.fill(x, y0 - 3, std::min(x + 2, x1), y0, pal::BACK_D + 15);
  };
  block(236, 86, 286, 112);
  block(230, 74, 242, 112);
  block(280, 72, 292, 112);
  block(254, 64, 266, 112);
  for (int x : {235, 259, 285})
    c.fill(x, 80 + (x == 259 ? -8 : 0), x + 2, 84 + (x == 259 ? -8 : 0), pal::TEXT_16 + 1);
  c.fill(248, 94, 250, 98, pal::TEXT_16 + 2);
  c.fill(270, 94, 272, 98, pal::TEXT_16 + 2);
  for (int x = 0; x < WIDTH; ++x) {
    const int top = HILL(x, 2.9, 118, 7);
    for (int y = top; y < HEIGHT; ++y)
      c.put(
          x, y,
          uint8_t(y == top ? pal::BACK_D + 5
                           : (DITHER(x, y, (y - top) / 12.0) ? pal::BOX_SHADOW : pal::BACK_D + 7)));
  }
}

// A crescent moon: a disc lit from the right, with the dark part cut away by a second disc.
void MOON(canvas& c, int cx, int cy, int r) {
  for (int y = -r - 4; y <= r + 4; ++y)
    for (int x = -r - 4; x <= r + 4; ++x) {
      const double dy = y * 1.2, d = std::sqrt(x * x + dy * dy);
      const double cut =
          std::sqrt((x + r * 0.55) * (x + r * 0.55) + (dy + r * 0.25) * (dy + r * 0.25));
      if (d <= r && cut > r * 0.9)
        c.put(cx + x, cy + y,
              uint8_t(pal::TEXT_64 + (d > r - 1.5 ? 2 : (x + dy > r * 0.5 ? 1 : 0))));
    }
}

void NAME(canvas& c) {
  const std::string name = "ZANDORO";
  constexpr int LEFT = 20, TOP = 10, W = 36, H = 50, GAP = 4, DEPTH = 4;
  const lettering l = NAME_LETTERS(name, LEFT, TOP, W, H, GAP, 5.5);
  const int x_end = LEFT + int(name.size()) * (W + GAP), y_end = TOP + H;
  // The face mask and the distance field over the name's box (with room for the depth).
  const int bw = x_end - LEFT + 12, bh = y_end - TOP + 12, bx = LEFT - 4, by = TOP - 4;
  std::vector<double> dist(bw * bh);
  auto d_at = [&](int x, int y) {
    if (x < bx || y < by || x >= bx + bw || y >= by + bh) return 1e9;
    return dist[(y - by) * bw + (x - bx)];
  };
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) dist[y * bw + x] = l.distance(bx + x + 0.5, by + y + 0.5);
  auto face = [&](int x, int y) { return d_at(x, y) < 0; };
  auto solid = [&](int x, int y) {
    for (int k = 0; k <= DEPTH; ++k)
      if (face(x - k, y - k)) return true;
    return false;
  };
  for (int y = by - 2; y < by + bh + 2; ++y)
    for (int x = bx - 2; x < bx + bw + 2; ++x) {
      if (solid(x, y)) {
        if (face(x, y)) continue;
        // The depth below and right of the face, darker the farther back.
        int k = 1;
        while (!face(x - k, y - k)) ++k;
        c.put(x, y, uint8_t(pal::BACK_D + 8 + 2 + k));
      } else {
        bool edge = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) edge = edge || solid(x + dx, y + dy);
        if (edge) c.put(x, y, pal::BLACK);
      }
    }
  // The faces: a lit rim above and to the left, a shaded one below and to the right, and the
  // cycling colours within, in bands slanting down to the left.
  for (int y = by; y < by + bh; ++y)
    for (int x = bx; x < bx + bw; ++x) {
      const double d = d_at(x, y);
      if (d >= 0) continue;
      const double gx = d_at(x + 1, y) - d_at(x - 1, y), gy = d_at(x, y + 1) - d_at(x, y - 1);
      const double g = std::sqrt(gx * gx + gy * gy);
      const double light = g > 0 ? (-gx - gy) / (g * 1.41421356) : 0;  // towards the top left
      const int band = int(std::floor((x - LEFT + (y - TOP) * 0.5) / 6.0));
      uint8_t ink = uint8_t(pal::TITLE_CYCLE + ((band % 47) + 47) % 47);
      if (d > -1.4 && light > 0.3)
        ink = pal::TEXT_64;
      else if (d > -2.4 && light > 0.7)
        ink = pal::TEXT_64 + 3;
      else if (d > -1.4 && light < -0.3)
        ink = pal::BACK_D + 8 + 1;
      c.put(x, y, ink);
    }
}

void KEYS(canvas& c) {
  constexpr int X0 = 24, Y0 = 116, X1 = 296, Y1 = 194;
  c.fill(X0 + 4, Y0 + 4, X1 + 4, Y1 + 4, pal::BOX_SHADOW);
  c.fill(X0, Y0, X1, Y1, pal::BOX_FILL);
  EDGE(c, X0, Y0, X1, Y1, pal::INSTRUCTION_GRADIENT + 2, pal::INSTRUCTION_GRADIENT + 13);
  EDGE(c, X0 - 1, Y0 - 1, X1 + 1, Y1 + 1, pal::BLACK, pal::BLACK);
  EDGE(c, X0 + 2, Y0 + 2, X1 - 2, Y1 - 2, pal::INSTRUCTION_GRADIENT + 12,
       pal::INSTRUCTION_GRADIENT + 6);
  struct line {
    const char* key;
    const char* action;
  };
  static const line LINES[] = {
      {"F1, Space", "Play"},  {"Fire button", "Play (joystick)"},
      {"F2", "Instructions"}, {"F3", "Credits"},
      {"F4", "Set-up"},       {"F10, Esc", "Quit"},
  };
  int y = Y0 + 8;
  for (const line& l : LINES) {
    TEXT(c, X0 + 20, y, l.key, pal::TEXT_16, pal::SHADOW_31);
    for (int x = X0 + 20 + TEXT_WIDTH(l.key) + 6; x < X0 + 126; x += 4)
      c.put(x, y + 6, pal::INSTRUCTION_GRADIENT + 8);
    TEXT(c, X0 + 132, y, l.action, pal::TEXT_64, pal::SHADOW_31);
    y += 11;
  }
}

IndexedPicture TITLE() {
  canvas c;
  SKY(c, 120);
  MOON(c, 44, 86, 9);
  LANDSCAPE(c);
  NAME(c);
  KEYS(c);
  return c.picture;
}

}  // namespace

void ADD_SCREEN_PICTURES(generator_table& table) {
  table.pictures["frame"] = FRAME;
  table.pictures["title"] = TITLE;
}
