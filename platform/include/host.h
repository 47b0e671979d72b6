// host.h -- the virtual PC under the game: the one interface the layers above call.
// Owns nothing itself; the linked host (SDL window or headless) implements every function here.
//
// The machine is a VGA card in its planar 320 x 200 x 256 mode, a keyboard controller with the
// BIOS type-ahead buffer, a PC speaker, a clock and a text console. Every query that the original
// program would busy-wait on (retrace, blanking, a key waiting, a delay) pumps the host's events,
// so the installed key handler runs "between two instructions" and the window stays alive.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Start and exit -------------------------------------------------------------------------

// Called once by main() before anything else: parses the host's own command-line options
// (each host documents its set under --help), prints --help or --version text and exits when
// asked to, and brings up audio. The display stays in text mode until HOST_GRAPHICS_MODE.
void HOST_START(int argc, char** argv, const char* program_name, const char* version);

// Ends the program with the given status: closes the window and the audio device, runs the
// atexit routines. Never returns. The game calls it only through its own exit routines.
[[noreturn]] void HOST_EXIT(int status);

// Whether the machine has a sound card: true unless the player started it without one
// (--no-sound-card). Read by the sound toolkit when it looks for the card.
bool HOST_SOUND_CARD_WANTED();

// ---- Files ----------------------------------------------------------------------------------

// The path at which the game opens one of its read-only data files (data.znd, scripts.znd): in
// the data folder the host settled on at start (the window host searches for it, the headless
// host uses the current folder). The text lasts for the run.
const char* HOST_DATA_FILE(const char* name);

// The path of the high-score file (the window host's per-user file, or the one named with
// --scores; the headless host's high.scr in the current folder). The text lasts for the run.
const char* HOST_SCORES_FILE();

// The player's files (the high-score table, the demonstration scripts) are read and written
// through these, one plain call each, implemented once for every host. Each works as the POSIX
// call it is named after: a file is a small non-negative number; failure is -1 with errno set,
// so a caller can tell why (ENOENT, EINTR, ENOSPC, ...). Files are never inherited by programs
// the game starts.

// How HOST_FILE_OPEN opens: READ_ONLY, WRITE_ONLY or READ_WRITE, with any of the flags after.
constexpr unsigned HOST_FILE_READ_ONLY = 0;
constexpr unsigned HOST_FILE_WRITE_ONLY = 1;
constexpr unsigned HOST_FILE_READ_WRITE = 2;
constexpr unsigned HOST_FILE_CREATE = 4;   // made when missing, with permissions less the umask
constexpr unsigned HOST_FILE_NEW = 8;      // with CREATE: fails with EEXIST when it exists
constexpr unsigned HOST_FILE_FOLDER = 16;  // fails unless a folder (opened read only, to sync it)

// What HOST_FILE_STATUS tells of an open file.
struct HOST_FILE_INFO {
  bool regular;          // a plain file (not a device, pipe or folder)
  unsigned permissions;  // the permission bits, set-id and sticky bits included (07777)
  unsigned links;        // its hard links
  unsigned owner, group;
  long size;  // bytes
};

int HOST_FILE_OPEN(const char* path, unsigned how, unsigned permissions);
long HOST_FILE_READ(int file, void* buffer, size_t count);
long HOST_FILE_WRITE(int file, const void* buffer, size_t count);
// Writes at offset, leaving the file's position alone.
long HOST_FILE_PWRITE(int file, const void* buffer, size_t count, long offset);
// Flushes the file (or an open folder's entries) to disk.
int HOST_FILE_SYNC(int file);
int HOST_FILE_CLOSE(int file);
int HOST_FILE_STATUS(int file, HOST_FILE_INFO* info);
int HOST_FILE_CHMOD(int file, unsigned permissions);
int HOST_FILE_CHOWN(int file, unsigned owner, unsigned group);
int HOST_FILE_TRUNCATE(int file, long length);
// Renames from to to, replacing an existing to in one step; removes the name path.
int HOST_FILE_RENAME(const char* from, const char* to);
int HOST_FILE_UNLINK(const char* path);
// The text of a symbolic link (not NUL-terminated): its length, or -1 (EINVAL: no link).
long HOST_FILE_READLINK(const char* path, char* buffer, size_t size);

// ---- Video ----------------------------------------------------------------------------------

// Size of video memory in pixels: 65,536 addresses of four planes each.
constexpr uint32_t HOST_VRAM_SIZE = 262144;

// The whole of video memory as one linear array: pixel index = 4 x address + plane. Callers
// wrap addresses modulo 65,536 themselves; the array never moves.
uint8_t* HOST_VRAM();

// Sets the display start address (taken modulo 65,536). The display shows 200 rows of 80
// addresses from there on, wrapping at the end of memory, from the next presented frame on.
void HOST_SET_START(uint16_t address);
uint16_t HOST_GET_START();

// Loads all 256 DAC entries (768 values of red, green, blue, 0 to 63; the two top bits of each
// value are ignored as the DAC ignores them) at once, or reads them back.
void HOST_SET_DAC(const uint8_t palette[768]);
void HOST_GET_DAC(uint8_t palette[768]);

// Returns at the start of the next vertical retrace: waits out any retrace in progress, then
// until the next one begins, showing the display as it is at that moment. Retraces come at
// 70 Hz on an absolute schedule. May call the key handler (events are pumped).
void HOST_WAIT_RETRACE();

// Status polls, as the input status register tells them: inside a vertical retrace, or inside
// a blanking interval (which contains the retrace). Each poll pumps events.
bool HOST_IN_RETRACE();
bool HOST_IN_BLANKING();

