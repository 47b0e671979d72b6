// pcx_writer.h -- encodes a picture as the 256-colour ZSoft PCX file that the game's pictures are.
// Owns nothing; the element is returned to the caller.
//
// The file: a 128-byte header (manufacturer 10, version 5, run-length encoding, 8 bits per
// pixel, one plane, xmin = ymin = 0, xmax = width - 1, ymax = height - 1, 72 dpi, the first 16
// palette entries as the 16-colour palette, palette type 1), the rows run-length encoded, the
// marker byte 12 and the 256-entry palette in 8-bit values.
//
// Each row is bytes_per_line pixels: the width rounded up to even, an odd width padded with one
// pixel 0 (which the game's decoder, drawing no 0 pixels, leaves unseen). A run never crosses a
// row end and is at most 63 long; a run of one is written as its plain byte unless the value is
// 192 or more, which the decoder would take for a run count, and is then written as C1 value.
// The 6-bit palette is widened as v << 2 | v >> 4: other viewers show the true colours and the
// game's >> 2 gives back v.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "indexed_image.h"

inline constexpr int PCX_MAX_WIDTH = 320;
inline constexpr int PCX_MAX_HEIGHT = 200;

// The PCX element of the picture; the picture must be 1 to 320 x 1 to 200 and its palette
// values 0 to 63, else a std::runtime_error naming the element.
std::vector<uint8_t> WRITE_PCX(const std::string& element_name, const IndexedPicture& picture);
