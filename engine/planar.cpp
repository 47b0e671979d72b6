// planar.cpp -- the drawing primitives over the host's linear view of planar video memory.
// Owns FONT_8X8, the stored font location; video memory itself is the host's.
//
// In the linear array (index = 4 * address + plane) an address column is four consecutive
// bytes, and a rectangle row that starts at x with the left-edge mask of x mod 4 and ends before
// end_x with the right-edge mask of end_x mod 4 is exactly the bytes 4 * row_address + x up to
// 4 * row_address + end_x - 1. Wrapping each address modulo 65,536 is wrapping the index modulo
// 262,144. The routines below therefore move plain byte runs, split where they cross the end of
// memory; only the screen-to-screen copy of overlapping runs goes column by column, as the
// hardware would (each column read whole, then written through its plane mask).
#include "planar.h"

#include <cstddef>
#include <cstring>

#include "host.h"

const uint8_t* FONT_8X8 = nullptr;

namespace {

constexpr uint32_t INDEX_MASK = HOST_VRAM_SIZE - 1;

// Address of row y of a bitmap with the given addresses per row (16-bit wrap).
inline uint16_t row_address(uint16_t base, int y, int addresses_per_row) {
  return static_cast<uint16_t>(base + y * addresses_per_row);
}

// Linear index of pixel x of the row starting at row_address (x may be any int: floor(x / 4)
// is added to the address and x mod 4 is the plane).
inline uint32_t pixel_index(uint16_t row, int x) {
  return (4u * row + static_cast<uint32_t>(x)) & INDEX_MASK;
}

// Sets count (at most HOST_VRAM_SIZE) bytes from index start on, wrapping at the end of memory.
void fill_run(uint8_t* vram, uint32_t start, uint32_t count, uint8_t color) {
  const uint32_t first = count <= HOST_VRAM_SIZE - start ? count : HOST_VRAM_SIZE - start;
  std::memset(vram + start, color, first);
  if (first < count) std::memset(vram, color, count - first);
}

// Copies count (at most HOST_VRAM_SIZE) bytes of system memory to index start on, wrapping.
void write_run(uint8_t* vram, uint32_t start, const uint8_t* src, uint32_t count) {
  const uint32_t first = count <= HOST_VRAM_SIZE - start ? count : HOST_VRAM_SIZE - start;
  std::memcpy(vram + start, src, first);
  if (first < count) std::memcpy(vram, src + first, count - first);
}

// Copies the planes of mask from address column src to address column dst. Columns are either
// the same or disjoint, so plane-by-plane copying equals reading the column whole first.
inline void copy_column(uint8_t* vram, uint16_t src, uint16_t dst, uint8_t mask) {
  const uint8_t* s = vram + 4u * src;
  uint8_t* d = vram + 4u * dst;
  if (mask & 1) d[0] = s[0];
  if (mask & 2) d[1] = s[1];
  if (mask & 4) d[2] = s[2];
  if (mask & 8) d[3] = s[3];
}

}  // namespace

void SET320X200MODE() { HOST_GRAPHICS_MODE(); }

void SHOWPAGE(uint16_t start_offset) {
  while (HOST_IN_BLANKING()) {
  }
  HOST_SET_START(start_offset);
  HOST_WAIT_RETRACE();
}

void FILLRECTANGLEX(int16_t start_x, int16_t start_y, int16_t end_x, int16_t end_y,
                    uint16_t page_base, uint8_t color) {
  if (end_x <= start_x || end_y <= start_y) return;
  uint8_t* vram = HOST_VRAM();
  const uint32_t width = static_cast<uint32_t>(end_x - start_x);
  for (int y = start_y; y < end_y; ++y) {
    fill_run(vram, pixel_index(row_address(page_base, y, 80), start_x), width, color);
  }
}

void WRITEPIXELX(int16_t x, int16_t y, uint16_t page_base, uint8_t color) {
  HOST_VRAM()[pixel_index(row_address(page_base, y, 80), x)] = color;
}

