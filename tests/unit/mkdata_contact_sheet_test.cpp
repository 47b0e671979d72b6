// mkdata_contact_sheet_test.cpp -- the contact sheet: cels on a checker, drawn through the
// palette of the first picture or the mode's own. Owns nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "contact_sheet.h"
#include "mkdata_fixture.h"

namespace {

TEST(MkdataSheet, CelsOnACheckerThroughThePaletteOfTheFirstPicture) {
  // A 2 x 1 cel, transparent then index 5: its sheet pixels are a checker block of 3 x 3, then
  // a 3 x 3 block of colour 5.
  auto find_cel = [](const ArgbImage& sheet, uint32_t colour) {
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x)
        if (sheet.pixels[static_cast<size_t>(y) * sheet.width + x] == colour)
          return std::pair{x, y};
    return std::pair{-1, -1};
  };
  auto check = [&](const ArgbImage& sheet, uint32_t colour) {
    const auto [x, y] = find_cel(sheet, colour);
    ASSERT_GE(x, SHEET_CEL_SCALE);
    auto at = [&](int px, int py) {
      return sheet.pixels[static_cast<size_t>(py) * sheet.width + px];
    };
    for (int dy = 0; dy < SHEET_CEL_SCALE; ++dy) {
      for (int dx = 0; dx < SHEET_CEL_SCALE; ++dx) {
        EXPECT_EQ(at(x + dx, y + dy), colour);
        const uint32_t under = at(x - SHEET_CEL_SCALE + dx, y + dy);
        EXPECT_TRUE(under == SHEET_CHECKER_LIGHT || under == SHEET_CHECKER_DARK);
      }
    }
  };
  sheet_contents contents;
  contents.title = "data.znd: 2 elements";
  contents.views.push_back({"RUNR.L", {IMAGE(2, 1, {0, 5})}});
  // No picture: the mode's default palette.
  GamePalette mode_palette;
  HOST_GRAPHICS_MODE();
  HOST_GET_DAC(mode_palette.data());
  check(DRAW_CONTACT_SHEET(contents), PALETTE_ARGB(mode_palette, 5));
  // With pictures, the first one's palette; the picture itself is drawn at 1x through it.
  IndexedPicture first{IMAGE(4, 4, std::vector<uint8_t>(16, 7)), {}};
  first.palette[15] = 63;  // entry 5 pure red
  first.palette[22] = 63;  // entry 7 pure green
  IndexedPicture second{IMAGE(4, 4, std::vector<uint8_t>(16, 5)), {}};
  second.palette[17] = 63;  // entry 5 pure blue here
  contents.pictures = {{"A.PCX", first}, {"B.PCX", second}};
  const ArgbImage sheet = DRAW_CONTACT_SHEET(contents);
  check(sheet, 0xFFFF0000);
  EXPECT_EQ(std::count(sheet.pixels.begin(), sheet.pixels.end(), 0xFFFF0000u), 9);
  EXPECT_EQ(std::count(sheet.pixels.begin(), sheet.pixels.end(), 0xFF00FF00u), 16);
  EXPECT_EQ(std::count(sheet.pixels.begin(), sheet.pixels.end(), 0xFF0000FFu), 16);
}

}  // namespace
