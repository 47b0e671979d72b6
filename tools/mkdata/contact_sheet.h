// contact_sheet.h -- draws the contact sheet of a data build: every loop's cels and every picture
// on one PNG, so the art can be looked over at a glance. Owns the sheet's layout.
//
// At the top, a title and a line saying which palette the cels are drawn through: cels have no
// palette of their own, so they are shown through the palette of the first picture of the
// build, or through the mode's default palette when the build has no picture. Then the views,
// flowing left to right: each cel enlarged 3 times on a grey checker (the checker shows through
// the transparent index 0) with its size "WxH" under it, the element name under the cels. Then
// the pictures at their own size through their own palettes, each with its name and size. Last,
// the other elements (samples, the instrument bank, copied files) as a list, one a line: name,
// kind, size in bytes and what else tells them apart (a sample's rate and length in seconds).
// Texts use the game's own 8 x 8 font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "indexed_image.h"

struct sheet_view {
  std::string name;
  std::vector<IndexedImage> cels;
};
struct sheet_picture {
  std::string name;
  IndexedPicture picture;
};
// An element listed by name: a sample, the instrument bank or a copied file.
struct sheet_file {
  std::string name;
  std::string kind;    // the manifest kind: "voc", "ibk", "copy"
  size_t size;         // bytes in the container
  std::string detail;  // e.g. a sample's rate and length; may be empty
};

// Everything the sheet shows, in build order within each kind.
struct sheet_contents {
  std::string title;
  std::vector<sheet_view> views;
  std::vector<sheet_picture> pictures;
  std::vector<sheet_file> files;
};

// A picture of 0xAARRGGBB pixels, row by row.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Colours of the sheet that the tests look for.
inline constexpr uint32_t SHEET_BACKGROUND = 0xFF20242C;
inline constexpr uint32_t SHEET_CHECKER_LIGHT = 0xFF9A9A9A;
inline constexpr uint32_t SHEET_CHECKER_DARK = 0xFF6E6E6E;
inline constexpr int SHEET_CEL_SCALE = 3;

ArgbImage DRAW_CONTACT_SHEET(const sheet_contents& contents);

// Draws the sheet and writes it as a PNG, atomically; std::runtime_error on failure.
void WRITE_CONTACT_SHEET(const std::string& path, const sheet_contents& contents);

// The sheet's line for a listed element: name, kind, size and detail in columns.
std::string SHEET_FILE_LINE(const sheet_file& file);

// A sample's detail on the sheet: its rate and length, "11025 Hz, 0.52 s".
std::string SHEET_SAMPLE_DETAIL(uint32_t rate, size_t samples);

// One 6-bit palette entry as 0xFFRRGGBB, each value widened as v << 2 | v >> 4.
uint32_t PALETTE_ARGB(const GamePalette& palette, uint8_t index);
