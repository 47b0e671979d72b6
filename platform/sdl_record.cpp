// sdl_record.cpp -- the window host's recordings (--record FILE, --replay FILE) and the observed
// schedule they and the per-retrace hook (--trace) run on. Owns the virtual clock, the recording
// being written or replayed, the joystick as the game sees it there, and the hook.
//
// A recording must replay exactly on the headless host, whose time is virtual. So while one is
// written or replayed, or a hook watches every retrace, the window keeps the headless host's
// virtual clock (retrace.h) and answers the game from it alone: a retrace wait goes to the next
// virtual retrace, a status poll (retrace, blanking, a key waiting, the joystick, a sample still
// playing) takes 1 ms of it unless a retrace begins first, a delay its length, a read of the time
// of day 10 us; retraces are numbered as the program waits for them, a retrace reached by a poll
// included. Real time follows: each step sleeps until the real clock is as far as the virtual one
// (time lost to a slow frame is not caught up), and the picture is shown at every retrace wait
// and at least once a frame in a long delay. How many polls a busy-wait takes, how long a delay
// or a sample lasts and how many retraces a slow frame misses then no longer depend on the
// machine.
//
// Events are taken only as a retrace begins, never in the middle of a frame: the window's queue
// is read there (the key hold of sdl_input.cpp still applies), the pad's keys looked at and the
// joystick read once, and the game sees that joystick until the next retrace. A key therefore
// reaches the game up to one retrace later than without a recording. A recording starts with the
// date, the time of day, the sound card's answer and the high-score file as the run finds them;
// then every key, Pause, character of the text input, close and joystick change delivered, every
// pause the window begins by itself (`hold`, the focus lost) and every key or click that ends a
// pause without reaching the game (`resume`), and every reading of the time of day and of the
// date, is written with its retrace as it happens. A pause holds the program retrace after
// retrace, each one counted, until the key or click that resumes (Pause itself does not end it,
// as without a recording); a replay, here or on the headless host, holds until the recorded
// resume, a close, or a key press other than Pause (a headless recording's).
//
// A replay gives the game the recording's start (the sound card's answer, who files the typed
// characters, the high-score file, kept in a temporary folder of its own so that the player's
// table is neither read nor written), its events at their retraces and its clock readings in
// order, and ends (status 0) as the retrace after the recorded end begins; a reading that does not
// match ends it with one line on stderr and status 3. The player's keys are not read then: only the
// host's own act (Alt+Enter and F11 full screen; F10, the close button or a signal end the replay).
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host.h"
#include "host_sdl_internal.h"
#include "pc.h"
#include "recording.h"

