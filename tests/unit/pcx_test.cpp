// pcx_test.cpp -- the picture decoder: runs and literals, transparency of 0, spills, palette,
// header fields, pages and elements cut short. Owns nothing; builds its pictures in memory.
#include "pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host.h"
#include "vga.h"

namespace {

constexpr uint8_t BG = 0xEE;

// A picture element: header fields, raw run-length data and (optionally) the trailing palette.
struct Picture {
  int16_t xmin = 0, ymin = 0, xmax = 319, ymax = 0;
  int16_t bytes_per_line = 320;
  std::vector<uint8_t> data;
  bool with_palette = true;
  std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out(128, 0);
    auto put16 = [&](int at, int16_t v) {
      out[at] = static_cast<uint8_t>(v & 0xFF);
      out[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
    };
    out[0] = 10;  // manufacturer, version, encoding, bits per pixel as a real file has them
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    put16(4, xmin);
    put16(6, ymin);
    put16(8, xmax);
    put16(10, ymax);
    out[65] = 1;
    put16(66, bytes_per_line);
    // Appended through back_inserter: gcc 12 at -O3 takes an insert at the end of this short
    // vector for a write past its bounds (a false -Warray-bounds).
    std::copy(data.begin(), data.end(), std::back_inserter(out));
    if (with_palette) {
      out.push_back(12);
      std::copy(palette.begin(), palette.end(), std::back_inserter(out));
    }
    return out;
  }
};

// Run-length codes rows of pixels (each row coded on its own, runs of at most 63).
std::vector<uint8_t> Encode(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size();) {
      size_t n = 1;
      while (i + n < row.size() && n < 63 && row[i + n] == row[i]) ++n;
      if (n > 1 || row[i] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
      out.push_back(row[i]);
      i += n;
    }
  }
  return out;
}

// Linear index of pixel (x, y) of page: pages are 200 rows of 320 pixels, back to back.
uint32_t Px(int page, int x, int y) { return static_cast<uint32_t>((page * 200 + y) * 320 + x); }

// Each case: pixels per row, rows, the data, and the pixels of page 0 it must set (x, y, colour).
struct RowCase {
  const char* what;
  int16_t bytes_per_line;
  int16_t rows;
  std::vector<uint8_t> data;
  std::vector<std::vector<int>> pixels;
};

class PcxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HOST_GRAPHICS_MODE();
    std::memset(HOST_VRAM(), BG, HOST_VRAM_SIZE);
    for (int i = 0; i < 768; ++i) PALETTE[i] = static_cast<uint8_t>(i % 61);
    vram_before_.assign(HOST_VRAM(), HOST_VRAM() + HOST_VRAM_SIZE);
    palette_before_.assign(PALETTE, PALETTE + 768);
  }

  static void Show(int page, const Picture& picture) {
    std::vector<uint8_t> element = picture.bytes();
    SHOWPIC(page, element.data(), static_cast<unsigned int>(element.size()));
  }

  // Video memory is as before the picture except exactly at the given linear indices.
  ::testing::AssertionResult OnlyChanged(const std::map<uint32_t, uint8_t>& changes) const {
    const uint8_t* vram = HOST_VRAM();
    std::string errors;
    int count = 0;
    for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) {
      const auto it = changes.find(i);
      const uint8_t want = it == changes.end() ? vram_before_[i] : it->second;
      if (vram[i] != want && ++count <= 8) {
        errors += " [" + std::to_string(i) + "] page " + std::to_string(i / 64000) + " (" +
                  std::to_string(i % 320) + "," + std::to_string(i % 64000 / 320) +
                  ") = " + std::to_string(vram[i]) + ", want " + std::to_string(want) + ";";
      }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " bytes differ:" << errors;
  }

  bool PaletteKept() const { return std::memcmp(PALETTE, palette_before_.data(), 768) == 0; }

  // Shows one row case on page 0 of a fresh memory and checks it set exactly its pixels.
  void ShowRowCase(const RowCase& c, bool with_palette);

  std::vector<uint8_t> vram_before_;
  std::vector<uint8_t> palette_before_;
};

