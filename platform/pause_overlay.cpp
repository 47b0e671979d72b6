// pause_overlay.cpp -- the paused picture (see pause_overlay.h).
#include "pause_overlay.h"

#include <cstring>

#include "host.h"

namespace {

constexpr int W = 320, H = 200;
constexpr int SCALE = 3;  // each font pixel a block of 3 x 3 game pixels
constexpr const char* TEXT = "PAUSED";
constexpr uint32_t TEXT_COLOUR = 0xFFFFFFFF, SHADOW_COLOUR = 0xFF000000;

// The text's glyphs drawn with their top left corner at (left, top), clipped to the picture.
void draw_text(uint32_t* picture, int left, int top, uint32_t colour) {
  const uint8_t* font = HOST_FONT_8X8();
  const int length = static_cast<int>(std::strlen(TEXT));
  for (int c = 0; c < length; ++c) {
    const uint8_t* glyph = font + 8 * (static_cast<unsigned char>(TEXT[c]) & 0x7F);
    for (int y = 0; y < 8 * SCALE; ++y) {
      for (int x = 0; x < 8 * SCALE; ++x) {
        if (!(glyph[y / SCALE] & (0x80 >> (x / SCALE)))) continue;
        const int px = left + c * 8 * SCALE + x, py = top + y;
        if (px >= 0 && px < W && py >= 0 && py < H) picture[py * W + px] = colour;
      }
    }
  }
}

}  // namespace

void DRAW_PAUSE_OVERLAY(uint32_t* picture) {
  for (int i = 0; i < W * H; ++i) picture[i] = 0xFF000000 | ((picture[i] >> 1) & 0x7F7F7F);
  const int width = static_cast<int>(std::strlen(TEXT)) * 8 * SCALE;
  const int left = (W - width) / 2, top = (H - 8 * SCALE) / 2;
  draw_text(picture, left + 1, top + 1, SHADOW_COLOUR);
  draw_text(picture, left, top, TEXT_COLOUR);
}
