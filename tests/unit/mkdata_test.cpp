// mkdata_test.cpp -- the data builder: its writers' checks, the PCX encoding, the source and
// manifest readers, the contact sheet, and round trips through the game's own readers.
// Owns the temporary folders and files it makes (removed at the end of each test).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cel_text.h"
#include "contact_sheet.h"
#include "container_writer.h"
#include "data_build.h"
#include "host.h"
#include "loop.h"
#include "manifest.h"
#include "pcx.h"
#include "pcx_writer.h"
#include "planar.h"
#include "png_reader.h"
#include "resource.h"
#include "vga.h"
#include "view_writer.h"

#include "loop_fixture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty vector rather than an error, which is why callers compare the result with known contents
// or check its size before indexing.
std::vector<uint8_t> READ_BYTES(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// The message of the std::runtime_error that f throws ("" if it throws none).
std::string ERROR_OF(const std::function<void()>& f) {
  // Only std::runtime_error is turned into text. An exception of another type passes through and
  // fails the test in GoogleTest. Since "" stands for success, comparing with "" is how tests
  // assert that nothing was thrown.
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// The pixel count is not checked against width x height. The writer tests depend on this to build
// malformed images, such as 3 pixels for a 2 x 2 cel.
IndexedImage IMAGE(int width, int height, std::vector<uint8_t> pixels) {
  return {width, height, std::move(pixels)};
}

// A width x height image whose pixels come from f(x, y).
IndexedImage IMAGE_OF(int width, int height, const std::function<uint8_t(int, int)>& f) {
  IndexedImage image{width, height, {}};
  // Rows outermost, so the pixels are stored row by row from the top, the order in which the tests
  // index them as y * width + x.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.pixels.push_back(f(x, y));
  return image;
}

// A palette whose every entry differs: entry i is (i & 63, (i >> 2) & 63, 63 - (i & 63)).
GamePalette TEST_PALETTE() {
  GamePalette p;
  // The first value holds the low six bits of i and the second holds bits 2 to 7, so together they
  // determine i and no two entries agree. Entry 200 is (8, 50, 55). The masks keep the values
  // within 0 to 63, the range WRITE_PCX accepts.
  for (int i = 0; i < 256; ++i) {
    p[3 * i] = static_cast<uint8_t>(i & 63);
    p[3 * i + 1] = static_cast<uint8_t>((i >> 2) & 63);
    p[3 * i + 2] = static_cast<uint8_t>(63 - (i & 63));
  }
  return p;
}

// The run-length data of a PCX element: after the header, before marker and palette.
std::vector<uint8_t> PCX_DATA(const std::vector<uint8_t>& pcx) {
  // The header takes 128 bytes; the marker byte and 256 x 3 palette bytes take the last 769. The
  // element must therefore be at least 897 bytes long, or the two iterators would cross.
  return std::vector<uint8_t>(pcx.begin() + 128, pcx.end() - 769);
}

uint16_t LE16(const std::vector<uint8_t>& b, size_t at) {
  // Low byte first. The shift binds tighter than the |, so the bytes 0x40, 0x01 give 0x0140 = 320.
  // The caller must make sure that at + 1 lies inside the vector.
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// A palette PNG built by hand, so that its palette, bit depth and chunks are exactly as given.
std::vector<uint8_t> PALETTE_PNG(int width, int height, int bit_depth, int colour_type,
                                 const std::vector<uint8_t>& pixels,
                                 const std::vector<uint8_t>& palette, bool with_trns = false) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Appends one PNG chunk: big-endian length, four-letter type, data, big-endian CRC. The chunks
  // must be added in file order, since the lambda only ever appends to png.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(data.size() >> s));
    // Taken after the length has been written, because a PNG chunk's CRC covers the type and the
    // data but not the length. Taking it earlier would give a checksum that readers reject.
    const size_t at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0, png.data() + at, static_cast<uInt>(4 + data.size()));
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(crc >> s));
  };
  std::vector<uint8_t> ihdr;
  for (uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
  // The three zeros are the compression method, the filter method and "no interlacing". They bring
  // IHDR to its fixed 13 bytes.
  ihdr.insert(ihdr.end(),
              {static_cast<uint8_t>(bit_depth), static_cast<uint8_t>(colour_type), 0, 0, 0});
  chunk("IHDR", ihdr);
  // An empty palette leaves the chunk out, which is how the RGB and greyscale files are made. PLTE
  // has to come before tRNS, and both before IDAT.
  if (!palette.empty()) chunk("PLTE", palette);
  // One alpha value of 0 makes palette entry 0 fully transparent; entries beyond the chunk's end
  // stay opaque.
  if (with_trns) chunk("tRNS", {0});
  // Rows packed at the bit depth, leftmost pixel in the high bits, each behind filter byte 0.
  const int samples = colour_type == 2 ? 3 : 1;
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    int bits = 0, acc = 0;
    for (int x = 0; x < width * samples; ++x) {
      // Shifts the next sample in below the earlier ones. At 4 bits the row 0, 1, 2, 2, 0 becomes
      // the bytes 0x01, 0x22 and, after the loop, 0x00. The byte is complete exactly when bits
      // reaches 8, so bit_depth must divide 8, and each sample must fit in bit_depth bits.
      acc = acc << bit_depth | pixels[static_cast<size_t>(y) * width * samples + x];
      bits += bit_depth;
      if (bits == 8) raw.push_back(static_cast<uint8_t>(acc)), bits = 0, acc = 0;
    }
    // A row that ends inside a byte is shifted up so that its pixels fill the high bits. PNG rows
    // start on a byte boundary, so the remainder must not run into the next row.
    if (bits) raw.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  }
  // compressBound gives the largest size the packed data can have. compress then overwrites size
  // with the real length, and the vector is cut to it; otherwise IDAT would carry trailing
  // garbage.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

