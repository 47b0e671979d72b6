// host_headless.cpp -- the virtual PC without a window: virtual time, scripted keys, captured
// pictures and audio. Owns the virtual clock, the schedules of keys and shots, and the capture
// files.
//
// Options (see usage()): --dir DIR, --frames N, --keys FILE, --shot RETRACE:FILE.png (repeatable),
// --no-sound-card, --clock HH:MM:SS.mmm, --date YYYY-MM-DD, --audio FILE.wav, --record FILE,
// --replay FILE, --help, --version.
// A Pause key holds the program, retrace after retrace, until the next scripted key press; with
// no press left in the script the pause ends at once, so a run never hangs on it. A scripted
// PrintScreen saves a screenshot (screenshots.h: the two files of the window's key, into the same
// folders) named by the virtual date and time of day; it reaches no program and ends no pause.
// --shot writes its picture through the same whole-or-nothing routine.
//
// Sound: the mixer is rendered up to the current virtual time before every command and at the
// exit, so the WAV of --audio holds the speaker, the FM chip and the sample channel exactly in
// virtual time. Without --audio nobody hears the stream: the mixer only passes the time (its
// commands applied, nothing synthesized), which keeps a run with a card as fast as one without. A
// sample plays while now < its start + its exact length: HOST_DSP_PLAYING answers for the moment it
// is called and then takes the time of a status poll, so that a loop waiting on it moves on. The
// joystick is the scripted one (HEADLESS_SET_JOYSTICK, `joy` lines of the key script);
// HOST_JOYSTICK is a status poll that reads it after its time has passed. The pad typing keys is
// the SDL host's matter: here HOST_PAD_AS_KEYS only keeps the flag.
//
// Time of day: the start time (--clock) plus the virtual clock plus the frame's read offset;
// each read takes 10 us of virtual time.
//
// Recordings (recording.h): --record writes the run down as it goes (the start, every event
// delivered, every reading of the clock, the end); --replay runs a recording again: its start in
// place of --clock, --date and --no-sound-card, its events as a key script, its clock readings
// given back in order (checked by RecordedClock), its high-score file put in place of high.scr
// (removed when it had none), and the run ended (status 0) as the retrace
// after its end begins. In a replay a pause ends as in the window it was recorded in: at a key
// press other than Pause, or a close.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dsp_source.h"
#include "headless.h"
#include "image_writers.h"
#include "mixer.h"
#include "pc.h"
#include "recording.h"
#include "retrace.h"
#include "screenshots.h"

namespace {

constexpr uint64_t NS_PER_SECOND = 1000000000ull;
constexpr uint64_t NS_PER_MS = 1000000ull;
// The frame's timing (retrace.h): 70 retraces a second, the retrace and blanking lengths.
using pc::BLANKING_NS;
using pc::RETRACE_NS;
using pc::RETRACES_PER_SECOND;
constexpr uint64_t NS_PER_DAY = 86400ull * NS_PER_SECOND;
// A read of the time of day takes this long, so that a loop that draws random numbers until
// one suits sees the clock move, as it would on a real machine.
constexpr uint64_t TIME_READ_NS = pc::VIRTUAL_TIME_READ_NS;

constexpr uint64_t tick_time(uint64_t k) { return pc::virtual_tick_time(k); }
constexpr uint64_t tick_at(uint64_t t) { return pc::virtual_tick_at(t); }

struct ExtraOption {
  std::string name, value_name, help;
  HEADLESS_OPTION_HANDLER handler;
};

struct HeadlessState {
  uint64_t now_ns = 0;
  uint64_t retraces = 0;     // retraces waited for
  uint64_t frame_limit = 0;  // --frames; 0 for none
  bool graphics = false;
  bool sound_card = true;
  uint64_t clock_start_ns = 12ull * 3600 * NS_PER_SECOND;
  uint64_t last_time_read_ns = 0;  // the time of day the last read gave, since the day began
  int year = 2000, month = 1, day = 1;
  std::vector<ScriptedKey> keys;
  size_t next_key = 0;
  bool delivering = false;  // inside a key handler: no nested deliveries
  std::multimap<uint64_t, std::string> shots;
  HEADLESS_RETRACE_HOOK hook = nullptr;
  HEADLESS_EXIT_TRAP exit_trap = nullptr;
  Mixer mixer;
  uint64_t audio_rendered_ns = 0;
  WavWriter wav;
  uint64_t dsp_end_ns = 0;  // the sample plays while now_ns is before this
  HOST_JOYSTICK_STATE joystick{false, 0, 0, {false, false}};
  bool pad_as_keys = true;
  std::vector<ExtraOption> extra_options;  // the program's own, from HEADLESS_ADD_OPTION
  std::string record_path, replay_path;    // --record, --replay
  RecordingWriter recorder;
  bool replaying = false;
  RecordedClock recorded_clock;
  uint64_t replay_end = 0;  // the retrace the recording ended in
};

// The host's state; HEADLESS_RESET makes it anew.
std::optional<HeadlessState>& state_slot() {
  static std::optional<HeadlessState> s{std::in_place};
  return s;
}

HeadlessState& state() { return *state_slot(); }

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(2);
}

