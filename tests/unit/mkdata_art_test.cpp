// mkdata_art_test.cpp -- the art drawn by code: the game palette's ramps and cycles, and the
// pictures' size, palette and the places the game writes into; the hand-drawn digits, flying
// scores and power-ups against the places and cells the game gives them; the sprites drawn by
// code (balls, blasts, pod, fireball, shield, boss) against the view format and their places.
// Owns nothing beyond its tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "art/palette.h"
#include "art/pictures_rounds_draw.h"
#include "art/registry.h"
#include "cel_text.h"
#include "manifest.h"

namespace {

const std::filesystem::path MANIFEST =
    std::filesystem::path(__FILE__).parent_path() / "../../assets/data.manifest";

// The cels of the manifest's view `loop`: generated for an @ source, read for a text one; none
// (and a failure) if the manifest has no such view.
std::vector<IndexedImage> MANIFEST_VIEW(const std::string& loop) {
  for (const manifest_entry& e : READ_MANIFEST(MANIFEST.string())) {
    if (e.kind != element_kind::view || e.name != loop) continue;
    const std::string source = std::filesystem::path(e.source).filename().string();
    return source[0] == '@' ? GENERATE_VIEW(source.substr(1)) : READ_CEL_TEXT(e.source);
  }
  ADD_FAILURE() << loop << " is not a view of the manifest";
  return {};
}

bool OPAQUE(const IndexedImage& cel, int x, int y) { return cel.pixels[y * cel.width + x] != 0; }

// A loop has cels, all the size of the first (an actor keeps its corner while its cels change,
// so a cel of another size would move its edges), in sprite colours only.
void EXPECT_ONE_SIZE_IN_SPRITE_COLOURS(const std::string& loop) {
  const std::vector<IndexedImage> cels = MANIFEST_VIEW(loop);
  ASSERT_FALSE(cels.empty()) << loop;
  for (size_t c = 0; c < cels.size(); ++c) {
    EXPECT_EQ(cels[c].width, cels[0].width) << loop << " cel " << c;
    EXPECT_EQ(cels[c].height, cels[0].height) << loop << " cel " << c;
    for (uint8_t index : cels[c].pixels)
      ASSERT_TRUE(pal::SPRITE_COLOUR(index)) << loop << " cel " << c << " uses " << int(index);
  }
}

// Brightness of a palette entry (weights of the eye, in hundredths).
int LUMA(int index) {
  const GamePalette& p = GAME_PALETTE();
  return 30 * p[index * 3] + 59 * p[index * 3 + 1] + 11 * p[index * 3 + 2];
}

// The largest difference in any channel between two entries.
int STEP(int a, int b) {
  const GamePalette& p = GAME_PALETTE();
  int step = 0;
  for (int c = 0; c < 3; ++c) step = std::max(step, std::abs(p[a * 3 + c] - p[b * 3 + c]));
  return step;
}

// The generators of every picture the manifest makes by code.
std::vector<std::string> PICTURE_GENERATORS() {
  std::vector<std::string> names;
  for (const manifest_entry& e : READ_MANIFEST(MANIFEST.string())) {
    const std::string source = std::filesystem::path(e.source).filename().string();
    if (e.kind == element_kind::pcx && !source.empty() && source[0] == '@')
      names.push_back(source.substr(1));
  }
  return names;
}

TEST(GamePalette, EntriesAreSixBitAndIndexZeroIsBlack) {
  const GamePalette& p = GAME_PALETTE();
  EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](uint8_t v) { return v < 64; }));
  EXPECT_EQ(LUMA(0), 0);
}

TEST(GamePalette, RampsRunFromLightToDark) {
  struct ramp {
    int first, count;
  };
  const ramp RAMPS[] = {
      {16, 8}, {32, 16}, {48, 8},  {56, 8},  {64, 8},  {72, 8}, {80, 8},
      {88, 8}, {100, 8}, {108, 4}, {112, 8}, {120, 8}, {2, 5},  {8, 8},
      {24, 5}, {128, 8}, {136, 8}, {240, 8}, {248, 8},
  };
  for (const ramp& r : RAMPS)
    for (int i = r.first + 1; i < r.first + r.count; ++i)
      EXPECT_LT(LUMA(i), LUMA(i - 1)) << "ramp " << r.first << ", entry " << i;
}

