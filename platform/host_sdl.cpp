// host_sdl.cpp -- the virtual PC in a real window: SDL2 video, keyboard, audio and clock.
// Owns the window and its renderer, the 70 Hz retrace schedule, the event pump and the audio
// device with the mixer it plays.
//
// Time. Retraces come at tick k = t0 + k / 70 s of one absolute schedule started by
// HOST_START; HOST_RETRACE_COUNT is the number of ticks passed. The time of day is the real one
// read at the frame's read offset (pc.h), so random draws do not keep the schedule's beat. The retrace lasts 2 of the
// frame's 449 lines and vertical blanking 45 of them, both counted from the tick.
// HOST_WAIT_RETRACE takes the first tick after its call, shows the picture, pumps, sleeps
// until 1.5 ms before the tick and then naps and yields up to it. A tick that passed while
// the program was busy is skipped, as on the hardware, so after a stall of any length the
// next return is the first tick from now: nothing is caught up, no burst of returns.
//
// Presenting. Every wait that sees a tick pass shows that retrace's picture. A status poll
// (retrace, blanking, a key waiting) leaves the program its blanking interval: it shows a due
// picture only in the active part of the frame when the drawing fits before the next tick
// (or after a whole frame without a chance). A picture equal to the one on screen is not
// drawn again (a resize, an expose or a mode set forces it). The picture: a 320 x 200
// streaming texture (nearest) is drawn into a target texture of the smallest whole multiples
// of 320 and 200 that cover the 4:3 letterbox, which is drawn into the letterbox with linear
// filtering: sharp pixels, even rows. The window is high-DPI aware (the renderer's output
// size counts) and vsync is off. Whether OpenGL is a software rasterizer (llvmpipe, softpipe)
// is asked by a child process at start (the rasterizer stays in memory once loaded, some
// 60 MB); if it is, the host uses SDL's software renderer on the window surface (plain XShm
// on X11), with its textures in the window's own pixel format. A renderer or framebuffer
// named in the environment (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) is used as
// named.
//
// Keyboard. SDL scancodes become scan code set 1 bytes (sdl_keymap); printable characters
// come from SDL's text input and are filed with the scan code of the key just pressed. A key
// event that follows a press waits until the press is 30 ms old: a key tapped by a program
// (press and release in the same instant) stays down for two frames, so that a frame loop
// reading the key table or the type-ahead buffer sees it, as it would see a finger on a real
// keyboard. A pump from inside the key handler (the F10 routine waits retraces) presents and
// keeps time but leaves further events queued. Ctrl + Pause sends Break (E0 46 E0 C6).
// Alt+Enter and F11 toggle fullscreen and never reach the game; the Alt key does. Keys held
// when the window closes are forgotten without releases (a handler may be running then).
//
// Audio. 48 kHz mono S16, 512-frame buffers (10.7 ms, under one 70 Hz frame); the stream runs
// two buffers (21.3 ms) behind the clock and stays contiguous unless it drifts by more than a
// buffer (a callback later than that counts as an underrun). The speaker, the FM chip's
// register writes, the sample channel and the levels are commands stamped on the clock, so
// everything is heard exactly that latency after the game did it. HOST_DSP_PLAYING is answered
// on the game thread from the same stamps: playing while now < start + the sample's exact
// length, which the output plays that latency later. Without a device the program runs silent,
// with no card (HOST_AUDIO_PRESENT), its timing unchanged and the commands dropped.
// ZANDORO_AUDIO_DEBUG in the environment prints the device obtained at start on stderr.
//
// Game pad. The first game controller (or plain joystick, without a controller mapping) that is
// connected is read, and kept while it stays attached; the next one takes over when it goes.
// Its left stick (the first two axes) and buttons A and B (the first two) are HOST_JOYSTICK's
// axes and buttons; the d-pad (the first hat), when pressed, overrides the stick's axis. Pad
// events are read in the background too (the joystick answers without a window). While the
// pad types keys (HOST_PAD_AS_KEYS, on at start) and the window has the focus: d-pad and left
// stick are the grey arrow keys (the stick past half way, let go under three eighths), A is
// Space, B is Alt, Start is F1, Back is Esc; each change of the pad's state delivers one press
// or one release through the key routine after the pump's events. Turning it off, losing the
// focus or losing the pad releases what it holds.
//
// SDL's signal handlers are off: Ctrl+C in the terminal ends the program as any other.
#include "host_sdl.h"

#include <SDL.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <utility>

#include <map>
#include <string>
#include <vector>

#include "dsp_source.h"
#include "file_places.h"
#include "mixer.h"
#include "pc.h"
#include "sdl_keymap.h"
#include "window_icon.h"