void WRITE_BYTES(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement. The file
  // can be read or passed to another program as soon as the function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; its exit status.
int RUN(const std::string& command) {
  // std::system returns a wait status, not the exit code, so it has to be decoded. A command ended
  // by a signal gives -1, which equals none of the statuses the tests expect.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- Writer checks ----

TEST(MkdataWriters, RefuseWhatTheGameCannotRead) {
  const IndexedImage one = IMAGE(1, 1, {1});
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* message;
  };
  // Each message may be just a part of the full text, as the check below searches for it anywhere.
  // Cels and palette entries are numbered differently in these messages: cels from 1, palette
  // entries from 0.
  const std::vector<Case> cases = {
      {"a 13-character name", [] { container_writer().add("abcdefgh.voca", {1}); },
       "element \"abcdefgh.voca\": the name has 13 characters; names have 1 to 12"},
      {"an empty name", [] { container_writer().add("", {1}); }, "names have 1 to 12"},
      {"a space in a name", [] { container_writer().add("a b", {1}); }, "without spaces"},
      {"a name twice after upper-casing",
       [] {
         // The two spellings differ only in case and collide because add upper-cases names. The
         // message quotes the name as given first, then the name as stored.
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
         // Index 5 is the third value of entry 1 (5 / 3 = 1), the entry the message names. 64 is
         // the first value that does not fit in six bits.
         p.palette[5] = 64;
         WRITE_PCX("title.pcx", p);
       },
       "pcx title.pcx: palette entry 1 has the value 64; values are 0 to 63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // On a mismatch the action is run again to print the message it really gave, so the actions
    // must be repeatable. Those that use a container create a new one on every call.
    EXPECT_NE(ERROR_OF(c.act).find(c.message), std::string::npos) << ERROR_OF(c.act);
  }
  // The limits themselves are fine.
  EXPECT_EQ(ERROR_OF([&] { WRITE_VIEW("v", std::vector<IndexedImage>(8, one)); }), "");
  // 255 is the largest size that fits in the single byte a view uses for a width or a height.
  EXPECT_EQ(
      ERROR_OF([] { WRITE_VIEW("v", {IMAGE(255, 255, std::vector<uint8_t>(255 * 255, 1))}); }), "");
  EXPECT_EQ(ERROR_OF([] {
              WRITE_PCX("p", {IMAGE(320, 200, std::vector<uint8_t>(64000, 1)), {}});
            }),
            "");
}

TEST(MkdataWriters, ViewElementIsMaxCelThenEachCel) {
  // The leading 3 counts the cels. Then come width, height and the pixels row by row, with nothing
  // between the cels: {2, 1, 5, 0}, {1, 1, 7}, {3, 2, 1 to 6}. A reader can find the next cel only
  // by multiplying out the size of the one before it.
  EXPECT_EQ(
      WRITE_VIEW("v", {IMAGE(2, 1, {5, 0}), IMAGE(1, 1, {7}), IMAGE(3, 2, {1, 2, 3, 4, 5, 6})}),
      (std::vector<uint8_t>{3, 2, 1, 5, 0, 1, 1, 7, 3, 2, 1, 2, 3, 4, 5, 6}));
}

TEST(MkdataWriters, ContainerLayout) {
  container_writer c;
  c.add("abcdefgh.voc", {1, 2, 3});  // 12 characters: the NUL is the field's last byte
  c.add("dunt!", {});
  c.add("x.l", {9});
  // A directory entry takes 25 bytes: 4 for the size, 4 zeros, 4 for the offset and 13 for the
  // name. Three entries after the 2-byte count put the first data at 2 + 3 x 25 = 77. The three
  // bytes of the first element move the next offset to 80. The empty element adds nothing, so the
  // one after it has offset 80 as well.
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
  // With no elements the container is just its count of zero, which is a valid file and not an
  // error.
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
  // Counted after both writes: the folder may hold data.znd and nothing else, so a temporary file
  // left by either the successful or the failed write would show up here.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++files;
  EXPECT_EQ(files, 1);
}

// ---- The PCX encoder ----

TEST(MkdataPcx, RowsAreCodedAsTheDecoderReadsThem) {
  struct Case {
    const char* what;
    IndexedImage image;
    uint16_t bytes_per_line;
    std::vector<uint8_t> data;
  };
  // A run is coded as 0xC0 plus its length, then the value, so a length can be at most 63 (0xFF).
  // A byte with both top bits set reads as a length. That is why 192 and above need a run of 1
  // even when they stand alone, while 5 or 191 can be written directly.
  const std::vector<Case> cases = {
      {"a run of 64 is 63 + 1", IMAGE(64, 1, std::vector<uint8_t>(64, 5)), 64, {0xFF, 5, 5}},
      {"a run of 126 is 63 + 63",
       IMAGE(126, 1, std::vector<uint8_t>(126, 5)),
       126,
       {0xFF, 5, 0xFF, 5}},
      {"a single 200 is C1 C8, then the pad pixel", IMAGE(1, 1, {200}), 2, {0xC1, 0xC8, 0}},
      {"single values below 192 stand alone",
       IMAGE(4, 1, {1, 191, 192, 0}),
       4,
       {1, 191, 0xC1, 192, 0}},
      {"no run crosses a row end", IMAGE(2, 2, {7, 7, 7, 7}), 2, {0xC2, 7, 0xC2, 7}},
      {"an odd width is padded with 0, which may join a run of 0",
       IMAGE(3, 2, {1, 2, 3, 4, 0, 0}),
       4,
       {1, 2, 3, 0, 4, 0xC3, 0}},
      {"the pad pixel never joins the row's last colour", IMAGE(3, 1, {9, 9, 9}), 4, {0xC3, 9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> pcx = WRITE_PCX("p", {c.image, {}});
    // Bytes per line is the width rounded up to an even number: 1 gives 2, 3 gives 4, 64 stays 64.
    // The run-length data must cover this many bytes per row, pad included.
    EXPECT_EQ(LE16(pcx, 66), c.bytes_per_line);
    EXPECT_EQ(PCX_DATA(pcx), c.data);
  }
}

TEST(MkdataPcx, HeaderMarkerAndPalette) {
  // Six different nonzero values below 192 prevent runs, so the data length is predictable: two
  // rows of 3 pixels and one pad byte, 8 bytes in all.
  IndexedPicture picture{IMAGE(3, 2, {1, 2, 3, 4, 5, 6}), {}};
  picture.palette[0] = 63, picture.palette[1] = 32, picture.palette[2] = 0;
  // 765 is the first value of entry 255. In the file it lies at size - 768 + 765 = size - 3, the
  // last offset checked below, so an error in the palette's position or length is noticed at both
  // ends.
  picture.palette[765] = 1;
  const std::vector<uint8_t> pcx = WRITE_PCX("p", picture);
  ASSERT_EQ(pcx.size(), 128 + 8 + 1 + 768);
  EXPECT_EQ(pcx[0], 10);  // manufacturer
  EXPECT_EQ(pcx[1], 5);   // version
  EXPECT_EQ(pcx[2], 1);   // run-length encoding
  EXPECT_EQ(pcx[3], 8);   // bits per pixel
  EXPECT_EQ(LE16(pcx, 4), 0);
  EXPECT_EQ(LE16(pcx, 6), 0);
  EXPECT_EQ(LE16(pcx, 8), 2);   // xmax
  EXPECT_EQ(LE16(pcx, 10), 1);  // ymax
  EXPECT_EQ(pcx[65], 1);        // planes
  EXPECT_EQ(LE16(pcx, 66), 4);  // bytes per line
  EXPECT_EQ(LE16(pcx, 68), 1);  // palette type
  EXPECT_EQ(pcx[pcx.size() - 769], 12);
  // 6-bit values widened with their top bits repeated; >> 2 gives them back.
  EXPECT_EQ(pcx[pcx.size() - 768], 255);
  // 32 becomes 32 << 2 | 32 >> 4 = 128 + 2 = 130. In the same way 63 becomes 255 rather than 252,
  // so full brightness stays full, and 1 becomes 4.
  EXPECT_EQ(pcx[pcx.size() - 767], 130);
  EXPECT_EQ(pcx[pcx.size() - 766], 0);
  EXPECT_EQ(pcx[pcx.size() - 3], 4);
}

// Checks the encoder against an independent decoder. It needs ImageMagick's convert on the path;
// without it the shell returns a nonzero status and the test stops at the RUN assertion.
TEST(MkdataPcx, ImageMagickReadsOurPicturesInTheirColours) {
  TempDir dir;
  const GamePalette palette = TEST_PALETTE();
  const IndexedImage image =
      IMAGE_OF(37, 23, [](int x, int y) { return static_cast<uint8_t>(x < 20 ? 200 : x * 7 + y); });
  WRITE_BYTES(dir.file("ours.pcx"), WRITE_PCX("ours.pcx", {image, palette}));
  ASSERT_EQ(RUN("convert " + dir.file("ours.pcx") + " -depth 8 rgb:" + dir.file("ours.rgb")), 0);
  const std::vector<uint8_t> rgb = READ_BYTES(dir.file("ours.rgb"));
  // The rgb: format has no header, just three bytes per pixel. Checking the size first keeps the
  // indexing below inside the vector.
  ASSERT_EQ(rgb.size(), 3u * 37 * 23);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t colour = PALETTE_ARGB(palette, image.pixels[i]);
    // The mask drops the alpha byte, which the raw RGB data does not have. ASSERT rather than
    // EXPECT stops at the first wrong pixel instead of printing hundreds.
    ASSERT_EQ(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2], colour & 0xFFFFFF)
        << "pixel " << i;
  }
}

// ---- Sources and manifest ----

TEST(MkdataCelText, ReadsKeysCelsAndRows) {
  // The text mixes a CRLF ending, trailing comments, a blank line, indentation, and key values in
  // decimal and hexadecimal; none of these may change the pixels.
  const std::string text =
      "# a loop\r\n"
      "key R 4      # red\n"
      "key w 0x0F\n"
      "\n"
      "cel\n"
      "  .RR.\n"
      "  RwwR  # eyes\n"
      "cel\n"
      "key . 3\n"  // '.' may be given a key of its own once
      "R.\n";
  const std::vector<IndexedImage> cels = PARSE_CEL_TEXT(text, "runr.txt");
  ASSERT_EQ(cels.size(), 2u);
  EXPECT_EQ(cels[0].width, 4);
  EXPECT_EQ(cels[0].height, 2);
  EXPECT_EQ(cels[0].pixels, (std::vector<uint8_t>{0, 4, 4, 0, 4, 15, 15, 4}));
  EXPECT_EQ(cels[1].width, 2);
  EXPECT_EQ(cels[1].height, 1);
  // The second cel's '.' is 3, while the first cel's was 0. A key therefore applies to the rows
  // after it and does not change rows already read.
  EXPECT_EQ(cels[1].pixels, (std::vector<uint8_t>{4, 3}));
}

TEST(MkdataCelText, ErrorsGiveFileAndLine) {
  const std::string nine_cels = [] {
    std::string t;
    for (int i = 0; i < 9; ++i) t += "cel\n.\n";
    return t;
  }();
  // The reported line is where the mistake is, not where it was noticed: an empty cel is reported
  // at its own "cel" line, even though only the next "cel" or the end of the text reveals it. A
  // text without a cel has no such line, so that message gives the file alone.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cel\n.x.\n", "f.txt:2: 'x' has no key"},
      {"cel\n...\n..\n", "f.txt:3: the row is 2 pixels wide; the cel's first row is 3"},
      {"...\n", "f.txt:1: a row before the first \"cel\" line"},
      {"# c\ncel\ncel\n.\n", "f.txt:2: this cel has no rows"},
      {"cel\n.\ncel\n", "f.txt:3: this cel has no rows"},
      {nine_cels, "f.txt:17: a ninth cel; a view holds at most 8"},
      {"key a 1\nkey a 2\n", "f.txt:2: 'a' already has a key, at line 1"},
      {"key a 256\n", "f.txt:1: \"256\" is not a palette index (0 to 255)"},
      {"key a 0x1G\n", "f.txt:1: \"0x1G\" is not a palette index"},
      {"key ab 1\n", "f.txt:1: a key is one printable character, not \"ab\""},
      {"key # 1\n", "f.txt:1: '#' starts a comment and cannot be a key"},
      {"key a\n", "f.txt:1: expected \"key CHARACTER INDEX\""},
      {"cel\n.. ..\n", "f.txt:2: expected \"key CHARACTER INDEX\", \"cel\" or a row of pixels"},
      {"# nothing\n", "f.txt: the file holds no cel"},
      {"cel\n" + std::string(256, '.') + "\n", "f.txt:2: the row is 256 pixels wide"},
      {"cel\n" +
           [] {
             std::string t;
             for (int i = 0; i < 256; ++i) t += ".\n";
             return t;
           }(),
       "f.txt:257: row 256 of the cel"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    // The init-capture names the binding again: clang 14 cannot capture a structured binding.
    const std::string got = ERROR_OF([&text = text] { PARSE_CEL_TEXT(text, "f.txt"); });
    // rfind with position 0 matches only at the start, so the file and line must come first in the
    // message. Text after the expected part is allowed.
    EXPECT_EQ(got.rfind(message, 0), 0u) << got;
  }
}

TEST(MkdataPng, ReadsPaletteIndicesAndColours) {
  TempDir dir;
  // A 4-bit PNG of three colours (the palette has only three entries), with a tRNS chunk that
  // changes nothing, and a 5-pixel row that does not fill its last byte.
  const std::vector<uint8_t> palette = {255, 128, 3, 0, 0, 0, 4, 8, 252};
  // Two rows of five 4-bit pixels take 3 bytes each, the last one half used. A reader that ran the
  // rows together would shift the second row by one pixel.
  WRITE_BYTES(dir.file("p4.png"),
              PALETTE_PNG(5, 2, 4, 3, {0, 1, 2, 2, 0, 2, 2, 1, 0, 1}, palette, true));
  const IndexedPicture p = READ_INDEXED_PNG(dir.file("p4.png"));
  EXPECT_EQ(p.image.width, 5);
  EXPECT_EQ(p.image.height, 2);
  EXPECT_EQ(p.image.pixels, (std::vector<uint8_t>{0, 1, 2, 2, 0, 2, 2, 1, 0, 1}));
  // 8-bit colours lose their two low bits: 255, 128, 3 become 63, 32, 0, and 4, 8, 252 become 1,
  // 2, 63. The values are chosen so that rounding instead of shifting would show, as 3 would then
  // become 1.
  EXPECT_EQ(std::vector<uint8_t>(p.palette.begin(), p.palette.begin() + 9),
            (std::vector<uint8_t>{63, 32, 0, 0, 0, 0, 1, 2, 63}));
  // Entries the PNG does not define must be zero, not left uninitialised, since a picture's
  // palette has 256 entries whatever the source holds.
  EXPECT_TRUE(
      std::all_of(p.palette.begin() + 9, p.palette.end(), [](uint8_t v) { return v == 0; }));

  // 8 bits per pixel, all 256 entries.
  std::vector<uint8_t> full(768), pixels;
  for (int i = 0; i < 768; ++i) full[i] = static_cast<uint8_t>(i);
  // The indices run backwards, so a pixel's value differs from its position and the two cannot be
  // confused. Together they use all 256 indices.
  for (int i = 0; i < 256; ++i) pixels.push_back(static_cast<uint8_t>(255 - i));
  WRITE_BYTES(dir.file("p8.png"), PALETTE_PNG(16, 16, 8, 3, pixels, full));
  const IndexedPicture q = READ_INDEXED_PNG(dir.file("p8.png"));
  EXPECT_EQ(q.image.pixels, pixels);
  // full[767] is 767 modulo 256 = 255, so the very last palette value must come out as 63.
  EXPECT_EQ(q.palette[767], 255 >> 2);
}

TEST(MkdataPng, RefusesOtherFiles) {
  TempDir dir;
  // Colour type 2 is RGB and type 0 is greyscale. Both are valid PNGs, so they must be refused for
  // their type and not as damaged files.
  WRITE_BYTES(dir.file("rgb.png"), PALETTE_PNG(1, 1, 8, 2, {1, 2, 3}, {}));
  WRITE_BYTES(dir.file("grey.png"), PALETTE_PNG(1, 1, 8, 0, {1}, {}));
  std::vector<uint8_t> cut = PALETTE_PNG(8, 8, 8, 3, std::vector<uint8_t>(64, 0), {1, 2, 3});
  // The last 20 bytes are the 12-byte IEND chunk and the final 8 bytes of IDAT. The signature,
  // header and palette stay intact, so the error can only arise once reading is under way.
  cut.resize(cut.size() - 20);
  WRITE_BYTES(dir.file("cut.png"), cut);
  WRITE_TEXT(dir.file("text.png"), "not a picture at all");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"rgb.png", "the PNG is RGB; pictures must be palette (indexed-colour) PNGs"},
      {"grey.png", "the PNG is greyscale; pictures must be palette"},
      {"cut.png", "damaged PNG file"},
      {"text.png", "not a PNG file"},
      {"missing.png", "cannot open"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    // The init-capture names the binding again: clang 14 cannot capture a structured binding.
    const std::string got = ERROR_OF([&, &file = file] { READ_INDEXED_PNG(dir.file(file)); });
    EXPECT_NE(got.find(message), std::string::npos) << got;
    EXPECT_NE(got.find(file), std::string::npos) << got;
  }
}

TEST(MkdataManifest, ReadsEntriesRelativeToItsFolder) {
  // The last argument is the folder that relative sources are joined to; an absolute source is
  // kept as it is. Names keep their case here, because upper-casing is left to the container.
  const std::vector<manifest_entry> entries = PARSE_MANIFEST(
      "# art\n"
      "view runr.l sprites/runr.txt\n"
      "\n"
      "  pcx title.pcx /abs/title.png   # the title\n"
      "copy dunt!.voc dunt.voc\r\n",
      "data.manifest", "/assets");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, element_kind::view);
  EXPECT_EQ(entries[0].name, "runr.l");
  EXPECT_EQ(entries[0].source, "/assets/sprites/runr.txt");
  EXPECT_EQ(entries[0].where, "data.manifest:2");
  EXPECT_EQ(entries[1].kind, element_kind::pcx);
  EXPECT_EQ(entries[1].source, "/abs/title.png");
  EXPECT_EQ(entries[2].kind, element_kind::copy);
  EXPECT_EQ(entries[2].name, "dunt!.voc");
  EXPECT_EQ(entries[2].source, "/assets/dunt.voc");
  EXPECT_EQ(entries[2].where, "data.manifest:5");

  EXPECT_EQ(ERROR_OF([] { PARSE_MANIFEST("view a.l\n", "m", "."); }),
            "m:1: expected \"KIND NAME SOURCE\", found 2 words");
  EXPECT_EQ(ERROR_OF([] { PARSE_MANIFEST("\n\nsound a.voc a.voc\n", "m", "."); }),
            "m:3: unknown kind \"sound\"; the kinds are view, pcx, voc, ibk and copy");
}

