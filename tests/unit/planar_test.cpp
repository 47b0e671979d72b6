// planar_test.cpp -- the drawing primitives: edge masks, address columns, wraps, cels and text.
// Owns nothing; each test fills video memory with a background byte and checks every byte after.
#include "planar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "headless.h"
#include "host.h"

namespace {

constexpr uint8_t BG = 0xEE;
constexpr uint32_t MASK = HOST_VRAM_SIZE - 1;

// Linear index of plane p of address a (a taken modulo 65,536).
uint32_t at(uint32_t address, uint32_t plane) { return (4 * (address & 0xFFFF) + plane) & MASK; }

struct Span {
  uint32_t start, count;  // linear indices start .. start + count - 1 (wrapping)
};

class PlanarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(HOST_VRAM(), BG, HOST_VRAM_SIZE);
    SETBIOS8X8FONT();
    snapshot();
  }
  void TearDown() override { HEADLESS_SET_RETRACE_HOOK(nullptr); }

  void snapshot() { before_.assign(HOST_VRAM(), HOST_VRAM() + HOST_VRAM_SIZE); }

  // Every byte of video memory is as at the last snapshot, except the given ones.
  ::testing::AssertionResult OnlyChanged(const std::map<uint32_t, uint8_t>& changes) {
    const uint8_t* vram = HOST_VRAM();
    for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) {
      const auto it = changes.find(i);
      const uint8_t want = it == changes.end() ? before_[i] : it->second;
      if (vram[i] != want) {
        return ::testing::AssertionFailure()
               << "index " << i << " (address " << i / 4 << ", plane " << i % 4 << ") holds "
               << int(vram[i]) << ", expected " << int(want);
      }
    }
    return ::testing::AssertionSuccess();
  }

  static std::map<uint32_t, uint8_t> Runs(const std::vector<Span>& runs, uint8_t color) {
    std::map<uint32_t, uint8_t> m;
    for (const Span& r : runs)
      for (uint32_t i = 0; i < r.count; ++i) m[(r.start + i) & MASK] = color;
    return m;
  }

  std::vector<uint8_t> before_;
};

// ---- FILLRECTANGLEX ----

struct FillCase {
  const char* name;
  int16_t sx, sy, ex, ey;
  uint16_t base;
  uint8_t color;
  std::vector<Span> expected;
};

TEST_F(PlanarTest, FillRectangleSetsExactlyItsPixels) {
  const FillCase cases[] = {
      {"whole page 1", 0, 0, 320, 200, 16000, 7, {{64000, 64000}}},
      {"one column, masks 0E and 07 combined", 1, 0, 3, 1, 0, 9, {{1, 2}}},
      {"zero width", 5, 5, 5, 9, 0, 1, {}},
      {"negative height", 0, 9, 10, 5, 0, 1, {}},
      {"both edges partial", 3, 2, 9, 4, 0, 4, {{643, 6}, {963, 6}}},
      {"end x on a column boundary", 2, 0, 8, 1, 0, 5, {{2, 6}}},
      {"single pixel in plane 3", 7, 0, 8, 1, 0, 8, {{7, 1}}},
      {"row runs past address 65535", 0, 0, 40, 1, 65530, 6, {{262120, 24}, {0, 16}}},
      {"rows past the end of memory", 0, 1, 4, 2, 65500, 2, {{at(65580, 0), 4}}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(HOST_VRAM(), BG, HOST_VRAM_SIZE);
    snapshot();
    FILLRECTANGLEX(c.sx, c.sy, c.ex, c.ey, c.base, c.color);
    EXPECT_TRUE(OnlyChanged(Runs(c.expected, c.color)));
  }
}

// ---- WRITEPIXELX / READPIXELX ----

TEST_F(PlanarTest, PixelAddressesUseEightyAddressRowsAndWrap) {
  struct Case {
    int16_t x, y;
    uint16_t base;
    uint32_t index;
  } const cases[] = {
      {0, 250, 0, 64000 + 50 * 320},    // row 250 of page 0 is row 50 of page 1
      {7, 1, 0, at(81, 3)},             // x 7: address 1 of the row, plane 3
      {318, 199, 48000, at(63999, 2)},  // last address of page 3
      {4, 0, 65535, at(0, 0)},          // 65535 + 1 wraps to 0
      {0, 1, 65500, at(65580, 0)},      // a row past the end of memory
  };
  uint8_t color = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y << " base " << c.base);
    snapshot();
    WRITEPIXELX(c.x, c.y, c.base, color);
    EXPECT_TRUE(OnlyChanged({{c.index, color}}));
    EXPECT_EQ(READPIXELX(c.x, c.y, c.base), color);
    ++color;
  }
}

