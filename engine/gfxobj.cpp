// gfxobj.cpp -- screen objects (boxes, text boxes, line prompt, texts, pictures), shadowed text.
// Owns nothing beyond what each object holds.
#include "gfxobj.h"

#include <cstring>
#include <new>

#include "host.h"
#include "pcx.h"
#include "planar.h"
#include "resource.h"
#include "utils.h"
#include "vga.h"

namespace {

// These are character codes as HOST_GETCH returns them. key.h gives the name KEY_ESC to scan code
// 0x01, so including that header here would make the name ambiguous in prompt_box::init.
constexpr uint8_t KEY_BACKSPACE = 8;
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESC = 27;

// Base address of a page; pages past 3 wrap around video memory as the address does.
uint16_t PAGE_BASE(uint8_t page) { return static_cast<uint16_t>(page * 16000); }

size_t LENGTH(const unsigned char* string) {
  return std::strlen(reinterpret_cast<const char*>(string));
}

// Sizes a text box for a caption of n characters from its base height (14 for a text box, 31
// for a prompt), centres it when x and y are both 0, saves what it covers and draws it.
void SIZE_AND_DRAW(text_box& b, const unsigned char* caption, int16_t base_height) {
  // With 10 characters, frame style 2 and text style 1, a base height of 14 gives a box 102 wide
  // and 15 high, placed at x = 160 - 51 = 109 and y = 100 - 7 = 93.
  const int n = static_cast<int>(LENGTH(caption));
  b.width = static_cast<int16_t>(10 * n + 2);
  b.height = base_height;
  // The bevel takes 8 pixels on each side, so both dimensions grow by 16 to keep the inside as
  // large as without it.
  if (b.frame_style == 1) {
    b.height = static_cast<int16_t>(b.height + 16);
    b.width = static_cast<int16_t>(b.width + 16);
  }
  if (b.text_style == 1 || b.text_style == 2) b.height = static_cast<int16_t>(b.height + 1);
  // Only the pair (0, 0) asks for centring; a box with just one coordinate at 0 stays where it was
  // put.
  if (b.x == 0 && b.y == 0) {
    b.x = static_cast<int16_t>(160 - b.width / 2);
    b.y = static_cast<int16_t>(100 - b.height / 2);
  }
  // The pixels must be saved before the box is drawn, or the box itself would be saved and put
  // back later.
  b.get_underbits();
  b.box::init();
  b.print_text(caption);
}

}  // namespace

// ---- gfxobj and box ----

void gfxobj::init() {}

box::box() : color(1), frame_color(7), frame_style(2) {}

void box::init() {
  const uint16_t b = PAGE_BASE(page);
  const int right = x + width;
  const int bottom = y + height;
  auto fill = [b](int x0, int y0, int x1, int y1, uint8_t c) {
    FILLRECTANGLEX(static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                   static_cast<int16_t>(y1), b, c);
  };
  switch (frame_style) {
    case 0:
      fill(x, y, right, bottom, color);
      break;
    case 1:
      // Each pass paints over all but a one-pixel ring of the one before. With frame_color 7 the
      // rings run from 7 at the edge to 14, and color fills what is left.
      for (int i = 0; i < 8; ++i)
        fill(x + i, y + i, right - i, bottom - i, static_cast<uint8_t>(frame_color + i));
      fill(x + 8, y + 8, right - 8, bottom - 8, color);
      break;
    case 2:
      // The shadow goes first, two pixels right and down; the box then covers all of it but a
      // strip along the right and bottom edges.
      fill(x + 2, y + 2, right, bottom, frame_color);
      fill(x, y, right - 2, bottom - 2, color);
      break;
    case 3:
      fill(x, y, right, bottom, frame_color);
      fill(x + 1, y + 1, right - 1, bottom - 1, color);
      break;
    default:
      break;
  }
}

// ---- text_box ----

text_box::text_box()
    : text_color(32), text_color2(31), text_style(1), key_cue(KEY_ENTER), justify(0) {}

// Destruction draws on the screen, so overlapping boxes have to be destroyed in the reverse order
// of their drawing, or stale pixels come back.
text_box::~text_box() { put_underbits(); }

void text_box::init(const unsigned char* string) {
  SIZE_AND_DRAW(*this, string, 14);
  HOST_GETCH();  // any key; it is not looked at
}