// ---- The contact sheet ----

TEST(MkdataSheet, CelsOnACheckerThroughThePaletteOfTheFirstPicture) {
  // A 2 x 1 cel, transparent then index 5: its sheet pixels are a checker block of 3 x 3, then
  // a 3 x 3 block of colour 5.
  auto find_cel = [](const ArgbImage& sheet, uint32_t colour) {
    // Scans row by row from the top, so the first match is the top left corner of the coloured
    // block. The colour must not occur earlier in the sheet, for instance in its text or
    // background.
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x)
        if (sheet.pixels[static_cast<size_t>(y) * sheet.width + x] == colour)
          return std::pair{x, y};
    return std::pair{-1, -1};
  };
  auto check = [&](const ArgbImage& sheet, uint32_t colour) {
    const auto [x, y] = find_cel(sheet, colour);
    // Also catches the -1 that find_cel returns when the colour is missing. The transparent
    // pixel's block lies directly to the left, so there must be room for it before the reads at x
    // - SHEET_CEL_SCALE.
    ASSERT_GE(x, SHEET_CEL_SCALE);
    auto at = [&](int px, int py) {
      return sheet.pixels[static_cast<size_t>(py) * sheet.width + px];
    };
    for (int dy = 0; dy < SHEET_CEL_SCALE; ++dy) {
      for (int dx = 0; dx < SHEET_CEL_SCALE; ++dx) {
        EXPECT_EQ(at(x + dx, y + dy), colour);
        const uint32_t under = at(x - SHEET_CEL_SCALE + dx, y + dy);
        // Either checker shade is accepted, because which one falls under a pixel depends on where
        // the sheet places the cel.
        EXPECT_TRUE(under == SHEET_CHECKER_LIGHT || under == SHEET_CHECKER_DARK);
      }
    }
  };
  sheet_contents contents;
  contents.title = "data.znd: 2 elements";
  contents.views.push_back({"RUNR.L", {IMAGE(2, 1, {0, 5})}});
  // No picture: the mode's default palette.
  GamePalette mode_palette;
  // The mode is set before the DAC is read, so that mode_palette holds the mode's own colours and
  // not what an earlier test may have loaded.
  HOST_GRAPHICS_MODE();
  HOST_GET_DAC(mode_palette.data());
  check(DRAW_CONTACT_SHEET(contents), PALETTE_ARGB(mode_palette, 5));
  // With pictures, the first one's palette; the picture itself is drawn at 1x through it.
  IndexedPicture first{IMAGE(4, 4, std::vector<uint8_t>(16, 7)), {}};
  // A palette index is 3 x entry + channel: 15 is red of entry 5, 22 is green of entry 7, and 17
  // below is blue of entry 5. The two pictures disagree about entry 5, which shows whose palette
  // the cel is drawn through.
  first.palette[15] = 63;  // entry 5 pure red
  first.palette[22] = 63;  // entry 7 pure green
  IndexedPicture second{IMAGE(4, 4, std::vector<uint8_t>(16, 5)), {}};
  second.palette[17] = 63;  // entry 5 pure blue here
  contents.pictures = {{"A.PCX", first}, {"B.PCX", second}};
  const ArgbImage sheet = DRAW_CONTACT_SHEET(contents);
  check(sheet, 0xFFFF0000);
  // Nine red pixels are the one cel pixel enlarged to 3 x 3. The second picture also uses index 5
  // and must give 16 blue ones through its own palette; drawn through the first palette it would
  // raise the red count to 25.
  EXPECT_EQ(std::count(sheet.pixels.begin(), sheet.pixels.end(), 0xFFFF0000u), 9);
  EXPECT_EQ(std::count(sheet.pixels.begin(), sheet.pixels.end(), 0xFF00FF00u), 16);
  EXPECT_EQ(std::count(sheet.pixels.begin(), sheet.pixels.end(), 0xFF0000FFu), 16);
}

