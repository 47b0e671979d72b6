// vga.h -- the display: shown page, screen shake, page clears, copies and scrolls, palette
// loads, fades and cycling. Owns PALETTE, PAGE_OFFSETS, CUR_CYCLE and GAME_DISPLAY.
//
// Video memory holds four pages of 16,000 addresses (80 per row) back to back; the display shows
// 200 rows of 80 addresses from its start address on, running into the next page. Page numbers
// are 0 to 3 and are not validated, except that showPg indexes PAGE_OFFSETS with page & 3 so an
// out-of-range page cannot read outside the table. Scroll speeds must divide the distance as
// the callers ensure; a speed of 0 or a scroll past the end of memory never ends.
#pragma once

#include <cstdint>

// A palette-cycling range: entries start to end - 1, stepped every speed + 1 frames; cycles
// counts down to the next step, sx3 = start * 3 and ex3 = end * 3 - 3 are its byte indices.
struct pal_cycle {
  uint8_t start, end, speed, cycles;
  int16_t sx3, ex3;
};

// The game's master palette: 256 entries of red, green, blue, 0 to 63. Written by pictures and
// by palette cycling; brought to the display by setPalette, the fades and cycle.
extern uint8_t PALETTE[768];

// Base address of each of the four pages (page x 16000); never changed.
extern const uint16_t PAGE_OFFSETS[4];

// The active palette-cycling range, set by VGADisplay::add_cycle and stepped by cycle.
extern pal_cycle CUR_CYCLE;

class VGADisplay;
// The one display object; null until the game creates it at the end of start-up.
extern VGADisplay* GAME_DISPLAY;

class VGADisplay {
 public:
  // Sets the 320 x 200 mode (all video memory 0), fetches the 8x8 font, clears shaking, cycling
  // and cycle_count, shows page 0. PALETTE is not touched. The other fields start at 0.
  VGADisplay();
  // Ends the program through terminate(""); the game never destroys the display.
  ~VGADisplay();

  // Text mode, prints string_in and a line end, exits with status 0.
  [[noreturn]] void terminate(const char* string_in);
  [[noreturn]] void terminate(const unsigned char* string_in) {
    terminate(reinterpret_cast<const char*>(string_in));
  }
  // Fills all of page with color.
  void cls(uint8_t color, uint8_t page);
  // Shows page (raised by 0 to 4 rows while shaking); returns as the next frame begins.
  void showPg(uint8_t page);
  // Sets the display start to offset; one frame.
  void showOffset(uint16_t offset);
  // Copies the whole of page source onto page destination.
  void copyPage(uint8_t source, uint8_t destination);
  // Moves the display start up from start_pg to end_pg by speed * 320 addresses per frame.
  void scrollUp(uint8_t start_pg, uint8_t end_pg, uint8_t speed);
  // Moves the display start down from start_pg to end_pg, ending exactly on end_pg's base.
  void scrollDown(uint8_t start_pg, uint8_t end_pg, uint8_t speed);
  // Loads PALETTE into the display at once.
  void setPalette();
  // Loads an all-black palette into the display at once; PALETTE is unchanged.
  void blankPalette();
  // Reads the display palette back into PALETTE.
  void getPalette();
  // Fades the display from black to PALETTE (64 frames).
  void fadeUp();
  // Fades the display from PALETTE to black (64 frames).
  void fadeDown();
  // Shakes the next how_many_frames + 1 calls of showPg; 0 stops a shake at once.
  void shake_screen(uint8_t how_many_frames);
  // Sets CUR_CYCLE to entries start_in to end_in - 1, a step every speed_in + 1 frames.
  void add_cycle(uint8_t start_in, uint8_t end_in, uint8_t speed_in);
  // Turns cycling on, saving PALETTE first (no effect when already on).
  void start_cycling();
  // Turns cycling off and restores the saved PALETTE (the display is not reloaded).
  void stop_cycling();
  // Clears cycle_count.
  void reset_cycles();
  // One frame of palette cycling: rotates the range up by one entry when its count runs out.
  // A range whose ex3 is below sx3 or past the palette is left as it is.
  void cycle();

  uint8_t shaking = 0;             // 1 while the screen shake runs
  uint8_t shake_count = 0;         // shaken frames still to come after the next one
  uint8_t cycling = 0;             // 1 while palette cycling is on
  uint8_t cycle_count = 0;         // cleared by the constructor and reset_cycles; not read
  int16_t shake_offset = 0;        // display start shift of the current shaken frame (x 80)
  uint8_t swap_palette[768] = {};  // PALETTE as it was when cycling started
};
