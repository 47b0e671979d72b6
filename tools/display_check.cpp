// display_check.cpp -- the display check program: exercises pages, fills, copies, masked cels,
// shaded text, fades, palette cycling, the shake and the scrolls, then shows the keys it gets.
// Owns its test pictures and the cached test cel; runs on either host (linked with one).
//
// After its opening sequence (about five seconds) it prints "ready" and stays on page 0: eight
// colour bars across the top (colours 1 to 8), the cycling rainbow band below them, the masked
// cels at four alignments, and the last scan codes received. Every byte the keyboard sends is
// also printed as "scan 0xNN". Space beeps the speaker; F10 ends it with the farewell line.
#include <cstdio>
#include <cstring>

#include "host.h"
#include "key.h"
#include "planar.h"
#include "utils.h"
#include "vga.h"

namespace {

// The colour bars of the top band: colours 1 to 8, 40 pixels wide, rows 0 to 39.
const uint8_t BAR_RGB[8][3] = {{63, 0, 0},  {0, 63, 0},  {0, 0, 63},   {63, 63, 0},
                               {0, 63, 63}, {63, 0, 63}, {63, 63, 63}, {32, 32, 32}};
constexpr uint8_t RAINBOW_FIRST = 160, RAINBOW_END = 176;  // the cycled range
constexpr uint8_t TEXT_RAMP = 16;                          // 8 shades of the text colour
constexpr uint8_t GRADIENT_FIRST = 32;                     // 16 blues for page 1

// A 16 x 16 ball cel in system memory: 0 outside the circle, shades of colour 1 to 8 inside.
uint8_t BALL[16 * 16];

// The ball cached in video memory behind page 3, at four alignments (built like the cel cache).
uint8_t BALL_MASKS[4][5 * 16];
AlignedMaskedImage BALL_ALIGNED[4];
FastMaskedImage BALL_FAST;

// The last eight bytes received, shown on screen, and the key routine they pass on to.
uint8_t LAST_SCANS[8];
HOST_KEY_HANDLER PASS_ON = nullptr;

void make_palette() {
  std::memset(PALETTE, 0, sizeof PALETTE);
  for (int i = 0; i < 8; ++i) std::memcpy(&PALETTE[(1 + i) * 3], BAR_RGB[i], 3);
  for (int i = 0; i < 8; ++i) {  // text: yellow to orange
    PALETTE[(TEXT_RAMP + i) * 3] = 63;
    PALETTE[(TEXT_RAMP + i) * 3 + 1] = static_cast<uint8_t>(63 - 5 * i);
    PALETTE[(TEXT_RAMP + i) * 3 + 2] = static_cast<uint8_t>(20 - 2 * i);
  }
  PALETTE[(TEXT_RAMP + 8) * 3] = PALETTE[(TEXT_RAMP + 8) * 3 + 1] = 12;  // text shadow
  PALETTE[(TEXT_RAMP + 8) * 3 + 2] = 12;
  for (int i = 0; i < 16; ++i) {
    PALETTE[(GRADIENT_FIRST + i) * 3 + 2] = static_cast<uint8_t>(16 + 3 * i);
    PALETTE[(GRADIENT_FIRST + i) * 3 + 1] = static_cast<uint8_t>(2 * i);
  }
  for (int i = 0; i < RAINBOW_END - RAINBOW_FIRST; ++i) {  // a hue wheel in 16 steps
    const int h = i * 6 * 64 / 16;
    const int f = h % 64, sector = h / 64;
    int r = 0, g = 0, b = 0;
    switch (sector) {
      case 0:
        r = 63, g = f;
        break;
      case 1:
        r = 63 - f, g = 63;
        break;
      case 2:
        g = 63, b = f;
        break;
      case 3:
        g = 63 - f, b = 63;
        break;
      case 4:
        r = f, b = 63;
        break;
      default:
        r = 63, b = 63 - f;
        break;
    }
    uint8_t* e = &PALETTE[(RAINBOW_FIRST + i) * 3];
    e[0] = static_cast<uint8_t>(r), e[1] = static_cast<uint8_t>(g), e[2] = static_cast<uint8_t>(b);
  }
}

void make_ball() {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int dx = 2 * x - 15, dy = 2 * y - 15;
      const int d2 = dx * dx + dy * dy;
      uint8_t c = 0;
      if (d2 <= 225) c = static_cast<uint8_t>(1 + (d2 * 7) / 225);  // rings of colours 1 to 8
      BALL[y * 16 + x] = c;
    }
  }
}

// Caches the ball at four alignments from address 64000 on, each 5 address columns wide.
void cache_ball() {
  uint16_t address = 64000;
  for (int a = 0; a < 4; ++a) {
    uint8_t row[20] = {};
    for (int y = 0; y < 16; ++y) {
      std::memset(row, 0, sizeof row);
      std::memcpy(row + a, &BALL[y * 16], 16);
      COPYSYSTEMTOSCREENX(0, 0, 20, 1, 0, y, row, address, 20, 20);
      for (int k = 0; k < 5; ++k) {
        uint8_t mask = 0;
        for (int p = 0; p < 4; ++p)
          if (row[4 * k + p]) mask = static_cast<uint8_t>(mask | 1 << p);
        BALL_MASKS[a][y * 5 + k] = mask;
      }
    }
    BALL_ALIGNED[a] = {5, address, BALL_MASKS[a]};
    BALL_FAST.Alignments[a] = &BALL_ALIGNED[a];
    address = static_cast<uint16_t>(address + 5 * 16);
  }
  BALL_FAST.wide = 16;
  BALL_FAST.high = 16;
}

