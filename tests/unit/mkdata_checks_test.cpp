// mkdata_checks_test.cpp -- the rules of the game's art that the data builder enforces.
// Owns its fabricated view sets and the temporary folder of the build test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "art/palette.h"
#include "art_checks.h"
#include "data_build.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t FILL = 72;  // a sprite colour

IndexedImage CEL(int w, int h, uint8_t colour = FILL) {
  return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, colour)};
}

art_view* FIND(art_build& build, const std::string& name) {
  for (art_view& v : build.views) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

// Every loop the game loads, each the smallest art that keeps the rules: 8 x 8 cels, digits
// 8 x 11, power-ups 16 x 8, the boss body 24 wide, arms of two 12 x 8 cels.
art_build GOOD_BUILD() {
  art_build build;
  auto add = [&](const std::string& name, std::vector<IndexedImage> cels) {
    build.views.push_back({name, std::move(cels), "m:" + std::to_string(build.views.size() + 1)});
  };
  for (const char* n :
       {"pod.l",  "kidshoot.l", "crouchl.l", "crouchr.l", "runr.l",    "runl.l",  "exp.l", "shld.l",
        "shot.l", "snot.l",     "hit.l",     "fb.l",      "200.l",     "400.l",   "600.l", "800.l",
        "1200.l", "1600.l",     "2500.l",    "5000.l",    "blu_exp.l", "hooray.l"}) {
    add(n, {CEL(8, 8)});
  }
  for (int d = 0; d < 10; ++d) add(std::to_string(d) + ".l", {CEL(8, 11)});
  for (const char* n :
       {"pu_stop.l", "pu_5000.l", "pu_tnt.l", "pu_cross.l", "pu_bomb.l", "pu_snot.l", "pu_multi.l",
        "pu_shld.l", "pu_diam1.l", "pu_diam2.l", "pu_diam4.l"}) {
    add(n, {CEL(16, 8)});
  }
  for (const char* colour : {"clr0", "green"}) {
    for (const char* size : {"lb_", "mb_", "sb_", "tb_"}) {
      add(std::string(size) + colour + ".l", {CEL(8, 8)});
    }
  }
  add("bs2_bod.l", {CEL(24, 8)});
  add("bs2_ra.l", {CEL(12, 8), CEL(12, 8)});
  add("bs2_la.l", {CEL(12, 8), CEL(12, 8)});
  return build;
}

TEST(MkdataChecks, CelCacheCostIsEachAlignmentsColumnsTimesRows) {
  EXPECT_EQ(CEL_CACHE_COST({CEL(16, 16)}), 304);  // 4 + 5 + 5 + 5 columns of 16 rows
  EXPECT_EQ(CEL_CACHE_COST({CEL(5, 2)}), 16);     // 2 columns in every alignment
  EXPECT_EQ(CEL_CACHE_COST({CEL(1, 1), CEL(4, 3)}), 1 + 1 + 1 + 1 + 3 * (1 + 2 + 2 + 2));
  EXPECT_EQ(WITH_COMMAS(17536), "17,536");
  EXPECT_EQ(WITH_COMMAS(999), "999");
  EXPECT_EQ(WITH_COMMAS(1234567), "1,234,567");
}

TEST(MkdataChecks, TheGoodBuildPassesAndReportsItsCacheTotals) {
  const art_report report = CHECK_ART(GOOD_BUILD(), "m");
  EXPECT_TRUE(report.errors.empty()) << report.errors[0];
  // Common: 12 loops of 8 x 8 (88 each), 10 digits of 8 x 11 (121), 8 flying scores (88),
  // 11 power-ups of 16 x 8 (152): 4,642. Four balls 352; the boss 216 + 2 x 240.
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_EQ(report.notes[0],
            "cel cache: common + clr0 balls 4,994 of 17,536; common + green balls 4,994 of "
            "17,536; common + boss 5,338 of 17,536");
}

TEST(MkdataChecks, OnlyWhatIsPresentIsChecked) {
  const art_report empty = CHECK_ART({}, "m");
  EXPECT_TRUE(empty.errors.empty());
  ASSERT_EQ(empty.notes.size(), 2u);
  EXPECT_EQ(empty.notes[0],
            "cel cache: common + clr0 balls 0 of 17,536; common + green balls 0 of 17,536; "
            "common + boss 0 of 17,536");
  EXPECT_EQ(empty.notes[1].rfind("not checked yet: pod.l, kidshoot.l, ", 0), 0u) << empty.notes[1];
  EXPECT_NE(empty.notes[1].find("tb_green.l, bs2_bod.l, bs2_ra.l, bs2_la.l, blu_exp.l, hooray.l"),
            std::string::npos);

  // A set the rounds do not use is checked once it is there; a view the game never asks for is
  // named but not held to the game's rules.
  art_build some;
  some.views.push_back({"lb_yel.l", {CEL(8, 8)}, ""});
  some.views.push_back({"Runr.L", {CEL(8, 8)}, ""});
  some.views.push_back({"title.l", {CEL(200, 1, 5)}, ""});
  const art_report report = CHECK_ART(some, "m");
  EXPECT_TRUE(report.errors.empty()) << report.errors[0];
  EXPECT_NE(report.notes[0].find("common + yel balls 176 of 17,536"), std::string::npos)
      << report.notes[0];
  EXPECT_EQ(report.notes[1].find("runr.l"), std::string::npos);  // found whatever its case
  EXPECT_EQ(report.notes[2], "views the game does not know: title.l");
}

TEST(MkdataChecks, EachBrokenRuleIsReported) {
  struct broken {
    const char* rule;
    std::function<void(art_build&)> change;
    std::vector<std::string> errors;  // what each error line contains, in order
  };
  const std::vector<broken> cases = {
      {"colours 1 and 2 in two ball loops",
       [](art_build& b) {
         FIND(b, "lb_green.l")->cels[0].pixels[3] = 1;
         FIND(b, "mb_green.l")->cels[0].pixels[0] = 2;
       },
       {"lb_green.l: cel 0, pixel (3, 0) is index 1; sprite cels use only 64 to 127",
        "mb_green.l: cel 0, pixel (0, 0) is index 2",
        ": mb_green.l: colours 1 and 2 share no bit, "
        "so sprites in them never touch: 1 by lb_green.l cel 0, 2 by mb_green.l cel 0"}},
      {"two sprite colours without a common bit (a palette plan broken)",
       [](art_build& b) { FIND(b, "exp.l")->cels[0].pixels[0] = 128; },
       {"exp.l: cel 0, pixel (0, 0) is index 128", "colours 72 and 128 share no bit"}},
      {"a digit 9 wide",
       [](art_build& b) { FIND(b, "7.l")->cels[0] = CEL(9, 11); },
       {"m:30: 7.l: cel 0 is 9 x 11; digits are at most 8 wide"}},
      {"a digit 12 high in a later cel",
       [](art_build& b) { FIND(b, "0.l")->cels.push_back(CEL(8, 12)); },
       {"0.l: cel 1 is 8 x 12; digits are at most 8 wide (they stand 8 apart) and 11 high"}},
      {"a digit 4 wide",
       [](art_build& b) { FIND(b, "1.l")->cels[0] = CEL(4, 11); },
       {"1.l: cel 0 is 4 x 11; a digit's cel 0 is at least 5 wide"}},
      {"a stop icon 15 x 8",
       [](art_build& b) { FIND(b, "pu_stop.l")->cels[0] = CEL(15, 8); },
       {"pu_stop.l: cel 0 is 15 x 8; the status-bar icon copies 16 x 8 pixels of cel 0"}},
      {"a shield icon 16 x 7",
       [](art_build& b) { FIND(b, "pu_shld.l")->cels[0] = CEL(16, 7); },
       {"pu_shld.l: cel 0 is 16 x 7"}},
      {"a power-up 11 high",
       [](art_build& b) { FIND(b, "pu_bomb.l")->cels.push_back(CEL(16, 11)); },
       {"pu_bomb.l: cel 1 is 16 x 11; power-ups are at most 10 high"}},
      {"a cache overflow",
       [](art_build& b) { FIND(b, "lb_green.l")->cels[0] = CEL(255, 49); },
       // 258 columns x 49 rows = 12,642, for 12,554 more than the 8 x 8 ball.
       {"m: cel cache: common + green balls need 17,548 addresses, 12 more than the 17,536 "
        "from 48,000 to 65,535; largest: lb_green.l 12,642, pu_tnt.l 152"}},
      {"a boss overflow",
       [](art_build& b) { FIND(b, "bs2_bod.l")->cels[0] = CEL(255, 50); },
       {"cel cache: common + boss need"}},
      {"a 13-character name",
       [](art_build& b) {
         b.views.push_back({"pu_diamond.l.", {CEL(16, 8)}, "m:99"});
       },
       {"m:99: pu_diamond.l.: the name has 13 characters; element names have at most 12"}},
      {"a boss body 23 wide",
       [](art_build& b) { FIND(b, "bs2_bod.l")->cels[0] = CEL(23, 8); },
       {"bs2_bod.l: cel 0 is 23 x 8; the boss body is at least 24 wide"}},
      {"a left arm 11 wide",
       [](art_build& b) { FIND(b, "bs2_la.l")->cels[1] = CEL(11, 8); },
       {"bs2_la.l: cel 1 is 11 x 8; the left arm is at least 12 wide"}},
      {"an arm that never throws",
       [](art_build& b) { FIND(b, "bs2_ra.l")->cels.pop_back(); },
       {"bs2_ra.l: an arm has at least 2 cels"}},
  };
  for (const broken& c : cases) {
    SCOPED_TRACE(c.rule);
    art_build build = GOOD_BUILD();
    c.change(build);
    const art_report report = CHECK_ART(build, "m");
    ASSERT_EQ(report.errors.size(), c.errors.size())
        << (report.errors.empty() ? "" : report.errors[0]);
    for (size_t i = 0; i < c.errors.size(); ++i) {
      EXPECT_NE(report.errors[i].find(c.errors[i]), std::string::npos) << report.errors[i];
    }
  }
}

TEST(MkdataChecks, PicturesFitTheReaderAndTheFramesPalette) {
  IndexedPicture frame{CEL(320, 200, 0), GAME_PALETTE()};
  for (int x = 0; x < 320; ++x) frame.image.pixels[156 * 320 + x] = 7;  // the status bar
  frame.palette[7 * 3] = 40;
  IndexedPicture round = frame;
  round.palette[8 * 3] = 63;  // an index the bar does not use may differ
  art_build build;
  build.pictures = {{"pic_frm.pcx", frame, 9000, "m:1"},
                    {"pic_dung.pcx", round, 65535, "m:2"},
                    {"pic_titl.pcx", IndexedPicture{}, 100, "m:3"}};
  EXPECT_TRUE(CHECK_ART(build).errors.empty());

  build.pictures[1].picture.palette[7 * 3 + 2] = 1;
  build.pictures[2].bytes = 65536;
  const art_report report = CHECK_ART(build);
  ASSERT_EQ(report.errors.size(), 2u);
  EXPECT_EQ(report.errors[0].rfind("m:3: pic_titl.pcx: the PCX element has 65,536 bytes; the game "
                                   "reads at most 65,535",
                                   0),
            0u)
      << report.errors[0];
  EXPECT_EQ(report.errors[1].rfind("m:2: pic_dung.pcx: palette entry 7 differs from "
                                   "pic_frm.pcx's",
                                   0),
            0u)
      << report.errors[1];
}

// The round texts' band must keep clear of the text colours on every play picture, a cycled
// index counting as the nearest colour of the round's cycle; outside the band anything goes.
TEST(MkdataChecks, TheRoundTextsBandKeepsClearOfTheTextColours) {
  struct band_case {
    const char* picture;
    int x, y;
    uint8_t index;
    const char* distance;  // the distance reported, or nullptr: it passes
  };
  for (const band_case& c : {
           band_case{"pic_gat2.pcx", 160, 70, 19, "0"},      // a lit window, gold as the text
           band_case{"pic_gat2.pcx", 72, 60, 115, "0"},      // the band's first corner
           band_case{"pic_gat2.pcx", 248, 88, 115, "0"},     // and its last
           band_case{"pic_gat2.pcx", 160, 89, 19, nullptr},  // just below it
           band_case{"pic_gat2.pcx", 71, 70, 19, nullptr},   // just left of it
           band_case{"pic_gat2.pcx", 160, 70, 182, "3"},     // fire cycled through gold
           band_case{"pic_bs2.pcx", 160, 70, 182, "39"},     // the same fire, steady
           band_case{"pic_titl.pcx", 160, 70, 19, nullptr},  // no round's picture
       }) {
    IndexedPicture picture{CEL(320, 200, 130), GAME_PALETTE()};
    picture.image.pixels[size_t(c.y) * 320 + c.x] = c.index;
    art_build build;
    build.pictures = {{c.picture, picture, 9000, "m:1"}};
    const art_report report = CHECK_ART(build);
    const std::string at = std::to_string(c.x) + ", " + std::to_string(c.y);
    if (!c.distance) {
      EXPECT_TRUE(report.errors.empty()) << c.picture << " " << at << ": " << report.errors[0];
      continue;
    }
    ASSERT_EQ(report.errors.size(), 1u) << c.picture << " " << at;
    EXPECT_EQ(report.errors[0].rfind(std::string("m:1: ") + c.picture + ": the pixel at (" + at +
                                         ") of the round texts' band is only " + c.distance +
                                         " from a text colour",
                                     0),
              0u)
        << report.errors[0];
  }
}

// A ball may lose at most half of its pixels in a picture it flies over, at its worst place:
// an 8 x 8 ball in one colour over a stripe of that colour, 4 columns wide (half of it lost
// where it covers the stripe, first from x = 96), 5 wide (63%) or the whole field. Its worst
// figure is noted with the first place it is reached.
TEST(MkdataChecks, EveryBallKeepsHalfOfItselfApartFromThePicture) {
  struct ball_case {
    int stripe_x0, stripe_x1;
    std::string percent, at;  // the worst share lost and its place
    bool fails;
  };
  for (const ball_case& c :
       {ball_case{100, 104, "50%", "(96, 0)", false}, ball_case{100, 105, "63%", "(98, 0)", true},
        ball_case{0, 320, "100%", "(0, 0)", true}}) {
    art_build build = GOOD_BUILD();
    FIND(build, "lb_green.l")->cels[0] = CEL(8, 8, 90);
    IndexedPicture picture{CEL(320, 200, 130), GAME_PALETTE()};
    for (int y = 0; y < 200; ++y)
      for (int x = c.stripe_x0; x < c.stripe_x1; ++x)
        picture.image.pixels[size_t(y) * 320 + x] = 90;
    build.pictures = {{"pic_grd1.pcx", picture, 9000, "m:1"},
                      {"pic_gat1.pcx", {CEL(320, 200, 90), GAME_PALETTE()}, 9000, "m:2"}};
    const art_report report = CHECK_ART(build);
    const auto note =
        std::find_if(report.notes.begin(), report.notes.end(),
                     [](const std::string& n) { return n.rfind("contrast: ", 0) == 0; });
    ASSERT_NE(note, report.notes.end());
    EXPECT_NE(note->find("pic_grd1.pcx text 72, lb " + c.percent + " at " + c.at + ", mb 0% at"),
              std::string::npos)
        << *note;
    // The red balls of the gates are not green: the green field loses none of them.
    EXPECT_NE(note->find("; pic_gat1.pcx text 72, lb 0% at (0, 0)"), std::string::npos) << *note;
    if (!c.fails) {
      EXPECT_TRUE(report.errors.empty()) << report.errors[0];
      continue;
    }
    ASSERT_EQ(report.errors.size(), 1u) << c.percent;
    EXPECT_EQ(report.errors[0].rfind("m:1: pic_grd1.pcx: lb_green.l: " + c.percent +
                                         " of its pixels at " + c.at + " are nearer than 40",
                                     0),
              0u)
        << report.errors[0];
  }
}

TEST(MkdataChecks, TheBuildStopsBeforeWritingAndPrintsItsNotes) {
  const TempDir temp;
  ASSERT_FALSE(temp.path.empty());
  const fs::path dir = temp.path;
  std::ofstream(dir / "wide.txt") << "key o 72\ncel\nooooooooo\n";
  std::ofstream(dir / "ball.txt") << "key o 72\ncel\noooo\noooo\noooo\noooo\n";
  std::ofstream(dir / "good.manifest") << "view lb_clr0.l ball.txt\n";
  std::ofstream(dir / "bad.manifest") << "view lb_clr0.l ball.txt\nview 3.l wide.txt\n";
  const std::string out = (dir / "data.znd").string();

  testing::internal::CaptureStdout();
  EXPECT_EQ(BUILD_DATA((dir / "good.manifest").string(), out, ""), 1u);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("mkdata: cel cache: common + clr0 balls 28 of 17,536; common + green balls 0 "
                     "of 17,536; common + boss 0 of 17,536\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("mkdata: not checked yet: pod.l, "), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(out));

  fs::remove(out);
  testing::internal::CaptureStdout();
  std::string error;
  try {
    BUILD_DATA((dir / "bad.manifest").string(), out, "");
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, (dir / "bad.manifest").string() +
                       ":2: 3.l: cel 0 is 9 x 1; digits are at most 8 wide (they stand 8 apart) "
                       "and 11 high (the score band)");
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