namespace {

// ---- Clock and schedule ----

constexpr uint64_t NS_PER_S = 1000000000ull;
constexpr uint64_t RETRACE_HZ = 70;
// The retrace takes 2 of the 449 lines of a frame, vertical blanking 45 of them.
constexpr uint64_t RETRACE_NS = NS_PER_S * 2 / (RETRACE_HZ * 449);
constexpr uint64_t BLANKING_NS = NS_PER_S * 45 / (RETRACE_HZ * 449);
// Sleeps end this long before a deadline; the rest is napped and yielded away.
constexpr uint64_t SLEEP_MARGIN_NS = 1500000;
// A status poll or a fruitless key poll sleeps this long.
constexpr uint64_t POLL_SLEEP_NS = 100000;
// How long a delivered key press keeps the following key events queued.
constexpr uint64_t MIN_PRESS_NS = 30000000;

// When tick 0 was (HOST_START).
uint64_t SCHEDULE_ORIGIN = 0;
// The last tick whose picture was shown (or claimed by a HOST_WAIT_RETRACE under way).
uint64_t SHOWN_TICK = 0;

uint64_t ticks_at(uint64_t t) {
  return t <= SCHEDULE_ORIGIN ? 0 : (t - SCHEDULE_ORIGIN) * RETRACE_HZ / NS_PER_S;
}

uint64_t tick_time(uint64_t k) { return SCHEDULE_ORIGIN + k * NS_PER_S / RETRACE_HZ; }

void sleep_until(uint64_t t) {
  const timespec when = {static_cast<time_t>(t / NS_PER_S), static_cast<long>(t % NS_PER_S)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
  }
}

// The precise end of a wait: naps of 50 us while more than 0.4 ms are left (a nap wakes within
// a tenth of a millisecond as a rule), then yields.
void yield_until(uint64_t t) {
  constexpr uint64_t NAP_NS = 50000, NAPS_UNTIL_NS = 400000;
  for (uint64_t now = sdl_host::now_ns(); now < t; now = sdl_host::now_ns()) {
    if (t - now > NAPS_UNTIL_NS) {
      const timespec nap = {0, static_cast<long>(NAP_NS)};
      nanosleep(&nap, nullptr);
    } else {
      sched_yield();
    }
  }
}

// ---- Options ----

const char* PROGRAM = "zandoro";
bool START_FULLSCREEN = false;
int WINDOW_W = 0, WINDOW_H = 0;  // from --window; 0 for the default size
bool SOUND_CARD_WANTED = true;
std::string DATA_OPTION;    // --data
std::string SCORES_OPTION;  // --scores

// ---- Files ----

std::vector<std::string> DATA_SEARCH;  // where data.znd was looked for
std::string DATA_FOLDER;               // where it was found ("" for nowhere)
std::string SCORES_FILE;

// ---- Video ----

constexpr int SCREEN_W = 320, SCREEN_H = 200;
constexpr int SCREEN_PIXELS = SCREEN_W * SCREEN_H;

bool SDL_UP = false;    // SDL initialised (HOST_START until HOST_EXIT)
bool VIDEO_UP = false;  // its video subsystem too
SDL_Window* WINDOW = nullptr;
SDL_Renderer* RENDERER = nullptr;
SDL_Texture* SCREEN = nullptr;  // 320 x 200, the picture as shown
SDL_Texture* SCALED = nullptr;  // whole multiples of it, filtered into the letterbox
int SCALED_W = 0, SCALED_H = 0;
// The format of both textures: the window's own on the software path (no conversion when
// drawing), ARGB8888 elsewhere. The pixels are 0xFFRRGGBB either way.
Uint32 TEXTURE_FORMAT = SDL_PIXELFORMAT_ARGB8888;
bool FULLSCREEN = false;
bool DIRTY = true;  // the window needs the picture again even if it did not change
char RENDERER_NAME[32] = "";

// How the renderer is chosen, decided at the first window.
enum class RendererPath { UNDECIDED, FROM_ENVIRONMENT, ACCELERATED, SOFTWARE };
RendererPath RENDER_PATH = RendererPath::UNDECIDED;
// The child process that asks OpenGL for its renderer's name (-1 for none).
pid_t PROBE_PID = -1;

// The picture being built and the one on screen (compared to skip unchanged presents).
uint32_t FRAME_BUFFERS[2][SCREEN_PIXELS];
uint32_t* FRAME_NEW = FRAME_BUFFERS[0];
uint32_t* FRAME_SHOWN = FRAME_BUFFERS[1];

uint64_t FRAMES_PRESENTED = 0;
uint64_t LAST_PRESENT_NS = 0;
// What drawing a frame costs, the recent worst (a poll shows a picture only where it fits).
uint64_t PRESENT_COST_NS = 3000000;

// ---- Keyboard ----

int PUMP_DEPTH = 0;
// Key events stay queued until then (a press is held down at least MIN_PRESS_NS).
uint64_t KEY_EVENTS_FROM = 0;
// Which keys the game has been told are down, by SDL scancode.
bool HELD[SDL_NUM_SCANCODES];

// ---- Audio ----

constexpr int AUDIO_RATE = Mixer::DEFAULT_RATE;
constexpr int AUDIO_FRAMES = 512;
// One buffer of the device obtained, and how far the rendered stream runs behind the clock so
// that commands land inside it (two buffers); set before the device starts.
uint64_t AUDIO_BUFFER_NS = NS_PER_S * AUDIO_FRAMES / AUDIO_RATE;
uint64_t AUDIO_LATENCY_NS = 2 * AUDIO_BUFFER_NS;
int AUDIO_BUFFER_FRAMES = 0;

// Never destroyed: the audio thread may still be rendering while the program ends.
Mixer* const MIXER = new Mixer(AUDIO_RATE);
SDL_AudioDeviceID AUDIO_DEVICE = 0;
// The audio thread's stream position: frames rendered since the stream was last lined up
// with the clock at STREAM_BASE_NS.
bool STREAM_STARTED = false;
uint64_t STREAM_BASE_NS = 0;
uint64_t STREAM_FRAMES = 0;
std::atomic<uint64_t> AUDIO_UNDERRUNS{0};

void audio_callback(void*, Uint8* stream, int len) {
  const int frames = len / 2;
  const uint64_t now = sdl_host::now_ns();
  const uint64_t wanted = now > AUDIO_LATENCY_NS ? now - AUDIO_LATENCY_NS : 0;
  uint64_t start = STREAM_BASE_NS + STREAM_FRAMES * NS_PER_S / AUDIO_RATE;
  if (STREAM_STARTED && wanted > start + AUDIO_BUFFER_NS) AUDIO_UNDERRUNS.fetch_add(1);
  if (!STREAM_STARTED || wanted > start + AUDIO_BUFFER_NS || start > wanted + AUDIO_BUFFER_NS) {
    STREAM_STARTED = true;
    STREAM_BASE_NS = start = wanted;
    STREAM_FRAMES = 0;
  }
  MIXER->render(reinterpret_cast<int16_t*>(stream), frames, start);
  STREAM_FRAMES += static_cast<uint64_t>(frames);
}

void open_audio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "%s: no audio device (%s); running without sound\n", PROGRAM,
                 SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = AUDIO_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = AUDIO_FRAMES;
  want.callback = audio_callback;
  SDL_AudioSpec have{};
  AUDIO_DEVICE = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (AUDIO_DEVICE == 0) {
    std::fprintf(stderr, "%s: no audio device (%s); running without sound\n", PROGRAM,
                 SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  AUDIO_BUFFER_FRAMES = have.samples > 0 ? have.samples : AUDIO_FRAMES;
  AUDIO_BUFFER_NS = NS_PER_S * static_cast<uint64_t>(AUDIO_BUFFER_FRAMES) / AUDIO_RATE;
  AUDIO_LATENCY_NS = 2 * AUDIO_BUFFER_NS;
  if (SDL_getenv("ZANDORO_AUDIO_DEBUG")) {
    std::fprintf(stderr,
                 "%s: audio: driver %s, %d Hz, %d channel(s), %d frames a buffer (%.2f ms), "
                 "output %.2f ms behind the clock\n",
                 PROGRAM, SDL_GetCurrentAudioDriver(), have.freq, have.channels,
                 AUDIO_BUFFER_FRAMES, AUDIO_BUFFER_NS / 1e6, AUDIO_LATENCY_NS / 1e6);
  }
  SDL_PauseAudioDevice(AUDIO_DEVICE, 0);
}

void close_audio() {
  if (AUDIO_DEVICE == 0) return;
  SDL_CloseAudioDevice(AUDIO_DEVICE);
  AUDIO_DEVICE = 0;
}

void post_audio(AudioCommand command) {
  if (AUDIO_DEVICE == 0) return;  // nothing renders the queue
  command.time_ns = sdl_host::now_ns();
  MIXER->post(command);
}

// The sample channel as the game thread sees it: the sample plays while the clock is before
// this (0 when stopped).
uint64_t DSP_END_NS = 0;

// ---- Game pad ----

// The pad read: the first connected one, with its controller mapping when it has one.
SDL_GameController* PAD_CONTROLLER = nullptr;
SDL_Joystick* PAD_JOYSTICK = nullptr;
// HOST_PAD_AS_KEYS; whether the window has the keyboard focus (the pad types only then).
bool PAD_AS_KEYS = true;
bool WINDOW_FOCUSED = true;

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
  pc::deliver_key(PAD_KEY_CODES[key].make_code, PAD_KEY_CODES[key].extended, down);
}

// Delivers the pad's key changes since the last look.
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

// After a pad came or went: keeps the pad read while it is attached, else releases its keys and
// takes the first one connected.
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

// ---- Window ----

bool contains_nocase(const char* text, const char* word) {
  const size_t n = std::strlen(word);
  for (; *text; ++text)
    if (SDL_strncasecmp(text, word, n) == 0) return true;
  return false;
}

// Whether OpenGL here is a software rasterizer (or missing): asks a hidden probe window.
bool gl_is_software() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return true;
  bool software = true;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    const char* name =
        get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
    software = !name || contains_nocase(name, "llvmpipe") || contains_nocase(name, "softpipe") ||
               contains_nocase(name, "software");
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return software;
}

