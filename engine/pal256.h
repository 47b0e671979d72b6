// pal256.h -- stepwise palette fades and the immediate palette load.
// Owns the fade buffers TMP_RGB and TARGET_RGB; never writes the caller's palette.
//
// A palette is 768 bytes: 256 entries of red, green, blue, 0 to 63 each. A fade is 64 steps of
// one frame each: a step's values are prepared, then loaded at the start of the next vertical
// retrace. The wait is HOST_WAIT_RETRACE() rather than a poll for "retrace in progress": the host
// returns from it exactly as a retrace begins and treats that retrace as over by the next status
// poll, so polling would let two steps share one retrace; waiting for the next start keeps every
// step to exactly one frame (64 frames per fade).
#pragma once

#include <cstdint>

// The values the fade is showing (loaded at each step).
extern uint8_t TMP_RGB[768];
// The palette PALUP is fading up to.
extern uint8_t TARGET_RGB[768];

// Fades the display palette from black up to palette in 64 frames: at step s (1 to 64) every
// value is max(0, target - (64 - s)); step 64 loads palette exactly.
void PALUP(const uint8_t* palette);

// Fades the display palette from palette down to black in 64 frames: each step lowers every
// value that is not 0 by one; steps 63 and 64 load black.
void PALDOWN(const uint8_t* palette);

// Loads all 256 entries of palette into the display at once, without waiting.
void FORCE_PALETTE(const uint8_t* palette);