void render_audio_to_now() {
  HeadlessState& s = state();
  const int rate = s.mixer.rate();
  const uint64_t done = s.audio_rendered_ns * rate / NS_PER_SECOND;
  const uint64_t due = s.now_ns * rate / NS_PER_SECOND;
  int16_t block[1024];
  for (uint64_t frame = done; frame < due;) {
    const int n = static_cast<int>(std::min<uint64_t>(1024, due - frame));
    if (s.wav.is_open()) {
      s.mixer.render(block, n, frame * NS_PER_SECOND / rate);
      s.wav.write(block, static_cast<size_t>(n));
    } else {
      s.mixer.skip(n, frame * NS_PER_SECOND / rate);
    }
    frame += static_cast<uint64_t>(n);
  }
  s.audio_rendered_ns = s.now_ns;
}

// Posts a sound command at the current virtual time, the stream rendered up to it first.
void post_audio(AudioCommand command) {
  render_audio_to_now();
  command.time_ns = state().now_ns;
  state().mixer.post(command);
}

void advance_to(uint64_t t) {
  HeadlessState& s = state();
  if (t > s.now_ns) s.now_ns = t;
}

// Whether an event ends a pause: a key press (not the screenshot key, the host's own); in a
// replay, as in the window it was recorded in (REPLAY_ENDS_PAUSE).
bool ends_pause(const ScriptedKey& key) {
  if (key.screenshot) return false;
  if (!state().replaying) return key.pressed;
  return REPLAY_ENDS_PAUSE(key);
}

bool press_left_in_script() {
  const HeadlessState& s = state();
  for (size_t i = s.next_key; i < s.keys.size(); ++i)
    if (ends_pause(s.keys[i])) return true;
  return false;
}

HOST_DATE_TODAY virtual_date();

// The scripted PrintScreen: the picture shown at this retrace (as --shot has it) saved as a
// screenshot, named by the virtual machine's date and time of day, so the same run gives the
// same names. Reads the clock without moving it.
void take_screenshot() {
  static uint32_t picture[64000];
  pc::render_argb(picture);
  const HOST_DATE_TODAY date = virtual_date();  // not the game's reading: nothing recorded
  const HOST_TIME_OF_DAY time = HEADLESS_NEXT_TIME(0);
  screenshots::SAVE(picture, {date.year, date.month, date.day, time.hour, time.minute, time.second},
                    "zandoro-headless");
}

// Delivers the scripted events due by the current retrace; true if one of them was a press.
bool deliver_due_keys() {
  HeadlessState& s = state();
  bool pressed = false;
  if (s.delivering) return false;
  s.delivering = true;
  while (s.next_key < s.keys.size() && s.keys[s.next_key].retrace <= s.retraces) {
    const ScriptedKey key = s.keys[s.next_key++];
    pressed = pressed || ends_pause(key);
    if (key.screenshot) {  // the host's own key: no event of the run, so not recorded
      take_screenshot();
      continue;
    }
    s.recorder.event(s.retraces, key);
    if (key.joystick) {
      s.joystick = key.joy;
    } else {
      DELIVER_RECORDED_EVENT(key);
    }
  }
  s.delivering = false;
  return pressed;
}

