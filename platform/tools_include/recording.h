// recording.h -- recordings of a run, shared by both hosts: the text format, its parser, the
// writer that keeps one as the run goes, and the replay of its clock readings. Owns the parsed
// recording and the file being written.
//
// A recording is a key script (key_script.h) with more kinds of line. The first line names the
// format and the program: `# zandoro recording 1, Zandoro VERSION`. Then, at retrace 0, what the
// run starts from: `0 date YYYY-MM-DD`, `0 clock HH:MM:SS.mmm` (the time of day at the start),
// `0 card on|off` (the answer of the sound card's detection), `0 typing bios|text` (whether the
// BIOS files the characters of key presses from its US table, or the characters come as
// `char` lines from the window's text input), `0 scores none|HEX` (the high-score file as the
// run found it: missing, or its bytes in hexadecimal). Then, in the order they happened, numbered
// by the retraces of the virtual schedule (retrace.h) as the program waited for them: the key and
// joystick events of the key script, `N char 0xNN` (a character filed in the type-ahead buffer),
// `N close` (the window's close button, a signal or the window lost: the F10 path), `N time
// HH:MM:SS.mmm` and `N day YYYY-MM-DD` (each reading of the time of day and of the date, with the
// retrace it was made in; 0 is before the first wait), and last `N end`, the retrace the run
// ended in. A recording cut short (no end line) ends with its last line's retrace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host.h"
#include "key_script.h"

// One reading of the clock: the time of day, or (is_date) the date.
struct RecordedReading {
  uint64_t retrace;
  bool is_date;
  HOST_TIME_OF_DAY time;
  HOST_DATE_TODAY date;
  int line;  // in the file, for messages
};

struct Recording {
  HOST_DATE_TODAY start_date{2000, 1, 1};
  HOST_TIME_OF_DAY start_clock{12, 0, 0, 0};
  bool card = true;
  bool bios_typing = true;
  bool scores_recorded = false;  // a scores line was there (then:)
  bool scores_exist = false;     // the high-score file was there, holding scores
  std::string scores;
  std::vector<ScriptedKey> events;  // in the file's order (by retrace)
  std::vector<RecordedReading> readings;
  uint64_t end = 0;  // the retrace the run ended in
};

// Parses a recording made by the program of this version. On a malformed line, or a first line
// of another format or version, returns false with "LINE: what is wrong" in error.
bool PARSE_RECORDING(const std::string& text, const char* version, Recording& recording,
                     std::string& error);

// Keeps a recording as the run goes: every line is written and flushed at once, so a run that
// dies leaves a recording up to that moment.
class RecordingWriter {
 public:
  // Starts the file with its first lines; false when it cannot be written.
  bool open(const std::string& path, const char* version, const Recording& start);
  bool is_open() const { return file_ != nullptr; }
  void event(uint64_t retrace, const ScriptedKey& event);
  void time(uint64_t retrace, const HOST_TIME_OF_DAY& time);
  void date(uint64_t retrace, const HOST_DATE_TODAY& date);
  // Writes the end line (once) and closes the file.
  void end(uint64_t retrace);

 private:
  void line(uint64_t retrace, const std::string& text);
  std::FILE* file_ = nullptr;
};

// The clock readings of a recording, given back in order. A reading asked for at another retrace
// than recorded, of another kind, or beyond the last one recorded ends the program: one line on
// stderr ("PROGRAM: FILE: ..."), status 3.
class RecordedClock {
 public:
  void start(const char* program, const std::string& path, std::vector<RecordedReading> readings);
  HOST_TIME_OF_DAY time(uint64_t retrace);
  HOST_DATE_TODAY date(uint64_t retrace);
  // At the end of a replay: whether every reading was asked for; if not, says so in one line.
  bool all_read(uint64_t retrace) const;

 private:
  const RecordedReading& next(uint64_t retrace, bool is_date);
  std::string program_, path_;
  std::vector<RecordedReading> readings_;
  size_t next_ = 0;
};

// Reads a whole recording file; on failure prints "PROGRAM: FILE[:LINE]: what" and exits with
// status 2.
Recording LOAD_RECORDING(const char* program, const std::string& path, const char* version);

// The status of a replay that stopped matching its recording.
constexpr int REPLAY_MISMATCH_STATUS = 3;

// Reads the high-score file at path into the recording's start (missing or not readable: none).
void READ_RECORDED_SCORES(const std::string& path, Recording& start);
// Makes the file at path what the recording says (removed for none); false when it cannot.
bool WRITE_RECORDED_SCORES(const std::string& path, const Recording& recording);

// Whether a replayed event ends a pause as the window it was recorded in ended it: a key press
// other than Pause, a close, or the key or click that resumed (a resume).
bool REPLAY_ENDS_PAUSE(const ScriptedKey& event);

// Delivers a key, Pause, character, close, hold or resume event through the virtual PC (a
// joystick event is the host's own matter).
void DELIVER_RECORDED_EVENT(const ScriptedKey& event);
