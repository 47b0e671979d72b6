// instrument_text.cpp -- the instrument text parser: instrument, operator and feedback lines,
// checked line by line. Owns nothing beyond the parse in progress.
#include "instrument_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "text_words.h"

namespace {

// Turns instrument text into the bank's slots in a single pass over its lines.
// READ_INSTRUMENT_TEXT loads a file and hands its text to PARSE_INSTRUMENT_TEXT, which gathers one
// voice at a time in an open_instrument and copies it to its slot once its three parts are there.
// PARSE_OPERATOR reads the operator lines, and register values pass through VALUE_OF. The first
// problem throws, so a caller gets the whole result or none.
[[noreturn]] void FAIL_AT(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

// The value of "key=VALUE" checked against 0..max.
uint8_t VALUE_OF(const std::string& key, const std::string& value, int max, const std::string& file,
                 int line) {
  // A negative result from PARSE_BYTE gets the same message as a number over max: with max 3, both
  // -1 and 4 end here.
  const int v = PARSE_BYTE(value);
  if (v < 0 || v > max) {
    FAIL_AT(file, line,
            key + "=" + value + ": " + key + " is a number from 0 to " + std::to_string(max) +
                " (decimal or 0x hexadecimal)");
  }
  // The callers pass a max of 3, 15 or 255, so the narrowing cannot change the value.
  return static_cast<uint8_t>(v);
}

// The five register values of an operator line (words[0] is "modulator" or "carrier").
FM_OPERATOR PARSE_OPERATOR(const std::vector<std::string>& words, const std::string& file,
                           int line) {
  struct field {
    const char* key;
    int max;
    // The member pointer lets one loop check and store whichever register the key names.
    uint8_t FM_OPERATOR::*value;
  };
  static constexpr field FIELDS[] = {
      {"char", 255, &FM_OPERATOR::characteristic},
      {"level", 255, &FM_OPERATOR::level},
      {"attack_decay", 255, &FM_OPERATOR::attack_decay},
      {"sustain_release", 255, &FM_OPERATOR::sustain_release},
      {"wave", 3, &FM_OPERATOR::wave},
  };
  FM_OPERATOR op{};
  // Runs parallel to FIELDS; it catches a repeated key at once and a missing one after the loop,
  // since a zero in op could also be a given value.
  bool seen[std::size(FIELDS)] = {};
  for (size_t w = 1; w < words.size(); ++w) {
    const std::string& word = words[w];
    // The first '=' splits the word: "level=0x10" gives the key "level" and the value "0x10".
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      FAIL_AT(file, line, "\"" + word + "\" is not KEY=VALUE");
    }
    const std::string key = word.substr(0, equals);
    // A linear search; f ends equal to the table's size when no key matches.
    size_t f = 0;
    while (f < std::size(FIELDS) && key != FIELDS[f].key) ++f;
    if (f == std::size(FIELDS)) {
      FAIL_AT(file, line,
              "unknown key \"" + key +
                  "\"; an operator's keys are char, level, attack_decay, sustain_release and "
                  "wave");
    }
    if (seen[f]) FAIL_AT(file, line, key + " is given twice");
    seen[f] = true;
    op.*FIELDS[f].value = VALUE_OF(key, word.substr(equals + 1), FIELDS[f].max, file, line);
  }
  // Keys may come in any order, so a gap shows only after the last word. The first one missing in
  // table order is reported.
  for (size_t f = 0; f < std::size(FIELDS); ++f) {
    if (!seen[f]) {
      FAIL_AT(file, line, "the " + words[0] + " line lacks " + FIELDS[f].key + "=VALUE");
    }
  }
  return op;
}

// The instrument being read, and the lines its parts came from (0: not yet).
struct open_instrument {
  // -1 means that no "instrument" line has been accepted yet.
  int slot = -1;
  int line = 0;
  IbkInstrument instrument{};
  int modulator_line = 0, carrier_line = 0, feedback_line = 0;
};

}  // namespace