void capture_shots() {
  HeadlessState& s = state();
  auto [first, last] = s.shots.equal_range(s.retraces);
  if (first == last) return;
  static uint32_t picture[64000];
  pc::render_argb(picture);
  for (auto it = first; it != last; ++it) {
    if (!screenshots::WRITE_PNG_WHOLE(it->second, picture, 320, 200))
      std::fprintf(stderr, "zandoro-headless: cannot write %s\n", it->second.c_str());
  }
}

// A retrace is counted; a replay is over as the retrace after its recording's end begins.
void count_retrace() {
  HeadlessState& s = state();
  if (s.replaying && s.retraces >= s.replay_end) HOST_EXIT(0);  // the run it replays ended
  ++s.retraces;
}

// One retrace begins at the current time: shots, key events, the hook, the frame limit.
void retrace_begins() {
  HeadlessState& s = state();
  count_retrace();
  capture_shots();
  deliver_due_keys();
  if (s.hook) s.hook(s.retraces);
  if (s.frame_limit && s.retraces >= s.frame_limit) HOST_EXIT(0);
  // The Pause key holds everything until the next key press.
  while (pc::pause_requested && !s.delivering) {
    if (!press_left_in_script()) {
      pc::pause_requested = false;
      break;
    }
    advance_to(tick_time(tick_at(s.now_ns) + 1));
    count_retrace();
    capture_shots();
    if (deliver_due_keys()) pc::pause_requested = false;
    if (s.hook) s.hook(s.retraces);
    if (s.frame_limit && s.retraces >= s.frame_limit) HOST_EXIT(0);
  }
}

// A status poll: 1 ms passes, unless a retrace begins first.
void poll() {
  HeadlessState& s = state();
  const uint64_t next_tick = tick_time(tick_at(s.now_ns) + 1);
  const uint64_t later = s.now_ns + NS_PER_MS;
  if (later >= next_tick) {
    advance_to(next_tick);
    retrace_begins();
  } else {
    advance_to(later);
  }
}

uint64_t since_tick() {
  const uint64_t t = state().now_ns;
  return t - tick_time(tick_at(t));
}

const ExtraOption* find_extra_option(const std::string& name) {
  for (const ExtraOption& o : state().extra_options)
    if (o.name == name) return &o;
  return nullptr;
}

void usage(const char* program, std::FILE* to) {
  std::fprintf(to,
               "Usage: %s [options]\n"
               "Runs on the headless virtual PC: virtual time, scripted keys, captured output.\n"
               "  --dir DIR               run with DIR as the current directory\n"
               "  --frames N              end the run after N retraces (exit status 0)\n"
               "  --keys FILE             key script: 'RETRACE down|up KEY', 'RETRACE type TEXT',\n"
               "                          'RETRACE joy X Y BUTTONS' or 'RETRACE joy off'\n"
               "  --shot RETRACE:FILE     write the picture shown at that retrace as PNG "
               "(repeatable)\n"
               "  --no-sound-card         a machine without a sound card (speaker only)\n"
               "  --clock HH:MM:SS.mmm    time of day at the start (default 12:00:00.000)\n"
               "  --date YYYY-MM-DD       date at the start (default 2000-01-01)\n"
               "  --audio FILE.wav        write the mixed sound as a 48 kHz mono WAV file\n",
               program);
  if (!find_extra_option("--record"))
    std::fprintf(to,
                 "  --record FILE           write the run down as a recording (see the README)\n");
  if (!find_extra_option("--replay"))
    std::fprintf(
        to, "  --replay FILE           run a recording again (this program's or the window's)\n");
  for (const ExtraOption& o : state().extra_options) {
    const std::string left = o.name + " " + o.value_name;
    std::fprintf(to, "  %-22s  %s\n", left.c_str(), o.help.c_str());
  }
  std::fprintf(to, "  --help, --version\n");
}

uint64_t parse_count(const std::string& option, const std::string& value) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || value[0] == '-')
    fail(option + ": expected a whole number, got \"" + value + "\"");
  return n;
}

