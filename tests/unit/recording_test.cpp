// recording_test.cpp -- recordings: what the writer puts in a real file reads back as the same
// run, and malformed files are refused with the number of the line at fault.
#include "recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace {

const char* const HEADER = "# zandoro recording 1, Zandoro 1.0\n";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last initialiser is the pause flag, so this makes plain key events only. The other kinds are
// built field by field in the test.
ScriptedKey key(uint64_t retrace, uint8_t code, bool extended, bool pressed) {
  return ScriptedKey{retrace, code, extended, pressed, false};
}

// Sets each kind of event and start value once, writes them through RecordingWriter, parses the
// file and compares field by field. The values are picked so that a dropped or swapped field
// shows.
TEST(Recording, WrittenRunReadsBackTheSame) {
  TempDir dir;
  const std::string path = dir.file("run.txt");
  Recording start;
  start.start_date = {2031, 2, 28};
  start.start_clock = {23, 59, 58, 7};
  start.card = false;
  // Without a typing line the parser gives true, so only a false that was really written can come
  // back as false.
  start.bios_typing = false;
  start.scores_recorded = start.scores_exist = true;
  // The length is given because the first byte is 0: built from the pointer alone, the string
  // would be empty. The four bytes are 0, 0x7F, 0xFF and 'z'.
  start.scores = std::string("\0\x7F\xFFz", 4);
  RecordingWriter writer;
  ASSERT_TRUE(writer.open(path, "1.0", start));
  // Millisecond 8 against the start clock's 7 tells this reading apart from the start value.
  writer.time(0, {23, 59, 58, 8});
  ScriptedKey joy{3, 0, false, false, false};
  joy.joystick = true;
  // Both ends of the 16-bit range, with opposite signs, and only the second button held: exchanged
  // axes or buttons would fail the comparison.
  joy.joy = {true, -32768, 32767, {false, true}};
  ScriptedKey off = joy;
  off.retrace = 8;
  off.joy = {false, 0, 0, {false, false}};
  ScriptedKey character{4, 0, false, false, false};
  character.character = 0xE9;
  ScriptedKey close{9, 0, false, false, false};
  close.close = true;
  const ScriptedKey pause{7, 0, false, true, true};
  ScriptedKey resume{7, 0, false, false, false};
  resume.resume = true;
  ScriptedKey hold{8, 0, false, false, false};
  hold.hold = true;
  // Retraces must not fall from one entry to the next, since the parser refuses a line earlier
  // than the one above. Equal ones (2, 7 and 8 occur twice) must keep their written order, as the
  // comparison goes by index.
  const std::vector<ScriptedKey> events = {key(2, 0x1E, false, true),
                                           key(2, 0x1C, true, true),
                                           joy,
                                           character,
                                           key(5, 0x1E, false, false),
                                           pause,
                                           resume,
                                           off,
                                           hold,
                                           close};
  for (const ScriptedKey& e : events) writer.event(e.retrace, e);
  // Shares retrace 9 with the close event but comes back in readings, not in events.
  writer.date(9, {2031, 3, 1});
  writer.end(9);
  writer.event(10, key(10, 0x1E, false, true));  // after the end: nothing more is written

  Recording back;
  std::string error;
  ASSERT_TRUE(PARSE_RECORDING(read_file(path), "1.0", back, error)) << error;
  EXPECT_EQ(back.start_date.year, 2031);
  EXPECT_EQ(back.start_date.day, 28);
  EXPECT_EQ(back.start_clock.hour, 23);
  EXPECT_EQ(back.start_clock.millisecond, 7);
  EXPECT_FALSE(back.card);
  EXPECT_FALSE(back.bios_typing);
  EXPECT_TRUE(back.scores_recorded && back.scores_exist);
  EXPECT_EQ(back.scores, start.scores);
  EXPECT_EQ(back.end, 9u);
  // Stops the test on a wrong count, so the loop below cannot index past the end of back.events.
  ASSERT_EQ(back.events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    const ScriptedKey &a = events[i], &b = back.events[i];
    EXPECT_EQ(b.retrace, a.retrace) << i;
    EXPECT_EQ(b.make_code, a.make_code) << i;
    EXPECT_EQ(b.extended, a.extended) << i;
    EXPECT_EQ(b.pressed, a.pressed) << i;
    EXPECT_EQ(b.pause, a.pause) << i;
    EXPECT_EQ(b.joystick, a.joystick) << i;
    EXPECT_EQ(b.joy.connected, a.joy.connected) << i;
    EXPECT_EQ(b.joy.x, a.joy.x) << i;
    EXPECT_EQ(b.joy.y, a.joy.y) << i;
    EXPECT_EQ(b.joy.button[1], a.joy.button[1]) << i;
    EXPECT_EQ(b.character, a.character) << i;
    EXPECT_EQ(b.close, a.close) << i;
    EXPECT_EQ(b.hold, a.hold) << i;
    EXPECT_EQ(b.resume, a.resume) << i;
  }
  ASSERT_EQ(back.readings.size(), 2u);
  EXPECT_FALSE(back.readings[0].is_date);
  EXPECT_EQ(back.readings[0].retrace, 0u);
  EXPECT_EQ(back.readings[0].time.millisecond, 8);
  EXPECT_TRUE(back.readings[1].is_date);
  EXPECT_EQ(back.readings[1].retrace, 9u);
  EXPECT_EQ(back.readings[1].date.month, 3);
}

