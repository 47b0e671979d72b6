// sdl_input.cpp -- the SDL host's event pump: the keyboard, the window's events, the focus and
// the pause. Owns the keys held down and the pump's state.
//
// SDL scancodes become scan code set 1 bytes (sdl_keymap); printable characters come from SDL's
// text input and are filed with the scan code of the key just pressed. A pump from inside the
// key handler (the F10 routine waits retraces) presents and keeps time but leaves further events
// queued. Ctrl + Pause sends Break (E0 46 E0 C6). Alt+Enter and F11 toggle fullscreen and never
// reach the game; the Alt key does. Keys held when the window closes are forgotten without
// releases (a handler may be running then). PrintScreen and F12 save a screenshot
// (sdl_screenshot.cpp) and never reach the game either. Losing the focus releases every held key
// and, unless --no-pause-on-focus-loss, pauses. Pause holds the whole program, the picture still
// shown at 70 Hz, dimmed under "PAUSED" (sdl_video.cpp), until the next key press or a click in
// the window; that key is the player's way back and is not passed on (neither its press nor its
// release nor its character). Getting the focus back does not by itself resume: the player comes
// back to a game still paused and starts it when ready, with a key or a click, as in DOSBox
// Staging and Chocolate Doom. The host's own keys (full screen, screenshot) work in a pause and
// leave it on. A SIGINT
// or SIGTERM (host_sdl.cpp), or the window lost under the program (sdl_video.cpp), ends a pause
// and is taken as the close button at the end of the pump.
//
// The hold. The game reads the key table once a frame and the type-ahead buffer keeps one key,
// so a key tapped by a program (press and release in the same instant) would come and go
// unseen, and two letters typed within a frame would keep only the second. So a key event that
// follows a press stays queued until the press is 30 ms old: a tap stays down for two frames, as
// a finger on a real keyboard, and the letters of a name come to the name entry one by one.
// Events are never reordered. What the hold may not do is make input wait behind a backlog:
//   - a key event queued 43 ms (three retraces) ago goes at once, hold or not, and takes with it
//     whatever stands before it, so no key waits longer than that whatever came before it; in a
//     storm of events the presses and releases of that backlog reach the game together, and a
//     tap among them may go unseen, as keys typed faster than the game reads them;
//   - while the close button or an F10 press (the game's way out) is queued, nothing waits: the
//     events before it go at once and it acts at this pump, within the frame.
// Typing at a person's speed (a letter every 50 ms or slower) never meets either rule.
// ZANDORO_INPUT_DEBUG=1 prints at the end how many key events came, how many went before their
// hold was over, and the longest any waited, in retraces.
// On the observed schedule (sdl_record.cpp) a pump only lets SDL read the window; the events are
// taken as a retrace begins, and every key the game gets goes through send_key and its kin.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"
#include "host_sdl_internal.h"
#include "pc.h"
#include "sdl_keymap.h"