TEST(GamePalette, CyclesWrapAsSmoothlyAsTheyStep) {
  // start, end (exclusive) of each rotated range; the rotation carries the last entry to the
  // first, so that step must be no bigger than the biggest step within the range.
  struct cycle {
    int start, end;
  };
  const cycle CYCLES[] = {{160, 176}, {176, 185}, {192, 239}};
  for (const cycle& c : CYCLES) {
    int biggest = 0;
    for (int i = c.start + 1; i < c.end; ++i) biggest = std::max(biggest, STEP(i - 1, i));
    EXPECT_GT(biggest, 0) << "cycle " << c.start << " does not change";
    EXPECT_LE(STEP(c.end - 1, c.start), biggest) << "cycle " << c.start;
  }
}

TEST(ScreenPictures, EveryGeneratedPictureIsAFullScreenInTheGamePalette) {
  const std::vector<std::string> names = PICTURE_GENERATORS();
  EXPECT_NE(std::find(names.begin(), names.end(), "frame"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "title"), names.end());
  for (const std::string& name : names) {
    const IndexedPicture picture = GENERATE_PICTURE(name);
    EXPECT_EQ(picture.image.width, 320) << name;
    EXPECT_EQ(picture.image.height, 200) << name;
    EXPECT_EQ(picture.image.pixels.size(), 320u * 200u) << name;
    EXPECT_TRUE(picture.palette == GAME_PALETTE()) << name;
  }
}

TEST(ScreenPictures, FrameKeepsColourZeroWhereTheGameWrites) {
  const IndexedPicture frame = GENERATE_PICTURE("frame");
  struct area {
    const char* what;
    int x0, y0, x1, y1;  // exclusive ends
  };
  // The digits are copied without a mask onto areas restored from this picture: a number of
  // up to 7 digits clears from x 174 - 9 * 7 = 111.
  const area AREAS[] = {
      {"score digits", 111, 165, 174, 177},
      {"high score digits", 111, 180, 174, 192},
      {"stop and shield icons", 190, 166, 206, 190},
  };
  for (const area& a : AREAS)
    for (int y = a.y0; y < a.y1; ++y)
      for (int x = a.x0; x < a.x1; ++x)
        ASSERT_EQ(frame.image.pixels[y * 320 + x], 0) << a.what << " at " << x << ", " << y;
}

TEST(ScreenPictures, TitleLettersCarryTheWholeTitleCycle) {
  const IndexedPicture title = GENERATE_PICTURE("title");
  std::set<uint8_t> used;
  for (uint8_t index : title.image.pixels)
    if (index >= pal::TITLE_CYCLE && index < pal::TITLE_CYCLE + 47) used.insert(index);
  EXPECT_EQ(used.size(), 47u) << "every colour of the cycle shows, so the glow runs round";
}

}  // namespace

