// mkdata_data_build_test.cpp -- the whole build from a manifest to the container and the sheet,
// and a failed build leaving the old files alone. Owns the temporary folders it makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data_build.h"
#include "mkdata_fixture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs BUILD_DATA on small manifests written to a temporary folder. The first test takes one
// element of each kind (view, pcx and copy) through to the container, reads them back with the
// game's reader and looks at the sheet's signature. The second gives it manifests that fail at
// different stages and checks that the earlier container and sheet keep their bytes.
TEST(MkdataBuild, ManifestToContainerAndSheet) {
  TempDir dir;
  fs::create_directory(dir.file("art"));
  WRITE_TEXT(dir.file("art/ball.txt"), "key o 9\ncel\n.o.\nooo\n.o.\n");
  WRITE_BYTES(dir.file("art/pic.png"), PALETTE_PNG(2, 1, 8, 3, {1, 0}, {0, 0, 0, 252, 0, 0}));
  WRITE_TEXT(dir.file("dunt.voc"), "sample");
  WRITE_TEXT(dir.file("data.manifest"),
             "view ball.l art/ball.txt\npcx frame.pcx art/pic.png\ncopy dunt!.voc dunt.voc\n");
  const std::string out = dir.file("out/data.znd"), sheet = dir.file("sheet.png");
  // The output folder has to exist before the build, as the container writer reports an error for
  // a missing one.
  fs::create_directory(dir.file("out"));
  EXPECT_EQ(BUILD_DATA(dir.file("data.manifest"), out, sheet), 3u);

  ASSERT_EQ(STARTRESOURCE(out.c_str()), 0);
  // One byte for the number of cels, two for the width and height, and nine for the 3 x 3 pixels.
  EXPECT_EQ(OPENELEMENT("ball.l"), 1 + 2 + 9);
  EXPECT_EQ(OPENELEMENT("dunt!.voc"), 6);
  uint32_t size = 0;
  uint8_t* frame = LOADONESHOT("frame.pcx", &size);
  ASSERT_NE(frame, nullptr);
  // The palette is the last 768 bytes, so + 3 is the red of entry 1. The PNG's 252 becomes 63, the
  // top of the 0 to 63 range, and that is written as 255.
  EXPECT_EQ(frame[size - 768 + 3], 255);
  // The pixels follow the 128-byte PCX header, and a lone value as low as 1 is stored as itself.
  EXPECT_EQ(frame[128], 1);  // the pixel 1, then the pixel 0
  FREEONESHOT(frame);
  // This is a plain TEST without the round-trip fixture, so it closes the resource file itself.
  CLOSEWORX();

  const std::vector<uint8_t> png = READ_BYTES(sheet);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(png.begin() + 1, png.begin() + 4),
            (std::vector<uint8_t>{'P', 'N', 'G'}));
}

TEST(MkdataBuild, AFailedBuildLeavesTheOldFilesAlone) {
  TempDir dir;
  WRITE_TEXT(dir.file("a.txt"), "cel\n.\n");
  WRITE_TEXT(dir.file("bad.txt"), "cel\n.q\n");
  WRITE_TEXT(dir.file("old"), "old data");
  // The first three manifests begin with a good view, so they fail after an element has already
  // been accepted.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"view a.l a.txt\nview b.l bad.txt\n", "m:2: bad.txt:2: 'q' has no key"},
      {"view a.l a.txt\nview A.L a.txt\n", "m:2: element \"A.L\": the container already holds A.L"},
      {"view a.l a.txt\nview b.l missing.txt\n", "m:2: cannot open missing.txt"},
      {"pcx a.pcx a.txt\n", "m:1: a.txt: not a PNG file"},
      {"copy toolongname.voc a.txt\n", "m:1: element \"toolongname.voc\": the name has 15"},
  };
  for (const auto& [manifest, message] : cases) {
    SCOPED_TRACE(message);
    WRITE_TEXT(dir.file("m"), manifest);
    // Both outputs are put back to the old data for each case, so one case cannot affect the next.
    fs::copy_file(dir.file("old"), dir.file("data.znd"), fs::copy_options::overwrite_existing);
    fs::copy_file(dir.file("old"), dir.file("sheet.png"), fs::copy_options::overwrite_existing);
    const std::string cwd = fs::current_path();
    fs::current_path(dir.path);  // so that the manifest is named "m" in the message
    const std::string got = ERROR_OF([&] { BUILD_DATA("m", "data.znd", "sheet.png"); });
    fs::current_path(cwd);
    EXPECT_EQ(got.rfind(message, 0), 0u) << got;
    EXPECT_EQ(READ_BYTES(dir.file("data.znd")), READ_BYTES(dir.file("old")));
    EXPECT_EQ(READ_BYTES(dir.file("sheet.png")), READ_BYTES(dir.file("old")));
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++files;
    // The six are a.txt, bad.txt, old, m, data.znd and sheet.png.
    EXPECT_EQ(files, 6);  // no temporary file left behind
  }
}

}  // namespace