bool renderer_named_by_environment() {
  return SDL_getenv("SDL_RENDER_DRIVER") || SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION");
}

// Asks OpenGL in a child process, at start, while the program goes on: a software rasterizer
// once loaded stays in memory (some 60 MB of it), and the answer is ready by the first window.
// The child answers in its exit status: 0 for a real GL, 1 for a software one, 2 for none.
void start_gl_probe() {
  if (renderer_named_by_environment()) return;
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const int answer = SDL_Init(SDL_INIT_VIDEO) != 0 ? 2 : gl_is_software() ? 1 : 0;
    _exit(answer);
  }
  PROBE_PID = pid;  // when fork failed, the window asks in this process
}

// The probe's answer (asking in this process when there is no probe to wait for).
bool probe_says_software() {
  if (PROBE_PID > 0) {
    int status = 0;
    pid_t done;
    do {
      done = waitpid(PROBE_PID, &status, 0);
    } while (done < 0 && errno == EINTR);
    PROBE_PID = -1;
    if (done > 0) return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return gl_is_software();
}

void end_gl_probe() {
  if (PROBE_PID <= 0) return;
  kill(PROBE_PID, SIGKILL);
  waitpid(PROBE_PID, nullptr, 0);
  PROBE_PID = -1;
}

void choose_renderer_path() {
  if (RENDER_PATH != RendererPath::UNDECIDED) return;
  if (renderer_named_by_environment()) {
    RENDER_PATH = RendererPath::FROM_ENVIRONMENT;
  } else if (probe_says_software()) {
    RENDER_PATH = RendererPath::SOFTWARE;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    RENDER_PATH = RendererPath::ACCELERATED;
  }
}

// Whether the window should be made for OpenGL (so that a GL renderer need not remake it).
bool window_wants_gl() {
  if (RENDER_PATH == RendererPath::ACCELERATED) return true;
  if (RENDER_PATH == RendererPath::SOFTWARE) return false;
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return !driver || SDL_strncasecmp(driver, "opengl", 6) == 0;
}

// 960 x 720, or the largest multiple of 320 x 240 that fits the desktop with a title bar.
void default_window_size(int* w, int* h) {
  constexpr int DECORATION = 40;
  int k = 3;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (k > 1 && (320 * k > usable.w || 240 * k + DECORATION > usable.h)) --k;
  }
  *w = 320 * k;
  *h = 240 * k;
}

