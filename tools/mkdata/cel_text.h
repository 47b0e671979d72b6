// cel_text.h -- reads the cels of a loop from the text pixel-art format the sprite sources use.
// Owns the format's definition, given here.
//
//   # runr.l -- Tibbo running right
//   key R 4      # character R stands for palette index 4
//   key w 0x0F   # indices are decimal or 0x hexadecimal, 0 to 255
//   cel          # a new cel; its rows follow
//   ..RR..
//   .RwwR.
//   cel
//   .RR.
//   RwwR
//
// Lines are read with the CR of a CRLF file, leading and trailing white space and comments
// dropped; blank lines are ignored everywhere. A line is then one of:
// - "key C INDEX": the single printable character C (not '#') stands for INDEX in every row
//   after it. '.' stands for 0 (transparent) until the file gives a key for it; any other
//   character can be given a key once.
// - "cel": starts the next cel (at most 8 in a file). A row that would read "cel" is therefore
//   not possible; use another character for one of its pixels.
// - a row: one word of keyed characters, one per pixel, left to right. Rows follow their cel
//   line top to bottom, all as long as the cel's first row; a cel is 1 to 255 pixels wide
//   and high.
// A file holds at least one cel and every cel at least one row. Anything else is an error
// "FILE:LINE: what is wrong" (std::runtime_error).
#pragma once

#include <string>
#include <vector>

#include "indexed_image.h"

// The cels of a text source; file names the source in error messages.
std::vector<IndexedImage> PARSE_CEL_TEXT(const std::string& text, const std::string& file);

// Reads the file and parses it.
std::vector<IndexedImage> READ_CEL_TEXT(const std::string& path);
