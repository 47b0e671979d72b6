// picture_scaler_test.cpp -- the window's picture scaler: every pixel against the coverage rule
// worked out pixel by pixel, exact copies at whole scales, even runs with one blend between them
// at other scales, no drift on one colour, the pitch and the rectangle's bounds, bad sizes.
#include "picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SW = PictureScaler::SOURCE_W, SH = PictureScaler::SOURCE_H;

std::vector<uint32_t> random_picture() {
  std::mt19937 random(11);
  std::vector<uint32_t> picture(SW * SH);
  for (uint32_t& p : picture) p = 0xFF000000u | (random() & 0xFFFFFFu);
  return picture;
}

// A destination with a margin of canary pixels around the rectangle and `extra` more pixels at
// the end of each row, so that the pitch is never the rectangle's width.
struct Canvas {
  static constexpr int MARGIN = 3;
  static constexpr uint32_t CANARY = 0x5A5A5A5Au;  // never an output pixel (top byte not 0xFF)
  int w, h, pitch;
  std::vector<uint32_t> buffer;

  Canvas(int w, int h, int extra = 0)
      : w(w),
        h(h),
        pitch(w + 2 * MARGIN + extra),
        buffer(static_cast<size_t>(h + 2 * MARGIN) * pitch, CANARY) {}
  uint32_t* origin() { return &buffer[static_cast<size_t>(MARGIN) * pitch + MARGIN]; }
  uint32_t at(int x, int y) const {
    return buffer[static_cast<size_t>(y + MARGIN) * pitch + x + MARGIN];
  }
  // Pixels outside the rectangle that were written.
  int canaries_lost() const {
    int lost = 0;
    for (int y = -MARGIN; y < h + MARGIN; ++y) {
      for (int x = -MARGIN; x < pitch - MARGIN; ++x) {
        const bool inside = x >= 0 && x < w && y >= 0 && y < h;
        if (!inside && at(x, y) != CANARY) ++lost;
      }
    }
    return lost;
  }
};

Canvas scaled(const PictureScaler& scaler, const std::vector<uint32_t>& picture, int extra = 0) {
  Canvas canvas(scaler.width(), scaler.height(), extra);
  scaler.scale(picture.data(), canvas.origin(), static_cast<size_t>(canvas.pitch) * 4);
  return canvas;
}

// ---- The rule, pixel by pixel, in floating point ----

struct AxisSample {
  int first;
  int weight;  // of first + 1, in 1/256
};

AxisSample rule_axis(int i, int source_len, int out_len) {
  if (out_len < source_len) {
    return {static_cast<int>(std::floor((i + 0.5) * source_len / out_len)), 0};
  }
  const double left = static_cast<double>(i) * source_len / out_len;
  const double right = static_cast<double>(i + 1) * source_len / out_len;
  const int first = static_cast<int>(std::floor(left));
  if (right <= first + 1) return {first, 0};
  return {first, static_cast<int>(std::lround(256 * (right - (first + 1)) / (right - left)))};
}

uint32_t mix(uint32_t a, uint32_t b, int weight) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
  }
  return out;
}

// Columns blended first, then rows, as the header says.
uint32_t rule_pixel(const std::vector<uint32_t>& picture, int w, int h, int x, int y) {
  const AxisSample ax = rule_axis(x, SW, w), ay = rule_axis(y, SH, h);
  const int x1 = ax.weight ? ax.first + 1 : ax.first, y1 = ay.weight ? ay.first + 1 : ay.first;
  const auto at = [&](int sx, int sy) { return picture[static_cast<size_t>(sy) * SW + sx]; };
  return mix(mix(at(ax.first, ay.first), at(x1, ay.first), ax.weight),
             mix(at(ax.first, y1), at(x1, y1), ax.weight), ay.weight);
}

struct Size {
  int w, h;
};

void PrintTo(const Size& size, std::ostream* os) { *os << size.w << "x" << size.h; }