// ---- COPYSYSTEMTOSCREENX / COPYSYSTEMTOSCREENMASKEDX ----

TEST_F(PlanarTest, SystemCopyWritesZerosAndUsesBothWidths) {
  // A 5 x 2 rectangle of a 7-byte-wide source, from (1, 1), into a bitmap 8 pixels wide
  // (2 addresses per row) at 48004, shifted right by 1 pixel: how cached cels are stored.
  const uint8_t src[21] = {90, 90, 90, 90, 90, 90, 90,  //
                           90, 1,  0,  3,  4,  0,  90,  //
                           90, 5,  6,  0,  7,  8,  90};
  COPYSYSTEMTOSCREENX(1, 1, 6, 3, 1, 0, src, 48004, 7, 8);
  EXPECT_TRUE(OnlyChanged({{at(48004, 1), 1},
                           {at(48004, 2), 0},
                           {at(48004, 3), 3},
                           {at(48005, 0), 4},
                           {at(48005, 1), 0},
                           {at(48006, 1), 5},
                           {at(48006, 2), 6},
                           {at(48006, 3), 0},
                           {at(48007, 0), 7},
                           {at(48007, 1), 8}}));
}

TEST_F(PlanarTest, SystemCopyOfEmptyRectangleDrawsNothing) {
  const uint8_t src[4] = {1, 2, 3, 4};
  COPYSYSTEMTOSCREENX(2, 0, 2, 1, 0, 0, src, 0, 4, 320);
  COPYSYSTEMTOSCREENMASKEDX(0, 1, 4, 0, 0, 0, src, 0, 4, 320);
  EXPECT_TRUE(OnlyChanged({}));
}

TEST_F(PlanarTest, MaskedSystemCopySkipsZerosAndPacksRows) {
  // Rows follow one another w bytes apart whatever src_bitmap_width says; the bytes after the
  // cel are not zero, so reading rows 320 apart would show.
  std::vector<uint8_t> src(1000, 0x55);
  const uint8_t cel[6] = {1, 0, 2, 3, 0, 4};
  std::memcpy(src.data(), cel, sizeof cel);
  COPYSYSTEMTOSCREENMASKEDX(0, 0, 3, 2, 10, 20, src.data(), 0, 320, 320);
  EXPECT_TRUE(OnlyChanged(
      {{20 * 320 + 10, 1}, {20 * 320 + 12, 2}, {21 * 320 + 10, 3}, {21 * 320 + 12, 4}}));
}

TEST_F(PlanarTest, MaskedSystemCopyStartsAtTheGivenCorner) {
  // The first byte is src + 1 x 4 + 1 = 5; the second row follows 2 bytes later.
  const uint8_t src[12] = {0, 0, 0, 0, 0, 11, 12, 13, 14, 0, 0, 0};
  COPYSYSTEMTOSCREENMASKEDX(1, 1, 3, 3, 0, 0, src, 16000, 4, 320);
  EXPECT_TRUE(OnlyChanged({{64000, 11}, {64001, 12}, {64320, 13}, {64321, 14}}));
}

TEST_F(PlanarTest, MaskedSystemCopyWrapsAtTheEndOfMemory) {
  const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 0, 8};
  COPYSYSTEMTOSCREENMASKEDX(0, 0, 8, 1, 2, 0, src, 65535, 8, 320);
  EXPECT_TRUE(OnlyChanged({{262142, 1}, {262143, 2}, {0, 3}, {1, 4}, {2, 5}, {3, 6}, {5, 8}}));
}