// ---- Round trips through the game's readers ----

class MkdataRoundTrip : public ::testing::Test {
 protected:
  static constexpr uint8_t BG = 0xEE;  // a page colour no test picture uses

  // Runs after a failed assertion too, so loops and the resource file do not leak into the next
  // test. Tests that loaded no loop have a table size of 0 and free nothing.
  void TearDown() override {
    for (int i = 0; i < table.size; ++i) FREE_LOOP(table.storage[i]);
    CLOSEWORX();
  }

  // Clears a page to BG, draws the element on it, and checks it against the picture.
  void ExpectShowpicDraws(const std::vector<uint8_t>& element, const IndexedPicture& picture,
                          int page) {
    // A page is 320 x 200 = 64000 bytes, and pages follow one another in video memory. The known
    // background makes pixels that SHOWPIC leaves alone recognisable.
    std::memset(HOST_VRAM() + 64000 * page, BG, 64000);
    // 0xFF is not a possible 6-bit value, so the comparison at the end passes only if SHOWPIC has
    // replaced all 768 bytes.
    std::memset(PALETTE, 0xFF, sizeof PALETTE);
    SHOWPIC(page, element.data(), static_cast<unsigned>(element.size()));
    const IndexedImage& image = picture.image;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x < image.width && y < image.height;
        // Positions outside the picture are treated like transparent pixels: both must still show
        // BG. This also catches a pad byte drawn to the right of an odd-width picture. Pages are
        // addressed through y, so row 5 of page 2 is y = 405.
        const uint8_t source = inside ? image.pixels[static_cast<size_t>(y) * image.width + x] : 0;
        ASSERT_EQ(READPIXELX(static_cast<int16_t>(x), static_cast<int16_t>(page * 200 + y), 0),
                  source ? source : BG)
            << "pixel " << x << ", " << y;
      }
    }
    EXPECT_EQ(0, std::memcmp(PALETTE, picture.palette.data(), 768));
  }

  preloads table;
};

