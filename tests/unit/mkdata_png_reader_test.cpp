// mkdata_png_reader_test.cpp -- the PNG reader: palette indices and colours, and the files it
// refuses. Owns the temporary folders it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mkdata_fixture.h"
#include "png_reader.h"
#include "temp_dir.h"

namespace {

TEST(MkdataPng, ReadsPaletteIndicesAndColours) {
  TempDir dir;
  // A 4-bit PNG of three colours (the palette has only three entries), with a tRNS chunk that
  // changes nothing, and a 5-pixel row that does not fill its last byte.
  const std::vector<uint8_t> palette = {255, 128, 3, 0, 0, 0, 4, 8, 252};
  WRITE_BYTES(dir.file("p4.png"),
              PALETTE_PNG(5, 2, 4, 3, {0, 1, 2, 2, 0, 2, 2, 1, 0, 1}, palette, true));
  const IndexedPicture p = READ_INDEXED_PNG(dir.file("p4.png"));
  EXPECT_EQ(p.image.width, 5);
  EXPECT_EQ(p.image.height, 2);
  EXPECT_EQ(p.image.pixels, (std::vector<uint8_t>{0, 1, 2, 2, 0, 2, 2, 1, 0, 1}));
  EXPECT_EQ(std::vector<uint8_t>(p.palette.begin(), p.palette.begin() + 9),
            (std::vector<uint8_t>{63, 32, 0, 0, 0, 0, 1, 2, 63}));
  EXPECT_TRUE(
      std::all_of(p.palette.begin() + 9, p.palette.end(), [](uint8_t v) { return v == 0; }));

  // 8 bits per pixel, all 256 entries.
  std::vector<uint8_t> full(768), pixels;
  for (int i = 0; i < 768; ++i) full[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i) pixels.push_back(static_cast<uint8_t>(255 - i));
  WRITE_BYTES(dir.file("p8.png"), PALETTE_PNG(16, 16, 8, 3, pixels, full));
  const IndexedPicture q = READ_INDEXED_PNG(dir.file("p8.png"));
  EXPECT_EQ(q.image.pixels, pixels);
  EXPECT_EQ(q.palette[767], 255 >> 2);
}

TEST(MkdataPng, RefusesOtherFiles) {
  TempDir dir;
  WRITE_BYTES(dir.file("rgb.png"), PALETTE_PNG(1, 1, 8, 2, {1, 2, 3}, {}));
  WRITE_BYTES(dir.file("grey.png"), PALETTE_PNG(1, 1, 8, 0, {1}, {}));
  std::vector<uint8_t> cut = PALETTE_PNG(8, 8, 8, 3, std::vector<uint8_t>(64, 0), {1, 2, 3});
  cut.resize(cut.size() - 20);
  WRITE_BYTES(dir.file("cut.png"), cut);
  WRITE_TEXT(dir.file("text.png"), "not a picture at all");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"rgb.png", "the PNG is RGB; pictures must be palette (indexed-colour) PNGs"},
      {"grey.png", "the PNG is greyscale; pictures must be palette"},
      {"cut.png", "damaged PNG file"},
      {"text.png", "not a PNG file"},
      {"missing.png", "cannot open"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    // The init-capture names the binding again: clang 14 cannot capture a structured binding.
    const std::string got = ERROR_OF([&, &file = file] { READ_INDEXED_PNG(dir.file(file)); });
    EXPECT_NE(got.find(message), std::string::npos) << got;
    EXPECT_NE(got.find(file), std::string::npos) << got;
  }
}

}  // namespace
