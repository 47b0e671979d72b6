// ibk.cpp -- the instrument bank reader: signature and size check, then the SBI byte order.
// Owns nothing.
#include "ibk.h"

#include <cstring>

bool IBK_PARSE(const uint8_t* data, uint32_t size, FM_INSTRUMENT bank[IBK_INSTRUMENTS]) {
  if (size < IBK_SIZE || std::memcmp(data, "IBK\x1A", 4) != 0) return false;
  for (uint32_t i = 0; i < IBK_INSTRUMENTS; ++i) {
    const uint8_t* b = data + 4 + i * IBK_INSTRUMENT_SIZE;
    bank[i].modulator = {b[0], b[2], b[4], b[6], b[8]};
    bank[i].carrier = {b[1], b[3], b[5], b[7], b[9]};
    bank[i].feedback_connection = b[10];
  }
  return true;
}