TEST_F(MkdataRoundTrip, ContainerReadBackWithTheGameReaders) {
  TempDir dir;
  container_writer c;
  const std::vector<uint8_t> sample = {1, 2, 3, 4, 5, 6, 7};
  c.add("dunt!.voc", sample);
  c.add("gameover.voc", {9, 9});
  c.add("Empty", {});
  c.write(dir.file("data.znd"));

  ASSERT_EQ(STARTRESOURCE(dir.file("data.znd").c_str()), 0);
  // OPENELEMENT returns the element's size, so 0 is a valid result for an empty element and an
  // unknown name needs -1. The lookup ignores case: "Empty" was added and "empty" finds it.
  EXPECT_EQ(OPENELEMENT("gameover.voc"), 2);
  EXPECT_EQ(OPENELEMENT("empty"), 0);
  ASSERT_EQ(OPENELEMENT("dunt!.voc"), 7);
  uint8_t buffer[8] = {};
  // The 7-byte element is read in steps of 4: 4 bytes, then the 3 that remain, then 0. Reading
  // moves a position forward that OPENELEMENT starts afresh, so no other element may be opened
  // between these calls.
  EXPECT_EQ(ELEMENTREAD(buffer, 4), 4);
  EXPECT_EQ(ELEMENTREAD(buffer + 4, 4), 3);  // never into the next element
  EXPECT_EQ(ELEMENTREAD(buffer, 4), 0);
  EXPECT_EQ(std::vector<uint8_t>(buffer + 4, buffer + 7), (std::vector<uint8_t>{5, 6, 7}));
  EXPECT_EQ(OPENELEMENT("other.voc"), -1);
}

