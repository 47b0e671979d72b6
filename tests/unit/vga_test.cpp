// vga_test.cpp -- the display object: shown pages and shake, scrolls, page fills and copies,
// palette loads and cycling, and leaving the program. Owns nothing.
#include "vga.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <vector>

#include "headless.h"
#include "host.h"
#include "utils.h"

namespace {

// The display start at each retrace, in order.
std::vector<uint16_t> STARTS;
void RecordStart(uint64_t) { STARTS.push_back(HOST_GET_START()); }

// Each test gets a freshly constructed display in static storage: the game never destroys its
// display, and destroying it would end the program.
alignas(VGADisplay) unsigned char DISPLAY_STORAGE[sizeof(VGADisplay)];

// Fixture that keeps a live display in GAME_DISPLAY for the length of one test and records the
// start of each frame shown after SetUp.
class VgaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Filled with ones first, so a field the constructor leaves unset reads as nonzero instead of
    // passing by luck as 0.
    std::memset(DISPLAY_STORAGE, 0xFF, sizeof DISPLAY_STORAGE);
    display_ = new (DISPLAY_STORAGE) VGADisplay();
    GAME_DISPLAY = display_;
    STARTS.clear();
    // Installed only after construction: the constructor itself waits for one retrace, and that
    // frame must not appear in STARTS, which the tests compare whole.
    HEADLESS_SET_RETRACE_HOOK(RecordStart);
  }
  void TearDown() override {
    // Unhooked so that retraces outside a test add nothing to STARTS.
    HEADLESS_SET_RETRACE_HOOK(nullptr);
    GAME_DISPLAY = nullptr;
  }

  // PALETTE set to a pattern in which every entry differs from its neighbours.
  static void PatternPalette() {
    // Each component grows by 22 (mod 64) from one entry to the next: red runs 0, 22, 44, 2. The
    // pattern repeats only after 32 entries, so a rotation within a shorter range is always
    // visible. Values stay in the 6-bit range 0 to 63.
    for (int i = 0; i < 768; ++i) PALETTE[i] = static_cast<uint8_t>((i * 7 + i / 3) % 64);
  }
  // Reads back the colours the display is using, which are separate from PALETTE: many checks
  // below depend on one changing while the other does not.
  static std::vector<uint8_t> Dac() {
    std::vector<uint8_t> dac(768);
    HOST_GET_DAC(dac.data());
    return dac;
  }
  static std::vector<uint8_t> Palette() { return {PALETTE, PALETTE + 768}; }

  VGADisplay* display_ = nullptr;
};

TEST_F(VgaTest, ConstructorSetsModeAndShowsPageZeroOnly) {
  std::memset(HOST_VRAM(), 0x33, HOST_VRAM_SIZE);
  HOST_SET_START(1234);
  PatternPalette();
  const std::vector<uint8_t> palette = Palette();
  // SetUp has already built a display here, so its zeroed fields are overwritten before the second
  // construction is checked.
  std::memset(DISPLAY_STORAGE, 0xFF, sizeof DISPLAY_STORAGE);
  const uint64_t retraces = HOST_RETRACE_COUNT();

  VGADisplay* d = new (DISPLAY_STORAGE) VGADisplay();

  EXPECT_TRUE(HEADLESS_IN_GRAPHICS_MODE());
  const uint8_t* vram = HOST_VRAM();
  for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) ASSERT_EQ(vram[i], 0) << "index " << i;
  EXPECT_EQ(HOST_GET_START(), 0);
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + 1);
  EXPECT_EQ(d->shaking, 0);
  EXPECT_EQ(d->cycling, 0);
  EXPECT_EQ(d->cycle_count, 0);
  EXPECT_EQ(Palette(), palette);
}

TEST_F(VgaTest, ShakeRaisesTheNextNPlusOneFramesByOneRandomStepEach) {
  LIB_SRAND(1);
  display_->shake_screen(10);
  for (int i = 0; i < 12; ++i) display_->showPg(1);

  // The same seed replays the numbers showPg drew, so the expected starts can be computed exactly.
  LIB_SRAND(1);
  std::vector<uint16_t> expected;
  for (int i = 0; i < 11; ++i)
    expected.push_back(static_cast<uint16_t>(16000 + LIB_RAND() % 5 * 80));
  expected.push_back(16000);
  EXPECT_EQ(STARTS, expected);
  EXPECT_EQ(display_->shaking, 0);
  // The unshaken frame took no step of the generator.
  const int next = LIB_RAND();
  LIB_SRAND(1);
  // Skips the 11 numbers used for the shaken frames; the twelfth must then equal the one drawn
  // after the real run.
  for (int i = 0; i < 11; ++i) LIB_RAND();
  EXPECT_EQ(next, LIB_RAND());
}