uint16_t READPIXELX(int16_t x, int16_t y, uint16_t page_base) {
  return HOST_VRAM()[pixel_index(row_address(page_base, y, 80), x)];
}

void COPYSYSTEMTOSCREENX(int16_t src_start_x, int16_t src_start_y, int16_t src_end_x,
                         int16_t src_end_y, int16_t dest_start_x, int16_t dest_start_y,
                         const uint8_t* src, uint16_t dest_page_base, int16_t src_bitmap_width,
                         int16_t dest_page_width) {
  const int w = src_end_x - src_start_x;
  const int h = src_end_y - src_start_y;
  if (w <= 0 || h <= 0) return;
  uint8_t* vram = HOST_VRAM();
  const int dest_row_addresses = dest_page_width / 4;
  for (int r = 0; r < h; ++r) {
    const uint8_t* s =
        src + static_cast<ptrdiff_t>(src_start_y + r) * src_bitmap_width + src_start_x;
    const uint16_t row = row_address(dest_page_base, dest_start_y + r, dest_row_addresses);
    write_run(vram, pixel_index(row, dest_start_x), s, static_cast<uint32_t>(w));
  }
}

void COPYSYSTEMTOSCREENMASKEDX(int16_t src_start_x, int16_t src_start_y, int16_t src_end_x,
                               int16_t src_end_y, int16_t dest_start_x, int16_t dest_start_y,
                               const uint8_t* src, uint16_t dest_page_base,
                               int16_t src_bitmap_width, int16_t dest_page_width) {
  const int w = src_end_x - src_start_x;
  const int h = src_end_y - src_start_y;
  if (w <= 0 || h <= 0) return;
  uint8_t* vram = HOST_VRAM();
  const int dest_row_addresses = dest_page_width / 4;
  const uint8_t* s = src + static_cast<ptrdiff_t>(src_start_y) * src_bitmap_width + src_start_x;
  for (int r = 0; r < h; ++r, s += w) {
    const uint16_t row = row_address(dest_page_base, dest_start_y + r, dest_row_addresses);
    const uint32_t start = pixel_index(row, dest_start_x);
    if (start + static_cast<uint32_t>(w) <= HOST_VRAM_SIZE) {
      uint8_t* d = vram + start;
      for (int c = 0; c < w; ++c) {
        if (s[c] != 0) d[c] = s[c];
      }
    } else {
      for (int c = 0; c < w; ++c) {
        if (s[c] != 0) vram[(start + static_cast<uint32_t>(c)) & INDEX_MASK] = s[c];
      }
    }
  }
}

void COPYSCREENTOSCREENX(int16_t src_start_x, int16_t src_start_y, int16_t src_end_x,
                         int16_t src_end_y, int16_t dest_start_x, int16_t dest_start_y,
                         uint16_t src_page_base, uint16_t dest_page_base, int16_t src_bitmap_width,
                         int16_t dest_bitmap_width) {
  if (src_end_x <= src_start_x || src_end_y <= src_start_y) return;
  uint8_t* vram = HOST_VRAM();
  const int src_row_addresses = src_bitmap_width / 4;
  const int dest_row_addresses = dest_bitmap_width / 4;
  const int first_column = src_start_x >> 2;
  const int last_column = (src_end_x - 1) >> 2;
  const int columns = last_column - first_column + 1;
  uint8_t left_mask = LEFT_EDGE_MASK[src_start_x & 3];
  const uint8_t right_mask = RIGHT_EDGE_MASK[src_end_x & 3];
  if (columns == 1) left_mask &= right_mask;
  // The pixels of a source row, as one run, and where it lands: the destination column of
  // source column first_column is floor(dest_start_x / 4); the plane is kept.
  const uint32_t count = static_cast<uint32_t>(src_end_x - src_start_x);
  const int dest_x = 4 * (dest_start_x >> 2) + (src_start_x & 3);
  for (int r = 0; r < src_end_y - src_start_y; ++r) {
    const uint16_t src_row = row_address(src_page_base, src_start_y + r, src_row_addresses);
    const uint16_t dest_row = row_address(dest_page_base, dest_start_y + r, dest_row_addresses);
    const uint32_t s = pixel_index(src_row, src_start_x);
    const uint32_t d = pixel_index(dest_row, dest_x);
    if (s + count <= HOST_VRAM_SIZE && d + count <= HOST_VRAM_SIZE &&
        (s + count <= d || d + count <= s)) {
      std::memcpy(vram + d, vram + s, count);
      continue;
    }
    // Wrapping or overlapping: column by column, left to right.
    const uint16_t s_col = static_cast<uint16_t>(src_row + first_column);
    const uint16_t d_col = static_cast<uint16_t>(dest_row + (dest_start_x >> 2));
    for (int k = 0; k < columns; ++k) {
      const uint8_t mask = k == 0 ? left_mask : (k == columns - 1 ? right_mask : 0x0F);
      copy_column(vram, static_cast<uint16_t>(s_col + k), static_cast<uint16_t>(d_col + k), mask);
    }
  }
}

