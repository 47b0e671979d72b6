// cel_images.h -- the cel records: a cel in system memory and its cached copies in video memory.
// Owns the record layouts only; the loops that fill them own the records and their masks.
#pragma once

#include <cstdint>

// One cel in system memory: wide x high pixel bytes, rows of wide bytes without gaps, 0 is
// transparent.
struct MaskedImage {
  uint8_t* sprite_data;
  int16_t wide;
  int16_t high;
};

// One alignment of a cached cel: a bitmap of ImageWidth addresses per row at video-memory
// address ImagePtr (row r at ImagePtr + r x ImageWidth), and its mask, one byte per address
// column row by row (bit p set = the pixel in plane p is part of the cel).
struct AlignedMaskedImage {
  int16_t ImageWidth;
  uint16_t ImagePtr;
  uint8_t* SrcPtr;
};

// A cached cel: one copy per alignment, Alignments[a] drawn at x positions with x mod 4 = a.
struct FastMaskedImage {
  AlignedMaskedImage* Alignments[4];
  int16_t wide;
  int16_t high;
};
