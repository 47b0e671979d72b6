// recording.cpp -- the recording format of both hosts: parsing, writing as the run goes, and
// replaying the clock readings. Owns the file being written.
#include "recording.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "pc.h"

namespace {

// The trailing %c must find nothing, so a count of 4 means the word ended after the milliseconds.
// The length test makes the zero padding compulsory: "07:05:09.250" gives 7, 5, 9 and 250, while
// "7:05:09.250" has 11 characters and is refused. t is left alone on failure.
bool parse_clock(const std::string& word, HOST_TIME_OF_DAY& t) {
  unsigned h, m, s, ms;
  char tail;
  if (std::sscanf(word.c_str(), "%2u:%2u:%2u.%3u%c", &h, &m, &s, &ms, &tail) != 4 || h > 23 ||
      m > 59 || s > 59 || ms > 999 || word.size() != 12)
    return false;
  t = {static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s),
       static_cast<uint16_t>(ms)};
  return true;
}

// Works as parse_clock does: three fields and no tail, with a length of 10 to force the padding.
bool parse_date(const std::string& word, HOST_DATE_TODAY& d) {
  int y, m, day;
  char tail;
  if (std::sscanf(word.c_str(), "%4d-%2d-%2d%c", &y, &m, &day, &tail) != 3 || y < 1980 ||
      y > 2099 || m < 1 || m > 12 || day < 1 || day > 31 || word.size() != 10)
    return false;
  d = {static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(day)};
  return true;
}

// The padding gives the 12 characters parse_clock insists on, so a time written here reads back as
// the same value.
std::string clock_text(const HOST_TIME_OF_DAY& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", t.hour, t.minute, t.second,
                t.millisecond);
  return text;
}

std::string date_text(const HOST_DATE_TODAY& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", d.year, d.month, d.day);
  return text;
}

// The words of a line up to a comment.
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  // A '#' ends the words when it begins one; inside a word it is kept. "12 close # note" gives two
  // words.
  for (std::string w; in >> w && w[0] != '#';) words.push_back(w);
  return words;
}

// `none`, or an even number of hexadecimal digits (at most 64 KiB of bytes).
bool parse_scores(const std::string& value, Recording& recording) {
  // The flags are set before the digits are checked, so after a failure the recording is part
  // filled and must not be used.
  recording.scores_recorded = true;
  recording.scores.clear();
  recording.scores_exist = value != "none";
  if (!recording.scores_exist) return true;
  if (value.size() % 2 != 0 || value.size() > 2 * 65536) return false;
  for (size_t i = 0; i < value.size(); i += 2) {
    // Both digits are checked first because std::stoi would throw on a non-digit or stop short at
    // one. The cast keeps negative chars out of isxdigit, where they are undefined.
    if (!std::isxdigit(static_cast<unsigned char>(value[i])) ||
        !std::isxdigit(static_cast<unsigned char>(value[i + 1])))
      return false;
    recording.scores += static_cast<char>(std::stoi(value.substr(i, 2), nullptr, 16));
  }
  return true;
}

std::string bad_value(const std::string& verb, const std::string& value) {
  return "bad value \"" + value + "\" for " + verb;
}

}  // namespace

