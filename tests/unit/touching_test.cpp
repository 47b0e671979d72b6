// touching_test.cpp -- the pixel-exact collision test between two actors: overlap of the drawn
// rectangles, the shared colour bit, the scan of the common rectangle, retiring actors.
// Owns the actors it makes; the fixture owns the views and loops.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actor.h"
#include "actor_fixture.h"

namespace {

class TouchingTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    Load({{"c0.l", {SOLID(4, 3, 0)}},
          {"c1.l", {SOLID(4, 3, 1)}},
          {"c2.l", {SOLID(4, 3, 2)}},
          {"c3.l", {SOLID(4, 3, 3)}},
          {"c255.l", {SOLID(4, 3, 255)}},
          {"dot.l", {{4, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}}}},
          // 8 x 4, colour 1 everywhere but a clear band in columns 2 and 3.
          {"band.l", {{8, 4, {1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1,
                              1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1}}}},
          {"small.l", {SOLID(2, 2, 1)}}});
  }
  // An actor of this loop with its current cel's size, at pixel (px, py).
  actor* Make(const char* name, int px, int py) {
    actors_.push_back(std::make_unique<actor>(nullptr, nullptr));
    actor* a = actors_.back().get();
    Start(*a, name, px, py);
    a->cycle();
    return a;
  }
  std::vector<std::unique_ptr<actor>> actors_;
};

TEST_F(TouchingTest, AnActorTouchesItselfWhenItsCelHasAPixel) {
  actor* dot = Make("dot.l", 7, 9);  // its one pixel in the far corner
  EXPECT_EQ(TOUCHING(dot, dot), 1);
  actor* empty = Make("c0.l", 7, 9);
  EXPECT_EQ(TOUCHING(empty, empty), 0);
}

struct PlaceCase {
  const char* what;
  int ax, ay, bx, by;  // pixels; both cels 4 x 3
  uint8_t touching;
};

class TouchingPlaceTest : public TouchingTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(TouchingPlaceTest, RectanglesAreHalfOpen) {
  const PlaceCase& c = GetParam();
  actor* a = Make("c1.l", c.ax, c.ay);
  actor* b = Make("c3.l", c.bx, c.by);
  EXPECT_EQ(TOUCHING(a, b), c.touching) << c.what;
  EXPECT_EQ(TOUCHING(b, a), c.touching) << c.what << ", swapped";
}

INSTANTIATE_TEST_SUITE_P(TouchingPlaces, TouchingPlaceTest,
                         ::testing::Values(PlaceCase{"right edge on left edge", 10, 10, 14, 10, 0},
                                           PlaceCase{"one column shared", 10, 10, 13, 10, 1},
                                           PlaceCase{"left of it", 10, 10, 6, 11, 0},
                                           PlaceCase{"one column on the left", 10, 10, 7, 11, 1},
                                           PlaceCase{"bottom edge on top edge", 10, 10, 11, 13, 0},
                                           PlaceCase{"one row shared", 10, 10, 11, 12, 1},
                                           PlaceCase{"same place", 10, 10, 10, 10, 1},
                                           PlaceCase{"far apart", 10, 10, 200, 150, 0}));

struct ColourCase {
  const char* a;
  const char* b;
  uint8_t touching;
};

class TouchingColourTest : public TouchingTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TouchingColourTest, PixelsTouchOnlyWhenTheirColoursShareABit) {
  const ColourCase& c = GetParam();
  actor* a = Make(c.a, 20, 20);
  actor* b = Make(c.b, 21, 21);
  EXPECT_EQ(TOUCHING(a, b), c.touching) << c.a << " " << c.b;
}

INSTANTIATE_TEST_SUITE_P(TouchingColours, TouchingColourTest,
                         ::testing::Values(ColourCase{"c1.l", "c2.l", 0},
                                           ColourCase{"c3.l", "c2.l", 1},
                                           ColourCase{"c255.l", "c1.l", 1},
                                           ColourCase{"c0.l", "c255.l", 0}));

TEST_F(TouchingTest, ASmallActorInsideALargeOneIsScannedOverItsOwnWidth) {
  actor* large = Make("band.l", 30, 30);
  // In the clear band, below the large one's top: the large one is A, rows of 8 bytes.
  actor* inside = Make("small.l", 32, 31);
  EXPECT_EQ(TOUCHING(large, inside), 0);
  EXPECT_EQ(TOUCHING(inside, large), 0);
  // One column further it covers column 4 of the band, which is set.
  actor* over = Make("small.l", 33, 32);
  EXPECT_EQ(TOUCHING(over, large), 1);
  // Above the large one's top the small one is A.
  actor* above = Make("small.l", 32, 29);
  EXPECT_EQ(TOUCHING(above, large), 0);
  actor* above_right = Make("small.l", 34, 29);
  EXPECT_EQ(TOUCHING(large, above_right), 1);
}

TEST_F(TouchingTest, ADeletingActorTouchesNothing) {
  actor* a = Make("c3.l", 40, 40);
  actor* b = Make("c3.l", 41, 41);
  ASSERT_EQ(TOUCHING(a, b), 1);
  a->signal.deleting = 1;
  EXPECT_EQ(TOUCHING(a, b), 0);
  EXPECT_EQ(TOUCHING(b, a), 0);
  EXPECT_EQ(TOUCHING(a, a), 0);
}

}  // namespace
