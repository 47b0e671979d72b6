// pc.cpp -- the machine state both hosts share: video memory, display start, DAC, the BIOS
// keyboard routine and its one-word type-ahead buffer, the close routine, console text.
#include "pc.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace pc {

uint8_t vram[HOST_VRAM_SIZE];
uint16_t display_start = 0;
uint8_t dac[768];

bool pause_requested = false;
bool bios_maps_printables = true;
uint8_t last_make_code = 0;

namespace {

// The mode's default palette, built like the VGA's: 16 EGA colours, 16 greys, nine rings of
// 24 hues (three brightnesses, three saturations each), eight black.
void load_default_palette() {
  static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  static const uint8_t rings[9][2] = {{63, 0},  {63, 31}, {63, 45}, {28, 0}, {28, 14},
                                      {28, 20}, {16, 0},  {16, 8},  {16, 11}};
  std::memset(dac, 0, sizeof dac);
  int i = 0;
  for (const auto& c : ega) {
    for (int k = 0; k < 3; ++k) dac[i * 3 + k] = c[k];
    ++i;
  }
  for (uint8_t g : greys) {
    dac[i * 3] = dac[i * 3 + 1] = dac[i * 3 + 2] = g;
    ++i;
  }
  for (const auto& ring : rings) {
    const int hi = ring[0], lo = ring[1];
    auto step = [&](int s) { return static_cast<uint8_t>(lo + (hi - lo) * s / 4); };
    // Around the wheel from blue: red up, blue down, green up, red down, blue up, green down.
    for (int h = 0; h < 24; ++h) {
      int r, g, b;
      if (h < 5) {
        r = step(h), g = lo, b = hi;
      } else if (h < 9) {
        r = hi, g = lo, b = step(8 - h);
      } else if (h < 13) {
        r = hi, g = step(h - 8), b = lo;
      } else if (h < 17) {
        r = step(16 - h), g = hi, b = lo;
      } else if (h < 21) {
        r = lo, g = hi, b = step(h - 16);
      } else {
        r = lo, g = step(24 - h), b = hi;
      }
      dac[i * 3] = static_cast<uint8_t>(r);
      dac[i * 3 + 1] = static_cast<uint8_t>(g);
      dac[i * 3 + 2] = static_cast<uint8_t>(b);
      ++i;
    }
  }
}

// ---- The BIOS keyboard routine ----

// The one key word waiting (ASCII low, scan code high), and whether there is one.
uint16_t buffered_word = 0;
bool buffer_full = false;
// getch's pending second half of an extended key.
int pending_extended = -1;

// Prefix and modifier state the BIOS keeps between bytes.
uint8_t prefix = 0;  // 0, 0xE0 or 0xE1 (Pause sequence under way)
int pause_step = 0;  // bytes of the Pause sequence seen after 0xE1
bool shift_down[2] = {false, false};

// US layout, unshifted and shifted, for the make codes 0x02 to 0x39.
const char* const plain_keys = "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
const char* const shifted_keys = "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";

bool is_extended_key(uint8_t code) {
  return (code >= 0x3B && code <= 0x44) || code == 0x57 || code == 0x58 ||
         (code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4C && code != 0x4E);
}

// What a press files into the buffer: its key word, or 0 for a key that gives no character.
uint16_t key_word_for(uint8_t code) {
  const uint16_t scan = static_cast<uint16_t>(code << 8);
  if (code == 0x01) return scan | 27;
  if (code == 0x0E) return scan | 8;
  if (code == 0x0F) return scan | 9;
  if (code == 0x1C) return scan | 13;
  if (is_extended_key(code)) return scan;
  if (!bios_maps_printables || code < 0x02 || code > 0x39) return 0;
  const bool shifted = shift_down[0] || shift_down[1];
  const char ch = (shifted ? shifted_keys : plain_keys)[code - 0x02];
  return ch ? static_cast<uint16_t>(scan | static_cast<uint8_t>(ch)) : 0;
}

void bios_key_routine(uint8_t byte) {
  if (prefix == 0xE1) {
    // Pause: E1 1D 45 E1 9D C5. The machine pauses once the make half is in.
    static const uint8_t make_half[2] = {0x1D, 0x45};
    if (pause_step < 2 && byte == make_half[pause_step]) {
      if (++pause_step == 2) {
        pause_requested = true;
        prefix = 0;
      }
      return;
    }
    prefix = 0;
  }
  if (byte == 0xE0 || byte == 0xE1) {
    prefix = byte;
    pause_step = 0;
    return;
  }
  const bool extended = prefix == 0xE0;
  prefix = 0;
  const uint8_t code = byte & 0x7F;
  const bool pressed = !(byte & 0x80);
  if (!extended && (code == 0x2A || code == 0x36)) {
    shift_down[code == 0x36] = pressed;
    return;
  }
  if (!pressed) return;
  last_make_code = code;
  if (extended && code == 0x35) {  // grey slash
    file_key(static_cast<uint16_t>(code << 8 | '/'));
    return;
  }
  const uint16_t word = key_word_for(code);
  if (word) file_key(word);
}

HOST_KEY_HANDLER installed_handler = bios_key_routine;
HOST_CLOSE_ROUTINE close_routine = nullptr;

}  // namespace

