// cel_text.cpp -- the text pixel-art parser: keys, cel lines and rows, checked line by line.
// Owns nothing beyond the parse in progress.
#include "cel_text.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "text_words.h"
#include "view_writer.h"

namespace {

// Turns the text of a sprite source into cels in one pass over its lines. Each line is cleaned and
// split into words, then taken as a key, a cel start or a row; keys fill a table that later rows
// are translated through, and rows grow the last cel in the list. The first broken rule ends the
// parse with an exception that carries the file and line, so no partial result is returned.
[[noreturn]] void FAIL_AT(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

bool IS_SPACE(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The line without its comment and surrounding white space.
std::string CLEAN_LINE(const std::string& raw) {
  // Without a '#', find gives npos and substr keeps the whole line.
  std::string text = raw.substr(0, raw.find('#'));
  size_t first = 0;
  while (first < text.size() && IS_SPACE(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IS_SPACE(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string QUOTED(char c) { return std::string("'") + c + "'"; }

}  // namespace

std::vector<IndexedImage> PARSE_CEL_TEXT(const std::string& text, const std::string& file) {
  // Index of each character (-1: no key) and the line of its key (0: the default for '.').
  std::array<int, 128> index_of;
  // Lines count from 1, so 0 can mean that no key line was seen. '.' starts with an index but a 0
  // here, which lets the file key it once.
  std::array<int, 128> keyed_at{};
  index_of.fill(-1);
  index_of['.'] = 0;

  std::vector<IndexedImage> cels;
  int cel_line = 0;  // line of the current cel's "cel" line
  // Run at the next "cel" line and again at the end of the text, since a cel is known to be empty
  // only when something follows it.
  auto close_cel = [&]() {
    if (!cels.empty() && cels.back().height == 0) FAIL_AT(file, cel_line, "this cel has no rows");
  };

  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    const std::string clean = CLEAN_LINE(raw);
    if (clean.empty()) continue;
    const std::vector<std::string> words = WORDS(clean);
    // The uncleaned words are kept because cleaning cuts "key # 5" down to "key", which would then
    // be read as a row of three pixels.
    const std::vector<std::string> raw_words = WORDS(raw);

    if (raw_words[0] == "key" && raw_words.size() > 1) {
      if (raw_words[1] == "#") FAIL_AT(file, line, "'#' starts a comment and cannot be a key");
      if (words.size() != 3) FAIL_AT(file, line, "expected \"key CHARACTER INDEX\"");
      const std::string& key = words[1];
      const unsigned char c = static_cast<unsigned char>(key[0]);
      // The upper bound also keeps c inside the 128-entry tables.
      if (key.size() != 1 || c < 0x21 || c > 0x7E) {
        FAIL_AT(file, line, "a key is one printable character, not \"" + key + "\"");
      }
      const int index = PARSE_BYTE(words[2]);
      if (index < 0) {
        FAIL_AT(file, line, "\"" + words[2] + "\" is not a palette index (0 to 255)");
      }
      if (keyed_at[c] != 0) {
        FAIL_AT(file, line,
                QUOTED(static_cast<char>(c)) + " already has a key, at line " +
                    std::to_string(keyed_at[c]));
      }
      index_of[c] = index;
      keyed_at[c] = line;
      continue;
    }
    if (words.size() != 1) {
      FAIL_AT(
          file, line,
          "expected \"key CHARACTER INDEX\", \"cel\" or a row of pixels, found \"" + clean + "\"");
    }
    const std::string& word = words[0];
    if (word == "cel") {
      close_cel();
      if (cels.size() == VIEW_MAX_CELS) {
        FAIL_AT(file, line, "a ninth cel; a view holds at most " + std::to_string(VIEW_MAX_CELS));
      }
      cels.emplace_back();
      cel_line = line;
      continue;
    }

    // A row of the current cel.
    if (cels.empty()) FAIL_AT(file, line, "a row before the first \"cel\" line");
    IndexedImage& cel = cels.back();
    const int width = static_cast<int>(word.size());
    // Height 0 marks the first row, which sets the width that the later rows must match.
    if (cel.height == 0) {
      if (width > VIEW_MAX_SIDE) {
        FAIL_AT(file, line,
                "the row is " + std::to_string(width) + " pixels wide; cels are 1 to " +
                    std::to_string(VIEW_MAX_SIDE));
      }
      cel.width = width;
    } else if (width != cel.width) {
      FAIL_AT(file, line,
              "the row is " + std::to_string(width) + " pixels wide; the cel's first row is " +
                  std::to_string(cel.width));
    }
    // Tested before the row is added, so a cel that already has the greatest height is still valid
    // and only a further row fails.
    if (cel.height == VIEW_MAX_SIDE) {
      FAIL_AT(file, line,
              "row " + std::to_string(VIEW_MAX_SIDE + 1) + " of the cel; cels are 1 to " +
                  std::to_string(VIEW_MAX_SIDE) + " rows high");
    }
    // With R keyed to 4, the row "..RR.." appends 0 0 4 4 0 0.
    for (char ch : word) {
      const unsigned char c = static_cast<unsigned char>(ch);
      // The range test must come first, because a byte of 128 or more would index past the table.
      if (c >= 128 || index_of[c] < 0) FAIL_AT(file, line, QUOTED(ch) + " has no key");
      cel.pixels.push_back(static_cast<uint8_t>(index_of[c]));
    }
    // Raised only after the whole row is in, so between rows the pixel count is width times
    // height.
    ++cel.height;
  }
  if (cels.empty()) throw std::runtime_error(file + ": the file holds no cel");
  // No "cel" line follows the last cel, so it is checked here.
  close_cel();
  return cels;
}

std::vector<IndexedImage> READ_CEL_TEXT(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return PARSE_CEL_TEXT(text.str(), path);
}
