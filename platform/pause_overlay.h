// pause_overlay.h -- what the window shows while the program is paused: the picture at half
// brightness with "PAUSED" over it, centred, in the platform's 8 x 8 font at three times its
// size (white, with a black shadow one game pixel down and right). Drawn into the host's copy
// of the picture, never into video memory or the DAC. Owns nothing.
#pragma once

#include <cstdint>

// Dims the 320 x 200 picture (0xFFRRGGBB) and writes "PAUSED" over it.
void DRAW_PAUSE_OVERLAY(uint32_t* picture);
