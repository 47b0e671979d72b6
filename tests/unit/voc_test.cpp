// voc_test.cpp -- the Creative Voice File parser: each block type, cut and unknown blocks, the
// terminator, and data that are not a voice file.
#include "voc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one block: the type, a 24-bit length with the low byte first, then the body. Passing
// claimed writes a length that differs from the body's, so 1000 gives E8 03 00. The default cannot
// clash with a real length, which has only 24 bits.
Bytes block(uint8_t type, const Bytes& body, uint32_t claimed = 0xFFFFFFFF) {
  const uint32_t length = claimed == 0xFFFFFFFF ? static_cast<uint32_t>(body.size()) : claimed;
  Bytes b = {type, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
             static_cast<uint8_t>(length >> 16)};
  // Through back_inserter: gcc 12 at -O3 takes an insert at the end for a write past it.
  std::copy(body.begin(), body.end(), std::back_inserter(b));
  return b;
}

// A file of the given blocks after a header of header_size bytes (version 1.10).
Bytes voc(const std::vector<Bytes>& blocks, uint16_t header_size = 26) {
  // Twenty bytes with the end mark, which puts the header size field at offsets 20 and 21, where
  // with_header_size overwrites it.
  const std::string signature = "Creative Voice File\x1A";
  Bytes b(signature.begin(), signature.end());
  for (uint8_t v : {static_cast<uint8_t>(header_size), static_cast<uint8_t>(header_size >> 8),
                    uint8_t{0x0A}, uint8_t{0x01}, uint8_t{0x29}, uint8_t{0x11}})
    b.push_back(v);
  // Only ever lengthens the header: a size of 40 adds 14 zero bytes after the 26, while 25 removes
  // nothing and merely leaves a field that is too small.
  b.resize(std::max<size_t>(b.size(), header_size), 0);
  for (const Bytes& bl : blocks) b.insert(b.end(), bl.begin(), bl.end());
  return b;
}

// The file with its header size field overwritten.
Bytes with_header_size(Bytes file, uint16_t header_size) {
  file[20] = static_cast<uint8_t>(header_size);
  file[21] = static_cast<uint8_t>(header_size >> 8);
  return file;
}

// Consecutive values, wrapping at 256, so neighbouring bytes differ.
Bytes samples(size_t n, uint8_t first = 0x80) {
  Bytes s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(first + i);
  return s;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A segment as the tests name it: its data's offset in the file (-1 for silence).
struct Seg {
  // An offset rather than a pointer, so the expected values can be written as constants although
  // each parse uses a new heap copy.
  long offset;
  uint32_t length;
  uint32_t rate;
  bool operator==(const Seg&) const = default;
};

// Google Test uses this to print segments when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Seg& s) {
  return os << "{" << s.offset << ", " << s.length << ", " << s.rate << "}";
}

// Parses a heap copy of exactly the file's size, so a read past its end is a sanitizer fault.
bool parse(const Bytes& file, std::vector<Seg>& out) {
  auto copy = std::make_unique<uint8_t[]>(file.size());
  // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
  // bytes.
  if (!file.empty()) std::memcpy(copy.get(), file.data(), file.size());
  std::vector<HOST_PCM_SEGMENT> segments;
  const bool ok = VOC_PARSE(copy.get(), static_cast<uint32_t>(file.size()), segments);
  // Cleared whether or not the parse succeeded, so out always mirrors what VOC_PARSE left in
  // segments.
  out.clear();
  for (const HOST_PCM_SEGMENT& s : segments) {
    const long offset = s.data ? static_cast<long>(s.data - copy.get()) : -1;
    if (s.data) {  // the segment lies within the file and holds its bytes
      EXPECT_LE(offset + static_cast<long>(s.length), static_cast<long>(file.size()));
      EXPECT_EQ(std::memcmp(s.data, file.data() + offset, s.length), 0);
    }
    out.push_back({offset, s.length, s.rate});
  }
  return ok;
}

// The first block's data start right after the header and its own 4-byte block header.
constexpr long B = 26 + 4;

