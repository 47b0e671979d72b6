// script.cpp -- the demonstration scripts: playing recorded keys into GR_KEYS once per frame,
// recording them from the keyboard, and the file scripts.znd that holds all seven.
// Owns DEMO_SCRIPTS, the state of the player and the recorder, and the file calls it uses.
#include "script.h"

#include <cstdio>
#include <cstring>

#include "file_io.h"
#include "host.h"
#include "key.h"

script DEMO_SCRIPTS[SCRIPT_COUNT][SCRIPT_LENGTH];
int16_t SCRIPT_INDEX = 0;
int16_t SCRIPT_CYCLE_COUNT = 0;
uint8_t SCRIPT_RECORDING = 0;
uint8_t SCRIPT_PLAYING = 0;
uint8_t RECORDING_A_PAUSE = 0;
uint8_t LAST_KEY_RECORDED = 0;

namespace {

constexpr script_file_ops SYSTEM_OPS = {HOST_FILE_OPEN, HOST_FILE_READ, HOST_FILE_WRITE,
                                        HOST_FILE_CLOSE};

// The demonstrations' file, in the data folder.
const char* SCRIPT_FILE() { return HOST_DATA_FILE("scripts.znd"); }
constexpr uint8_t PAUSE_KEY = KEY_P;  // the code a pause entry holds

// The speaker alone for ms milliseconds, then silence.
void SPEAKER_SIGNAL(unsigned hz, unsigned ms) {
  HOST_SPEAKER_TONE(hz);
  HOST_DELAY_MS(ms);
  HOST_SPEAKER_OFF();
}

// The file image of DEMO_SCRIPTS, and back.
void SCRIPTS_TO_BYTES(uint8_t* bytes) {
  auto put = [&bytes](int16_t field) {
    const auto value = static_cast<uint16_t>(field);
    *bytes++ = static_cast<uint8_t>(value & 0xFF);
    *bytes++ = static_cast<uint8_t>(value >> 8);
  };
  for (const auto& one : DEMO_SCRIPTS) {
    for (const script& entry : one) {
      put(entry.key);
      put(entry.cycles);
    }
  }
}

void SCRIPTS_FROM_BYTES(const uint8_t* bytes) {
  auto field = [&bytes] {
    const auto value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    bytes += 2;
    return static_cast<int16_t>(value);
  };
  for (auto& one : DEMO_SCRIPTS) {
    for (script& entry : one) {
      entry.key = field();
      entry.cycles = field();
    }
  }
}

// Sets the key-down entry of a scripted key; a key outside the table is no key.
void SET_SCRIPTED_KEY(int16_t key, uint8_t down) {
  if (key >= 0 && key < 128) GR_KEYS[key] = down;
}

void PLAYBACK_STEP(script* the_script) {
  if (SCRIPT_INDEX < 0 || SCRIPT_INDEX >= SCRIPT_LENGTH) {
    SCRIPT_PLAYING = 0;
    return;
  }
  const script& entry = the_script[SCRIPT_INDEX];
  const int16_t c = SCRIPT_CYCLE_COUNT;
  SCRIPT_CYCLE_COUNT = static_cast<int16_t>(SCRIPT_CYCLE_COUNT + 1);
  if (entry.cycles != c) {
    SET_SCRIPTED_KEY(entry.key, 1);
    return;
  }
  SET_SCRIPTED_KEY(entry.key, 0);
  SCRIPT_INDEX = static_cast<int16_t>(SCRIPT_INDEX + 1);
  SCRIPT_CYCLE_COUNT = 0;
  if (SCRIPT_INDEX >= SCRIPT_LENGTH) SCRIPT_PLAYING = 0;
}

// The entry being recorded, or null when SCRIPT_INDEX is outside the script (before the first
// entry, or once it is full).
script* RECORDED_ENTRY(script* the_script) {
  if (SCRIPT_INDEX < 0 || SCRIPT_INDEX >= SCRIPT_LENGTH) return nullptr;
  return &the_script[SCRIPT_INDEX];
}

// Moves on to a new entry (code, 0); past entry 74 it writes nothing and the script is full.
void START_ENTRY(script* the_script, uint8_t code) {
  SCRIPT_INDEX = static_cast<int16_t>(SCRIPT_INDEX + 1);
  LAST_KEY_RECORDED = code;
  if (script* entry = RECORDED_ENTRY(the_script)) *entry = {code, 0};
}

void ADD_A_CYCLE(script* the_script) {
  if (script* entry = RECORDED_ENTRY(the_script))
    entry->cycles = static_cast<int16_t>(entry->cycles + 1);
}

void RECORDING_STEP(script* the_script) {
  if (SCRIPT_INDEX >= SCRIPT_LENGTH) {
    SPEAKER_SIGNAL(100, 500);
    return;
  }
  if (LAST_KEY_RECORDED != 0 && LAST_KEY_RECORDED < 128 && GR_KEYS[LAST_KEY_RECORDED]) {
    ADD_A_CYCLE(the_script);
    return;
  }
  const bool esc_down = GR_KEYS[KEY_ESC] != 0;
  bool new_entry = false;
  if (esc_down) {
    STOP_RECORDING();
  } else {
    for (int code = 0; code < 128; ++code) {
      if (GR_KEYS[code]) {
        RECORDING_A_PAUSE = 0;
        START_ENTRY(the_script, static_cast<uint8_t>(code));
        new_entry = true;
        break;
      }
    }
  }
  if (RECORDING_A_PAUSE && !new_entry) ADD_A_CYCLE(the_script);
  if (new_entry || RECORDING_A_PAUSE || esc_down) return;
  RECORDING_A_PAUSE = 1;
  START_ENTRY(the_script, PAUSE_KEY);
}

}  // namespace