TEST_F(VgaTest, ShakeZeroStopsAtOnceAndANewShakeRestartsTheCount) {
  LIB_SRAND(7);
  display_->shake_screen(5);
  display_->showPg(0);
  display_->shake_screen(0);
  display_->showPg(2);
  EXPECT_EQ(STARTS.back(), 32000);
  EXPECT_EQ(display_->shaking, 0);

  display_->shake_screen(2);
  display_->showPg(0);  // count 2 -> 1
  // Sets the count back to 2 rather than adding to it. Were it added, shaking would still be on
  // after the three frames that follow.
  display_->shake_screen(2);
  display_->showPg(0);  // 2 -> 1
  display_->showPg(0);  // 1 -> 0
  EXPECT_EQ(display_->shaking, 1);
  display_->showPg(0);  // 0 taken: last shaken frame
  EXPECT_EQ(display_->shaking, 0);
  // Taking off the page and then whole lines must leave 0: a start of 240 is three lines into page
  // 0. A remainder would mean a sideways shift.
  for (uint16_t start : STARTS) EXPECT_EQ(start % 16000 % 80, 0);
}

TEST_F(VgaTest, ScrollsShowOneOffsetPerFrame) {
  // One scroll and the starts it must show. The step is speed * 320, four lines per unit of speed,
  // and frames counts both the first and the last offset: 16000 / 640 + 1 = 26. At speed 3,
  // sixteen steps reach 16000 + 16 * 960 = 31360, and one more would be 32320, past page 2 at
  // 32000.
  struct Case {
    bool up;
    uint8_t start_pg, end_pg, speed;
    uint16_t first, last;
    int step, frames;
  } const cases[] = {
      {true, 0, 1, 2, 0, 16000, 640, 26},
      {false, 3, 2, 2, 48000, 32000, -640, 26},
      {true, 1, 2, 3, 16000, 31360, 960, 17},  // stops at the last offset not past page 2
      {false, 1, 0, 5, 16000, 0, -1600, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.up ? "up " : "down ") << int(c.start_pg) << " to "
                                    << int(c.end_pg) << " speed " << int(c.speed));
    STARTS.clear();
    const uint64_t retraces = HOST_RETRACE_COUNT();
    if (c.up) {
      display_->scrollUp(c.start_pg, c.end_pg, c.speed);
    } else {
      display_->scrollDown(c.start_pg, c.end_pg, c.speed);
    }
    std::vector<uint16_t> expected;
    for (int i = 0; i < c.frames; ++i)
      expected.push_back(static_cast<uint16_t>(c.first + i * c.step));
    EXPECT_EQ(expected.back(), c.last);
    EXPECT_EQ(STARTS, expected);
    // One retrace for each offset shown and none besides, so the scroll's duration is set by its
    // frame count.
    EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + static_cast<uint64_t>(c.frames));
  }
}

TEST_F(VgaTest, ScrollDownShowsItsEndOnceMore) {
  // Already at the end: the loop shows nothing and the final show is the start itself.
  display_->scrollDown(2, 2, 1);
  EXPECT_EQ(STARTS, std::vector<uint16_t>{32000});
}

TEST_F(VgaTest, ClsFillsOnlyItsPage) {
  std::memset(HOST_VRAM(), 0x33, HOST_VRAM_SIZE);
  display_->cls(5, 2);
  const uint8_t* vram = HOST_VRAM();
  for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) {
    // A page is 64000 bytes, four times its distance in start units, so page 2 covers 128000 to
    // 191999. Checking all of memory catches a fill that spills over either edge.
    ASSERT_EQ(vram[i], i >= 128000 && i < 192000 ? 5 : 0x33) << "index " << i;
  }
}

TEST_F(VgaTest, CopyPageCopiesOnlyOntoItsDestination) {
  // The line term i / 320 is essential: i * 13 alone repeats every 256 bytes, and 64000 is a
  // multiple of 256, so all pages would look alike. With it, byte 0 is 0 and byte 128000 is 400
  // mod 256 = 144.
  auto pattern = [](uint32_t i) { return static_cast<uint8_t>(i * 13 + i / 320); };
  uint8_t* vram = HOST_VRAM();
  for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) vram[i] = pattern(i);
  display_->copyPage(2, 0);
  for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) {
    ASSERT_EQ(vram[i], pattern(i < 64000 ? i + 128000 : i)) << "index " << i;
  }
}

TEST_F(VgaTest, PaletteLoadsAreImmediate) {
  PatternPalette();
  const std::vector<uint8_t> palette = Palette();
  const uint64_t retraces = HOST_RETRACE_COUNT();
  display_->setPalette();
  EXPECT_EQ(Dac(), palette);
  display_->blankPalette();
  EXPECT_EQ(Dac(), std::vector<uint8_t>(768, 0));
  EXPECT_EQ(Palette(), palette);
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces);

  std::vector<uint8_t> dac(768);
  // A falling ramp unlike PALETTE's pattern (63 against 0 in the first byte), so the comparison
  // passes only if getPalette really read the display.
  for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(63 - i % 64);
  HOST_SET_DAC(dac.data());
  display_->getPalette();
  EXPECT_EQ(Palette(), dac);
}

