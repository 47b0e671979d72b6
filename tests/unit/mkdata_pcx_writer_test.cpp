// mkdata_pcx_writer_test.cpp -- the PCX encoder: its run-length rows, header, marker and palette,
// ImageMagick and the game's decoder reading our pictures, and the decoder on ImageMagick's own.
// Owns the temporary folders it makes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "container_writer.h"
#include "mkdata_fixture.h"
#include "pcx_writer.h"
#include "temp_dir.h"

namespace {

// A width x height image whose pixels come from f(x, y).
IndexedImage IMAGE_OF(int width, int height, const std::function<uint8_t(int, int)>& f) {
  IndexedImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.pixels.push_back(f(x, y));
  return image;
}

// A palette whose every entry differs: entry i is (i & 63, (i >> 2) & 63, 63 - (i & 63)).
GamePalette TEST_PALETTE() {
  GamePalette p;
  for (int i = 0; i < 256; ++i) {
    p[3 * i] = static_cast<uint8_t>(i & 63);
    p[3 * i + 1] = static_cast<uint8_t>((i >> 2) & 63);
    p[3 * i + 2] = static_cast<uint8_t>(63 - (i & 63));
  }
  return p;
}

// The run-length data of a PCX element: after the header, before marker and palette.
std::vector<uint8_t> PCX_DATA(const std::vector<uint8_t>& pcx) {
  return std::vector<uint8_t>(pcx.begin() + 128, pcx.end() - 769);
}

uint16_t LE16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(MkdataPcx, RowsAreCodedAsTheDecoderReadsThem) {
  struct Case {
    const char* what;
    IndexedImage image;
    uint16_t bytes_per_line;
    std::vector<uint8_t> data;
  };
  const std::vector<Case> cases = {
      {"a run of 64 is 63 + 1", IMAGE(64, 1, std::vector<uint8_t>(64, 5)), 64, {0xFF, 5, 5}},
      {"a run of 126 is 63 + 63",
       IMAGE(126, 1, std::vector<uint8_t>(126, 5)),
       126,
       {0xFF, 5, 0xFF, 5}},
      {"a single 200 is C1 C8, then the pad pixel", IMAGE(1, 1, {200}), 2, {0xC1, 0xC8, 0}},
      {"single values below 192 stand alone",
       IMAGE(4, 1, {1, 191, 192, 0}),
       4,
       {1, 191, 0xC1, 192, 0}},
      {"no run crosses a row end", IMAGE(2, 2, {7, 7, 7, 7}), 2, {0xC2, 7, 0xC2, 7}},
      {"an odd width is padded with 0, which may join a run of 0",
       IMAGE(3, 2, {1, 2, 3, 4, 0, 0}),
       4,
       {1, 2, 3, 0, 4, 0xC3, 0}},
      {"the pad pixel never joins the row's last colour", IMAGE(3, 1, {9, 9, 9}), 4, {0xC3, 9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> pcx = WRITE_PCX("p", {c.image, {}});
    EXPECT_EQ(LE16(pcx, 66), c.bytes_per_line);
    EXPECT_EQ(PCX_DATA(pcx), c.data);
  }
}

TEST(MkdataPcx, HeaderMarkerAndPalette) {
  IndexedPicture picture{IMAGE(3, 2, {1, 2, 3, 4, 5, 6}), {}};
  picture.palette[0] = 63, picture.palette[1] = 32, picture.palette[2] = 0;
  picture.palette[765] = 1;
  const std::vector<uint8_t> pcx = WRITE_PCX("p", picture);
  ASSERT_EQ(pcx.size(), 128 + 8 + 1 + 768);
  EXPECT_EQ(pcx[0], 10);  // manufacturer
  EXPECT_EQ(pcx[1], 5);   // version
  EXPECT_EQ(pcx[2], 1);   // run-length encoding
  EXPECT_EQ(pcx[3], 8);   // bits per pixel
  EXPECT_EQ(LE16(pcx, 4), 0);
  EXPECT_EQ(LE16(pcx, 6), 0);
  EXPECT_EQ(LE16(pcx, 8), 2);   // xmax
  EXPECT_EQ(LE16(pcx, 10), 1);  // ymax
  EXPECT_EQ(pcx[65], 1);        // planes
  EXPECT_EQ(LE16(pcx, 66), 4);  // bytes per line
  EXPECT_EQ(LE16(pcx, 68), 1);  // palette type
  EXPECT_EQ(pcx[pcx.size() - 769], 12);
  // 6-bit values widened with their top bits repeated; >> 2 gives them back.
  EXPECT_EQ(pcx[pcx.size() - 768], 255);
  EXPECT_EQ(pcx[pcx.size() - 767], 130);
  EXPECT_EQ(pcx[pcx.size() - 766], 0);
  EXPECT_EQ(pcx[pcx.size() - 3], 4);
}

TEST(MkdataPcx, ImageMagickReadsOurPicturesInTheirColours) {
  TempDir dir;
  const GamePalette palette = TEST_PALETTE();
  const IndexedImage image =
      IMAGE_OF(37, 23, [](int x, int y) { return static_cast<uint8_t>(x < 20 ? 200 : x * 7 + y); });
  WRITE_BYTES(dir.file("ours.pcx"), WRITE_PCX("ours.pcx", {image, palette}));
  ASSERT_EQ(RUN("convert " + dir.file("ours.pcx") + " -depth 8 rgb:" + dir.file("ours.rgb")), 0);
  const std::vector<uint8_t> rgb = READ_BYTES(dir.file("ours.rgb"));
  ASSERT_EQ(rgb.size(), 3u * 37 * 23);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t colour = PALETTE_ARGB(palette, image.pixels[i]);
    ASSERT_EQ(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2], colour & 0xFFFFFF)
        << "pixel " << i;
  }
}

TEST_F(MkdataRoundTrip, ShowpicDrawsOurPictures) {
  const GamePalette palette = TEST_PALETTE();
  auto not_bg = [](int v) { return static_cast<uint8_t>(v % 256 == BG ? 1 : v); };
  const std::vector<IndexedPicture> pictures = {
      // Odd width, runs longer than 63, values of 192 and more, transparent 0 among them.
      {IMAGE_OF(37, 23,
                [&](int x, int y) {
                  return not_bg(y < 3 ? 250 : (x * 31 + y * 7) % 3 ? 0 : x * 9 + y);
                }),
       palette},
      // The whole page: rows of 320 of one value split into runs of 63.
      {IMAGE_OF(320, 200, [&](int x, int y) { return not_bg(y < 100 ? y + 1 : x); }), palette},
  };
  for (size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectShowpicDraws(WRITE_PCX("p", pictures[i]), pictures[i], static_cast<int>(i) + 1);
  }

  // Through the container, read whole as the picture objects read it.
  TempDir dir;
  container_writer c;
  c.add("title.pcx", WRITE_PCX("title.pcx", pictures[0]));
  c.write(dir.file("data.znd"));
  ASSERT_EQ(STARTRESOURCE(dir.file("data.znd").c_str()), 0);
  uint32_t loaded = 0;
  uint8_t* element = LOADONESHOT("title.pcx", &loaded);
  ASSERT_NE(element, nullptr);
  const std::vector<uint8_t> bytes(element, element + loaded);
  FREEONESHOT(element);
  ExpectShowpicDraws(bytes, pictures[0], 0);
}

TEST_F(MkdataRoundTrip, ShowpicAgreesWithImageMagickOnItsOwnPcx) {
  TempDir dir;
  const std::string pcx = dir.file("im.pcx"), rgb = dir.file("im.rgb");
  ASSERT_EQ(RUN("convert -size 64x48 plasma:fractal -colors 200 -type Palette -compress RLE " +
                pcx + " && convert " + pcx + " -depth 8 rgb:" + rgb),
            0)
      << "ImageMagick's convert is needed";
  const std::vector<uint8_t> element = READ_BYTES(pcx);
  ASSERT_GT(element.size(), 128u + 768u);
  ASSERT_EQ(element[2], 1);   // run-length encoded
  ASSERT_EQ(element[3], 8);   // 8 bits per pixel
  ASSERT_EQ(element[65], 1);  // one plane
  ASSERT_EQ(LE16(element, 8) - LE16(element, 4) + 1, 64);
  ASSERT_EQ(LE16(element, 10) - LE16(element, 6) + 1, 48);

  constexpr uint8_t UNUSED = 0xFE;  // above the 200 colours: never a pixel of this picture
  std::memset(HOST_VRAM(), UNUSED, 64000);
  SHOWPIC(0, element.data(), static_cast<unsigned>(element.size()));
  const std::vector<uint8_t> expected = READ_BYTES(rgb);
  ASSERT_EQ(expected.size(), 3u * 64 * 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t drawn = static_cast<uint8_t>(READPIXELX(static_cast<int16_t>(x), y, 0));
      const uint8_t index = drawn == UNUSED ? 0 : drawn;  // 0 is never written
      for (int k = 0; k < 3; ++k) {
        const int v6 = PALETTE[index * 3 + k];
        const int v8 = v6 << 2 | v6 >> 4;
        ASSERT_NEAR(v8, expected[3 * (y * 64 + x) + k], 3) << "pixel " << x << ", " << y;
      }
    }
  }
}

}  // namespace
