// pcx.h -- decodes a 256-colour run-length PCX picture onto a display page and into PALETTE.
// Owns the picture globals HEADER, WIDTH, DEPTH and BYTES, set by each SHOWPIC.
//
// A picture element is a 128-byte header, run-length rows from byte 128 on, and a palette of
// 256 x (red, green, blue) 8-bit entries in its last 768 bytes (the marker byte before it is not
// read). Rows are drawn from (0, 0) of the page whatever xmin and ymin say, BYTES pixels decoded
// per row, colour 0 never written; a run is always finished, so its surplus spills on to the
// right of the row (on a 320-pixel page, the start of the next row). Nothing is clipped.
//
// The decoder never reads outside the element's size bytes, and otherwise keeps the format:
// - the palette is taken only when size >= 768; a shorter element leaves PALETTE as it was;
// - an element shorter than the 128-byte header draws nothing and leaves WIDTH, DEPTH and BYTES
//   as they were (the palette rule above still applies, so PALETTE stays too);
// - data that run out before the last row end the picture there: what is drawn so far stays,
//   and a run byte that is the element's last byte (its colour missing) paints nothing.
// The palette bytes are part of the element, so a picture short of data may read into them as
// the original reader would.
#pragma once

#include <cstdint>

// The 128-byte picture header; 16-bit fields little-endian and signed in the element.
struct PCXHEAD {
  uint8_t manufacturer;
  uint8_t version;
  uint8_t encoding;
  uint8_t bits_perPixel;
  int16_t xmin;
  int16_t ymin;
  int16_t xmax;
  int16_t ymax;
  int16_t hres;
  int16_t vres;
  uint8_t palette[48];
  uint8_t reserved;
  uint8_t colour_planes;
  int16_t bytes_per_line;
  int16_t palette_type;
  uint8_t filler[58];
};
static_assert(sizeof(PCXHEAD) == 128, "PCXHEAD is the 128-byte header");

// The header copy of the picture being drawn; null outside SHOWPIC.
extern PCXHEAD* HEADER;
// xmax - xmin + 1 of the last picture (nothing reads it).
extern uint16_t WIDTH;
// ymax - ymin + 1 of the last picture: the rows drawn.
extern uint16_t DEPTH;
// bytes_per_line of the last picture: the pixels decoded per row.
extern uint16_t BYTES;

// Puts the palette of the picture element array (size bytes) into PALETTE, shifted to 6 bits,
// and draws its pixels on page (0 to 3) with WRITEPIXELX(x, page * 200 + j, 0, colour). The
// display palette is not loaded; array is only read.
void SHOWPIC(int page, const unsigned char* array, unsigned int size);
