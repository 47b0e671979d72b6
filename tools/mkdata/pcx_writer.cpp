// pcx_writer.cpp -- the PCX encoder: header, run-length rows, marker and 8-bit palette.
// Owns nothing.
#include "pcx_writer.h"

#include <stdexcept>

namespace {

// Encodes a palette-index picture as a PCX file in memory. WRITE_PCX checks the size, pixel count
// and palette before producing any bytes, then appends to one buffer in file order: the header,
// the rows from ENCODE_ROW, the marker and the palette. Palette values widen from 6 to 8 bits on
// the way out. A picture that fails a check throws through REFUSE.
constexpr int HEADER_SIZE = 128;
// The count shares its byte with the two flag bits, leaving six bits for it.
constexpr int MAX_RUN = 63;
constexpr uint8_t RUN_FLAG = 0xC0;
constexpr uint8_t PALETTE_MARKER = 12;

[[noreturn]] void REFUSE(const std::string& element_name, const std::string& what) {
  throw std::runtime_error("pcx " + element_name + ": " + what);
}

// Stores the low byte first: 319 is written as 0x3F 0x01. Both bytes must already exist in out.
void PUT16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Repeating the top two bits at the bottom makes the range reach its end: 63 becomes 255, 32
// becomes 130 and 0 stays 0.
uint8_t WIDEN(uint8_t v6) { return static_cast<uint8_t>(v6 << 2 | v6 >> 4); }

// One row of bytes_per_line pixels (the row, then 0 up to the padded width) in runs.
void ENCODE_ROW(const uint8_t* row, int width, int bytes_per_line, std::vector<uint8_t>& out) {
  auto pixel = [&](int x) -> uint8_t { return x < width ? row[x] : 0; };
  int x = 0;
  while (x < bytes_per_line) {
    const uint8_t value = pixel(x);
    // Seventy equal pixels of value 5 become 0xFF 5 (63 of them), then 0xC7 5 (the other 7).
    int run = 1;
    while (x + run < bytes_per_line && run < MAX_RUN && pixel(x + run) == value) ++run;
    // A lone value of 0xC0 or more would read as a count, so it takes a run of one: 0xC8 is
    // written as 0xC1 0xC8.
    if (run == 1 && value < RUN_FLAG) {
      out.push_back(value);
    } else {
      out.push_back(static_cast<uint8_t>(RUN_FLAG | run));
      out.push_back(value);
    }
    x += run;
  }
}

}  // namespace

std::vector<uint8_t> WRITE_PCX(const std::string& element_name, const IndexedPicture& picture) {
  const IndexedImage& image = picture.image;
  if (image.width < 1 || image.width > PCX_MAX_WIDTH || image.height < 1 ||
      image.height > PCX_MAX_HEIGHT) {
    REFUSE(element_name, "the picture is " + std::to_string(image.width) + " x " +
                             std::to_string(image.height) + "; pictures are 1 to " +
                             std::to_string(PCX_MAX_WIDTH) + " x 1 to " +
                             std::to_string(PCX_MAX_HEIGHT));
  }
  // The rows are read through raw pointers, so a short buffer would be read past its end.
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    REFUSE(element_name, "the picture holds " + std::to_string(image.pixels.size()) +
                             " pixels for its " + std::to_string(image.width) + " x " +
                             std::to_string(image.height));
  }
  // WIDEN holds only for 6-bit values; 64 would wrap round to 4.
  for (size_t i = 0; i < picture.palette.size(); ++i) {
    if (picture.palette[i] > 63) {
      REFUSE(element_name, "palette entry " + std::to_string(i / 3) + " has the value " +
                               std::to_string(picture.palette[i]) + "; values are 0 to 63");
    }
  }
  // Rounds up to an even count: 319 gives 320, and 320 stays.
  const int bytes_per_line = (image.width + 1) & ~1;

  std::vector<uint8_t> out(HEADER_SIZE, 0);
  out[0] = 10;  // ZSoft
  out[1] = 5;   // version 3.0 and later: 256-colour palette at the end
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel
  PUT16(out, 4, 0);
  PUT16(out, 6, 0);
  // The header holds the last column and row, not the size, hence the minus one.
  PUT16(out, 8, image.width - 1);
  PUT16(out, 10, image.height - 1);
  PUT16(out, 12, 72);
  PUT16(out, 14, 72);
  // The header has room for the first 16 colours only; the full palette follows the rows.
  for (int i = 0; i < 48; ++i) out[16 + i] = WIDEN(picture.palette[i]);
  out[65] = 1;  // one plane
  PUT16(out, 66, bytes_per_line);
  PUT16(out, 68, 1);  // colour palette

  // Each row is encoded on its own, so no run crosses from one row into the next.
  for (int y = 0; y < image.height; ++y) {
    ENCODE_ROW(image.pixels.data() + static_cast<size_t>(y) * image.width, image.width,
               bytes_per_line, out);
  }
  // Readers look for the marker 769 bytes before the end, so nothing may follow the 768 palette
  // bytes.
  out.push_back(PALETTE_MARKER);
  for (uint8_t v : picture.palette) out.push_back(WIDEN(v));
  return out;
}
