// mkdata_view_writer_test.cpp -- the view writer: the element's layout, and the game's preloads
// reading our views. Owns the temporary folders it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cel_text.h"
#include "container_writer.h"
#include "mkdata_fixture.h"
#include "temp_dir.h"
#include "view_writer.h"

namespace {

// The element opens with one byte for the number of cels, then gives each cel as width, height and
// its pixels row by row. With nothing between cels, 1, 1, 7 is the whole second cel.
TEST(MkdataWriters, ViewElementIsMaxCelThenEachCel) {
  EXPECT_EQ(
      WRITE_VIEW("v", {IMAGE(2, 1, {5, 0}), IMAGE(1, 1, {7}), IMAGE(3, 2, {1, 2, 3, 4, 5, 6})}),
      (std::vector<uint8_t>{3, 2, 1, 5, 0, 1, 1, 7, 3, 2, 1, 2, 3, 4, 5, 6}));
}

TEST_F(MkdataRoundTrip, PreloadsReadOurViews) {
  // Colour 255 and a row 255 pixels wide are the largest values a byte can hold, so a signed or
  // narrowed read would show here.
  const std::vector<IndexedImage> cels = PARSE_CEL_TEXT(
      "key a 1\nkey b 255\n"
      "cel\n.ab\nba.\n"
      "cel\nb\n"
      "cel\n" +
          std::string(255, 'a') + "\n",
      "v.txt");
  TempDir dir;
  container_writer c;
  c.add("runr.l", WRITE_VIEW("runr.l", cels));
  c.write(dir.file("data.znd"));
  ASSERT_EQ(STARTRESOURCE(dir.file("data.znd").c_str()), 0);

  table.add("runr.l", 0);
  const loop* l = table.find("runr.l");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->max_cel, 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const MaskedImage* cel = l->cels[i];
    ASSERT_EQ(cel->wide, cels[i].width);
    ASSERT_EQ(cel->high, cels[i].height);
    // The sizes are asserted first because their product sets how many sprite bytes are read.
    EXPECT_EQ(std::vector<uint8_t>(cel->sprite_data, cel->sprite_data + cel->wide * cel->high),
              cels[i].pixels);
  }
}

}  // namespace
