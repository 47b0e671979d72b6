// key_script.cpp -- parses the headless host's key scripts into timed scan-code events.
// Owns the key-name table and the US-layout table used to type text.
#include "key_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Script names are compared exactly, case included. An extended key is one whose scan code goes
// out behind an 0xE0 prefix.
struct NamedKey {
  const char* name;
  uint8_t make_code;
  bool extended;
};

// Searched both ways: parse_key looks up the name, KEY_SCRIPT_NAME the code with its extended
// flag. The first match wins, so a new row needs a name and a code/flag pair of its own.
const NamedKey named_keys[] = {
    {"Esc", 0x01, false},       {"Space", 0x39, false}, {"Enter", 0x1C, false},
    {"Backspace", 0x0E, false}, {"Tab", 0x0F, false},   {"Left", 0x4B, true},
    {"Right", 0x4D, true},      {"Up", 0x48, true},     {"Down", 0x50, true},
    {"Alt", 0x38, false},       {"Ctrl", 0x1D, false},  {"Shift", 0x2A, false},
    {"F1", 0x3B, false},        {"F2", 0x3C, false},    {"F3", 0x3D, false},
    {"F4", 0x3E, false},        {"F5", 0x3F, false},    {"F6", 0x40, false},
    {"F7", 0x41, false},        {"F8", 0x42, false},    {"F9", 0x43, false},
    {"F10", 0x44, false},       {"F11", 0x57, false},   {"F12", 0x58, false},
};

// Make codes of the printable characters on a US keyboard: unshifted, then shifted.
const char* const plain_row = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./ ";
const char* const shifted_row = "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"~|ZXCVBNM<>? ";
// Runs parallel to plain_row and shifted_row, 48 entries each: index 12 is q, Q and 0x10. A key
// added to or dropped from one table must change in all three at the same index.
const uint8_t row_codes[] = {
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13,
    0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x39};

// Takes capitals and digits only and names the physical key, with no Shift implied: "A" is looked
// up as 'a' at index 24 and gives 0x1E, while "a" is refused.
bool letter_or_digit_key(const std::string& name, uint8_t& code) {
  if (name.size() != 1) return false;
  const char c = name[0];
  if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
    return false;
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t i = 0; plain_row[i]; ++i) {
    if (plain_row[i] == lower) {
      code = row_codes[i];
      return true;
    }
  }
  return false;
}

