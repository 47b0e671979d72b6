// vga.cpp -- the display: shown page, screen shake, page clears, copies and scrolls, palette
// loads, fades and cycling. Owns PALETTE, PAGE_OFFSETS, CUR_CYCLE and GAME_DISPLAY.
#include "vga.h"

#include <cstring>
#include <string>

#include "host.h"
#include "pal256.h"
#include "planar.h"
#include "utils.h"

// Moves two things: the display's start address, set by page shows, shakes and scrolls, and
// PALETTE, which the loads, fades and cycling send to the display. shake_screen and add_cycle only
// store settings; later calls of showPg and cycle play them out, so their lengths count calls.
// Cycling rotates PALETTE itself, so start_cycling keeps a copy for stop_cycling to restore.
uint8_t PALETTE[768];
const uint16_t PAGE_OFFSETS[4] = {0, 16000, 32000, 48000};
pal_cycle CUR_CYCLE;
VGADisplay* GAME_DISPLAY = nullptr;

namespace {

// Base address of a page, computed as the callers of cls, copyPage and the scrolls state it.
inline uint16_t page_base(uint8_t page) { return static_cast<uint16_t>(page * 16000); }

}  // namespace

VGADisplay::VGADisplay() {
  SET320X200MODE();
  SETBIOS8X8FONT();
  shaking = 0;
  cycling = 0;
  cycle_count = 0;
  SHOWPAGE(0);
}

VGADisplay::~VGADisplay() { terminate(""); }

void VGADisplay::terminate(const char* string_in) {
  HOST_TEXT_MODE();
  HOST_PRINT((std::string(string_in) + "\n").c_str());
  HOST_EXIT(0);
}

void VGADisplay::cls(uint8_t color, uint8_t page) {
  FILLRECTANGLEX(0, 0, 320, 200, page_base(page), color);
}

void VGADisplay::showPg(uint8_t page) {
  const uint16_t base = PAGE_OFFSETS[page & 3];
  if (shaking == 0) {
    SHOWPAGE(base);
    return;
  }
  shake_offset = static_cast<int16_t>((LIB_RAND() % 5) * 80);
  // Tested before the decrement, so the call that finds 0 is still shaken: a count of 2 shakes
  // three calls. The count then wraps to 255, which shake_screen overwrites.
  if (shake_count-- == 0) shaking = 0;
  SHOWPAGE(static_cast<uint16_t>(base + shake_offset));
}

void VGADisplay::showOffset(uint16_t offset) { SHOWPAGE(offset); }

void VGADisplay::copyPage(uint8_t source, uint8_t destination) {
  COPYSCREENTOSCREENX(0, 0, 320, 200, 0, 0, page_base(source), page_base(destination), 320, 320);
}

void VGADisplay::scrollUp(uint8_t start_pg, uint8_t end_pg, uint8_t speed) {
  const uint16_t end = page_base(end_pg);
  const uint16_t step = static_cast<uint16_t>(speed * 320);
  // Pages 0 to 1 at speed 10 step by 3200 and show six offsets, 0 to 16000.
  for (uint16_t offset = page_base(start_pg); offset <= end;
       offset = static_cast<uint16_t>(offset + step)) {
    showOffset(offset);
  }
}

void VGADisplay::scrollDown(uint8_t start_pg, uint8_t end_pg, uint8_t speed) {
  const uint16_t end = page_base(end_pg);
  const uint16_t step = static_cast<uint16_t>(speed * 320);
  uint16_t offset = page_base(start_pg);
  // The last offset is shown after the loop because an unsigned offset is never below an end of 0,
  // so a >= test would not stop.
  while (offset > end) {
    showOffset(offset);
    offset = static_cast<uint16_t>(offset - step);
  }
  showOffset(offset);
}

void VGADisplay::setPalette() { FORCE_PALETTE(PALETTE); }

void VGADisplay::blankPalette() {
  static const uint8_t BLACK[768] = {};
  FORCE_PALETTE(BLACK);
}

void VGADisplay::getPalette() { HOST_GET_DAC(PALETTE); }

void VGADisplay::fadeUp() { PALUP(PALETTE); }

void VGADisplay::fadeDown() { PALDOWN(PALETTE); }

void VGADisplay::shake_screen(uint8_t how_many_frames) {
  if (how_many_frames == 0) {
    shaking = 0;
    return;
  }
  shake_count = how_many_frames;
  shaking = 1;
}

void VGADisplay::add_cycle(uint8_t start_in, uint8_t end_in, uint8_t speed_in) {
  CUR_CYCLE.start = start_in;
  CUR_CYCLE.end = end_in;
  CUR_CYCLE.sx3 = static_cast<int16_t>(start_in * 3);
  CUR_CYCLE.ex3 = static_cast<int16_t>(end_in * 3 - 3);
  CUR_CYCLE.speed = speed_in;
  CUR_CYCLE.cycles = speed_in;
}

void VGADisplay::start_cycling() {
  // A second save would replace the original colours with rotated ones.
  if (cycling != 0) return;
  std::memcpy(swap_palette, PALETTE, sizeof swap_palette);
  cycling = 1;
}

void VGADisplay::stop_cycling() {
  if (cycling != 1) return;
  // Changes made to PALETTE since start_cycling are lost here.
  std::memcpy(PALETTE, swap_palette, sizeof PALETTE);
  cycling = 0;
}

void VGADisplay::reset_cycles() { cycle_count = 0; }

void VGADisplay::cycle() {
  if (cycling == 0) return;
  if (CUR_CYCLE.cycles-- != 0) return;
  CUR_CYCLE.cycles = CUR_CYCLE.speed;
  const int first = CUR_CYCLE.sx3;
  const int last = CUR_CYCLE.ex3;
  // An end of 0 gives ex3 = -3 and is skipped; 765 is the last whole entry.
  if (first <= last && last <= 765) {
    uint8_t saved[3];
    std::memcpy(saved, PALETTE + last, 3);
    // For entries 16 to 31, bytes 48 to 92 move up by 3 and the saved entry 31 lands in 16. The
    // areas overlap, hence memmove.
    std::memmove(PALETTE + first + 3, PALETTE + first, static_cast<size_t>(last - first));
    std::memcpy(PALETTE + first, saved, 3);
  }
  FORCE_PALETTE(PALETTE);
}
