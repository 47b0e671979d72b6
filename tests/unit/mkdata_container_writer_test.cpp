// mkdata_container_writer_test.cpp -- the container writer: the checks every writer makes of what
// the game can read, the container's layout, its whole-or-nothing write, and reading it back with
// the game's resource reader. Owns the temporary folders it makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "container_writer.h"
#include "mkdata_fixture.h"
#include "pcx_writer.h"
#include "temp_dir.h"
#include "view_writer.h"

namespace fs = std::filesystem;

namespace {

// Checks the writers from three sides: the input they refuse, the exact bytes they lay out, and
// what the game's resource reader finds in the result. A container_writer gathers elements through
// add, which already rejects bad names; bytes gives the finished image and write puts the same
// bytes on disk. The tests of refusals need no files, while the others work in a temporary folder
// of their own.
TEST(MkdataWriters, RefuseWhatTheGameCannotRead) {
  const IndexedImage one = IMAGE(1, 1, {1});
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a 13-character name", [] { container_writer().add("abcdefgh.voca", {1}); },
       "element \"abcdefgh.voca\": the name has 13 characters; names have 1 to 12"},
      {"an empty name", [] { container_writer().add("", {1}); }, "names have 1 to 12"},
      {"a space in a name", [] { container_writer().add("a b", {1}); }, "without spaces"},
      {"a name twice after upper-casing",
       [] {
         // The second add must fail although the spelling differs, because names are compared in
         // upper case. The message quotes the new name as given and the old one as stored.
         container_writer c;
         c.add("runr.l", {1});
         c.add("RUNR.l", {2});
       },
       "element \"RUNR.l\": the container already holds RUNR.L"},
      {"9 cels", [&] { WRITE_VIEW("runr.l", std::vector<IndexedImage>(9, one)); },
       "view runr.l: 9 cels; a view holds 1 to 8"},
      {"no cel", [] { WRITE_VIEW("runr.l", {}); }, "view runr.l: 0 cels"},
      {"width 0",
       [&] {
         // A good cel comes first, so the message has to name cel 2: cels are counted from 1 here.
         WRITE_VIEW("runr.l", {one, IMAGE(0, 1, {})});
       },
       "view runr.l: cel 2 is 0 x 1; widths and heights are 1 to 255"},
      {"width 256", [] { WRITE_VIEW("runr.l", {IMAGE(256, 1, std::vector<uint8_t>(256, 1))}); },
       "view runr.l: cel 1 is 256 x 1"},
      {"height 256", [] { WRITE_VIEW("runr.l", {IMAGE(1, 256, std::vector<uint8_t>(256, 1))}); },
       "view runr.l: cel 1 is 1 x 256"},
      {"pixels missing",
       [] {
         WRITE_VIEW("runr.l", {IMAGE(2, 2, {1, 2, 3})});
       },
       "cel 1 holds 3 pixels for its 2 x 2"},
      {"a picture 321 wide",
       [] {
         WRITE_PCX("title.pcx", {IMAGE(321, 1, std::vector<uint8_t>(321, 1)), {}});
       },
       "pcx title.pcx: the picture is 321 x 1; pictures are 1 to 320 x 1 to 200"},
      {"a picture 201 high",
       [] {
         WRITE_PCX("title.pcx", {IMAGE(1, 201, std::vector<uint8_t>(201, 1)), {}});
       },
       "pcx title.pcx: the picture is 1 x 201"},
      {"a palette value above 63",
       [] {
         IndexedPicture p{IMAGE(1, 1, {1}), {}};
         // Each palette entry has three values, so index 5 is the last value of entry 5 / 3 = 1.
         p.palette[5] = 64;
         WRITE_PCX("title.pcx", p);
       },
       "pcx title.pcx: palette entry 1 has the value 64; values are 0 to 63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected text may stand anywhere in the message. On a failure the action runs a second
    // time to print it, so each action must be repeatable; those using a container build a new
    // one.
    EXPECT_NE(ERROR_OF(c.act).find(c.message), std::string::npos) << ERROR_OF(c.act);
  }
  // The limits themselves are fine.
  EXPECT_EQ(ERROR_OF([&] { WRITE_VIEW("v", std::vector<IndexedImage>(8, one)); }), "");
  // 255 x 255 is the largest cel, one short of the refused 256 in both directions.
  EXPECT_EQ(
      ERROR_OF([] { WRITE_VIEW("v", {IMAGE(255, 255, std::vector<uint8_t>(255 * 255, 1))}); }), "");
  EXPECT_EQ(ERROR_OF([] {
              WRITE_PCX("p", {IMAGE(320, 200, std::vector<uint8_t>(64000, 1)), {}});
            }),
            "");
}

