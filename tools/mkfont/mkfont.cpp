// mkfont.cpp -- build-time tool: turns the readable 8 x 8 character set into a C++ table.
// Owns the text format of font8x8.txt and the layout of the generated font8x8.cpp.
//
// Usage: mkfont <in.txt> <out.cpp>
//
// The input is a list of glyphs. Each starts with a header line holding its code in hex
// (0x00 to 0x7F) and, after white space, a free-text name; then come exactly 8 rows of exactly
// 8 pixels, '#' set and '.' clear, top row first. Between glyphs, blank lines and lines starting
// with "//" are ignored; inside a glyph every line must be a row. Trailing white space (and the
// CR of a CRLF file) is dropped from every line. Codes not drawn are blank.
//
// The parse is strict: a malformed header, a code above 0x7F, a code drawn twice, a row of the
// wrong width or with another character, or a glyph cut short ends the tool with a message
// "mkfont: <file>:<line>: ..." and exit status 1, without writing the output. Usage errors
// exit with status 2.
//
// The output defines HOST_FONT_8X8() (declared in host.h) returning a 1,024-byte table: 8 bytes
// per code, one per row from the top, bit 7 the leftmost pixel.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int GLYPH_COUNT = 128;
constexpr int GLYPH_ROWS = 8;
constexpr int GLYPH_WIDTH = 8;

// The table being built, and the input line each code was drawn at (0: not drawn yet).
uint8_t FONT_TABLE[GLYPH_COUNT * GLYPH_ROWS];
int DRAWN_AT[GLYPH_COUNT];

// Reports an error in the input at a line and ends the tool.
[[noreturn]] void FAIL_AT(const std::string& file, int line, const std::string& message) {
  std::fprintf(stderr, "mkfont: %s:%d: %s\n", file.c_str(), line, message.c_str());
  std::exit(1);
}

std::string HEX2(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string STRIP_TRAILING_SPACE(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

bool IS_IGNORED_LINE(const std::string& text) { return text.empty() || text.rfind("//", 0) == 0; }

// Reads the code of a header line "0xNN name"; fails on anything else or a code above 0x7F.
int PARSE_HEADER(const std::string& file, int line, const std::string& text) {
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') ||
      !std::isxdigit(static_cast<unsigned char>(text[2]))) {
    FAIL_AT(file, line, "expected a glyph header such as \"0x41 'A'\", found \"" + text + "\"");
  }
  size_t end = 2;
  long code = 0;
  while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) {
    const char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(text[end])));
    code = code * 16 +
           (std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : digit - 'a' + 10);
    if (code > 0xFFFF) code = 0xFFFF;  // far out of range already; keep the number small
    ++end;
  }
  if (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
    FAIL_AT(file, line,
            "the code must be followed by white space and a name, found \"" + text + "\"");
  }
  if (code >= GLYPH_COUNT) {
    FAIL_AT(file, line, "code " + text.substr(0, end) + " is above 0x7F");
  }
  return static_cast<int>(code);
}

// Reads one row of pixels into its byte, bit 7 the leftmost pixel.
uint8_t PARSE_ROW(const std::string& file, int line, const std::string& text, int code, int row) {
  if (text.size() != GLYPH_WIDTH) {
    FAIL_AT(file, line,
            "row " + std::to_string(row + 1) + " of glyph " + HEX2(code) + " is " +
                std::to_string(text.size()) + " pixels wide, not 8");
  }
  uint8_t bits = 0;
  for (int x = 0; x < GLYPH_WIDTH; ++x) {
    if (text[x] == '#') {
      bits = static_cast<uint8_t>(bits | (0x80 >> x));
    } else if (text[x] != '.') {
      FAIL_AT(file, line,
              std::string("pixel '") + text[x] + "' in row " + std::to_string(row + 1) +
                  " of glyph " + HEX2(code) + " is neither '#' nor '.'");
    }
  }
  return bits;
}

void PARSE_FONT(const std::string& file, std::istream& in) {
  std::string raw;
  int line = 0;
  int code = -1;  // the glyph being read, -1 between glyphs
  int row = 0;
  while (std::getline(in, raw)) {
    ++line;
    const std::string text = STRIP_TRAILING_SPACE(raw);
    if (code < 0) {
      if (IS_IGNORED_LINE(text)) continue;
      code = PARSE_HEADER(file, line, text);
      if (DRAWN_AT[code]) {
        FAIL_AT(file, line,
                "glyph " + HEX2(code) + " is drawn twice (first at line " +
                    std::to_string(DRAWN_AT[code]) + ")");
      }
      DRAWN_AT[code] = line;
      row = 0;
      continue;
    }
    FONT_TABLE[code * GLYPH_ROWS + row] = PARSE_ROW(file, line, text, code, row);
    if (++row == GLYPH_ROWS) code = -1;
  }
  if (code >= 0) {
    FAIL_AT(file, line,
            "glyph " + HEX2(code) + " ends after " + std::to_string(row) + " of its 8 rows");
  }
}

std::string GENERATED_SOURCE(const std::string& input_name) {
  std::ostringstream out;
  out << "// font8x8.cpp -- generated by mkfont from " << input_name << "; do not edit.\n"
      << "// Owns the 8 x 8 character set table that HOST_FONT_8X8 hands out.\n"
      << "#include <cstdint>\n\n#include \"host.h\"\n\nnamespace {\n\n"
      << "// 128 glyphs of 8 rows from the top, bit 7 the leftmost pixel.\n"
      << "const uint8_t FONT_8X8_TABLE[1024] = {\n";
  for (int code = 0; code < GLYPH_COUNT; ++code) {
    out << "   ";
    for (int row = 0; row < GLYPH_ROWS; ++row)
      out << ' ' << HEX2(FONT_TABLE[code * 8 + row]) << ',';
    out << "  // " << HEX2(code) << '\n';
  }
  out << "};\n\n}  // namespace\n\nconst uint8_t* HOST_FONT_8X8() { return FONT_8X8_TABLE; }\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkfont <in.txt> <out.cpp>\n");
    return 2;
  }
  const std::string input = argv[1];
  std::ifstream in(input);
  if (!in) {
    std::fprintf(stderr, "mkfont: cannot open %s\n", input.c_str());
    return 1;
  }
  PARSE_FONT(input, in);
  if (in.bad()) {
    std::fprintf(stderr, "mkfont: error reading %s\n", input.c_str());
    return 1;
  }

  const std::string slash_free = input.substr(input.find_last_of('/') + 1);
  const std::string source = GENERATED_SOURCE(slash_free);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source;
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkfont: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