namespace sdl_internal {

int PUMP_DEPTH = 0;
bool WINDOW_FOCUSED = true;

namespace {

// How long a delivered key press keeps the following key events queued.
constexpr uint64_t MIN_PRESS_NS = 30000000;
// The longest a key event stays queued for a hold: three retraces.
constexpr Uint32 MAX_KEY_WAIT_MS = 43;

// Key events stay queued until then (a press is held down at least MIN_PRESS_NS).
uint64_t KEY_EVENTS_FROM = 0;
// Which keys the game has been told are down, by SDL scancode.
bool HELD[SDL_NUM_SCANCODES];
// The key that ended a pause was not passed on: its character is not either.
bool DROP_TEXT = false;

// Queued events that nothing may keep waiting (is_urgent): counted by an event watch as SDL
// queues them (on any thread), and down again as the pump takes them.
std::atomic<int> URGENT_QUEUED{0};

// For ZANDORO_INPUT_DEBUG: key events delivered, those that went before their hold was over,
// and the longest wait of one, in retraces.
bool INPUT_DEBUG = false;
uint64_t KEY_EVENTS = 0, HOLDS_CUT = 0, LONGEST_WAIT = 0;

// The close button and a press of F10: the ways out, which act within the frame.
bool is_urgent(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F10);
}

int SDLCALL count_urgent(void*, SDL_Event* event) {
  if (is_urgent(*event)) ++URGENT_QUEUED;
  return 0;
}

bool is_key_event(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
}

// How long a queued event has been in SDL's queue, in ms (SDL stamps it as it queues it).
Uint32 queued_ms(const SDL_Event& event) { return SDL_GetTicks() - event.common.timestamp; }

// Whether a key event at the head of the queue stays there: while the last press is younger
// than MIN_PRESS_NS, unless it has waited its longest or a way out is queued behind it.
bool held_back(const SDL_Event& event) {
  return sdl_host::now_ns() < KEY_EVENTS_FROM && URGENT_QUEUED.load() == 0 &&
         queued_ms(event) < MAX_KEY_WAIT_MS;
}

// Counts a key event taken from the queue, for ZANDORO_INPUT_DEBUG.
void count_key_event(const SDL_Event& event) {
  const uint64_t now = sdl_host::now_ns();
  const uint64_t waited_ns = static_cast<uint64_t>(queued_ms(event)) * 1000000;
  ++KEY_EVENTS;
  if (now < KEY_EVENTS_FROM) ++HOLDS_CUT;
  LONGEST_WAIT = std::max(LONGEST_WAIT, ticks_at(now) - ticks_at(now - std::min(now, waited_ns)));
}

void deliver_release(SDL_Scancode scancode) {
  HELD[scancode] = false;
  const sdl_keymap::ScanKey key = sdl_keymap::scan_key(scancode);
  send_key(key.make_code, key.extended, false);
}

void release_all_keys() {
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
    if (HELD[s]) deliver_release(static_cast<SDL_Scancode>(s));
}

void key_down(const SDL_KeyboardEvent& event) {
  const SDL_Scancode scancode = event.keysym.scancode;
  if (scancode == SDL_SCANCODE_F11 ||
      (scancode == SDL_SCANCODE_RETURN && (event.keysym.mod & KMOD_ALT))) {
    if (!event.repeat) toggle_fullscreen();
    return;
  }
  if (scancode == SDL_SCANCODE_PRINTSCREEN || scancode == SDL_SCANCODE_F12) {
    if (!event.repeat) save_screenshot();
    return;
  }
  const sdl_keymap::ScanKey key = sdl_keymap::scan_key(scancode);
  if (key.pause) {
    if (event.repeat) return;  // the Pause key does not repeat
    pc::pause_requested = false;
    KEY_EVENTS_FROM = sdl_host::now_ns() + MIN_PRESS_NS;
    if (event.keysym.mod & KMOD_CTRL) {  // Break: make and break code at once
      send_key(0x46, true, true);
      send_key(0x46, true, false);
    } else {
      send_pause();
    }
    return;
  }
  if (key.make_code == 0) return;
  DROP_TEXT = false;
  if (pc::pause_requested) {  // any key press ends a pause, and goes no further
    send_resume();
    DROP_TEXT = true;
    return;
  }
  HELD[scancode] = true;
  KEY_EVENTS_FROM = sdl_host::now_ns() + MIN_PRESS_NS;
  send_key(key.make_code, key.extended, true);
}

void text_input(const char* text) {
  if (DROP_TEXT) {
    DROP_TEXT = false;
    return;
  }
  for (const char* c = text; *c; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (ch >= 32 && ch <= 126) send_char(ch);
  }
}

void handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      send_close();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          release_all_keys();
          WINDOW_FOCUSED = false;  // the pad's keys go up after the events
          if (PAUSE_ON_FOCUS_LOSS && !pc::pause_requested) send_hold();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          WINDOW_FOCUSED = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          present(true);
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      render_targets_reset();
      break;
    case SDL_RENDER_DEVICE_RESET:
      render_device_reset();
      break;
    case SDL_KEYDOWN:
      key_down(event.key);
      break;
    case SDL_KEYUP:
      if (HELD[event.key.keysym.scancode]) deliver_release(event.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT:
      text_input(event.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (pc::pause_requested) send_resume();  // a click in the window ends a pause
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      select_pad();
      break;
    default:
      break;
  }
}

// Takes the queued events in order, a key event only once held_back lets it go; after an event
// that asked for a pause the rest waits for the pause loop.
void dispatch_events() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (is_key_event(event) && held_back(event)) return;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return;
    if (is_urgent(event)) --URGENT_QUEUED;
    if (is_key_event(event)) count_key_event(event);
    const bool was_paused = pc::pause_requested;
    handle_event(event);
    if (!was_paused && pc::pause_requested) return;
  }
  URGENT_QUEUED = 0;  // none is queued (one SDL dropped from a full queue was counted all the same)
}

