// loop_test.cpp -- loops and the preload table: reading view elements, their errors, the cel
// cache layout and masks, and drawing from the cache. Owns the containers and loops it makes.
#include "loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "container_fixture.h"
#include "headless.h"
#include "host.h"
#include "planar.h"
#include "resource.h"

namespace {

// Loads small made-up view elements through the preload table and checks the loops, the cel cache
// in video memory and the pictures drawn from it. Each test builds a resource file with Open or
// Load, adds names to the table, then inspects the loop, DOWNLOAD_POS and raw video memory.
// DOWNLOAD_POS is shared global state: it is the next free cache address, and SetUp puts it back
// to 48000. Video memory starts out filled with BG, so a byte that still holds it can be taken as
// unwritten. Fatal errors are observed in child processes by their message and exit code.
constexpr uint8_t BG = 0xEE;

// Linear index of plane p of video address a.
uint32_t at(uint32_t address, uint32_t plane) { return 4 * (address & 0xFFFF) + plane; }

// Sizes are bytes because the element stores them so, which limits a cel to 255 x 255. Nothing
// ties pixels to wide x high; the tests of malformed elements write raw bytes instead.
struct Cel {
  uint8_t wide, high;
  std::vector<uint8_t> pixels;
};

// A view element: max_cel, then each cel's width, height and pixels.
std::vector<uint8_t> VIEW(const std::vector<Cel>& cels) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(cels.size())};
  for (const Cel& c : cels) {
    bytes.push_back(c.wide);
    bytes.push_back(c.high);
    bytes.insert(bytes.end(), c.pixels.begin(), c.pixels.end());
  }
  return bytes;
}

// Shared by all the suites here through the aliases below. The DeathTest names matter to
// GoogleTest, which runs suites with that suffix before the others.
class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole memory is filled, cache included, so stray writes outside the expected addresses
    // show up.
    std::memset(HOST_VRAM(), BG, HOST_VRAM_SIZE);
    // The addresses below 48000 are left for drawing: three pages of 16,000, each 320 x 200 pixels
    // at four pixels an address. The cache has the remaining 17,536.
    DOWNLOAD_POS = 48000;
  }
  void TearDown() override {
    // Frees the loops that Load and the tests hand out as plain pointers; they belong to the
    // table, so a test must not delete them itself.
    table_.free_loops();
    CLOSEWORX();
  }

  // Makes these elements the resource file.
  void Open(const std::vector<FixtureElement>& elements) {
    // A second Open in one test replaces the earlier container, while table_ keeps the loops
    // already read.
    container_ = std::make_unique<ContainerFile>(elements);
    ASSERT_EQ(STARTRESOURCE(container_->path.c_str()), 0);
  }
  // A resource file of one element, RUNR.L, and the loop read from it.
  loop* Load(const std::vector<Cel>& cels, unsigned char is_fast) {
    Open({{"RUNR.L", VIEW(cels)}});
    table_.add("runr.l", is_fast);
    return table_.find("runr.l");
  }

  preloads table_;
  std::unique_ptr<ContainerFile> container_;
};

using PreloadsTest = LoopTest;
using LoopDeathTest = LoopTest;
using PreloadsDeathTest = LoopTest;

// ---- preloads::add and find ----

TEST_F(PreloadsTest, AddLowerCasesTheCallersNameAndFindIsCaseSensitive) {
  Open({{"RUNR.L", VIEW({{1, 1, {7}}})}, {"SCORE0.L", VIEW({{1, 1, {8}}})}});
  // Looking up a name does not load it: the element is in the file, yet find gives null until add
  // has run.
  EXPECT_EQ(table_.find("runr.l"), nullptr);
  EXPECT_EQ(table_.find("RUNR.L"), nullptr);

  unsigned char name[] = "RuNr.L";
  table_.add(name, 0);
  // The form taking unsigned char* lower-cases in the caller's own buffer, so it must be given
  // writable memory.
  EXPECT_STREQ(reinterpret_cast<char*>(name), "runr.l");
  loop* runr = table_.find("runr.l");
  ASSERT_NE(runr, nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(runr->name), "runr.l");
  EXPECT_NE(runr->name, name);  // an own copy
  EXPECT_EQ(table_.find("RUNR.L"), nullptr);
  EXPECT_EQ(table_.find("Runr.l"), nullptr);
  EXPECT_EQ(table_.find("runr"), nullptr);

  // The constant form leaves the caller's string alone.
  const char constant[] = "Score0.L";
  table_.add(constant, 0);
  EXPECT_STREQ(constant, "Score0.L");
  ASSERT_NE(table_.find("score0.l"), nullptr);
  EXPECT_EQ(table_.find("score0.l")->cels[0]->sprite_data[0], 8);
  EXPECT_EQ(table_.size, 2);
  // Loops are stored in the order they were added, and adding a second one does not move the
  // first.
  EXPECT_EQ(table_.storage[0], runr);

  table_.add(static_cast<unsigned char*>(nullptr), 1);  // nothing happens
  table_.add(static_cast<const char*>(nullptr), 1);
  EXPECT_EQ(table_.size, 2);
  EXPECT_EQ(DOWNLOAD_POS, 48000);
}