// The status bar's digits, the flying scores and the power-ups: hand-drawn text cels, read
// through the manifest as the build reads them.
namespace score_art {

bool OPAQUE_IN_ROW(const IndexedImage& cel, int y) {
  for (int x = 0; x < cel.width; ++x)
    if (cel.pixels[y * cel.width + x] != 0) return true;
  return false;
}

bool OPAQUE_IN_COLUMN(const IndexedImage& cel, int x) {
  for (int y = 0; y < cel.height; ++y)
    if (cel.pixels[y * cel.width + x] != 0) return true;
  return false;
}

const char* const DIGITS[] = {"0.l", "1.l", "2.l", "3.l", "4.l", "5.l", "6.l", "7.l", "8.l", "9.l"};
const char* const FLYING_SCORES[] = {"200.l",  "400.l",  "600.l",  "800.l",
                                     "1200.l", "1600.l", "2500.l", "5000.l"};
const char* const POWER_UPS[] = {"pu_stop.l",  "pu_multi.l", "pu_tnt.l",  "pu_cross.l",
                                 "pu_shld.l",  "pu_snot.l",  "pu_5000.l", "pu_bomb.l",
                                 "pu_diam1.l", "pu_diam2.l", "pu_diam4.l"};

// Every loop: sprite colours only, every cel the size of the first (an actor's size changing
// with its cel would move its edges).
TEST(ScoreArt, EveryLoopUsesSpriteColoursAndKeepsOneSize) {
  std::vector<std::string> loops(std::begin(DIGITS), std::end(DIGITS));
  loops.insert(loops.end(), std::begin(FLYING_SCORES), std::end(FLYING_SCORES));
  loops.insert(loops.end(), std::begin(POWER_UPS), std::end(POWER_UPS));
  for (const std::string& loop : loops) EXPECT_ONE_SIZE_IN_SPRITE_COLOURS(loop);
}

// The score is copied unmasked in cells 8 pixels apart onto a band 11 rows high: the digits
// are one size, fit the cell, and keep the cell's right column blank so that neighbours
// never run together.
TEST(ScoreArt, DigitsFitTheScoreCellsAndStandApart) {
  const std::vector<IndexedImage> zero = MANIFEST_VIEW("0.l");
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_LE(zero[0].width, 8);
  EXPECT_GE(zero[0].width, 5);
  EXPECT_LE(zero[0].height, 11);
  std::vector<std::vector<uint8_t>> seen;
  for (const char* digit : DIGITS) {
    const std::vector<IndexedImage> cels = MANIFEST_VIEW(digit);
    ASSERT_EQ(cels.size(), 1u) << digit;
    const IndexedImage& cel = cels[0];
    EXPECT_EQ(cel.width, zero[0].width) << digit;
    EXPECT_EQ(cel.height, zero[0].height) << digit;
    if (cel.width == 8) {
      EXPECT_FALSE(OPAQUE_IN_COLUMN(cel, 7)) << digit;
    }
    EXPECT_TRUE(OPAQUE_IN_ROW(cel, 0) && OPAQUE_IN_ROW(cel, cel.height - 1))
        << digit << " does not fill the band's height";
    EXPECT_EQ(std::find(seen.begin(), seen.end(), cel.pixels), seen.end())
        << digit << " is drawn the same as an earlier digit";
    seen.push_back(cel.pixels);
  }
}

// Power-ups stack 10 pixels apart on the instructions and fall until their bottom row meets
// the floor, so each is at most 10 high with something drawn in its bottom row; the stop and
// shield icons fill the status bar's 16 x 8 wells from the top left of cel 0.
TEST(ScoreArt, PowerUpsFitTheirLinesTheFloorAndTheWells) {
  for (const char* loop : POWER_UPS) {
    const std::vector<IndexedImage> cels = MANIFEST_VIEW(loop);
    for (size_t c = 0; c < cels.size(); ++c) {
      EXPECT_LE(cels[c].height, 10) << loop << " cel " << c;
      if (cels[c].height > 0) {
        EXPECT_TRUE(OPAQUE_IN_ROW(cels[c], cels[c].height - 1))
            << loop << " cel " << c << " would hover above the floor";
      }
    }
  }
  for (const char* loop : {"pu_stop.l", "pu_shld.l"}) {
    const std::vector<IndexedImage> cels = MANIFEST_VIEW(loop);
    ASSERT_FALSE(cels.empty()) << loop;
    EXPECT_GE(cels[0].width, 16) << loop;
    EXPECT_GE(cels[0].height, 8) << loop;
  }
}

}  // namespace score_art

// The round backgrounds and the boss's lair: a round copies rows 0-154 of its picture onto the
// background page and keeps the frame's status bar below, and cycles one range of the palette.
#include "pcx_writer.h"

namespace round_art {

struct round_picture {
  const char* element;         // the name the game asks for
  const char* generator;       // what the manifest makes it with
  int cycle_start, cycle_end;  // the range the round rotates, end exclusive; 0, 0 for none
};
const round_picture ROUNDS[] = {
    {"pic_dung.pcx", "dungeon", 160, 176}, {"pic_grd1.pcx", "garden1", 160, 176},
    {"pic_grd2.pcx", "garden2", 176, 185}, {"pic_grd3.pcx", "garden3", 176, 185},
    {"pic_gat1.pcx", "gate1", 176, 185},   {"pic_gat2.pcx", "gate2", 176, 185},
    {"pic_gat3.pcx", "gate3", 176, 185},   {"pic_bs2.pcx", "lair", 0, 0},
};
constexpr int FIELD_ROWS = 155;

// The indices the palette plan leaves to pictures, with the sprite colours they share.
bool PICTURE_COLOUR(int i) {
  return i == 0 || (i >= 2 && i <= 6) || (i >= 8 && i <= 15) || (i >= 24 && i <= 28) || i == 30 ||
         (i >= 64 && i <= 143) || (i >= 160 && i <= 184) || i >= 240;
}

TEST(RoundArt, EachRoundPictureFillsThePlayFieldAndLeavesTheStatusBarToTheFrame) {
  const std::vector<manifest_entry> entries = READ_MANIFEST(MANIFEST.string());
  for (const round_picture& r : ROUNDS) {
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const manifest_entry& e) {
      return e.kind == element_kind::pcx && e.name == r.element;
    });
    ASSERT_NE(entry, entries.end()) << r.element << " is not in the manifest";
    EXPECT_EQ(std::filesystem::path(entry->source).filename().string(),
              std::string("@") + r.generator);