TEST_F(MkdataRoundTrip, ShowpicDrawsOurPictures) {
  const GamePalette palette = TEST_PALETTE();
  // Replaces 0xEE (238) by 1, so that a drawn pixel cannot be mistaken for the background. The
  // remainder is taken first because the formulas exceed 255: 494 would also wrap to 238.
  auto not_bg = [](int v) { return static_cast<uint8_t>(v % 256 == BG ? 1 : v); };
  const std::vector<IndexedPicture> pictures = {
      // Odd width, runs longer than 63, values of 192 and more, transparent 0 among them.
      {IMAGE_OF(37, 23,
                [&](int x, int y) {
                  // The remainder equals (x + y) % 3, so from row 3 down two of three pixels are
                  // transparent and the others stand alone between them.
                  return not_bg(y < 3 ? 250 : (x * 31 + y * 7) % 3 ? 0 : x * 9 + y);
                }),
       palette},
      // The whole page: rows of 320 of one value split into runs of 63.
      {IMAGE_OF(320, 200, [&](int x, int y) { return not_bg(y < 100 ? y + 1 : x); }), palette},
  };
  for (size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    // Pages 1 and 2 are used here and page 0 for the copy read through the container, so each
    // check has a page of its own.
    ExpectShowpicDraws(WRITE_PCX("p", pictures[i]), pictures[i], static_cast<int>(i) + 1);
  }

  // Through the container, read whole as the picture objects read it.
  TempDir dir;
  container_writer c;
  c.add("title.pcx", WRITE_PCX("title.pcx", pictures[0]));
  c.write(dir.file("data.znd"));
  ASSERT_EQ(STARTRESOURCE(dir.file("data.znd").c_str()), 0);
  uint32_t loaded = 0;
  uint8_t* element = LOADONESHOT("title.pcx", &loaded);
  ASSERT_NE(element, nullptr);
  // The bytes are copied before FREEONESHOT, because element must not be used after it. loaded
  // gives the length to copy.
  const std::vector<uint8_t> bytes(element, element + loaded);
  FREEONESHOT(element);
  ExpectShowpicDraws(bytes, pictures[0], 0);
}