TEST(Recording, KeyScriptLinesAndACutShortEnd) {
  Recording r;
  std::string error;
  // A blank line may precede the header, a remark may follow a value, and a line may end in CR LF.
  ASSERT_TRUE(PARSE_RECORDING(std::string("\n") + HEADER +
                                  "# a comment\n0 card on  # with a card\n3 type aB\n"
                                  "12 time 00:00:00.000\r\n",
                              "1.0", r, error))
      << error;
  // Two events for a (down, up) and four for B (Shift down, B down, B up, Shift up). The card and
  // time lines add none.
  EXPECT_EQ(r.events.size(), 6u);  // a, then Shift around B
  EXPECT_EQ(r.end, 12u);           // no end line: the last line's retrace
  EXPECT_TRUE(r.bios_typing);
  EXPECT_FALSE(r.scores_recorded);
}

// The high-score file goes into a recording and back out as it was, a missing one as none.
TEST(Recording, HighScoreFileComesBackAsItWas) {
  TempDir dir;
  const std::string table = dir.file("high.scr");
  // The explicit length of 14 keeps the zero bytes, the final one included.
  const std::string bytes("ZED\0\0\0\0\0\0\x01\x06\x12\x0F\x00", 14);
  for (const bool exists : {true, false}) {
    if (exists) {
      WRITE_TEXT(table, bytes);
    } else {
      std::filesystem::remove(table);
    }
    Recording start;
    READ_RECORDED_SCORES(table, start);
    RecordingWriter writer;
    ASSERT_TRUE(writer.open(dir.file("run.txt"), "1.0", start));
    // The writer still exists when the file is read below, so the text must have reached the file
    // by the time end returns.
    writer.end(1);
    Recording back;
    std::string error;
    ASSERT_TRUE(PARSE_RECORDING(read_file(dir.file("run.txt")), "1.0", back, error)) << error;
    // Puts wrong contents in place first, so restoring has to act in both passes: replace them
    // with the recorded bytes, or delete the file when none was recorded.
    WRITE_TEXT(table, "something else");
    ASSERT_TRUE(WRITE_RECORDED_SCORES(table, back));
    EXPECT_EQ(std::filesystem::exists(table), exists);
    if (exists) {
      EXPECT_EQ(read_file(table), bytes);
    }
  }
}

TEST(Recording, MalformedFilesAreRefusedAtTheirLine) {
  struct Case {
    std::string text;
    // Only the beginning of the expected message, with its line number; the parser may add more
    // after it.
    const char* error;
  };
  const std::string h = HEADER;
  const Case cases[] = {
      {"", "1: not a recording"},
      {"5 down A\n", "1: not a recording"},
      {"# zandoro recording 2, Zandoro 1.0\n", "1: a recording of format 2"},
      {"# zandoro recording 1, Zandoro 0.9\n",
       "1: a recording of Zandoro 0.9; this is Zandoro 1.0"},
      {h + "0 date 2000-13-01\n", "2: bad value"},
      {h + "0 date 2000-01-01 x\n", "2: date takes one value"},
      {h + "0 clock 24:00:00.000\n", "2: bad value"},
      {h + "0 clock 12:00:00.5\n", "2: bad value"},
      {h + "0 card maybe\n", "2: bad value"},
      {h + "0 typing us\n", "2: bad value"},
      {h + "0 scores 0A0\n", "2: expected scores"},
      {h + "0 scores 0G\n", "2: expected scores"},
      {h + "0 scores\n", "2: expected scores"},
      {h + "3 scores none\n", "2: scores belongs to retrace 0"},
      {h + "4 date 2000-01-01\n", "2: date belongs to retrace 0"},
      {h + "4 time 12:00\n", "2: expected time"},
      {h + "4 day 2000-02-30x\n", "2: expected day"},
      {h + "4 char 0x00\n", "2: expected char"},
      {h + "4 char 0x100\n", "2: expected char"},
      {h + "4 char A\n", "2: expected char"},
      {h + "0 close\n", "2: events begin at retrace 1"},
      {h + "4 close now\n", "2: close takes no value"},
      {h + "4 resume 1\n", "2: resume takes no value"},
      {h + "0 hold\n", "2: events begin at retrace 1"},
      {h + "4 end 5\n", "2: end takes no value"},
      {h + "4 end\n5 down A\n", "3: a line after the end"},
      {h + "5 down A\n4 up A\n", "3: retrace 4 is before the line above"},
      {h + "-1 down A\n", "2: expected a retrace number"},
      {h + "99999999999999999999 down A\n", "2: expected a retrace number"},
      {h + "0 down A\n", "2: expected a retrace number from 1"},
      {h + "4 down Foo\n", "2: unknown key"},
      {h + "4 fly\n", "2: unknown action"},
  };
  for (const Case& c : cases) {
    Recording r;
    std::string error;
    EXPECT_FALSE(PARSE_RECORDING(c.text, "1.0", r, error)) << c.text;
    // rfind from position 0 can match only at the very start, so this is a prefix test; any other
    // message gives npos and fails.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
  }
}

}  // namespace
