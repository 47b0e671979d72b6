// mkdata_fixture.h -- what the data builder's tests share: files read and written whole, the
// message of a thrown error, small images, hand-made PNGs, a shell run, and the fixture of the
// round trips through the game's readers. Owns nothing beyond what each test makes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host.h"
#include "indexed_image.h"
#include "loop.h"
#include "pcx.h"
#include "planar.h"
#include "resource.h"
#include "vga.h"

inline std::vector<uint8_t> READ_BYTES(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// The message of the std::runtime_error that f throws ("" if it throws none).
inline std::string ERROR_OF(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

inline IndexedImage IMAGE(int width, int height, std::vector<uint8_t> pixels) {
  return {width, height, std::move(pixels)};
}

// A palette PNG built by hand, so that its palette, bit depth and chunks are exactly as given.
inline std::vector<uint8_t> PALETTE_PNG(int width, int height, int bit_depth, int colour_type,
                                        const std::vector<uint8_t>& pixels,
                                        const std::vector<uint8_t>& palette,
                                        bool with_trns = false) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(data.size() >> s));
    const size_t at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0, png.data() + at, static_cast<uInt>(4 + data.size()));
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(crc >> s));
  };
  std::vector<uint8_t> ihdr;
  for (uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
  ihdr.insert(ihdr.end(),
              {static_cast<uint8_t>(bit_depth), static_cast<uint8_t>(colour_type), 0, 0, 0});
  chunk("IHDR", ihdr);
  if (!palette.empty()) chunk("PLTE", palette);
  if (with_trns) chunk("tRNS", {0});
  // Rows packed at the bit depth, leftmost pixel in the high bits, each behind filter byte 0.
  const int samples = colour_type == 2 ? 3 : 1;
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    int bits = 0, acc = 0;
    for (int x = 0; x < width * samples; ++x) {
      acc = acc << bit_depth | pixels[static_cast<size_t>(y) * width * samples + x];
      bits += bit_depth;
      if (bits == 8) raw.push_back(static_cast<uint8_t>(acc)), bits = 0, acc = 0;
    }
    if (bits) raw.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

inline void WRITE_BYTES(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; its exit status.
inline int RUN(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- Round trips through the game's readers ----

class MkdataRoundTrip : public ::testing::Test {
 protected:
  static constexpr uint8_t BG = 0xEE;  // a page colour no test picture uses

  void TearDown() override {
    table.free_loops();
    CLOSEWORX();
  }

  // Clears a page to BG, draws the element on it, and checks it against the picture.
  void ExpectShowpicDraws(const std::vector<uint8_t>& element, const IndexedPicture& picture,
                          int page) {
    std::memset(HOST_VRAM() + 64000 * page, BG, 64000);
    std::memset(PALETTE, 0xFF, sizeof PALETTE);
    SHOWPIC(page, element.data(), static_cast<unsigned>(element.size()));
    const IndexedImage& image = picture.image;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x < image.width && y < image.height;
        const uint8_t source = inside ? image.pixels[static_cast<size_t>(y) * image.width + x] : 0;
        ASSERT_EQ(READPIXELX(static_cast<int16_t>(x), static_cast<int16_t>(page * 200 + y), 0),
                  source ? source : BG)
            << "pixel " << x << ", " << y;
      }
    }
    EXPECT_EQ(0, std::memcmp(PALETTE, picture.palette.data(), 768));
  }

  preloads table;
};
