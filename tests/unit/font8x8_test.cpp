// font8x8_test.cpp -- tests of the 8 x 8 character set: the glyphs the game needs, the table
// as built from its source, and mkfont's refusal of malformed sources. Owns nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host.h"
#include "temp_dir.h"

namespace {

// Sums the set bits of the eight consecutive bytes, one per row, that start at code * 8; code must
// stay within 0 to 127, as the table has 1024 bytes.
int PIXELS_IN(int code) {
  int count = 0;
  for (int row = 0; row < 8; ++row) count += __builtin_popcount(HOST_FONT_8X8()[code * 8 + row]);
  return count;
}

TEST(Font8x8, PrintablesAreDrawnInSevenColumns) {
  EXPECT_EQ(PIXELS_IN(' '), 0);
  for (int code = 33; code <= 126; ++code) {
    EXPECT_GT(PIXELS_IN(code), 0) << "code " << code;
    // Bit 0 is the rightmost column; keeping it clear leaves a gap between neighbouring
    // characters.
    for (int row = 0; row < 8; ++row)
      EXPECT_EQ(HOST_FONT_8X8()[code * 8 + row] & 1, 0) << "code " << code << ", row " << row;
  }
}

TEST(Font8x8, OnlyDescendersReachTheBottomRow) {
  for (int code = 'A'; code <= 'z'; ++code) {
    // Skips the six punctuation codes between 'Z' and 'a' (91 to 96), which the descender rule
    // does not cover.
    if (code > 'Z' && code < 'a') continue;
    const bool descender = std::string("gjpqy").find(static_cast<char>(code)) != std::string::npos;
    EXPECT_EQ(HOST_FONT_8X8()[code * 8 + 7] != 0, descender) << static_cast<char>(code);
  }
}

TEST(Font8x8, SmilingFacesOutlinedAndFilled) {
  EXPECT_GT(PIXELS_IN(1), 16);
  EXPECT_GE(PIXELS_IN(2), 48);  // at least three quarters of the cell
  EXPECT_GT(PIXELS_IN(2), PIXELS_IN(1));
}

// The table holds exactly the source's glyphs, leftmost pixel in bit 7, undrawn codes blank.
TEST(Font8x8, TableMatchesTheSource) {
  std::ifstream source(FONT8X8_SOURCE);
  ASSERT_TRUE(source) << FONT8X8_SOURCE;
  uint8_t expected[1024] = {};
  std::string line;
  // A negative code means that no glyph is open and a header is being looked for.
  int code = -1, row = 0;
  while (std::getline(source, line)) {
    if (code < 0) {
      // Just the two hex digits after 0x count: "0x41 'A'" gives 65, so its rows fill bytes 520 to
      // 527.
      if (line.rfind("0x", 0) == 0) code = std::stoi(line.substr(2, 2), nullptr, 16), row = 0;
      continue;
    }
    for (int x = 0; x < 8; ++x)
      if (line[x] == '#') expected[code * 8 + row] |= static_cast<uint8_t>(0x80 >> x);
    // The eighth row closes the glyph, so comments and blank lines before the next header are
    // passed over.
    if (++row == 8) code = -1;
  }
  for (int i = 0; i < 1024; ++i)
    ASSERT_EQ(HOST_FONT_8X8()[i], expected[i]) << "code " << i / 8 << ", row " << i % 8;
}

std::string READ_FILE(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Mkfont, RejectsMalformedSources) {
  const std::string blank = "........\n";
  std::string glyph = "0x41 'A'\n";
  for (int i = 0; i < 8; ++i) glyph += blank;
  const struct {
    const char* what;
    std::string text;
    const char* message;  // expected on stderr
  } cases[] = {
      {"row too narrow", "// c\n0x41 'A'\n.......\n", ":3: row 1 of glyph 0x41 is 7 pixels wide"},
      {"row too wide", "0x41\n" + blank + "#########\n", ":3: row 2 of glyph 0x41 is 9 pixels"},
      {"stray character", "0x41\n" + blank + "...o....\n", ":3: pixel 'o' in row 2"},
      {"code above 0x7F", glyph + "\n0x80 x\n", ":11: code 0x80 is above 0x7F"},
      {"code drawn twice", glyph + glyph, ":10: glyph 0x41 is drawn twice (first at line 1)"},
      {"not a header", "\nA\n", ":2: expected a glyph header"},
      {"bad hex", "0x4G\n", ":1: the code must be followed by white space"},
      {"cut short", "0x41\n" + blank + blank, ":3: glyph 0x41 ends after 2 of its 8 rows"},
      {"blank line in a glyph", "0x41\n" + blank + "\n", ":3: row 2 of glyph 0x41 is 0 pixels"},
  };
  const TempDir dir;
  const std::string in = dir.file("in.txt"), out = dir.file("out.cpp"), err = dir.file("err.txt");
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // mkfont runs.
    std::ofstream(in) << c.text;
    // Clears any output of an earlier case, so that the last check speaks for this one alone.
    std::remove(out.c_str());
    const std::string command = std::string(MKFONT_PATH) + " " + in + " " + out + " 2>" + err;
    const int status = std::system(command.c_str());
    // The exit code has meaning only after a normal exit; requiring exactly 1 below also tells a
    // refusal from the shell's 127 for a command not found.
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.what;
    EXPECT_NE(READ_FILE(err).find(c.message), std::string::npos)
        << c.what << ": " << READ_FILE(err);
    EXPECT_FALSE(std::ifstream(out).good()) << c.what << ": output written";
  }
}

}  // namespace
