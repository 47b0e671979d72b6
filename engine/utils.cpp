// utils.cpp -- small engine utilities: the random-number source, chances, the fatal exit, a
// beep and a pause counted in display frames. Owns LAST_RAND and the library generator's state.
#include "utils.h"

#include <string>

#include "host.h"
#include "kit_sound.h"
#include "resource.h"
#include "vga.h"

uint16_t LAST_RAND = 123;

namespace {

// The library generator's state; written only by LIB_SRAND and LIB_RAND.
uint32_t LIB_RAND_STATE = 1;

}  // namespace

void LIB_SRAND(uint16_t seed) { LIB_RAND_STATE = seed; }

int LIB_RAND() {
  LIB_RAND_STATE = LIB_RAND_STATE * 22695477u + 1u;
  return static_cast<int>((LIB_RAND_STATE >> 16) & 0x7FFF);
}

uint16_t MY_RAND() {
  const uint16_t m = HOST_TIME().millisecond;
  LIB_SRAND(static_cast<uint16_t>(LAST_RAND + m));
  LAST_RAND = static_cast<uint16_t>(LIB_RAND());
  return LAST_RAND;
}

uint8_t ONE_OUT_OF(unsigned int max_in) {
  const unsigned int r = MY_RAND();
  return r % max_in == 1 ? 1 : 0;
}

int16_t RANDOM(int num) {
  const int32_t r = LIB_RAND();
  // The product in 32-bit signed arithmetic; for num above 65,536 it wraps instead of overflowing.
  const int32_t product =
      static_cast<int32_t>(static_cast<uint32_t>(r) * static_cast<uint32_t>(num));
  return static_cast<int16_t>(product / 32768);
}

void TERMINATE(const char* string_in) {
  HOST_TEXT_MODE();
  HOST_PRINT((std::string(string_in) + "\n").c_str());
  DSPCLOSE();
  CLOSEWORX();
  HOST_EXIT(1);
}

void BEEP() {
  HOST_SPEAKER_TONE(800);
  HOST_DELAY_MS(20);
  HOST_SPEAKER_OFF();
}

void PAUSE(unsigned int how_many, uint8_t cycle_palette) {
  for (unsigned int frame = 0; frame < how_many; ++frame) {
    HOST_WAIT_RETRACE();
    if (cycle_palette != 0) GAME_DISPLAY->cycle();
  }
}
