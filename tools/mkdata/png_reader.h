// png_reader.h -- reads an indexed-colour (palette) PNG file as a picture: its pixel indices and
// its palette. Owns nothing; the picture is returned to the caller.
//
// Palette PNGs of 1, 2, 4 or 8 bits per pixel are read (interlaced ones too), one byte per
// pixel. The PNG palette's entries become the picture's palette as the game holds it, each
// 8-bit value shifted right by 2; entries the PNG does not have are black. Transparency (tRNS),
// gamma and colour-space chunks are ignored: the indices and the stored colours are what
// count. Any other kind of PNG, an image larger than 4096 x 4096 or a damaged file is refused
// with a std::runtime_error naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "indexed_image.h"

IndexedPicture READ_INDEXED_PNG(const std::string& path);

// The same for a PNG file held in memory; label names it in messages.
IndexedPicture DECODE_INDEXED_PNG(const uint8_t* data, size_t size, const std::string& label);