// ---- COPYSCREENTOSCREENX ----

TEST_F(PlanarTest, ScreenCopyKeepsPlanesAndIgnoresDestinationAlignment) {
  struct Case {
    int16_t dest_x;
    int16_t lands_at;
  } const cases[] = {{2, 1}, {1, 1}, {5, 5}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dest_start_x " << c.dest_x);
    std::memset(HOST_VRAM(), BG, HOST_VRAM_SIZE);
    uint8_t* page2 = HOST_VRAM() + 128000;
    for (int x = 4; x <= 9; ++x) page2[x] = static_cast<uint8_t>(x == 4 || x == 9 ? 99 : 6 + x);
    snapshot();
    COPYSCREENTOSCREENX(5, 0, 9, 1, c.dest_x, 0, 32000, 0, 320, 320);
    std::map<uint32_t, uint8_t> want;
    for (int i = 0; i < 4; ++i) want[static_cast<uint32_t>(c.lands_at + i)] = 11 + i;
    EXPECT_TRUE(OnlyChanged(want));
  }
}

TEST_F(PlanarTest, ScreenCopyUsesEachBitmapsOwnWidth) {
  // From an 8-pixel-wide bitmap at 48000 (2 addresses per row) to (4, 10) of page 0.
  uint8_t* vram = HOST_VRAM();
  for (uint32_t i = 0; i < 16; ++i) vram[4 * 48000 + i] = static_cast<uint8_t>(i + 1);
  snapshot();
  COPYSCREENTOSCREENX(0, 0, 8, 2, 4, 10, 48000, 0, 8, 320);
  std::map<uint32_t, uint8_t> want;
  for (uint32_t i = 0; i < 8; ++i) {
    want[10 * 320 + 4 + i] = static_cast<uint8_t>(i + 1);
    want[11 * 320 + 4 + i] = static_cast<uint8_t>(i + 9);
  }
  EXPECT_TRUE(OnlyChanged(want));
}

TEST_F(PlanarTest, ScreenCopyWrapsSourceAndDestination) {
  uint8_t* vram = HOST_VRAM();
  for (uint32_t i = 0; i < 8; ++i) vram[at(65535 + i / 4, i % 4)] = static_cast<uint8_t>(i + 1);
  snapshot();
  COPYSCREENTOSCREENX(0, 0, 8, 1, 0, 0, 65535, 16000, 8, 320);
  std::map<uint32_t, uint8_t> want;
  for (uint32_t i = 0; i < 8; ++i) want[64000 + i] = static_cast<uint8_t>(i + 1);
  EXPECT_TRUE(OnlyChanged(want));

  snapshot();
  COPYSCREENTOSCREENX(0, 0, 8, 1, 0, 0, 16000, 65535, 320, 8);
  want.clear();
  for (uint32_t i = 0; i < 8; ++i) want[at(65535 + i / 4, i % 4)] = static_cast<uint8_t>(i + 1);
  EXPECT_TRUE(OnlyChanged(want));
}

TEST_F(PlanarTest, OverlappingScreenCopyGoesColumnByColumnLeftToRight) {
  // Copying columns 0..2 one address to the right: column 0 is carried along the whole row.
  uint8_t* vram = HOST_VRAM();
  for (uint32_t i = 0; i < 16; ++i) vram[i] = static_cast<uint8_t>(i + 1);
  snapshot();
  COPYSCREENTOSCREENX(0, 0, 12, 1, 0, 0, 0, 1, 320, 320);
  std::map<uint32_t, uint8_t> want;
  for (uint32_t i = 4; i < 16; ++i) want[i] = static_cast<uint8_t>(i % 4 + 1);
  EXPECT_TRUE(OnlyChanged(want));
}

// ---- COPYSCREENTOSCREENMASKEDX ----

