// mkdata_cel_text_test.cpp -- the cel text reader: keys, cels and rows, and its errors with file
// and line. Owns nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cel_text.h"
#include "mkdata_fixture.h"

namespace {

// Feeds literal strings to PARSE_CEL_TEXT, so no file has to be made. The first test checks the
// size and palette indices of each parsed cel; the second runs a table of bad texts through
// ERROR_OF and compares the messages thrown. The name passed beside the text matters only as the
// start of those messages.
TEST(MkdataCelText, ReadsKeysCelsAndRows) {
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
  // R is 4 and w is 0x0F, so "RwwR" becomes 4, 15, 15, 4. The '.' has no key yet and reads as 0.
  EXPECT_EQ(cels[0].pixels, (std::vector<uint8_t>{0, 4, 4, 0, 4, 15, 15, 4}));
  EXPECT_EQ(cels[1].width, 2);
  EXPECT_EQ(cels[1].height, 1);
  // The key line inside the second cel makes '.' 3 from there on; the first cel, already read,
  // keeps its zeros.
  EXPECT_EQ(cels[1].pixels, (std::vector<uint8_t>{4, 3}));
}

TEST(MkdataCelText, ErrorsGiveFileAndLine) {
  const std::string nine_cels = [] {
    std::string t;
    for (int i = 0; i < 9; ++i) t += "cel\n.\n";
    return t;
  }();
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
    // The message must match at position 0, but may go on after the expected part. A text that is
    // wrongly accepted gives "" and fails too.
    EXPECT_EQ(got.rfind(message, 0), 0u) << got;
  }
}

}  // namespace