IbkSlots PARSE_INSTRUMENT_TEXT(const std::string& text, const std::string& file) {
  IbkSlots slots;
  // The line that gave each slot. Lines count from 1, so 0 is free to mean "not given".
  std::array<int, IBK_INSTRUMENTS> given_at{};
  open_instrument open;
  // Checks the open instrument and stores it, doing nothing when none is open. It must run before
  // open is replaced and once more after the last line. A missing part is reported at the
  // "instrument" line, as the gap has no line of its own.
  auto close_instrument = [&]() {
    if (open.slot < 0) return;
    const std::string which = "instrument " + std::to_string(open.slot);
    if (!open.modulator_line) FAIL_AT(file, open.line, which + " has no modulator line");
    if (!open.carrier_line) FAIL_AT(file, open.line, which + " has no carrier line");
    if (!open.feedback_line) FAIL_AT(file, open.line, which + " has no feedback_connection line");
    slots[open.slot] = open.instrument;
  };
  // Records that this part of the open instrument comes from this line, once.
  auto take_part = [&](int& part_line, const std::string& part, int line) {
    // Parts belong to the latest "instrument" line, so one that comes earlier has no slot to go
    // to.
    if (open.slot < 0)
      FAIL_AT(file, line, "a " + part + " line before the first \"instrument\" line");
    if (part_line) {
      FAIL_AT(file, line,
              "a second " + part + " line for instrument " + std::to_string(open.slot) +
                  "; the first is at line " + std::to_string(part_line));
    }
    part_line = line;
  };

  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    // Without a '#', find gives npos and substr keeps the whole line.
    const std::vector<std::string> words = WORDS(raw.substr(0, raw.find('#')));
    if (words.empty()) continue;
    const std::string& head = words[0];
    if (head == "instrument") {
      // Closing comes first, so an incomplete instrument is reported ahead of any error in the new
      // line.
      close_instrument();
      if (words.size() != 3) FAIL_AT(file, line, "expected \"instrument SLOT NAME\"");
      const int slot = PARSE_BYTE(words[1]);
      if (slot < 0 || slot >= static_cast<int>(IBK_INSTRUMENTS)) {
        FAIL_AT(file, line, "\"" + words[1] + "\" is not a slot (0 to 127)");
      }
      if (given_at[slot]) {
        FAIL_AT(file, line,
                "slot " + std::to_string(slot) + " is given already, at line " +
                    std::to_string(given_at[slot]));
      }
      const std::string& name = words[2];
      if (name.size() > IBK_NAME_MAX) {
        FAIL_AT(file, line,
                "the name \"" + name + "\" has " + std::to_string(name.size()) +
                    " characters; names have 1 to 8");
      }
      for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) {
          FAIL_AT(file, line, "the name \"" + name + "\" holds a character that is not printable");
        }
      }
      given_at[slot] = line;
      // The fresh record sets the part lines back to 0, so no part carries over from the previous
      // instrument.
      open = open_instrument{};
      open.slot = slot;
      open.line = line;
      open.instrument.name = name;
    } else if (head == "modulator" || head == "carrier") {
      const bool modulator = head == "modulator";
      // Claiming the part before parsing means a second line is refused as a duplicate, whatever
      // its values.
      take_part(modulator ? open.modulator_line : open.carrier_line, head, line);
      (modulator ? open.instrument.voice.modulator : open.instrument.voice.carrier) =
          PARSE_OPERATOR(words, file, line);
    } else if (head.rfind("feedback_connection=", 0) == 0) {
      // The prefix test needs the '=' attached to the key, so the value is cut from the head word
      // itself and nothing may follow it.
      take_part(open.feedback_line, "feedback_connection", line);
      if (words.size() != 1) FAIL_AT(file, line, "expected \"feedback_connection=VALUE\" alone");
      open.instrument.voice.feedback_connection =
          VALUE_OF("feedback_connection", head.substr(head.find('=') + 1), 15, file, line);
    } else {
      FAIL_AT(file, line,
              "expected \"instrument SLOT NAME\", \"modulator ...\", \"carrier ...\" or "
              "\"feedback_connection=VALUE\", found \"" +
                  head + "\"");
    }
  }
  // With no "instrument" line there is no line to point at, so the message names the file alone.
  if (open.slot < 0) throw std::runtime_error(file + ": the file gives no instrument");
  // No further "instrument" line follows the last instrument, so it is checked and stored here.
  close_instrument();
  return slots;
}

// Reads the file whole and passes path on as the name that error messages show.
IbkSlots READ_INSTRUMENT_TEXT(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return PARSE_INSTRUMENT_TEXT(text.str(), path);
}