void COPYSCREENTOSCREENMASKEDX(int16_t src_start_x, int16_t src_start_y, int16_t src_end_x,
                               int16_t src_end_y, int16_t dest_start_x, int16_t dest_start_y,
                               const FastMaskedImage* image, uint16_t dest_page_base,
                               int16_t dest_page_width) {
  const int a = dest_start_x & 3;
  const AlignedMaskedImage* aligned = image->Alignments[a];
  const int n = (a + src_end_x + 3 - 4 * ((src_start_x + a) >> 2)) >> 2;
  const int h = src_end_y - src_start_y;
  if (n <= 0 || h <= 0) return;
  uint8_t* vram = HOST_VRAM();
  const int image_width = aligned->ImageWidth;
  const int dest_row_addresses = dest_page_width / 4;
  const int o = src_start_y * image_width + (src_start_x >> 2);
  for (int r = 0; r < h; ++r) {
    const int offset = o + r * image_width;
    const uint8_t* mask = aligned->SrcPtr + offset;
    const uint16_t s_col = static_cast<uint16_t>(aligned->ImagePtr + offset);
    const uint16_t d_col = static_cast<uint16_t>(
        row_address(dest_page_base, dest_start_y + r, dest_row_addresses) + (dest_start_x >> 2));
    if (s_col + n <= 65536 && d_col + n <= 65536) {
      const uint8_t* s = vram + 4u * s_col;
      uint8_t* d = vram + 4u * d_col;
      for (int k = 0; k < n; ++k, s += 4, d += 4) {
        const uint8_t m = mask[k];
        if (m & 1) d[0] = s[0];
        if (m & 2) d[1] = s[1];
        if (m & 4) d[2] = s[2];
        if (m & 8) d[3] = s[3];
      }
    } else {
      for (int k = 0; k < n; ++k) {
        copy_column(vram, static_cast<uint16_t>(s_col + k), static_cast<uint16_t>(d_col + k),
                    mask[k]);
      }
    }
  }
}

void SETBIOS8X8FONT() { FONT_8X8 = HOST_FONT_8X8(); }

void GPRINT(int16_t x, int16_t y, uint16_t page_base, uint8_t color, const char* string,
            uint8_t shade) {
  uint8_t* vram = HOST_VRAM();
  int16_t pen = x;
  for (const char* p = string; *p != '\0'; ++p, pen = static_cast<int16_t>(pen + 8)) {
    const uint8_t ch = static_cast<uint8_t>(*p);
    if (ch >= 128 || FONT_8X8 == nullptr) continue;
    const uint8_t* glyph = FONT_8X8 + 8 * ch;
    uint8_t c = color;
    for (int r = 0; r < 8; ++r) {
      const uint16_t row = row_address(page_base, y + r, 80);
      for (int b = 7; b >= 0; --b) {
        if (glyph[r] & (1u << b)) vram[pixel_index(row, pen + 7 - b)] = c;
      }
      if (shade != 0) ++c;
    }
  }
}
