// contact_sheet.cpp -- the contact sheet: measured once, then painted block by block.
// Owns nothing beyond the sheet being drawn.
#include "contact_sheet.h"

#include <algorithm>
#include <cstdio>

#include "atomic_file.h"
#include "host.h"
#include "image_writers.h"

namespace {

// Draws the views, pictures and file list of a build onto one image and writes it as a PNG. The
// sheet's width is fixed first from its widest item; then the same layout code runs twice, once on
// a canvas without an image to find the height and once on the allocated sheet to paint. A small
// flow object wraps the blocks into rows, using sizes from the measuring functions, so these must
// agree with what the layout paints.
constexpr int MARGIN = 8;
constexpr int BLOCK_GAP = 16;  // between blocks, across and down
constexpr int CEL_GAP = 6;     // between the cels of a view
constexpr int TEXT_GAP = 2;    // between an image and the text under it
constexpr int GLYPH = 8;
constexpr int LINE = GLYPH + 4;
constexpr int MIN_WIDTH = 640;
constexpr int CHECKER = 4;  // side of a checker square, in sheet pixels
constexpr uint32_t TEXT_COLOUR = 0xFFE8E8E8;
constexpr uint32_t HEADING_COLOUR = 0xFFFFCC55;
constexpr size_t ELEMENT_COLUMN = 14;  // characters: a 12-character name and a gap
constexpr size_t KIND_COLUMN = 6;

int TEXT_WIDTH(const std::string& text) { return static_cast<int>(text.size()) * GLYPH; }

std::string SIZE_TEXT(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// The sheet being painted; with no pixels (the measuring pass) every paint is skipped.
class canvas {
 public:
  // Borrowed, not owned; null during the measuring pass, and must point to an image with its
  // pixels allocated before painting.
  ArgbImage* image = nullptr;

  void put(int x, int y, uint32_t colour) {
    // Anything outside the sheet is dropped here, so the callers need no clipping of their own.
    if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    image->pixels[static_cast<size_t>(y) * image->width + x] = colour;
  }

  void text(int x, int y, const std::string& text, uint32_t colour) {
    if (!image) return;
    const uint8_t* font = HOST_FONT_8X8();
    for (size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      // The lookup is kept to the first 128 glyphs; other bytes show as a question mark.
      if (c >= 128) c = '?';
      for (int row = 0; row < GLYPH; ++row) {
        const uint8_t bits = font[c * GLYPH + row];
        for (int col = 0; col < GLYPH; ++col) {
          // The highest bit is the leftmost pixel: a row of 0x81 lights columns 0 and 7.
          if (bits & (0x80 >> col)) put(x + static_cast<int>(i) * GLYPH + col, y + row, colour);
        }
      }
    }
  }

  // A cel enlarged, 0 showing the checker, other indices through the palette.
  void cel(int x, int y, const IndexedImage& cel, const GamePalette& palette) {
    // A cel with fewer pixels than its size calls for is left undrawn, as the loops below would
    // read past its data.
    if (!image || cel.pixels.size() < static_cast<size_t>(cel.width) * cel.height) return;
    const int w = cel.width * SHEET_CEL_SCALE, h = cel.height * SHEET_CEL_SCALE;
    for (int sy = 0; sy < h; ++sy) {
      for (int sx = 0; sx < w; ++sx) {
        // Integer division maps each square of SHEET_CEL_SCALE by SHEET_CEL_SCALE sheet pixels
        // back to one cel pixel.
        const uint8_t index = cel.pixels[static_cast<size_t>(sy / SHEET_CEL_SCALE) * cel.width +
                                         sx / SHEET_CEL_SCALE];
        // The checker follows sheet pixels, not cel pixels: at sx 0 to 3, sy 0 the sum is 0 and
        // light, at sx 4 it is 1 and dark.
        const bool light = ((sx / CHECKER) + (sy / CHECKER)) % 2 == 0;
        put(x + sx, y + sy,
            index   ? PALETTE_ARGB(palette, index)
            : light ? SHEET_CHECKER_LIGHT
                    : SHEET_CHECKER_DARK);
      }
    }
  }

  void picture(int x, int y, const IndexedPicture& picture) {
    const IndexedImage& p = picture.image;
    if (!image || p.pixels.size() < static_cast<size_t>(p.width) * p.height) return;
    for (int py = 0; py < p.height; ++py)
      for (int px = 0; px < p.width; ++px)
        put(x + px, y + py,
            PALETTE_ARGB(picture.palette, p.pixels[static_cast<size_t>(py) * p.width + px]));
  }
};

struct block_size {
  int width, height;
};

block_size MEASURE_VIEW(const sheet_view& view) {
  int width = 0, tallest = 0;
  for (const IndexedImage& cel : view.cels) {
    // The gap goes before every cel but the first, so none trails at the right.
    if (width) width += CEL_GAP;
    // A narrow cel still takes the room of its size text: "16x8" needs 4 x 8 = 32 pixels. LAYOUT
    // advances by the same amount.
    width += std::max(cel.width * SHEET_CEL_SCALE, TEXT_WIDTH(SIZE_TEXT(cel.width, cel.height)));
    tallest = std::max(tallest, cel.height * SHEET_CEL_SCALE);
  }
  // The two text lines are the cel sizes and the view's name.
  return {std::max(width, TEXT_WIDTH(view.name)), tallest + TEXT_GAP + 2 * LINE};
}

std::string PICTURE_LABEL(const sheet_picture& p) {
  return p.name + " " + SIZE_TEXT(p.picture.image.width, p.picture.image.height);
}

block_size MEASURE_PICTURE(const sheet_picture& p) {
  return {std::max(p.picture.image.width, TEXT_WIDTH(PICTURE_LABEL(p))),
          p.picture.image.height + TEXT_GAP + LINE};
}

// Places blocks left to right, starting a new row when the next would pass the right margin.
class flow {
 public:
  flow(int sheet_width, int top) : right(sheet_width - MARGIN), y(top) {}

  // Where the next block of this size goes.
  std::pair<int, int> place(block_size size) {
    // The first test keeps a block that starts a row from wrapping again, however wide it is. On a
    // sheet 640 wide, right is 632: blocks 300 wide go to x 8 and 324, and the third, which would
    // start at 640, opens a new row.
    if (x > MARGIN && x + size.width > right) {
      y += row_height + BLOCK_GAP;
      x = MARGIN;
      row_height = 0;
    }
    // Taken before x moves on to the place after this block.
    const std::pair<int, int> at{x, y};
    x += size.width + BLOCK_GAP;
    row_height = std::max(row_height, size.height);
    return at;
  }

  // The y below everything placed.
  int bottom() const { return row_height ? y + row_height + BLOCK_GAP : y; }

 private:
  int right;
  int x = MARGIN;
  int y;
  int row_height = 0;
};

// Paints (or, with an empty canvas, only measures) the whole sheet; returns its height.
int LAYOUT(const sheet_contents& contents, const GamePalette& cel_palette,
           const std::string& palette_note, int width, canvas& out) {
  int y = MARGIN;
  out.text(MARGIN, y, contents.title, HEADING_COLOUR);
  y += LINE;
  out.text(MARGIN, y, palette_note, TEXT_COLOUR);
  y += LINE + BLOCK_GAP;

  if (!contents.views.empty()) {
    out.text(MARGIN, y, "Views", HEADING_COLOUR);
    flow views(width, y + LINE + TEXT_GAP);
    for (const sheet_view& view : contents.views) {
      const auto [bx, by] = views.place(MEASURE_VIEW(view));
      int tallest = 0;
      // Found before painting, so that the size texts of all the view's cels stand on one line
      // under the tallest.
      for (const IndexedImage& cel : view.cels)
        tallest = std::max(tallest, cel.height * SHEET_CEL_SCALE);
      int cx = bx;
      for (const IndexedImage& cel : view.cels) {
        const std::string size = SIZE_TEXT(cel.width, cel.height);
        out.cel(cx, by, cel, cel_palette);
        out.text(cx, by + tallest + TEXT_GAP, size, TEXT_COLOUR);
        cx += std::max(cel.width * SHEET_CEL_SCALE, TEXT_WIDTH(size)) + CEL_GAP;
      }
      out.text(bx, by + tallest + TEXT_GAP + LINE, view.name, HEADING_COLOUR);
    }
    y = views.bottom();
  }

  if (!contents.pictures.empty()) {
    out.text(MARGIN, y, "Pictures", HEADING_COLOUR);
    flow pictures(width, y + LINE + TEXT_GAP);
    for (const sheet_picture& p : contents.pictures) {
      const auto [bx, by] = pictures.place(MEASURE_PICTURE(p));
      out.picture(bx, by, p.picture);
      out.text(bx, by + p.picture.image.height + TEXT_GAP, PICTURE_LABEL(p), HEADING_COLOUR);
    }
    y = pictures.bottom();
  }

  if (!contents.files.empty()) {
    out.text(MARGIN, y, "Sounds and other files", HEADING_COLOUR);
    y += LINE + TEXT_GAP;
    for (const sheet_file& f : contents.files) {
      out.text(MARGIN, y, SHEET_FILE_LINE(f), TEXT_COLOUR);
      y += LINE;
    }
    y += BLOCK_GAP;
  }
  // Each section leaves y one BLOCK_GAP below its content, and that gap is swapped for the bottom
  // margin. With only the two heading lines, y is 48 and the height 40.
  return y - BLOCK_GAP + MARGIN;
}

}  // namespace

std::string SHEET_FILE_LINE(const sheet_file& f) {
  std::string line = f.name;
  // Pads to the column but keeps at least two spaces: a 3-character name is filled to 14, a
  // 13-character one to 15.
  line.resize(std::max<size_t>(line.size() + 2, ELEMENT_COLUMN), ' ');
  line += f.kind;
  line.resize(std::max<size_t>(line.size() + 2, ELEMENT_COLUMN + KIND_COLUMN), ' ');
  line += std::to_string(f.size) + " bytes";
  if (!f.detail.empty()) line += "  " + f.detail;
  return line;
}

std::string SHEET_SAMPLE_DETAIL(uint32_t rate, size_t samples) {
  char text[64];
  // A rate of 0 gives 0.00 s instead of a division by zero; 22,050 samples at 11,025 Hz give
  // "11025 Hz, 2.00 s".
  std::snprintf(text, sizeof text, "%u Hz, %.2f s", static_cast<unsigned>(rate),
                rate ? static_cast<double>(samples) / rate : 0.0);
  return text;
}

// Palette entries hold 6 bits a channel. Repeating the top two bits at the bottom stretches them
// over the full 8-bit range: 63 becomes 252 + 3 = 255, 32 becomes 128 + 2 = 130, and 0 stays 0.
// The result is opaque.
uint32_t PALETTE_ARGB(const GamePalette& palette, uint8_t index) {
  auto widen = [](uint8_t v) -> uint32_t {
    v &= 63;
    return static_cast<uint32_t>(v << 2 | v >> 4);
  };
  const uint8_t* e = &palette[index * 3];
  return 0xFF000000u | widen(e[0]) << 16 | widen(e[1]) << 8 | widen(e[2]);
}

ArgbImage DRAW_CONTACT_SHEET(const sheet_contents& contents) {
  GamePalette cel_palette;
  std::string palette_note;
  if (!contents.pictures.empty()) {
    cel_palette = contents.pictures.front().picture.palette;
    palette_note = "Cels drawn through the palette of " + contents.pictures.front().name;
  } else {
    // The mode set loads the default palette into the DAC (the tool shows nothing, so the
    // virtual display it switches is of no further use).
    HOST_GRAPHICS_MODE();
    HOST_GET_DAC(cel_palette.data());
    palette_note = "Cels drawn through the mode's default palette (no picture)";
  }

  // The width must be settled before the layout, because it decides where rows wrap. Taking the
  // widest item plus both margins lets every block fit in a row of its own.
  int width = std::max(
      {MIN_WIDTH, TEXT_WIDTH(contents.title) + 2 * MARGIN, TEXT_WIDTH(palette_note) + 2 * MARGIN});
  for (const sheet_view& v : contents.views)
    width = std::max(width, MEASURE_VIEW(v).width + 2 * MARGIN);
  for (const sheet_picture& p : contents.pictures)
    width = std::max(width, MEASURE_PICTURE(p).width + 2 * MARGIN);
  for (const sheet_file& f : contents.files)
    width = std::max(width, TEXT_WIDTH(SHEET_FILE_LINE(f)) + 2 * MARGIN);

  canvas measure;
  ArgbImage sheet;
  sheet.width = width;
  // Both passes must get the same contents, note and width, or the height found here would not
  // match what is painted.
  sheet.height = LAYOUT(contents, cel_palette, palette_note, width, measure);
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, SHEET_BACKGROUND);
  canvas paint;
  paint.image = &sheet;
  LAYOUT(contents, cel_palette, palette_note, width, paint);
  return sheet;
}

void WRITE_CONTACT_SHEET(const std::string& path, const sheet_contents& contents) {
  const ArgbImage sheet = DRAW_CONTACT_SHEET(contents);
  // The PNG is written under the temporary name, and a false result from the writer becomes an
  // exception with the old sheet kept.
  REPLACE_FILE(path, [&](const std::string& temporary) {
    return WRITE_PNG(temporary, sheet.pixels.data(), sheet.width, sheet.height);
  });
}
