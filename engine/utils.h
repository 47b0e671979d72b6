// utils.h -- small engine utilities: the random-number source, chances, the fatal exit, a beep
// and a pause counted in display frames. Owns LAST_RAND and the library generator's state.
//
// The library generator is the C library's rand(): a 32-bit state, 1 at start; each step sets
// s = s * 22695477 + 1 (mod 2^32) and yields bits 16 to 30. MY_RAND reseeds it from the clock's
// milliseconds on every call; RANDOM, the screen shake and the random cel choice step it as is.
//
// TERMINATE takes the message as const char* so that string literals pass straight in; an
// overload takes the unsigned char* form of the callers that keep messages as byte strings.
#pragma once

#include <cstdint>

// The last number MY_RAND returned; it also goes into the next seed. Starts at 123.
extern uint16_t LAST_RAND;

// Seeds the library generator: the state becomes seed (upper half 0).
void LIB_SRAND(uint16_t seed);
// One step of the library generator: a number 0 to 32767.
int LIB_RAND();

// Reseeds with LAST_RAND + the clock's milliseconds (16 bits, wrapping), takes one step and
// keeps the number in LAST_RAND: 0 to 32767.
uint16_t MY_RAND();

// 1 when MY_RAND() mod max_in is 1, else 0: about one chance in max_in (never for 1).
// max_in must be at least 1.
uint8_t ONE_OUT_OF(unsigned int max_in);

// One step of the library generator scaled to 0 .. num - 1 (r * num / 32768, 32-bit signed).
int16_t RANDOM(int num);

// The program's one fatal exit: text mode, the message and a line end, exit status 1 (a fatal
// end never reports success to the shell or a launcher).
[[noreturn]] void TERMINATE(const char* string_in);
[[noreturn]] inline void TERMINATE(const unsigned char* string_in) {
  TERMINATE(reinterpret_cast<const char*>(string_in));
}

// 800 Hz on the speaker for 20 ms; blocks meanwhile.
void BEEP();

// Waits how_many display frames (one frame: to the start of the next vertical retrace); with
// cycle_palette not 0, GAME_DISPLAY->cycle() runs after each frame's wait.
void PAUSE(unsigned int how_many, uint8_t cycle_palette);