std::string size_name(const testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

class PictureScalerSize : public testing::TestWithParam<Size> {};

// Window letterboxes from the smallest window up, whole and not, scales below 2 (consecutive
// blended rows), one axis up and the other down. The scaler is set to another size first, so
// that tables left from it would show.
TEST_P(PictureScalerSize, EveryPixelFollowsTheCoverageRule) {
  const Size size = GetParam();
  const std::vector<uint32_t> picture = random_picture();
  PictureScaler scaler;
  scaler.set_size(1366, 1025);
  scaler.set_size(size.w, size.h);
  const Canvas canvas = scaled(scaler, picture, 5);
  int wrong = 0;
  for (int y = 0; y < size.h; ++y) {
    for (int x = 0; x < size.w; ++x) {
      const uint32_t want = rule_pixel(picture, size.w, size.h, x, y);
      if (canvas.at(x, y) != want && ++wrong <= 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << canvas.at(x, y)
                      << ", not " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(canvas.canaries_lost(), 0);
}

INSTANTIATE_TEST_SUITE_P(PictureScaler, PictureScalerSize,
                         testing::Values(Size{960, 720}, Size{1000, 750}, Size{1366, 1025},
                                         Size{1280, 960}, Size{1440, 1080}, Size{1920, 1440},
                                         Size{480, 360}, Size{330, 210}, Size{320, 240},
                                         Size{640, 400}, Size{300, 225}, Size{160, 120},
                                         Size{319, 199}, Size{1, 1}, Size{7, 4000}),
                         size_name);

TEST(PictureScaler, WholeNumberScalesAreExactCopies) {
  const std::vector<uint32_t> picture = random_picture();
  for (const Size size : {Size{320, 200}, Size{640, 400}, Size{960, 600}, Size{1280, 600}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    PictureScaler scaler;
    scaler.set_size(size.w, size.h);
    const Canvas canvas = scaled(scaler, picture);
    const int fx = size.w / SW, fy = size.h / SH;
    int wrong = 0;
    for (int y = 0; y < size.h; ++y) {
      for (int x = 0; x < size.w; ++x) {
        wrong += canvas.at(x, y) != picture[static_cast<size_t>(y / fy) * SW + x / fx];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// ---- Runs along one axis ----

// Neighbours differ by 0xFF in red, so that no blend of two equals either; green and blue
// number the pixel.
uint32_t stripe_colour(int k) {
  return 0xFF000000u | (k % 2 ? 0xFF0000u : 0u) | static_cast<uint32_t>(k & 0xFF) << 8 |
         static_cast<uint32_t>(k >> 8);
}

// The source pixel whose colour this is, or -1 for a blend.
int stripe_of(uint32_t pixel, int source_len) {
  const int k = static_cast<int>(((pixel >> 8) & 0xFF) | (pixel & 0xFF) << 8);
  return k < source_len && pixel == stripe_colour(k) ? k : -1;
}

// One line of output along an axis of source_len stripes: each stripe one run of exact copies,
// in order, the runs' lengths within one of each other, and between two runs at most one pixel,
// each channel between its neighbours' and within 1 of their blend by coverage.
void expect_even_runs(const std::vector<uint32_t>& line, int source_len) {
  const int out_len = static_cast<int>(line.size());
  const double step = static_cast<double>(source_len) / out_len;  // source pixels per output
  int shortest = out_len, longest = 0, i = 0;
  for (int k = 0; k < source_len; ++k) {
    if (k > 0 && i < out_len && stripe_of(line[i], source_len) == -1) {  // the blend
      const double next_share = ((i + 1) * step - k) / step;
      for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>(stripe_colour(k - 1) >> shift & 0xFF);
        const int b = static_cast<int>(stripe_colour(k) >> shift & 0xFF);
        const int c = static_cast<int>(line[i] >> shift & 0xFF);
        EXPECT_GE(c, std::min(a, b)) << "at " << i;
        EXPECT_LE(c, std::max(a, b)) << "at " << i;
        EXPECT_NEAR(c, a + (b - a) * next_share, 1.0) << "at " << i;
      }
      ++i;
    }
    const int begin = i;
    while (i < out_len && stripe_of(line[i], source_len) == k) ++i;
    ASSERT_GT(i, begin) << "no run of source pixel " << k << " at " << begin;
    shortest = std::min(shortest, i - begin);
    longest = std::max(longest, i - begin);
  }
  EXPECT_EQ(i, out_len);
  EXPECT_LE(longest - shortest, 1);
}

TEST(PictureScaler, NonWholeScalesShowEvenRunsWithOneBlendBetween) {
  std::vector<uint32_t> columns(SW * SH), rows(SW * SH);
  for (int y = 0; y < SH; ++y) {
    for (int x = 0; x < SW; ++x) {
      columns[static_cast<size_t>(y) * SW + x] = stripe_colour(x);
      rows[static_cast<size_t>(y) * SW + x] = stripe_colour(y);
    }
  }
  for (const Size size : {Size{960, 720}, Size{1000, 750}, Size{1366, 1025}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    PictureScaler scaler;
    scaler.set_size(size.w, size.h);
    const Canvas across = scaled(scaler, columns), down = scaled(scaler, rows);
    std::vector<uint32_t> row(static_cast<size_t>(size.w)), column(static_cast<size_t>(size.h));
    for (int x = 0; x < size.w; ++x) row[x] = across.at(x, size.h / 2);
    for (int y = 0; y < size.h; ++y) column[y] = down.at(size.w / 2, y);
    expect_even_runs(row, SW);
    expect_even_runs(column, SH);
  }
}

// Up to the largest window, and colours whose channels round differently if the weights of a
// blend do not add up.
TEST(PictureScaler, OneColourStaysThatColourEverywhere) {
  struct Case {
    uint32_t colour;
    Size size;
  };
  for (const Case c : {Case{0xFF010203u, {1000, 750}}, Case{0xFF7F80FEu, {1000, 750}},
                       Case{0xFF7F80FEu, {333, 201}}, Case{0xFFFFFFFFu, {333, 201}},
                       Case{0xFFFFFFFFu, {7680, 4320}}}) {
    SCOPED_TRACE(std::to_string(c.size.w) + "x" + std::to_string(c.size.h));
    const std::vector<uint32_t> picture(SW * SH, c.colour);
    PictureScaler scaler;
    scaler.set_size(c.size.w, c.size.h);
    const Canvas canvas = scaled(scaler, picture);
    int wrong = 0;
    for (int y = 0; y < c.size.h; ++y) {
      for (int x = 0; x < c.size.w; ++x) wrong += canvas.at(x, y) != c.colour;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(canvas.canaries_lost(), 0);
  }
}

// A wide pitch gives the same rectangle as a tight one, and the bytes between its rows stay.
TEST(PictureScaler, PitchIsHonoured) {
  const std::vector<uint32_t> picture = random_picture();
  PictureScaler scaler;
  scaler.set_size(1000, 750);
  std::vector<uint32_t> tight(1000 * 750);
  scaler.scale(picture.data(), tight.data(), 1000 * 4);
  const Canvas wide = scaled(scaler, picture, 123);
  int wrong = 0;
  for (int y = 0; y < 750; ++y) {
    for (int x = 0; x < 1000; ++x) wrong += wide.at(x, y) != tight[y * 1000 + x];
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(wide.canaries_lost(), 0);
}

// Below the picture's size each axis takes the pixel under the output pixel's centre.
TEST(PictureScaler, DownscaledSizesSampleCentres) {
  const std::vector<uint32_t> picture = random_picture();
  const auto at = [&](int sx, int sy) { return picture[static_cast<size_t>(sy) * SW + sx]; };
  PictureScaler scaler;
  scaler.set_size(1, 1);
  EXPECT_EQ(scaled(scaler, picture).at(0, 0), at(160, 100));
  scaler.set_size(160, 100);
  const Canvas half = scaled(scaler, picture);
  int wrong = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) wrong += half.at(x, y) != at(2 * x + 1, 2 * y + 1);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(half.canaries_lost(), 0);
}

TEST(PictureScaler, BadSizesMakeAnEmptyRectangle) {
  const std::vector<uint32_t> picture = random_picture();
  for (const Size size : {Size{0, 720}, Size{960, 0}, Size{-1, 5}, Size{5, -1},
                          Size{PictureScaler::MAX_SIDE + 1, 10}, Size{10, 1 << 30}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    PictureScaler scaler;
    scaler.set_size(960, 720);
    scaler.set_size(size.w, size.h);
    EXPECT_EQ(scaler.width(), 0);
    EXPECT_EQ(scaler.height(), 0);
    Canvas canvas(4, 4);
    scaler.scale(picture.data(), canvas.origin(), static_cast<size_t>(canvas.pitch) * 4);
    EXPECT_EQ(std::count(canvas.buffer.begin(), canvas.buffer.end(), Canvas::CANARY),
              static_cast<long>(canvas.buffer.size()));
  }
}

}  // namespace
