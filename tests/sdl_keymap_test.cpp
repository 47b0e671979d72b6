// sdl_keymap_test.cpp -- the SDL scancode to scan code set 1 table, checked without a window.
// Owns nothing but its table of expected keys.
#include "sdl_keymap.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

// What one key should send. extended stands for the E0 prefix byte, without which keys such as the
// two Ctrl keys could not be told apart.
struct Expected {
  SDL_Scancode scancode;
  uint8_t make_code;
  bool extended;
};

// Spot checks against literal codes. The scan over all scancodes further down finds clashes and
// bad ranges, but would not notice two keys with their codes swapped; this table would, for the
// keys it lists.
TEST(SdlKeymap, RepresentativeKeys) {
  const Expected cases[] = {
      {SDL_SCANCODE_A, 0x1E, false},
      {SDL_SCANCODE_Q, 0x10, false},
      {SDL_SCANCODE_Z, 0x2C, false},
      {SDL_SCANCODE_P, 0x19, false},
      {SDL_SCANCODE_J, 0x24, false},
      {SDL_SCANCODE_S, 0x1F, false},
      {SDL_SCANCODE_1, 0x02, false},
      {SDL_SCANCODE_9, 0x0A, false},
      {SDL_SCANCODE_0, 0x0B, false},
      {SDL_SCANCODE_F1, 0x3B, false},
      {SDL_SCANCODE_F4, 0x3E, false},
      {SDL_SCANCODE_F10, 0x44, false},
      {SDL_SCANCODE_F11, 0x57, false},
      {SDL_SCANCODE_F12, 0x58, false},
      {SDL_SCANCODE_ESCAPE, 0x01, false},
      {SDL_SCANCODE_SPACE, 0x39, false},
      {SDL_SCANCODE_RETURN, 0x1C, false},
      {SDL_SCANCODE_BACKSPACE, 0x0E, false},
      {SDL_SCANCODE_TAB, 0x0F, false},
      {SDL_SCANCODE_LCTRL, 0x1D, false},
      {SDL_SCANCODE_RCTRL, 0x1D, true},
      {SDL_SCANCODE_LALT, 0x38, false},
      {SDL_SCANCODE_RALT, 0x38, true},
      {SDL_SCANCODE_LSHIFT, 0x2A, false},
      {SDL_SCANCODE_RSHIFT, 0x36, false},
      // The grey cursor block and the keypad share make codes; only the prefix differs.
      {SDL_SCANCODE_LEFT, 0x4B, true},
      {SDL_SCANCODE_KP_4, 0x4B, false},
      {SDL_SCANCODE_RIGHT, 0x4D, true},
      {SDL_SCANCODE_KP_6, 0x4D, false},
      {SDL_SCANCODE_UP, 0x48, true},
      {SDL_SCANCODE_KP_8, 0x48, false},
      {SDL_SCANCODE_DOWN, 0x50, true},
      {SDL_SCANCODE_KP_2, 0x50, false},
      {SDL_SCANCODE_HOME, 0x47, true},
      {SDL_SCANCODE_KP_7, 0x47, false},
      {SDL_SCANCODE_END, 0x4F, true},
      {SDL_SCANCODE_KP_1, 0x4F, false},
      {SDL_SCANCODE_PAGEUP, 0x49, true},
      {SDL_SCANCODE_KP_9, 0x49, false},
      {SDL_SCANCODE_PAGEDOWN, 0x51, true},
      {SDL_SCANCODE_KP_3, 0x51, false},
      {SDL_SCANCODE_INSERT, 0x52, true},
      {SDL_SCANCODE_KP_0, 0x52, false},
      {SDL_SCANCODE_DELETE, 0x53, true},
      {SDL_SCANCODE_KP_PERIOD, 0x53, false},
      {SDL_SCANCODE_KP_5, 0x4C, false},
      {SDL_SCANCODE_KP_ENTER, 0x1C, true},
      {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
      {SDL_SCANCODE_SLASH, 0x35, false},
      {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
      {SDL_SCANCODE_PRINTSCREEN, 0x37, true},
      {SDL_SCANCODE_KP_MINUS, 0x4A, false},
      {SDL_SCANCODE_KP_PLUS, 0x4E, false},
      {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
      {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
      {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
      {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false},
      {SDL_SCANCODE_GRAVE, 0x29, false},
      {SDL_SCANCODE_LGUI, 0x5B, true},
  };
  for (const Expected& c : cases) {
    const sdl_keymap::ScanKey key = sdl_keymap::scan_key(c.scancode);
    EXPECT_EQ(key.make_code, c.make_code) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key.extended, c.extended) << SDL_GetScancodeName(c.scancode);
    // The flag has to stay clear for ordinary keys, so that the caller can tell Pause from them by
    // it alone.
    EXPECT_FALSE(key.pause) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(SdlKeymap, PauseIsFlaggedAndNothingElseIs) {
  EXPECT_TRUE(sdl_keymap::scan_key(SDL_SCANCODE_PAUSE).pause);
  // Goes through every value below SDL_NUM_SCANCODES, including numbers SDL gives no name to, so
  // scan_key must answer for gaps in the enumeration as well.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    if (s == SDL_SCANCODE_PAUSE) continue;
    EXPECT_FALSE(sdl_keymap::scan_key(static_cast<SDL_Scancode>(s)).pause) << s;
  }
}

TEST(SdlKeymap, KeysAPcKeyboardLacksHaveNoCode) {
  // A make code of 0 means the key sends nothing. The last value, SDL_NUM_SCANCODES, is one past
  // the end of the range, so scan_key has to check its argument before using it as an index.
  for (SDL_Scancode s :
       {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_LANG1, SDL_SCANCODE_KP_A,
        SDL_SCANCODE_MODE, static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)}) {
    EXPECT_EQ(sdl_keymap::scan_key(s).make_code, 0) << s;
  }
}

// Every mapped key sends a make code (bit 7 clear, so its release is distinct), and no two
// keys send the same bytes except the pairs that really share a key position.
TEST(SdlKeymap, EveryMakeCodeIsAPressAndBelongsToOneKey) {
  // Maps the higher scancode of each pair to the lower. The direction matters: the loop climbs, so
  // the lower one is met first and becomes the owner. A new pair entered the other way round would
  // fail.
  const std::map<SDL_Scancode, SDL_Scancode> aliases = {
      {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_BACKSLASH},
      {SDL_SCANCODE_AUDIOMUTE, SDL_SCANCODE_MUTE},
  };
  // Keyed by code and prefix together, so Left (4B with the prefix) and keypad 4 (4B without)
  // count as different keys.
  std::map<std::pair<uint8_t, bool>, SDL_Scancode> owner;
  // Counts aliases too. The minimum checked at the end catches a table that has lost entries,
  // which the uniqueness test alone would pass.
  int mapped = 0;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const auto scancode = static_cast<SDL_Scancode>(s);
    const sdl_keymap::ScanKey key = sdl_keymap::scan_key(scancode);
    if (key.make_code == 0) continue;
    ++mapped;
    EXPECT_LT(key.make_code, 0x80) << SDL_GetScancodeName(scancode);
    // With bit 7 set for its release, 0x60 would become 0xE0, the same byte as the prefix of
    // extended keys.
    EXPECT_NE(key.make_code, 0x60) << "0x60 is no key";
    // emplace leaves an existing entry alone, so on a clash "it" points to the first owner. For
    // example, NONUSHASH finds BACKSLASH there, and the alias table allows just that pair.
    const auto [it, fresh] = owner.emplace(std::make_pair(key.make_code, key.extended), scancode);
    if (!fresh) {
      const auto alias = aliases.find(scancode);
      EXPECT_TRUE(alias != aliases.end() && alias->second == it->second)
          << SDL_GetScancodeName(scancode) << " sends the bytes of "
          << SDL_GetScancodeName(it->second);
    }
  }
  // The 104-key layout alone has 103 keys besides Pause.
  EXPECT_GE(mapped, 103);
}

}  // namespace
