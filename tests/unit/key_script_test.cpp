// key_script_test.cpp -- the key-script parser: names (and the names recordings write), typing,
// the joystick, comments, errors.
#include "key_script.h"

#include <gtest/gtest.h>

namespace {

// For scripts that must be valid. A rejected one is recorded as a failure but does not stop the
// test, so the callers' ASSERT on the size is what keeps them from indexing an empty list.
std::vector<ScriptedKey> parse(const std::string& text) {
  std::vector<ScriptedKey> events;
  std::string error;
  EXPECT_TRUE(PARSE_KEY_SCRIPT(text, events, error)) << error;
  return events;
}

// A key is a scan code plus the extended flag: the name Left means the grey key, while 0x4b means
// the keypad key with the same code. In hex, a leading E0 byte sets the flag and the low byte is
// the code, so 0xE052 gives 0x52, extended.
TEST(KeyScript, KeyNamesGiveTheirScanCodes) {
  struct Case {
    const char* name;
    uint8_t code;
    bool extended;
  };
  const Case cases[] = {
      {"Esc", 0x01, false},   {"F1", 0x3B, false},    {"F10", 0x44, false},   {"F12", 0x58, false},
      {"Space", 0x39, false}, {"Enter", 0x1C, false}, {"Left", 0x4B, true},   {"Down", 0x50, true},
      {"Alt", 0x38, false},   {"Ctrl", 0x1D, false},  {"Shift", 0x2A, false}, {"A", 0x1E, false},
      {"S", 0x1F, false},     {"0", 0x0B, false},     {"1", 0x02, false},     {"0x4b", 0x4B, false},
      {"0x7F", 0x7F, false},  {"0xE052", 0x52, true}, {"0xe01d", 0x1D, true}};
  for (const Case& c : cases) {
    const auto events = parse(std::string("5 down ") + c.name);
    ASSERT_EQ(events.size(), 1u) << c.name;
    EXPECT_EQ(events[0].make_code, c.code) << c.name;
    EXPECT_EQ(events[0].extended, c.extended) << c.name;
    EXPECT_TRUE(events[0].pressed);
    EXPECT_EQ(events[0].retrace, 5u);
  }
}

TEST(KeyScript, CommentsBlankLinesAndOrder) {
  // The lines are out of order on purpose, and one ends in a carriage return that must not become
  // part of the key's name. Sorting by retrace has to be stable: 9 up, 3 down, 9 down becomes 3
  // down, 9 up, 9 down.
  const auto events = parse("# a script\n\n9 up Space  # let go\n3 down Space\r\n9 down A\n");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].retrace, 3u);
  EXPECT_EQ(events[1].retrace, 9u);
  EXPECT_FALSE(events[1].pressed);  // same retrace: the file's order is kept
  EXPECT_EQ(events[2].make_code, 0x1E);
}

TEST(KeyScript, TypeSpreadsCharactersOverRetracesWithShift) {
  const auto events = parse("10 type aB c");
  // a: down 10, up 11; B: shift+b down 12, up 13 (shift released after); space 14/15; c 16/17.
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].retrace, 10u);
  EXPECT_EQ(events[0].make_code, 0x1E);
  EXPECT_EQ(events[1].retrace, 11u);
  EXPECT_FALSE(events[1].pressed);
  // Shift has events of its own around the letter: 2 is shift down, 3 and 4 are b down and up, 5
  // is shift up. Shift must come before the letter within retrace 12, or the letter would be typed
  // in lower case.
  EXPECT_EQ(events[2].make_code, 0x2A);
  EXPECT_EQ(events[3].make_code, 0x30);
  EXPECT_EQ(events[3].retrace, 12u);
  EXPECT_EQ(events[5].make_code, 0x2A);
  EXPECT_FALSE(events[5].pressed);
  EXPECT_EQ(events[6].make_code, 0x39);
  // Each character takes two retraces, so the fourth starts at 10 + 2 * 3 = 16 and is released at
  // 17.
  EXPECT_EQ(events[9].retrace, 17u);
}

// Pause (its own sequence) and PrintScreen (the host's screenshot, no key of the program's):
// presses only, and neither is a make code.
TEST(KeyScript, PauseAndPrintScreenArePressesOnly) {
  for (const char* name : {"Pause", "PrintScreen"}) {
    const auto events = parse(std::string("4 down ") + name);
    ASSERT_EQ(events.size(), 1u) << name;
    EXPECT_EQ(events[0].pause, std::string(name) == "Pause") << name;
    EXPECT_EQ(events[0].screenshot, std::string(name) == "PrintScreen") << name;
    // Only the flags tell these two apart from keys, so code reading the events has to test them
    // before using the make code.
    EXPECT_EQ(events[0].make_code, 0) << name;
    std::vector<ScriptedKey> none;
    std::string error;
    EXPECT_FALSE(PARSE_KEY_SCRIPT(std::string("4 up ") + name, none, error)) << name;
  }
}