TEST_F(PreloadsTest, AddingANameAgainReadsNothing) {
  loop* first = Load({{1, 1, {7}}}, 0);
  ASSERT_NE(first, nullptr);
  // The element is gone from the resource file now: reading it again would end the program.
  Open({{"OTHER.L", VIEW({{1, 1, {9}}})}});
  // The upper-case name has to be lower-cased before the table is searched, or this would count as
  // a new name and go to the file.
  table_.add("RUNR.L", 0);
  EXPECT_EQ(table_.size, 1);
  EXPECT_EQ(table_.find("runr.l"), first);
  EXPECT_EQ(first->cels[0]->sprite_data[0], 7);
  EXPECT_EQ(first->is_fast, 0);

  // Asked for fast, the loop already in the table is made fast, still not read again.
  table_.add("runr.l", 1);
  EXPECT_EQ(table_.size, 1);
  EXPECT_EQ(first->is_fast, 1);
  // A 1 x 1 cel takes one address in each of its four alignments, hence 48000 + 4.
  EXPECT_EQ(DOWNLOAD_POS, 48004);
}

TEST_F(PreloadsTest, ReadsTheElementsCelsAndNoMore) {
  const std::vector<uint8_t> six = {1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> element = VIEW({{2, 1, {5, 0}}, {1, 1, {7}}, {3, 2, six}});
  element[0] = 3;
  // The count byte decides where reading ends, not the length of the element: these three bytes
  // form a valid cel that must stay unread.
  const std::vector<uint8_t> fourth = {1, 1, 99};  // a fourth cel the element does not count
  element.insert(element.end(), fourth.begin(), fourth.end());
  Open({{"KIDSHOOT.L", element}});
  table_.add("kidshoot.l", 0);

  loop* l = table_.find("kidshoot.l");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->max_cel, 3);
  EXPECT_EQ(l->is_fast, 0);
  const struct {
    int16_t wide, high;
    std::vector<uint8_t> pixels;
  } want[] = {{2, 1, {5, 0}}, {1, 1, {7}}, {3, 2, six}};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(testing::Message() << "cel " << c);
    ASSERT_NE(l->cels[c], nullptr);
    EXPECT_EQ(l->cels[c]->wide, want[c].wide);
    EXPECT_EQ(l->cels[c]->high, want[c].high);
    EXPECT_EQ(std::vector<uint8_t>(l->cels[c]->sprite_data,
                                   l->cels[c]->sprite_data + want[c].wide * want[c].high),
              want[c].pixels);
  }
  // Slots past max_cel have to be null, since code that frees a loop may walk the whole array and
  // delete what it finds.
  for (int c = 3; c < 8; ++c) EXPECT_EQ(l->cels[c], nullptr);
}