TEST_F(MkdataRoundTrip, PreloadsReadOurViews) {
  // The cels cover the limits of the format: colour 255, a 1 x 1 cel and a row of 255 pixels, with
  // transparent pixels in the first. Their different sizes make a wrong step from one cel to the
  // next visible.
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
  // The loop belongs to the table and is freed in TearDown, so the test must not free it. max_cel
  // is asserted before the loop below indexes cels.
  const loop* l = table.find("runr.l");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->max_cel, 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const MaskedImage* cel = l->cels[i];
    ASSERT_EQ(cel->wide, cels[i].width);
    ASSERT_EQ(cel->high, cels[i].height);
    EXPECT_EQ(std::vector<uint8_t>(cel->sprite_data, cel->sprite_data + cel->wide * cel->high),
              cels[i].pixels);
  }
}

TEST_F(MkdataRoundTrip, ShowpicAgreesWithImageMagickOnItsOwnPcx) {
  TempDir dir;
  const std::string pcx = dir.file("im.pcx"), rgb = dir.file("im.rgb");
  // The RGB data is made from the finished PCX, not from the plasma picture, so both sides decode
  // the same file and colour reduction cannot cause a difference.
  ASSERT_EQ(RUN("convert -size 64x48 plasma:fractal -colors 200 -type Palette -compress RLE " +
                pcx + " && convert " + pcx + " -depth 8 rgb:" + rgb),
            0)
      << "ImageMagick's convert is needed";
  const std::vector<uint8_t> element = READ_BYTES(pcx);
  ASSERT_GT(element.size(), 128u + 768u);
  // These assertions make sure that convert chose the one form compared here: run-length coded,
  // one plane of 8 bits, 64 x 48. A different form would otherwise look like a drawing error.
  ASSERT_EQ(element[2], 1);   // run-length encoded
  ASSERT_EQ(element[3], 8);   // 8 bits per pixel
  ASSERT_EQ(element[65], 1);  // one plane
  ASSERT_EQ(LE16(element, 8) - LE16(element, 4) + 1, 64);
  ASSERT_EQ(LE16(element, 10) - LE16(element, 6) + 1, 48);

  constexpr uint8_t UNUSED = 0xFE;  // above the 200 colours: never a pixel of this picture
  std::memset(HOST_VRAM(), UNUSED, 64000);
  SHOWPIC(0, element.data(), static_cast<unsigned>(element.size()));
  const std::vector<uint8_t> expected = READ_BYTES(rgb);
  ASSERT_EQ(expected.size(), 3u * 64 * 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t drawn = static_cast<uint8_t>(READPIXELX(static_cast<int16_t>(x), y, 0));
      // A pixel of index 0 is transparent and leaves the fill value in place. It is mapped back to
      // 0 so that its colour can be compared as well.
      const uint8_t index = drawn == UNUSED ? 0 : drawn;  // 0 is never written
      for (int k = 0; k < 3; ++k) {
        const int v6 = PALETTE[index * 3 + k];
        const int v8 = v6 << 2 | v6 >> 4;
        // Dropping two bits and widening again can move a value by up to 3: 3 becomes 0, and 252
        // becomes 63 and then 255. A larger difference means a wrong colour, not rounding.
        ASSERT_NEAR(v8, expected[3 * (y * 64 + x) + k], 3) << "pixel " << x << ", " << y;
      }
    }
  }
}

