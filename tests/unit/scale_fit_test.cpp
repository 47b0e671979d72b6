// scale_fit_test.cpp -- the sharp scale's whole-number factors: the shape nearest 4:3 that the
// window's rows allow, centred, and no factors for a window smaller than the picture.
#include "scale_fit.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(SharpFit, TakesTheFactorsNearestTheShapeTheWindowAllows) {
  struct Case {
    int out_w, out_h;
    SharpFit fit;
  };
  const Case cases[] = {
      {320, 200, {1, 1, 0, 0, 320, 200}},
      {960, 720, {3, 3, 0, 60, 960, 600}},    // the default window: square pixels
      {800, 600, {2, 2, 80, 100, 640, 400}},  // 3 x 3 is too wide
      {1280, 1024, {4, 5, 0, 12, 1280, 1000}},
      {1920, 1080, {4, 5, 320, 40, 1280, 1000}},
      {1600, 1200, {5, 6, 0, 0, 1600, 1200}},   // the exact 4:3
      {640, 2000, {2, 2, 0, 800, 640, 400}},    // tall: the width decides
      {3200, 250, {1, 1, 1440, 25, 320, 200}},  // wide: the height decides
  };
  for (const Case& c : cases) {
    SharpFit fit{};
    ASSERT_TRUE(SHARP_FIT(c.out_w, c.out_h, &fit)) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(fit.fx, c.fit.fx) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(fit.fy, c.fit.fy) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(fit.x, c.fit.x) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(fit.y, c.fit.y) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(fit.w, c.fit.w) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(fit.h, c.fit.h) << c.out_w << "x" << c.out_h;
  }
}

TEST(SharpFit, HasNoFactorsBelowThePicturesSize) {
  SharpFit fit{};
  for (const auto& [w, h] : {std::pair{319, 200}, {320, 199}, {0, 0}, {-5, 900}}) {
    EXPECT_FALSE(SHARP_FIT(w, h, &fit)) << w << "x" << h;
  }
}

}  // namespace
