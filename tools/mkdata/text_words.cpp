// text_words.cpp -- word splitting and byte parsing for the builder's text sources.
// Owns nothing.
#include "text_words.h"

#include <sstream>

std::vector<std::string> WORDS(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

int PARSE_BYTE(const std::string& word) {
  // A bare "0x" is too short to count as hexadecimal; it is parsed as decimal and refused at the
  // x.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const std::string digits = hex ? word.substr(2) : word;
  // Three digits at most keep value within 4095, so it cannot overflow, but "0007" is refused too.
  if (digits.empty() || digits.size() > 3) return -1;
  int value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return -1;
    }
    // For "0x1F" value goes 1, then 1 * 16 + 15 = 31.
    value = value * (hex ? 16 : 10) + digit;
  }
  return value <= 255 ? value : -1;
}