void text_box::print_text(const unsigned char* string) {
  const int n = static_cast<int>(LENGTH(string));
  int tx;
  if (justify == 0) {
    // Half the length is rounded down before it is multiplied: 5 characters start 16 pixels left
    // of the middle, not 20.
    tx = x + width / 2 - 8 * (n / 2);
  } else {
    tx = x + (frame_style == 1 ? 10 : 4);
  }
  // Where the shadow and the text go relative to (tx, y), by frame style.
  struct Placing {
    int shadow_dx, text_dx, dy;
  };
  Placing at;
  if (frame_style == 0 || frame_style == 3) {
    at = {1, 0, 3};
  } else if (frame_style == 1) {
    at = {1, 0, 11};
  } else if (frame_style == 2) {
    // The drop shadow of this frame takes the two rightmost columns, so the text moves two pixels
    // left; its own shadow still lies one pixel to its right.
    at = {-1, -2, 3};
  } else {
    return;
  }
  const uint16_t b = PAGE_BASE(page);
  if (text_style == 1 || text_style == 2)
    GPRINT(static_cast<int16_t>(tx + at.shadow_dx), static_cast<int16_t>(y + at.dy + 1), b,
           text_color2, string, 0);
  GPRINT(static_cast<int16_t>(tx + at.text_dx), static_cast<int16_t>(y + at.dy), b, text_color,
         string, text_style);
}

void text_box::get_underbits() {
  // A negative size counts as 0, as its conversion to size_t would otherwise ask for a huge block.
  const int w = width > 0 ? width : 0;
  const int h = height > 0 ? height : 0;
  underbits = new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
  if (!underbits) TERMINATE("Out of heap!");
  const uint16_t b = PAGE_BASE(page);
  uint8_t* out = underbits;
  for (int v = y; v < y + h; ++v)
    for (int u = x; u < x + w; ++u)
      *out++ =
          static_cast<uint8_t>(READPIXELX(static_cast<int16_t>(u), static_cast<int16_t>(v), b));
}

// The rectangle is worked out again from the current fields, so x, y, width, height and page must
// not change between saving and restoring.
void text_box::put_underbits() {
  if (!underbits) return;  // never drawn, or already restored
  const int w = width > 0 ? width : 0;
  const int h = height > 0 ? height : 0;
  const uint16_t b = PAGE_BASE(page);
  const uint8_t* in = underbits;
  for (int v = y; v < y + h; ++v)
    for (int u = x; u < x + w; ++u)
      WRITEPIXELX(static_cast<int16_t>(u), static_cast<int16_t>(v), b, *in++);
  delete[] underbits;
  // The null pointer makes a later call, such as the destructor's, do nothing.
  underbits = nullptr;
}

// ---- prompt_box ----

unsigned char* prompt_box::init(const unsigned char* string_in, unsigned char max_len) {
  SIZE_AND_DRAW(*this, string_in, 31);
  const uint16_t b = PAGE_BASE(page);
  const int16_t fx = static_cast<int16_t>(x + width / 2 - (9 * max_len) / 2);
  const int16_t fy = static_cast<int16_t>(y + 15);
  const int16_t field_right = static_cast<int16_t>(fx + 9 * max_len);
  auto clear_field = [&] {
    FILLRECTANGLEX(fx, fy, field_right, static_cast<int16_t>(fy + 12), b, 0);
  };
  clear_field();

  unsigned char* result = new (std::nothrow) unsigned char[max_len + 1];
  if (!result) TERMINATE("Out of heap!");
  result[0] = 0;
  // Between keys, result holds length codes and a closing 0, and the cursor stands at cx = fx + 2
  // + 8 x length. Each edit has to change all three together.
  unsigned int length = 0;
  int16_t cx = static_cast<int16_t>(fx + 2);
  const int16_t ty = static_cast<int16_t>(fy + 3);
  GPRINT(cx, ty, b, text_color, "_", text_style);

  int c = HOST_GETCH();
  while (c != KEY_ENTER) {
    if (c == 0) {  // an extended key (cursor, function key): its scan code follows, both ignored
      HOST_GETCH();
      c = HOST_GETCH();
      continue;
    }
    // Esc gives the same empty string as Enter on an empty field, so the caller cannot tell them
    // apart.
    if (c == KEY_ESC) {
      result[0] = 0;
      return result;
    }
    // This comes before the Backspace test, so Backspace on a full field beeps and still deletes.
    if (length == max_len) BEEP();
    if (c == KEY_BACKSPACE) {
      if (length > 0) {
        // From "AB" with cx at fx + 18, the 0 goes to index 1, the cursor to fx + 10 and length to
        // 1. The field is cleared first to wipe the old cursor mark.
        result[length - 1] = 0;
        clear_field();
        GPRINT(static_cast<int16_t>(fx + 2), ty, b, text_color, result, text_style);
        cx = static_cast<int16_t>(cx - 8);
        GPRINT(cx, ty, b, text_color, "_", text_style);
        --length;
      } else {
        BEEP();
      }
    } else if (length < max_len) {
      result[length] = static_cast<unsigned char>(c);
      result[length + 1] = 0;
      clear_field();
      GPRINT(static_cast<int16_t>(fx + 2), ty, b, text_color, result, text_style);
      cx = static_cast<int16_t>(cx + 8);
      GPRINT(cx, ty, b, text_color, "_", text_style);
      ++length;
    }
    c = HOST_GETCH();
  }
  return result;
}

