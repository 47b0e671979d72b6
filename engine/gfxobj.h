// gfxobj.h -- screen objects (boxes, text boxes, the line prompt, texts, pictures), shadowed text.
// Owns the base class gfxobj; each object owns its saved pixels, string copy or picture data.
//
// Everything draws on the page an object names (base address page x 16000) through the planar
// primitives. Fields are public and kept in their declared order; the virtual operations are
// init() (slot 0) and text_box::init(string) (slot 1). Destructors are not virtual: an object is
// destroyed as what it is. The leaf classes are final so that deleting one through its own type
// is plainly safe.
//
// Design choices:
// - text_box::init(string) and prompt_box::init read keys with HOST_GETCH; the key text_box::init
//   waits for is read and discarded.
// - A text box that was never drawn (no saved pixels) restores nothing when destroyed.
// - A text that is destroyed before init frees its copy; so does a pic its picture data. A
//   second init of a text or a pic, after its string or data are gone, draws nothing.
// - A pic's size is the element's size taken as 16 bits; the whole block is allocated, and the
//   bytes an element short of its claimed size could not give are zero, never left unset.
// - The prompt's result is allocated with new[]; the caller delete[]s it.
// - The prompt ignores an extended key whole, without a beep even at full length: taken as
//   typed, its 0 would end the name there.
// - Strings are byte strings (unsigned char); const char* overloads let literals pass straight in.
#pragma once

#include <cstdint>
#include <cstring>

// The common base: position, size and page. The actor derives from it too.
class gfxobj {
 public:
  virtual void init();

  int16_t x = 0;       // left edge, pixels
  int16_t y = 0;       // top edge, pixels
  int16_t height = 0;  // height, pixels
  int16_t width = 0;   // width, pixels
  uint8_t page = 0;    // display page drawn on, 0 to 3
};

// A filled rectangle with one of four frame styles.
class box : public gfxobj {
 public:
  box();

  // Draws the box in its frame_style: 0 plain, 1 an 8-pixel bevel through frame_color ..
  // frame_color + 7, 2 a 2-pixel drop shadow, 3 a 1-pixel frame; 4 and above draw nothing.
  void init() override;

  uint8_t color;        // fill colour
  uint8_t frame_color;  // frame or shadow colour
  uint8_t frame_style;  // 0 to 3
};

// A box sized to a line of text; keeps the pixels it covers and puts them back when destroyed.
class text_box : public box {
 public:
  text_box();
  // Restores the pixels saved by init.
  ~text_box();
  text_box(const text_box&) = delete;
  text_box& operator=(const text_box&) = delete;

  using box::init;
  // Sizes and places the box for string (centred on the screen when x and y are both 0), saves
  // what it covers, draws the box and the text, then waits for one key press.
  virtual void init(const unsigned char* string);
  void init(const char* string) { init(reinterpret_cast<const unsigned char*>(string)); }

  // Draws string inside the box: centred (justify 0) or from the left edge, with a drop shadow
  // when text_style is 1 or 2.
  void print_text(const unsigned char* string);
  void print_text(const char* string) {
    print_text(reinterpret_cast<const unsigned char*>(string));
  }
  // Saves the width x height pixels of the box's rectangle, row by row ("Out of heap!").
  void get_underbits();
  // Writes them back in the same order and frees them.
  void put_underbits();

  uint8_t text_color;            // text colour (first row of the colour ramp when shaded)
  uint8_t text_color2;           // colour of the text's drop shadow
  uint8_t text_style;            // 0 plain; 1 or 2 shaded text with a drop shadow
  uint8_t key_cue;               // 13 (Enter); read by nothing
  uint8_t justify;               // 0 centred text, otherwise left-aligned
  uint8_t* underbits = nullptr;  // the saved pixels, width x height bytes, row by row
};

// A text box with an input field in which the player types a line.
class prompt_box final : public text_box {
 public:
  prompt_box() = default;

  using text_box::init;
  // Shows string_in as the caption above an input field and reads keys until Enter: returns
  // the typed line of at most max_len codes as a new[] string owned by the caller, or an empty
  // one on Esc. Backspace deletes; an extended key (its two codes 0 and scan code) is ignored;
  // every other code is taken as typed. A key at full length, or Backspace on an empty field,
  // beeps.
  // The box stays on screen until the prompt box is destroyed.
  unsigned char* init(const unsigned char* string_in, unsigned char max_len);
  unsigned char* init(const char* string_in, unsigned char max_len) {
    return init(reinterpret_cast<const unsigned char*>(string_in), max_len);
  }

  uint8_t max_len = 0;  // declared only: the limit is passed to init
};

// A string drawn once at a position.
class text final : public gfxobj {
 public:
  // Copies string_in ("Out of heap!") and centres it: x = 160 - (9 x length) / 2, y 96.
  explicit text(const unsigned char* string_in);
  explicit text(const char* string_in) : text(reinterpret_cast<const unsigned char*>(string_in)) {}
  ~text();
  text(const text&) = delete;
  text& operator=(const text&) = delete;

  // Draws the string in color with style as its shade flag, then frees it.
  void init() override;

  uint8_t color;              // text colour
  uint8_t style;              // GPRINT's shade flag
  unsigned char* the_string;  // own copy of the text, null once drawn
};

// A full-screen PCX picture read from the resource file.
class pic final : public gfxobj {
 public:
  // Reads the whole element ("Can't open pic file!" when missing, "No room for Pic!" without
  // memory for it); name_in is kept, not copied.
  explicit pic(const unsigned char* name_in);
  explicit pic(const char* name_in) : pic(reinterpret_cast<const unsigned char*>(name_in)) {}
  ~pic();
  pic(const pic&) = delete;
  pic& operator=(const pic&) = delete;

  using gfxobj::init;
  // Draws the picture on page and frees its data; with set_pal not 0, waits one frame and loads
  // its palette into the display.
  void init(unsigned char set_pal);

  const unsigned char* file_name;  // the element name given to the constructor
  unsigned char* pcx_file;         // the whole element, until init frees it
  uint16_t size;                   // the element's size in bytes, taken as 16 bits
};

// Draws the_string with a one-pixel drop shadow in color2 (flat) under the text in color
// (shaded when style is not 0) on page page_in (0 to 3), or on pages 0 and 1 when page_in is
// 99; any other page draws nothing.
void TEXT_XY(int x, int y, const unsigned char* the_string, unsigned char color,
             unsigned char color2, unsigned char style, unsigned char page_in);
inline void TEXT_XY(int x, int y, const char* the_string, unsigned char color, unsigned char color2,
                    unsigned char style, unsigned char page_in) {
  TEXT_XY(x, y, reinterpret_cast<const unsigned char*>(the_string), color, color2, style, page_in);
}

// The x at which TEXT_XY centres a text on the 320-pixel page: its characters are 8 apart.
inline int CENTRED_X(const char* text) {
  return 160 - (8 * static_cast<int>(std::strlen(text))) / 2;
}

// Erases a string drawn by TEXT_XY at (x, y) from pages 0 and 1: the rectangle (x, y) to
// (x + 9n + 1, y + 10), n its length, is copied there from page 2.
void ERASE_TEXT(int x, int y, const unsigned char* string_in);
inline void ERASE_TEXT(int x, int y, const char* string_in) {
  ERASE_TEXT(x, y, reinterpret_cast<const unsigned char*>(string_in));
}
