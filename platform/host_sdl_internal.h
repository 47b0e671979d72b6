// host_sdl_internal.h -- what the files of the SDL host share among themselves: the options,
// the schedule, the window, the event pump, the audio device and the game pad. Private to them.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>

#include "host_sdl.h"
#include "retrace.h"
#include "settings_file.h"

struct SDL_Window;

namespace sdl_internal {

// ---- The host's life (host_sdl.cpp) ----

// SDL is initialised (HOST_START until HOST_EXIT).
extern bool SDL_UP;
// A SIGINT or SIGTERM came; the pump takes it as the close button.
extern volatile std::sig_atomic_t TERMINATION_ASKED;

// ---- Options (sdl_options.cpp) ----

// How the renderer is chosen (--renderer).
enum class RendererOption { AUTO, SOFTWARE, ACCELERATED };

extern const char* PROGRAM;  // the program's name, for messages
extern bool START_FULLSCREEN;
extern int WINDOW_W, WINDOW_H;  // from --window; 0 for the default size
extern bool SOUND_CARD_WANTED;
// Whether the game pauses when the window loses the keyboard focus (a setting).
extern bool PAUSE_ON_FOCUS_LOSS;
extern RendererOption RENDERER_OPTION;

// Reads the command line (exits for --help, --version and a bad option), settles where the data
// and the high-score file would be, and the settings (settle_settings).
void parse_options(int argc, char** argv, const char* version);
// A bad command line: the message and the argument, the usage, exit status 2.
[[noreturn]] void bad_usage(const char* message, const char* argument);
// A value option at argv[*i]: "--name VALUE" (moving *i on) or "--name=VALUE"; the value, or
// null when argv[*i] is not that option.
const char* option_value(int argc, char** argv, int* i, const char* name);

// ---- Settings (sdl_settings.cpp) ----

// The effective settings: the settings file's, then the options' over them.
extern settings::Settings SETTINGS;
// Takes argv[*i] (and its value) when it is the option of a setting or --save-settings; exits
// through bad_usage on a bad value.
bool take_setting_option(int argc, char** argv, int* i);
// The settings file of this run ("" when there is no home folder), for --help.
std::string settings_file();
// Reads the settings file, puts the options taken over it, sets START_FULLSCREEN, WINDOW_W and
// WINDOW_H, SOUND_CARD_WANTED and PAUSE_ON_FOCUS_LOSS from the result, and writes it when
// --save-settings asked.
void settle_settings();

// ---- Clock and schedule (sdl_clock.cpp) ----

constexpr uint64_t NS_PER_S = pc::NS_PER_SECOND;
constexpr uint64_t RETRACE_HZ = pc::RETRACES_PER_SECOND;
// A status poll or a fruitless key poll sleeps this long.
constexpr uint64_t POLL_SLEEP_NS = 100000;

// When tick 0 was (HOST_START).
extern uint64_t SCHEDULE_ORIGIN;

// Starts the schedule now: tick 0, no picture shown yet.
void start_schedule();
// The ticks passed at t, and when tick k is.
uint64_t ticks_at(uint64_t t);
uint64_t tick_time(uint64_t k);
void sleep_until(uint64_t t);
// Inside a wait: a tick whose picture has not been shown gets it now.
void keep_time(uint64_t now);
// Inside a poll: a due picture is shown only where it leaves the program its blanking interval.
void keep_time_polling(uint64_t now);

// ---- Video (sdl_video.cpp) ----

extern bool FULLSCREEN;
// What drawing a frame costs, the recent worst (a poll shows a picture only where it fits).
extern uint64_t PRESENT_COST_NS;

// Shows the display as it stands, unless the window already shows that very picture (or force).
void present(bool force);
void toggle_fullscreen();
// The window's look of a pause (the picture dimmed under "PAUSED", the title saying so), on or
// off; the picture is shown again at once.
void show_paused(bool paused);
// The game's picture the window shows now, without the pause's look; null before the window
// has shown one.
const uint32_t* shown_picture();
void close_window();
// The window closed, SDL's video ends with SDL; false when it must not be shut down (its
// connection to the display was lost).
bool close_video();
// The renderer lost its targets (the picture must be drawn again), or its device (its textures
// too must be made again).
void render_targets_reset();
void render_device_reset();
void video_stats(sdl_host::Stats* stats);

// ---- Screenshots (sdl_screenshot.cpp) ----

// Saves the picture the window shows (screenshots.h), named by the local time, on a thread.
void save_screenshot();
// Waits until the screenshot being written, if any, is done.
void finish_screenshots();

// ---- The window taken away (sdl_x11_watch.cpp) ----

// Watches an X11 window for its end (nothing on another video driver); forgets it when closed.
void watch_x11_window(SDL_Window* window);
void forget_x11_window();
// Null while the window is there; once something outside took it away (another program
// destroyed it, the display's connection was lost), what happened, for a message. The pump then
// takes it as the close button.
const char* window_lost();
// The display's connection is gone: SDL must not be asked to close anything.
bool display_connection_lost();

// ---- Events and keyboard (sdl_input.cpp) ----

// How deep the pump is nested (above 0 inside the key routine).
extern int PUMP_DEPTH;
// Whether the window has the keyboard focus (the pad types only then).
extern bool WINDOW_FOCUSED;

// Starts watching SDL's queue for the ways out (after SDL's events are up); stops it, printing
// the figures ZANDORO_INPUT_DEBUG asks for.
void start_input();
void close_input();
// One pump of the events: keys, window, pads; holds a pause until the next key press.
void pump();
// The window closed: its held keys are forgotten without releases, its events dropped.
void forget_window_keys();

// ---- Audio (sdl_audio.cpp) ----

void open_audio();
void close_audio();
void audio_stats(sdl_host::Stats* stats);

// ---- Game pad (sdl_pad.cpp) ----

// Delivers the pad's key changes since the last look.
void update_pad_keys();
// After a pad came or went: keeps the pad read while it is attached, else takes the first one.
void select_pad();
// Lets the pad go without releases (the program is ending).
void close_pad();

}  // namespace sdl_internal
