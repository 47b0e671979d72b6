// sdl_pad.cpp -- the SDL host's game pad: the joystick of host.h, and the keys the pad types.
// Owns the pad read and the keys it holds down.
//
// The first game controller (or plain joystick, without a controller mapping) that is connected
// is read, and kept while it stays attached; the next one takes over when it goes. Its left stick
// (the first two axes) and buttons A and B (the first two) are HOST_JOYSTICK's axes and buttons;
// the d-pad (the first hat), when pressed, overrides the stick's axis. Pad events are read in the
// background too (the joystick answers without a window). While the pad types keys
// (HOST_PAD_AS_KEYS, on at start) and the window has the focus: d-pad and left stick are the grey
// arrow keys (the stick past half way, let go under three eighths), A is Space, B is Alt, Start
// is F1, Back is Esc; each change of the pad's state delivers one press or one release through
// the key routine after the pump's events. Turning it off, losing the focus or losing the pad
// releases what it holds.
#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "host.h"
#include "host_sdl_internal.h"
#include "pc.h"

namespace sdl_internal {

namespace {

// The pad read: the first connected one, with its controller mapping when it has one.
SDL_GameController* PAD_CONTROLLER = nullptr;
SDL_Joystick* PAD_JOYSTICK = nullptr;
// HOST_PAD_AS_KEYS.
bool PAD_AS_KEYS = true;

struct PadReading {
  bool connected = false;
  int x = 0, y = 0;                                            // the left stick
  bool left = false, right = false, up = false, down = false;  // the d-pad
  bool a = false, b = false, start = false, back = false;
};

PadReading read_pad() {
  PadReading r;
  if (!PAD_JOYSTICK) return r;
  r.connected = true;
  if (PAD_CONTROLLER) {
    SDL_GameController* c = PAD_CONTROLLER;
    r.x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    r.y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    r.left = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    r.right = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    r.up = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
    r.down = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    r.a = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A);
    r.b = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B);
    r.start = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_START);
    r.back = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_BACK);
    return r;
  }
  SDL_Joystick* j = PAD_JOYSTICK;
  if (SDL_JoystickNumAxes(j) > 0) r.x = SDL_JoystickGetAxis(j, 0);
  if (SDL_JoystickNumAxes(j) > 1) r.y = SDL_JoystickGetAxis(j, 1);
  if (SDL_JoystickNumHats(j) > 0) {
    const Uint8 hat = SDL_JoystickGetHat(j, 0);
    r.left = hat & SDL_HAT_LEFT;
    r.right = hat & SDL_HAT_RIGHT;
    r.up = hat & SDL_HAT_UP;
    r.down = hat & SDL_HAT_DOWN;
  }
  r.a = SDL_JoystickGetButton(j, 0);
  r.b = SDL_JoystickGetButton(j, 1);
  return r;
}

// The keys the pad types, and which of them it holds down.
enum PadKey {
  PAD_LEFT,
  PAD_RIGHT,
  PAD_UP,
  PAD_DOWN,
  PAD_SPACE,
  PAD_ALT,
  PAD_F1,
  PAD_ESC,
  PAD_KEYS
};
struct PadKeyCode {
  uint8_t make_code;
  bool extended;
};
constexpr PadKeyCode PAD_KEY_CODES[PAD_KEYS] = {{0x4B, true},  {0x4D, true},  {0x48, true},
                                                {0x50, true},  {0x39, false}, {0x38, false},
                                                {0x3B, false}, {0x01, false}};
bool PAD_KEY_HELD[PAD_KEYS];
// The stick's four directions as keys: pressed past half way, let go under three eighths.
constexpr int STICK_PRESS = 16384, STICK_RELEASE = 12288;
bool STICK_HELD[4];  // left, right, up, down

void set_pad_key(int key, bool down) {
  if (PAD_KEY_HELD[key] == down) return;
  PAD_KEY_HELD[key] = down;
  if (down) pc::pause_requested = false;  // a press ends a pause, as a key press does
  send_key(PAD_KEY_CODES[key].make_code, PAD_KEY_CODES[key].extended, down);
}

}  // namespace

void update_pad_keys() {
  const PadReading r = read_pad();
  bool want[PAD_KEYS] = {};
  if (PAD_AS_KEYS && WINDOW_FOCUSED && r.connected) {
    const int toward[4] = {-r.x, r.x, -r.y, r.y};
    for (int d = 0; d < 4; ++d)
      STICK_HELD[d] = toward[d] >= (STICK_HELD[d] ? STICK_RELEASE : STICK_PRESS);
    want[PAD_LEFT] = r.left || STICK_HELD[0];
    want[PAD_RIGHT] = r.right || STICK_HELD[1];
    want[PAD_UP] = r.up || STICK_HELD[2];
    want[PAD_DOWN] = r.down || STICK_HELD[3];
    want[PAD_SPACE] = r.a;
    want[PAD_ALT] = r.b;
    want[PAD_F1] = r.start;
    want[PAD_ESC] = r.back;
  } else {
    std::fill(std::begin(STICK_HELD), std::end(STICK_HELD), false);
  }
  for (int k = 0; k < PAD_KEYS; ++k)  // releases first, as fingers leave before they press
    if (!want[k]) set_pad_key(k, false);
  for (int k = 0; k < PAD_KEYS; ++k)
    if (want[k]) set_pad_key(k, true);
}

void close_pad() {
  if (PAD_CONTROLLER) {
    SDL_GameControllerClose(PAD_CONTROLLER);
  } else if (PAD_JOYSTICK) {
    SDL_JoystickClose(PAD_JOYSTICK);
  }
  PAD_CONTROLLER = nullptr;
  PAD_JOYSTICK = nullptr;
}

void select_pad() {
  if (PAD_JOYSTICK && SDL_JoystickGetAttached(PAD_JOYSTICK)) return;
  close_pad();
  update_pad_keys();  // no pad: whatever the old one held goes up
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) {
      PAD_CONTROLLER = SDL_GameControllerOpen(i);
      if (PAD_CONTROLLER) PAD_JOYSTICK = SDL_GameControllerGetJoystick(PAD_CONTROLLER);
    } else {
      PAD_JOYSTICK = SDL_JoystickOpen(i);
    }
    if (PAD_JOYSTICK) return;
  }
}

}  // namespace sdl_internal

using namespace sdl_internal;

// ---- host.h ----

HOST_JOYSTICK_STATE sdl_internal::read_joystick() {
  const PadReading r = read_pad();
  HOST_JOYSTICK_STATE state{
      r.connected, static_cast<int16_t>(r.x), static_cast<int16_t>(r.y), {r.a, r.b}};
  if (r.left != r.right) state.x = r.left ? -32768 : 32767;
  if (r.up != r.down) state.y = r.up ? -32768 : 32767;
  return state;
}

HOST_JOYSTICK_STATE HOST_JOYSTICK() {
  if (OBSERVED) return observed_joystick();
  pump();
  const uint64_t now = sdl_host::now_ns();
  keep_time_polling(now);
  const HOST_JOYSTICK_STATE state = read_joystick();
  sleep_until(now + POLL_SLEEP_NS);
  return state;
}

void HOST_PAD_AS_KEYS(bool on) {
  PAD_AS_KEYS = on;
  // Inside the key routine the outer pump does it; on the observed schedule the next retrace.
  if (PUMP_DEPTH == 0 && !OBSERVED) update_pad_keys();
}
