// pcx.cpp -- decodes a 256-colour run-length PCX picture onto a display page and into PALETTE.
// Owns HEADER, WIDTH, DEPTH and BYTES.
#include "pcx.h"

#include <cstddef>

#include "planar.h"
#include "vga.h"

PCXHEAD* HEADER = nullptr;
uint16_t WIDTH = 0;
uint16_t DEPTH = 0;
uint16_t BYTES = 0;

namespace {

constexpr unsigned int HEADER_SIZE = 128;
constexpr unsigned int PALETTE_SIZE = 768;

int16_t read16(const unsigned char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// The header fields from the element's first 128 bytes, whatever the host's byte order.
PCXHEAD parse_header(const unsigned char* a) {
  PCXHEAD h{};
  h.manufacturer = a[0];
  h.version = a[1];
  h.encoding = a[2];
  h.bits_perPixel = a[3];
  h.xmin = read16(a + 4);
  h.ymin = read16(a + 6);
  h.xmax = read16(a + 8);
  h.ymax = read16(a + 10);
  h.hres = read16(a + 12);
  h.vres = read16(a + 14);
  for (int i = 0; i < 48; ++i) h.palette[i] = a[16 + i];
  h.reserved = a[64];
  h.colour_planes = a[65];
  h.bytes_per_line = read16(a + 66);
  h.palette_type = read16(a + 68);
  for (int i = 0; i < 58; ++i) h.filler[i] = a[70 + i];
  return h;
}

// Decodes the rows from byte 128 on; returns early where the data run out.
void draw_rows(int page, const unsigned char* array, unsigned int size) {
  unsigned int p = HEADER_SIZE;
  const int top = page * 200;
  for (int j = 0; j < DEPTH; ++j) {
    int x = 0;
    do {
      if (p >= size) return;
      const unsigned char b = array[p++];
      int count = 1;
      unsigned char colour = b;
      if (b >= 0xC0) {
        if (p >= size) return;  // a run without its colour byte
        count = b & 0x3F;
        colour = array[p++];
      }
      for (int k = 0; k < count; ++k, ++x) {
        // Columns and rows are 16-bit, as on the original machine; WRITEPIXELX wraps addresses.
        if (colour != 0) {
          WRITEPIXELX(static_cast<int16_t>(x), static_cast<int16_t>(top + j), 0, colour);
        }
      }
    } while (x < BYTES);
  }
}

}  // namespace

void SHOWPIC(int page, const unsigned char* array, unsigned int size) {
  if (size >= PALETTE_SIZE) {
    const unsigned char* pal = array + (size - PALETTE_SIZE);
    for (unsigned int i = 0; i < PALETTE_SIZE; ++i) PALETTE[i] = static_cast<uint8_t>(pal[i] >> 2);
  }
  if (size < HEADER_SIZE) return;

  PCXHEAD header = parse_header(array);
  HEADER = &header;
  WIDTH = static_cast<uint16_t>(HEADER->xmax - HEADER->xmin + 1);
  DEPTH = static_cast<uint16_t>(HEADER->ymax - HEADER->ymin + 1);
  BYTES = static_cast<uint16_t>(HEADER->bytes_per_line);
  draw_rows(page, array, size);
  HEADER = nullptr;
}