TEST_F(VgaTest, FadesBringPaletteUpAndDownInSixtyFourFrames) {
  PatternPalette();
  const std::vector<uint8_t> palette = Palette();
  // Starts from black, so the colours found after fadeUp must have come from the fade.
  display_->blankPalette();
  uint64_t retraces = HOST_RETRACE_COUNT();
  display_->fadeUp();
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + 64);
  EXPECT_EQ(Dac(), palette);
  retraces = HOST_RETRACE_COUNT();
  display_->fadeDown();
  EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + 64);
  EXPECT_EQ(Dac(), std::vector<uint8_t>(768, 0));
  EXPECT_EQ(Palette(), palette);
}

TEST_F(VgaTest, CycleRotatesTheRangeEverySpeedPlusOneFrames) {
  PatternPalette();
  const std::vector<uint8_t> original = Palette();
  // The end is exclusive: entries 160 to 175 rotate. sx3 and ex3 are byte offsets of the first and
  // last rotated entries, 160 * 3 = 480 and 175 * 3 = 525.
  display_->add_cycle(160, 176, 3);
  EXPECT_EQ(CUR_CYCLE.start, 160);
  EXPECT_EQ(CUR_CYCLE.end, 176);
  EXPECT_EQ(CUR_CYCLE.sx3, 480);
  EXPECT_EQ(CUR_CYCLE.ex3, 525);
  EXPECT_EQ(CUR_CYCLE.speed, 3);
  EXPECT_EQ(CUR_CYCLE.cycles, 3);
  EXPECT_EQ(display_->cycling, 0);
  display_->start_cycling();
  // Blacked out so that a load made by one of the first three cycle calls would show; only the
  // fourth may rotate and load.
  display_->blankPalette();

  for (int i = 0; i < 3; ++i) display_->cycle();
  EXPECT_EQ(Palette(), original);
  EXPECT_EQ(Dac(), std::vector<uint8_t>(768, 0)) << "no load before the step";
  display_->cycle();

  std::vector<uint8_t> rotated = original;
  for (int e = 160; e < 176; ++e) {
    // Each entry takes the colour below it, and the first takes the last one's.
    const int from = e == 160 ? 175 : e - 1;
    for (int k = 0; k < 3; ++k) rotated[3 * e + k] = original[3 * from + k];
  }
  EXPECT_EQ(Palette(), rotated);  // 160 = old 175, 161 = old 160, 175 = old 174, 176 unchanged
  EXPECT_EQ(Dac(), rotated);

  for (int i = 0; i < 3; ++i) display_->cycle();
  EXPECT_EQ(Palette(), rotated);
  display_->cycle();
  EXPECT_NE(Palette(), rotated);

  display_->stop_cycling();
  EXPECT_EQ(display_->cycling, 0);
  EXPECT_EQ(Palette(), original);
  EXPECT_NE(Dac(), original) << "stop_cycling does not reload the display";
}

TEST_F(VgaTest, CycleWithSpeedZeroStepsEveryFrameAndNothingWhenOff) {
  PatternPalette();
  const std::vector<uint8_t> original = Palette();
  // Covers entries 10 and 11 only, bytes 30 to 35 of PALETTE, so one step is a plain swap.
  display_->add_cycle(10, 12, 0);
  display_->cycle();  // cycling is off
  EXPECT_EQ(Palette(), original);
  display_->start_cycling();
  display_->cycle();
  EXPECT_EQ(std::memcmp(PALETTE + 30, original.data() + 33, 3), 0);
  EXPECT_EQ(std::memcmp(PALETTE + 33, original.data() + 30, 3), 0);
  display_->cycle();
  EXPECT_EQ(Palette(), original);  // a two-entry range is back after two steps
}

TEST_F(VgaTest, SecondStartKeepsThePaletteSavedFirst) {
  PatternPalette();
  const std::vector<uint8_t> first = Palette();
  display_->start_cycling();
  // 63 - x never equals x for a whole number, so this surely changes the entry. If the second
  // start_cycling saved again, the stop would bring back this altered value.
  PALETTE[0] = 63 - PALETTE[0];
  display_->start_cycling();
  display_->stop_cycling();
  EXPECT_EQ(Palette(), first);
  PALETTE[0] = 63 - PALETTE[0];
  display_->stop_cycling();  // already off: PALETTE stays
  EXPECT_NE(Palette(), first);
}

TEST_F(VgaTest, TerminatePrintsTheLineAndExitsWithZero) {
  // The death test runs the statement in a child process and matches only its stderr, so stdout is
  // pointed there first to make the printed line visible.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        display_->terminate("So long!");
      },
      ::testing::ExitedWithCode(0), "So long!\n");
  // Destroying the display ends the process too, so it is done in a child.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        display_->~VGADisplay();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