// A path of the folder the program started in (--dir moves the current one).
std::string from_start_folder(const std::string& path, const std::string& start_folder) {
  if (path.empty() || path[0] == '/' || start_folder.empty()) return path;
  return start_folder + "/" + path;
}

// Settles --record and --replay once every option is read (the start they record or set).
void start_recording(const char* program, const char* version) {
  HeadlessState& s = state();
  if (!s.replay_path.empty()) {
    if (!s.keys.empty()) fail("--replay: the recording has the keys; no --keys with it");
    const Recording r = LOAD_RECORDING(program, s.replay_path, version);
    const HOST_TIME_OF_DAY& c = r.start_clock;
    s.clock_start_ns =
        ((c.hour * 3600ull + c.minute * 60ull + c.second) * 1000ull + c.millisecond) * NS_PER_MS;
    s.year = r.start_date.year, s.month = r.start_date.month, s.day = r.start_date.day;
    s.sound_card = r.card;
    pc::bios_maps_printables = r.bios_typing;
    HEADLESS_SCHEDULE_KEYS(r.events);
    s.recorded_clock.start(program, s.replay_path, r.readings);
    s.replay_end = r.end;
    s.replaying = true;
    if (r.scores_recorded && !WRITE_RECORDED_SCORES(HOST_SCORES_FILE(), r))
      fail("--replay: cannot write " + std::string(HOST_SCORES_FILE()));
  }
  if (!s.record_path.empty()) {
    Recording start;
    start.start_date = virtual_date();
    const uint64_t ms = s.clock_start_ns / NS_PER_MS;
    start.start_clock = {static_cast<uint8_t>(ms / 3600000), static_cast<uint8_t>(ms / 60000 % 60),
                         static_cast<uint8_t>(ms / 1000 % 60), static_cast<uint16_t>(ms % 1000)};
    start.card = s.sound_card;
    start.bios_typing = pc::bios_maps_printables;
    READ_RECORDED_SCORES(HOST_SCORES_FILE(), start);
    if (!s.recorder.open(s.record_path, version, start))
      fail("--record: cannot write " + s.record_path);
  }
}

void load_keys(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("--keys: cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ScriptedKey> events;
  std::string error;
  if (!PARSE_KEY_SCRIPT(text.str(), events, error)) fail(path + ":" + error);
  HEADLESS_SCHEDULE_KEYS(events);
}

}  // namespace

// ---- headless.h ----

void HEADLESS_SET_RETRACE_HOOK(HEADLESS_RETRACE_HOOK hook) { state().hook = hook; }

void HEADLESS_ADD_OPTION(const char* name, const char* value_name, const char* help,
                         HEADLESS_OPTION_HANDLER handler) {
  state().extra_options.push_back(ExtraOption{name, value_name, help, handler});
}

void HEADLESS_SCHEDULE_KEYS(const std::vector<ScriptedKey>& events) {
  HeadlessState& s = state();
  s.keys.erase(s.keys.begin(), s.keys.begin() + static_cast<std::ptrdiff_t>(s.next_key));
  s.next_key = 0;
  s.keys.insert(s.keys.end(), events.begin(), events.end());
  std::stable_sort(s.keys.begin(), s.keys.end(), [](const ScriptedKey& a, const ScriptedKey& b) {
    return a.retrace < b.retrace;
  });
}

uint64_t HEADLESS_NOW_NS() { return state().now_ns; }

bool HEADLESS_IN_GRAPHICS_MODE() { return state().graphics; }

Mixer& HEADLESS_MIXER() {
  render_audio_to_now();
  return state().mixer;
}

void HEADLESS_SET_EXIT_TRAP(HEADLESS_EXIT_TRAP trap) { state().exit_trap = trap; }

void HEADLESS_SET_JOYSTICK(const HOST_JOYSTICK_STATE& joystick) { state().joystick = joystick; }

bool HEADLESS_PAD_AS_KEYS() { return state().pad_as_keys; }

void HEADLESS_ADVANCE_NS(uint64_t ns) { advance_to(state().now_ns + ns); }