void destroy_textures() {
  if (SCALED) SDL_DestroyTexture(SCALED);
  if (SCREEN) SDL_DestroyTexture(SCREEN);
  SCALED = SCREEN = nullptr;
  SCALED_W = SCALED_H = 0;
}

bool create_screen_texture() {
  SCREEN =
      SDL_CreateTexture(RENDERER, TEXTURE_FORMAT, SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H);
  if (!SCREEN) return false;
  SDL_SetTextureScaleMode(SCREEN, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(SCREEN, SDL_BLENDMODE_NONE);
  return true;
}

[[noreturn]] void display_failed(const char* what) {
  std::fprintf(stderr, "%s: cannot open the display: %s: %s\n", PROGRAM, what, SDL_GetError());
  HOST_EXIT(1);
}

// SDL's drivers that show nothing: with no display server SDL falls through to them.
bool is_headless_driver(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (driver && std::strcmp(driver, name) == 0) return true;
  return false;
}

void open_window() {
  if (!VIDEO_UP) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) display_failed("no video");
    VIDEO_UP = true;
    // A driver that shows nothing is taken only when the player named it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && is_headless_driver(driver)) {
      std::fprintf(stderr, "%s: cannot open the display (no display server; SDL offered its %s driver)\n",
                   PROGRAM, driver);
      HOST_EXIT(1);
    }
  }
  choose_renderer_path();
  int w = WINDOW_W, h = WINDOW_H;
  if (w <= 0 || h <= 0) default_window_size(&w, &h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (FULLSCREEN) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const bool gl = window_wants_gl();
  WINDOW = SDL_CreateWindow("Zandoro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            flags | (gl ? SDL_WINDOW_OPENGL : 0));
  if (!WINDOW && gl) {
    WINDOW =
        SDL_CreateWindow("Zandoro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  }
  if (!WINDOW) display_failed("no window");
  SDL_SetWindowMinimumSize(WINDOW, 160, 120);
  // The desktop icon's picture, drawn from the game's art at build time.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint8_t*>(ZANDORO_WINDOW_ICON), ZANDORO_WINDOW_ICON_SIZE,
          ZANDORO_WINDOW_ICON_SIZE, 32, ZANDORO_WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(WINDOW, icon);
    SDL_FreeSurface(icon);
  }
  const Uint32 wanted = RENDER_PATH == RendererPath::SOFTWARE      ? SDL_RENDERER_SOFTWARE
                        : RENDER_PATH == RendererPath::ACCELERATED ? SDL_RENDERER_ACCELERATED
                                                                   : 0;
  RENDERER = SDL_CreateRenderer(WINDOW, -1, wanted);
  if (!RENDERER) RENDERER = SDL_CreateRenderer(WINDOW, -1, SDL_RENDERER_SOFTWARE);
  if (!RENDERER) display_failed("no renderer");
  SDL_RendererInfo info;
  TEXTURE_FORMAT = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_GetRendererInfo(RENDERER, &info) == 0) {
    SDL_strlcpy(RENDERER_NAME, info.name, sizeof RENDERER_NAME);
    const Uint32 native = SDL_GetWindowPixelFormat(WINDOW);
    if ((info.flags & SDL_RENDERER_SOFTWARE) && native == SDL_PIXELFORMAT_RGB888) {
      TEXTURE_FORMAT = native;
    }
  }
  if (!create_screen_texture()) display_failed("no texture");
  SDL_ShowCursor(FULLSCREEN ? SDL_DISABLE : SDL_ENABLE);
  SDL_StartTextInput();
  DIRTY = true;
}

void close_window() {
  if (!WINDOW) return;
  destroy_textures();
  if (RENDERER) SDL_DestroyRenderer(RENDERER);
  SDL_DestroyWindow(WINDOW);
  RENDERER = nullptr;
  WINDOW = nullptr;
  RENDERER_NAME[0] = '\0';
  // What the window still had to say is void; the game is told of no releases (the keys were
  // the window's, and a handler may be running right now).
  std::memset(HELD, 0, sizeof HELD);
  SDL_FlushEvents(SDL_WINDOWEVENT, SDL_MOUSEWHEEL);
}

void toggle_fullscreen() {
  if (!WINDOW) return;
  FULLSCREEN = !FULLSCREEN;
  SDL_SetWindowFullscreen(WINDOW, FULLSCREEN ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(FULLSCREEN ? SDL_DISABLE : SDL_ENABLE);
  DIRTY = true;
}

// The 4:3 rectangle of the output that shows the picture, centred.
SDL_Rect letterbox(int out_w, int out_h) {
  SDL_Rect r;
  if (static_cast<int64_t>(out_w) * 3 > static_cast<int64_t>(out_h) * 4) {
    r.h = out_h;
    r.w = static_cast<int>((static_cast<int64_t>(out_h) * 4 + 1) / 3);
  } else {
    r.w = out_w;
    r.h = static_cast<int>((static_cast<int64_t>(out_w) * 3 + 2) / 4);
  }
  r.w = std::max(1, std::min(r.w, out_w));
  r.h = std::max(1, std::min(r.h, out_h));
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

// Draws the picture in FRAME_SHOWN to the window.
void draw_frame() {
  const uint64_t begin = sdl_host::now_ns();
  SDL_UpdateTexture(SCREEN, nullptr, FRAME_SHOWN, SCREEN_W * 4);
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(RENDERER, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) return;
  const SDL_Rect shown = letterbox(out_w, out_h);
  const int fx = (shown.w + SCREEN_W - 1) / SCREEN_W, fy = (shown.h + SCREEN_H - 1) / SCREEN_H;
  SDL_Texture* source = SCREEN;
  // Whole multiples on both axes show as they are; otherwise through the prescaled texture.
  if (shown.w != fx * SCREEN_W || shown.h != fy * SCREEN_H) {
    if (!SCALED || SCALED_W != fx * SCREEN_W || SCALED_H != fy * SCREEN_H) {
      if (SCALED) SDL_DestroyTexture(SCALED);
      SCALED = SDL_CreateTexture(RENDERER, TEXTURE_FORMAT, SDL_TEXTUREACCESS_TARGET, fx * SCREEN_W,
                                 fy * SCREEN_H);
      SCALED_W = SCALED_H = 0;
      if (SCALED) {
        SCALED_W = fx * SCREEN_W;
        SCALED_H = fy * SCREEN_H;
        SDL_SetTextureScaleMode(SCALED, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(SCALED, SDL_BLENDMODE_NONE);
      }
    }
    if (SCALED && SDL_SetRenderTarget(RENDERER, SCALED) == 0) {
      SDL_RenderCopy(RENDERER, SCREEN, nullptr, nullptr);
      SDL_SetRenderTarget(RENDERER, nullptr);
      source = SCALED;
    }
  }
  if (shown.w != out_w || shown.h != out_h) {  // the bars of the letterbox
    SDL_SetRenderDrawColor(RENDERER, 0, 0, 0, 255);
    SDL_RenderClear(RENDERER);
  }
  SDL_RenderCopy(RENDERER, source, nullptr, &shown);
  SDL_RenderPresent(RENDERER);
  ++FRAMES_PRESENTED;
  LAST_PRESENT_NS = sdl_host::now_ns();
  PRESENT_COST_NS = std::max(LAST_PRESENT_NS - begin, PRESENT_COST_NS - PRESENT_COST_NS / 8);
}

// Shows the display as it stands, unless the window already shows that very picture.
void present(bool force) {
  if (!RENDERER) return;
  pc::render_argb(FRAME_NEW);
  if (!force && !DIRTY &&
      std::memcmp(FRAME_NEW, FRAME_SHOWN, sizeof(uint32_t) * SCREEN_PIXELS) == 0) {
    return;
  }
  std::swap(FRAME_NEW, FRAME_SHOWN);
  DIRTY = false;
  draw_frame();
}

// Inside a wait: a tick whose picture has not been shown gets it now.
void keep_time(uint64_t now) {
  const uint64_t k = ticks_at(now);
  if (k > SHOWN_TICK) {
    SHOWN_TICK = k;
    present(false);
  }
}

// Inside a poll: the program's blanking interval and the time up to the next retrace are its
// own (on the hardware a poll takes a microsecond), so a due picture is shown only in the
// active part of the frame and when the drawing ends well before the next tick, or at once
// when a whole frame went by without a chance.
void keep_time_polling(uint64_t now) {
  const uint64_t k = ticks_at(now);
  if (k <= SHOWN_TICK) return;
  const bool fits = now - tick_time(k) >= BLANKING_NS &&
                    tick_time(k + 1) - now > PRESENT_COST_NS + SLEEP_MARGIN_NS;
  if (!fits && k == SHOWN_TICK + 1) return;
  SHOWN_TICK = k;
  present(false);
}

// ---- Events ----

void deliver_release(SDL_Scancode scancode) {
  HELD[scancode] = false;
  const sdl_keymap::ScanKey key = sdl_keymap::scan_key(scancode);
  pc::deliver_key(key.make_code, key.extended, false);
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
  const sdl_keymap::ScanKey key = sdl_keymap::scan_key(scancode);
  if (key.pause) {
    if (event.repeat) return;  // the Pause key does not repeat
    pc::pause_requested = false;
    KEY_EVENTS_FROM = sdl_host::now_ns() + MIN_PRESS_NS;
    if (event.keysym.mod & KMOD_CTRL) {  // Break: make and break code at once
      pc::deliver_key(0x46, true, true);
      pc::deliver_key(0x46, true, false);
    } else {
      pc::deliver_pause();
    }
    return;
  }
  if (key.make_code == 0) return;
  pc::pause_requested = false;  // any key press ends a pause, and reaches the game
  HELD[scancode] = true;
  KEY_EVENTS_FROM = sdl_host::now_ns() + MIN_PRESS_NS;
  pc::deliver_key(key.make_code, key.extended, true);
}

void text_input(const char* text) {
  for (const char* c = text; *c; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (ch >= 32 && ch <= 126) pc::file_key(static_cast<uint16_t>(ch | pc::last_make_code << 8));
  }
}

void handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      pc::close_requested();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          release_all_keys();
          WINDOW_FOCUSED = false;  // the pad's keys go up after the events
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
      DIRTY = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (RENDERER) {
        destroy_textures();
        if (!create_screen_texture()) display_failed("no texture");
      }
      DIRTY = true;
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

// Takes the queued events in order. A key event stays queued while the last press is younger
// than MIN_PRESS_NS; after an event that asked for a pause the rest waits for the pause loop.
void dispatch_events() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
        sdl_host::now_ns() < KEY_EVENTS_FROM) {
      return;
    }
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return;
    const bool was_paused = pc::pause_requested;
    handle_event(event);
    if (!was_paused && pc::pause_requested) return;
  }
}

// The machine stands still until the next key press; the picture stays on at 70 Hz.
void hold_paused() {
  while (pc::pause_requested) {
    const uint64_t now = sdl_host::now_ns();
    keep_time(now);
    sleep_until(std::min(tick_time(ticks_at(now) + 1), now + MIN_PRESS_NS));
    SDL_PumpEvents();
    dispatch_events();
    update_pad_keys();
  }
}

void pump() {
  if (!SDL_UP) return;
  SDL_PumpEvents();
  if (PUMP_DEPTH > 0) return;  // inside the key handler: the rest waits for the outer pump
  ++PUMP_DEPTH;
  dispatch_events();
  update_pad_keys();
  if (pc::pause_requested) hold_paused();
  --PUMP_DEPTH;
}

// Waits until the deadline, pumping, showing the retraces that pass; precise at the end.
void wait_until(uint64_t deadline) {
  for (;;) {
    pump();
    uint64_t now = sdl_host::now_ns();
    keep_time(now);
    if (now >= deadline) return;
    if (deadline - now <= SLEEP_MARGIN_NS) {
      yield_until(deadline);
      keep_time(sdl_host::now_ns());
      return;
    }
    sleep_until(std::min(deadline - SLEEP_MARGIN_NS, tick_time(ticks_at(now) + 1)));
  }
}

// A status poll: pumps, takes a little time (landing on the tick when one is near), and
// tells whether that moment is within the given length after a tick.
bool status_poll(uint64_t length) {
  pump();
  const uint64_t now = sdl_host::now_ns();
  const uint64_t next = tick_time(ticks_at(now) + 1);
  if (next - now <= SLEEP_MARGIN_NS) {
    yield_until(next);
  } else {
    sleep_until(now + POLL_SLEEP_NS);
  }
  const uint64_t then = sdl_host::now_ns();
  const bool inside = then - tick_time(ticks_at(then)) < length;
  keep_time_polling(then);
  return inside;
}

void shut_down() {
  end_gl_probe();
  close_window();
  close_audio();
  close_pad();  // no releases: the program is ending
  if (SDL_UP) SDL_Quit();
  SDL_UP = VIDEO_UP = false;
}

// ---- Options ----

void usage(FILE* to) {
  std::fprintf(to,
               "Usage: %s [OPTION]...\n"
               "Options:\n"
               "  --fullscreen           start in fullscreen (Alt+Enter or F11 toggles it)\n"
               "  --window WIDTHxHEIGHT  open the window at this size (the picture keeps 4:3)\n"
               "  --no-sound-card        play as if no sound card were installed\n"
               "                         (the PC speaker still sounds)\n"
               "  --data DIR             read data.znd and scripts.znd from DIR\n"
               "  --scores FILE          keep the high scores in FILE\n"
               "  -h, --help             show this help and exit\n"
               "  -V, --version          show the version and exit\n",
               PROGRAM);
}

[[noreturn]] void bad_usage(const char* message, const char* argument) {
  std::fprintf(stderr, "%s: %s '%s'\n", PROGRAM, message, argument);
  usage(stderr);
  std::exit(2);
}

bool parse_size(const char* text, int* w, int* h) {
  char* end = nullptr;
  const long a = std::strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* second = end + 1;
  const long b = std::strtol(second, &end, 10);
  if (end == second || *end != '\0') return false;
  if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

// The files this run would use, for --help.
void print_files() {
  std::printf("Data folder:  %s\n", DATA_FOLDER.empty() ? "(none found)" : DATA_FOLDER.c_str());
  std::printf("  looked for in:");
  for (const std::string& folder : DATA_SEARCH) std::printf(" %s", folder.c_str());
  std::printf("\nHigh scores:  %s\n", SCORES_FILE.empty() ? "(no home folder)" : SCORES_FILE.c_str());
}

// A value option: "--name VALUE" or "--name=VALUE"; the value, or null when arg is not it.
const char* option_value(int argc, char** argv, int* i, const char* name) {
  const char* arg = argv[*i];
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return nullptr;
  if (arg[n] == '=') return arg + n + 1;
  if (arg[n] != '\0') return nullptr;
  if (*i + 1 >= argc) bad_usage("missing value after", arg);
  return argv[++*i];
}

// Settles where the data and the high-score file would be (the programs that use them ask).
void find_files() {
  DATA_SEARCH = places::DATA_SEARCH_PATH(DATA_OPTION, ZANDORO_DATA_FROM_BIN);
  DATA_FOLDER = places::FIND_DATA_FOLDER(DATA_SEARCH);
  SCORES_FILE = SCORES_OPTION.empty() ? places::PLAYER_SCORES_FILE() : SCORES_OPTION;
}

// Ends the program, saying where it looked, when it needs its data and there is none.
void need_data() {
  if (!DATA_FOLDER.empty()) return;
  std::string tried;
  for (const std::string& folder : DATA_SEARCH) tried += (tried.empty() ? "" : ", ") + folder;
  std::fprintf(stderr, "%s: cannot find data.znd; looked in: %s\n", PROGRAM, tried.c_str());
  std::fprintf(stderr, "%s: give its folder with --data DIR or ZANDORO_DATA\n", PROGRAM);
  HOST_EXIT(1);
}

void parse_options(int argc, char** argv, const char* version) {
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = nullptr;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      help = true;
    } else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
      std::printf("%s %s\n", PROGRAM, version);
      std::exit(0);
    } else if ((value = option_value(argc, argv, &i, "--data"))) {
      if (!*value) bad_usage("empty folder after", arg);
      DATA_OPTION = value;
    } else if ((value = option_value(argc, argv, &i, "--scores"))) {
      if (!*value) bad_usage("empty file name after", arg);
      SCORES_OPTION = value;
    } else if (std::strcmp(arg, "--fullscreen") == 0) {
      START_FULLSCREEN = true;
    } else if (std::strcmp(arg, "--no-sound-card") == 0) {
      SOUND_CARD_WANTED = false;
    } else if (std::strcmp(arg, "--window") == 0 || std::strncmp(arg, "--window=", 9) == 0) {
      const char* size = arg[8] == '=' ? arg + 9 : (i + 1 < argc ? argv[++i] : nullptr);
      if (!size) bad_usage("missing size after", arg);
      if (!parse_size(size, &WINDOW_W, &WINDOW_H)) bad_usage("invalid window size", size);
    } else {
      bad_usage("unknown option", arg);
    }
  }
  find_files();
  if (help) {
    usage(stdout);
    print_files();
    std::exit(0);
  }
}

}  // namespace