void shaded_text(int16_t x, int16_t y, uint16_t page_base, const char* text) {
  GPRINT(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), page_base, TEXT_RAMP + 8, text,
         0);
  GPRINT(x, y, page_base, TEXT_RAMP, text, 1);
}

// Page 2: the clean test picture. Page 0: it with cels and text on top. Page 1: a gradient.
void draw_pages() {
  const uint16_t page0 = PAGE_OFFSETS[0], page1 = PAGE_OFFSETS[1], page2 = PAGE_OFFSETS[2];
  GAME_DISPLAY->cls(0, 2);
  for (int i = 0; i < 8; ++i)
    FILLRECTANGLEX(static_cast<int16_t>(40 * i), 0, static_cast<int16_t>(40 * i + 40), 40, page2,
                   static_cast<uint8_t>(1 + i));
  for (int i = 0; i < RAINBOW_END - RAINBOW_FIRST; ++i)
    FILLRECTANGLEX(static_cast<int16_t>(20 * i), 44, static_cast<int16_t>(20 * i + 20), 60, page2,
                   static_cast<uint8_t>(RAINBOW_FIRST + i));
  FILLRECTANGLEX(0, 196, 320, 200, page2, 7);  // a white line marks the bottom row
  GAME_DISPLAY->copyPage(2, 0);
  for (int a = 0; a < 4; ++a) {  // cached cels at x mod 4 = 0..3, system-memory cels below
    const int16_t x = static_cast<int16_t>(20 + 40 * a + a);
    COPYSCREENTOSCREENMASKEDX(0, 0, 16, 16, x, 70, &BALL_FAST, page0, 320);
    COPYSYSTEMTOSCREENMASKEDX(0, 0, 16, 16, x, 92, BALL, page0, 320, 320);
  }
  shaded_text(64, 120, page0, "ZANDORO DISPLAY CHECK");
  GPRINT(40, 140, page0, 7, "Space beeps, F10 ends", 0);
  for (int y = 0; y < 200; ++y)
    FILLRECTANGLEX(0, static_cast<int16_t>(y), 320, static_cast<int16_t>(y + 1), page1,
                   static_cast<uint8_t>(GRADIENT_FIRST + y * 16 / 200));
  shaded_text(112, 96, page1, "PAGE ONE");
}

void draw_last_scans() {
  const uint16_t page0 = PAGE_OFFSETS[0];
  COPYSCREENTOSCREENX(0, 160, 320, 176, 0, 160, PAGE_OFFSETS[2], page0, 320, 320);
  char text[48] = "Keys:";
  for (uint8_t b : LAST_SCANS) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", b);
    std::strcat(text, hex);
  }
  GPRINT(8, 164, page0, 7, text, 0);
}

void check_key_routine(uint8_t scan_code) {
  std::memmove(LAST_SCANS, LAST_SCANS + 1, sizeof LAST_SCANS - 1);
  LAST_SCANS[sizeof LAST_SCANS - 1] = scan_code;
  char line[16];
  std::snprintf(line, sizeof line, "scan 0x%02X\n", scan_code);
  HOST_PRINT(line);
  PASS_ON(scan_code);
}

void CHECK_QUIT() {
  PAUSE(1, 0);
  while (HOST_KBHIT()) HOST_GETCH();
  HOST_TEXT_MODE();
  HOST_PRINT("Thank you for playing Zandoro!\n", HOST_LIGHT_GREEN);
  GR_END_KBD_GRAB();
  HOST_EXIT(0);
}

}  // namespace

int main(int argc, char** argv) {
  HOST_START(argc, argv, "zandoro-check", ZANDORO_VERSION);
  HOST_PRINT("Zandoro display check " ZANDORO_VERSION "\n");
  GR_START_KBD_GRAB();
  PASS_ON = HOST_GET_KEY_HANDLER();
  HOST_SET_KEY_HANDLER(check_key_routine);
  SET_EXIT_ROUTINE(CHECK_QUIT);
  GAME_DISPLAY = new VGADisplay;

  make_palette();
  make_ball();
  cache_ball();
  draw_pages();
  GAME_DISPLAY->blankPalette();

  // The opening sequence: fade in, shake, scroll to page 1 and back, fade out and in again.
  GAME_DISPLAY->showPg(0);
  GAME_DISPLAY->fadeUp();
  PAUSE(35, 0);
  GAME_DISPLAY->shake_screen(25);
  for (int i = 0; i < 26; ++i) GAME_DISPLAY->showPg(0);
  GAME_DISPLAY->scrollUp(0, 1, 2);
  PAUSE(35, 0);
  GAME_DISPLAY->scrollDown(1, 0, 2);
  GAME_DISPLAY->fadeDown();
  GAME_DISPLAY->fadeUp();
  GAME_DISPLAY->add_cycle(RAINBOW_FIRST, RAINBOW_END, 3);
  GAME_DISPLAY->start_cycling();
  HOST_PRINT("ready\n");

  // Steady state: page 0 with the cycling band and the last keys, until F10.
  for (;;) {
    draw_last_scans();
    GAME_DISPLAY->showPg(0);
    GAME_DISPLAY->cycle();
    if (GR_KEYS[0x39]) {
      BEEP();
      while (GR_KEYS[0x39]) PAUSE(1, 1);
    }
  }
}