// Whether something outside asks the program to end: a signal, or the window lost.
bool end_asked() { return TERMINATION_ASKED || window_lost(); }

// The machine stands still until the next key press (or an end asked); the picture stays on at
// 70 Hz.
void hold_paused() {
  show_paused(true);
  while (pc::pause_requested) {
    if (end_asked()) {
      pc::pause_requested = false;
      break;
    }
    const uint64_t now = sdl_host::now_ns();
    keep_time(now);
    sleep_until(std::min(tick_time(ticks_at(now) + 1), now + MIN_PRESS_NS));
    SDL_PumpEvents();
    dispatch_events();
    update_pad_keys();
  }
  show_paused(false);
}

}  // namespace

void start_input() {
  INPUT_DEBUG = std::getenv("ZANDORO_INPUT_DEBUG") != nullptr;
  SDL_AddEventWatch(count_urgent, nullptr);
}

void close_input() {
  SDL_DelEventWatch(count_urgent, nullptr);
  if (INPUT_DEBUG) {
    std::fprintf(stderr,
                 "%s: input: %llu key events, %llu before their hold was over, the longest wait "
                 "%llu retraces\n",
                 PROGRAM, static_cast<unsigned long long>(KEY_EVENTS),
                 static_cast<unsigned long long>(HOLDS_CUT),
                 static_cast<unsigned long long>(LONGEST_WAIT));
  }
  INPUT_DEBUG = false;
}

void pump() {
  if (!SDL_UP) return;
  SDL_PumpEvents();
  if (PUMP_DEPTH > 0) return;  // inside the key handler: the rest waits for the outer pump
  if (OBSERVED) return;        // the events wait for the retrace
  take_events();
}

void take_events() {
  ++PUMP_DEPTH;
  dispatch_events();
  update_pad_keys();
  if (pc::pause_requested && !OBSERVED) hold_paused();
  if (end_asked()) {
    static bool told = false;
    const char* lost = window_lost();
    if (lost && !told) std::fprintf(stderr, "%s: %s; ending as F10 does\n", PROGRAM, lost);
    told = told || lost;
    TERMINATION_ASKED = 0;
    pc::pause_requested = false;
    send_close();
  }
  --PUMP_DEPTH;
}

void take_host_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (is_urgent(event)) stop_replay();  // the close button or F10 ends the replay
    const bool host_key =
        event.type == SDL_KEYDOWN &&
        (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
         (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT)));
    if (host_key || (!is_key_event(event) && event.type != SDL_TEXTINPUT && event.type != SDL_QUIT))
      handle_event(event);
  }
  URGENT_QUEUED = 0;
  if (end_asked()) stop_replay();
}

// What the window still had to say is void; the game is told of no releases (the keys were the
// window's, and a handler may be running right now).
void forget_window_keys() {
  std::memset(HELD, 0, sizeof HELD);
  SDL_FlushEvents(SDL_WINDOWEVENT, SDL_MOUSEWHEEL);
  URGENT_QUEUED = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT);
}

}  // namespace sdl_internal

using namespace sdl_internal;

// ---- What the benchmarks and tools see ----

void sdl_host::pump_events() { pump(); }

// ---- host.h ----

bool HOST_KBHIT() {
  if (OBSERVED) {
    observed_poll();
    return pc::key_waiting();
  }
  pump();
  const uint64_t now = sdl_host::now_ns();
  keep_time_polling(now);
  if (pc::key_waiting()) return true;
  sleep_until(now + POLL_SLEEP_NS);
  return false;
}

int HOST_GETCH() {
  if (OBSERVED) {
    while (!pc::key_waiting()) observed_poll();
    return pc::read_char();
  }
  for (;;) {
    pump();
    const uint64_t now = sdl_host::now_ns();
    keep_time(now);
    if (pc::key_waiting()) return pc::read_char();
    sleep_until(std::min(tick_time(ticks_at(now) + 1), now + MIN_PRESS_NS));
  }
}
