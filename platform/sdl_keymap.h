// sdl_keymap.h -- which PC keyboard key an SDL scancode is: its make code in scan code set 1.
// Owns the translation table from SDL's scancodes (physical key positions) to set 1.
//
// Keys of the 101/102-key keyboard, the three Windows keys, the Japanese and Brazilian extra
// keys and the usual multimedia keys are mapped. The grey keys (cursor block, right Ctrl and
// right Alt, keypad Enter and slash, Print Screen, Windows and multimedia keys) are sent behind
// the 0xE0 prefix; the keypad's own keys are plain. Print Screen is sent as E0 37 without the
// "fake shift" E0 2A the real keyboard puts in front. Pause has no make code of its own: it is
// flagged, and the host sends its six-byte sequence (or the E0 46 of Break with Ctrl held).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl_keymap {

// One key in scan code set 1. A make code of 0 means the scancode is no PC keyboard key.
struct ScanKey {
  uint8_t make_code = 0;
  bool extended = false;  // sent behind the 0xE0 prefix
  bool pause = false;     // the Pause key: no make code, a sequence of its own
};

// The set 1 key at the SDL scancode's position (make code 0 for none).
ScanKey scan_key(SDL_Scancode scancode);

}  // namespace sdl_keymap