    const IndexedPicture picture = GENERATE_PICTURE(r.generator);
    ASSERT_EQ(picture.image.width, 320) << r.generator;
    ASSERT_EQ(picture.image.height, 200) << r.generator;
    EXPECT_TRUE(picture.palette == GAME_PALETTE()) << r.generator;
    const auto& px = picture.image.pixels;
    for (int y = 0; y < 200; ++y) {
      const auto row = px.begin() + y * 320;
      const bool blank = std::all_of(row, row + 320, [](uint8_t i) { return i == 0; });
      if (y < FIELD_ROWS) {
        EXPECT_FALSE(blank) << r.generator << ": row " << y << " of the play field is empty";
      } else {
        ASSERT_TRUE(blank) << r.generator << ": row " << y << " is the frame's, yet drawn on";
      }
    }
    for (uint8_t i : px) ASSERT_TRUE(PICTURE_COLOUR(i)) << r.generator << " uses " << int(i);
    EXPECT_LE(WRITE_PCX(r.element, picture).size(), 65535u)
        << r.generator << " is too big for the game to read whole";
  }
}

// A rotated range reads as motion only where every one of its entries shows, on enough of the
// field to be seen.
TEST(RoundArt, CyclingRoundsLayTheirWholeRangeInThePlayField) {
  for (const round_picture& r : ROUNDS) {
    if (r.cycle_start == 0) continue;
    const IndexedPicture picture = GENERATE_PICTURE(r.generator);
    std::set<int> used;
    int pixels = 0;
    for (int p = 0; p < 320 * FIELD_ROWS; ++p) {
      const int i = picture.image.pixels[p];
      if (i >= r.cycle_start && i < r.cycle_end) {
        used.insert(i);
        ++pixels;
      }
    }
    EXPECT_EQ(int(used.size()), r.cycle_end - r.cycle_start) << r.generator;
    EXPECT_GE(pixels, 200) << r.generator;
  }
}

// The round texts read on every picture: their band keeps clear of the text colours, and
// what the calming changes is only what stood too close to them.
TEST(RoundArt, TheTextBandIsCalmedOnlyWhereItNearsTheTextColours) {
  auto text_distance = [](const GamePalette& p, int index, int start, int end) {
    double least = 1e9;
    for (uint8_t text : pal::TEXT_COLOURS)
      least = std::min(least, SHOWN_DISTANCE(p, text, index, start, end));
    return least;
  };
  for (const round_picture& r : ROUNDS) {
    const IndexedPicture picture = GENERATE_PICTURE(r.generator);
    for (int y = pal::TEXT_BAND_Y0; y < pal::TEXT_BAND_Y1; ++y)
      for (int x = pal::TEXT_BAND_X0; x < pal::TEXT_BAND_X1; ++x) {
        const int i = picture.image.pixels[y * 320 + x];
        ASSERT_GE(text_distance(picture.palette, i, r.cycle_start, r.cycle_end), pal::APART)
            << r.generator << " at " << x << ", " << y;
      }
  }
  // A gold window pixel and a fire pixel in the band go dim and steady; the same outside the
  // band, and a calm pixel inside it, stay.
  IndexedPicture p;
  p.image = {320, 200, std::vector<uint8_t>(320 * 200, 130)};
  p.palette = GAME_PALETTE();
  auto at = [&](int x, int y) -> uint8_t& { return p.image.pixels[y * 320 + x]; };
  at(160, 70) = 19;
  at(100, 80) = 180;
  at(160, 100) = 19;
  CALM_TEXT_BAND(p, 176, 185);
  for (const auto& [x, y, was] : {std::tuple{160, 70, 19}, std::tuple{100, 80, 180}}) {
    EXPECT_TRUE(PICTURE_COLOUR(at(x, y)) && (at(x, y) < 160 || at(x, y) >= 240)) << int(at(x, y));
    EXPECT_GE(text_distance(p.palette, at(x, y), 0, 0), pal::APART);
    EXPECT_LT(LUMA(at(x, y)), LUMA(was)) << "a calmed pixel is dimmer";
  }
  EXPECT_EQ(at(160, 100), 19);
  EXPECT_EQ(at(161, 70), 130);
}

}  // namespace round_art