// Checks the header, then sorts the lines by their second word into start values, clock readings
// and events. It stops at the first bad line with "LINE: reason" in error. Readings and events are
// appended to what recording already holds, so pass a fresh one, as LOAD_RECORDING does.
bool PARSE_RECORDING(const std::string& text, const char* version, Recording& recording,
                     std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool header = false, ended = false;
  uint64_t last = 0;
  // Returns false so that a caller can leave with `return fail(...)`; number is captured by
  // reference and so names the line being read.
  auto fail = [&](const std::string& what) {
    error = std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The header is read before words_of gets a line, since it begins with '#' and would be
    // dropped as a comment. Blank lines above it are passed over but still counted.
    if (!header) {
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      int format = 0;
      char program[64] = {};
      if (std::sscanf(line.c_str(), "# zandoro recording %d, Zandoro %63s", &format, program) != 2)
        return fail("not a recording (it starts \"# zandoro recording 1, Zandoro VERSION\")");
      if (format != 1)
        return fail("a recording of format " + std::to_string(format) + "; this program reads 1");
      if (std::string(program) != version)
        return fail(std::string("a recording of Zandoro ") + program + "; this is Zandoro " +
                    version);
      header = true;
      continue;
    }
    const std::vector<std::string> words = words_of(line);
    if (words.empty()) continue;
    char* end = nullptr;
    const unsigned long long retrace = std::strtoull(words[0].c_str(), &end, 10);
    // strtoull would take a sign and wrap "-1" to a huge number, hence the digit test on the first
    // character. Twelve characters at most keep the value far from overflow.
    if (*end != '\0' || !std::isdigit(static_cast<unsigned char>(words[0][0])) ||
        words[0].size() > 12)
      return fail("expected a retrace number, got \"" + words[0] + "\"");
    if (ended) return fail("a line after the end");
    // Equal numbers pass, as several things may happen in one retrace.
    if (retrace < last) return fail("retrace " + words[0] + " is before the line above");
    last = retrace;
    const std::string verb = words.size() > 1 ? words[1] : "";
    const std::string value = words.size() > 2 ? words[2] : "";
    const bool one_value = words.size() == 3;
    auto start_line = [&]() { return retrace == 0 ? true : fail(verb + " belongs to retrace 0"); };
    if (verb == "scores") {
      if (!start_line()) return false;
      if (!one_value || !parse_scores(value, recording))
        return fail("expected scores none or the file's bytes in hexadecimal");
    } else if (verb == "date" || verb == "clock" || verb == "card" || verb == "typing") {
      if (!start_line()) return false;
      if (!one_value) return fail(verb + " takes one value");
      bool good = true;
      if (verb == "date") good = parse_date(value, recording.start_date);
      if (verb == "clock") good = parse_clock(value, recording.start_clock);
      if (verb == "card") {
        good = value == "on" || value == "off";
        recording.card = value == "on";
      }
      if (verb == "typing") {
        good = value == "bios" || value == "text";
        recording.bios_typing = value == "bios";
      }
      if (!good) return fail(bad_value(verb, value));
    } else if (verb == "time" || verb == "day") {
      // The line number is kept so that RecordedClock can point to this line when the replay stops
      // matching.
      RecordedReading reading{retrace, verb == "day", {}, {}, number};
      if (!one_value ||
          !(reading.is_date ? parse_date(value, reading.date) : parse_clock(value, reading.time)))
        return fail(verb == "day" ? "expected day YYYY-MM-DD" : "expected time HH:MM:SS.mmm");
      recording.readings.push_back(reading);
    } else if (verb == "end") {
      if (words.size() != 2) return fail("end takes no value");
      recording.end = retrace;
      // Comments and blank lines may still follow, as they are skipped before ended is tested.
      ended = true;
    } else if (verb == "char" || verb == "close" || verb == "hold" || verb == "resume") {
      ScriptedKey event{retrace, 0, false, false, false};
      if (verb != "char") {
        if (words.size() != 2) return fail(verb + " takes no value");
        event.close = verb == "close";
        event.hold = verb == "hold";
        event.resume = verb == "resume";
      } else {
        char* hex_end = nullptr;
        // A value of the wrong shape becomes 0, which the range test refuses before hex_end, still
        // null then, is dereferenced. "0x41" gives 65; "0x1G" gives 1 but stops at the G and is
        // refused.
        const long code = one_value && value.size() == 4 && value.compare(0, 2, "0x") == 0
                              ? std::strtol(value.c_str() + 2, &hex_end, 16)
                              : 0;
        if (code < 1 || code > 255 || *hex_end != '\0') return fail("expected char 0x01 to 0xFF");
        event.character = static_cast<uint8_t>(code);
      }
      if (retrace == 0) return fail("events begin at retrace 1");
      recording.events.push_back(event);
    } else {
      // Verbs not known here, such as the down, up and joy lines RecordingWriter writes, go to the
      // key script parser as a whole line. Its message loses everything up to the first ": ",
      // because fail puts this file's line number in front.
      std::vector<ScriptedKey> events;
      std::string key_error;
      if (!PARSE_KEY_SCRIPT(line, events, key_error))
        return fail(key_error.substr(key_error.find(": ") + 2));
      recording.events.insert(recording.events.end(), events.begin(), events.end());
      // The latest retrace among the new events counts as reached: later lines may not go back
      // before it, and a recording without an end line finishes no earlier.
      for (const ScriptedKey& e : events) last = std::max(last, e.retrace);
    }
  }
  number = std::max(number, 1);
  if (!header) return fail("not a recording (it is empty)");
  // A run that was cut short has no end line; it ends at the last retrace reached.
  if (!ended) recording.end = last;
  return true;
}