// A cached cel built by hand: alignment a at its own address, ImageWidth columns per row.
struct CachedCel {
  AlignedMaskedImage aligned[4];
  std::vector<uint8_t> masks[4];
  FastMaskedImage image;
};

TEST_F(PlanarTest, CachedCelUsesTheAlignmentOfItsX) {
  // A 16 x 16 cel with opaque masks: alignment a has (16 + a + 3) / 4 columns, filled with
  // 0xA0 + a in video memory; the draw copies n columns from floor(x / 4) on.
  CachedCel cel;
  uint16_t address = 48000;
  for (int a = 0; a < 4; ++a) {
    const int16_t width = static_cast<int16_t>((16 + a + 3) / 4);
    cel.masks[a].assign(static_cast<size_t>(width) * 16, 0x0F);
    cel.aligned[a] = {width, address, cel.masks[a].data()};
    cel.image.Alignments[a] = &cel.aligned[a];
    std::memset(HOST_VRAM() + 4 * address, 0xA0 + a, 4u * width * 16);
    address = static_cast<uint16_t>(address + width * 16);
  }
  cel.image.wide = cel.image.high = 16;
  struct Case {
    int16_t x, end_x;
    int alignment, columns;
  } const cases[] = {
      {7, 16, 3, 5},  {8, 16, 0, 4}, {9, 16, 1, 5},
      {10, 16, 2, 5}, {8, 8, 0, 2},  // the column count follows src_end_x, not ImageWidth
      {11, 5, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " end_x " << c.end_x);
    std::memset(HOST_VRAM(), BG, 4 * 48000);
    snapshot();
    COPYSCREENTOSCREENMASKEDX(0, 0, c.end_x, 16, c.x, 10, &cel.image, 0, 320);
    std::map<uint32_t, uint8_t> want;
    for (uint32_t y = 10; y < 26; ++y)
      for (int i = 0; i < 4 * c.columns; ++i)
        want[y * 320 + 4 * (c.x / 4) + i] = static_cast<uint8_t>(0xA0 + c.alignment);
    EXPECT_TRUE(OnlyChanged(want));
  }
}

TEST_F(PlanarTest, CachedCelCopiesOnlyTheMaskedPlanes) {
  // A 5 x 2 cel in alignment 1: row 0 pixels 1, 0, 3, 4, 0 stored from plane 1 of 48004, masks
  // 0A, 01; row 1 pixels 2, 2, 2, 2, 2, masks 0E, 03. Unmasked stored planes hold 77.
  CachedCel cel{};
  cel.masks[1] = {0x0A, 0x01, 0x0E, 0x03};
  cel.aligned[1] = {2, 48004, cel.masks[1].data()};
  for (int a = 0; a < 4; ++a) cel.image.Alignments[a] = &cel.aligned[1];
  const uint8_t stored[16] = {77, 1, 77, 3, 4, 77, 77, 77, 77, 2, 2, 2, 2, 2, 77, 77};
  std::memcpy(HOST_VRAM() + 4 * 48004, stored, sizeof stored);
  snapshot();
  COPYSCREENTOSCREENMASKEDX(0, 0, 5, 2, 5, 3, &cel.image, 16000, 320);
  const uint32_t row0 = 64000 + 3 * 320, row1 = row0 + 320;
  EXPECT_TRUE(OnlyChanged({{row0 + 5, 1},
                           {row0 + 7, 3},
                           {row0 + 8, 4},
                           {row1 + 5, 2},
                           {row1 + 6, 2},
                           {row1 + 7, 2},
                           {row1 + 8, 2},
                           {row1 + 9, 2}}));
}

TEST_F(PlanarTest, CachedCelWrapsAtTheEndOfMemory) {
  // An 8 x 1 cel (2 columns) drawn at x 140 of a bitmap at 65500: columns 65535 and 0.
  CachedCel cel{};
  cel.masks[0] = {0x0F, 0x0F};
  cel.aligned[0] = {2, 48000, cel.masks[0].data()};
  cel.image.Alignments[0] = &cel.aligned[0];
  for (uint32_t i = 0; i < 8; ++i) HOST_VRAM()[4 * 48000 + i] = static_cast<uint8_t>(i + 1);
  snapshot();
  COPYSCREENTOSCREENMASKEDX(0, 0, 8, 1, 140, 0, &cel.image, 65500, 320);
  EXPECT_TRUE(OnlyChanged(
      {{262140, 1}, {262141, 2}, {262142, 3}, {262143, 4}, {0, 5}, {1, 6}, {2, 7}, {3, 8}}));
}