TEST_F(PreloadsDeathTest, BadElementsEndTheProgramWithTheirMessage) {
  // In this style the child process starts the test program again and reruns the test up to the
  // death statement, so the setup before it must be repeatable.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<uint8_t> nine_cels = {9};
  // Nine complete 1 x 1 cels, so the element is sound apart from its count and no read error can
  // come first.
  for (int c = 0; c < 9; ++c) nine_cels.insert(nine_cels.end(), {1, 1, 1});
  const struct {
    const char* what;
    std::vector<uint8_t> element;
    // Set in one case only: the file holds five bytes but the element claims four, so a 2 x 1 cel
    // has one pixel within its bounds and reading must not run on into the fifth byte.
    uint32_t claimed_size;
    const char* message;
  } cases[] = {
      {"empty", {}, 0, "Read error max_cel!"},
      {"no width", {1}, 0, "Read error image_width!"},
      {"no height", {1, 2}, 0, "Read error image_height!"},
      {"pixels short", {1, 2, 2, 1, 2, 3}, 0, "Error reading in sprite!"},
      {"second cel without width", {2, 1, 1, 7}, 0, "Read error image_width!"},
      {"second cel without height", {2, 1, 1, 7, 3}, 0, "Read error image_height!"},
      {"element smaller than the file holds", {1, 2, 1, 5, 6}, 4, "Error reading in sprite!"},
      {"more cels than a loop holds", nine_cels, 0, "Too many cels in view!"},
      {"no cels", {0}, 0, "View has no cels!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open({{"BAD.L", c.element, c.claimed_size}});
    // GoogleTest matches the child's stderr, so stdout is redirected there first and a message is
    // seen on either stream. The pattern requires the message to be the last line.
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          table_.add("bad.l", 0);
        },
        ::testing::ExitedWithCode(1), std::string("(^|\n)") + c.message + "\n$");
  }
  Open({{"RUNR.L", VIEW({{1, 1, {7}}})}});
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        table_.add("runl.l", 0);
      },
      ::testing::ExitedWithCode(1), "(^|\n)Can't open view file!\n$");
}

TEST_F(PreloadsDeathTest, TheTableHoldsAHundredLoops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<FixtureElement> elements;
  // Makes 101 elements, one more than the table holds, so the last add fails for lack of room and
  // not for a missing element.
  for (int i = 0; i <= 100; ++i)
    elements.push_back({std::to_string(i) + ".L", VIEW({{1, 1, {1}}})});
  Open(elements);
  for (int i = 0; i < 100; ++i) table_.add((std::to_string(i) + ".l").c_str(), 0);
  EXPECT_EQ(table_.size, 100);
  table_.add("5.l", 0);  // already there: no room needed
  EXPECT_EQ(table_.size, 100);
  EXPECT_EQ(table_.storage[99], table_.find("99.l"));
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        table_.add("100.l", 0);
      },
      ::testing::ExitedWithCode(1), "(^|\n)Preloads full!\n$");
}

// ---- loop::download ----

TEST_F(LoopTest, DownloadStoresEachAlignmentAndItsMask) {
  const std::vector<uint8_t> pixels = {1, 0, 3, 4, 0,  //
                                       0, 6, 0, 0, 9};
  loop* l = Load({{5, 2, pixels}}, 1);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->is_fast, 1);
  // Four alignments of 2 addresses by 2 rows: 16 addresses.
  EXPECT_EQ(DOWNLOAD_POS, 48016);
  const FastMaskedImage* fast = l->fast_cels[0];
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(fast->wide, 5);
  EXPECT_EQ(fast->high, 2);
  // One mask byte covers one address, bit p standing for plane p, set where the pixel is not zero.
  // Row 0 is 1 0 3 4 0: at alignment 0 pixels 0, 2 and 3 give 0x0D and pixel 4 gives 0x00. Shifted
  // by one they land on 1, 3 and 4, giving 0x0A and 0x01.
  const std::vector<uint8_t> masks[4] = {{0x0D, 0x00, 0x02, 0x01},
                                         {0x0A, 0x01, 0x04, 0x02},
                                         {0x04, 0x03, 0x08, 0x04},
                                         {0x08, 0x06, 0x00, 0x09}};
  std::vector<uint8_t> want(HOST_VRAM(), HOST_VRAM() + HOST_VRAM_SIZE);
  for (int a = 0; a < 4; ++a) {
    SCOPED_TRACE(testing::Message() << "alignment " << a);
    const AlignedMaskedImage* aligned = fast->Alignments[a];
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(aligned->ImageWidth, 2);
    EXPECT_EQ(aligned->ImagePtr, 48000 + 4 * a);
    EXPECT_EQ(std::vector<uint8_t>(aligned->SrcPtr, aligned->SrcPtr + 4), masks[a]);
    // Stored pixel s of row r is cel pixel s - a; the a pixels before and the rest after are
    // left as they were. Zero pixels are written too.
    for (int r = 0; r < 2; ++r)
      for (int x = 0; x < 5; ++x) {
        const int s = x + a;
        // For the 9 at the end of row 1 in alignment 3, s is 7: address 48012 + 2 + 1 = 48015,
        // plane 3, the last byte of the 16 addresses.
        want[at(aligned->ImagePtr + r * 2 + s / 4, s % 4)] = pixels[r * 5 + x];
      }
  }
  for (uint32_t i = 0; i < HOST_VRAM_SIZE; ++i) {
    ASSERT_EQ(HOST_VRAM()[i], want[i]) << "address " << i / 4 << ", plane " << i % 4;
  }
}