// The last number on a joy line is a bit mask: bit 0 is the first button and bit 1 the second, so
// 3 holds both and 1 only the first. The axes cover the full 16-bit signed range, and joy off
// leaves everything at zero.
TEST(KeyScript, JoystickLinesSetOrDisconnectIt) {
  const auto events = parse(
      "7 joy -32768 32767 3  # full left, down, both buttons\n8 joy 5 -6 1\n"
      "9 joy off\n");
  ASSERT_EQ(events.size(), 3u);
  const struct {
    uint64_t retrace;
    bool connected;
    int16_t x, y;
    bool b0, b1;
  } expected[] = {{7, true, -32768, 32767, true, true},
                  {8, true, 5, -6, true, false},
                  {9, false, 0, 0, false, false}};
  for (size_t i = 0; i < 3; ++i) {
    const ScriptedKey& e = events[i];
    EXPECT_TRUE(e.joystick) << i;
    EXPECT_FALSE(e.pressed) << i;  // not a key press (it does not end a Pause)
    EXPECT_EQ(e.retrace, expected[i].retrace);
    EXPECT_EQ(e.joy.connected, expected[i].connected) << i;
    EXPECT_EQ(e.joy.x, expected[i].x) << i;
    EXPECT_EQ(e.joy.y, expected[i].y) << i;
    EXPECT_EQ(e.joy.button[0], expected[i].b0) << i;
    EXPECT_EQ(e.joy.button[1], expected[i].b1) << i;
  }
  // An ordinary key line must leave the joystick flag clear, or a key press would be taken for a
  // change of the stick.
  EXPECT_FALSE(parse("3 down A")[0].joystick);
}

TEST(KeyScript, MalformedLinesAreRejectedWithTheirNumber) {
  // Several entries sit just past a limit: retrace 0, code 0x80 (0x7F is accepted), axis values
  // 32768 and -32769, button mask 4. Others have the wrong number of hex digits, a prefix other
  // than E0, or a character outside ASCII.
  const char* bad[] = {
      "down A",        "0 down A",      "x down A",        "3 press A",        "3 down",
      "3 down Foo",    "3 down 0x80",   "3 down A B",      "3 type",           "3 type caf\xC3\xA9",
      "3 down 0xE080", "3 down 0xE14B", "3 down 0x4B4B",   "3 down 0x04B",     "3 joy",
      "3 joy 1 2",     "3 joy 1 2 3 4", "3 joy 32768 0 0", "3 joy 0 -32769 0", "3 joy 0 0 4",
      "3 joy x 0 0",   "3 joy 1.5 0 0", "3 joy on"};
  for (const char* text : bad) {
    std::vector<ScriptedKey> events;
    std::string error;
    EXPECT_FALSE(PARSE_KEY_SCRIPT(std::string("1 down A\n") + text, events, error)) << text;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the line number.
    EXPECT_EQ(error.rfind("2: ", 0), 0u) << text << " -> " << error;
  }
}

// What a recording writes for a key reads back as that key, for every make code, plain and grey.
TEST(KeyScript, KeyNamesReadBackAsTheirKeys) {
  // Make codes stop at 0x7F because bit 7 marks a release in the byte the keyboard sends.
  for (int code = 0; code < 0x80; ++code) {
    for (const bool extended : {false, true}) {
      const std::string name = KEY_SCRIPT_NAME(static_cast<uint8_t>(code), extended);
      // A release line is the stricter choice: Pause and PrintScreen are refused there, so a key
      // given either name would fail.
      const auto events = parse("1 up " + name);
      ASSERT_EQ(events.size(), 1u) << name;
      EXPECT_EQ(events[0].make_code, code) << name;
      EXPECT_EQ(events[0].extended, extended) << name;
    }
  }
  EXPECT_EQ(KEY_SCRIPT_NAME(0x4B, true), "Left");
  EXPECT_EQ(KEY_SCRIPT_NAME(0x1E, false), "A");
  // It cannot be written as Enter, which reads back as the plain 0x1C, so the hex form keeps the
  // extended flag.
  EXPECT_EQ(KEY_SCRIPT_NAME(0x1C, true), "0xE01C");  // keypad Enter
}

}  // namespace