TEST(VocParse, BlockTable) {
  // Time constant 156: 1,000,000 / 100 = 10,000 Hz; 131: 8,000 Hz; 206: 20,000 Hz.
  const Bytes sound10k = block(1, concat({156, 0}, samples(5)));
  // The rate word is stored low byte first, and 256,000,000 / 12800 gives the 20,000 Hz. The last
  // two bytes are packing and mode, where 1 in the mode means stereo.
  const Bytes extended20k = block(8, {0x00, 0xCE, 0, 0});  // 65536 - 0xCE00 = 12800: 20,000 Hz
  struct Case {
    const char* name;
    Bytes file;
    std::vector<Seg> expected;
  };
  // Offsets are sums along the file. B already counts the 4-byte header of the block that sounds,
  // so each skipped block before it adds its body plus 4: in the packed case 6 + 2 and 4, then 4
  // and 4, and the final 2 steps over the sound block's own rate and packing bytes. For the
  // clamped rates, 250 asks for 1,000,000 / 6 = 166,666 Hz and becomes 65,535, while 0x01F4 is 500
  // Hz and becomes 1,000.
  const Case cases[] = {
      {"8-bit sound", voc({sound10k}), {{B + 2, 5, 10000}}},
      {"continuation keeps the rate",
       voc({block(1, concat({131, 0}, samples(3))), block(2, samples(4))}),
       {{B + 2, 3, 8000}, {B + 5 + 4, 4, 8000}}},
      {"packed sound and its continuation skipped",
       voc({block(1, concat({156, 1}, samples(6))), block(2, samples(4)), sound10k}),
       {{B + 8 + 4 + 4 + 4 + 2, 5, 10000}}},
      {"continuation without a sound block", voc({block(2, samples(4))}), {}},
      {"silence is length + 1 samples", voc({block(3, {99, 0, 206})}), {{-1, 100, 20000}}},
      {"extended gives the next sound block's format, once",
       voc({extended20k, block(1, concat({0, 1}, samples(2))), sound10k}),
       {{B + 8 + 2, 2, 20000}, {B + 8 + 8 + 2, 5, 10000}}},
      {"extended stereo skips the sound block",
       voc({block(8, {0x00, 0xCE, 0, 1}), block(1, concat({0, 0}, samples(2))), sound10k}),
       {{B + 8 + 8 + 2, 5, 10000}}},
      {"new format 8-bit mono, and its continuation",
       voc({block(9, concat({0x11, 0x2B, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0}, samples(3))),
            block(2, samples(2))}),
       {{B + 12, 3, 11025}, {B + 15 + 4, 2, 11025}}},
      {"new format 16-bit, stereo or packed skipped",
       voc({block(9, concat({0x11, 0x2B, 0, 0, 16, 1, 4, 0, 0, 0, 0, 0}, samples(4))),
            block(9, concat({0x11, 0x2B, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0}, samples(4))),
            block(9, concat({0x11, 0x2B, 0, 0, 8, 1, 1, 0, 0, 0, 0, 0}, samples(4)))}),
       {}},
      {"unknown and unused types skipped by their length",
       voc({block(5, {'h', 'i', 0}), block(4, {1, 0}), block(6, {2, 0}), block(7, {}),
            block(200, samples(9)), sound10k}),
       {{B + 7 + 6 + 6 + 4 + 13 + 2, 5, 10000}}},
      {"terminator ends the blocks", voc({sound10k, Bytes{0}, sound10k}), {{B + 2, 5, 10000}}},
      {"a block claiming more than remains is cut at the end",
       voc({block(1, concat({156, 0}, samples(3)), 1000)}),
       {{B + 2, 3, 10000}}},
      {"a block header cut by the end ends the file",
       voc({sound10k, Bytes{1, 0x10, 0}}),
       {{B + 2, 5, 10000}}},
      {"blocks too short for their fields give nothing",
       voc({block(1, {156}), block(3, {1, 0}), block(9, {0x11, 0x2B, 0, 0, 8}), block(8, {0})}),
       {}},
      {"empty sound blocks give no segment", voc({block(1, {156, 0}), block(2, {})}), {}},
      {"rates clamped to 1,000 .. 65,535 Hz",
       voc({block(1, {250, 0, 1}), block(9, {0xF4, 0x01, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0, 2}),
            block(3, {0, 0, 255})}),
       {{B + 2, 1, 65535}, {B + 3 + 4 + 12, 1, 1000}, {-1, 1, 65535}}},
      {"the header size says where blocks start", voc({sound10k}, 40), {{40 + 4 + 2, 5, 10000}}},
      {"a header size past the end leaves no blocks", with_header_size(voc({sound10k}), 300), {}},
      {"no blocks at all", voc({}), {}},
  };
  for (const Case& c : cases) {
    std::vector<Seg> got;
    // Success depends on the header alone: files whose blocks are cut, skipped or absent still
    // parse, and may give an empty list.
    EXPECT_TRUE(parse(c.file, got)) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// Input that must be refused outright, as opposed to the damaged blocks above, which are tolerated
// once the header is accepted.
TEST(VocParse, DataThatAreNotAVoiceFile) {
  Bytes wrong_mark = voc({block(1, {156, 0, 1})});
  // Offset 19 is the end mark, the last byte of the signature, so this shows that the comparison
  // covers its full length.
  wrong_mark[19] = 0x1B;
  Bytes lower_case = voc({block(1, {156, 0, 1})});
  lower_case[0] = 'c';
  const Bytes good = voc({});
  struct Case {
    const char* name;
    Bytes file;
  };
  // The cut file stops at 21 bytes, halfway through the size field. The wave file has 28, enough
  // for signature and size field, so it is its content and not its length that gets it refused. A
  // header size of 25 fails because the fixed header alone takes 26.
  const Case cases[] = {
      {"empty", {}},
      {"signature without header size", Bytes(good.begin(), good.begin() + 21)},
      {"wrong end mark", wrong_mark},
      {"wrong letter", lower_case},
      {"header size inside the header", voc({block(1, {156, 0, 1})}, 25)},
      {"a wave file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V',  'E',  'f', 'm',
                       't', ' ', 16,  0,   0, 0, 1, 0, 1,   0,   0x40, 0x1F, 0,   0}},
  };
  for (const Case& c : cases) {
    std::vector<Seg> got = {{0, 1, 1}};
    EXPECT_FALSE(parse(c.file, got)) << c.name;
    // The helper empties got and then copies the parser's list, so this holds only if a refused
    // file produced no segments.
    EXPECT_TRUE(got.empty()) << c.name;
  }
  std::vector<Seg> got;
  // The shortest accepted input, 22 bytes. Its size field still says 26, past the end, which is
  // treated as a file without blocks rather than as an error.
  EXPECT_TRUE(parse(Bytes(good.begin(), good.begin() + 22), got));  // header size, nothing else
}

}  // namespace