script_file_ops SCRIPT_FILE_OPS = SYSTEM_OPS;

script_file_ops SCRIPT_SYSTEM_OPS() { return SYSTEM_OPS; }

void LOAD_ALL_SCRIPTS() {
  const int file = SCRIPT_FILE_OPS.open(SCRIPT_FILE(), HOST_FILE_READ_ONLY, 0);
  if (file < 0) {
    std::perror("Error");
    return;
  }
  // Bytes the file does not reach keep the values the scripts have now.
  uint8_t bytes[SCRIPT_FILE_SIZE];
  SCRIPTS_TO_BYTES(bytes);
  if (READ_FULLY(file, bytes, sizeof bytes, SCRIPT_FILE_OPS.read) < 0) std::perror("Error");
  SCRIPT_FILE_OPS.close(file);
  SCRIPTS_FROM_BYTES(bytes);
}

void PLAY_SCRIPT() {
  SCRIPT_PLAYING = 1;
  SCRIPT_RECORDING = 0;
  SCRIPT_INDEX = 0;
  SCRIPT_CYCLE_COUNT = 0;
  std::memset(GR_KEYS, 0, sizeof GR_KEYS);
}

void STOP_SCRIPT() {
  std::memset(GR_KEYS, 0, sizeof GR_KEYS);
  SCRIPT_PLAYING = 0;
  SCRIPT_RECORDING = 0;
  SCRIPT_INDEX = 0;
  SCRIPT_CYCLE_COUNT = 0;
}

void SCRIPT_DOIT(unsigned char level_in) {
  if (level_in >= SCRIPT_COUNT) return;
  if (SCRIPT_RECORDING) {
    RECORDING_STEP(DEMO_SCRIPTS[level_in]);
  } else if (SCRIPT_PLAYING) {
    PLAYBACK_STEP(DEMO_SCRIPTS[level_in]);
  }
}

void RECORD_SCRIPT(unsigned char level_in) {
  if (level_in >= SCRIPT_COUNT) return;
  SCRIPT_RECORDING = 1;
  SCRIPT_PLAYING = 0;
  RECORDING_A_PAUSE = 0;
  LAST_KEY_RECORDED = 0;
  SCRIPT_INDEX = -1;
  for (script& entry : DEMO_SCRIPTS[level_in]) entry = {0, 0};
  SPEAKER_SIGNAL(400, 1500);
}

void STOP_RECORDING() {
  SCRIPT_RECORDING = 0;
  SPEAKER_SIGNAL(1200, 1500);
}

void SAVE_ALL_SCRIPTS() {
  const int file =
      SCRIPT_FILE_OPS.open(SCRIPT_FILE(), HOST_FILE_READ_WRITE | HOST_FILE_CREATE, 0666);
  if (file < 0) {
    std::perror("Error");
  } else {
    uint8_t bytes[SCRIPT_FILE_SIZE];
    SCRIPTS_TO_BYTES(bytes);
    const bool written = WRITE_FULLY(file, bytes, sizeof bytes, SCRIPT_FILE_OPS.write);
    if (!written) std::perror("Error");
    if (SCRIPT_FILE_OPS.close(file) != 0 && written) std::perror("Error");
  }
  SPEAKER_SIGNAL(2500, 1500);
}