void PcxTest::ShowRowCase(const RowCase& c, bool with_palette) {
  SCOPED_TRACE(c.what);
  SetUp();
  Picture picture;
  picture.bytes_per_line = c.bytes_per_line;
  picture.ymax = static_cast<int16_t>(c.rows - 1);
  picture.data = c.data;
  picture.with_palette = with_palette;
  Show(0, picture);
  std::map<uint32_t, uint8_t> want;
  for (const auto& p : c.pixels) want[Px(0, p[0], p[1])] = static_cast<uint8_t>(p[2]);
  EXPECT_TRUE(OnlyChanged(want));
}

TEST_F(PcxTest, RunsLiteralsAndTransparentZero) {
  const std::vector<RowCase> cases = {
      {"C5 07 is five pixels of colour 7",
       5,
       1,
       {0xC5, 0x07},
       {{0, 0, 7}, {1, 0, 7}, {2, 0, 7}, {3, 0, 7}, {4, 0, 7}}},
      {"literals below C0 are single pixels",
       3,
       1,
       {0x01, 0xBF, 0x3F},
       {{0, 0, 1}, {1, 0, 0xBF}, {2, 0, 0x3F}}},
      {"a colour of C0 and above needs a run of one",
       2,
       1,
       {0xC1, 0xC5, 0xC1, 0xFF},
       {{0, 0, 0xC5}, {1, 0, 0xFF}}},
      {"C0 paints nothing and consumes its byte", 1, 1, {0xC0, 0x09, 0x04}, {{0, 0, 4}}},
      {"literal 0 and a run of 0 keep the page",
       6,
       1,
       {0x00, 0x02, 0xC3, 0x00, 0x03},
       {{1, 0, 2}, {5, 0, 3}}},
      {"a run is finished past the row's end",
       3,
       2,
       {0xC5, 0x07, 0x08, 0x09, 0x0A},
       {{0, 0, 7}, {1, 0, 7}, {2, 0, 7}, {3, 0, 7}, {4, 0, 7}, {0, 1, 8}, {1, 1, 9}, {2, 1, 10}}},
      {"the read position carries on across rows",
       2,
       3,
       {0xC2, 0x01, 0x02, 0xC1, 0x03, 0xC0, 0x05, 0x00, 0x04},
       {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}, {1, 2, 4}}},
      {"a row of 0 pixels still reads one code",
       0,
       2,
       {0x06, 0xC2, 0x07},
       {{0, 0, 6}, {0, 1, 7}, {1, 1, 7}}},
  };
  for (const RowCase& c : cases) ShowRowCase(c, true);
}

TEST_F(PcxTest, PictureOverAnotherShowsItWhereZero) {
  Picture first;
  first.bytes_per_line = 4;
  first.data = {0xC4, 0x01};
  Show(0, first);
  Picture second = first;
  second.data = {0x00, 0x02, 0xC2, 0x00};
  Show(0, second);
  EXPECT_TRUE(
      OnlyChanged({{Px(0, 0, 0), 1}, {Px(0, 1, 0), 2}, {Px(0, 2, 0), 1}, {Px(0, 3, 0), 1}}));
}

TEST_F(PcxTest, SurplusOfAFullWidthRowLandsAtTheNextRowStart) {
  // Row 0: 315 pixels of 5, then a run of 7 that ends 2 pixels past x = 319.
  // Row 1: a 0 (keeps the spilled pixel), a 9 (overwrites it), then 318 pixels of 0.
  Picture picture;
  picture.ymax = 1;
  for (int i = 0; i < 5; ++i) picture.data.insert(picture.data.end(), {0xFF, 0x05});
  picture.data.insert(picture.data.end(), {0xC7, 0x05, 0x00, 0x09});
  for (int i = 0; i < 5; ++i) picture.data.insert(picture.data.end(), {0xFF, 0x00});
  picture.data.insert(picture.data.end(), {0xC3, 0x00});
  Show(1, picture);
  std::map<uint32_t, uint8_t> want;
  for (int x = 0; x < 320; ++x) want[Px(1, x, 0)] = 5;
  want[Px(1, 0, 1)] = 5;
  want[Px(1, 1, 1)] = 9;
  EXPECT_TRUE(OnlyChanged(want));
}

