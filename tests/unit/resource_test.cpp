// resource_test.cpp -- the resource container reader: lookup by name, bounded reads, whole-element
// blocks and their sizes, broken files.
#include "resource.h"

#include <gtest/gtest.h>

#include <cstring>

#include "container_fixture.h"

namespace {

std::vector<uint8_t> bytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

class ResourceTest : public ::testing::Test {
 protected:
  void TearDown() override { CLOSEWORX(); }
};

TEST_F(ResourceTest, LookupUpperCasesLettersOnlyAndTheFirstEntryWins) {
  ContainerFile file({{"GAMEOVER.VOC", bytes("first")},
                      {"GAMEOVER.VOC", bytes("second!")},
                      {"lower.l", bytes("never")},
                      {"DUNT!.VOC", bytes("d")},
                      {"ABCDEFGH.IJK", bytes("twelve")}});
  ASSERT_EQ(STARTRESOURCE(file.path.c_str()), 0);
  struct Case {
    const char* asked;
    int32_t size;
  };
  const Case cases[] = {{"gameover.voc", 5},   {"GameOver.Voc", 5}, {"lower.l", -1},
                        {"LOWER.L", -1},       {"dunt!.voc", 1},    {"abcdefgh.ijk", 6},
                        {"abcdefgh.ijkl", -1}, {"gameover", -1},    {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(OPENELEMENT(c.asked), c.size) << c.asked;
}

TEST_F(ResourceTest, ReadsInPiecesStopAtTheElementsEnd) {
  ContainerFile file({{"A", bytes("abcdefg")}, {"B", bytes("NEXT")}});
  ASSERT_EQ(STARTRESOURCE(file.path.c_str()), 0);
  ASSERT_EQ(OPENELEMENT("a"), 7);
  char buf[8] = {};
  EXPECT_EQ(ELEMENTREAD(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(ELEMENTREAD(buf, 8), 4);  // the rest only, never bytes of B
  EXPECT_EQ(std::string(buf, 4), "defg");
  EXPECT_EQ(ELEMENTREAD(buf, 8), 0);
  // A new lookup replaces the current element and starts it from its first byte.
  ASSERT_EQ(OPENELEMENT("b"), 4);
  ASSERT_EQ(OPENELEMENT("a"), 7);
  EXPECT_EQ(ELEMENTREAD(buf, 1), 1);
  EXPECT_EQ(buf[0], 'a');
  EXPECT_EQ(OPENELEMENT("missing"), -1);
  EXPECT_EQ(ELEMENTREAD(buf, 1), 0);  // no element is current after a failed lookup
}

TEST_F(ResourceTest, AnEntryClaimingMoreThanTheFileHoldsYieldsWhatExists) {
  ContainerFile file({{"BIG", bytes("xyz"), 5000}});
  ASSERT_EQ(STARTRESOURCE(file.path.c_str()), 0);
  EXPECT_EQ(OPENELEMENT("big"), 5000);
  uint8_t buf[100];
  EXPECT_EQ(ELEMENTREAD(buf, 100), 3);
  EXPECT_EQ(ELEMENTREAD(buf, 100), 0);
  uint32_t loaded = 99;
  uint8_t* block = LOADONESHOT("big", &loaded);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(loaded, 3u);
  EXPECT_EQ(block[2], 'z');
  EXPECT_EQ(block[4999], 0);  // what the file does not hold reads as 0
  FREEONESHOT(block);
}

TEST_F(ResourceTest, LoadOneShotRefusesAbsentEmptyAndOversizedElements) {
  ContainerFile file({{"EMPTY", {}},
                      {"MAX", std::vector<uint8_t>(65535, 7)},
                      {"HUGE", std::vector<uint8_t>(65536, 7)}});
  ASSERT_EQ(STARTRESOURCE(file.path.c_str()), 0);
  EXPECT_EQ(LOADONESHOT("none"), nullptr);
  EXPECT_EQ(LOADONESHOT("empty"), nullptr);
  EXPECT_EQ(LOADONESHOT("huge"), nullptr);
  uint8_t* block = LOADONESHOT("max");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[65534], 7);
  FREEONESHOT(block);
}

// A freed block's size is forgotten: memory handed out again where it lay (the allocator mostly
// reuses the address at once) is never taken for a block of the old size.
TEST_F(ResourceTest, AFreedBlocksSizeIsNeverReadAgain) {
  ContainerFile file({{"BIG.VOC", std::vector<uint8_t>(10745, 1)}, {"SMALL.VOC", bytes("tiny")}});
  ASSERT_EQ(STARTRESOURCE(file.path.c_str()), 0);
  uint8_t* big = LOADONESHOT("big.voc");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(ONESHOT_SIZE(big), 10745u);
  const auto address = reinterpret_cast<uintptr_t>(big);
  FREEONESHOT(big);

  uint8_t* other = new uint8_t[10745];  // someone else's memory
  EXPECT_EQ(ONESHOT_SIZE(other), 0u)
      << (reinterpret_cast<uintptr_t>(other) == address ? "at the freed block's address"
                                                        : "elsewhere");
  delete[] other;
  uint8_t* small = LOADONESHOT("small.voc");  // the next block carries its own size
  EXPECT_EQ(ONESHOT_SIZE(small), 4u);
  FREEONESHOT(small);

  // Memory LOADONESHOT did not hand out is not freed (nor is null).
  uint8_t own[4] = {1, 2, 3, 4};
  FREEONESHOT(own);
  FREEONESHOT(nullptr);
  EXPECT_EQ(own[3], 4);
  EXPECT_EQ(ONESHOT_SIZE(own), 0u);
}

TEST_F(ResourceTest, BrokenOrMissingFiles) {
  EXPECT_EQ(STARTRESOURCE("/nonexistent/data.znd"), -1);
  EXPECT_EQ(OPENELEMENT("a"), -1);

  ContainerFile one_byte(std::vector<uint8_t>{5});
  EXPECT_EQ(STARTRESOURCE(one_byte.path.c_str()), -1);

  ContainerFile none(std::vector<uint8_t>{0, 0});
  ASSERT_EQ(STARTRESOURCE(none.path.c_str()), 0);
  EXPECT_EQ(OPENELEMENT("a"), -1);

  // A directory cut short: the whole entries that are there are found, the others are not.
  ContainerFile full({{"A", bytes("1")}, {"B", bytes("2")}});
  std::FILE* f = std::fopen(full.path.c_str(), "rb");
  std::vector<uint8_t> raw(2 + 25 + 10);
  ASSERT_EQ(std::fread(raw.data(), 1, raw.size(), f), raw.size());
  std::fclose(f);
  ContainerFile cut(raw);
  ASSERT_EQ(STARTRESOURCE(cut.path.c_str()), 0);
  EXPECT_EQ(OPENELEMENT("a"), 1);
  uint8_t buf[4];
  EXPECT_EQ(ELEMENTREAD(buf, 4), 0);  // its data lie past the end of the cut file
  EXPECT_EQ(OPENELEMENT("b"), -1);
}

}  // namespace