// Number of retraces that have begun since HOST_START.
uint64_t HOST_RETRACE_COUNT();

// Switches to the 320 x 200 256-colour mode: all video memory cleared to 0, display start 0, the
// DAC loaded with the mode's default palette; on the SDL host the window opens. Calling it
// again while in graphics mode clears again.
void HOST_GRAPHICS_MODE();

// Back to the text console: the window closes; the terminal is the screen again.
void HOST_TEXT_MODE();

// The platform's 8 x 8 character set: 128 glyphs of 8 bytes, one byte per row from the top,
// bit 7 the leftmost pixel.
const uint8_t* HOST_FONT_8X8();

// ---- Keyboard -------------------------------------------------------------------------------

// A keyboard interrupt routine: called once for every byte the keyboard sends (scan code set
// 1: make code on press and typematic repeat, make code | 0x80 on release, 0xE0 / 0xE1
// prefixes as sent). It runs on the game's own thread from inside whichever host call pumped
// the event, and may call any host function, HOST_EXIT included.
typedef void (*HOST_KEY_HANDLER)(uint8_t scan_code);

// The installed keyboard routine; at start it is the BIOS routine of the host, which files the
// characters of presses into the type-ahead buffer and acts on Pause. A routine installed
// instead of it is expected to pass every byte on to the one it replaced. Setting null puts
// the BIOS routine back.
HOST_KEY_HANDLER HOST_GET_KEY_HANDLER();
void HOST_SET_KEY_HANDLER(HOST_KEY_HANDLER handler);

// A routine without arguments that the host calls when the window's close button is used;
// with none set, the host ends the program (HOST_EXIT(0)). The keyboard module registers the
// game's F10 routine here, so closing the window takes the F10 path.
typedef void (*HOST_CLOSE_ROUTINE)();
void HOST_SET_CLOSE_ROUTINE(HOST_CLOSE_ROUTINE routine);

// The BIOS type-ahead buffer: at most one key word (ASCII code in the low byte, scan code in the
// high byte; ASCII 0 for the extended keys). HOST_KBHIT polls (pumping events) whether a
// character is waiting for HOST_GETCH, which works as the C library's getch: it waits for a key
// (pumping), returns its ASCII code and empties the buffer; an extended key returns 0 first and
// its scan code on the next call. HOST_KBD_FLUSH sets the buffer's read position to its write
// position, dropping what is waiting; the pending second half of an extended key is kept.
bool HOST_KBHIT();
int HOST_GETCH();
void HOST_KBD_FLUSH();

// ---- Sound and time -------------------------------------------------------------------------

// The PC speaker: a square wave at hz (the timer's divisor is 1,193,182 / hz; at 18 Hz or less
// the divisor does not fit and the tone goes on unchanged), and silence.
void HOST_SPEAKER_TONE(unsigned hz);
void HOST_SPEAKER_OFF();

// Whether sound reaches the player through the mixer (an audio device is open on the SDL host;
// always on the headless host) and the machine was not started without a sound card. The kit's
// card detection answers with it.
bool HOST_AUDIO_PRESENT();

// The FM chip (an OPL2): one register write, in effect from now on.
void HOST_OPL_WRITE(uint8_t reg, uint8_t value);

// The sound card's sample channel. HOST_DSP_PLAY starts a sample made of segments played one
// after another (8-bit unsigned mono PCM at its own rate; a segment without data is that many
// samples of silence), replacing any sample still playing; the data are copied. Playing is
// exactly "samples remain": it turns false when the last segment's length has played.
struct HOST_PCM_SEGMENT {
  const uint8_t* data;  // length bytes, or null for silence
  uint32_t length;      // samples
  uint32_t rate;        // samples per second, 1,000 to 65,535
};
void HOST_DSP_PLAY(const HOST_PCM_SEGMENT* segments, uint32_t count);
void HOST_DSP_STOP();
bool HOST_DSP_PLAYING();

// Output levels of the FM chip and the sample channel, 0 (silent) to 15 (full, the default).
void HOST_SET_LEVELS(uint8_t fm, uint8_t dsp);

// The first game pad or joystick: whether one is connected, its axes (-32768 to 32767, right and
// down positive) and its first two buttons. Polling pumps events.
struct HOST_JOYSTICK_STATE {
  bool connected;
  int16_t x, y;
  bool button[2];
};
HOST_JOYSTICK_STATE HOST_JOYSTICK();

// While on (the default), a connected game pad also types on the keyboard: d-pad and left stick
// as the arrow keys, A as Space, B as Alt, Start as F1, Back as Esc, as scan codes through the
// key routine. The game turns it off once the player has chosen to play with the joystick.
void HOST_PAD_AS_KEYS(bool on);

// Waits ms milliseconds, pumping events.
void HOST_DELAY_MS(unsigned ms);

// The time of day and the date, from the host's clock (the headless host's virtual clock).
struct HOST_TIME_OF_DAY {
  uint8_t hour, minute, second;
  uint16_t millisecond;
};
struct HOST_DATE_TODAY {
  uint16_t year;
  uint8_t month, day;
};
HOST_TIME_OF_DAY HOST_TIME();
HOST_DATE_TODAY HOST_DATE();

// ---- Console --------------------------------------------------------------------------------

// Text colours of the PC text mode (0 to 15); 7 is the normal light grey.
constexpr uint8_t HOST_LIGHT_GREY = 7;
constexpr uint8_t HOST_LIGHT_GREEN = 10;

// Writes text to standard output in a PC text colour: through ANSI colour when standard output
// is a terminal and the colour is not the normal one, plain otherwise. Flushes.
void HOST_PRINT(const char* text, uint8_t color = HOST_LIGHT_GREY);