TEST_F(LoopTest, AlignmentsFollowOneAnotherInTheCache) {
  const struct {
    uint8_t wide, high;
    // The width at alignment a is (wide + a) / 4 rounded up. For 255 that is 64 for 255 and 256
    // pixels, then 65 for 257 and 258.
    int16_t widths[4];
  } cases[] = {
      {16, 16, {4, 5, 5, 5}},  // 19 x 16 = 304 addresses
      {1, 1, {1, 1, 1, 1}},   {4, 3, {1, 2, 2, 2}},
      {5, 2, {2, 2, 2, 2}},   {255, 60, {64, 64, 65, 65}},  // 258 x 60 of the 17,536 addresses
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.wide) << " x " << int(c.high));
    DOWNLOAD_POS = 48000;
    std::vector<uint8_t> pixels(c.wide * c.high, 3);
    loop* l = new loop;
    // The cel and its pixels are locals, so the loop is taken apart by hand below; FREE_LOOP would
    // delete memory that never came from new.
    MaskedImage cel = {pixels.data(), c.wide, c.high};
    l->max_cel = 1;
    l->cels[0] = &cel;
    l->download();
    uint32_t address = 48000;
    for (int a = 0; a < 4; ++a) {
      const AlignedMaskedImage* aligned = l->fast_cels[0]->Alignments[a];
      EXPECT_EQ(aligned->ImageWidth, c.widths[a]) << "alignment " << a;
      EXPECT_EQ(aligned->ImagePtr, address) << "alignment " << a;
      address += static_cast<uint32_t>(c.widths[a]) * c.high;
    }
    EXPECT_EQ(DOWNLOAD_POS, address);
    l->reset_if_fast();
    delete l;
  }
  // The 16 x 16 cel takes 304 addresses: cel after cel, loop after loop.
  const std::vector<uint8_t> block(256, 1);
  Open({{"A.L", VIEW({{16, 16, block}, {1, 1, {2}}})}, {"B.L", VIEW({{16, 16, block}})}});
  DOWNLOAD_POS = 48000;
  table_.add("a.l", 1);
  table_.add("b.l", 1);
  EXPECT_EQ(table_.find("a.l")->fast_cels[1]->Alignments[0]->ImagePtr, 48304);
  // 48000 + 304 for the first cel + 4 for the 1 x 1 cel: the second loop starts where the first
  // one ended.
  EXPECT_EQ(table_.find("b.l")->fast_cels[0]->Alignments[0]->ImagePtr, 48308);
  EXPECT_EQ(DOWNLOAD_POS, 48612);
}