void HEADLESS_RESET() {
  state_slot().emplace();
  pc::reset();
}

// ---- host.h ----

void HOST_START(int argc, char** argv, const char* program_name, const char* version) {
  HeadlessState& s = state();
  std::vector<std::string> args(argv + 1, argv + argc);
  char here[4096];
  const std::string start_folder = getcwd(here, sizeof here) ? here : "";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) fail(a + ": needs a value (see --help)");
      return args[++i];
    };
    if (a == "--help") {
      usage(program_name, stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::printf("%s %s\n", program_name, version);
      std::exit(0);
    } else if (a == "--dir") {
      const std::string dir = value();
      if (chdir(dir.c_str()) != 0) fail("--dir: cannot enter " + dir + ": " + std::strerror(errno));
    } else if (a == "--frames") {
      s.frame_limit = parse_count(a, value());
    } else if (a == "--keys") {
      load_keys(value());
    } else if (a == "--shot") {
      const std::string v = value();
      const size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        fail("--shot: expected RETRACE:FILE.png, got \"" + v + "\"");
      s.shots.emplace(parse_count(a, v.substr(0, colon)), v.substr(colon + 1));
    } else if (a == "--no-sound-card") {
      s.sound_card = false;
    } else if (a == "--clock") {
      const std::string v = value();
      unsigned h, m, sec, ms;
      char tail;
      if (std::sscanf(v.c_str(), "%2u:%2u:%2u.%3u%c", &h, &m, &sec, &ms, &tail) != 4 || h > 23 ||
          m > 59 || sec > 59 || ms > 999)
        fail("--clock: expected HH:MM:SS.mmm, got \"" + v + "\"");
      s.clock_start_ns = ((h * 3600ull + m * 60ull + sec) * 1000ull + ms) * NS_PER_MS;
    } else if (a == "--date") {
      const std::string v = value();
      int y, mo, d;
      char tail;
      if (std::sscanf(v.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) != 3 || y < 1980 ||
          y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31)
        fail("--date: expected YYYY-MM-DD, got \"" + v + "\"");
      s.year = y, s.month = mo, s.day = d;
    } else if (a == "--audio") {
      const std::string path = value();
      if (!s.wav.open(path, s.mixer.rate())) fail("--audio: cannot write " + path);
    } else if (const ExtraOption* o = find_extra_option(a)) {
      o->handler(value().c_str());  // the program's own, even where the host has one so named
    } else if (a == "--record") {
      s.record_path = from_start_folder(value(), start_folder);
    } else if (a == "--replay") {
      s.replay_path = from_start_folder(value(), start_folder);
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", program_name, a.c_str());
      usage(program_name, stderr);
      std::exit(2);
    }
  }
  start_recording(program_name, version);
}

void HOST_EXIT(int status) {
  if (state().exit_trap) state().exit_trap(status);
  if (state().replaying && status == 0 && !state().recorded_clock.all_read(state().retraces))
    status = REPLAY_MISMATCH_STATUS;
  state().recorder.end(state().retraces);
  render_audio_to_now();
  state().wav.finish();
  state().graphics = false;
  std::fflush(stdout);
  std::exit(status);
}

void HOST_WAIT_RETRACE() {
  advance_to(tick_time(tick_at(state().now_ns) + 1));
  retrace_begins();
}

bool HOST_IN_RETRACE() {
  poll();
  return since_tick() < RETRACE_NS;
}

bool HOST_IN_BLANKING() {
  poll();
  return since_tick() < BLANKING_NS;
}

uint64_t HOST_RETRACE_COUNT() { return state().retraces; }

void HOST_GRAPHICS_MODE() {
  pc::set_graphics_mode();
  state().graphics = true;
}

void HOST_TEXT_MODE() { state().graphics = false; }

bool HOST_SOUND_CARD_WANTED() { return state().sound_card; }

bool HOST_KBHIT() {
  poll();
  return pc::key_waiting();
}

int HOST_GETCH() {
  while (!pc::key_waiting()) poll();
  return pc::read_char();
}