// Tries the special keys, the named keys, a single letter or digit, then a hex code. retrace and
// pressed stay as the caller set them.
bool parse_key(const std::string& name, ScriptedKey& key) {
  key.extended = false;
  key.pause = false;
  key.make_code = 0;
  if (name == "Pause") {
    key.pause = true;
    return true;
  }
  if (name == "PrintScreen") {
    key.screenshot = true;
    return true;
  }
  for (const NamedKey& k : named_keys) {
    if (name == k.name) {
      key.make_code = k.make_code;
      key.extended = k.extended;
      return true;
    }
  }
  if (letter_or_digit_key(name, key.make_code)) return true;
  // 0xNN, or 0xE0NN for a grey key.
  if ((name.size() != 4 && name.size() != 6) || name[0] != '0' ||
      (name[1] != 'x' && name[1] != 'X'))
    return false;
  // strtol would accept a sign, so "0x-5" would come out as -5 and slip under the upper limit
  // below.
  for (size_t i = 2; i < name.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  const long code = std::strtol(name.c_str() + 2, nullptr, 16);
  key.extended = name.size() == 6;
  // Bit 7 marks a release in a scan byte, so a make code stops at 0x7F. 0xE04B passes as extended
  // 0x4B; 0x9E is refused.
  if (key.extended ? code < 0xE000 || code > 0xE07F : code > 0x7F) return false;
  key.make_code = static_cast<uint8_t>(code & 0xFF);
  return true;
}

// A whole number from low to high, the whole word.
bool parse_number(const std::string& word, long low, long high, long& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise look like a new one.
  errno = 0;
  value = std::strtol(word.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high &&
         (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-');
}

// Finds the key and shift state that type c; false when no key types it.
bool key_for_char(char c, uint8_t& code, bool& shifted) {
  for (size_t i = 0; plain_row[i]; ++i) {
    if (plain_row[i] == c || shifted_row[i] == c) {
      code = row_codes[i];
      // Space stands in both rows at the same index and counts as unshifted.
      shifted = shifted_row[i] == c && plain_row[i] != c;
      return true;
    }
  }
  return false;
}

}  // namespace

// Appends to events and sorts the whole vector at the end. On failure error holds the line number
// and the reason, and events keeps, unsorted, what was added before the failure.
bool PARSE_KEY_SCRIPT(const std::string& text, std::vector<ScriptedKey>& events,
                      std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // getline removes only the \n; a \r left from a CRLF file would become part of the typed text
    // and be refused.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string retrace_word, verb;
    if (!(words >> retrace_word) || retrace_word[0] == '#') continue;
    char* end = nullptr;
    const unsigned long long retrace = std::strtoull(retrace_word.c_str(), &end, 10);
    // strtoull accepts a minus sign and wraps the value round, so the first character must be a
    // digit.
    if (*end != '\0' || retrace == 0 || !std::isdigit(static_cast<unsigned char>(retrace_word[0])))
      return fail("expected a retrace number from 1, got \"" + retrace_word + "\"");
    if (!(words >> verb)) return fail("expected down, up, type or joy after the retrace number");
    if (verb == "down" || verb == "up") {
      std::string name, rest;
      if (!(words >> name)) return fail("expected a key name");
      if (words >> rest && rest[0] != '#') return fail("unexpected \"" + rest + "\" after the key");
      ScriptedKey key{retrace, 0, false, verb == "down", false};
      if (!parse_key(name, key)) return fail("unknown key \"" + name + "\"");
      if (key.pause && !key.pressed) return fail("Pause has no release");
      if (key.screenshot && !key.pressed) return fail("PrintScreen has no release");
      events.push_back(key);
    } else if (verb == "type") {
      std::string typed;
      // The rest of the line is the text, # included, so a type line cannot carry a comment. Just
      // one separating space is dropped; further ones are typed.
      std::getline(words, typed);
      if (!typed.empty() && typed[0] == ' ') typed.erase(0, 1);
      if (typed.empty()) return fail("type needs some text");
      // Each character takes two retraces, pressed on the first and released on the second. "10
      // type Hi" presses Shift and H at 10, releases H and then Shift at 11, presses i at 12 and
      // releases it at 13.
      uint64_t at = retrace;
      for (char c : typed) {
        uint8_t code;
        bool shifted;
        if (!key_for_char(c, code, shifted))
          return fail(std::string("cannot type the character '") + c + "'");
        if (shifted) events.push_back({at, 0x2A, false, true, false});
        events.push_back({at, code, false, true, false});
        events.push_back({at + 1, code, false, false, false});
        if (shifted) events.push_back({at + 1, 0x2A, false, false, false});
        at += 2;
      }
    } else if (verb == "joy") {
      std::vector<std::string> words_left;
      for (std::string w; words >> w && w[0] != '#';) words_left.push_back(w);
      ScriptedKey event{retrace, 0, false, false, false};
      event.joystick = true;
      if (words_left.size() == 1 && words_left[0] == "off") {
        events.push_back(event);
        continue;
      }
      if (words_left.size() != 3) return fail("expected joy X Y BUTTONS or joy off");
      long x, y, buttons;
      if (!parse_number(words_left[0], -32768, 32767, x) ||
          !parse_number(words_left[1], -32768, 32767, y))
        return fail("joystick axes go from -32768 to 32767");
      if (!parse_number(words_left[2], 0, 3, buttons))
        return fail("joystick buttons are a mask from 0 to 3");
      // The range checks above make the casts lossless. Bit 0 of the mask is the first button and
      // bit 1 the second, so 2 gives {false, true}.
      event.joy = {true,
                   static_cast<int16_t>(x),
                   static_cast<int16_t>(y),
                   {(buttons & 1) != 0, (buttons & 2) != 0}};
      events.push_back(event);
    } else {
      return fail("unknown action \"" + verb + "\" (down, up, type or joy)");
    }
  }
  // Typed text runs on past its own line's retrace, so even a script written in order can need
  // sorting: "10 type ab" lasts until 13, around an "11 down Left". The sort must be stable to
  // keep Shift ahead of its key within one retrace.
  std::stable_sort(events.begin(), events.end(), [](const ScriptedKey& a, const ScriptedKey& b) {
    return a.retrace < b.retrace;
  });
  return true;
}

// Gives a name that parse_key reads back to the same key, for make codes up to 0x7F. Named keys
// come first, then letters and digits as capitals (0x1E gives "A"); other keys, punctuation among
// them, come out in hex, such as "0x0C" for the minus key.
std::string KEY_SCRIPT_NAME(uint8_t make_code, bool extended) {
  for (const NamedKey& k : named_keys)
    if (k.make_code == make_code && k.extended == extended) return k.name;
  if (!extended) {
    for (size_t i = 0; plain_row[i]; ++i) {
      const char c = plain_row[i];
      if (row_codes[i] == make_code && std::isalnum(static_cast<unsigned char>(c)))
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  // The longest result, such as "0xE01D", takes seven bytes with its terminator.
  char hex[8];
  std::snprintf(hex, sizeof hex, extended ? "0xE0%02X" : "0x%02X", make_code & 0x7F);
  return hex;
}
