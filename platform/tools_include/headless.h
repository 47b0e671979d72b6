// headless.h -- what the headless host offers beyond host.h, for tests and tools only.
// The game never includes this; programs linked with the SDL host must not either.
//
// Virtual time: the clock starts at 0 ns (time of day --clock, default 12:00:00.000, date --date,
// default 2000-01-01). Retrace k begins at k / 70 s. A retrace wait jumps to the next retrace; a
// status poll (retrace, blanking, key waiting) advances the clock by 1 ms, but never past the
// start of a retrace, which it then counts as a retrace waited for; a delay advances it by its
// length. So every run with the same input is the same run. A read of the time of day takes
// 10 us and gives the clock plus the frame's read offset (pc.h), fixed by the start time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host.h"
#include "key_script.h"

class Mixer;

// Called each time a retrace wait (or a poll reaching a retrace) returns, after that retrace's
// scripted key events have been delivered, with the retrace's number (from 1).
typedef void (*HEADLESS_RETRACE_HOOK)(uint64_t retrace);
void HEADLESS_SET_RETRACE_HOOK(HEADLESS_RETRACE_HOOK hook);

// An option of the program's own beside the host's (such as "--trace"), taking one value:
// --help lists it as "name value_name  help", and HOST_START calls handler with the value. One
// named as one of the host's takes its place (zandoro-recorder's --replay). Register before
// HOST_START.
typedef void (*HEADLESS_OPTION_HANDLER)(const char* value);
void HEADLESS_ADD_OPTION(const char* name, const char* value_name, const char* help,
                         HEADLESS_OPTION_HANDLER handler);

// Scheduled key events, as from --keys (added to those already scheduled).
void HEADLESS_SCHEDULE_KEYS(const std::vector<ScriptedKey>& events);

// The virtual clock, in ns since the start.
uint64_t HEADLESS_NOW_NS();

// The time of day that HOST_TIME gives after reads_before more reads and nothing else, without
// reading it (a read moves the clock on).
HOST_TIME_OF_DAY HEADLESS_NEXT_TIME(unsigned reads_before = 0);

// Whether the display is in graphics mode (HOST_GRAPHICS_MODE called, HOST_TEXT_MODE not since).
bool HEADLESS_IN_GRAPHICS_MODE();

// The mixer, brought up to the current virtual time.
Mixer& HEADLESS_MIXER();

// Moves the virtual clock on by ns, as a delay does (no retrace is counted): for tests that
// need a moment finer than a millisecond.
void HEADLESS_ADVANCE_NS(uint64_t ns);

// The joystick that HOST_JOYSTICK reads from now on (disconnected at the start); the key
// script's `joy` lines set it too.
void HEADLESS_SET_JOYSTICK(const HOST_JOYSTICK_STATE& joystick);

// The flag last given to HOST_PAD_AS_KEYS (on at the start).
bool HEADLESS_PAD_AS_KEYS();

// A routine HOST_EXIT calls with the status before it ends the program; one that does not
// return (it throws, say) keeps the program running. For fuzz targets, which must survive the
// program's fatal exits. None by default.
typedef void (*HEADLESS_EXIT_TRAP)(int status);
void HEADLESS_SET_EXIT_TRAP(HEADLESS_EXIT_TRAP trap);

// The host and the virtual PC under it as a fresh process has them, for tests that run many
// cases in one process: the clock at 0 with no retrace waited for, text mode, a sound card, the
// default start time and date, nothing scheduled (keys, shots, frame limit), no options of the
// program's own, no retrace hook or exit trap, the joystick disconnected and the pad typing, a
// new mixer with nothing sounding and no capture file; video memory, DAC, display start and the
// keyboard routine as at load. The current folder is left as it is.
void HEADLESS_RESET();