// The sprites drawn by code: balls, blasts, the spark, the pod, the fireball, the shield and the
// boss, made by their generators as the manifest names them.
namespace generated_sprites {

const char* const BALL_SETS[] = {"yel", "clr0", "green", "gr2"};
const char* const BALL_SIZES[] = {"lb", "mb", "sb", "tb"};  // big (size 4) to tiny (size 1)
const char* const OTHERS[] = {"exp.l",  "hit.l",     "blu_exp.l", "pod.l",   "fb.l",
                              "shld.l", "bs2_bod.l", "bs2_ra.l",  "bs2_la.l"};

std::vector<std::string> ALL_LOOPS() {
  std::vector<std::string> loops(std::begin(OTHERS), std::end(OTHERS));
  for (const char* set : BALL_SETS)
    for (const char* size : BALL_SIZES) loops.push_back(std::string(size) + "_" + set + ".l");
  return loops;
}

// Every loop: 1 to 8 cels of one size (an actor keeps its corner while its cels change, so a
// cel of another size would move its edges), each 1 to 255 pixels each way, in sprite colours
// only, none empty, and an animation whose cels all differ from the one before.
TEST(GeneratedSprites, EveryLoopIsWithinTheFormatInSpriteColoursAndOneSize) {
  for (const std::string& loop : ALL_LOOPS()) {
    const std::vector<IndexedImage> cels = MANIFEST_VIEW(loop);
    ASSERT_GE(cels.size(), 1u) << loop;
    EXPECT_LE(cels.size(), 8u) << loop;
    for (size_t c = 0; c < cels.size(); ++c) {
      const IndexedImage& cel = cels[c];
      EXPECT_GE(cel.width, 1) << loop;
      EXPECT_LE(cel.width, 255) << loop;
      EXPECT_GE(cel.height, 1) << loop;
      EXPECT_LE(cel.height, 255) << loop;
      ASSERT_EQ(cel.pixels.size(), size_t(cel.width) * size_t(cel.height)) << loop;
      EXPECT_EQ(cel.width, cels[0].width) << loop << " cel " << c;
      EXPECT_EQ(cel.height, cels[0].height) << loop << " cel " << c;
      for (uint8_t index : cel.pixels)
        ASSERT_TRUE(pal::SPRITE_COLOUR(index)) << loop << " cel " << c << " uses " << int(index);
      EXPECT_TRUE(std::any_of(cel.pixels.begin(), cel.pixels.end(), [](uint8_t i) { return i; }))
          << loop << " cel " << c << " is empty";
      if (c > 0) {
        EXPECT_NE(cel.pixels, cels[c - 1].pixels) << loop << " cel " << c;
      }
    }
  }
}

// A ball shows one cel; in every colour set each size is strictly smaller than the one above
// it both ways, and each is round on the screen, where a pixel is 1.2 times taller than wide.
TEST(GeneratedSprites, BallsOfEverySetShrinkStrictlyWithSizeAndAreRoundOnScreen) {
  for (const char* set : BALL_SETS) {
    int last_w = 256, last_h = 256;
    for (const char* size : BALL_SIZES) {
      const std::string loop = std::string(size) + "_" + set + ".l";
      const std::vector<IndexedImage> cels = MANIFEST_VIEW(loop);
      ASSERT_EQ(cels.size(), 1u) << loop;
      const IndexedImage& ball = cels[0];
      EXPECT_LT(ball.width, last_w) << loop;
      EXPECT_LT(ball.height, last_h) << loop;
      EXPECT_NEAR(ball.height * 1.2, ball.width, 1.5) << loop;
      // Round: the middle of each edge is drawn, the corners are not.
      EXPECT_TRUE(OPAQUE(ball, ball.width / 2, 0) && OPAQUE(ball, 0, ball.height / 2)) << loop;
      EXPECT_FALSE(OPAQUE(ball, 0, 0) || OPAQUE(ball, ball.width - 1, ball.height - 1)) << loop;
      last_w = ball.width;
      last_h = ball.height;
    }
  }
}

// The places the game puts these sprites:
// - the explosion stands on the floor (its bottom row drawn) and is lower than the 36
//   half-pixels (18 rows) a jump climbs, so that it can be jumped over for the bonus;
// - the shield is put at the figure's x less half a pixel and drifts to half a pixel below the
//   figure's box, so it is a little wider than the figure but no taller (a taller one would hang
//   into the status bar), and its top row is empty: a shot starts with its bottom edge one row
//   above the figure's top and would otherwise be caught by the shield;
// - the arms hang level with the body's top, the left one reaching the body's left edge; the
//   right arm is the left one mirrored, so the two stand symmetric about the body, and each
//   arm's cel 1 (the throwing pose) differs from its cel 0.
TEST(GeneratedSprites, SpritesFitThePlacesTheGameGivesThem) {
  const std::vector<IndexedImage> exp = MANIFEST_VIEW("exp.l");
  ASSERT_FALSE(exp.empty());
  EXPECT_LT(exp[0].height, 18);
  for (const IndexedImage& cel : exp) {
    bool floor = false;
    for (int x = 0; x < cel.width; ++x) floor = floor || OPAQUE(cel, x, cel.height - 1);
    EXPECT_TRUE(floor) << "an explosion cel floats above the floor";
  }

  const std::vector<IndexedImage> shield = MANIFEST_VIEW("shld.l");
  const std::vector<IndexedImage> figure = MANIFEST_VIEW("kidshoot.l");
  ASSERT_FALSE(shield.empty());
  ASSERT_FALSE(figure.empty());
  for (const IndexedImage& cel : shield) {
    EXPECT_GE(cel.width, figure[0].width + 1);
    EXPECT_LE(cel.width, figure[0].width + 4);
    EXPECT_GE(cel.height, figure[0].height - 2);
    EXPECT_LE(cel.height, figure[0].height);
    for (int x = 0; x < cel.width; ++x) EXPECT_FALSE(OPAQUE(cel, x, 0)) << "shield top, x " << x;
  }

  const std::vector<IndexedImage> body = MANIFEST_VIEW("bs2_bod.l");
  const std::vector<IndexedImage> left = MANIFEST_VIEW("bs2_la.l");
  const std::vector<IndexedImage> right = MANIFEST_VIEW("bs2_ra.l");
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(body[0].width, 24) << "the right arm starts 24 pixels right of the body's left edge";
  ASSERT_EQ(left.size(), 2u);
  ASSERT_EQ(right.size(), 2u);
  for (size_t c = 0; c < 2; ++c) {
    ASSERT_EQ(left[c].width, 12) << "the left arm starts 12 pixels left of the body";
    ASSERT_EQ(right[c].width, left[c].width);
    ASSERT_EQ(right[c].height, left[c].height);
    for (int y = 0; y < left[c].height; ++y)
      for (int x = 0; x < left[c].width; ++x)
        ASSERT_EQ(OPAQUE(left[c], x, y), OPAQUE(right[c], right[c].width - 1 - x, y))
            << "arm cel " << c << " at " << x << ", " << y;
  }
}

}  // namespace generated_sprites

