// planar.h -- the drawing primitives: mode set, page display, fills, copies, pixels and 8x8 text.
// Owns FONT_8X8, the stored font location; every other module reaches video memory only
// through these.
//
// Video memory is 65,536 addresses of four planes. A bitmap of width W pixels at base address B
// holds pixel (x, y) at address B + y * (W / 4) + floor(x / 4), plane x mod 4; in the host's
// linear array that pixel is index 4 * address + plane. Every address wraps modulo 65,536, so no
// call can reach outside video memory. Start corners are inclusive, end corners exclusive; no
// routine clips or checks its arguments, and an empty or inverted rectangle draws nothing.
// Callers never pass negative coordinates; if they did, floor(x / 4) and x mod 4 (0 to 3) are
// taken as written, never C's truncating division, so the result still stays in memory.
#pragma once

#include <cstdint>

#include "cel_images.h"

// Plane masks of the first and the last address column of a rectangle, indexed by x mod 4 of
// the start x (planes x mod 4 .. 3) and of the end x (planes 0 .. (end x - 1) mod 4).
inline constexpr uint8_t LEFT_EDGE_MASK[4] = {0x0F, 0x0E, 0x0C, 0x08};
inline constexpr uint8_t RIGHT_EDGE_MASK[4] = {0x0F, 0x01, 0x03, 0x07};

// 320 x 200 x 256 colours, four pages; all video memory cleared to 0, display start 0.
void SET320X200MODE();

// Waits until the display is outside blanking, sets the display start, then returns at the
// start of the next vertical retrace (the new start is taken up for the coming frame).
void SHOWPAGE(uint16_t start_offset);

// Fills [start_x, end_x) x [start_y, end_y) of the 320-wide bitmap at page_base with color.
void FILLRECTANGLEX(int16_t start_x, int16_t start_y, int16_t end_x, int16_t end_y,
                    uint16_t page_base, uint8_t color);

// One pixel of the 320-wide bitmap at page_base; y past 199 reaches into the following pages.
void WRITEPIXELX(int16_t x, int16_t y, uint16_t page_base, uint8_t color);
uint16_t READPIXELX(int16_t x, int16_t y, uint16_t page_base);

// Copies a rectangle of a system-memory bitmap (src_bitmap_width bytes per row) to
// (dest_start_x, dest_start_y) of the video bitmap at dest_page_base, 0 pixels included.
void COPYSYSTEMTOSCREENX(int16_t src_start_x, int16_t src_start_y, int16_t src_end_x,
                         int16_t src_end_y, int16_t dest_start_x, int16_t dest_start_y,
                         const uint8_t* src, uint16_t dest_page_base, int16_t src_bitmap_width,
                         int16_t dest_page_width);

// As COPYSYSTEMTOSCREENX, but source bytes 0 are transparent and the source rows follow one
// another without gaps (w bytes apart); src_bitmap_width only locates the first byte.
void COPYSYSTEMTOSCREENMASKEDX(int16_t src_start_x, int16_t src_start_y, int16_t src_end_x,
                               int16_t src_end_y, int16_t dest_start_x, int16_t dest_start_y,
                               const uint8_t* src, uint16_t dest_page_base,
                               int16_t src_bitmap_width, int16_t dest_page_width);

// Copies a rectangle between video bitmaps by address columns: pixels keep their plane, so the
// copy lands at destination column floor(dest_start_x / 4) whatever dest_start_x mod 4 is.
void COPYSCREENTOSCREENX(int16_t src_start_x, int16_t src_start_y, int16_t src_end_x,
                         int16_t src_end_y, int16_t dest_start_x, int16_t dest_start_y,
                         uint16_t src_page_base, uint16_t dest_page_base, int16_t src_bitmap_width,
                         int16_t dest_bitmap_width);

// Draws a cached cel with transparency, from its alignment dest_start_x mod 4, with its
// top-left pixel at (dest_start_x, dest_start_y) of the video bitmap at dest_page_base. The game
// draws whole cels; for a src_start_x that is not 0 the source offset uses floor(src_start_x / 4)
// and the column count the aligned start, exactly as for whole cels, with no further correction.
void COPYSCREENTOSCREENMASKEDX(int16_t src_start_x, int16_t src_start_y, int16_t src_end_x,
                               int16_t src_end_y, int16_t dest_start_x, int16_t dest_start_y,
                               const FastMaskedImage* image, uint16_t dest_page_base,
                               int16_t dest_page_width);

// The 8x8 character set GPRINT draws with: 8 bytes a code, codes 0 to 127. Null until
// SETBIOS8X8FONT stores the platform's.
extern const uint8_t* FONT_8X8;

// Stores the platform's 8x8 character set (codes 0 to 127) for GPRINT.
void SETBIOS8X8FONT();

// Draws string in the 8x8 font at (x, y) of the 320-wide bitmap at page_base, set bits only.
// With shade not 0, glyph row r is drawn in color + r (8 bits). Codes 128 to 255 lie outside
// the character set and draw nothing (the pen still moves on 8 pixels); so does every code
// before SETBIOS8X8FONT has run.
void GPRINT(int16_t x, int16_t y, uint16_t page_base, uint8_t color, const char* string,
            uint8_t shade);
inline void GPRINT(int16_t x, int16_t y, uint16_t page_base, uint8_t color,
                   const unsigned char* string, uint8_t shade) {
  GPRINT(x, y, page_base, color, reinterpret_cast<const char*>(string), shade);
}