Recording LOAD_RECORDING(const char* program, const std::string& path, const char* version) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // An empty file sets the fail state of text, not of in, so it passes the check below and
  // PARSE_RECORDING reports it as empty.
  if (in) text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "%s: --replay: cannot read %s\n", program, path.c_str());
    std::exit(2);
  }
  Recording recording;
  std::string error;
  if (!PARSE_RECORDING(text.str(), version, recording, error)) {
    std::fprintf(stderr, "%s: %s:%s\n", program, path.c_str(), error.c_str());
    std::exit(2);
  }
  return recording;
}

// ---- Writing ----

bool RecordingWriter::open(const std::string& path, const char* version, const Recording& start) {
  // The header and the start values go out before any event, the order PARSE_RECORDING demands:
  // header first, then the lines of retrace 0.
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  std::fprintf(file_, "# zandoro recording 1, Zandoro %s\n", version);
  line(0, "date " + date_text(start.start_date));
  line(0, "clock " + clock_text(start.start_clock));
  line(0, std::string("card ") + (start.card ? "on" : "off"));
  line(0, std::string("typing ") + (start.bios_typing ? "bios" : "text"));
  if (start.scores_recorded) {
    std::string hex = start.scores_exist ? "" : "none";
    for (const char c : start.scores) {
      char digits[4];
      // Without the cast a byte such as 0xE9 could be sign-extended and print as more than two
      // digits.
      std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
      hex += digits;
    }
    line(0, "scores " + hex);
  }
  return true;
}

// Does nothing while no file is open, so the other methods need no check of their own. Flushing
// after each line leaves a readable recording if the program dies, as the parser can do without an
// end line.
void RecordingWriter::line(uint64_t retrace, const std::string& text) {
  if (!file_) return;
  std::fprintf(file_, "%llu %s\n", static_cast<unsigned long long>(retrace), text.c_str());
  std::fflush(file_);
}

// The special kinds are tested first because the last branch takes whatever remains as an ordinary
// key.
void RecordingWriter::event(uint64_t retrace, const ScriptedKey& e) {
  if (e.joystick) {
    if (!e.joy.connected) return line(retrace, "joy off");
    // The buttons are packed into one number, 1 for the first and 2 for the second, so both held
    // gives 3.
    line(retrace, "joy " + std::to_string(e.joy.x) + " " + std::to_string(e.joy.y) + " " +
                      std::to_string((e.joy.button[0] ? 1 : 0) | (e.joy.button[1] ? 2 : 0)));
  } else if (e.close) {
    line(retrace, "close");
  } else if (e.hold) {
    line(retrace, "hold");
  } else if (e.resume) {
    line(retrace, "resume");
  } else if (e.character) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", e.character);
    line(retrace, std::string("char ") + hex);
  } else if (e.pause) {
    line(retrace, "down Pause");
  } else {
    line(retrace, (e.pressed ? "down " : "up ") + KEY_SCRIPT_NAME(e.make_code, e.extended));
  }
}

void RecordingWriter::time(uint64_t retrace, const HOST_TIME_OF_DAY& t) {
  line(retrace, "time " + clock_text(t));
}

// Written as "day" because "date" is the verb for the starting date, which the parser accepts at
// retrace 0 alone.
void RecordingWriter::date(uint64_t retrace, const HOST_DATE_TODAY& d) {
  line(retrace, "day " + date_text(d));
}

void RecordingWriter::end(uint64_t retrace) {
  if (!file_) return;
  line(retrace, "end");
  std::fclose(file_);
  // Clearing the pointer turns later calls, a second end included, into no-ops.
  file_ = nullptr;
}

