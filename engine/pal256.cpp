// pal256.cpp -- stepwise palette fades and the immediate palette load.
// Owns the fade buffers TMP_RGB and TARGET_RGB.
#include "pal256.h"

#include <cstring>

#include "host.h"

// Fades by recomputing TMP_RGB at each step and loading it once a retrace begins; the immediate
// load bypasses both buffers.
uint8_t TMP_RGB[768];
uint8_t TARGET_RGB[768];

void PALUP(const uint8_t* palette) {
  std::memcpy(TARGET_RGB, palette, sizeof TARGET_RGB);
  std::memset(TMP_RGB, 0, sizeof TMP_RGB);
  for (int s = 1; s <= 64; ++s) {
    for (int i = 0; i < 768; ++i) {
      // Signed, so it can go below 0 before clamping: a target of 40 stays 0 through step 24 and
      // becomes 1 at step 25.
      const int value = TARGET_RGB[i] - (64 - s);
      TMP_RGB[i] = static_cast<uint8_t>(value > 0 ? value : 0);
    }
    HOST_WAIT_RETRACE();
    HOST_SET_DAC(TMP_RGB);
  }
}

void PALDOWN(const uint8_t* palette) {
  std::memcpy(TMP_RGB, palette, sizeof TMP_RGB);
  for (int s = 1; s <= 64; ++s) {
    for (uint8_t& value : TMP_RGB) {
      if (value != 0) --value;
    }
    HOST_WAIT_RETRACE();
    HOST_SET_DAC(TMP_RGB);
  }
}

void FORCE_PALETTE(const uint8_t* palette) { HOST_SET_DAC(palette); }