TEST_F(PcxTest, PaletteIsTheLastBytesShiftedToSixBits) {
  Picture picture;
  picture.bytes_per_line = 1;
  picture.data = {0x00};
  for (int i = 0; i < 768; ++i) picture.palette[i] = static_cast<uint8_t>(i * 5 + 1);
  picture.palette[15] = 255;
  picture.palette[16] = 128;
  picture.palette[17] = 3;
  Show(0, picture);
  EXPECT_EQ(PALETTE[15], 63);
  EXPECT_EQ(PALETTE[16], 32);
  EXPECT_EQ(PALETTE[17], 0);
  for (int i = 0; i < 768; ++i) {
    ASSERT_EQ(PALETTE[i], picture.palette[i] >> 2) << "palette byte " << i;
  }
}

TEST_F(PcxTest, PaletteNeedsAnElementOfAtLeast768Bytes) {
  // Without its own palette block the last 768 bytes are header and data; 767 bytes are too few.
  Picture picture;
  picture.bytes_per_line = 0;
  picture.data = std::vector<uint8_t>(640, 0x80);
  picture.with_palette = false;
  std::vector<uint8_t> element = picture.bytes();
  SHOWPIC(0, element.data(), 767);
  EXPECT_TRUE(PaletteKept());
  SHOWPIC(0, element.data(), 768);
  EXPECT_EQ(PALETTE[0], 10 >> 2);
  EXPECT_EQ(PALETTE[3], 8 >> 2);
  EXPECT_EQ(PALETTE[767], 0x80 >> 2);
}

TEST_F(PcxTest, HundredRowPictureLeavesTheRestOfThePage) {
  std::vector<std::vector<uint8_t>> rows(100, std::vector<uint8_t>(320));
  std::map<uint32_t, uint8_t> want;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 320; ++x) {
      rows[y][x] = static_cast<uint8_t>(1 + (x / 7 + y) % 250);
      want[Px(2, x, y)] = rows[y][x];
    }
  }
  Picture picture;
  picture.ymin = 0;
  picture.ymax = 99;
  picture.data = Encode(rows);
  Show(2, picture);
  EXPECT_TRUE(OnlyChanged(want));
  EXPECT_EQ(DEPTH, 100);
  EXPECT_EQ(BYTES, 320);
  EXPECT_EQ(WIDTH, 320);
  EXPECT_EQ(HEADER, nullptr);
}

TEST_F(PcxTest, OriginIsThePageCornerWhateverTheHeaderSays) {
  // Signed fields: xmin -3 .. xmax 4 is 8 wide, ymin -2 .. ymax 1 is 4 deep.
  Picture picture;
  picture.xmin = -3;
  picture.xmax = 4;
  picture.ymin = -2;
  picture.ymax = 1;
  picture.bytes_per_line = 1;
  picture.data = {0x01, 0x02, 0x03, 0x04};
  Show(3, picture);
  EXPECT_TRUE(
      OnlyChanged({{Px(3, 0, 0), 1}, {Px(3, 0, 1), 2}, {Px(3, 0, 2), 3}, {Px(3, 0, 3), 4}}));
  EXPECT_EQ(WIDTH, 8);
  EXPECT_EQ(DEPTH, 4);
  EXPECT_EQ(BYTES, 1);
}

TEST_F(PcxTest, DataRunningOutEndThePictureThere) {
  const std::vector<RowCase> cases = {
      {"after a literal", 2, 3, {0x01, 0x02, 0x03}, {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}}},
      {"on a run without its colour", 2, 3, {0x01, 0x02, 0xC4}, {{0, 0, 1}, {1, 0, 2}}},
      {"with no data at all", 2, 3, {}, {}},
  };
  for (const RowCase& c : cases) {
    ShowRowCase(c, false);  // the element ends with the data, short of 768 bytes
    EXPECT_TRUE(PaletteKept());
    EXPECT_EQ(DEPTH, c.rows);
    EXPECT_EQ(HEADER, nullptr);
  }
}

TEST_F(PcxTest, ElementShorterThanTheHeaderDrawsNothing) {
  WIDTH = 11;
  DEPTH = 22;
  BYTES = 33;
  std::vector<uint8_t> element(127, 0xC5);  // would paint if taken as data
  for (unsigned int size : {0u, 1u, 127u}) {
    SCOPED_TRACE(size);
    SHOWPIC(0, element.data(), size);
    EXPECT_TRUE(OnlyChanged({}));
    EXPECT_TRUE(PaletteKept());
    EXPECT_EQ(WIDTH, 11);
    EXPECT_EQ(DEPTH, 22);
    EXPECT_EQ(BYTES, 33);
  }
}

}  // namespace