// ---- Replaying the clock ----

void RecordedClock::start(const char* program, const std::string& path,
                          std::vector<RecordedReading> readings) {
  program_ = program;
  path_ = path;
  readings_ = std::move(readings);
  next_ = 0;
}

// Hands out the readings strictly in recorded order, one per call, and ends the program when the
// retrace or the kind differs. The reference points into readings_ and holds until start replaces
// them.
const RecordedReading& RecordedClock::next(uint64_t retrace, bool is_date) {
  const char* what = is_date ? "the date" : "the time";
  auto mismatch = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s: the replay stops matching at retrace %llu: it reads %s %s\n",
                 program_.c_str(), path_.c_str(), static_cast<unsigned long long>(retrace), what,
                 why.c_str());
    // This must not return: the code below would otherwise index past the end of readings_ or hand
    // back a reading that does not match.
    HOST_EXIT(REPLAY_MISMATCH_STATUS);
  };
  if (next_ >= readings_.size()) mismatch("more often than recorded");
  const RecordedReading& r = readings_[next_++];
  if (r.retrace != retrace || r.is_date != is_date)
    mismatch(std::string("where line ") + std::to_string(r.line) + " has " +
             (r.is_date ? "the date" : "the time") + " read at retrace " +
             std::to_string(r.retrace));
  return r;
}

// Meant for the end of a replay: with 10 readings and next_ at 7 it reports 3 not read. It changes
// nothing and leaves the reaction to its caller.
bool RecordedClock::all_read(uint64_t retrace) const {
  if (next_ >= readings_.size()) return true;
  std::fprintf(stderr,
               "%s: %s: the replay stops matching at retrace %llu: it ends with %zu of the "
               "recorded clock readings not read (line %d the first)\n",
               program_.c_str(), path_.c_str(), static_cast<unsigned long long>(retrace),
               readings_.size() - next_, readings_[next_].line);
  return false;
}

HOST_TIME_OF_DAY RecordedClock::time(uint64_t retrace) { return next(retrace, false).time; }

HOST_DATE_TODAY RecordedClock::date(uint64_t retrace) { return next(retrace, true).date; }

// ---- The high-score file ----

void READ_RECORDED_SCORES(const std::string& path, Recording& start) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  if (in) bytes << in.rdbuf();
  start.scores_recorded = true;
  // Cut to the 65536 bytes that parse_scores accepts, or the recording could not be read back.
  start.scores = bytes.str().substr(0, 65536);
  // An empty file counts as none, since a "scores" line without digits would be refused by the
  // parser.
  start.scores_exist = in && !start.scores.empty();
}

bool WRITE_RECORDED_SCORES(const std::string& path, const Recording& recording) {
  // With no scores recorded the file must be absent, so one that was not there to begin with is a
  // success too.
  if (!recording.scores_exist) return std::remove(path.c_str()) == 0 || errno == ENOENT;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << recording.scores;
  // Flushing here brings out a write error while it can still be returned; the destructor would
  // swallow it.
  return static_cast<bool>(out.flush());
}

// ---- Delivering ----

bool REPLAY_ENDS_PAUSE(const ScriptedKey& event) {
  // Releasing a key does not end the pause, nor does the Pause key itself.
  return (event.pressed && !event.pause) || event.close || event.resume;
}

void DELIVER_RECORDED_EVENT(const ScriptedKey& event) {
  if (event.close) {
    pc::close_requested();
  } else if (event.hold || event.resume) {
    // One of the two is set, so hold stores true and resume stores false.
    pc::pause_requested = event.hold;
  } else if (event.character) {
    // The key word has the character in the low byte and the last make code in the high byte: 0x61
    // after make code 0x1E gives 0x1E61. The key's own press must therefore be delivered before
    // its character.
    pc::file_key(static_cast<uint16_t>(event.character | pc::last_make_code << 8));
  } else if (event.pause) {
    pc::deliver_pause();
  } else if (!event.joystick) {
    // Joystick events match no branch, so nothing is delivered for them here.
    pc::deliver_key(event.make_code, event.extended, event.pressed);
  }
}