// ---- What the benchmarks and tools see ----

namespace sdl_host {

uint64_t now_ns() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

uint64_t retrace_time_ns(uint64_t k) { return tick_time(k); }

void present_frame() { present(true); }

void pump_events() { pump(); }

Stats stats() {
  return Stats{FRAMES_PRESENTED,    LAST_PRESENT_NS,  AUDIO_UNDERRUNS.load(), AUDIO_DEVICE != 0,
               AUDIO_BUFFER_FRAMES, AUDIO_LATENCY_NS, RENDERER_NAME};
}

}  // namespace sdl_host

// ---- host.h ----

void HOST_START(int argc, char** argv, const char* program_name, const char* version) {
  PROGRAM = program_name;
  parse_options(argc, argv, version);
  FULLSCREEN = START_FULLSCREEN;
  start_gl_probe();  // before SDL starts here, so that the child starts it afresh
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "%s: cannot start SDL: %s\n", PROGRAM, SDL_GetError());
    std::exit(1);
  }
  SDL_UP = true;
  std::atexit(shut_down);
  // Game pads: none is needed; those there now come as device events at the first pump.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  pc::bios_maps_printables = false;
  SCHEDULE_ORIGIN = sdl_host::now_ns();
  SHOWN_TICK = 0;
  open_audio();
}

