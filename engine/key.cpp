// key.cpp -- the keyboard handler: a key-down table fed by the keyboard routine, the F10 exit
// and a type-ahead buffer kept down to the latest key. Owns GR_KEYS, GR_OLD_INT9, EXIT_ROUTINE.
#include "key.h"

#include <cstdlib>
#include <cstring>

uint8_t GR_KEYS[128];
HOST_KEY_HANDLER GR_OLD_INT9 = nullptr;
GR_EXIT_ROUTINE EXIT_ROUTINE = nullptr;
int16_t first_time = 1;

void GR_START_KBD_GRAB() {
  const HOST_KEY_HANDLER current = HOST_GET_KEY_HANDLER();
  if (current != GR_INT9) GR_OLD_INT9 = current;
  std::memset(GR_KEYS, 0, sizeof GR_KEYS);
  HOST_SET_KEY_HANDLER(GR_INT9);
  if (first_time) {
    std::atexit(GR_END_KBD_GRAB);
    first_time = 0;
  }
}

void GR_END_KBD_GRAB() { HOST_SET_KEY_HANDLER(GR_OLD_INT9); }

void SET_EXIT_ROUTINE(GR_EXIT_ROUTINE routine_in) {
  EXIT_ROUTINE = routine_in;
  HOST_SET_CLOSE_ROUTINE(routine_in);
}

int16_t GR_INKEY() {
  // Key events are held off as far as the host allows: HOST_KBHIT pumps before it answers, and
  // HOST_GETCH then finds the character already waiting.
  if (!HOST_KBHIT()) return 0;
  int16_t key = static_cast<int16_t>(HOST_GETCH());
  if (key == 0) key = static_cast<int16_t>(HOST_GETCH() * 256);
  HOST_KBD_FLUSH();
  return key;
}

void GR_INT9(uint8_t scan_code) {
  if (scan_code & 0x80) {
    GR_KEYS[scan_code & 0x7F] = 0;
  } else {
    GR_KEYS[scan_code] = 1;
  }
  HOST_KBD_FLUSH();
  if (GR_OLD_INT9) GR_OLD_INT9(scan_code);
  if (scan_code == KEY_F10 && EXIT_ROUTINE) EXIT_ROUTINE();
}