void HOST_SPEAKER_TONE(unsigned hz) { post_audio({0, AudioCommand::SPEAKER_TONE, hz}); }

void HOST_SPEAKER_OFF() { post_audio({0, AudioCommand::SPEAKER_OFF, 0}); }

bool HOST_AUDIO_PRESENT() { return state().sound_card; }

void HOST_OPL_WRITE(uint8_t reg, uint8_t value) {
  post_audio({0, AudioCommand::OPL_WRITE, static_cast<uint32_t>(reg) << 8 | value});
}

void HOST_DSP_PLAY(const HOST_PCM_SEGMENT* segments, uint32_t count) {
  std::shared_ptr<const DspSample> sample = MAKE_DSP_SAMPLE(segments, count);
  HeadlessState& s = state();
  s.dsp_end_ns = s.now_ns + sample->length_ns;
  post_audio({0, AudioCommand::DSP_PLAY, 0, std::move(sample)});
}

void HOST_DSP_STOP() {
  state().dsp_end_ns = 0;
  post_audio({0, AudioCommand::DSP_STOP, 0});
}

bool HOST_DSP_PLAYING() {
  const bool playing = state().now_ns < state().dsp_end_ns;
  poll();
  return playing;
}

void HOST_SET_LEVELS(uint8_t fm, uint8_t dsp) { post_audio(SET_LEVELS_COMMAND(fm, dsp)); }

HOST_JOYSTICK_STATE HOST_JOYSTICK() {
  poll();
  return state().joystick;
}

void HOST_PAD_AS_KEYS(bool on) { state().pad_as_keys = on; }

const char* HOST_DATA_FILE(const char* name) { return name; }

const char* HOST_SCORES_FILE() { return "high.scr"; }

void HOST_DELAY_MS(unsigned ms) { advance_to(state().now_ns + ms * NS_PER_MS); }

namespace {

// The time of day a read gives after reads_before more reads: the virtual clock plus the
// frame's read offset (seeded by the start time, so each --clock is its own run), never behind
// the read before it.
uint64_t time_of_day_ns(unsigned reads_before) {
  const HeadlessState& s = state();
  uint64_t now = s.now_ns, t = s.last_time_read_ns;
  for (unsigned read = 0; read <= reads_before; ++read, now += TIME_READ_NS)
    t = std::max(t,
                 s.clock_start_ns + now + pc::time_read_offset_ns(s.clock_start_ns, tick_at(now)));
  return t;
}

}  // namespace

HOST_TIME_OF_DAY HEADLESS_NEXT_TIME(unsigned reads_before) {
  const uint64_t ms = time_of_day_ns(reads_before) % NS_PER_DAY / NS_PER_MS;
  return {static_cast<uint8_t>(ms / 3600000), static_cast<uint8_t>(ms / 60000 % 60),
          static_cast<uint8_t>(ms / 1000 % 60), static_cast<uint16_t>(ms % 1000)};
}

HOST_TIME_OF_DAY HOST_TIME() {
  HeadlessState& s = state();
  const HOST_TIME_OF_DAY t =
      s.replaying ? s.recorded_clock.time(s.retraces) : HEADLESS_NEXT_TIME(0);
  s.recorder.time(s.retraces, t);
  s.last_time_read_ns = time_of_day_ns(0);
  advance_to(s.now_ns + TIME_READ_NS);
  return t;
}

namespace {

// The date of the virtual clock.
HOST_DATE_TODAY virtual_date() {
  const HeadlessState& s = state();
  // Whole days passed since the start, added to the start date.
  int days = static_cast<int>((s.clock_start_ns + s.now_ns) / NS_PER_DAY);
  int y = s.year, m = s.month, d = s.day;
  static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  while (days-- > 0) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int length = month_days[m - 1] + (m == 2 && leap ? 1 : 0);
    if (++d > length) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
  }
  return {static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
}

}  // namespace

HOST_DATE_TODAY HOST_DATE() {
  HeadlessState& s = state();
  const HOST_DATE_TODAY d = s.replaying ? s.recorded_clock.date(s.retraces) : virtual_date();
  s.recorder.date(s.retraces, d);
  return d;
}
