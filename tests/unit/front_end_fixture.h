// front_end_fixture.h -- a fixture for the screens around the games: the built data.znd open, a
// display, a cast, a preload table, the keyboard grab (so scheduled keys reach GR_KEYS and the
// type-ahead buffer), and helpers to schedule keys, record the display and read pixels.
// Owns nothing: what it makes is the game's, freed by the reset before the next test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cast.h"
#include "headless.h"
#include "host.h"
#include "key.h"
#include "key_script.h"
#include "loop.h"
#include "planar.h"
#include "resource.h"
#include "state.h"
#include "vga.h"

// What the display showed at each retrace while a test ran: start address and pixel (0, 0) of
// page 0 (telling the credits, colour 159, from the set-up screen, colour 1).
struct ShownFrame {
  uint64_t retrace;
  uint16_t start;
  uint8_t page0_corner;
};
inline std::vector<ShownFrame> SHOWN;

inline uint8_t PIXEL(int x, int y, int page) {
  return static_cast<uint8_t>(
      READPIXELX(static_cast<int16_t>(x), static_cast<int16_t>(y), PAGE_OFFSETS[page & 3]));
}

inline void RECORD_SHOWN(uint64_t retrace) {
  SHOWN.push_back({retrace, HOST_GET_START(), PIXEL(0, 0, 0)});
}

class FrontEndFixture : public ::testing::Test {
 protected:
  // The test starts from a fresh process's state (test_main.cpp): no joystick, no exit routine,
  // an empty type-ahead buffer. The objects are made as start-up makes them, and the reset
  // before the next test frees them.
  void SetUp() override {
    ASSERT_EQ(STARTRESOURCE(ZANDORO_RUN_DIR "/data.znd"), 0);
    GAME_DISPLAY = new VGADisplay();
    GAME_CAST = new cast();
    THE_PRELOADS = new preloads();
    GR_START_KBD_GRAB();
    SOUND_ON = DEMO_SND_SAVE = 1;
    SHOWN.clear();
    HEADLESS_SET_RETRACE_HOOK(RECORD_SHOWN);
  }

  // Schedules a key script whose retraces count from now (1 is the next retrace).
  static void KEYS(const std::string& script) {
    std::vector<ScriptedKey> events;
    std::string error;
    ASSERT_TRUE(PARSE_KEY_SCRIPT(script, events, error)) << error;
    const uint64_t now = HOST_RETRACE_COUNT();
    for (ScriptedKey& e : events) e.retrace += now;
    HEADLESS_SCHEDULE_KEYS(events);
  }

  // The first retrace recorded since the test began at which the display started at address.
  static uint64_t FIRST_SHOWN_AT(uint16_t start) {
    for (const ShownFrame& f : SHOWN)
      if (f.start == start) return f.retrace;
    return 0;
  }
};
