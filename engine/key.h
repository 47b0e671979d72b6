// key.h -- the keyboard handler: a key-down table fed by the keyboard routine, the F10 exit
// and a type-ahead buffer kept down to the latest key. Owns GR_KEYS, GR_OLD_INT9, EXIT_ROUTINE.
//
// GR_INT9 runs for every byte the keyboard sends. It does no prefix decoding: 0xE0 and 0xE1 have
// bit 7 set and merely clear entries 0x60 and 0x61, so a grey key acts as its keypad twin. It
// empties the type-ahead buffer before passing the byte on, so a typed character is readable
// only until the next key event of any kind, its own release included.
//
// A second GR_START_KBD_GRAB while grabbed keeps the routine saved by the first instead of
// saving GR_INT9 itself, which would pass every byte back to itself for ever.
#pragma once

#include <cstdint>

#include "host.h"

// The key-down table by scan code (set 1, 0x00 to 0x7F): 1 while down, 0 while up. Written by
// GR_INT9 and by the demo-script player; cleared by GR_START_KBD_GRAB and the script player.
extern uint8_t GR_KEYS[128];

// The scan codes the game reads (make codes of set 1).
constexpr uint8_t KEY_ESC = 0x01, KEY_CTRL = 0x1D, KEY_S = 0x1F, KEY_P = 0x19, KEY_J = 0x24,
                  KEY_ALT = 0x38, KEY_SPACE = 0x39, KEY_F1 = 0x3B, KEY_F2 = 0x3C, KEY_F3 = 0x3D,
                  KEY_F4 = 0x3E, KEY_F10 = 0x44, KEY_LEFT = 0x4B, KEY_RIGHT = 0x4D, KEY_DOWN = 0x50;

// The keyboard routine installed before the grab; every byte is passed on to it.
extern HOST_KEY_HANDLER GR_OLD_INT9;

// Called when F10 is pressed; none until SET_EXIT_ROUTINE.
typedef void (*GR_EXIT_ROUTINE)();
extern GR_EXIT_ROUTINE EXIT_ROUTINE;

// 1 until GR_START_KBD_GRAB has registered GR_END_KBD_GRAB to run at exit.
extern int16_t first_time;

// Saves the installed keyboard routine in GR_OLD_INT9, clears GR_KEYS and installs GR_INT9;
// the first time, also registers GR_END_KBD_GRAB to run when the program exits.
void GR_START_KBD_GRAB();

// Puts GR_OLD_INT9 back as the keyboard routine.
void GR_END_KBD_GRAB();

// Sets the routine F10 calls; the window's close button then takes the same path.
void SET_EXIT_ROUTINE(GR_EXIT_ROUTINE routine_in);

// 0 if no character is waiting; else its ASCII code, or for a key without one (it arrives as 0
// and then its extended code) the extended code x 256. The type-ahead buffer is then emptied.
int16_t GR_INKEY();

// The keyboard routine of the grab: updates GR_KEYS, empties the type-ahead buffer, passes the
// byte on to GR_OLD_INT9, and on the press of F10 (0x44) calls EXIT_ROUTINE if one is set.
void GR_INT9(uint8_t scan_code);