void set_graphics_mode() {
  std::memset(vram, 0, sizeof vram);
  display_start = 0;
  load_default_palette();
}

uint32_t dac_argb(uint8_t index) {
  auto scale = [](uint8_t v) -> uint32_t {
    v &= 63;
    return static_cast<uint32_t>(v << 2 | v >> 4);
  };
  const uint8_t* e = &dac[index * 3];
  return 0xFF000000u | scale(e[0]) << 16 | scale(e[1]) << 8 | scale(e[2]);
}

void render_argb(uint32_t out[64000]) {
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = dac_argb(static_cast<uint8_t>(i));
  const uint32_t first = 4u * display_start;
  if (first + 64000 <= HOST_VRAM_SIZE) {
    const uint8_t* src = vram + first;
    for (int i = 0; i < 64000; ++i) out[i] = lut[src[i]];
  } else {
    for (uint32_t i = 0; i < 64000; ++i) out[i] = lut[vram[(first + i) % HOST_VRAM_SIZE]];
  }
}

void deliver_scan(uint8_t byte) { installed_handler(byte); }

void deliver_key(uint8_t make_code, bool extended, bool pressed) {
  if (extended) deliver_scan(0xE0);
  deliver_scan(static_cast<uint8_t>(pressed ? make_code : make_code | 0x80));
}

void deliver_pause() {
  static const uint8_t sequence[6] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
  for (uint8_t b : sequence) deliver_scan(b);
}

void file_key(uint16_t key_word) {
  buffered_word = key_word;
  buffer_full = true;
}

bool key_waiting() { return buffer_full || pending_extended >= 0; }

int read_char() {
  if (pending_extended >= 0) {
    const int code = pending_extended;
    pending_extended = -1;
    return code;
  }
  if (!buffer_full) return -1;
  buffer_full = false;
  const int ascii = buffered_word & 0xFF;
  if (ascii == 0) pending_extended = buffered_word >> 8;
  return ascii;
}

void close_requested() {
  if (close_routine) {
    close_routine();
  } else {
    HOST_EXIT(0);
  }
}

bool stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

void reset() {
  std::memset(vram, 0, sizeof vram);
  display_start = 0;
  std::memset(dac, 0, sizeof dac);
  pause_requested = false;
  bios_maps_printables = true;
  last_make_code = 0;
  buffered_word = 0;
  buffer_full = false;
  pending_extended = -1;
  prefix = 0;
  pause_step = 0;
  shift_down[0] = shift_down[1] = false;
  installed_handler = bios_key_routine;
  close_routine = nullptr;
}

uint64_t time_read_offset_ns(uint64_t seed, uint64_t retrace) {
  // A splitmix64 step of the run and the frame: every frame of a run gets its own offset.
  uint64_t z = seed + (retrace + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return (z ^ (z >> 31)) % TIME_READ_SPREAD_NS;
}

}  // namespace pc

// ---- The host functions that are the same on every host ----

uint8_t* HOST_VRAM() { return pc::vram; }

void HOST_SET_START(uint16_t address) { pc::display_start = address; }

uint16_t HOST_GET_START() { return pc::display_start; }

void HOST_SET_DAC(const uint8_t palette[768]) {
  for (int i = 0; i < 768; ++i) pc::dac[i] = palette[i] & 63;
}

void HOST_GET_DAC(uint8_t palette[768]) { std::memcpy(palette, pc::dac, 768); }

HOST_KEY_HANDLER HOST_GET_KEY_HANDLER() { return pc::installed_handler; }

void HOST_SET_KEY_HANDLER(HOST_KEY_HANDLER handler) {
  pc::installed_handler = handler ? handler : pc::bios_key_routine;
}

void HOST_SET_CLOSE_ROUTINE(HOST_CLOSE_ROUTINE routine) { pc::close_routine = routine; }

void HOST_KBD_FLUSH() { pc::buffer_full = false; }

void HOST_PRINT(const char* text, uint8_t color) {
  // PC text colours 0-15 in ANSI order: black, blue, green, cyan, red, magenta, brown, grey.
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const bool coloured = color != HOST_LIGHT_GREY && pc::stdout_is_terminal();
  if (coloured) std::printf("\x1b[%d;3%dm", color >= 8 ? 1 : 22, ansi[color & 7]);
  std::fputs(text, stdout);
  if (coloured) std::fputs("\x1b[0m", stdout);
  std::fflush(stdout);
}