void HOST_EXIT(int status) {
  static bool exiting = false;
  if (exiting) std::_Exit(status);  // called again from an exit routine
  exiting = true;
  HOST_TEXT_MODE();
  shut_down();
  std::exit(status);
}

void HOST_WAIT_RETRACE() {
  const uint64_t target = ticks_at(sdl_host::now_ns()) + 1;
  SHOWN_TICK = std::max(SHOWN_TICK, target);  // the picture of that retrace is this one
  present(false);
  wait_until(tick_time(target));
}

bool HOST_IN_RETRACE() { return status_poll(RETRACE_NS); }

bool HOST_IN_BLANKING() { return status_poll(BLANKING_NS); }

uint64_t HOST_RETRACE_COUNT() { return ticks_at(sdl_host::now_ns()); }

void HOST_GRAPHICS_MODE() {
  pc::set_graphics_mode();
  if (!WINDOW) open_window();
  present(true);
}

void HOST_TEXT_MODE() { close_window(); }

bool HOST_KBHIT() {
  pump();
  const uint64_t now = sdl_host::now_ns();
  keep_time_polling(now);
  if (pc::key_waiting()) return true;
  sleep_until(now + POLL_SLEEP_NS);
  return false;
}

int HOST_GETCH() {
  for (;;) {
    pump();
    const uint64_t now = sdl_host::now_ns();
    keep_time(now);
    if (pc::key_waiting()) return pc::read_char();
    sleep_until(std::min(tick_time(ticks_at(now) + 1), now + MIN_PRESS_NS));
  }
}