TEST_F(PlanarTest, CachedCelOfNoRowsDrawsNothing) {
  CachedCel cel{};
  cel.masks[0] = {0x0F};
  cel.aligned[0] = {1, 48000, cel.masks[0].data()};
  cel.image.Alignments[0] = &cel.aligned[0];
  COPYSCREENTOSCREENMASKEDX(0, 0, 4, 0, 0, 0, &cel.image, 0, 320);
  EXPECT_TRUE(OnlyChanged({}));
}

// ---- GPRINT ----

// The pixels GPRINT should set: the set bits of each glyph, row r in color (+ r when shaded).
std::map<uint32_t, uint8_t> TextPixels(int x, int y, uint16_t base, uint8_t color,
                                       const std::string& text, bool shade) {
  std::map<uint32_t, uint8_t> m;
  const uint8_t* font = HOST_FONT_8X8();
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t ch = static_cast<uint8_t>(text[i]);
    if (ch >= 128) continue;
    for (int r = 0; r < 8; ++r)
      for (int b = 7; b >= 0; --b)
        if (font[8 * ch + r] & (1 << b))
          m[(4u * static_cast<uint16_t>(base + (y + r) * 80) + x + 8 * i + 7 - b) & MASK] =
              static_cast<uint8_t>(color + (shade ? r : 0));
  }
  return m;
}

TEST_F(PlanarTest, TextPaintsOnlyGlyphBitsWithOptionalRamp) {
  ASSERT_GT(TextPixels(0, 0, 0, 1, "A", false).size(), 0u) << "glyph A is blank";
  struct Case {
    int16_t x, y;
    uint16_t base;
    uint8_t color;
    const char* text;
    uint8_t shade;
  } const cases[] = {
      {0, 0, 0, 40, "A", 1},        // rows in 40 .. 47
      {3, 5, 16000, 40, "Hi!", 0},  // flat colour, unaligned x, page 1
      {10, 2, 0, 252, "AB", 1},     // the ramp wraps past 255
      {0, 0, 0, 9,
       "\x80"
       "A\xff"
       "B",
       0},  // codes 128 .. 255 draw nothing but take their 8 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::memset(HOST_VRAM(), BG, HOST_VRAM_SIZE);
    snapshot();
    GPRINT(c.x, c.y, c.base, c.color, c.text, c.shade);
    EXPECT_TRUE(OnlyChanged(TextPixels(c.x, c.y, c.base, c.color, c.text, c.shade != 0)));
  }
}

// ---- SHOWPAGE ----

uint16_t START_AT_RETRACE;
void RecordStart(uint64_t) { START_AT_RETRACE = HOST_GET_START(); }

TEST_F(PlanarTest, ShowPageTakesExactlyOneFrameAndEndsAtTheRetrace) {
  HEADLESS_SET_RETRACE_HOOK(RecordStart);
  for (uint16_t offset : {uint16_t{16000}, uint16_t{80}, uint16_t{0}, uint16_t{65535}}) {
    const uint64_t retraces = HOST_RETRACE_COUNT();
    SHOWPAGE(offset);
    EXPECT_EQ(HOST_RETRACE_COUNT(), retraces + 1);
    EXPECT_EQ(START_AT_RETRACE, offset);
    // Retrace k begins at floor(k / 70 s); the last one begun by now must begin exactly now.
    const uint64_t now = HEADLESS_NOW_NS();
    const uint64_t k = ((now + 1) * 70 - 1) / 1000000000ull;
    EXPECT_EQ(now, k * 1000000000ull / 70) << "not at the start of a retrace";
  }
}

}  // namespace
