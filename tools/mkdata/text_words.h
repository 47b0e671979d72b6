// text_words.h -- what the builder's text sources share: splitting a line into words and
// reading a byte written in decimal or 0x hexadecimal.
// Owns nothing.
#pragma once

#include <string>
#include <vector>

// The words of a line, split at white space.
std::vector<std::string> WORDS(const std::string& text);

// A number 0 to 255 written in decimal or as 0x hexadecimal; -1 if the word is not one.
int PARSE_BYTE(const std::string& word);