TEST_F(LoopTest, CachedDrawShowsTheSamePictureAsTheSystemCopy) {
  // Row r is transparent at the columns x with x % 5 == r % 5, so the holes run diagonally and
  // fall on differing planes. The other pixels are 1 to 200, never zero.
  std::vector<uint8_t> big(256);
  for (size_t i = 0; i < big.size(); ++i) big[i] = (i * 37 + i / 16) % 5 == 0 ? 0 : 1 + i % 200;
  loop* l = Load({{7, 3, {0, 1, 2, 0, 3, 0, 4, 5, 0, 0, 6, 7, 8, 0, 0, 0, 9, 0, 0, 0, 10}},
                  {16, 16, big},
                  {1, 1, {0}}},
                 1);
  ASSERT_NE(l, nullptr);
  const std::vector<uint8_t> cache(HOST_VRAM() + 4 * 48000, HOST_VRAM() + HOST_VRAM_SIZE);
  uint8_t* vram = HOST_VRAM();
  for (int c = 0; c < l->max_cel; ++c) {
    const MaskedImage* cel = l->cels[c];
    // Four neighbouring positions from a multiple of 4 use alignments 0 to 3 in turn.
    for (int16_t x = 40; x < 44; ++x) {
      SCOPED_TRACE(testing::Message() << "cel " << c << ", x " << x);
      // Gives both pages the same picture. Its period of 61 does not fit the four planes or the
      // 320-pixel rows, so a misplaced byte is unlikely to go unnoticed.
      for (uint32_t i = 0; i < 64000; ++i) vram[i] = vram[64000 + i] = 100 + i % 61;
      // The cached cel is drawn on the page at address 0 and the system copy on the page at 16000,
      // at the same position, so the two pages must end up equal.
      COPYSCREENTOSCREENMASKEDX(0, 0, cel->wide, cel->high, x, 7, l->fast_cels[c], 0, 320);
      COPYSYSTEMTOSCREENMASKEDX(0, 0, cel->wide, cel->high, x, 7, cel->sprite_data, 16000,
                                cel->wide, 320);
      EXPECT_EQ(std::memcmp(vram, vram + 64000, 64000), 0);
      // Equal pages alone would also result if neither call drew anything, so this checks that the
      // page really changed.
      bool drawn = false;
      for (uint32_t i = 0; i < 64000; ++i) drawn = drawn || vram[i] != 100 + i % 61;
      EXPECT_EQ(drawn, c != 2);  // the last cel is all transparent
    }
  }
  // Drawing reads the cache and must leave it as it was, or later draws of the same cels would
  // differ.
  EXPECT_EQ(std::vector<uint8_t>(HOST_VRAM() + 4 * 48000, HOST_VRAM() + HOST_VRAM_SIZE), cache);
}

TEST_F(LoopTest, CelsOfNoWidthOrHeightAreEmpty) {
  // Three cels: 0 x 3 and 4 x 0, neither with pixel bytes, then 1 x 1 holding 6.
  Open({{"EMPTY.L", {3, 0, 3, 4, 0, 1, 1, 6}}});
  table_.add("empty.l", 1);
  loop* l = table_.find("empty.l");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->max_cel, 3);
  EXPECT_EQ(l->cels[0]->wide, 0);
  EXPECT_EQ(l->cels[0]->high, 3);
  EXPECT_EQ(l->cels[1]->wide, 4);
  EXPECT_EQ(l->cels[1]->high, 0);
  EXPECT_EQ(l->cels[2]->sprite_data[0], 6);  // read right after the empty cels' sizes
  // 0 x 3: columns 0, 1, 1, 1 of masks 0; 4 x 0: no rows. Then the 1 x 1 cel.
  const int16_t widths[4] = {0, 1, 1, 1};
  for (int a = 0; a < 4; ++a) {
    const AlignedMaskedImage* aligned = l->fast_cels[0]->Alignments[a];
    EXPECT_EQ(aligned->ImageWidth, widths[a]);
    for (int i = 0; i < widths[a] * 3; ++i) EXPECT_EQ(aligned->SrcPtr[i], 0);
    // The 0 x 3 cel still takes (0 + 1 + 1 + 1) x 3 = 9 addresses, while all four alignments of
    // the 4 x 0 cel share one address because they take none.
    EXPECT_EQ(l->fast_cels[1]->Alignments[a]->ImagePtr, 48009);
  }
  EXPECT_EQ(l->fast_cels[2]->Alignments[0]->ImagePtr, 48009);
  EXPECT_EQ(DOWNLOAD_POS, 48013);
  // The nine addresses reserved for the 0 x 3 cel are included: they are claimed but not written.
  for (uint32_t i = 0; i < 4 * 48009; ++i) ASSERT_EQ(HOST_VRAM()[i], BG) << "index " << i;
  for (int16_t x = 0; x < 4; ++x) {
    COPYSCREENTOSCREENMASKEDX(0, 0, 0, 3, x, 0, l->fast_cels[0], 0, 320);
    COPYSCREENTOSCREENMASKEDX(0, 0, 4, 0, x, 0, l->fast_cels[1], 0, 320);
  }
  for (uint32_t i = 0; i < 4 * 48000; ++i) ASSERT_EQ(HOST_VRAM()[i], BG) << "index " << i;
}

// ---- reset_if_fast and reset_fast_loops ----