// ---- text ----

text::text(const unsigned char* string_in) : color(1), style(0) {
  const size_t n = LENGTH(string_in);
  // The product is made signed before the subtraction, so a long string starts left of the screen:
  // 40 characters give 160 - 180 = -20.
  x = static_cast<int16_t>(160 - static_cast<int>(9 * n) / 2);
  y = 96;
  page = 0;
  the_string = new (std::nothrow) unsigned char[n + 1];
  if (!the_string) TERMINATE("Out of heap!");
  std::memcpy(the_string, string_in, n + 1);
}

text::~text() { delete[] the_string; }

void text::init() {
  if (!the_string) return;
  GPRINT(x, y, PAGE_BASE(page), color, the_string, style);
  delete[] the_string;
  the_string = nullptr;
}

// ---- pic ----

pic::pic(const unsigned char* name_in) {
  const int32_t found = OPENELEMENT(reinterpret_cast<const char*>(name_in));
  // The test needs the full 32-bit value: cut to 16 bits, -1 would pass as a size of 65535.
  if (found == -1) TERMINATE("Can't open pic file!");
  file_name = name_in;
  const uint16_t bytes = static_cast<uint16_t>(found);
  pcx_file = new (std::nothrow) unsigned char[bytes];
  if (!pcx_file) TERMINATE("No room for Pic!");
  // A short element gives fewer bytes: the rest of the block reads as 0.
  const uint16_t got = ELEMENTREAD(pcx_file, bytes);
  std::memset(pcx_file + got, 0, bytes - got);
  page = 0;
  size = bytes;
}

pic::~pic() { delete[] pcx_file; }

void pic::init(unsigned char set_pal) {
  // A repeated call ends here, so it does not load the palette either, whatever set_pal is.
  if (!pcx_file) return;
  SHOWPIC(page, pcx_file, size);
  delete[] pcx_file;
  pcx_file = nullptr;
  if (set_pal != 0) {
    PAUSE(1, 0);
    // GAME_DISPLAY must point to a display by now when set_pal is not 0.
    GAME_DISPLAY->setPalette();
  }
}

// ---- shadowed text ----

void TEXT_XY(int x, int y, const unsigned char* the_string, unsigned char color,
             unsigned char color2, unsigned char style, unsigned char page_in) {
  auto draw = [&](int p) {
    GPRINT(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), PAGE_OFFSETS[p], color2,
           the_string, 0);
    GPRINT(static_cast<int16_t>(x), static_cast<int16_t>(y), PAGE_OFFSETS[p], color, the_string,
           style);
  };
  if (page_in <= 3) {
    // The shadow is drawn before the text, so the text stays on top where they overlap.
    draw(page_in);
  } else if (page_in == 99) {
    draw(0);
    draw(1);
  }
}

// Page 2 must hold the background wanted at this spot. Only the length of string_in matters: 5
// characters copy a rectangle 46 wide, which covers their 40 pixels and the shadow's extra column.
void ERASE_TEXT(int x, int y, const unsigned char* string_in) {
  const int n = static_cast<int>(LENGTH(string_in));
  const int16_t x0 = static_cast<int16_t>(x);
  const int16_t y0 = static_cast<int16_t>(y);
  const int16_t x1 = static_cast<int16_t>(x + 9 * n + 1);
  const int16_t y1 = static_cast<int16_t>(y + 10);
  for (int p = 0; p < 2; ++p)
    COPYSCREENTOSCREENX(x0, y0, x1, y1, x0, y0, PAGE_OFFSETS[2], PAGE_OFFSETS[p], 320, 320);
}
