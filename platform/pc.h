// pc.h -- the parts of the virtual PC that both hosts share: video memory, display start, DAC,
// the BIOS keyboard routine with its type-ahead buffer, and the console. Internal to platform/.
#pragma once

#include <cstdint>

#include "host.h"

namespace pc {

// ---- Video ----

// Video memory as one linear array (pixel index = 4 x address + plane).
extern uint8_t vram[HOST_VRAM_SIZE];
// The display start address, in addresses.
extern uint16_t display_start;
// The DAC: 256 entries of red, green, blue, 6 bits each.
extern uint8_t dac[768];

// The mode set of the 320 x 200 256-colour mode: memory cleared, start 0, default palette.
void set_graphics_mode();

// The displayed picture as it stands: 64,000 pixels from the display start (wrapping at the
// end of video memory), each looked up in the DAC and scaled from 6 to 8 bits, as 0xAARRGGBB.
void render_argb(uint32_t out[64000]);

// One DAC entry as 0xFFRRGGBB (6-bit values scaled to 8 bits with the top bits repeated).
uint32_t dac_argb(uint8_t index);

// ---- Keyboard ----

// Sends one byte from the keyboard through the installed key routine.
void deliver_scan(uint8_t byte);

// Sends the bytes of one key event. A key of scan code set 1 is given by its make code and
// whether it is a grey key (sent behind the 0xE0 prefix). Pause sends its six-byte sequence.
void deliver_key(uint8_t make_code, bool extended, bool pressed);
void deliver_pause();

// Set by the BIOS routine when it sees the Pause sequence; the host then holds the program
// until the next key press and clears it.
extern bool pause_requested;

// Who files the characters of printable keys: the BIOS routine from its US layout table (the
// headless host), or the host from its own text input through file_key (the SDL host).
extern bool bios_maps_printables;

// Puts a key word in the type-ahead buffer (it holds one; a newer one replaces it).
void file_key(uint16_t key_word);

// The scan code of the most recent make code delivered (0 before any).
extern uint8_t last_make_code;

// The buffer queries of host.h without the pumping: is a character there, take it.
bool key_waiting();
int read_char();

// The close routine set by HOST_SET_CLOSE_ROUTINE; runs it, or exits when there is none.
void close_requested();

// ---- Clock ----

// How far into frame `retrace` the game reads the time of day, 0 to TIME_READ_SPREAD_NS - 1 ns,
// the same for every read of run `seed` in that frame. The game seeds its random numbers from
// the clock's milliseconds at each draw; on the machines it was written for, a frame's work
// before the draw took a few milliseconds that varied from frame to frame, while on these hosts
// it takes microseconds right after the retrace. Without this offset the reads of every frame
// fall on one fixed beat of the 70 Hz schedule and the numbers run in short cycles.
constexpr uint64_t TIME_READ_SPREAD_NS = 3000000;
uint64_t time_read_offset_ns(uint64_t seed, uint64_t retrace);

// ---- Console ----

// Whether standard output is a terminal (decides ANSI colour).
bool stdout_is_terminal();

// ---- For tests ----

// Everything above as the program has it at load: video memory and the DAC all 0, display start
// 0, the BIOS routine installed with an empty buffer, no key or prefix half-way, no pause asked
// for, the printables mapped by the BIOS, no close routine (the headless host's reset calls it).
void reset();

}  // namespace pc