TEST(MkdataWriters, ContainerLayout) {
  container_writer c;
  c.add("abcdefgh.voc", {1, 2, 3});  // 12 characters: the NUL is the field's last byte
  c.add("dunt!", {});
  c.add("x.l", {9});
  // Each directory record takes 4 + 4 + 4 + 13 = 25 bytes, so the data starts at 2 + 3 * 25 = 77.
  // The first element's 3 bytes move the next offset to 80. The empty element adds nothing, which
  // is why the third record has offset 80 as well.
  const std::vector<uint8_t> expected = {
      3,   0,                                                         // count
      3,   0,   0,   0,   0,   0,   0,   0,   77,  0,   0,   0,       // size, 0, offset
      'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', '.', 'V', 'O', 'C', 0,  // name
      0,   0,   0,   0,   0,   0,   0,   0,   80,  0,   0,   0,       //
      'D', 'U', 'N', 'T', '!', 0,   0,   0,   0,   0,   0,   0,   0,  //
      1,   0,   0,   0,   0,   0,   0,   0,   80,  0,   0,   0,       //
      'X', '.', 'L', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  //
      1,   2,   3,   9};                                              // data
  EXPECT_EQ(c.bytes(), expected);
  EXPECT_EQ(container_writer().bytes(), (std::vector<uint8_t>{0, 0}));
}

TEST(MkdataWriters, ContainerWriteReplacesTheFileWholeOrNotAtAll) {
  TempDir dir;
  const std::string out = dir.file("data.znd");
  container_writer c;
  c.add("a", {1});
  c.write(out);
  EXPECT_EQ(READ_BYTES(out), c.bytes());
  // A folder that does not exist: an error naming the file, nothing written.
  const std::string missing = dir.file("no/such/data.znd");
  EXPECT_NE(ERROR_OF([&] { c.write(missing); }).find("cannot write " + missing), std::string::npos);
  // Counting the folder's entries also catches a temporary file left by either write; only
  // data.znd may remain.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(MkdataRoundTrip, ContainerReadBackWithTheGameReaders) {
  TempDir dir;
  container_writer c;
  const std::vector<uint8_t> sample = {1, 2, 3, 4, 5, 6, 7};
  // This element is first so that another one's data follows it directly; a read past its end
  // would return the 9s of gameover.voc.
  c.add("dunt!.voc", sample);
  c.add("gameover.voc", {9, 9});
  c.add("Empty", {});
  c.write(dir.file("data.znd"));

  ASSERT_EQ(STARTRESOURCE(dir.file("data.znd").c_str()), 0);
  // OPENELEMENT returns the element's size. The elements are opened out of their stored order, so
  // each has to be found by name.
  EXPECT_EQ(OPENELEMENT("gameover.voc"), 2);
  // An empty element opens with size 0, which differs from the -1 of a missing one. It was added
  // as "Empty", so the lookup must not depend on case.
  EXPECT_EQ(OPENELEMENT("empty"), 0);
  ASSERT_EQ(OPENELEMENT("dunt!.voc"), 7);
  uint8_t buffer[8] = {};
  EXPECT_EQ(ELEMENTREAD(buffer, 4), 4);
  // 7 - 4 = 3 bytes are left, so the read is cut short; the next one returns 0 for the end.
  EXPECT_EQ(ELEMENTREAD(buffer + 4, 4), 3);  // never into the next element
  EXPECT_EQ(ELEMENTREAD(buffer, 4), 0);
  EXPECT_EQ(std::vector<uint8_t>(buffer + 4, buffer + 7), (std::vector<uint8_t>{5, 6, 7}));
  EXPECT_EQ(OPENELEMENT("other.voc"), -1);
}

}  // namespace
