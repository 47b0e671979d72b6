// host_sdl.cpp -- the virtual PC in a real window: the SDL host's start and end. Owns SDL's
// initialisation; each device is a file of its own, sharing host_sdl_internal.h:
//   sdl_options.cpp  the command line, the help, the data folder and the high-score file
//   sdl_clock.cpp    the 70 Hz retrace schedule, the waits, polls and delays, the time of day
//   sdl_video.cpp    the window, the choice of its renderer, presenting, full screen
//   sdl_input.cpp    the event pump, the keyboard, the focus, the pause
//   sdl_audio.cpp    the audio device and the mixer: speaker, FM chip, sample channel
//   sdl_pad.cpp      the game pad: the joystick, and the keys it types
//   sdl_x11_watch.cpp  the window taken away under the program (X11)
//   sdl_record.cpp   recordings and their replay, the observed schedule, the per-retrace hook
//
// HOST_START reads the options, starts SDL's events and game pads, the schedule and the audio
// device; the window comes with the first HOST_GRAPHICS_MODE. SDL's signal handlers are off; the
// host's own take SIGINT (Ctrl+C in the terminal) and SIGTERM (a session ending, a service
// manager) as the window's close button, at the next pump: the program's own way out, the F10
// path. The handler only sets a flag, so nothing is cut short where it lands: the program goes on
// to its next pump (every wait and key poll has one; a save of the high-score table has none, so
// it is always finished first). System calls it interrupts are restarted. A SIGINT that was
// ignored when the program started (a background job of a script) stays ignored. SIGQUIT
// (Ctrl+\) still ends the program at once, for one that no longer pumps.
// Nothing here starts another process: with no session bus to be found, libdbus (which SDL
// asks for one) would start dbus-launch and leave a bus daemon behind, so the bus is declared
// absent then (DBUS_SESSION_BUS_ADDRESS=disabled:).
#include "host_sdl.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host.h"
#include "host_sdl_internal.h"
#include "pc.h"

namespace sdl_internal {

bool SDL_UP = false;
volatile std::sig_atomic_t TERMINATION_ASKED = 0;

namespace {

void ask_termination(int) { TERMINATION_ASKED = 1; }

// SIGINT and SIGTERM set the flag; a SIGINT ignored from the start is left so.
void take_termination_signals() {
  struct sigaction ask = {};
  ask.sa_handler = ask_termination;
  ask.sa_flags = SA_RESTART;
  sigemptyset(&ask.sa_mask);
  struct sigaction before = {};
  if (sigaction(SIGINT, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
    sigaction(SIGINT, &ask, nullptr);
  }
  sigaction(SIGTERM, &ask, nullptr);
}

// The session bus is named in the environment or lives at its usual place; else there is none.
void declare_missing_session_bus() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    if (access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

void shut_down() {
  finish_screenshots();
  const bool video_ends = close_video();
  close_audio();
  close_pad();  // no releases: the program is ending
  if (SDL_UP) {
    close_input();
    if (video_ends) SDL_Quit();
  }
  SDL_UP = false;
}

}  // namespace

}  // namespace sdl_internal

using namespace sdl_internal;

// ---- What the benchmarks and tools see ----

sdl_host::Stats sdl_host::stats() {
  Stats stats{};
  video_stats(&stats);
  audio_stats(&stats);
  return stats;
}

// ---- host.h ----

void HOST_START(int argc, char** argv, const char* program_name, const char* version) {
  PROGRAM = program_name;
  parse_options(argc, argv, version);
  FULLSCREEN = START_FULLSCREEN;
  declare_missing_session_bus();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "%s: cannot start SDL: %s\n", PROGRAM, SDL_GetError());
    std::exit(1);
  }
  SDL_UP = true;
  start_input();
  std::atexit(shut_down);
  take_termination_signals();
  // Game pads: none is needed; those there now come as device events at the first pump.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  pc::bios_maps_printables = false;
  start_schedule();
  open_audio();
  start_observed(version);
}

void HOST_EXIT(int status) {
  static bool exiting = false;
  if (exiting) std::_Exit(status);  // called again from an exit routine
  exiting = true;
  status = replay_exit_status(status);
  end_recording();
  HOST_TEXT_MODE();
  shut_down();
  std::exit(status);
}