// ---- The whole build, and the command line ----

TEST(MkdataBuild, ManifestToContainerAndSheet) {
  TempDir dir;
  fs::create_directory(dir.file("art"));
  WRITE_TEXT(dir.file("art/ball.txt"), "key o 9\ncel\n.o.\nooo\n.o.\n");
  // Pixels 1, 0 with entry 0 black and entry 1 red at 252, which is 63 in six bits and 255 once
  // written to the PCX.
  WRITE_BYTES(dir.file("art/pic.png"), PALETTE_PNG(2, 1, 8, 3, {1, 0}, {0, 0, 0, 252, 0, 0}));
  WRITE_TEXT(dir.file("dunt.voc"), "sample");
  WRITE_TEXT(dir.file("data.manifest"),
             "view ball.l art/ball.txt\npcx frame.pcx art/pic.png\ncopy dunt!.voc dunt.voc\n");
  const std::string out = dir.file("out/data.znd"), sheet = dir.file("sheet.png");
  fs::create_directory(dir.file("out"));
  EXPECT_EQ(BUILD_DATA(dir.file("data.manifest"), out, sheet), 3u);

  ASSERT_EQ(STARTRESOURCE(out.c_str()), 0);
  // One byte for the cel count, two for the size and nine for the 3 x 3 pixels.
  EXPECT_EQ(OPENELEMENT("ball.l"), 1 + 2 + 9);
  EXPECT_EQ(OPENELEMENT("dunt!.voc"), 6);
  uint32_t size = 0;
  uint8_t* frame = LOADONESHOT("frame.pcx", &size);
  ASSERT_NE(frame, nullptr);
  // The palette is the last 768 bytes, and offset 3 in it is red of entry 1. This follows one
  // colour all the way from PNG to container.
  EXPECT_EQ(frame[size - 768 + 3], 255);
  EXPECT_EQ(frame[128], 1);  // the pixel 1, then the pixel 0
  FREEONESHOT(frame);
  // This test has no fixture to clean up after it, so the resource file is closed here, before the
  // temporary folder is removed.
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
  // The manifest's line comes first, then, for a mistake inside a source, that file and its own
  // line. In the first three cases the first entry is good, so the build fails after work has
  // already been done.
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
    // Both outputs are put back to the old contents for each case, so a case that damaged them
    // cannot affect the next one.
    fs::copy_file(dir.file("old"), dir.file("data.znd"), fs::copy_options::overwrite_existing);
    fs::copy_file(dir.file("old"), dir.file("sheet.png"), fs::copy_options::overwrite_existing);
    // The working directory belongs to the whole process, so it is put back before the checks. The
    // relative output names also resolve inside the temporary folder this way.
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

TEST(MkdataCli, StatusAndMessages) {
  TempDir dir;
  // A manifest with no entries is valid: the build succeeds with an empty container and still
  // draws a sheet.
  WRITE_TEXT(dir.file("good.manifest"), "# nothing yet\n");
  WRITE_TEXT(dir.file("bad.manifest"), "\nview x.l\n");
  const std::string mkdata = MKDATA_PATH;
  const std::string err = dir.file("stderr");
  EXPECT_EQ(RUN(mkdata + " " + dir.file("good.manifest") + " " + dir.file("d.znd") + " --sheet " +
                dir.file("s.png")),
            0);
  EXPECT_EQ(READ_BYTES(dir.file("d.znd")), (std::vector<uint8_t>{0, 0}));  // an empty container
  EXPECT_TRUE(fs::exists(dir.file("s.png")));

  // Standard error goes to a file so that the message can be read back. Its first line must name
  // the program, the manifest and the line.
  EXPECT_EQ(RUN(mkdata + " " + dir.file("bad.manifest") + " " + dir.file("e.znd") + " 2>" + err),
            1);
  std::ifstream in(err);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "mkdata: " + dir.file("bad.manifest") +
                      ":2: expected \"KIND NAME SOURCE\", found 2 words");
  // A manifest that fails to parse must not leave an output file, not even an empty one.
  EXPECT_FALSE(fs::exists(dir.file("e.znd")));

  // Wrong usage gives 2, which lets a calling script tell it from a failed build, which gives 1.
  EXPECT_EQ(RUN(mkdata + " only-one-argument 2>/dev/null"), 2);
}

}  // namespace