void HOST_SPEAKER_TONE(unsigned hz) { post_audio({0, AudioCommand::SPEAKER_TONE, hz}); }

void HOST_SPEAKER_OFF() { post_audio({0, AudioCommand::SPEAKER_OFF, 0}); }

bool HOST_AUDIO_PRESENT() { return AUDIO_DEVICE != 0 && SOUND_CARD_WANTED; }

void HOST_OPL_WRITE(uint8_t reg, uint8_t value) {
  post_audio({0, AudioCommand::OPL_WRITE, static_cast<uint32_t>(reg) << 8 | value});
}

void HOST_DSP_PLAY(const HOST_PCM_SEGMENT* segments, uint32_t count) {
  std::shared_ptr<const DspSample> sample = MAKE_DSP_SAMPLE(segments, count);
  const uint64_t now = sdl_host::now_ns();
  DSP_END_NS = now + sample->length_ns;
  if (AUDIO_DEVICE == 0) return;
  MIXER->post({now, AudioCommand::DSP_PLAY, 0, std::move(sample)});
}

void HOST_DSP_STOP() {
  DSP_END_NS = 0;
  post_audio({0, AudioCommand::DSP_STOP, 0});
}

bool HOST_DSP_PLAYING() {
  pump();
  const uint64_t now = sdl_host::now_ns();
  keep_time_polling(now);
  const bool playing = now < DSP_END_NS;
  if (playing) sleep_until(now + POLL_SLEEP_NS);  // a loop waiting for the end yields
  return playing;
}