// Tibbo and his shots: hand-drawn text cels, read through the manifest as the build reads them.
// Tibbo changes loops keeping his top left corner, and his shots are placed from his middle
// column and his top row, so the sizes and places below are what keeps him on the floor and
// his gloopets coming out of his nozzle.
namespace tibbo_art {

const char* const TIBBO[] = {"kidshoot.l", "runr.l",    "runl.l",
                             "crouchl.l",  "crouchr.l", "hooray.l"};

TEST(TibboArt, EveryLoopUsesSpriteColoursAndKeepsOneSize) {
  for (const char* loop :
       {"kidshoot.l", "runr.l", "runl.l", "crouchl.l", "crouchr.l", "hooray.l", "shot.l", "snot.l"})
    EXPECT_ONE_SIZE_IN_SPRITE_COLOURS(loop);
}

// A change of loop keeps his top left corner: every loop of his is one size, and the poses
// that stand on the floor reach the bottom row (the ducking one from lower down).
TEST(TibboArt, AllHisLoopsShareOneSizeAndStandOnTheBottomRow) {
  const IndexedImage stand = MANIFEST_VIEW("kidshoot.l").at(0);
  for (const char* loop : TIBBO)
    for (const IndexedImage& cel : MANIFEST_VIEW(loop)) {
      EXPECT_EQ(cel.width, stand.width) << loop;
      EXPECT_EQ(cel.height, stand.height) << loop;
    }
  auto TOP_ROW = [](const IndexedImage& cel) {
    for (int y = 0; y < cel.height; ++y)
      for (int x = 0; x < cel.width; ++x)
        if (OPAQUE(cel, x, y)) return y;
    return cel.height;
  };
  auto ON_FLOOR = [](const IndexedImage& cel) {
    for (int x = 0; x < cel.width; ++x)
      if (OPAQUE(cel, x, cel.height - 1)) return true;
    return false;
  };
  EXPECT_TRUE(ON_FLOOR(stand));
  for (const char* loop : {"crouchl.l", "crouchr.l"}) {
    const IndexedImage crouch = MANIFEST_VIEW(loop).at(0);
    EXPECT_TRUE(ON_FLOOR(crouch)) << loop;
    EXPECT_GE(TOP_ROW(crouch), TOP_ROW(MANIFEST_VIEW("runr.l").at(1)) + 4) << loop << " is no duck";
  }
  for (const char* loop : {"runr.l", "runl.l"}) {
    const std::vector<IndexedImage> run = MANIFEST_VIEW(loop);
    ASSERT_GE(run.size(), 4u) << loop << " is no run cycle";
    EXPECT_TRUE(ON_FLOOR(run[1])) << loop << " cel 1";
  }
}

// The shot's left column is put on his middle column (half his width) and the larger gloopet
// 2 pixels left of it, both with their bottom on his top row: the nozzle at the top of the
// shooting pose must be under the shot and under the blob's middle.
TEST(TibboArt, GloopetsLeaveFromTheNozzle) {
  const IndexedImage stand = MANIFEST_VIEW("kidshoot.l").at(0);
  const IndexedImage shot = MANIFEST_VIEW("shot.l").at(0);
  const IndexedImage snot = MANIFEST_VIEW("snot.l").at(0);
  int nozzle_left = stand.width, nozzle_right = -1;
  for (int x = 0; x < stand.width; ++x)
    if (OPAQUE(stand, x, 0)) nozzle_left = std::min(nozzle_left, x), nozzle_right = x;
  ASSERT_LE(nozzle_left, nozzle_right) << "nothing drawn in the top row";
  EXPECT_LE(nozzle_right - nozzle_left, 5) << "the top row is a nozzle, not a head";
  const int middle = stand.width / 2;
  EXPECT_GE(middle, nozzle_left);
  EXPECT_LE(middle, nozzle_right);
  // Middles in half pixels, to compare odd and even widths.
  const int nozzle_centre = nozzle_left + nozzle_right + 1;
  EXPECT_LE(std::abs(2 * middle + shot.width - nozzle_centre), 2) << "shot beside the nozzle";
  EXPECT_LE(std::abs(2 * (middle - 2) + snot.width - nozzle_centre), 2) << "blob beside it";
  EXPECT_GE(shot.height, 8);
  EXPECT_LE(shot.height, 16);
  EXPECT_LT(shot.width, snot.width) << "the larger gloopet is the larger";
}

// Running left and ducking left are the right-facing cels mirrored (re-shaded only), so he
// touches the same things facing either way; and the jump's cel 0 is one for both.
TEST(TibboArt, LeftLoopsMirrorTheRightOnesSilhouettes) {
  const std::pair<const char*, const char*> PAIRS[] = {{"runl.l", "runr.l"},
                                                       {"crouchl.l", "crouchr.l"}};
  for (const auto& [left, right] : PAIRS) {
    const std::vector<IndexedImage> l = MANIFEST_VIEW(left), r = MANIFEST_VIEW(right);
    ASSERT_EQ(l.size(), r.size()) << left;
    for (size_t c = 0; c < l.size(); ++c) {
      ASSERT_EQ(l[c].width, r[c].width) << left;
      ASSERT_EQ(l[c].height, r[c].height) << left;
      for (int y = 0; y < l[c].height; ++y)
        for (int x = 0; x < l[c].width; ++x)
          ASSERT_EQ(OPAQUE(l[c], x, y), OPAQUE(r[c], r[c].width - 1 - x, y))
              << left << " cel " << c << " at " << x << ", " << y;
    }
  }
}

}  // namespace tibbo_art
