// indexed_image.h -- the data builder's images: palette-index pixels, and pictures with a palette.
// Owns the record layouts only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A width x height image of palette indices, row by row from the top, each row left to right.
// In a cel, index 0 is transparent.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// The game's palette form: 256 entries of red, green, blue, 0 to 63 each.
using GamePalette = std::array<uint8_t, 768>;

// A picture: its pixels and the palette they are shown through.
struct IndexedPicture {
  IndexedImage image;
  GamePalette palette{};
};