namespace sdl_internal {

bool OBSERVED = false;
bool REPLAYING = false;
std::string RECORD_PATH, REPLAY_PATH;

namespace {

constexpr uint64_t FRAME_NS = NS_PER_S / RETRACE_HZ;

sdl_host::RetraceHook HOOK = nullptr;
uint64_t VNOW = 0;        // the virtual clock, ns since the schedule began
uint64_t VRETRACES = 0;   // retraces waited for on it
uint64_t LAG_NS = 0;      // how far the virtual schedule runs behind the real one
uint64_t LAST_SHOWN = 0;  // when a picture was last shown, on now_ns()
uint64_t DSP_END = 0;     // a sample plays while VNOW is before this
HOST_JOYSTICK_STATE JOYSTICK{false, 0, 0, {false, false}};
bool DELIVERING = false;  // inside a replayed event: no nested deliveries
bool PRESSED = false;     // a replayed press (or close) came at the last retrace's events

RecordingWriter WRITER;
Recording REPLAY;
size_t NEXT_EVENT = 0;
RecordedClock CLOCK;

// Sleeps until the real clock reaches the virtual one, keeping the window alive; behind it by
// more than a frame, the lost time is given up.
void pace() {
  const uint64_t target = SCHEDULE_ORIGIN + LAG_NS + VNOW;
  uint64_t now = sdl_host::now_ns();
  if (now > target + FRAME_NS) LAG_NS += now - target;
  while (now < target) {
    sleep_until(std::min(target, now + FRAME_NS));
    SDL_PumpEvents();
    now = sdl_host::now_ns();
    if (now - LAST_SHOWN >= FRAME_NS) {
      LAST_SHOWN = now;
      present(false);
    }
  }
}

void show() {
  LAST_SHOWN = sdl_host::now_ns();
  present(false);
}

// The events of a retrace: the window's and the pad's while recording, the recording's while
// replaying (the window's then only for the host's own keys).
void take_retrace_events() {
  if (REPLAYING) {
    take_host_events();
    if (DELIVERING) return;
    DELIVERING = true;
    PRESSED = false;
    while (NEXT_EVENT < REPLAY.events.size() && REPLAY.events[NEXT_EVENT].retrace <= VRETRACES) {
      const ScriptedKey& e = REPLAY.events[NEXT_EVENT++];
      PRESSED = PRESSED || REPLAY_ENDS_PAUSE(e);
      if (e.joystick) {
        JOYSTICK = e.joy;
      } else {
        DELIVER_RECORDED_EVENT(e);
      }
    }
    DELIVERING = false;
    return;
  }
  if (PUMP_DEPTH > 0) return;  // inside the key routine: the events wait for the next retrace
  take_events();
  const HOST_JOYSTICK_STATE now = read_joystick();
  if (now.connected != JOYSTICK.connected || now.x != JOYSTICK.x || now.y != JOYSTICK.y ||
      now.button[0] != JOYSTICK.button[0] || now.button[1] != JOYSTICK.button[1]) {
    JOYSTICK = now;
    ScriptedKey change{VRETRACES, 0, false, false, false};
    change.joystick = true;
    change.joy = now;
    WRITER.event(VRETRACES, change);
  }
}

bool press_left() {
  for (size_t i = NEXT_EVENT; i < REPLAY.events.size(); ++i)
    if (REPLAY_ENDS_PAUSE(REPLAY.events[i])) return true;
  return false;
}

void count_retrace() {
  if (REPLAYING && VRETRACES >= REPLAY.end) HOST_EXIT(0);  // the run it replays ended
  ++VRETRACES;
  take_retrace_events();
  if (HOOK) HOOK(VRETRACES);
}

// A retrace begins at VNOW: its events, the hook; a Pause holds here, a retrace at a time.
void retrace_begins() {
  count_retrace();
  while (pc::pause_requested && PUMP_DEPTH == 0 && !DELIVERING) {
    if (REPLAYING && !press_left()) {
      pc::pause_requested = false;
      break;
    }
    VNOW = pc::virtual_tick_time(pc::virtual_tick_at(VNOW) + 1);
    show();
    pace();
    PRESSED = false;
    count_retrace();
    if (REPLAYING && PRESSED) pc::pause_requested = false;  // as the headless host ends it
  }
}

// The replay's high-score table: a file of its own in a fresh temporary folder, removed at the
// end, so that the player's table is neither read nor written.
std::string SCORES_FOLDER;

void remove_replay_scores() {
  std::remove((SCORES_FOLDER + "/high.scr").c_str());
  std::remove((SCORES_FOLDER + "/high.scr.tmp").c_str());
  rmdir(SCORES_FOLDER.c_str());
}

void replay_scores() {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/zandoro-replay-XXXXXX";
  if (!mkdtemp(name.data())) {
    std::fprintf(stderr, "%s: --replay: cannot make a folder for the high scores in %s\n", PROGRAM,
                 name.c_str());
    std::exit(2);
  }
  SCORES_FOLDER = name;
  std::atexit(remove_replay_scores);
  const std::string path = SCORES_FOLDER + "/high.scr";
  if (!WRITE_RECORDED_SCORES(path, REPLAY)) {
    std::fprintf(stderr, "%s: --replay: cannot write %s\n", PROGRAM, path.c_str());
    std::exit(2);
  }
  use_scores_file(path);
}

}  // namespace

void set_retrace_hook(sdl_host::RetraceHook hook) { HOOK = hook; }

void start_observed(const char* version) {
  OBSERVED = HOOK || !RECORD_PATH.empty() || !REPLAY_PATH.empty();
  if (!REPLAY_PATH.empty()) {
    REPLAY = LOAD_RECORDING(PROGRAM, REPLAY_PATH, version);
    pc::bios_maps_printables = REPLAY.bios_typing;
    CLOCK.start(PROGRAM, REPLAY_PATH, REPLAY.readings);
    REPLAYING = true;
    replay_scores();
  }
  if (!RECORD_PATH.empty()) {
    Recording start;
    start.start_date = real_date();
    start.start_clock = real_time();
    start.card = HOST_AUDIO_PRESENT();
    start.bios_typing = pc::bios_maps_printables;
    READ_RECORDED_SCORES(HOST_SCORES_FILE(), start);
    if (REPLAYING) {
      start.start_date = REPLAY.start_date;
      start.start_clock = REPLAY.start_clock;
      start.bios_typing = REPLAY.bios_typing;
    }
    if (!WRITER.open(RECORD_PATH, version, start)) {
      std::fprintf(stderr, "%s: --record: cannot write %s\n", PROGRAM, RECORD_PATH.c_str());
      std::exit(2);
    }
  }
}

void end_recording() { WRITER.end(VRETRACES); }

int replay_exit_status(int status) {
  if (REPLAYING && status == 0 && !CLOCK.all_read(VRETRACES)) return REPLAY_MISMATCH_STATUS;
  return status;
}

void stop_replay() {
  REPLAYING = false;  // cut short by the player: what is left unread is no mismatch
  HOST_EXIT(0);
}

bool replayed_card(bool* card) {
  if (REPLAYING) *card = REPLAY.card;
  return REPLAYING;
}

// ---- What the game is told on the observed schedule ----

void observed_wait_retrace() {
  show();
  VNOW = pc::virtual_tick_time(pc::virtual_tick_at(VNOW) + 1);
  pace();
  retrace_begins();
}

void observed_poll() {
  const uint64_t next_tick = pc::virtual_tick_time(pc::virtual_tick_at(VNOW) + 1);
  if (VNOW + pc::VIRTUAL_POLL_NS >= next_tick) {
    VNOW = next_tick;
    pace();
    retrace_begins();
  } else {
    VNOW += pc::VIRTUAL_POLL_NS;
    pace();
  }
}

bool observed_in_interval(uint64_t length) {
  observed_poll();
  return VNOW - pc::virtual_tick_time(pc::virtual_tick_at(VNOW)) < length;
}

void observed_delay(uint64_t ns) {
  VNOW += ns;
  pace();
}

uint64_t observed_retraces() { return VRETRACES; }

HOST_TIME_OF_DAY observed_time() {
  const HOST_TIME_OF_DAY t = REPLAYING ? CLOCK.time(VRETRACES) : real_time();
  WRITER.time(VRETRACES, t);
  VNOW += pc::VIRTUAL_TIME_READ_NS;
  return t;
}

HOST_DATE_TODAY observed_date() {
  const HOST_DATE_TODAY d = REPLAYING ? CLOCK.date(VRETRACES) : real_date();
  WRITER.date(VRETRACES, d);
  return d;
}

void observed_dsp_play(uint64_t length_ns) { DSP_END = VNOW + length_ns; }

void observed_dsp_stop() { DSP_END = 0; }

bool observed_dsp_playing() {
  const bool playing = VNOW < DSP_END;
  observed_poll();
  return playing;
}

HOST_JOYSTICK_STATE observed_joystick() {
  observed_poll();
  return JOYSTICK;
}

// ---- What the host delivers, written down while recording ----

void send(const ScriptedKey& event) {
  WRITER.event(VRETRACES, event);
  DELIVER_RECORDED_EVENT(event);
}

void send_key(uint8_t make_code, bool extended, bool pressed) {
  send(ScriptedKey{0, make_code, extended, pressed, false});
}

void send_pause() { send(ScriptedKey{0, 0, false, true, true}); }

void send_char(uint8_t character) {
  ScriptedKey event{0, 0, false, false, false};
  event.character = character;
  send(event);
}

namespace {

// An event that is no key: the one marked (close, hold or resume).
void send_mark(bool ScriptedKey::*mark) {
  ScriptedKey event{0, 0, false, false, false};
  event.*mark = true;
  send(event);
}

}  // namespace

void send_close() { send_mark(&ScriptedKey::close); }
void send_hold() { send_mark(&ScriptedKey::hold); }
void send_resume() { send_mark(&ScriptedKey::resume); }

}  // namespace sdl_internal

void sdl_host::set_retrace_hook(RetraceHook hook) { sdl_internal::set_retrace_hook(hook); }
