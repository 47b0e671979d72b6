// key_echo.cpp -- zandoro-key-echo: the window host's key-to-picture path in the game's own
// loop shape, for bench/compare.sh's latency figure. Owns only its key state.
//
// A key routine installed with HOST_SET_KEY_HANDLER (as the game's keyboard module installs its
// own) keeps which keys are down from the scan codes and passes every byte on; the frame loop
// waits for the retrace, then draws the whole screen in one colour while a key is held and
// another while none is, with a block moving along the top rows each frame: the same picture
// as bare-present. The latency measured against it is the host's own: its input reading, its
// waits and its presenting. Closing the window (or SIGTERM) ends it through the host.
//
// Usage: zandoro-key-echo [host options], e.g. --window 960x720.
#include <cstdint>

#include "host.h"

namespace {

constexpr int SCREEN_W = 320, SCREEN_H = 200;
constexpr int BLOCK_SIZE = 16;
// DAC entries of the three colours (bare-present's 0x203060, 0xE0C040 and 0xFCFCFC).
constexpr uint8_t IDLE = 1, HELD = 2, BLOCK = 3;

bool KEY_DOWN[128];
int KEYS_HELD = 0;
HOST_KEY_HANDLER PREVIOUS = nullptr;

void key_routine(uint8_t scan_code) {
  if (scan_code != 0xE0 && scan_code != 0xE1) {
    const int code = scan_code & 0x7F;
    const bool down = (scan_code & 0x80) == 0;
    if (down != KEY_DOWN[code]) {
      KEY_DOWN[code] = down;
      KEYS_HELD += down ? 1 : -1;
    }
  }
  if (PREVIOUS) PREVIOUS(scan_code);
}

void set_colours() {
  uint8_t dac[768] = {};
  const uint8_t colours[][3] = {{8, 12, 24}, {56, 48, 16}, {63, 63, 63}};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) dac[(IDLE + i) * 3 + c] = colours[i][c];
  HOST_SET_DAC(dac);
}

// Display start 0: pixel (x, y) is byte y * 320 + x of the linear video memory.
void draw(uint32_t frame) {
  uint8_t* vram = HOST_VRAM();
  const uint8_t fill = KEYS_HELD > 0 ? HELD : IDLE;
  const int block_x = static_cast<int>(frame % (SCREEN_W - BLOCK_SIZE));
  for (int y = 0; y < SCREEN_H; ++y) {
    uint8_t* row = vram + y * SCREEN_W;
    for (int x = 0; x < SCREEN_W; ++x)
      row[x] = (y < BLOCK_SIZE && x >= block_x && x < block_x + BLOCK_SIZE) ? BLOCK : fill;
  }
}

}  // namespace

int main(int argc, char** argv) {
  HOST_START(argc, argv, "zandoro-key-echo", ZANDORO_VERSION);
  HOST_GRAPHICS_MODE();
  set_colours();
  PREVIOUS = HOST_GET_KEY_HANDLER();
  HOST_SET_KEY_HANDLER(key_routine);
  for (uint32_t frame = 0;; ++frame) {
    HOST_WAIT_RETRACE();
    draw(frame);
  }
}