void HOST_SET_LEVELS(uint8_t fm, uint8_t dsp) {
  post_audio({0, AudioCommand::SET_LEVELS,
              static_cast<uint32_t>(std::min<uint8_t>(fm, 15)) << 8 | std::min<uint8_t>(dsp, 15)});
}

HOST_JOYSTICK_STATE HOST_JOYSTICK() {
  pump();
  const uint64_t now = sdl_host::now_ns();
  keep_time_polling(now);
  const PadReading r = read_pad();
  HOST_JOYSTICK_STATE state{
      r.connected, static_cast<int16_t>(r.x), static_cast<int16_t>(r.y), {r.a, r.b}};
  if (r.left != r.right) state.x = r.left ? -32768 : 32767;
  if (r.up != r.down) state.y = r.up ? -32768 : 32767;
  sleep_until(now + POLL_SLEEP_NS);
  return state;
}

void HOST_PAD_AS_KEYS(bool on) {
  PAD_AS_KEYS = on;
  if (PUMP_DEPTH == 0) update_pad_keys();  // inside the key routine the outer pump does it
}

void HOST_DELAY_MS(unsigned ms) {
  wait_until(sdl_host::now_ns() + static_cast<uint64_t>(ms) * 1000000ull);
}

bool HOST_SOUND_CARD_WANTED() { return SOUND_CARD_WANTED; }

const char* HOST_DATA_FILE(const char* name) {
  need_data();
  static std::map<std::string, std::string> paths;
  auto [at, made] = paths.try_emplace(name, DATA_FOLDER + "/" + name);
  return at->second.c_str();
}

const char* HOST_SCORES_FILE() {
  static bool prepared = false;
  if (!prepared) {  // the folder made, an earlier table taken over, at the first need
    prepared = true;
    if (SCORES_FILE.empty()) {
      std::fprintf(stderr, "%s: no home folder for the high scores; using high.scr here\n",
                   PROGRAM);
      SCORES_FILE = "high.scr";
    } else {
      places::PREPARE_SCORES_FILE(SCORES_FILE, DATA_FOLDER.empty() ? "." : DATA_FOLDER);
    }
  }
  return SCORES_FILE.c_str();
}

// The real time of day plus the frame's read offset (pc.h), seeded by the moment the schedule
// started; never behind the read before it.
HOST_TIME_OF_DAY HOST_TIME() {
  static std::chrono::system_clock::time_point last_read;
  const auto offset = std::chrono::nanoseconds(
      pc::time_read_offset_ns(SCHEDULE_ORIGIN, ticks_at(sdl_host::now_ns())));
  const auto now = std::max(last_read, std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                                           std::chrono::system_clock::now() + offset));
  last_read = now;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return HOST_TIME_OF_DAY{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                          static_cast<uint8_t>(local.tm_sec), static_cast<uint16_t>(ms)};
}

HOST_DATE_TODAY HOST_DATE() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return HOST_DATE_TODAY{static_cast<uint16_t>(local.tm_year + 1900),
                         static_cast<uint8_t>(local.tm_mon + 1),
                         static_cast<uint8_t>(local.tm_mday)};
}
