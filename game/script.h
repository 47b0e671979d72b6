// script.h -- the demonstration scripts: playing recorded keys into GR_KEYS once per frame,
// recording them from the keyboard, and the file scripts.znd that holds all seven.
// Owns DEMO_SCRIPTS, the state of the player and the recorder, and the file calls it uses.
//
// A script is 75 (key, cycles) entries; an entry holds its key down for `cycles` frames and
// releases it in the frame after, so it lasts cycles + 1 frames. A pause is recorded as the P
// key (0x19). Script n is the one played in round n.
//
// scripts.znd is 2100 bytes, no header: script 0 to 6, each entry 0 to 74, each entry key then
// cycles as 16-bit signed little-endian. It is read and written byte by byte, never as a memory
// image, so the host's struct layout and byte order do not matter. Loading reads up to 2100
// bytes over the scripts as they stand: a short file fills only the first scripts (and a final
// odd byte only the low byte of its field); the rest keep their values.
//
// Choices where the recorder's own output leaves things open, and guards against bad input:
// - A key outside 0 to 127 (only a file can hold one) presses and releases nothing; playback
//   still spends the entry's cycles + 1 frames on it like any other.
// - SCRIPT_DOIT and RECORD_SCRIPT with a script number above 6 do nothing at all.
// - Playback or recording with SCRIPT_INDEX outside the script (only if it was set from outside)
//   never touches an entry: playback then ends; the recorder writes nothing there, and from 75
//   up counts the script as full.
// - A file that cannot be opened, read or written is reported on stderr as "Error: " and the
//   system's text of the error, and the rest of the operation is skipped. Saving opens the file
//   for reading and writing without truncating it (created with read and write permission,
//   0666 less the umask, if missing) and sounds its 2500 Hz signal whether or not it worked.
//
// The speaker signals (400 Hz when a recording starts, 1200 Hz when it ends, 100 Hz each frame
// the script is full, 2500 Hz after a save) go straight to the PC speaker whatever the sound
// settings, and hold the program for their length.
#pragma once

#include <cstddef>
#include <cstdint>

// One entry of a script: the scan code held (0 to 127; 0x19, P, for a pause) and the frames
// it is held for; it lasts cycles + 1 frames. (0, 0) is an empty entry: one frame, no key.
struct script {
  int16_t key;
  int16_t cycles;
};

constexpr int SCRIPT_COUNT = 7;
constexpr int SCRIPT_LENGTH = 75;
// Bytes of scripts.znd: seven scripts of 75 entries of two 16-bit fields.
constexpr int SCRIPT_FILE_SIZE = SCRIPT_COUNT * SCRIPT_LENGTH * 4;

// The seven scripts by script number (a round number, 0 to 6) and entry. Loaded at start-up,
// changed only by recording.
extern script DEMO_SCRIPTS[SCRIPT_COUNT][SCRIPT_LENGTH];
// The entry being played or recorded; -1 before the first recorded entry, 75 when full or
// played through.
extern int16_t SCRIPT_INDEX;
// Frames of the current entry already played.
extern int16_t SCRIPT_CYCLE_COUNT;
// A recording is running.
extern uint8_t SCRIPT_RECORDING;
// A playback is running.
extern uint8_t SCRIPT_PLAYING;
// The entry being recorded is a pause.
extern uint8_t RECORDING_A_PAUSE;
// Key of the entry being recorded: 0 before the first, 0x19 in a pause.
extern uint8_t LAST_KEY_RECORDED;

// Reads scripts.znd from the data folder into DEMO_SCRIPTS (up to 2100 bytes).
void LOAD_ALL_SCRIPTS();
// Starts playback from entry 0 with every key of GR_KEYS up; ends a recording.
void PLAY_SCRIPT();
// Ends playback or recording: every key of GR_KEYS up, both flags and the counters 0.
void STOP_SCRIPT();
// One frame of recording, or else of playback, of script level_in; nothing when neither runs.
void SCRIPT_DOIT(unsigned char level_in);
// Starts recording script level_in: all its entries (0, 0), then the 400 Hz signal.
void RECORD_SCRIPT(unsigned char level_in);
// Ends the recording with the 1200 Hz signal.
void STOP_RECORDING();
// Writes DEMO_SCRIPTS to scripts.znd in the data folder, then the 2500 Hz signal.
void SAVE_ALL_SCRIPTS();

// The file calls scripts.znd is loaded and saved with; the defaults are the host's. A test or
// fuzz target puts its own here to hand the loader a file held in memory. Each call works as the
// host's call of that name (-1 with errno set on failure).
struct script_file_ops {
  int (*open)(const char* path, unsigned how, unsigned permissions);
  long (*read)(int fd, void* buffer, size_t count);
  long (*write)(int fd, const void* buffer, size_t count);
  int (*close)(int fd);
};
extern script_file_ops SCRIPT_FILE_OPS;
// The host's file calls, which SCRIPT_FILE_OPS holds at start.
script_file_ops SCRIPT_SYSTEM_OPS();