TEST_F(LoopTest, ResetDropsTheFastCopiesAndLeavesVideoMemory) {
  Open({{"A.L", VIEW({{2, 1, {1, 2}}, {1, 1, {3}}})},
        {"B.L", VIEW({{1, 1, {4}}})},
        {"C.L", VIEW({{1, 1, {5}}})}});
  table_.add("a.l", 1);
  table_.add("b.l", 0);
  table_.add("c.l", 1);
  loop* b = table_.find("b.l");
  b->reset_if_fast();  // not fast: nothing to do
  EXPECT_EQ(b->is_fast, 0);
  const std::vector<uint8_t> vram(HOST_VRAM(), HOST_VRAM() + HOST_VRAM_SIZE);

  table_.reset_fast_loops();
  for (loop* l : {table_.find("a.l"), b, table_.find("c.l")}) {
    EXPECT_EQ(l->is_fast, 0) << l->name;
    for (int c = 0; c < l->max_cel; ++c) EXPECT_EQ(l->fast_cels[c], nullptr) << l->name;
    // The system copies survive, which is what lets a loop be made fast again without reading its
    // element.
    EXPECT_NE(l->cels[0], nullptr);
  }
  EXPECT_EQ(std::memcmp(HOST_VRAM(), vram.data(), HOST_VRAM_SIZE), 0);
  table_.reset_fast_loops();  // twice is harmless

  // The next round: the cache starts again and the loops wanted fast are added again.
  DOWNLOAD_POS = 48000;
  // c.l is still in the table, so this add only downloads it, now to the start of the cache; size
  // stays 3.
  table_.add("c.l", 1);
  EXPECT_EQ(table_.find("c.l")->fast_cels[0]->Alignments[0]->ImagePtr, 48000);
  EXPECT_EQ(table_.size, 3);
  EXPECT_EQ(DOWNLOAD_POS, 48004);
}

// ---- the end of the cel cache ----

uint32_t FIRST_UNWRITTEN = 0;

// At the fatal exit: tells whether the cache from FIRST_UNWRITTEN on still holds the background.
void REPORT_CACHE_END(int) {
  bool untouched = true;
  // The scan runs to the end of video memory, so it also catches a block written in part before
  // the failure.
  for (uint32_t i = at(FIRST_UNWRITTEN, 0); i < HOST_VRAM_SIZE; ++i)
    untouched = untouched && HOST_VRAM()[i] == BG;
  // Written after the fatal message, so the death test can match both lines and their order.
  std::fprintf(stderr, untouched ? "untouched\n" : "written\n");
}

TEST_F(LoopDeathTest, DownloadStopsWhereTheCacheEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A 16 x 16 cel: blocks of 64, 80, 80 and 80 addresses.
  const std::vector<uint8_t> block(256, 1);
  Open({{"BIG.L", VIEW({{16, 16, block}})}});
  DOWNLOAD_POS = 65536 - 304;  // fits exactly; the next free address wraps to 0
  table_.add("big.l", 1);
  EXPECT_EQ(table_.find("big.l")->fast_cels[0]->Alignments[3]->ImagePtr, 65536 - 80);
  // DOWNLOAD_POS is 16 bits wide, so an exactly full cache leaves it at 0; a check for space
  // therefore has to work with the unwrapped end address, 65536.
  EXPECT_EQ(DOWNLOAD_POS, 0);
  // Makes the loop slow again so that the adds in the cases below really download it.
  table_.reset_fast_loops();

  const struct {
    uint16_t start;
    // First address of the block that does not fit. The blocks before it may be written: in the
    // first case 64 + 80 + 80 = 224 addresses go in, and the fourth block would end at 65537.
    uint32_t failing_block;
  } cases[] = {
      {65536 - 303, 65536 - 303 + 224},  // alignment 3 would end one past the last address
      {65500, 65500},                    // alignment 0 already does
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start);
    // The download that fitted wrote to the end of the cache, so the background is restored before
    // the child looks for it there.
    std::memset(HOST_VRAM(), BG, HOST_VRAM_SIZE);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          FIRST_UNWRITTEN = c.failing_block;
          HEADLESS_SET_EXIT_TRAP(REPORT_CACHE_END);
          DOWNLOAD_POS = c.start;
          table_.add("big.l", 1);
        },
        ::testing::ExitedWithCode(1), "(^|\n)Cel cache full!\nuntouched\n$");
  }
}

}  // namespace
